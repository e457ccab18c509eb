/*
 * Keeps a doubly linked list together with a cursor, the current node and its index, which the
 * operations update as they link, unlink, step and search. An insertion gets its node from
 * listCreateNode, links it and puts the cursor on it. Without a current node the index is -1.
 * Since listSeek and listFind can start from the cursor, current_ and currentIndex_ have to change
 * together.
 */
#include "support/list.h"

#include "support/module_globals.h"
#include "support/strings.h"

// The count rises here, before the node is linked, which is why listAppend can take count_ - 1 as
// the new node's index.
ListNode* List::listCreateNode(void* data) {
    auto* node = nodeSource_ ? nodeSource_->takeNode() : static_cast<ListNode*>(modAlloc(sizeof(ListNode)));
    if (node == nullptr) return nullptr;
    node->next = nullptr;
    node->previous = nullptr;
    node->data = data;
    ++count_;
    return node;
}

int List::listAppend(void* data) {
    ListNode* node = listCreateNode(data);
    if (node == nullptr) return 0;
    node->previous = last_;
    if (last_)
        last_->next = node;
    else
        first_ = node;
    last_ = node;
    current_ = node;
    currentIndex_ = count_ - 1;
    return 1;
}

int List::listInsertBefore(ListNode* node, int32_t index, void* data) {
    if (node == nullptr) return listAppend(data);
    ListNode* inserted = listCreateNode(data);
    if (inserted == nullptr) return 0;
    inserted->next = node;
    inserted->previous = node->previous;
    if (node->previous)
        node->previous->next = inserted;
    else
        first_ = inserted;
    node->previous = inserted;
    current_ = inserted;
    currentIndex_ = index;
    return 1;
}

void List::listClear() {
    ListNode* node = nodeSource_ ? nullptr : first_;  // nodes of a source are not freed one by one
    while (node) {
        // Read before modFree, since the node's links are gone afterwards.
        ListNode* next = node->next;
        modFree(node);
        node = next;
    }
    first_ = last_ = current_ = nullptr;
    count_ = 0;
    currentIndex_ = -1;
}

void List::listRemoveCurrent() {
    ListNode* node = current_;
    if (node == nullptr) return;
    if (node->previous)
        node->previous->next = node->next;
    else
        first_ = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        last_ = node->previous;
    if (node->next) {
        current_ = node->next;  // keeps its index: it moved into the removed node's place
    } else {
        // The last node went: with three nodes and the cursor on 2, the cursor falls back to 1.
        // Removing the only node takes the index from 0 to -1.
        current_ = node->previous;
        --currentIndex_;
    }
    --count_;
    if (current_ == nullptr) currentIndex_ = -1;
    if (nodeSource_ == nullptr) modFree(node);
}

void List::listNext() {
    if (current_ == nullptr) return;
    current_ = current_->next;
    ++currentIndex_;
    if (current_ == nullptr) currentIndex_ = -1;
}

void List::listRewind() {
    current_ = first_;
    currentIndex_ = first_ ? 0 : -1;
}

// The current node and its two neighbours are reached in one step or less, so a loop over rising
// or falling indices does not walk from first_ each time. An index out of range leaves the cursor
// where it was.
ListNode* List::listSeek(int32_t index) {
    if (index < 0 || index >= count_) return nullptr;
    if (current_ != nullptr && index == currentIndex_) return current_;
    if (current_ != nullptr && index == currentIndex_ + 1) {
        current_ = current_->next;
    } else if (current_ != nullptr && index == currentIndex_ - 1) {
        current_ = current_->previous;
    } else {
        current_ = first_;
        for (int32_t i = 0; i < index && current_; ++i) current_ = current_->next;
    }
    currentIndex_ = current_ ? index : -1;
    return current_;
}

// With five nodes and the cursor on 3, the order is 3, 4, 0, 1, 2. The current node is tested
// first, so repeating a search finds the same node again unless the caller moves on with listNext.
// Nodes with null data are passed over.
int List::listFind(int (*match)(const void* data, const void* key), const void* key) {
    if (first_ == nullptr || match == nullptr) return 0;
    if (current_ == nullptr) {
        current_ = first_;
        currentIndex_ = 0;
    }
    const int32_t start = currentIndex_;
    for (ListNode* n = current_; n; n = n->next, ++currentIndex_) {
        if (n->data && match(n->data, key)) {
            current_ = n;
            return 1;
        }
    }
    currentIndex_ = 0;
    for (ListNode* n = first_; n && currentIndex_ < start; n = n->next, ++currentIndex_) {
        if (n->data && match(n->data, key)) {
            current_ = n;
            return 1;
        }
    }
    current_ = nullptr;
    currentIndex_ = -1;
    return 0;
}

namespace {

int matchName(const void* data, const void* key) {
    const char* text = *static_cast<const char* const*>(data);
    return strEqual(text, static_cast<const char*>(key), 0);
}

int matchId(const void* data, const void* key) {
    return *static_cast<const int32_t*>(data) == *static_cast<const int32_t*>(key);
}

}  // namespace

int List::listFindByName(const char* name) {
    if (name == nullptr || *name == 0) return 0;
    return listFind(matchName, name);
}

int List::listContainsId(int32_t id) { return listFind(matchId, &id); }
