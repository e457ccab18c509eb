// The texture helpers of D3DX 9 the engine uses: texture creation with a mip chain and loading a
// surface from memory in another format, resampled with a filter.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

namespace plat::d3d9 {

// levels 0 = the full chain down to 1x1. Sizes are clamped to the device's maximum texture size.
Result D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool, Texture** texture);

// Converts srcRect of the source pixels (srcFormat, srcPitch, srcPalette for P8) into destRect of the
// surface (null = whole), resampling with filter (kXFilter* | mirror | dither bits). colorKey: when not
// 0, source pixels of that A8R8G8B8 value become transparent black.
Result D3DXLoadSurfaceFromMemory(Surface* dest, const PaletteEntry* destPalette, const Rect* destRect,
                                 const void* srcMemory, uint32_t srcFormat, uint32_t srcPitch,
                                 const PaletteEntry* srcPalette, const Rect* srcRect, uint32_t filter,
                                 uint32_t colorKey);

}  // namespace plat::d3d9
