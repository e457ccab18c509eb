/*
 * Pins the random generator to the known sequence of the Microsoft C runtime, and the text codec
 * to Windows-1252 with its handling of malformed UTF-8.
 */
#include "platform/os/crt_random.h"

#include <gtest/gtest.h>

#include "platform/os/text_codec.h"

namespace {

TEST(CrtRandom, ReproducesTheOriginalGenerator) {
    // Seed 1 becomes 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    plat::os::crtSrand(1);
    EXPECT_EQ(plat::os::crtRand(), 41);
    EXPECT_EQ(plat::os::crtRand(), 18467);
    EXPECT_EQ(plat::os::crtRand(), 6334);
    EXPECT_EQ(plat::os::crtRand(), 26500);
    EXPECT_EQ(plat::os::crtRand(), 19169);
    plat::os::crtSrand(0);
    EXPECT_EQ(plat::os::crtRand(), 38);
    for (int i = 0; i < 100000; ++i) {
        int r = plat::os::crtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, plat::os::kCrtRandMax);
    }
}

TEST(TextCodec, Windows1252RoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    // Bytes that Windows-1252 leaves undefined, such as 0x81, must survive the round trip too.
    EXPECT_EQ(plat::os::utf8ToCp1252(plat::os::cp1252ToUtf8(all)), all);
    EXPECT_EQ(plat::os::cp1252ToUtf8("\x80"), "\xE2\x82\xAC");             // euro sign
    EXPECT_EQ(plat::os::utf8ToCp1252("\xE4\xB8\xAD"), "?");                // no mapping
    EXPECT_EQ(plat::os::utf8ToCp1252("\xC3"), "?");                        // truncated sequence
    // Each refused byte gives its own question mark: two, the x, then three.
    EXPECT_EQ(plat::os::utf8ToCp1252("\xC0\x80x\xE0\x80\xAF"), "??x???");  // over-long NUL and "/"
}

}  // namespace
