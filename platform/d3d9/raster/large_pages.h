// Memory for the rasterizer's working buffers in 2 MB pages.
#pragma once

#include <cstddef>
#include <new>

namespace plat::d3d9 {

// Blocks of at least kLargePageBlockMin bytes come from memory asked of the system as 2 MB pages.
// A flush reads its triangles tile by tile from everywhere in the set-up output, megabytes of it,
// and every 4 KB page of it met costs the processor a translation it keeps few of; in 2 MB pages
// the whole output is a handful. Blocks below 2 MB are carved from shared 2 MB pages in power-of-two
// sizes and kept for reuse when given back (the buffers that use them keep their size from frame
// to frame); larger ones are mapped and unmapped whole.
//
// Under the address sanitizer the allocator below leaves the blocks alone: every buffer stays an
// allocation of its own, whose ends the sanitizer watches.
#if defined(__SANITIZE_ADDRESS__)
#define AIRHOST_LARGE_PAGE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AIRHOST_LARGE_PAGE_BLOCKS 0
#endif
#endif
#ifndef AIRHOST_LARGE_PAGE_BLOCKS
#define AIRHOST_LARGE_PAGE_BLOCKS 1
#endif
constexpr size_t kLargePageBlockMin = size_t(64) << 10;
constexpr size_t kLargePageAllocatorFrom = AIRHOST_LARGE_PAGE_BLOCKS ? kLargePageBlockMin : ~size_t(0);
void* takeLargePageBlock(size_t bytes);  // throws std::bad_alloc
void giveLargePageBlock(void* p, size_t bytes);

// Storage that starts on a cache line; blocks of `From` bytes and more come from 2 MB pages.
template <class T, size_t From = kLargePageAllocatorFrom>
struct LargePageAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};
    template <class U>
    struct rebind {
        using other = LargePageAllocator<U, From>;
    };
    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U, From>&) {}
    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes >= From) return static_cast<T*>(takeLargePageBlock(bytes));
        return static_cast<T*>(::operator new(bytes, kAlign));
    }
    void deallocate(T* p, size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes >= From)
            giveLargePageBlock(p, bytes);
        else
            ::operator delete(p, kAlign);
    }
    template <class U>
    bool operator==(const LargePageAllocator<U, From>&) const {
        return true;
    }
};

}  // namespace plat::d3d9
