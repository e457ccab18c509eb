// The AVX2 triangle loops' shading: what the pixels of a state and of a triangle share (Setup), the
// planes on a group of lanes, rows of a block and pixels scattered over the target, and shade(),
// which shades eight lanes exactly as the eight-lane block loops of kernels_impl.h shade a row.
//
// Included only by the file compiled with -mavx2 -mfma (kernels_avx2_triangles.cpp): everything here
// has internal linkage and no inline function with external linkage is used (nothing from the standard
// library's templates), so that none of this code can stand in for the baseline copies elsewhere.
#pragma once

#include "platform/d3d9/kernels/kernels_avx2_sampling.h"

namespace plat::d3d9 {
namespace avx2_triangles {
namespace {

// The pixel of an opaque texel on a 32-bit target with an alpha it sets itself: each channel goes to
// 0..1 (channelOf), is multiplied by 1 (a white colour) or taken as it is, and back to a byte
// (toBytes). Where that gives every byte back unchanged, the filtered texel's bytes are written as
// they are, and the float work is left out. Checked once on the same operations.
bool byteRoundTripExact() {
    static const bool exact = [] {
        for (int t = 0; t < 256; t += 8) {
            const __m256i texels = _mm256_setr_epi32(t, t + 1, t + 2, t + 3, t + 4, t + 5, t + 6, t + 7);
            const V8u back = toBytes(channelOf(texels, 0) * splat(1.0f));
            for (int i = 0; i < 8; ++i)
                if (back[i] != static_cast<uint32_t>(t + i)) return false;
        }
        return true;
    }();
    return exact;
}

constexpr uint32_t kOneBits = 0x3F800000u;  // 1.0f
AVX2_INLINE uint32_t bitsOf(V8f v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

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
    // The filtered texel's bytes are the pixel's (see bytePathState): always (a selected texture),
    // or for a triangle of flat white diffuse colour (a modulated one).
    bool bytesAlways, bytesIfWhite, bytes;
    bool white;            // a flat diffuse colour of exactly 1 in red, green and blue (x * 1 is x)
    bool leanState, lean;  // dense blocks take leanBlock: by the state, and for this triangle
    V8f blockW, colorR, colorG, colorB, colorA;
    V8i flatZ;
    const StencilFace* face;
};

template <int Z, int T, int B>
AVX2_INLINE void makeStateSetup(Setup& s, const PixelState& st) {
    const int texture = textureModeOf<T>(st), blend = blendModeOf<B>(st);
    s.st = &st;
    for (int k = 0; k < kSlots; ++k) s.used[k] = false, s.plane[k] = Plane{};
    for (int k = kSlotZ; k <= kSlotA; ++k) s.used[k] = true;
    if (texture != kTexNone) s.used[kSlotU] = s.used[kSlotV] = true;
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
    s.singleLevel = texture != kTexNone && !st.fastNeedsLod;
    s.wrapRows = texture != kTexNone && sv.pow2Rows;
    s.mipRows = s.wrapRows && st.fastNeedsLod && sv.mipFilter != kTexfNone && sv.levelCount > 1 &&
                sv.minFilter == sv.magFilter;
    s.linear = texture != kTexNone && sv.magFilter == kTexfLinear;
    // Alpha only matters for blending, the alpha test and targets that keep it (an X8R8G8B8 target
    // sets it to opaque, R5G6B5 has none).
    s.needAlpha = blend != kBlendOff || st.alphaTest || (!s.target565 && !s.alphaOr);
    s.textureAlpha = s.needAlpha && (st.fastAlphaSource == 1 || st.fastAlphaSource == 2);
    s.flatW = s.flatColor = false;
    const bool bytePath = texture != kTexNone && blend == kBlendOff && s.alphaOr && !st.specular &&
                          st.fogMode == 0 && !st.alphaTest && !st.stencilEnable && st.colorWriteMask == 0xF &&
                          byteRoundTripExact();
    s.bytesAlways = bytePath && texture == kTexSelect;
    s.bytesIfWhite = bytePath && texture == kTexModulate;
    s.bytes = s.bytesAlways;
    s.white = false;
    // Dense blocks take leanBlock in a state without specular, fog, alpha test or stencil that writes
    // every channel of a 32-bit target, its texture read from one level of wrapped or clamped
    // power-of-two rows (or clamped rows of any size), for a triangle of flat colour (and 1/w) whose texture
    // coordinates change (in the loops of one state: the loop of any state has no lean loop).
    s.leanState = kOneState<Z, T, B> && texture != kTexNone && s.singleLevel &&
                  (s.wrapRows || sv.clampRows) && !s.target565 && !st.stencilEnable && !st.alphaTest &&
                  !st.specular && st.fogMode == 0 && st.colorWriteMask == 0xF;
    s.lean = false;
}

// The planes of one triangle; flat ones are evaluated once: depth, 1/w and, with 1/w flat, the
// diffuse colour.
template <int Z>
AVX2_INLINE void setTriangle(Setup& s, const Tri& t) {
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
        const V8f q = splat(s.plane[kSlotQ].value);
        s.blockW = q > 0.0f ? 1.0f / q : splat(0.0f);
    }
    if (s.flatColor) {
        s.colorR = clampv(splat(s.plane[kSlotR].value) * s.blockW);
        s.colorG = clampv(splat(s.plane[kSlotG].value) * s.blockW);
        s.colorB = clampv(splat(s.plane[kSlotB].value) * s.blockW);
        s.colorA = clampv(splat(s.plane[kSlotA].value) * s.blockW);
    }
    s.white = s.flatColor && bitsOf(s.colorR) == kOneBits && bitsOf(s.colorG) == kOneBits &&
              bitsOf(s.colorB) == kOneBits;
    s.bytes = s.bytesAlways || (s.bytesIfWhite && s.white);
    s.lean = s.leanState && s.flatColor && !s.plane[kSlotU].flat && !s.plane[kSlotV].flat;
    if (depthModeOf<Z>(st) != kZOff && s.plane[kSlotZ].flat)
        s.flatZ = cvtt(clampv(splat(s.plane[kSlotZ].value)) * st.depthScale + 0.5f);
}

// The planes on a group's lanes: value = column + (row * fy + constant), column = fx * a, each lane
// with its own triangle's a, b and c (the same for every lane when they come from one). The a and b
// of u, v and 1/w also give the texture's level of detail.
struct Columns {
    V8f column[kSlots], row[kSlots], constant[kSlots];
    V8f a[kSlots], b[kSlots];
};

AVX2_INLINE void oneTriangleColumns(const Setup& s, V8f fx, Columns& c) {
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
AVX2_INLINE V8f at(const Setup& s, const Columns& c, Slot slot, V8f fy) {
    const Plane& pl = s.plane[slot];
    return pl.flat ? splat(pl.value) : c.column[slot] + (c.row[slot] * fy + c.constant[slot]);
}

AVX2_INLINE uint32_t alphaTestPass(const PixelState& st, V8f a) {
    // Values 0..255 compare alike as signed and unsigned numbers.
    const V8i a8 = cvtt(clampv(a) * 255.0f + 0.5f), ref = splati(static_cast<int32_t>(st.alphaRef));
    switch (st.alphaFunc) {
    case kCmpNever: return 0;
    case kCmpLess: return bits(a8 < ref);
    case kCmpEqual: return bits(a8 == ref);
    case kCmpLessEqual: return bits(a8 <= ref);
    case kCmpGreater: return bits(a8 > ref);
    case kCmpNotEqual: return bits(a8 != ref);
    case kCmpGreaterEqual: return bits(a8 >= ref);
    default: return 0xFF;
    }
}

// A row of eight pixels of a block: columns bx .. bx + 7 of row y. Only the live lanes' memory is
// read or written.
struct RowLanes {
    const PixelState& st;
    size_t depthIndex;  // of (bx, y)
    uint8_t* color;     // row y
    int bx;
    RowLanes(const PixelState& s, int x, int y)
        : st(s), depthIndex(static_cast<size_t>(y) * static_cast<size_t>(s.target.depthPitch) + x),
          color(s.target.color + static_cast<size_t>(y) * static_cast<size_t>(s.target.colorPitch)), bx(x) {}
    AVX2_MEMBER V8i loadDepth(uint32_t live) const {
        if (st.target.depth24) return loadRow32(st.target.depth24 + depthIndex, live);
        return loadRow16(st.target.depth16 + depthIndex, live);
    }
    AVX2_MEMBER void storeDepth(uint32_t live, V8i z) const {
        if (st.target.depth24)
            storeRow32(st.target.depth24 + depthIndex, live, z);
        else
            storeRow16(st.target.depth16 + depthIndex, live, z);
    }
    AVX2_MEMBER uint32_t* row32() const { return reinterpret_cast<uint32_t*>(color) + bx; }
    AVX2_MEMBER uint16_t* row16() const { return reinterpret_cast<uint16_t*>(color) + bx; }
    AVX2_MEMBER V8u loadColor32(uint32_t live) const { return (V8u)loadRow32(row32(), live); }
    AVX2_MEMBER V8u loadColor16(uint32_t live) const { return (V8u)loadRow16(row16(), live); }
    AVX2_MEMBER void storeColor32(uint32_t live, V8u v) const { storeRow32(row32(), live, (V8i)v); }
    AVX2_MEMBER void storeColor16(uint32_t live, V8u v) const { storeRow16(row16(), live, (V8i)v); }
    // The stencil test and update of the live lanes; the lanes that pass both tests.
    AVX2_MEMBER uint32_t stencil(const StencilFace& face, uint32_t live, uint32_t zPass) const {
        const uint32_t sPass = stencilTest(st, face, depthIndex, live);
        stencilUpdate(st, face, depthIndex, live, sPass, zPass);
        return live & sPass & zPass;
    }
};

// Up to eight pixels of one or several triangles anywhere in the target, lane i at (x[i], y[i]);
// never used with the stencil test.
struct ScatteredLanes {
    const PixelState& st;
    alignas(32) int32_t depthIndex[8];
    alignas(32) int32_t colorIndex[8];  // pixels from the start of the colour buffer, pitch in pixels
    ScatteredLanes(const PixelState& s, V8i x, V8i y, int bytesPerPixel) : st(s) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(depthIndex), raw(y * s.target.depthPitch + x));
        _mm256_store_si256(reinterpret_cast<__m256i*>(colorIndex),
                           raw(y * (s.target.colorPitch / bytesPerPixel) + x));
    }
    template <class E>
    AVX2_MEMBER V8i load(const E* base, const int32_t* index, uint32_t live) const {
        alignas(32) int32_t v[8] = {};
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            v[i] = static_cast<int32_t>(base[index[i]]);
        }
        return ints(_mm256_load_si256(reinterpret_cast<const __m256i*>(v)));
    }
    template <class E>
    AVX2_MEMBER void store(E* base, const int32_t* index, uint32_t live, V8i value) const {
        alignas(32) int32_t v[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(v), raw(value));
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            base[index[i]] = static_cast<E>(v[i]);
        }
    }
    AVX2_MEMBER V8i loadDepth(uint32_t live) const {
        return st.target.depth24 ? load(st.target.depth24, depthIndex, live)
                                 : load(st.target.depth16, depthIndex, live);
    }
    AVX2_MEMBER void storeDepth(uint32_t live, V8i z) const {
        if (st.target.depth24)
            store(st.target.depth24, depthIndex, live, z);
        else
            store(st.target.depth16, depthIndex, live, z);
    }
    AVX2_MEMBER V8u loadColor32(uint32_t live) const {
        return (V8u)load(reinterpret_cast<const uint32_t*>(st.target.color), colorIndex, live);
    }
    AVX2_MEMBER V8u loadColor16(uint32_t live) const {
        return (V8u)load(reinterpret_cast<const uint16_t*>(st.target.color), colorIndex, live);
    }
    AVX2_MEMBER void storeColor32(uint32_t live, V8u v) const {
        store(reinterpret_cast<uint32_t*>(st.target.color), colorIndex, live, (V8i)v);
    }
    AVX2_MEMBER void storeColor16(uint32_t live, V8u v) const {
        store(reinterpret_cast<uint16_t*>(st.target.color), colorIndex, live, (V8i)v);
    }
    AVX2_MEMBER uint32_t stencil(const StencilFace&, uint32_t live, uint32_t zPass) const {
        return live & zPass;
    }
};

// The texture's filtered texels on the lanes.
AVX2_INLINE __m256i textureTexels(const Setup& s, const Columns& c, V8f fy, V8f w, uint32_t live) {
    const PixelState& st = *s.st;
    const SamplerView& sv = st.stages[0].sampler;
    const V8f u = at(s, c, kSlotU, fy) * w, v = at(s, c, kSlotV, fy) * w;
    V8f lodv{};
    if (st.fastNeedsLod) {
        const float tw = static_cast<float>(sv.width[0]), th = static_cast<float>(sv.height[0]);
        const V8f dudx = (c.a[kSlotU] - u * c.a[kSlotQ]) * w * tw,
                  dvdx = (c.a[kSlotV] - v * c.a[kSlotQ]) * w * th;
        const V8f dudy = (c.b[kSlotU] - u * c.b[kSlotQ]) * w * tw,
                  dvdy = (c.b[kSlotV] - v * c.b[kSlotQ]) * w * th;
        const V8f x2 = dudx * dudx + dvdx * dvdx, y2 = dudy * dudy + dvdy * dvdy;
        lodv = 0.5f * log2v(maxv(x2, y2));
    }
    if (s.singleLevel && (s.wrapRows || sv.clampRows))
        return sampleLevelsAs(sv, s.linear, LevelChoice{V8i{}, 0}, u, v, live);
    if (s.mipRows) return sampleMip(sv, u, v, lodv, live);
    // Any other sampler: lane by lane, as the specialised kernels sample a row.
    alignas(32) float uu[8], vv[8], lod[8];
    std::memcpy(uu, &u, sizeof uu);
    std::memcpy(vv, &v, sizeof vv);
    std::memcpy(lod, &lodv, sizeof lod);
    alignas(32) uint32_t texels[8];
    sampleLanes(sv, SampleInput{uu, vv, st.fastNeedsLod ? lod : nullptr}, live, texels);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(texels));
}

// The source channels blended with the target's pixels dst (0xAARRGGBB); the alpha only where the
// target keeps it.
AVX2_INLINE void blendWith(int blend, V8u dst, bool keepAlpha, V8f& r, V8f& g, V8f& b, V8f& a) {
    const __m256i px = (__m256i)dst;
    const V8f dr = channelOf(px, 2), dg = channelOf(px, 1), db = channelOf(px, 0);
    const V8f da = keepAlpha ? channelOf(px, 3) : splat(1.0f);
    if (blend == kBlendAlpha) {
        const V8f ia = 1.0f - a;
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
AVX2_INLINE void shade(const Setup& s, const Columns& c, const Lanes& lanes, V8f fy, uint32_t live) {
    const PixelState& st = *s.st;
    const int depth = depthModeOf<Z>(st), texture = textureModeOf<T>(st), blend = blendModeOf<B>(st);
    V8i zq{};
    uint32_t zPass = 0xFF;
    if (depth != kZOff) {
        zq = s.plane[kSlotZ].flat ? s.flatZ : cvtt(clampv(at(s, c, kSlotZ, fy)) * st.depthScale + 0.5f);
        zPass = bits(zq <= lanes.loadDepth(live));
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
    // Without the alpha test the stencil decides first, so that the pixels it rejects are not shaded.
    if (st.stencilEnable && !st.alphaTest) {
        live = lanes.stencil(*s.face, live, zPass);
        if (!live) return;
    }
    V8f w = s.blockW;
    if (!s.flatW) {
        const V8f q = at(s, c, kSlotQ, fy);
        w = q > 0.0f ? 1.0f / q : splat(0.0f);
    }
    if (texture != kTexNone && s.bytes) {
        const V8u pixels = (V8u)textureTexels(s, c, fy, w, live) | s.alphaOr;
        if (depth == kZTestWrite) lanes.storeDepth(live, zq);
        lanes.storeColor32(live, pixels);
        return;
    }
    V8f r = s.colorR, g = s.colorG, b = s.colorB, a = s.colorA;
    if (!s.flatColor) {
        r = clampv(at(s, c, kSlotR, fy) * w), g = clampv(at(s, c, kSlotG, fy) * w);
        b = clampv(at(s, c, kSlotB, fy) * w);
        if (s.needAlpha) a = clampv(at(s, c, kSlotA, fy) * w);
    }
    if (texture != kTexNone) {
        const Channels tc = channelsOf(textureTexels(s, c, fy, w, live), s.textureAlpha);
        if (texture == kTexModulate && !s.white) {
            r *= tc.r, g *= tc.g, b *= tc.b;
        } else {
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
        const V8f one = splat(1.0f);
        r += clampv(at(s, c, kSlotS0, fy) * w), g += clampv(at(s, c, kSlotS1, fy) * w),
            b += clampv(at(s, c, kSlotS2, fy) * w);
        r = minv(r, one), g = minv(g, one), b = minv(b, one);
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
            f = clampv(at(s, c, kSlotFog, fy) * w);
        }
        const V8f nf = 1.0f - f;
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
        V8u dst;
        if (s.target565) {
            const V8u v = lanes.loadColor16(live);
            const V8u r5 = (v >> 11) & 31u, g6 = (v >> 5) & 63u, b5 = v & 31u;
            dst = 0xFF000000u | ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 |
                  ((b5 << 3) | (b5 >> 2));
        } else {
            dst = lanes.loadColor32(live);
        }
        // The alpha is only blended where the target keeps it.
        blendWith(blend, dst, !s.alphaOr && !s.target565, r, g, b, a);
    }
    if (s.target565) {
        const V8u r8 = toBytes(r), g8 = toBytes(g), b8 = toBytes(b);
        lanes.storeColor16(live, (r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3));
        return;
    }
    // The alpha byte is only worked out where it is kept.
    const V8u alpha = s.alphaOr ? V8u{} + s.alphaOr : toBytes(a) << 24;
    lanes.storeColor32(live, alpha | toBytes(r) << 16 | toBytes(g) << 8 | toBytes(b));
}

}  // namespace
}  // namespace avx2_triangles
}  // namespace plat::d3d9
