/*
 * Pins down the arithmetic of pixel formats with tables of worked values: the masks, losses and
 * shifts behind each format code, the conversions between 0x00RRGGBB colours and pixels, and the
 * rounding up to powers of two. The conversion tests depend on the descriptors that the first test
 * checks, so a failure there is the one to look at first.
 */
#include <gtest/gtest.h>

#include "graphics/imagefile/pixel_format.h"

namespace {

TEST(PixelFormatTest, DescriptorsOfTheFormatCodes) {
    struct Case {
        int code;
        int bits;
        uint32_t red, green, blue;
        int redLoss, greenLoss, blueLoss, redShift, greenShift, blueShift;
        int alpha;
    };
    // A loss is the number of low bits an 8-bit channel gives up, and a shift is the position of
    // the mask's lowest bit. Green in code 5 has six bits starting at bit 5, hence loss 2 and
    // shift 5. Codes 0 and 11 lie just outside the known range.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {4, 8, 0xE0, 0x1C, 0x03, 5, 5, 6, 5, 2, 0, 0},
        {5, 16, 0xF800, 0x07E0, 0x001F, 3, 2, 3, 11, 5, 0, 0},
        {6, 16, 0x7C00, 0x03E0, 0x001F, 3, 3, 3, 10, 5, 0, 1},
        {7, 16, 0x0F00, 0x00F0, 0x000F, 4, 4, 4, 8, 4, 0, 1},
        {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {9, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 16, 8, 0, 0},
        {10, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 16, 8, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PixelFormatDescriptor d;
        pixelFormatFromCode(d, c.code);
        EXPECT_EQ(d.bitsPerPixel, c.bits) << c.code;
        EXPECT_EQ(d.redMask, c.red) << c.code;
        EXPECT_EQ(d.greenMask, c.green) << c.code;
        EXPECT_EQ(d.blueMask, c.blue) << c.code;
        if (c.bits != 0) {
            EXPECT_EQ(d.redLoss, c.redLoss) << c.code;
            EXPECT_EQ(d.greenLoss, c.greenLoss) << c.code;
            EXPECT_EQ(d.blueLoss, c.blueLoss) << c.code;
            EXPECT_EQ(d.redShift, c.redShift) << c.code;
            EXPECT_EQ(d.greenShift, c.greenShift) << c.code;
            EXPECT_EQ(d.blueShift, c.blueShift) << c.code;
        } else {  // the all-zero descriptor: every conversion gives 0
            EXPECT_EQ(pixelFromColor(0x00FFFFFF, d), 0u) << c.code;
            EXPECT_EQ(pixelToColor(0xFFFFFFFF, d), 0u) << c.code;
        }
        // Alpha is answered from the code and not from the descriptor, so codes 2 and 8 report it
        // although they have no bits per pixel.
        EXPECT_EQ(pixelFormatHasAlpha(c.code), c.alpha) << c.code;
    }
}

TEST(PixelFormatTest, ConversionsDropLowBitsOneWayAndShiftThemBackTheOther) {
    struct Case {
        int code;
        uint32_t color;
        uint32_t pixel;
        uint32_t back;  // pixelToColor of the pixel
    };
    // For code 4, 0x00FF8040 gives (7 << 5) | (4 << 2) | 1 = 0xF1. Lost bits return as zeros, so
    // white comes back from 565 as 0x00F8FCF8.
    const Case cases[] = {
        {5, 0x00FF8040, 0xFC08, 0x00F88040},
        {5, 0x00000000, 0x0000, 0x00000000},
        {5, 0x00FFFFFF, 0xFFFF, 0x00F8FCF8},
        {6, 0x00FF8040, 0x7E08, 0x00F88040},
        {7, 0x00FF8040, 0x0F84, 0x00F08040},
        {4, 0x00FF8040, 0xF1, 0x00E08040},
        {9, 0x00123456, 0x123456, 0x00123456},
        {10, 0xAB123456, 0x123456, 0x00123456},  // the top byte of a colour is ignored
    };
    for (const Case& c : cases) {
        PixelFormatDescriptor d;
        pixelFormatFromCode(d, c.code);
        EXPECT_EQ(pixelFromColor(c.color, d), c.pixel) << c.code << " " << std::hex << c.color;
        EXPECT_EQ(pixelToColor(c.pixel, d), c.back) << c.code << " " << std::hex << c.pixel;
    }
    // Bits outside the masks (alpha) are ignored on the way back.
    PixelFormatDescriptor a1r5g5b5;
    pixelFormatFromCode(a1r5g5b5, 6);
    EXPECT_EQ(pixelToColor(0x8000 | 0x7C1F, a1r5g5b5), 0x00F800F8u);

    // Masks wider than eight bits keep shifts in range.
    PixelFormatDescriptor wide;
    pixelFormatInit(wide, 32, 0x3FF00000, 0x000FFC00, 0x000003FF);
    // A ten-bit channel loses nothing, and the loss stops at 0 instead of going negative. The 8
    // bits go to the low end of the mask: 0xFF << 20 is 0x0FF00000.
    EXPECT_EQ(wide.redLoss, 0);
    EXPECT_EQ(wide.redShift, 20);
    EXPECT_EQ(pixelFromColor(0x00FF0000, wide), 0x0FF00000u);
}

TEST(PixelFormatTest, NextPowerOfTwo) {
    // Zero rounds up to 1. Above 0x80000000 the next power does not fit in 32 bits, so the result
    // stays at that value.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {200, 256},
        {300, 512},
        {1024, 1024},
        {1025, 2048},
        {0x80000000u, 0x80000000u},
        {0x80000001u, 0x80000000u},
        {0xFFFFFFFFu, 0x80000000u},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(nextPowerOfTwo(n), expected) << n;
}

}  // namespace
