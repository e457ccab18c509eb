// Texture sampling for 8 lanes: wrap/mirror/clamp addressing, point and bilinear filters, nearest or
// linear mip selection. Texels are 0xAARRGGBB; bilinear weights have 8 fractional bits. Decisions
// that hold for the whole call (one level, power-of-two wrapping) are taken once, not per lane.
#include <cstdint>

#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"

namespace plat::d3d9 {

namespace {

// floor() for values well inside the int range, without a library call.
inline int floorToInt(float f) {
    // The cast truncates towards zero, so negative fractions need one less: -1.5 becomes -1, which
    // is greater, and so ends as -2.
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

// Brings any texel index into 0..n-1; a mode other than clamp or mirror wraps.
inline int addressCoord(int i, int n, uint32_t mode) {
    if (mode == kTaddressClamp) return i < 0 ? 0 : (i >= n ? n - 1 : i);
    if (mode == kTaddressMirror) {
        const int period = 2 * n;
        int k = i % period;
        if (k < 0) k += period;
        // The second half of a period runs backwards, repeating the edge texel. For n = 4, index 5
        // gives 8 - 1 - 5 = 2, and -1 becomes 7, which gives 0.
        return k >= n ? period - 1 - k : k;
    }
    // The mask also wraps negative indices: -1 & 7 is 7. Other sizes need the remainder corrected,
    // as -1 % 6 is -1 and has to become 5.
    if ((n & (n - 1)) == 0) return i & (n - 1);
    const int k = i % n;
    return k < 0 ? k + n : k;
}

// Texel-space coordinate, limited so that the conversion to int is always defined (NaN gives the low end).
inline float texelCoord(float t, int size) { return minf(maxf(t * static_cast<float>(size), -4.0e6f), 4.0e6f); }

// Blends two channels per multiplication. The weights add up to 256, so a channel sum is at most
// 255 * 256 and cannot carry into its neighbour. Alpha and green were shifted down beforehand, so
// their products already land in place and need only the mask.
inline uint32_t lerpTexel(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

struct Level {
    const uint32_t* texels;
    int w, h;
    uint32_t au, av;
    bool wrapMask;  // both wrap and power-of-two sizes: addressing by masks
};

// The caller keeps l within the level count. Rows are w texels apart, without padding.
inline Level levelOf(const SamplerView& s, int l) {
    const int w = s.width[l], h = s.height[l];
    return {s.levels[l], w, h, s.addressU, s.addressV,
            s.addressU == kTaddressWrap && s.addressV == kTaddressWrap && (w & (w - 1)) == 0 && (h & (h - 1)) == 0};
}

inline uint32_t point(const Level& L, float u, float v) {
    int x = floorToInt(texelCoord(u, L.w)), y = floorToInt(texelCoord(v, L.h));
    if (L.wrapMask) {
        x &= L.w - 1, y &= L.h - 1;
    } else {
        x = addressCoord(x, L.w, L.au), y = addressCoord(y, L.h, L.av);
    }
    return L.texels[static_cast<size_t>(y) * L.w + x];
}

inline uint32_t bilinear(const Level& L, float u, float v) {
    // Texel centres lie at half coordinates, hence the 0.5. With width 4 and u = 0.5, fu is 1.5:
    // texels 1 and 2 are mixed with weight 128 of 256.
    const float fu = texelCoord(u, L.w) - 0.5f, fv = texelCoord(v, L.h) - 0.5f;
    const int iu = floorToInt(fu), iv = floorToInt(fv);
    const uint32_t wu = static_cast<uint32_t>((fu - static_cast<float>(iu)) * 256.0f);
    const uint32_t wv = static_cast<uint32_t>((fv - static_cast<float>(iv)) * 256.0f);
    int x0, x1, y0, y1;
    if (L.wrapMask) {
        x0 = iu & (L.w - 1), x1 = (iu + 1) & (L.w - 1), y0 = iv & (L.h - 1), y1 = (iv + 1) & (L.h - 1);
    } else {
        // Both neighbours are addressed separately, so the one beyond the last column wraps,
        // mirrors or clamps by itself.
        x0 = addressCoord(iu, L.w, L.au), x1 = addressCoord(iu + 1, L.w, L.au);
        y0 = addressCoord(iv, L.h, L.av), y1 = addressCoord(iv + 1, L.h, L.av);
    }
    const uint32_t* r0 = L.texels + static_cast<size_t>(y0) * L.w;
    const uint32_t* r1 = L.texels + static_cast<size_t>(y1) * L.w;
    return lerpTexel(lerpTexel(r0[x0], r0[x1], wu), lerpTexel(r1[x0], r1[x1], wu), wv);
}

inline uint32_t filtered(const Level& L, uint32_t filter, float u, float v) {
    return filter == kTexfLinear ? bilinear(L, u, v) : point(L, u, v);
}

}  // namespace

void sampleTexture(const SamplerView& s, const SampleInput& in, uint32_t mask, uint32_t* out) {
    // Lanes whose mask bit is clear get 0. A lod above 0 means minification and takes minFilter;
    // otherwise level 0 is read with magFilter.
    const int maxLevel = s.levelCount - 1;
    const bool mipmapped = maxLevel > 0 && s.mipFilter != kTexfNone;
    if (!in.lod || (!mipmapped && s.minFilter == s.magFilter)) {
        // One level, one filter for every lane.
        const Level L = levelOf(s, 0);
        if (s.magFilter == kTexfLinear) {
            for (int i = 0; i < 8; ++i) out[i] = (mask >> i) & 1 ? bilinear(L, in.u[i], in.v[i]) : 0;
        } else {
            for (int i = 0; i < 8; ++i) out[i] = (mask >> i) & 1 ? point(L, in.u[i], in.v[i]) : 0;
        }
        return;
    }
    for (int i = 0; i < 8; ++i) {
        if (!((mask >> i) & 1)) {
            out[i] = 0;
            continue;
        }
        const float u = in.u[i], v = in.v[i];
        const float lod = in.lod[i];
        // Written as a negation so that a NaN lod also ends up at level 0.
        if (!(lod > 0.0f) || !mipmapped) {
            out[i] = filtered(levelOf(s, 0), lod > 0.0f ? s.minFilter : s.magFilter, u, v);
            continue;
        }
        if (s.mipFilter == kTexfPoint) {
            // Rounds to the nearest level: lod 1.4 reads level 1 and 1.5 reads level 2. The limit
            // comes before the cast, so a huge lod cannot overflow the int.
            const int level = static_cast<int>(minf(lod + 0.5f, static_cast<float>(maxLevel)));
            out[i] = filtered(levelOf(s, level), s.minFilter, u, v);
            continue;
        }
        const float l = minf(lod, static_cast<float>(maxLevel));
        const int l0 = static_cast<int>(l);
        // The fraction weighs the next smaller level: lod 1.25 gives l0 = 1 and f = 64, a quarter
        // of level 2.
        const uint32_t f = static_cast<uint32_t>((l - static_cast<float>(l0)) * 256.0f);
        const uint32_t a = filtered(levelOf(s, l0), s.minFilter, u, v);
        // At the last level there is no next one to read, and with f = 0 the second lookup would
        // change nothing.
        out[i] = (l0 < maxLevel && f > 0) ? lerpTexel(a, filtered(levelOf(s, l0 + 1), s.minFilter, u, v), f) : a;
    }
}

}  // namespace plat::d3d9
