// Records of one size handed out from chunks allocated through the module's allocator and freed all
// together: for many small records that live and die together (an INI file's entries and list
// nodes), which the allocator would otherwise see one by one.
#pragma once

#include <cstddef>

#include "support/list.h"

class RecordPool {
public:
    explicit RecordPool(size_t recordSize);
    ~RecordPool() { release(); }
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // An uninitialised record (aligned for any scalar); null when no memory.
    void* take();
    // Frees every chunk, and so every record handed out.
    void release();

private:
    size_t recordSize_;
    void* chunks_ = nullptr;  // each chunk starts with the address of the one made before it
    char* next_ = nullptr;
    size_t left_ = 0;          // records left in the newest chunk
    size_t chunkRecords_ = 0;  // records of the newest chunk (doubles up to a limit)
};

// List nodes from a record pool.
class ListNodePool final : public ListNodeSource {
public:
    ListNode* takeNode() override { return static_cast<ListNode*>(pool_.take()); }
    void release() { pool_.release(); }

private:
    RecordPool pool_{sizeof(ListNode)};
};
