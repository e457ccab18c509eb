// The specialised pixel kernels, compiled once per instruction-set variant: the including file
// defines AIRHOST_KERNEL_NS (a namespace of its own, so that no inline code is shared between the
// variants). Handled: 32- or 16-bit target, depth test less-or-equal (or none), at most one texture
// stage that selects or modulates the texture with the diffuse colour, no blending, alpha blending or
// additive blending, all colour channels or none written; specular, fog, alpha test and stencil are
// decided per row. A loop of its own for each state of kOwnLoopStates (kernel_modes.h), the loop of
// any state for the others.
#pragma once

#include <cstring>

#include "platform/d3d9/kernels/kernel_modes.h"
#include "platform/d3d9/kernels/shading_common.h"
#include "platform/d3d9/kernels/texture_sampling.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9::AIRHOST_KERNEL_NS {

// Eight lanes as one value (GCC vector extensions: one AVX register, or two SSE ones).
typedef float V8f __attribute__((vector_size(32)));
typedef int32_t V8i __attribute__((vector_size(32)));
typedef uint32_t V8u __attribute__((vector_size(32)));

static inline V8f splat(float v) { return V8f{} + v; }
static inline V8f loadf(const float* p) {
    V8f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
static inline V8u loadu(const uint32_t* p) {
    V8u v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
// Eight values from p of which only the first n are read (all eight when n >= 8); the others are 0.
// A block at the end of a row whose width is not a multiple of eight would otherwise read the next
// row's first pixels, which another thread may be drawing.
static inline V8u loadRow(const uint32_t* p, int n) {
    if (n >= 8) return loadu(p);
    V8u v{};
    for (int i = 0; i < n; ++i) v[i] = p[i];
    return v;
}
static inline V8u loadRow(const uint16_t* p, int n) {
    V8u v{};
    for (int i = 0; i < 8 && i < n; ++i) v[i] = p[i];
    return v;
}
// Clamp to 0..1; NaN becomes 0.
static inline V8f clampv(V8f x) {
    const V8f zero = splat(0.0f), one = splat(1.0f);
    x = x > zero ? x : zero;
    return x < one ? x : one;
}
static inline V8f plane(const float* p, V8f fx, float fy) { return fx * p[0] + (p[1] * fy + p[2]); }
static inline uint32_t bits(V8i m) {
#ifdef __AVX__
    return static_cast<uint32_t>(__builtin_ia32_movmskps256((V8f)m));
#else
    uint32_t b = 0;
    for (int i = 0; i < 8; ++i) b |= static_cast<uint32_t>(m[i] & 1) << i;
    return b;
#endif
}
// Vector casts between these types reinterpret the bits.
static inline V8f channel(V8u px, int shift) {
    return __builtin_convertvector((V8i)((px >> shift) & 255u), V8f) * (1.0f / 255.0f);
}
static inline V8u toBytes(V8f x) { return (V8u) __builtin_convertvector(clampv(x) * 255.0f + 0.5f, V8i); }
static inline V8u lerpv(V8u a, V8u b, V8u f) {
    const V8u g = 256u - f;
    const V8u rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const V8u ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Eight texels by index (every index lies inside the level). Plain loads: the processors' gather
// instructions are slower here.
static inline V8u gather(const uint32_t* texels, V8i index) {
    alignas(32) int32_t at[8];
    std::memcpy(at, &index, sizeof(at));
    alignas(32) uint32_t t[8];
    for (int i = 0; i < 8; ++i) t[i] = texels[at[i]];
    return loadu(t);
}

// One power-of-two level addressed by masks, for all eight lanes.
static inline V8u sampleWrapV(const SampleLevel& L, bool linear, V8f u, V8f v) {
    const V8f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V8f fu = u * static_cast<float>(L.w), fv = v * static_cast<float>(L.h);
    fu = fu > lo ? fu : lo;
    fu = fu < hi ? fu : hi;
    fv = fv > lo ? fv : lo;
    fv = fv < hi ? fv : hi;
    if (linear) fu -= 0.5f, fv -= 0.5f;
    V8i iu = __builtin_convertvector(fu, V8i), iv = __builtin_convertvector(fv, V8i);
    iu +=
        fu < __builtin_convertvector(iu, V8f);  // floor: the comparison gives -1 where truncation rounded up
    iv += fv < __builtin_convertvector(iv, V8f);
    const V8i wm = V8i{} + (L.w - 1), hm = V8i{} + (L.h - 1);
    const V8i x0 = iu & wm, y0 = (iv & hm) * L.w;
    const V8i a0 = x0 + y0;
    if (!linear) return gather(L.texels, a0);
    const V8i x1 = (iu + 1) & wm, y1 = ((iv + 1) & hm) * L.w;
    const V8u wu = (V8u) __builtin_convertvector((fu - __builtin_convertvector(iu, V8f)) * 256.0f, V8i);
    const V8u wv = (V8u) __builtin_convertvector((fv - __builtin_convertvector(iv, V8f)) * 256.0f, V8i);
    const V8u t0 = gather(L.texels, a0), t1 = gather(L.texels, x1 + y0);
    const V8u t2 = gather(L.texels, x0 + y1), t3 = gather(L.texels, x1 + y1);
    return lerpv(lerpv(t0, t1, wu), lerpv(t2, t3, wu), wv);
}

// One sample per lane of a texture whose levels all have power-of-two sides and whose addresses wrap or
// clamp (SamplerView::pow2Rows), every lane at level `uniform` (>= 0) or each at its own level[i]
// (uniform < 0), as sampleLanes samples a lane at that level. Every address lies inside the lane's level.
static inline V8u samplePow2(const SamplerView& s, int uniform, V8i level, bool linear, V8f u, V8f v) {
    V8f fw, fh;
    V8i wm, hm, shift;
    const uint32_t* texels[8];
    if (uniform >= 0) {
        fw = splat(s.widthF[uniform]), fh = splat(s.heightF[uniform]);
        wm = V8i{} + s.maskW[uniform], hm = V8i{} + s.maskH[uniform], shift = V8i{} + s.shiftW[uniform];
        for (int i = 0; i < 8; ++i) texels[i] = s.levels[uniform];
    } else {
        for (int i = 0; i < 8; ++i) {
            const int l = level[i];
            fw[i] = s.widthF[l], fh[i] = s.heightF[l];
            wm[i] = s.maskW[l], hm[i] = s.maskH[l], shift[i] = s.shiftW[l];
            texels[i] = s.levels[l];
        }
    }
    const V8f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V8f fu = u * fw, fv = v * fh;
    fu = fu > lo ? fu : lo;
    fu = fu < hi ? fu : hi;
    fv = fv > lo ? fv : lo;
    fv = fv < hi ? fv : hi;
    if (linear) fu -= 0.5f, fv -= 0.5f;
    V8i iu = __builtin_convertvector(fu, V8i), iv = __builtin_convertvector(fv, V8i);
    iu += fu < __builtin_convertvector(iu, V8f);  // floor: -1 where truncation rounded up
    iv += fv < __builtin_convertvector(iv, V8f);
    const bool clampU = s.addressU == kTaddressClamp, clampV = s.addressV == kTaddressClamp;
    const V8i zero{};
    auto column = [&](V8i i) {
        if (!clampU) return i & wm;
        i = i > zero ? i : zero;
        return i < wm ? i : wm;
    };
    auto rowStart = [&](V8i i) {
        if (clampV) {
            i = i > zero ? i : zero;
            i = i < hm ? i : hm;
        } else {
            i &= hm;
        }
        return i << shift;
    };
    const V8i x0 = column(iu), y0 = rowStart(iv);
    auto fetch = [&](V8i index) {
        alignas(32) uint32_t t[8];
        for (int i = 0; i < 8; ++i) t[i] = texels[i][index[i]];
        return loadu(t);
    };
    if (!linear) return fetch(y0 + x0);
    const V8i x1 = column(iu + 1), y1 = rowStart(iv + 1);
    const V8u wu = (V8u) __builtin_convertvector((fu - __builtin_convertvector(iu, V8f)) * 256.0f, V8i);
    const V8u wv = (V8u) __builtin_convertvector((fv - __builtin_convertvector(iv, V8f)) * 256.0f, V8i);
    const V8u t0 = fetch(y0 + x0), t1 = fetch(y0 + x1), t2 = fetch(y1 + x0), t3 = fetch(y1 + x1);
    return lerpv(lerpv(t0, t1, wu), lerpv(t2, t3, wu), wv);
}

// log2 as fastLog2 computes it, for eight lanes.
static inline V8f log2v(V8f x) {
    const V8f lo = splat(1e-30f), hi = splat(1e30f);
    x = x > lo ? x : lo;
    x = x < hi ? x : hi;
    const V8i b = (V8i)x;
    const V8f e = __builtin_convertvector(((b >> 23) & 255) - 127, V8f);
    const V8f m = (V8f)((b & 0x007FFFFF) | 0x3F800000);
    return e + (m - 1.0f);
}

// Mip-mapped sampling with equal filters of a texture that samplePow2 reads, each lane at its own
// level(s) as sampleLanes chooses them. Only the live lanes' results are used.
static inline V8u samplePow2Mip(const SamplerView& s, V8f u, V8f v, V8f lod, uint32_t live) {
    const int maxLevel = s.levelCount - 1;
    const float top = static_cast<float>(maxLevel);
    const bool linearMip = s.mipFilter == kTexfLinear;
    V8f l = linearMip ? lod : lod + 0.5f;
    l = l < top ? l : splat(top);
    l = lod > 0.0f ? l : splat(0.0f);
    const V8i l0 = __builtin_convertvector(l, V8i);
    // One level for every live lane (the common case) needs no look-ups by lane.
    int uniform = -1;
    for (int i = 0; i < 8; ++i) {
        if (!((live >> i) & 1)) continue;
        if (uniform == -1)
            uniform = l0[i];
        else if (l0[i] != uniform)
            uniform = -2;
    }
    if (uniform == -1) uniform = 0;
    const bool same = uniform >= 0;
    const bool linear = s.minFilter == kTexfLinear;
    V8u tex = samplePow2(s, same ? uniform : -1, l0, linear, u, v);
    if (linearMip) {
        const V8u f = (V8u) __builtin_convertvector((l - __builtin_convertvector(l0, V8f)) * 256.0f, V8i);
        bool blend = false;
        for (int i = 0; i < 8; ++i) blend |= ((live >> i) & 1) && f[i] != 0;
        if (blend) {  // a weight of 0 keeps the first level as it is; a lane at the last level has weight 0
            const V8i next = l0 + 1, last = V8i{} + maxLevel;
            const V8i l1 = next < last ? next : last;
            tex =
                lerpv(tex, samplePow2(s, same && uniform < maxLevel ? uniform + 1 : -1, l1, linear, u, v), f);
        }
    }
    return tex;
}

// Mip-mapped sampling of a power-of-two wrapped texture with equal filters, when the live lanes share
// their level(s); false when they do not (the caller samples lane by lane then).
static inline bool sampleMipRow(const SamplerView& s, V8f u, V8f v, V8f lod, uint32_t live, V8u* out) {
    const int maxLevel = s.levelCount - 1;
    const float top = static_cast<float>(maxLevel);
    const bool linearMip = s.mipFilter == kTexfLinear;
    V8f l = linearMip ? lod : lod + 0.5f;
    l = l < top ? l : splat(top);
    l = lod > 0.0f ? l : splat(0.0f);
    const V8i l0 = __builtin_convertvector(l, V8i);
    int base = -1;
    for (int i = 0; i < 8; ++i) {
        if (!((live >> i) & 1)) continue;
        if (base < 0)
            base = l0[i];
        else if (l0[i] != base)
            return false;
    }
    if (base < 0) base = 0;
    const SampleLevel L0 = sampleLevelOf(s, base);
    if (!L0.wrapMask) return false;
    const bool linear = s.minFilter == kTexfLinear;
    V8u tex = sampleWrapV(L0, linear, u, v);
    if (linearMip && base < maxLevel) {
        const V8u f = (V8u) __builtin_convertvector((l - __builtin_convertvector(l0, V8f)) * 256.0f, V8i);
        bool blend = false;
        for (int i = 0; i < 8; ++i) blend |= ((live >> i) & 1) && f[i] != 0;
        if (blend)  // a weight of 0 keeps the first level as it is
            tex = lerpv(tex, sampleWrapV(sampleLevelOf(s, base + 1), linear, u, v), f);
    }
    *out = tex;
    return true;
}

template <int Z, int T, int B>
void fastKernel(const PixelState& st, const Tri& t, const float* planes, int bx, int by,
                const uint8_t* rowMask) {
    const int depth = depthModeOf<Z>(st), texture = textureModeOf<T>(st), blend = blendModeOf<B>(st);
    const V8f fx = V8f{0, 1, 2, 3, 4, 5, 6, 7} + static_cast<float>(bx - t.minX);
    const uint32_t alphaOr = st.target.colorFormat == kFmtX8R8G8B8 ? 0xFF000000u : 0u;
    const bool target565 = st.target.colorFormat == kFmtR5G6B5;
    // Pixels of this block inside the depth and colour rows.
    const int depthLanes = st.target.depthPitch - bx;
    const int colorLanes = st.target.colorPitch / (target565 ? 2 : 4) - bx;
    const bool depthStencilOnly = st.colorWriteMask == 0 && !st.alphaTest;
    const StencilFace& face = t.backFace ? st.back : st.front;
    const StageState& stage = st.stages[0];
    const int uPlane = st.planeTex;
    const float* pz = planes + 3 * kPlaneZ;
    const float* pq = planes + 3 * kPlaneQ;
    const float* pd = planes + 3 * st.planeDiffuse;
    const float* pu = planes + 3 * uPlane;
    const float* pv = pu + 3;
    // The common texture case: one power-of-two wrapped level with one filter.
    const SamplerView& sv = stage.sampler;
    const bool singleLevel = texture != kTexNone && !st.fastNeedsLod;
    const SampleLevel level0 = texture != kTexNone ? sampleLevelOf(sv, 0) : SampleLevel{};
    const bool rowSampling = singleLevel && level0.wrapMask;
    const bool linear = sv.magFilter == kTexfLinear;
    const bool mipRows = texture != kTexNone && st.fastNeedsLod && sv.mipFilter != kTexfNone &&
                         sv.levelCount > 1 && sv.minFilter == sv.magFilter;
    // Power-of-two levels that wrap or clamp: sampled on whole rows, each lane at its own level.
    const bool pow2Single = singleLevel && sv.pow2Rows, pow2Mip = mipRows && sv.pow2Rows;
    for (int j = 0; j < 8; ++j) {
        uint32_t live = rowMask[j];
        if (!live) continue;
        const int y = by + j;
        const float fy = static_cast<float>(y - t.minY);
        const size_t depthIndex = static_cast<size_t>(y) * st.target.depthPitch + bx;
        V8i zq{};
        uint32_t zPass = 0xFF;
        if (depth != kZOff) {
            zq = __builtin_convertvector(clampv(plane(pz, fx, fy)) * st.depthScale + 0.5f, V8i);
            V8i stored;
            if (st.target.depth24)
                stored = (V8i)loadRow(st.target.depth24 + depthIndex, depthLanes);
            else
                stored = (V8i)loadRow(st.target.depth16 + depthIndex, depthLanes);
            zPass = bits(zq <= stored);
        }
        if (!st.stencilEnable) {
            live &= zPass;
            if (!live) continue;
        }
        if (depthStencilOnly) {
            // No colour to write and no alpha test: only the depth and stencil updates.
            if (st.stencilEnable) {
                const uint32_t sPass = stencilTest(st, face, depthIndex, live);
                stencilUpdate(st, face, depthIndex, live, sPass, zPass);
                live &= sPass & zPass;
            }
            if (depth == kZTestWrite && live) {
                alignas(32) uint32_t zz[8];
                std::memcpy(zz, &zq, sizeof(zz));
                depthWrite(st, zz, depthIndex, live);
            }
            continue;
        }
        // Without the alpha test the stencil decides first, so that the pixels it rejects (most of a
        // shadow's full-screen pass) are not shaded.
        if (st.stencilEnable && !st.alphaTest) {
            const uint32_t sPass = stencilTest(st, face, depthIndex, live);
            stencilUpdate(st, face, depthIndex, live, sPass, zPass);
            live &= sPass & zPass;
            if (!live) continue;
        }
        const V8f q = plane(pq, fx, fy);
        const V8f w = q > 0.0f ? 1.0f / q : splat(0.0f);
        V8f r = clampv(plane(pd, fx, fy) * w), g = clampv(plane(pd + 3, fx, fy) * w);
        V8f b = clampv(plane(pd + 6, fx, fy) * w), a = clampv(plane(pd + 9, fx, fy) * w);
        if (texture != kTexNone) {
            const V8f u = plane(pu, fx, fy) * w, v = plane(pv, fx, fy) * w;
            V8u tex;
            V8f lodv{};
            if (st.fastNeedsLod) {
                const float tw = static_cast<float>(sv.width[0]), th = static_cast<float>(sv.height[0]);
                const V8f dudx = (pu[0] - u * pq[0]) * w * tw, dvdx = (pv[0] - v * pq[0]) * w * th;
                const V8f dudy = (pu[1] - u * pq[1]) * w * tw, dvdy = (pv[1] - v * pq[1]) * w * th;
                const V8f x2 = dudx * dudx + dvdx * dvdx, y2 = dudy * dudy + dvdy * dvdy;
                lodv = 0.5f * log2v(x2 > y2 ? x2 : y2);
            }
            if (rowSampling) {
                tex = sampleWrapV(level0, linear, u, v);
            } else if (pow2Single) {
                tex = samplePow2(sv, 0, V8i{}, linear, u, v);
            } else if (pow2Mip) {
                tex = samplePow2Mip(sv, u, v, lodv, live);
            } else if (mipRows && sampleMipRow(sv, u, v, lodv, live, &tex)) {
            } else {
                alignas(32) float uu[8], vv[8], lod[8];
                std::memcpy(uu, &u, sizeof(uu));
                std::memcpy(vv, &v, sizeof(vv));
                std::memcpy(lod, &lodv, sizeof(lod));
                alignas(32) uint32_t texels[8];
                sampleLanes(sv, SampleInput{uu, vv, st.fastNeedsLod ? lod : nullptr}, live, texels);
                tex = loadu(texels);
            }
            const V8f tr = channel(tex, 16), tg = channel(tex, 8), tb = channel(tex, 0),
                      ta = channel(tex, 24);
            if (texture == kTexModulate) {
                r *= tr, g *= tg, b *= tb;
            } else {
                r = tr, g = tg, b = tb;
            }
            if (st.fastAlphaSource == 1)
                a = ta;
            else if (st.fastAlphaSource == 2)
                a *= ta;
            else if (st.fastAlphaSource == 3)
                a = splat(st.tfactor[3]);
        } else if (st.fastAlphaSource == 3) {
            a = splat(st.tfactor[3]);
        }
        if (st.specular) {
            const float* ps = planes + 3 * st.planeSpecular;
            const V8f one = splat(1.0f);
            r += clampv(plane(ps, fx, fy) * w), g += clampv(plane(ps + 3, fx, fy) * w),
                b += clampv(plane(ps + 6, fx, fy) * w);
            r = r < one ? r : one, g = g < one ? g : one, b = b < one ? b : one;
        }
        if (st.fogMode != 0) {
            V8f f;
            if (st.fogMode == 2) {
                const float range = st.fogEnd - st.fogStart;
                if (range != 0) {
                    f = clampv((st.fogEnd - w) * (1.0f / range));
                } else {
                    f = w < st.fogStart ? splat(1.0f) : splat(0.0f);
                }
            } else {
                f = clampv(plane(planes + 3 * st.planeFog, fx, fy) * w);
            }
            const V8f nf = 1.0f - f;
            r = r * f + st.fogColor[0] * nf;
            g = g * f + st.fogColor[1] * nf;
            b = b * f + st.fogColor[2] * nf;
        }
        if (st.alphaTest) {
            alignas(32) float aa[8];
            std::memcpy(aa, &a, sizeof(aa));
            live &= alphaTestMask(st, aa);
            if (!live) continue;
        }
        if (st.stencilEnable && st.alphaTest) {
            const uint32_t sPass = stencilTest(st, face, depthIndex, live);
            stencilUpdate(st, face, depthIndex, live, sPass, zPass);
            live &= sPass & zPass;
            if (!live) continue;
        }
        if (depth == kZTestWrite) {
            alignas(32) uint32_t zz[8];
            std::memcpy(zz, &zq, sizeof(zz));
            if (live == 0xFF && st.target.depth24)
                std::memcpy(st.target.depth24 + depthIndex, zz, sizeof(zz));
            else
                depthWrite(st, zz, depthIndex, live);
        }
        if (st.colorWriteMask == 0) continue;  // the alpha test only decided the depth and stencil writes
        uint8_t* rowBytes = st.target.color + static_cast<size_t>(y) * st.target.colorPitch;
        uint32_t* row = reinterpret_cast<uint32_t*>(rowBytes) + bx;
        uint16_t* row16 = reinterpret_cast<uint16_t*>(rowBytes) + bx;
        if (blend != kBlendOff) {
            // Only live lanes are written.
            V8u dst;
            if (target565) {
                const V8u v = loadRow(row16, colorLanes);
                const V8u r5 = (v >> 11) & 31u, g6 = (v >> 5) & 63u, b5 = v & 31u;
                dst = 0xFF000000u | ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 |
                      ((b5 << 3) | (b5 >> 2));
            } else {
                dst = loadRow(row, colorLanes);
            }
            const V8f dr = channel(dst, 16), dg = channel(dst, 8), db = channel(dst, 0);
            const V8f da = alphaOr || target565 ? splat(1.0f) : channel(dst, 24);
            if (blend == kBlendAlpha) {
                const V8f ia = 1.0f - a;
                r = r * a + dr * ia, g = g * a + dg * ia, b = b * a + db * ia, a = a * a + da * ia;
            } else if (blend == kBlendAlphaAdd) {
                r = r * a + dr, g = g * a + dg, b = b * a + db, a = a * a + da;
            } else if (blend == kBlendInvColor) {
                r = dr * (1.0f - r), g = dg * (1.0f - g), b = db * (1.0f - b), a = da * (1.0f - a);
            } else {
                r += dr, g += dg, b += db, a += da;
            }
        }
        if (target565) {
            const V8u r8 = toBytes(r), g8 = toBytes(g), b8 = toBytes(b);
            const V8u out = (r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3);
            for (int i = 0; i < 8; ++i)
                if ((live >> i) & 1) row16[i] = static_cast<uint16_t>(out[i]);
            continue;
        }
        const V8u out = (toBytes(a) << 24 | toBytes(r) << 16 | toBytes(g) << 8 | toBytes(b)) | alphaOr;
        if (live == 0xFF) {
            std::memcpy(row, &out, sizeof(out));
        } else {
            for (int i = 0; i < 8; ++i)
                if ((live >> i) & 1) row[i] = out[i];
        }
    }
}

using KernelTable = BlockKernel[3][3][kFastBlendModes];

struct Loops {
    template <int Z, int T, int B>
    static BlockKernel of() {
        return &fastKernel<Z, T, B>;
    }
};

// The kernels of this variant, indexed [ZMode][TexMode][BlendMode].
inline const KernelTable& kernelTable() {
    static const struct Table {
        KernelTable table{};
        Table() { fillLoopTable<Loops>(table); }
    } t;
    return t.table;
}

}  // namespace plat::d3d9::AIRHOST_KERNEL_NS
