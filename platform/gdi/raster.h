// Pixel helpers of the device context: spans, blending and clip rectangles on a 32-bit bitmap.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"

namespace plat::gdi {

inline Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline bool isEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

inline Rect bounds(const Bitmap& bm) { return {0, 0, bm.width(), bm.height()}; }

// Fills the rectangle (already clipped) with a colour.
inline void fillClipped(const Bitmap& bm, const Rect& r, Color color) {
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(bm.row(y) + r.left, bm.row(y) + r.right, color & 0xFFFFFF);
}

// Mixes color over dst with coverage 0..255.
inline uint32_t blend(uint32_t dst, Color color, unsigned coverage) {
    if (coverage >= 255) return color & 0xFFFFFF;
    const unsigned inv = 255 - coverage;
    const auto mix = [&](int shift) {
        const unsigned d = (dst >> shift) & 0xFF;
        const unsigned s = (color >> shift) & 0xFF;
        return ((s * coverage + d * inv + 127) / 255) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

}  // namespace plat::gdi
