// Reading the generated pictures back in the tests.
#pragma once

#include <cstdint>

#include "graphics/imagefile/image.h"

// The colour of a pixel as 0x00RRGGBB, through the palette for 8-bit images.
inline uint32_t colorAt(Image& image, int x, int y) {
    const uint8_t* p = image.pixels() + y * image.rowPitch() + x * image.bitsPerPixel() / 8;
    if (image.bitsPerPixel() == 8) p = image.palette() + 4 * p[0];
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}
