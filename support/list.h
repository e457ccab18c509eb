// A doubly linked list of data pointers with a built-in cursor. Searches start at the current
// node, go on to the end, then wrap round from the first node to where they started; a hit becomes
// current, a miss leaves no current node. Nodes are allocated with modAlloc; data is not owned.
#pragma once

#include <cstdint>

struct ListNode {
    ListNode* next;
    ListNode* previous;
    void* data;
};

// Where a list takes its nodes from instead of allocating each one (for lists whose nodes all go
// away together, such as an INI file's): nodes taken are never given back one by one.
class ListNodeSource {
public:
    // An uninitialised node; null when no memory.
    virtual ListNode* takeNode() = 0;

protected:
    ~ListNodeSource() = default;
};

class List {
public:
    List() = default;
    ~List() { listClear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // Allocates an unlinked node for data and counts it (the caller links it); null when no memory.
    ListNode* listCreateNode(void* data);
    // Nodes come from the source from now on and are not freed by the list (null: modAlloc and
    // modFree again). Set while the list is empty.
    void listSetNodeSource(ListNodeSource* source) { nodeSource_ = source; }
    // Appends data; the new node becomes current. 0 when no memory.
    int listAppend(void* data);
    // Inserts data before a node of this list (appends when node is null), index being that node's
    // position (ignored when appending); the new node becomes current at that index. 0 when no memory.
    int listInsertBefore(ListNode* node, int32_t index, void* data);
    // Unlinks and frees every node (not the data).
    void listClear();
    // Unlinks and frees the current node; the next node becomes current, or the previous one when
    // the removed node was the last.
    void listRemoveCurrent();
    void listNext();
    void listRewind();
    // Makes a node of this list current, index being its position (or none: null and -1), for
    // callers that keep an index of the nodes beside the list.
    void listSetCurrent(ListNode* node, int32_t index) {
        current_ = node;
        currentIndex_ = node ? index : -1;
    }
    // Makes the node at index current and returns it; null when out of range.
    ListNode* listSeek(int32_t index);
    // Cursor searches; records begin with a text pointer / an int32 id.
    int listFindByName(const char* name);
    int listContainsId(int32_t id);
    // The cursor search with a caller's comparison (match returns non-zero for a hit).
    int listFind(int (*match)(const void* data, const void* key), const void* key);

    ListNode* current() const { return current_; }
    ListNode* first() const { return first_; }
    ListNode* last() const { return last_; }
    int32_t count() const { return count_; }
    int32_t currentIndex() const { return currentIndex_; }
    void* currentData() const { return current_ ? current_->data : nullptr; }

private:
    ListNode* current_ = nullptr;
    ListNode* first_ = nullptr;
    ListNode* last_ = nullptr;
    int32_t count_ = 0;
    int32_t currentIndex_ = -1;
    ListNodeSource* nodeSource_ = nullptr;
};
