/*
 * Checks the CRC-32 routines against fixed values and against the byte-wise loop, which acts as
 * the reference for the faster methods. The random data has a fixed seed, so a failure repeats.
 * Both tests also split blocks in two and pass the first checksum into the second call, because a
 * continued checksum must equal one taken in a single pass.
 */
#include "host/core/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Crc32, KnownValuesAndAgreementWithTheBytewiseLoop) {
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32("", 0), 0u);
    EXPECT_EQ(crc32("a", 1), 0xE8B7BE43u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    std::mt19937 rng(7);
    for (size_t len : {1u, 7u, 8u, 9u, 63u, 64u, 1000u, 4099u}) {
        std::string s(len, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        EXPECT_EQ(crc32(s.data(), len), crc32Bytewise(s.data(), len)) << len;
        // For length 1 the cut is 0, so the checksum of an empty block must work as a start value;
        // 1000 splits into 333 and 667.
        size_t cut = len / 3;
        EXPECT_EQ(crc32Update(crc32(s.data(), cut), s.data() + cut, len - cut), crc32(s.data(), len)) << len;
    }
}

}  // namespace

// Every method the processor has agrees with the byte-wise loop for every length up to 300 (the
// folding loops start at 128 and 256 bytes), at odd addresses, for long blocks and when a block is
// continued at any cut.
TEST(Crc32, EveryMethodMatchesTheBytewiseLoopForEveryLengthAndAlignment) {
    std::mt19937 rng(13);
    // The 16 spare bytes keep the furthest case, 70000 bytes from offset 5, inside the buffer.
    std::string data(70000 + 16, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    std::vector<std::pair<size_t, size_t>> cases;  // offset, length
    for (size_t offset : {0u, 1u, 3u, 7u, 13u})
        for (size_t len = 0; len <= 300; ++len) cases.emplace_back(offset, len);
    for (size_t len : {511u, 512u, 513u, 4096u + 77u, 70000u}) cases.emplace_back(5, len);
    for (Crc32Method method : {Crc32Method::kTable, Crc32Method::kFold128, Crc32Method::kFold512}) {
        if (!crc32MethodAvailable(method)) continue;
        for (auto [offset, len] : cases) {
            const char* p = data.data() + offset;
            const uint32_t expected = crc32Bytewise(p, len);
            ASSERT_EQ(crc32UpdateWith(method, 0, p, len), expected)
                << "method " << static_cast<int>(method) << " offset " << offset << " length " << len;
            // Length 300 is cut at 120, so 180 bytes continue a shorter part.
            const size_t cut = len * 2 / 5;
            ASSERT_EQ(crc32UpdateWith(method, crc32UpdateWith(method, 0, p, cut), p + cut, len - cut),
                      expected)
                << "method " << static_cast<int>(method) << " cut " << cut << " length " << len;
        }
    }
    EXPECT_TRUE(crc32MethodAvailable(Crc32Method::kTable));
}
