// The engine's pixel format codes and the pixel format descriptor with its colour conversions.
// Colours are 0x00RRGGBB (blue in the low byte); alpha has no mask and is ignored.
#pragma once

#include <cstdint>

enum PixelFormatCode : int32_t {
    kPixelFormatNone = 0,
    kPixelFormatP8 = 1,  // paletted
    kPixelFormatA8 = 2,
    kPixelFormatL8 = 3,
    kPixelFormatR3G3B2 = 4,
    kPixelFormatR5G6B5 = 5,
    kPixelFormatA1R5G5B5 = 6,
    kPixelFormatA4R4G4B4 = 7,
    kPixelFormatA8L8 = 8,
    kPixelFormatR8G8B8 = 9,
    kPixelFormatA8R8G8B8 = 10,
};

struct PixelFormatDescriptor {
    int32_t bitsPerPixel;
    // Per component: 8 minus the number of mask bits, and the zero bits below the mask.
    uint8_t blueLoss;
    uint8_t greenLoss;
    uint8_t redLoss;
    uint8_t blueShift;
    uint8_t greenShift;
    uint8_t redShift;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

// Fills the descriptor from the masks (a zero mask: loss 8, shift 0). A mask wider than 8 bits
// gets loss 0.
void pixelFormatInit(PixelFormatDescriptor& format, int32_t bits, uint32_t redMask, uint32_t greenMask,
                     uint32_t blueMask);
// The descriptor of a code: 4 R3G3B2, 5 R5G6B5, 6 A1R5G5B5, 7 A4R4G4B4, 9 R8G8B8, 10 A8R8G8B8;
// all zero for 1, 2, 3, 8 and any other value.
void pixelFormatFromCode(PixelFormatDescriptor& format, int32_t code);
// 1 for the codes with alpha: 2, 6, 7, 8 and 10.
int pixelFormatHasAlpha(int32_t code);

// (blue >> blue loss) << blue shift | (green ...) | (red ...), each within its mask (so 0 through
// the all-zero descriptor).
uint32_t pixelFromColor(uint32_t color, const PixelFormatDescriptor& format);
// Each component ((pixel & mask) >> shift) << loss, truncated to 8 bits; the top byte is 0.
uint32_t pixelToColor(uint32_t pixel, const PixelFormatDescriptor& format);

// 1 for n < 2, else the smallest power of two not below n (2^31 for anything above it).
uint32_t nextPowerOfTwo(uint32_t n);
