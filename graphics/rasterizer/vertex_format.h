// The engine's vertex formats (codes in support/interfaces/graphics_records.h) and the packing of
// float colours into 32-bit device colours.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"

// Bytes per vertex of a vertex format: 32, 40, 88, 36, 44, 92, 28 for 1-7; 12 (position only) for
// any other code.
int vertexFormatSize(int format);

// One colour component (0..1) as a byte: x 255, truncated toward zero, kept within 0..255 (a value
// that is not a number gives 0).
inline uint32_t colorComponentByte(float c) {
    const float v = c * 255.0f;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

// A8R8G8B8 from r, g, b, a.
inline uint32_t packColor(float r, float g, float b, float a) {
    return colorComponentByte(a) << 24 | colorComponentByte(r) << 16 | colorComponentByte(g) << 8 |
           colorComponentByte(b);
}
inline uint32_t packColor(const ColorRGBA& c) { return packColor(c.r, c.g, c.b, c.a); }
// A ColorRGB is opaque (alpha 255).
inline uint32_t packColor(const ColorRGB& c) { return packColor(c.r, c.g, c.b, 1.0f); }
