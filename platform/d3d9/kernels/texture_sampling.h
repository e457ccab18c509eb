// Texture sampling of 8 lanes, inline so that every kernel variant gets its own compiled copy.
// Wrap/mirror/clamp addressing, point and bilinear filters, nearest or linear mip selection.
// Texels are 0xAARRGGBB; bilinear weights have 8 fractional bits.
#pragma once

#include <cstdint>

#include "platform/d3d9/kernels/shading_common.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

// floor() for values well inside the int range, without a library call.
static inline int floorToInt(float f) {
    // The conversion truncates towards zero, so negative fractions need one step down: -1.25
    // truncates to -1 and becomes -2, while -2.0 stays.
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

// Brings any texel coordinate, negative ones too, into 0..n - 1; n must be positive.
static inline int addressCoord(int i, int n, uint32_t mode) {
    if (mode == kTaddressClamp) return i < 0 ? 0 : (i >= n ? n - 1 : i);
    if (mode == kTaddressMirror) {
        // The pattern repeats every 2n texels, its second half running backwards. With n = 4,
        // coordinate 5 gives 7 - 5 = 2, and -1 becomes 7 and then 0.
        const int period = 2 * n;
        int k = i % period;
        if (k < 0) k += period;
        return k >= n ? period - 1 - k : k;
    }
    // Every remaining mode wraps. For a power of two the mask also handles negatives: -1 & 7 is 7.
    if ((n & (n - 1)) == 0) return i & (n - 1);
    const int k = i % n;
    // The remainder takes the sign of i, so with n = 6 a coordinate of -1 leaves -1 and needs n
    // added to give 5.
    return k < 0 ? k + n : k;
}

// Texel-space coordinate, limited so that the conversion to int is always defined (NaN gives the low end).
static inline float texelCoord(float t, int size) {
    // The limit lies below 2^22, where floats still step by a quarter, so the half texel that
    // bilinear sampling takes off is not lost.
    return minf(maxf(t * static_cast<float>(size), -4.0e6f), 4.0e6f);
}

// Mixes two channels per multiplication, with f from 0 to 256. The weights add up to 256, so a
// channel's sum is at most 255 * 256 and never carries into its neighbour. Results round down: 0
// and 255 at f = 128 give 127; f = 0 returns a exactly.
static inline uint32_t lerpTexel(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    // Alpha and green are shifted down for the multiplication, and their results are already in
    // the upper bytes, so no shift back is needed.
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// One mip level as the samplers read it. It borrows the texels, whose rows follow each other
// without padding: texel (x, y) is at y * w + x.
struct SampleLevel {
    const uint32_t* texels;
    int w, h;
    uint32_t au, av;
    bool wrapMask;  // both wrap and power-of-two sizes: addressing by masks
};

// The level number is not checked; it must be in 0..levelCount - 1.
static inline SampleLevel sampleLevelOf(const SamplerView& s, int l) {
    const int w = s.width[l], h = s.height[l];
    return {s.levels[l],
            w,
            h,
            s.addressU,
            s.addressV,
            s.addressU == kTaddressWrap && s.addressV == kTaddressWrap && (w & (w - 1)) == 0 &&
                (h & (h - 1)) == 0};
}

static inline uint32_t samplePointOne(const SampleLevel& L, float u, float v) {
    int x = floorToInt(texelCoord(u, L.w)), y = floorToInt(texelCoord(v, L.h));
    if (L.wrapMask) {
        x &= L.w - 1, y &= L.h - 1;
    } else {
        x = addressCoord(x, L.w, L.au), y = addressCoord(y, L.h, L.av);
    }
    return L.texels[static_cast<size_t>(y) * L.w + x];
}

static inline uint32_t sampleBilinearOne(const SampleLevel& L, float u, float v) {
    // Texel centres lie at half coordinates, so taking off a half makes a sample at a centre
    // return that texel alone. With w = 4 and u = 0.5, fu is 1.5: texels 1 and 2 with a weight of
    // 128.
    const float fu = texelCoord(u, L.w) - 0.5f, fv = texelCoord(v, L.h) - 0.5f;
    const int iu = floorToInt(fu), iv = floorToInt(fv);
    // Rounding down rather than towards zero keeps the fraction from going negative, which the
    // unsigned conversion relies on.
    const uint32_t wu = static_cast<uint32_t>((fu - static_cast<float>(iu)) * 256.0f);
    const uint32_t wv = static_cast<uint32_t>((fv - static_cast<float>(iv)) * 256.0f);
    int x0, x1, y0, y1;
    if (L.wrapMask) {
        // The right and lower neighbours are addressed on their own, since they may wrap: with w =
        // 8, column 7 is mixed with column 0.
        x0 = iu & (L.w - 1), x1 = (iu + 1) & (L.w - 1), y0 = iv & (L.h - 1), y1 = (iv + 1) & (L.h - 1);
    } else {
        x0 = addressCoord(iu, L.w, L.au), x1 = addressCoord(iu + 1, L.w, L.au);
        y0 = addressCoord(iv, L.h, L.av), y1 = addressCoord(iv + 1, L.h, L.av);
    }
    const uint32_t* r0 = L.texels + static_cast<size_t>(y0) * L.w;
    const uint32_t* r1 = L.texels + static_cast<size_t>(y1) * L.w;
    // Every mix rounds down, so mixing along the rows first and then between them is part of the
    // result; the other order could change low bits.
    return lerpTexel(lerpTexel(r0[x0], r0[x1], wu), lerpTexel(r1[x0], r1[x1], wu), wv);
}

static inline uint32_t sampleFilteredOne(const SampleLevel& L, uint32_t filter, float u, float v) {
    return filter == kTexfLinear ? sampleBilinearOne(L, u, v) : samplePointOne(L, u, v);
}

// Eight lanes of one level addressed by masks: the index and weight arithmetic runs on whole rows.
static inline void sampleWrapRow(const SampleLevel& L, bool linear, const float* u, const float* v,
                                 uint32_t* out) {
    // Needs a level with wrapMask set. There is no lane mask: unused lanes are fetched too, and
    // the masks keep their indices inside the level whatever their coordinates are.
    const int wm = L.w - 1, hm = L.h - 1;
    const float fw = static_cast<float>(L.w), fh = static_cast<float>(L.h);
    alignas(32) int32_t i0[8], i1[8], i2[8], i3[8];
    alignas(32) uint32_t wu[8], wv[8];
    const float off = linear ? 0.5f : 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float fu = minf(maxf(u[i] * fw, -4.0e6f), 4.0e6f) - off;
        const float fv = minf(maxf(v[i] * fh, -4.0e6f), 4.0e6f) - off;
        int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
        // floorToInt written out on the row, so that the results match samplePointOne and
        // sampleBilinearOne.
        iu -= fu < static_cast<float>(iu) ? 1 : 0;
        iv -= fv < static_cast<float>(iv) ? 1 : 0;
        wu[i] = static_cast<uint32_t>(static_cast<int32_t>((fu - static_cast<float>(iu)) * 256.0f));
        wv[i] = static_cast<uint32_t>(static_cast<int32_t>((fv - static_cast<float>(iv)) * 256.0f));
        const int x0 = iu & wm, x1 = (iu + 1) & wm, y0 = (iv & hm) * L.w, y1 = ((iv + 1) & hm) * L.w;
        i0[i] = y0 + x0, i1[i] = y0 + x1, i2[i] = y1 + x0, i3[i] = y1 + x1;
    }
    if (!linear) {
        for (int i = 0; i < 8; ++i) out[i] = L.texels[i0[i]];
        return;
    }
    alignas(32) uint32_t t0[8], t1[8], t2[8], t3[8];
    for (int i = 0; i < 8; ++i) t0[i] = L.texels[i0[i]], t1[i] = L.texels[i1[i]];
    for (int i = 0; i < 8; ++i) t2[i] = L.texels[i2[i]], t3[i] = L.texels[i3[i]];
    for (int i = 0; i < 8; ++i) {
        const uint32_t a = lerpTexel(t0[i], t1[i], wu[i]), b = lerpTexel(t2[i], t3[i], wu[i]);
        out[i] = lerpTexel(a, b, wv[i]);
    }
}

// Samples the live lanes by the cheapest path that gives the same texels: one level for all, whole
// rows of a shared level, or lane by lane. Callers may use only the lanes in mask, as the others
// hold 0 on some paths and arbitrary texels on others.
static inline void sampleLanes(const SamplerView& s, const SampleInput& in, uint32_t mask, uint32_t* out) {
    const int maxLevel = s.levelCount - 1;
    const bool mipmapped = maxLevel > 0 && s.mipFilter != kTexfNone;
    // Without a level of detail, level 0 and the magnifying filter serve every lane. Without mip
    // levels and with equal filters the level of detail could change nothing.
    if (!in.lod || (!mipmapped && s.minFilter == s.magFilter)) {
        // One level, one filter for every lane.
        const SampleLevel L = sampleLevelOf(s, 0);
        const bool linear = s.magFilter == kTexfLinear;
        if (L.wrapMask) {
            sampleWrapRow(L, linear, in.u, in.v, out);
        } else if (linear) {
            for (int i = 0; i < 8; ++i) out[i] = (mask >> i) & 1 ? sampleBilinearOne(L, in.u[i], in.v[i]) : 0;
        } else {
            for (int i = 0; i < 8; ++i) out[i] = (mask >> i) & 1 ? samplePointOne(L, in.u[i], in.v[i]) : 0;
        }
        return;
    }
    // When the live lanes share their level(s), sample whole rows. With equal filters a magnified lane
    // is the same as level 0.
    if (mipmapped && s.magFilter == s.minFilter) {
        const bool linear = s.minFilter == kTexfLinear;
        const float top = static_cast<float>(maxLevel);
        // Stays -1 until the first live lane sets the level that the others must match.
        int base = -1;
        bool same = true;
        alignas(32) float frac[8];
        for (int i = 0; i < 8; ++i) {
            const float lod = in.lod[i];
            int l0;
            if (s.mipFilter == kTexfPoint) {
                // Rounds to the nearest level, at most the last: 1.6 gives level 2. A NaN fails
                // the comparison and takes level 0.
                l0 = lod > 0.0f ? static_cast<int>(minf(lod + 0.5f, top)) : 0;
                frac[i] = 0.0f;
            } else {
                const float l = lod > 0.0f ? minf(lod, top) : 0.0f;
                l0 = static_cast<int>(l);
                // The part above the lower level becomes the mix weight: 2.25 gives level 2 and
                // 0.25, later a weight of 64. At the last level the cap makes it 0.
                frac[i] = l - static_cast<float>(l0);
            }
            // Lanes not in use must not spoil the agreement on a level, but their frac is set
            // before this point because the mixing loop below reads all eight.
            if (!((mask >> i) & 1)) continue;
            if (base < 0)
                base = l0;
            else if (l0 != base)
                same = false;
        }
        // Lanes on different levels, or none live, go on to the loop at the end.
        if (same && base >= 0) {
            const SampleLevel L0 = sampleLevelOf(s, base);
            if (L0.wrapMask) {
                sampleWrapRow(L0, linear, in.u, in.v, out);
                if (s.mipFilter == kTexfLinear && base < maxLevel) {
                    alignas(32) uint32_t next[8];
                    sampleWrapRow(sampleLevelOf(s, base + 1), linear, in.u, in.v, next);
                    for (int i = 0; i < 8; ++i) {
                        const uint32_t f = static_cast<uint32_t>(frac[i] * 256.0f);
                        out[i] = f ? lerpTexel(out[i], next[i], f) : out[i];
                    }
                }
                return;
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (!((mask >> i) & 1)) {
            out[i] = 0;
            continue;
        }
        const float u = in.u[i], v = in.v[i];
        // in.lod is not null here, since the first branch returns in that case.
        const float lod = in.lod[i];
        // Written as a negation so that a NaN counts as magnified and reads level 0.
        if (!(lod > 0.0f) || !mipmapped) {
            out[i] = sampleFilteredOne(sampleLevelOf(s, 0), lod > 0.0f ? s.minFilter : s.magFilter, u, v);
            continue;
        }
        if (s.mipFilter == kTexfPoint) {
            const int level = static_cast<int>(minf(lod + 0.5f, static_cast<float>(maxLevel)));
            out[i] = sampleFilteredOne(sampleLevelOf(s, level), s.minFilter, u, v);
            continue;
        }
        const float l = minf(lod, static_cast<float>(maxLevel));
        const int l0 = static_cast<int>(l);
        const uint32_t f = static_cast<uint32_t>((l - static_cast<float>(l0)) * 256.0f);
        const uint32_t a = sampleFilteredOne(sampleLevelOf(s, l0), s.minFilter, u, v);
        // The test against the last level keeps l0 + 1 inside the level table, and a weight of 0
        // saves the second sample.
        out[i] = (l0 < maxLevel && f > 0)
                     ? lerpTexel(a, sampleFilteredOne(sampleLevelOf(s, l0 + 1), s.minFilter, u, v), f)
                     : a;
    }
}

}  // namespace plat::d3d9
