// The sixteen-lane loops' shading: what the pixels of a state and of a triangle share (Setup), the
// planes on a group of lanes, two rows of a block and pixels scattered over the target, shade(), and
// the block loops.
//
// Included only by kernels_wide.cpp (compiled with the AVX-512 options): everything here has internal
// linkage and no inline function with external linkage is used.
#pragma once

#include "platform/d3d9/kernels/kernel_modes.h"
#include "platform/d3d9/kernels/kernels_wide_sampling.h"
#include "platform/d3d9/kernels/shading_common.h"

namespace plat::d3d9 {
namespace wide_kernels {
namespace {

// ---- Shading ----

// Plane slots: depth, 1/w, diffuse, texture coordinates, specular and fog.
enum Slot {
    kSlotZ,
    kSlotQ,
    kSlotR,
    kSlotG,
    kSlotB,
    kSlotA,
    kSlotU,
    kSlotV,
    kSlotS0,
    kSlotS1,
    kSlotS2,
    kSlotFog,
    kSlots
};

// A plane of one triangle. A flat plane (a and b zero) has one value on every covered pixel: fx and
// fy are not negative there, so fx * a and fy * b are zeros of the signs of a and b.
struct Plane {
    const float* p = nullptr;
    bool flat = false;
    float value = 0;
};

// What the pixels of one state (and, for a single triangle, of that triangle) share.
struct Setup {
    const PixelState* st;
    bool used[kSlots];
    int offset[kSlots];   // of each used plane in a triangle's planes
    Plane plane[kSlots];  // of a single triangle; not flat when the lanes come from several
    uint32_t alphaOr;
    bool target565, depthStencilOnly, needAlpha, textureAlpha, singleLevel, wrapRows, mipRows, linear;
    bool flatW, flatColor;
    // The texel's bytes are the pixel's: always (bytesAlways), with a flat white colour
    // (bytesIfWhite), for this triangle (bytes).
    bool bytesAlways, bytesIfWhite, bytes;
    bool white;            // the colour is flat and 1.0 in red, green and blue
    bool leanState, lean;  // dense blocks take leanBlock: by the state, and for this triangle
    V16f blockW, colorR, colorG, colorB, colorA;
    V16i flatZ;
    const StencilFace* face;
};

template <int Z, int T, int B>
WIDE_INLINE void makeStateSetup(Setup& s, const PixelState& st) {
    const bool textured = textureModeOf<T>(st) != kTexNone;
    s.st = &st;
    for (int k = 0; k < kSlots; ++k) s.used[k] = false, s.plane[k] = Plane{};
    for (int k = kSlotZ; k <= kSlotA; ++k) s.used[k] = true;
    if (textured) s.used[kSlotU] = s.used[kSlotV] = true;
    if (st.specular) s.used[kSlotS0] = s.used[kSlotS1] = s.used[kSlotS2] = true;
    if (st.fogMode == 1) s.used[kSlotFog] = true;
    const int first[kSlots] = {kPlaneZ,
                               kPlaneQ,
                               st.planeDiffuse,
                               st.planeDiffuse + 1,
                               st.planeDiffuse + 2,
                               st.planeDiffuse + 3,
                               st.planeTex,
                               st.planeTex + 1,
                               st.planeSpecular,
                               st.planeSpecular + 1,
                               st.planeSpecular + 2,
                               st.planeFog};
    for (int k = 0; k < kSlots; ++k) s.offset[k] = s.used[k] ? 3 * first[k] : 0;
    s.alphaOr = st.target.colorFormat == kFmtX8R8G8B8 ? 0xFF000000u : 0u;
    s.target565 = st.target.colorFormat == kFmtR5G6B5;
    s.depthStencilOnly = st.colorWriteMask == 0 && !st.alphaTest;
    s.face = &st.front;
    const SamplerView& sv = st.stages[0].sampler;
    // How the texture is read: one level for every lane, each lane's mip level(s), or lane by lane.
    s.singleLevel = textured && !st.fastNeedsLod;
    s.wrapRows = textured && sv.pow2Rows;
    s.mipRows = s.wrapRows && st.fastNeedsLod && sv.mipFilter != kTexfNone && sv.levelCount > 1 &&
                sv.minFilter == sv.magFilter;
    s.linear = sv.magFilter == kTexfLinear;
    // Alpha only matters for blending, the alpha test and targets that keep it (an X8R8G8B8 target
    // sets it to opaque, R5G6B5 has none).
    s.needAlpha = blendModeOf<B>(st) != kBlendOff || st.alphaTest || (!s.target565 && !s.alphaOr);
    s.textureAlpha = s.needAlpha && (st.fastAlphaSource == 1 || st.fastAlphaSource == 2);
    s.flatW = s.flatColor = false;
    // An opaque pixel of an X8R8G8B8 target whose colour is its texel's, with nothing after it.
    const bool bytePath = textured && blendModeOf<B>(st) == kBlendOff && s.alphaOr && !st.specular &&
                          st.fogMode == 0 && !st.alphaTest && !st.stencilEnable && st.colorWriteMask == 0xF &&
                          byteRoundTripExact();
    s.bytesAlways = bytePath && textureModeOf<T>(st) == kTexSelect;
    s.bytesIfWhite = bytePath && textureModeOf<T>(st) == kTexModulate;
    s.bytes = s.bytesAlways;
    s.white = false;
    // Dense blocks take leanBlock in a state without specular, fog, alpha test or stencil that writes
    // every channel of a 32-bit target, its texture read from one level of wrapped or clamped
    // power-of-two rows (or clamped rows of any size), for a triangle of flat colour (and 1/w) whose
    // texture coordinates change (in the loops of one state: the loop of any state has no lean loop).
    s.leanState = kOneState<Z, T, B> && textured && s.singleLevel && (s.wrapRows || sv.clampRows) &&
                  !s.target565 && !st.stencilEnable && !st.alphaTest && !st.specular && st.fogMode == 0 &&
                  st.colorWriteMask == 0xF;
    s.lean = false;
}

// The planes of one triangle; flat ones are evaluated once: depth, 1/w and, with 1/w flat, the
// diffuse colour.
template <int Z>
WIDE_INLINE void setTriangle(Setup& s, const Tri& t) {
    const PixelState& st = *s.st;
    for (int k = 0; k < kSlots; ++k) {
        if (!s.used[k]) continue;
        const float* p = t.planes + s.offset[k];
        s.plane[k] = Plane{p, p[0] == 0.0f && p[1] == 0.0f, p[0] * 0.0f + (p[1] * 0.0f + p[2])};
    }
    s.face = t.backFace ? &st.back : &st.front;
    s.flatW = s.plane[kSlotQ].flat;
    s.flatColor = s.flatW && s.plane[kSlotR].flat && s.plane[kSlotG].flat && s.plane[kSlotB].flat &&
                  s.plane[kSlotA].flat;
    if (s.flatW) {
        const V16f q = splat(s.plane[kSlotQ].value);
        s.blockW = q > 0.0f ? 1.0f / q : splat(0.0f);
    }
    if (s.flatColor) {
        s.colorR = clampv(splat(s.plane[kSlotR].value) * s.blockW);
        s.colorG = clampv(splat(s.plane[kSlotG].value) * s.blockW);
        s.colorB = clampv(splat(s.plane[kSlotB].value) * s.blockW);
        s.colorA = clampv(splat(s.plane[kSlotA].value) * s.blockW);
    }
    if (depthModeOf<Z>(st) != kZOff && s.plane[kSlotZ].flat)
        s.flatZ = cvtt(clampv(splat(s.plane[kSlotZ].value)) * st.depthScale + 0.5f);
    // Modulating by 1.0f gives each channel as it is.
    auto one = [](V16f x) {
        return _mm_cvtsi128_si32(_mm_castps_si128(_mm512_castps512_ps128((__m512)x))) == 0x3F800000;
    };
    s.white = s.flatColor && one(s.colorR) && one(s.colorG) && one(s.colorB);
    s.bytes = s.bytesAlways || (s.bytesIfWhite && s.white);
    s.lean = s.leanState && s.flatColor && !s.plane[kSlotU].flat && !s.plane[kSlotV].flat;
}

// The planes on a group's lanes: value = column + (row * fy + constant), column = fx * a, each
// lane with its own triangle's a, b and c (the same for every lane when they come from one).
// The a and b of u, v and 1/w also give the texture's level of detail.
struct Columns {
    V16f column[kSlots], row[kSlots], constant[kSlots];
    V16f a[kSlots], b[kSlots];
};

WIDE_INLINE void oneTriangleColumns(const Setup& s, V16f fx, Columns& c) {
    for (int k = 0; k < kSlots; ++k) {
        if (!s.used[k] || s.plane[k].flat) continue;
        const float* p = s.plane[k].p;
        c.column[k] = fx * p[0];
        c.row[k] = splat(p[1]);
        c.constant[k] = splat(p[2]);
    }
    const Slot derivatives[3] = {kSlotU, kSlotV, kSlotQ};
    for (Slot k : derivatives)
        if (s.used[k]) c.a[k] = splat(s.plane[k].p[0]), c.b[k] = splat(s.plane[k].p[1]);
}

// p[1] * fy + p[2] as the specialised kernels compute it (one rounding for each operation).
WIDE_INLINE V16f at(const Setup& s, const Columns& c, Slot slot, V16f fy) {
    const Plane& pl = s.plane[slot];
    return pl.flat ? splat(pl.value) : c.column[slot] + (c.row[slot] * fy + c.constant[slot]);
}

WIDE_INLINE uint32_t alphaTestPass(const PixelState& st, V16f a) {
    const __m512i a8 = raw(cvtt(clampv(a) * 255.0f + 0.5f)),
                  ref = _mm512_set1_epi32(static_cast<int>(st.alphaRef));
    switch (st.alphaFunc) {
    case kCmpNever: return 0;
    case kCmpLess: return _mm512_cmp_epu32_mask(a8, ref, _MM_CMPINT_LT);
    case kCmpEqual: return _mm512_cmp_epu32_mask(a8, ref, _MM_CMPINT_EQ);
    case kCmpLessEqual: return _mm512_cmp_epu32_mask(a8, ref, _MM_CMPINT_LE);
    case kCmpGreater: return _mm512_cmp_epu32_mask(a8, ref, _MM_CMPINT_NLE);
    case kCmpNotEqual: return _mm512_cmp_epu32_mask(a8, ref, _MM_CMPINT_NE);
    case kCmpGreaterEqual: return _mm512_cmp_epu32_mask(a8, ref, _MM_CMPINT_NLT);
    default: return 0xFFFF;
    }
}

// Two rows of eight pixels of a block: row y in lanes 0..7, row y + 1 in lanes 8..15, columns
// bx .. bx + 7. Only the live lanes' memory is read or written.
struct RowPairLanes {
    const PixelState& st;
    size_t depthIndex;  // of (bx, y)
    uint8_t* color;     // row y
    size_t colorPitch, depthPitch;
    int bx;
    RowPairLanes(const PixelState& s, int x, int y)
        : st(s), depthIndex(static_cast<size_t>(y) * static_cast<size_t>(s.target.depthPitch) + x),
          color(s.target.color + static_cast<size_t>(y) * static_cast<size_t>(s.target.colorPitch)),
          colorPitch(static_cast<size_t>(s.target.colorPitch)),
          depthPitch(static_cast<size_t>(s.target.depthPitch)), bx(x) {}
    WIDE_MEMBER V16i loadDepth(uint32_t live) const {
        if (st.target.depth24)
            return loadRows32(st.target.depth24 + depthIndex, st.target.depth24 + depthIndex + depthPitch,
                              live);
        return loadRows16(st.target.depth16 + depthIndex, st.target.depth16 + depthIndex + depthPitch, live);
    }
    WIDE_MEMBER void storeDepth(uint32_t live, V16i z) const {
        if (st.target.depth24)
            storeRows32(st.target.depth24 + depthIndex, st.target.depth24 + depthIndex + depthPitch, live, z);
        else
            storeRows16(st.target.depth16 + depthIndex, st.target.depth16 + depthIndex + depthPitch, live, z);
    }
    WIDE_MEMBER uint32_t* row32(size_t r) const {
        return reinterpret_cast<uint32_t*>(color + r * colorPitch) + bx;
    }
    WIDE_MEMBER uint16_t* row16(size_t r) const {
        return reinterpret_cast<uint16_t*>(color + r * colorPitch) + bx;
    }
    WIDE_MEMBER V16u loadColor32(uint32_t live) const { return (V16u)loadRows32(row32(0), row32(1), live); }
    WIDE_MEMBER V16u loadColor16(uint32_t live) const { return (V16u)loadRows16(row16(0), row16(1), live); }
    WIDE_MEMBER void storeColor32(uint32_t live, V16u v) const {
        storeRows32(row32(0), row32(1), live, (V16i)v);
    }
    WIDE_MEMBER void storeColor16(uint32_t live, V16u v) const {
        storeRows16(row16(0), row16(1), live, (V16i)v);
    }
    // The stencil test and update of the live lanes of both rows; the lanes that pass both tests.
    WIDE_MEMBER uint32_t stencil(const StencilFace& face, uint32_t live, uint32_t zPass) const {
        uint32_t pass = 0;
        for (int r = 0; r < 2; ++r) {
            const uint32_t lanes = (live >> (8 * r)) & 0xFF, z = (zPass >> (8 * r)) & 0xFF;
            if (!lanes) continue;
            const uint32_t sPass = stencilTest(st, face, depthIndex + r * depthPitch, lanes);
            stencilUpdate(st, face, depthIndex + r * depthPitch, lanes, sPass, z);
            pass |= (lanes & sPass & z) << (8 * r);
        }
        return pass;
    }
};

// Up to sixteen pixels of one triangle anywhere in the target, lane i at (x[i], y[i]); never used
// with the stencil test.
struct ScatteredLanes {
    const PixelState& st;
    alignas(64) int32_t depthIndex[16];
    alignas(64) int32_t colorIndex[16];  // pixels from the start of the colour buffer, pitch in pixels
    ScatteredLanes(const PixelState& s, V16i x, V16i y, int bytesPerPixel) : st(s) {
        _mm512_store_si512(depthIndex, raw(y * s.target.depthPitch + x));
        _mm512_store_si512(colorIndex, raw(y * (s.target.colorPitch / bytesPerPixel) + x));
    }
    template <class E>
    WIDE_MEMBER V16i load(const E* base, const int32_t* index, uint32_t live) const {
        alignas(64) int32_t v[16] = {};
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            v[i] = static_cast<int32_t>(base[index[i]]);
        }
        return ints(_mm512_load_si512(v));
    }
    template <class E>
    WIDE_MEMBER void store(E* base, const int32_t* index, uint32_t live, V16i value) const {
        alignas(64) int32_t v[16];
        _mm512_store_si512(v, raw(value));
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            base[index[i]] = static_cast<E>(v[i]);
        }
    }
    // 32-bit values are gathered and scattered by the processor; the lanes' pixels are all different.
    WIDE_MEMBER static V16i gather32(const void* base, const int32_t* index, uint32_t live) {
        return ints(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), static_cast<__mmask16>(live),
                                                _mm512_load_si512(index), base, 4));
    }
    WIDE_MEMBER static void scatter32(void* base, const int32_t* index, uint32_t live, V16i value) {
        _mm512_mask_i32scatter_epi32(base, static_cast<__mmask16>(live), _mm512_load_si512(index), raw(value),
                                     4);
    }
    WIDE_MEMBER V16i loadDepth(uint32_t live) const {
        return st.target.depth24 ? gather32(st.target.depth24, depthIndex, live)
                                 : load(st.target.depth16, depthIndex, live);
    }
    WIDE_MEMBER void storeDepth(uint32_t live, V16i z) const {
        if (st.target.depth24)
            scatter32(st.target.depth24, depthIndex, live, z);
        else
            store(st.target.depth16, depthIndex, live, z);
    }
    WIDE_MEMBER V16u loadColor32(uint32_t live) const {
        return (V16u)gather32(st.target.color, colorIndex, live);
    }
    WIDE_MEMBER V16u loadColor16(uint32_t live) const {
        return (V16u)load(reinterpret_cast<const uint16_t*>(st.target.color), colorIndex, live);
    }
    WIDE_MEMBER void storeColor32(uint32_t live, V16u v) const {
        scatter32(st.target.color, colorIndex, live, (V16i)v);
    }
    WIDE_MEMBER void storeColor16(uint32_t live, V16u v) const {
        store(reinterpret_cast<uint16_t*>(st.target.color), colorIndex, live, (V16i)v);
    }
    WIDE_MEMBER uint32_t stencil(const StencilFace&, uint32_t live, uint32_t zPass) const {
        return live & zPass;
    }
};

// The source channels blended with the target's pixels dst (0xAARRGGBB); the alpha only where the
// target keeps it.
WIDE_INLINE void blendWith(int blend, V16u dst, bool keepAlpha, V16f& r, V16f& g, V16f& b, V16f& a) {
    auto channel = [](V16u px, int shift) { return cvt((V16i)((px >> shift) & 255u)) * (1.0f / 255.0f); };
    const V16f dr = channel(dst, 16), dg = channel(dst, 8), db = channel(dst, 0);
    const V16f da = keepAlpha ? channel(dst, 24) : splat(1.0f);
    if (blend == kBlendAlpha) {
        const V16f ia = 1.0f - a;
        r = r * a + dr * ia, g = g * a + dg * ia, b = b * a + db * ia;
        if (keepAlpha) a = a * a + da * ia;
    } else if (blend == kBlendAlphaAdd) {
        r = r * a + dr, g = g * a + dg, b = b * a + db;
        if (keepAlpha) a = a * a + da;
    } else if (blend == kBlendInvColor) {
        r = dr * (1.0f - r), g = dg * (1.0f - g), b = db * (1.0f - b);
        if (keepAlpha) a = da * (1.0f - a);
    } else {
        r += dr, g += dg, b += db;
        if (keepAlpha) a += da;
    }
}

// Shades the live lanes of a group, exactly as the specialised kernels shade a row: depth and
// stencil tests, colour, texture, specular, fog, alpha test, blending and the writes.
template <int Z, int T, int B, class Lanes>
WIDE_INLINE void shade(const Setup& s, const Columns& c, const Lanes& lanes, V16f fy, uint32_t live) {
    const PixelState& st = *s.st;
    const int depth = depthModeOf<Z>(st), texture = textureModeOf<T>(st), blend = blendModeOf<B>(st);
    V16i zq{};
    uint32_t zPass = 0xFFFF;
    if (depth != kZOff) {
        zq = s.plane[kSlotZ].flat ? s.flatZ : cvtt(clampv(at(s, c, kSlotZ, fy)) * st.depthScale + 0.5f);
        zPass = _mm512_cmple_epi32_mask(raw(zq), raw(lanes.loadDepth(live)));
    }
    if (!st.stencilEnable) {
        live &= zPass;
        if (!live) return;
    }
    if (s.depthStencilOnly) {
        // No colour to write and no alpha test: only the depth and stencil updates.
        if (st.stencilEnable) live = lanes.stencil(*s.face, live, zPass);
        if (depth == kZTestWrite && live) lanes.storeDepth(live, zq);
        return;
    }
    // Without the alpha test the stencil decides first, so that the pixels it rejects (most of a
    // shadow's full-screen pass) are not shaded.
    if (st.stencilEnable && !st.alphaTest) {
        live = lanes.stencil(*s.face, live, zPass);
        if (!live) return;
    }
    V16f w = s.blockW;
    if (!s.flatW) {
        const V16f q = at(s, c, kSlotQ, fy);
        w = q > 0.0f ? 1.0f / q : splat(0.0f);
    }
    V16f r = s.colorR, g = s.colorG, b = s.colorB, a = s.colorA;
    if (!s.flatColor) {
        r = clampv(at(s, c, kSlotR, fy) * w), g = clampv(at(s, c, kSlotG, fy) * w);
        b = clampv(at(s, c, kSlotB, fy) * w);
        if (s.needAlpha) a = clampv(at(s, c, kSlotA, fy) * w);
    }
    if (texture != kTexNone) {
        const SamplerView& sv = st.stages[0].sampler;
        const V16f u = at(s, c, kSlotU, fy) * w, v = at(s, c, kSlotV, fy) * w;
        V16f lodv{};
        if (st.fastNeedsLod) {
            const float tw = static_cast<float>(sv.width[0]), th = static_cast<float>(sv.height[0]);
            const V16f dudx = (c.a[kSlotU] - u * c.a[kSlotQ]) * w * tw,
                       dvdx = (c.a[kSlotV] - v * c.a[kSlotQ]) * w * th;
            const V16f dudy = (c.b[kSlotU] - u * c.b[kSlotQ]) * w * tw,
                       dvdy = (c.b[kSlotV] - v * c.b[kSlotQ]) * w * th;
            const V16f x2 = dudx * dudx + dvdx * dvdx, y2 = dudy * dudy + dvdy * dvdy;
            lodv = 0.5f * log2v(maxv(x2, y2));
        }
        if (s.bytes && !s.linear && s.singleLevel && (s.wrapRows || sv.clampRows)) {
            // Point-sampled texels go out as they are read, without the channel planes.
            const __m512i raw = sampleLevels<false, true>(sv, LevelChoice{V16i{}, 0}, u, v, live);
            if (depth == kZTestWrite) lanes.storeDepth(live, zq);
            lanes.storeColor32(live, uints(raw) | s.alphaOr);
            return;
        }
        Planes texels;
        if (s.singleLevel && (s.wrapRows || sv.clampRows)) {
            texels = sampleLevelsAs(sv, s.linear, LevelChoice{V16i{}, 0}, u, v, live);
        } else if (s.mipRows) {
            texels = sampleMip(sv, u, v, lodv, live);
        } else {
            // Any other sampler: lane by lane, eight at a time as the specialised kernels sample a row.
            alignas(64) float uu[16], vv[16], lod[16];
            std::memcpy(uu, &u, sizeof uu);
            std::memcpy(vv, &v, sizeof vv);
            std::memcpy(lod, &lodv, sizeof lod);
            alignas(64) uint32_t fetched[16];
            for (int half = 0; half < 2; ++half)
                sampleLanes(
                    sv, SampleInput{uu + 8 * half, vv + 8 * half, st.fastNeedsLod ? lod + 8 * half : nullptr},
                    (live >> (8 * half)) & 0xFF, fetched + 8 * half);
            texels = planesOfTexels(_mm512_load_si512(fetched));
        }
        if (s.bytes) {
            if (depth == kZTestWrite) lanes.storeDepth(live, zq);
            lanes.storeColor32(live, texelsOfPlanes(texels) | s.alphaOr);
            return;
        }
        const Channels tc = channelsOf(texels, s.textureAlpha);
        if (texture == kTexModulate && !s.white) {
            r *= tc.r, g *= tc.g, b *= tc.b;
        } else {  // selected, or modulated by 1.0 (which gives each channel as it is)
            r = tc.r, g = tc.g, b = tc.b;
        }
        if (st.fastAlphaSource == 1)
            a = tc.a;
        else if (st.fastAlphaSource == 2)
            a *= tc.a;
        else if (st.fastAlphaSource == 3)
            a = splat(st.tfactor[3]);
    } else if (st.fastAlphaSource == 3) {
        a = splat(st.tfactor[3]);
    }
    if (st.specular) {
        const V16f one = splat(1.0f);
        r += clampv(at(s, c, kSlotS0, fy) * w), g += clampv(at(s, c, kSlotS1, fy) * w),
            b += clampv(at(s, c, kSlotS2, fy) * w);
        r = minv(r, one), g = minv(g, one), b = minv(b, one);
    }
    if (st.fogMode != 0) {
        V16f f;
        if (st.fogMode == 2) {
            const float range = st.fogEnd - st.fogStart;
            if (range != 0) {
                f = clampv((st.fogEnd - w) * (1.0f / range));
            } else {
                f = w < st.fogStart ? splat(1.0f) : splat(0.0f);
            }
        } else {
            f = clampv(at(s, c, kSlotFog, fy) * w);
        }
        const V16f nf = 1.0f - f;
        r = r * f + st.fogColor[0] * nf;
        g = g * f + st.fogColor[1] * nf;
        b = b * f + st.fogColor[2] * nf;
    }
    if (st.alphaTest) {
        live &= alphaTestPass(st, a);
        if (!live) return;
    }
    if (st.stencilEnable && st.alphaTest) {
        live = lanes.stencil(*s.face, live, zPass);
        if (!live) return;
    }
    if (depth == kZTestWrite) lanes.storeDepth(live, zq);
    if (st.colorWriteMask == 0) return;  // the alpha test only decided the depth and stencil writes
    if (blend != kBlendOff) {
        V16u dst;
        if (s.target565) {
            const V16u v = lanes.loadColor16(live);
            const V16u r5 = (v >> 11) & 31u, g6 = (v >> 5) & 63u, b5 = v & 31u;
            dst = 0xFF000000u | ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 |
                  ((b5 << 3) | (b5 >> 2));
        } else {
            dst = lanes.loadColor32(live);
        }
        // A target without alpha (X8R8G8B8 or R5G6B5) keeps none of the blended alpha.
        blendWith(blend, dst, !s.alphaOr && !s.target565, r, g, b, a);
    }
    if (s.target565) {
        const V16u r8 = toBytes(r), g8 = toBytes(g), b8 = toBytes(b);
        lanes.storeColor16(live, (r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3));
        return;
    }
    const V16u rgb = toBytes(r) << 16 | toBytes(g) << 8 | toBytes(b);
    // An X8R8G8B8 target's alpha byte is opaque whatever the pixel's alpha.
    lanes.storeColor32(live, s.alphaOr ? rgb | s.alphaOr : toBytes(a) << 24 | rgb);
}

// The covered pixels of an 8x8 block of one triangle, two rows at a time (rows[j] bit i: pixel
// (bx + i, by + j)).
template <int Z, int T, int B>
WIDE_INLINE void shadeBlock(const Setup& s, const Tri& t, int bx, int by, const uint8_t* rows) {
    Columns c;
    oneTriangleColumns(s, kColumn + static_cast<float>(bx - t.minX), c);
    for (int j = 0; j < 8; j += 2) {
        const uint32_t live = rows[j] | static_cast<uint32_t>(rows[j + 1]) << 8;
        if (!live) continue;
        const int y = by + j;
        const V16f fy = rows2(static_cast<float>(y - t.minY), static_cast<float>(y + 1 - t.minY));
        shade<Z, T, B>(s, c, RowPairLanes(*s.st, bx, y), fy, live);
    }
}

// The covered pixels of a dense block of a lean triangle (Setup::lean), groups of two rows side by
// side: what shade() decides by state and triangle is decided once for the block, and its planes'
// values per column are worked out once, so that a group is its depth test, texels, colour, blend
// and writes. Every value goes through the same operations in the same order as in shade(). A group
// without covered pixels (or none passing the depth test) goes through the work with no lanes to
// write.
template <int Z, int T, int B, bool Linear>
__attribute__((noinline)) void leanBlock(const Setup& s, const Tri& t, int bx, int by, const uint8_t* rows) {
    // Groups of two rows worked side by side: the whole block (two groups at a time were 3-10 % slower
    // opaque, and 12 % blended). The loop over the block's groups below runs once; written without it,
    // the same code compiled 3-7 % slower.
    constexpr int kGroups = 4;
    const PixelState& st = *s.st;
    const LevelRows level(st.stages[0].sampler);
    const V16f fx = kColumn + static_cast<float>(bx - t.minX);
    const float* pu = s.plane[kSlotU].p;
    const float* pv = s.plane[kSlotV].p;
    const V16f uColumn = fx * pu[0], uRow = splat(pu[1]), uConstant = splat(pu[2]);
    const V16f vColumn = fx * pv[0], vRow = splat(pv[1]), vConstant = splat(pv[2]);
    const bool flatZ = s.plane[kSlotZ].flat;
    const float* pz = s.plane[kSlotZ].p;
    const V16f zColumn = flatZ ? V16f{} : fx * pz[0], zRow = splat(flatZ ? 0.0f : pz[1]),
               zConstant = splat(flatZ ? 0.0f : pz[2]);
    const V16f depthScale = splat(st.depthScale);
    const V16f w = s.blockW;
    const bool bytes = s.bytes, white = s.white, textureAlpha = s.textureAlpha, keepAlpha = !s.alphaOr;
    const int alphaSource = st.fastAlphaSource;
    const size_t colorPitch = static_cast<size_t>(st.target.colorPitch);
    for (int j = 0; j < 8; j += 2 * kGroups) {
        uint32_t live[kGroups], any = 0;
        for (int k = 0; k < kGroups; ++k)
            any |= live[k] = rows[j + 2 * k] | static_cast<uint32_t>(rows[j + 2 * k + 1]) << 8;
        if (!any) continue;
        V16f u[kGroups], v[kGroups];
        V16i zq[kGroups] = {};
        auto lanes = [&st, bx, y0 = by + j](int k) { return RowPairLanes(st, bx, y0 + 2 * k); };
        for (int k = 0; k < kGroups; ++k) {
            const int y = by + j + 2 * k;
            const V16f fy = rows2(static_cast<float>(y - t.minY), static_cast<float>(y + 1 - t.minY));
            if (Z != kZOff) {
                zq[k] = flatZ ? s.flatZ : cvtt(clampv(zColumn + (zRow * fy + zConstant)) * depthScale + 0.5f);
                live[k] &= _mm512_cmple_epi32_mask(raw(zq[k]), raw(lanes(k).loadDepth(live[k])));
            }
            u[k] = (uColumn + (uRow * fy + uConstant)) * w, v[k] = (vColumn + (vRow * fy + vConstant)) * w;
        }
        any = 0;
        for (int k = 0; k < kGroups; ++k) any |= live[k];
        if (!any) continue;
        for (int k = 0; k < kGroups; ++k) {
            // The same rows of the block below are asked for ahead: the rows of a block lie a pitch
            // apart, too far apart for the processor to fetch them ahead by itself. (Prefetching
            // never faults, below the target's last row too.)
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(lanes(k).row32(0)) +
                                                             8 * colorPitch),
                               1);
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(lanes(k).row32(1)) +
                                                             8 * colorPitch),
                               1);
        }
        RowTexels<Linear> texels[kGroups];
        sampleRows<Linear, kGroups>(level, u, v, live, texels);
        if (Z == kZTestWrite)
            for (int k = 0; k < kGroups; ++k) lanes(k).storeDepth(live[k], zq[k]);
        auto stored = [](const RowTexels<Linear>& x) {
            if constexpr (Linear)
                return texelsOfPlanes(x);
            else
                return uints(x);
        };
        if (bytes) {
            for (int k = 0; k < kGroups; ++k) lanes(k).storeColor32(live[k], stored(texels[k]) | s.alphaOr);
            continue;
        }
        V16f r[kGroups], g[kGroups], b[kGroups], a[kGroups];
        for (int k = 0; k < kGroups; ++k) {
            r[k] = s.colorR, g[k] = s.colorG, b[k] = s.colorB, a[k] = s.colorA;
            Planes p;
            if constexpr (Linear)
                p = texels[k];
            else
                p = planesOfTexels(texels[k]);
            const Channels tc = channelsOf(p, textureAlpha);
            if (T == kTexModulate && !white) {
                r[k] *= tc.r, g[k] *= tc.g, b[k] *= tc.b;
            } else {
                r[k] = tc.r, g[k] = tc.g, b[k] = tc.b;
            }
            if (alphaSource == 1)
                a[k] = tc.a;
            else if (alphaSource == 2)
                a[k] *= tc.a;
            else if (alphaSource == 3)
                a[k] = splat(st.tfactor[3]);
        }
        if (B != kBlendOff)
            for (int k = 0; k < kGroups; ++k)
                blendWith(B, lanes(k).loadColor32(live[k]), keepAlpha, r[k], g[k], b[k], a[k]);
        // toBytes without its clamp, which cannot change a byte here: every channel is at least zero
        // (bytes and a colour clamped at set-up, through products and sums) and at most one but for
        // a rounding, which the conversion absorbs (no blend that adds the target takes this loop).
        static_assert(B != kBlendAdd && B != kBlendAlphaAdd, "a sum of two channels needs the clamp");
        auto byteOf = [](V16f x) { return (V16u)cvtt(x * 255.0f + 0.5f); };
        for (int k = 0; k < kGroups; ++k) {
            const V16u rgb = byteOf(r[k]) << 16 | byteOf(g[k]) << 8 | byteOf(b[k]);
            lanes(k).storeColor32(live[k], keepAlpha ? byteOf(a[k]) << 24 | rgb : rgb | s.alphaOr);
        }
    }
}

// A block of one triangle shaded at once; the triangle's own set-up is made on its first such block.
// Out of line, so that the loop over small triangles stays small.
template <int Z, int T, int B>
__attribute__((noinline)) void shadeDenseBlock(const Setup& state, Setup& s, bool& setUp, const Tri& t,
                                               int bx, int by, const uint8_t* rows) {
    if (!setUp) {
        s = state;
        setTriangle<Z>(s, t);
        setUp = true;
    }
    if constexpr (kOneState<Z, T, B> && T != kTexNone) {
        if (s.lean) {
            if (s.linear)
                leanBlock<Z, T, B, true>(s, t, bx, by, rows);
            else
                leanBlock<Z, T, B, false>(s, t, bx, by, rows);
            return;
        }
    }
    shadeBlock<Z, T, B>(s, t, bx, by, rows);
}

// A block on its own (the blocks of a triangle that hidden pixels leave partly uncovered) goes through
// the dense blocks' loop: one copy of the shading serves both (a third of this file's compile time).
template <int Z, int T, int B>
void wideKernel(const PixelState& st, const Tri& t, const float*, int bx, int by, const uint8_t* rowMask) {
    Setup state, s;
    makeStateSetup<Z, T, B>(state, st);
    bool setUp = false;
    shadeDenseBlock<Z, T, B>(state, s, setUp, t, bx, by, rowMask);
}

}  // namespace
}  // namespace wide_kernels
}  // namespace plat::d3d9
