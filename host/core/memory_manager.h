// MEM: the memory manager. One private heap; sizes rounded up to an even number; no record of
// owners, so memFreeOwner frees nothing and every module frees its own blocks.
#pragma once

#include <cstdint>

#include "support/interfaces/mem.h"
#include "support/reentrant_lock.h"

namespace plat::os {
struct Heap;
}

class MemoryManager final : public MemInterface {
public:
    void* memAllocate(size_t size, int unused1, int unused2, const char* owner) override;
    void memFree(void* block) override;
    void memFreeOwner(const char* owner) override;
    void memCompactMemory() override;
    void memReport(const char* label) override;

    plat::os::Heap* heap = nullptr;
    ReentrantLock lock;
};

MemoryManager& memoryManager();
// Host-side start: creates the heap, "Memory Manager initialized...", and points the host's
// allocation wrappers at it.
void memoryManagerStart();
// Host-side stop: destroys the heap (every block goes with it); the host's wrappers fall back to
// the C library.
void memoryManagerStop();

// The size of the first block memCompactMemory tries: half of min(physical memory, 128 MiB).
uint64_t memCompactFirstTry(uint64_t physicalBytes);
