// MEM: the memory manager every module allocates through.
#pragma once

#include <cstddef>

class MemInterface {
public:
    // A block of size bytes (odd sizes rounded up), not zeroed; null for size 0 or no memory.
    // The two integers are not read; owner is the caller's owner tag (not stored).
    virtual void* memAllocate(size_t size, int unused1, int unused2, const char* owner) = 0;
    virtual void memFree(void* block) = 0;
    virtual void memFreeOwner(const char* owner) = 0;
    virtual void memCompactMemory() = 0;
    virtual void memReport(const char* label) = 0;

protected:
    ~MemInterface() = default;
};
