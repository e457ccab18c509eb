/*
 * Builds separate heaps on top of malloc, each able to release its remaining blocks at once. A
 * block is reachable in two ways: the linked list lets heapDestroy() walk the blocks, and the live
 * set lets heapFree() check a pointer before using it. Both change together under the heap's
 * mutex, so they describe the same blocks whenever it is free.
 */
#include "platform/os/heap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace plat::os {

// Each block carries a header that links it into its heap; the set of live blocks lets a free of a
// pointer that is not one of them be refused instead of corrupting memory.
struct BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
    Heap* heap;
    size_t size;
};
// Callers get the address just behind the header, so its size must preserve malloc's alignment.
static_assert(sizeof(BlockHeader) % 16 == 0, "blocks stay 16-byte aligned");

struct Heap {
    std::mutex mutex;
    BlockHeader* first = nullptr;
    std::unordered_set<void*> live;
};

Heap* heapCreate() { return new (std::nothrow) Heap; }

void heapDestroy(Heap* heap) {
    if (heap == nullptr) return;
    {
        // The lock lives in an inner scope because the mutex is part of the heap and must be
        // released before the delete. No other thread may still be using the heap.
        std::lock_guard<std::mutex> lock(heap->mutex);
        BlockHeader* h = heap->first;
        while (h != nullptr) {
            BlockHeader* next = h->next;
            std::free(h);
            h = next;
        }
        heap->first = nullptr;
        heap->live.clear();
    }
    delete heap;
}

void* heapAlloc(Heap* heap, size_t size) {
    // Keeps the sum with the header from wrapping round to a small allocation. A size of 0 still
    // yields a distinct non-null block.
    if (heap == nullptr || size > (SIZE_MAX - sizeof(BlockHeader))) return nullptr;
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (h == nullptr) return nullptr;
    void* block = h + 1;
    std::lock_guard<std::mutex> lock(heap->mutex);
    try {
        // The insert can throw, so it comes before the linking; on failure there is just the raw
        // memory to give back.
        heap->live.insert(block);
    } catch (...) {
        std::free(h);
        return nullptr;
    }
    h->heap = heap;
    h->size = size;
    h->prev = nullptr;
    h->next = heap->first;
    if (heap->first) heap->first->prev = h;
    heap->first = h;
    return block;
}

bool heapFree(Heap* heap, void* block) {
    if (heap == nullptr || block == nullptr) return false;
    std::lock_guard<std::mutex> lock(heap->mutex);
    // Looks up the address alone, without reading the header, so a repeated free or another heap's
    // block returns false.
    auto it = heap->live.find(block);
    if (it == heap->live.end()) return false;
    heap->live.erase(it);
    BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
    if (h->prev)
        h->prev->next = h->next;
    else
        heap->first = h->next;
    if (h->next) h->next->prev = h->prev;
    std::free(h);
    return true;
}

void heapCompact(Heap* heap) {
    if (heap == nullptr) return;
    // The trim below concerns the whole process's malloc memory, not just this heap's.
    std::lock_guard<std::mutex> lock(heap->mutex);
    ::malloc_trim(0);
}

size_t heapBlockCount(Heap* heap) {
    if (heap == nullptr) return 0;
    std::lock_guard<std::mutex> lock(heap->mutex);
    return heap->live.size();
}

uint64_t physicalMemoryBytes() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long page = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    // Widened before multiplying, so the product is computed in 64 bits.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
}

uint32_t pageSize() {
    long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint32_t>(page) : 4096u;
}

}  // namespace plat::os
