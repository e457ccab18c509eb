/*
 * Turns the bit masks of a packed pixel into loss and shift counts and uses them to convert
 * between pixels and 8-bit-per-component colours. A descriptor has to be filled first, from masks
 * by pixelFormatInit() or from a code by pixelFormatFromCode(). The two conversions then use its
 * counts without checking that they match its masks. The power-of-two helper uses no descriptor.
 */
#include "graphics/imagefile/pixel_format.h"

#include <bit>

namespace {

// The clamp keeps the unsigned result from wrapping: 10 mask bits would give -2, stored as 254,
// and a shift that long is undefined.
uint8_t maskLoss(uint32_t mask) {
    const int ones = std::popcount(mask);
    return static_cast<uint8_t>(ones >= 8 ? 0 : 8 - ones);
}

// countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined, so an empty mask gets 0.
uint8_t maskShift(uint32_t mask) { return static_cast<uint8_t>(mask == 0 ? 0 : std::countr_zero(mask)); }

}  // namespace

void pixelFormatInit(PixelFormatDescriptor& format, int32_t bits, uint32_t redMask, uint32_t greenMask,
                     uint32_t blueMask) {
    format.bitsPerPixel = bits;
    format.blueLoss = maskLoss(blueMask);
    format.greenLoss = maskLoss(greenMask);
    format.redLoss = maskLoss(redMask);
    format.blueShift = maskShift(blueMask);
    format.greenShift = maskShift(greenMask);
    format.redShift = maskShift(redMask);
    format.redMask = redMask;
    format.greenMask = greenMask;
    format.blueMask = blueMask;
}

void pixelFormatFromCode(PixelFormatDescriptor& format, int32_t code) {
    switch (code) {
    case kPixelFormatR3G3B2: pixelFormatInit(format, 8, 0xE0, 0x1C, 0x03); break;
    case kPixelFormatR5G6B5: pixelFormatInit(format, 16, 0xF800, 0x07E0, 0x001F); break;
    case kPixelFormatA1R5G5B5: pixelFormatInit(format, 16, 0x7C00, 0x03E0, 0x001F); break;
    case kPixelFormatA4R4G4B4: pixelFormatInit(format, 16, 0x0F00, 0x00F0, 0x000F); break;
    case kPixelFormatR8G8B8: pixelFormatInit(format, 24, 0xFF0000, 0xFF00, 0xFF); break;
    case kPixelFormatA8R8G8B8: pixelFormatInit(format, 32, 0xFF0000, 0xFF00, 0xFF); break;
    default: format = PixelFormatDescriptor{}; break;
    }
}

int pixelFormatHasAlpha(int32_t code) {
    return code == kPixelFormatA8 || code == kPixelFormatA1R5G5B5 || code == kPixelFormatA4R4G4B4 ||
                   code == kPixelFormatA8L8 || code == kPixelFormatA8R8G8B8
               ? 1
               : 0;
}

uint32_t pixelFromColor(uint32_t color, const PixelFormatDescriptor& format) {
    const uint32_t blue = color & 0xFF;
    const uint32_t green = (color >> 8) & 0xFF;
    const uint32_t red = (color >> 16) & 0xFF;
    // Each part is kept inside its mask: the same value for every real format, and 0 through the
    // all-zero descriptor of the formats without masks.
    return (((blue >> format.blueLoss) << format.blueShift) & format.blueMask) |
           (((green >> format.greenLoss) << format.greenShift) & format.greenMask) |
           (((red >> format.redLoss) << format.redShift) & format.redMask);
}

// The low bits lost in a narrow field come back as zeros, so a full 5-bit component, 31, becomes
// 31 << 3 = 248 and not 255.
uint32_t pixelToColor(uint32_t pixel, const PixelFormatDescriptor& format) {
    const uint32_t blue = (((pixel & format.blueMask) >> format.blueShift) << format.blueLoss) & 0xFF;
    const uint32_t green = (((pixel & format.greenMask) >> format.greenShift) << format.greenLoss) & 0xFF;
    const uint32_t red = (((pixel & format.redMask) >> format.redShift) << format.redLoss) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

uint32_t nextPowerOfTwo(uint32_t n) {
    if (n < 2) return 1;
    // std::bit_ceil is undefined when the result does not fit its type, so larger values stop at
    // 2^31.
    if (n > 0x80000000u) return 0x80000000u;
    return std::bit_ceil(n);
}
