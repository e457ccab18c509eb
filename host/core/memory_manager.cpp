/*
 * Serves the MEM interface from one private heap, which exists between memoryManagerStart and
 * memoryManagerStop. While there is no heap, allocations return null and frees do nothing. The
 * lock covers creating, compacting and destroying the heap.
 */
#include "host/core/memory_manager.h"

#include <algorithm>

#include "platform/os/heap.h"
#include "support/module_globals.h"

namespace {
MemoryManager g_memoryManager;
constexpr uint64_t kCompactLimit = 134217728;  // 128 MiB
}  // namespace

MemoryManager& memoryManager() { return g_memoryManager; }

void* MemoryManager::memAllocate(size_t size, int, int, const char*) {
    if (size == 0 || heap == nullptr) return nullptr;
    // Rounds odd sizes up: 5 becomes 6, while 6 stays as it is.
    if (size & 1) ++size;
    return plat::os::heapAlloc(heap, size);
}

void MemoryManager::memFree(void* block) {
    if (block == nullptr || heap == nullptr) return;
    plat::os::heapFree(heap, block);
}

void MemoryManager::memFreeOwner(const char*) {}

void MemoryManager::memReport(const char*) {}

// 1 GiB is capped to 128 MiB and gives 64 MiB; 64 MiB gives 32 MiB.
uint64_t memCompactFirstTry(uint64_t physicalBytes) { return std::min(physicalBytes, kCompactLimit) / 2; }

void MemoryManager::memCompactMemory() {
    LockScope scope(lock);
    if (heap == nullptr) return;
    plat::os::heapCompact(heap);
    uint64_t size = std::min(plat::os::physicalMemoryBytes(), kCompactLimit);
    uint32_t page = plat::os::pageSize();
    void* block = nullptr;
    // Halves the size until a block fits, for example 64, 32, then 16 MiB. If none does, size ends
    // at 0, which is also what gets logged.
    while (size != 0) {
        size /= 2;
        if (size == 0) break;
        block = plat::os::heapAlloc(heap, static_cast<size_t>(size));
        if (block) break;
    }
    dbgPrint("memCompactMemory:: allocated %d\n", static_cast<int>(size));
    if (block) {
        // Touch one byte of every page so that the block is really backed, then give it back.
        auto* p = static_cast<volatile unsigned char*>(block);
        for (uint64_t off = 0; off + 1 < size; off += page) p[off] = static_cast<unsigned char>(p[off] + 1);
        plat::os::heapFree(heap, block);
    }
}

void memoryManagerStart() {
    MemoryManager& m = g_memoryManager;
    m.lock.init();
    LockScope scope(m.lock);
    // A repeated start keeps the existing heap and the blocks in it.
    if (m.heap == nullptr) m.heap = plat::os::heapCreate();
    dbgPrint("Memory Manager initialized...");
    moduleGlobals().mem = &m;
}

void memoryManagerStop() {
    MemoryManager& m = g_memoryManager;
    {
        LockScope scope(m.lock);
        plat::os::heapDestroy(m.heap);
        m.heap = nullptr;
    }
    // Cleared only while it still points here, so another memory service put in its place stays.
    if (moduleGlobals().mem == &m) moduleGlobals().mem = nullptr;
}
