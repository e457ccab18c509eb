// Private heaps over the C heap: every block is tracked, so destroying a heap frees its blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::os {

struct Heap;

// Creates a growable heap; null when no memory. Allocation and free are thread-safe.
Heap* heapCreate();
// Frees every block still allocated and the heap itself.
void heapDestroy(Heap* heap);
// A block of size bytes (not zeroed, 16-byte aligned) or null.
void* heapAlloc(Heap* heap, size_t size);
// Frees a block of this heap; false (and nothing freed) when the pointer is not one of its live blocks.
bool heapFree(Heap* heap, void* block);
// Returns free memory to the system where possible.
void heapCompact(Heap* heap);
// Number of live blocks.
size_t heapBlockCount(Heap* heap);

// Total physical memory in bytes and the page size.
uint64_t physicalMemoryBytes();
uint32_t pageSize();

}  // namespace plat::os
