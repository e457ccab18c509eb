// State shared by a display and everything made from it (surfaces keep it alive after the display
// object is released), and the presentation of the front buffer.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sd7/sd7_types.h"

namespace plat::sd7 {

class Surface;

struct DisplayState {
    DisplayState();

    // Every operation of the display and its objects runs under this lock.
    std::recursive_mutex mutex;

    uint32_t coopFlags = 0;
    void* window = nullptr;
    DisplayModeInfo desktop;
    DisplayModeInfo current;

    std::vector<Surface*> surfaces;  // live surfaces of this display
    Surface* primary = nullptr;      // the front buffer, when there is one

    GammaRamp gamma;               // change through setGamma/resetGamma
    std::vector<uint32_t> lut565;  // 16-bit pixel -> presented colour through the ramp; empty when stale

    // The presented picture.
    std::vector<uint32_t> frame;
    int frameWidth = 0;
    int frameHeight = 0;
    uint64_t presents = 0;
    Rect view;  // normal mode: the area of the primary that is shown
    bool viewSet = false;

    bool exclusive() const { return (coopFlags & kCoopExclusive) != 0; }
    const PixelFormat& format() const { return current.bitsPerPixel == 16 ? kFormatR5G6B5 : kFormatX8R8G8B8; }
    void resetGamma();
    void setGamma(const GammaRamp& ramp);
    // Marks the primary chain and the video-memory surfaces lost.
    void loseSurfaces();
    // Converts the front buffer into the presented picture and hands it to the window.
    void present();
};

// Pixel value <-> 0x00RRGGBB for the two formats (16-bit components widened by repeating their top
// bits, so converting there and back gives the same pixel).
inline uint32_t colorFrom565(uint32_t p) {
    const uint32_t r = (p >> 11) & 0x1F;
    const uint32_t g = (p >> 5) & 0x3F;
    const uint32_t b = p & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}
inline uint32_t colorTo565(uint32_t c) {
    return (((c >> 19) & 0x1F) << 11) | (((c >> 10) & 0x3F) << 5) | ((c >> 3) & 0x1F);
}

}  // namespace plat::sd7
