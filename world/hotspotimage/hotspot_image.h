// 8-bit paletted BMP images read as maps of palette indices: the terrain's height maps (an index
// is a relief height) and the menus' hot-spot images (an index names a region of the screen). One
// reader serves both; the log lines call the image a "HotSpot Image".
//
// The file is read through the module's FMG: the 14-byte file header (pixel offset at byte 10),
// the 40-byte information header (size 40, width, height, bit count 8, compression 0), the palette
// (not kept), then from the pixel offset height rows of `stride` bytes, bottom row first.
#pragma once

#include <cstdint>

// Sides beyond this are refused.
inline constexpr int32_t kHotSpotImageMaxSide = 16384;

struct HotSpotImage {
    uint8_t* pixels = nullptr;  // rows as stored (bottom row first); from modAlloc; null until loaded
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // the width rounded up to a multiple of 4
};

// Loads the image (freeing what it held); 1 on success, 0 with a log line otherwise, the image then
// empty. The file is closed in every case.
int hotSpotImageLoad(HotSpotImage* image, const char* fileName);
// The palette index at (u, v) of the unit square: column round((width - 1) u), row
// round((height - 1) v), halves away from zero, read from stored row height - 1 - row (so v = 1 is
// the first row stored, the bottom of the picture, and v = 0 the last one);
// -1 outside the image, for a point that is not finite, and for an image that is not loaded.
int32_t hotSpotImageSample(const HotSpotImage* image, float u, float v);
void hotSpotImageFree(HotSpotImage* image);
