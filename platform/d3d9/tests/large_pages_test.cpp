#include "platform/d3d9/raster/large_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace plat::d3d9 {
namespace {

constexpr size_t kTwoMegabytes = size_t(2) << 20;

// Blocks of every size class at once, and the sizes on either side of each class's edge: none
// overlaps another, each holds what is written to it, and a block given back is the next one taken
// of its size.
TEST(LargePages, BlocksDoNotOverlapAndAreReused) {
    const size_t sizes[] = {kLargePageBlockMin,
                            kLargePageBlockMin + 1,
                            100 << 10,
                            128 << 10,
                            (256 << 10) - 4,
                            300 << 10,
                            512 << 10,
                            (1 << 20) - 64,
                            1 << 20,
                            (1 << 20) + 1,
                            3 << 20,
                            kTwoMegabytes * 2};
    std::vector<std::pair<uint8_t*, size_t>> blocks;
    for (int round = 0; round < 3; ++round)
        for (size_t bytes : sizes) {
            auto* p = static_cast<uint8_t*>(takeLargePageBlock(bytes));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
            std::memset(p, static_cast<int>(blocks.size() & 0xFF), bytes);
            blocks.emplace_back(p, bytes);
        }
    std::vector<std::pair<uint8_t*, size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first)
            << "blocks " << i - 1 << " and " << i;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto [p, bytes] = blocks[i];
        const auto expected = static_cast<uint8_t>(i & 0xFF);
        EXPECT_EQ(p[0], expected) << i;
        EXPECT_EQ(p[bytes - 1], expected) << i;
    }
    // Blocks over 1 MB are whole 2 MB pages of their own.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[10].first) % kTwoMegabytes, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[11].first) % kTwoMegabytes, 0u);

    giveLargePageBlock(blocks[2].first, blocks[2].second);
    EXPECT_EQ(takeLargePageBlock(128 << 10), blocks[2].first);  // the same class: 128 KB
    for (const auto& [p, bytes] : blocks) giveLargePageBlock(p, bytes);
}

// A vector on the allocator grows across the pooled sizes into whole pages, keeping its elements.
TEST(LargePages, VectorGrowsThroughEverySize) {
    std::vector<uint32_t, LargePageAllocator<uint32_t>> v;
    for (uint32_t i = 0; i < (3u << 20); ++i) v.push_back(i * 2654435761u);
    for (uint32_t i = 0; i < v.size(); i += 4099) ASSERT_EQ(v[i], i * 2654435761u) << i;
    if (AIRHOST_LARGE_PAGE_BLOCKS) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % kTwoMegabytes, 0u);
    }
}

}  // namespace
}  // namespace plat::d3d9
