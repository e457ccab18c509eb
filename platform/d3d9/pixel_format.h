// Pixel layouts of the formats the stand-in stores: sizes, and conversion to and from 0xAARRGGBB.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace plat::d3d9 {

// A 0xAARRGGBB colour as red, green, blue and alpha in 0..1.
inline void colorToFloats(uint32_t c, float* out) {
    const float k = 1.0f / 255.0f;
    out[0] = static_cast<float>((c >> 16) & 255) * k;
    out[1] = static_cast<float>((c >> 8) & 255) * k;
    out[2] = static_cast<float>(c & 255) * k;
    out[3] = static_cast<float>(c >> 24) * k;
}

// Bytes per pixel of a linear format; 0 for block-compressed, depth and unknown formats.
int formatBytesPerPixel(uint32_t format);
bool isDepthFormat(uint32_t format);
bool formatHasStencil(uint32_t format);
int formatDepthBits(uint32_t format);
// Formats a texture or plain surface may have (including DXT1).
bool isColorStorageFormat(uint32_t format);
// Formats the rasterizer can draw into.
bool isRenderTargetFormat(uint32_t format);
// Row pitch and row count of a level of the given size (DXT1 rows are rows of 4x4 blocks).
void formatLayout(uint32_t format, uint32_t width, uint32_t height, uint32_t* pitch, uint32_t* rows);

// Decodes count pixels of a row to 0xAARRGGBB. palette (256 entries) is used by P8.
void decodeRow(uint32_t format, const uint8_t* src, int count, const PaletteEntry* palette, uint32_t* out);
// Encodes one pixel; with dither the 4x4 ordered-dither threshold of (x, y) is added before dropping bits.
void encodePixel(uint32_t format, uint32_t argb, uint8_t* dst, int x, int y, bool dither);

// DXT1: one 8-byte block holds 4x4 pixels (row-major argb[16]).
void dxt1DecodeBlock(const uint8_t* block, uint32_t* argb16);
void dxt1EncodeBlock(const uint32_t* argb16, uint8_t* block);

}  // namespace plat::d3d9
