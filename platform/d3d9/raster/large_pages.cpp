#include "platform/d3d9/raster/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace plat::d3d9 {

namespace {

constexpr size_t kPage = size_t(2) << 20;
constexpr int kClasses = 5;  // 64 KB, 128 KB, 256 KB, 512 KB, 1 MB
static_assert(kLargePageBlockMin << (kClasses - 1) == kPage / 2);

// Whole 2 MB pages, aligned to their size (the system backs with large pages only aligned ranges).
void* mapPages(size_t bytes) {
    const size_t mapped = bytes + kPage;
    void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t aligned = (start + kPage - 1) & ~(kPage - 1);
    if (aligned > start) munmap(at, aligned - start);
    if (aligned + bytes < start + mapped)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + mapped - aligned - bytes);
    // Only a hint: where the system gives no large pages the memory stays in small ones.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

size_t roundToPages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

int classOf(size_t bytes) {
    int c = 0;
    while ((kLargePageBlockMin << c) < bytes) ++c;
    return c;
}

struct BlockPool {
    std::mutex lock;
    std::vector<void*> free[kClasses];
};

// Never destroyed: buffers of objects destroyed at exit may still give their blocks back.
BlockPool& blockPool() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

}  // namespace

void* takeLargePageBlock(size_t bytes) {
    if (bytes > kPage / 2) return mapPages(roundToPages(bytes));
    const int c = classOf(bytes);
    const size_t size = kLargePageBlockMin << c;
    BlockPool& pool = blockPool();
    std::lock_guard<std::mutex> hold(pool.lock);
    std::vector<void*>& list = pool.free[c];
    if (list.empty()) {
        char* page = static_cast<char*>(mapPages(kPage));
        for (size_t off = kPage; off > 0; off -= size) list.push_back(page + off - size);
    }
    void* p = list.back();
    list.pop_back();
    return p;
}

void giveLargePageBlock(void* p, size_t bytes) {
    if (bytes > kPage / 2) {
        munmap(p, roundToPages(bytes));
        return;
    }
    BlockPool& pool = blockPool();
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.free[classOf(bytes)].push_back(p);
}

}  // namespace plat::d3d9
