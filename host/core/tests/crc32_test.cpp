#include "host/core/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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
        size_t cut = len / 3;
        EXPECT_EQ(crc32Update(crc32(s.data(), cut), s.data() + cut, len - cut), crc32(s.data(), len)) << len;
    }
}

}  // namespace
