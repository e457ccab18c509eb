// Rows of pixels converted between layouts: each pixel becomes
// pixelFromColor(pixelToColor(pixel, from), to), as the copies between images and buffers define
// it, with loops specialised for the common pairs (same layout, 24 to 32 bits, 16-bit formats).
// Internal to the image library.
#pragma once

#include <cstdint>

#include "graphics/imagefile/pixel_format.h"

namespace imagefile {

class PixelRowConverter {
public:
    // Pixels of fromBytes and toBytes bytes (2, 3 or 4).
    PixelRowConverter(int fromBytes, const PixelFormatDescriptor& from, int toBytes,
                      const PixelFormatDescriptor& to);
    void convert(const uint8_t* in, uint8_t* out, int count) const { loop_(*this, in, out, count); }

private:
    using Loop = void (*)(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count);
    template <int From, int To>
    static void general(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count);
    template <int Bytes>
    static void keepBits(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count);
    static void widen24(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count);
    static void copyBytes(const PixelRowConverter& c, const uint8_t* in, uint8_t* out, int count);

    Loop loop_ = nullptr;
    int bytes_ = 0;      // bytes of a pixel for copyBytes
    uint32_t keep_ = 0;  // the bits a layout-preserving conversion keeps
    // Per component (blue, green, red): source mask, right shift, left shift (the loss), and the
    // destination's right shift (its loss), left shift and mask.
    uint32_t fromMask_[3] = {};
    uint32_t fromShift_[3] = {}, fromLoss_[3] = {}, toLoss_[3] = {}, toShift_[3] = {};
    uint32_t toMask_[3] = {};
};

// 8-bit palette indices through a table of 256 destination pixels of toBytes bytes (2, 3 or 4).
void convertIndexedRow(const uint8_t* in, const uint32_t* table, int toBytes, uint8_t* out, int count);

// Reverses the order of the rows of a block in place (bottom-up files read in one piece).
void flipRows(uint8_t* pixels, int pitch, int height);
// Reverses the pixels of each row in place (files stored right to left).
void mirrorRows(uint8_t* pixels, int pitch, int height, int width, int bytesPerPixel);

}  // namespace imagefile
