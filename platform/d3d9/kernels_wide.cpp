// The specialised pixel kernels for processors with AVX-512 (F, BW, VL, DQ and VBMI; chosen at run
// time): the same state combinations as kernels_impl.h, shaded two rows of an 8x8 block at a time
// (sixteen lanes), with the parts of the attribute planes that only depend on the column computed
// once per block. Textures that wrap with power-of-two sides are fetched as pairs of neighbouring
// texels and filtered in 16-bit fixed point on planes of one channel; each lane may use its own mip
// level. Every value is computed with the same operations, in the same order, as the kernels of
// kernels_impl.h (floating-point contraction is off), so the pictures are the same bit for bit.
//
// This file is compiled with the AVX-512 options: it uses no inline function with external linkage
// (nothing from the standard library's templates), so that none of its code can stand in for the
// baseline copies elsewhere.
// GCC 12's AVX-512 intrinsics fill unused parts from _mm*_undefined_*(), which its uninitialised
// value checks report once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <cstring>

#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"
#include "platform/d3d9/texture_sampling.h"

namespace plat::d3d9 {
namespace wide_kernels {
namespace {

enum ZMode { kZOff, kZTest, kZTestWrite };
enum TexMode { kTexNone, kTexModulate, kTexSelect };
enum BlendMode { kBlendOff, kBlendAlpha, kBlendAdd };

typedef float V16f __attribute__((vector_size(64)));
typedef int32_t V16i __attribute__((vector_size(64)));
typedef uint32_t V16u __attribute__((vector_size(64)));

#define WIDE_INLINE static inline __attribute__((always_inline))
#define WIDE_MEMBER inline __attribute__((always_inline))

// Lanes 0..7 hold row j of the block, lanes 8..15 row j + 1.
constexpr V16i kSecondRow = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr V16f kColumn = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};

WIDE_INLINE V16f splat(float v) { return V16f{} + v; }
WIDE_INLINE V16i splati(int32_t v) { return V16i{} + v; }
WIDE_INLINE V16f rows(float first, float second) { return kSecondRow != 0 ? splat(second) : splat(first); }
WIDE_INLINE V16i cvtt(V16f x) { return __builtin_convertvector(x, V16i); }
WIDE_INLINE V16f cvt(V16i x) { return __builtin_convertvector(x, V16f); }
WIDE_INLINE __m512i raw(V16i v) { return (__m512i)v; }
WIDE_INLINE __m512i raw(V16u v) { return (__m512i)v; }
WIDE_INLINE V16i ints(__m512i v) { return (V16i)v; }
WIDE_INLINE V16u uints(__m512i v) { return (V16u)v; }

// x > y ? x : y and x < y ? x : y in one instruction each (a NaN x gives y, as the comparisons do).
WIDE_INLINE V16f maxv(V16f x, V16f y) { return (V16f)_mm512_max_ps((__m512)x, (__m512)y); }
WIDE_INLINE V16f minv(V16f x, V16f y) { return (V16f)_mm512_min_ps((__m512)x, (__m512)y); }

// Clamp to 0..1; NaN becomes 0.
WIDE_INLINE V16f clampv(V16f x) { return minv(maxv(x, splat(0.0f)), splat(1.0f)); }
WIDE_INLINE V16u toBytes(V16f x) { return (V16u)cvtt(clampv(x) * 255.0f + 0.5f); }

// A plane's value on the row pair: the column part (fx * a, once per block) plus the row part. A
// flat plane (a and b zero) has one value on every covered pixel: fx and fy are not negative there,
// so fx * a and fy * b are zeros of the signs of a and b.
struct PlaneRows {
    V16f column;
    const float* p;
    bool flat;
    V16f value;  // of a flat plane
    WIDE_MEMBER V16f at(V16f fy) const { return flat ? value : column + (p[1] * fy + p[2]); }
};
WIDE_INLINE PlaneRows planeOf(const float* p, V16f fx) {
    const bool flat = p[0] == 0.0f && p[1] == 0.0f;
    return PlaneRows{fx * p[0], p, flat, flat ? splat(p[0] * 0.0f + (p[1] * 0.0f + p[2])) : V16f{}};
}

// Two rows of eight values from memory (only the lanes of live are read).
WIDE_INLINE V16i loadRows32(const uint32_t* row0, const uint32_t* row1, uint32_t live) {
    const __m256i a = _mm256_maskz_loadu_epi32(static_cast<__mmask8>(live), row0);
    const __m256i b = _mm256_maskz_loadu_epi32(static_cast<__mmask8>(live >> 8), row1);
    return ints(_mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1));
}
WIDE_INLINE V16i loadRows16(const uint16_t* row0, const uint16_t* row1, uint32_t live) {
    const __m128i a = _mm_maskz_loadu_epi16(static_cast<__mmask8>(live), row0);
    const __m128i b = _mm_maskz_loadu_epi16(static_cast<__mmask8>(live >> 8), row1);
    return ints(_mm512_cvtepu16_epi32(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1)));
}
WIDE_INLINE void storeRows32(uint32_t* row0, uint32_t* row1, uint32_t live, V16i v) {
    _mm256_mask_storeu_epi32(row0, static_cast<__mmask8>(live), _mm512_castsi512_si256(raw(v)));
    _mm256_mask_storeu_epi32(row1, static_cast<__mmask8>(live >> 8), _mm512_extracti64x4_epi64(raw(v), 1));
}
WIDE_INLINE void storeRows16(uint16_t* row0, uint16_t* row1, uint32_t live, V16i v) {
    _mm256_mask_cvtepi32_storeu_epi16(row0, static_cast<__mmask8>(live), _mm512_castsi512_si256(raw(v)));
    _mm256_mask_cvtepi32_storeu_epi16(row1, static_cast<__mmask8>(live >> 8),
                                      _mm512_extracti64x4_epi64(raw(v), 1));
}

// ---- Texture sampling ----

// Texels as planes of 16-bit channels: blue (lanes 0..15) and green (16..31), red and alpha.
struct Planes {
    __m512i bg, ra;
};

// The four channels in 0..1 (value / 255, as the kernels read texels).
struct Channels {
    V16f r, g, b, a;
};

WIDE_INLINE V16f channelOf(__m256i words) {
    return cvt(ints(_mm512_cvtepu16_epi32(words))) * (1.0f / 255.0f);
}

// Alpha only when asked for (it is 0 otherwise).
WIDE_INLINE Channels channelsOf(const Planes& p, bool alpha) {
    return Channels{channelOf(_mm512_castsi512_si256(p.ra)), channelOf(_mm512_extracti64x4_epi64(p.bg, 1)),
                    channelOf(_mm512_castsi512_si256(p.bg)),
                    alpha ? channelOf(_mm512_extracti64x4_epi64(p.ra, 1)) : V16f{}};
}

// Byte k = 16 c + p of the result takes byte `stride` p + c + offset of the source(s): channel c of
// pixel p, from pixels of `stride` bytes.
template <int Stride, int Offset>
WIDE_INLINE __m512i planarOrder() {
    alignas(64) uint8_t index[64];
    for (int k = 0; k < 64; ++k) index[k] = static_cast<uint8_t>(Stride * (k % 16) + k / 16 + Offset);
    return _mm512_load_si512(index);
}

// Sixteen 0xAARRGGBB texels (one per lane) as channel planes.
WIDE_INLINE Planes planesOfTexels(__m512i texels) {
    const __m512i bytes = _mm512_permutexvar_epi8(planarOrder<4, 0>(), texels);
    return Planes{_mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)),
                  _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1))};
}

// Weights of the sixteen lanes in both halves of a word vector.
WIDE_INLINE __m512i weightWords(V16i w) {
    const __m256i words = _mm512_cvtepi32_epi16(raw(w));
    return _mm512_inserti64x4(_mm512_castsi256_si512(words), words, 1);
}

// ((a * (256 - f) + b * f) >> 8) per 16-bit channel, as lerpTexel computes it per byte.
WIDE_INLINE __m512i lerpWords(__m512i a, __m512i b, __m512i f, __m512i g) {
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, g), _mm512_mullo_epi16(b, f)), 8);
}
WIDE_INLINE Planes lerpPlanes(const Planes& a, const Planes& b, __m512i f) {
    const __m512i g = _mm512_sub_epi16(_mm512_set1_epi16(256), f);
    return Planes{lerpWords(a.bg, b.bg, f, g), lerpWords(a.ra, b.ra, f, g)};
}

WIDE_INLINE uint64_t load64(const uint32_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The level each lane reads from: one for all, or a table by lane.
struct LevelPointers {
    const uint32_t* const* levels;
    const int32_t* level;  // per lane; null when every lane reads levels[0]
    WIDE_MEMBER const uint32_t* of(int lane) const { return level ? levels[level[lane]] : levels[0]; }
};

// Every lane at level `uniform` (>= 0), or each lane at its own level (uniform < 0).
struct LevelChoice {
    V16i level;
    int uniform;
};

// Eight 64-bit words at texel index[i] of each lane's level.
WIDE_INLINE __m512i fetchPairs(const LevelPointers& at, const int32_t* index, int first) {
    __m128i q[4];
    for (int k = 0; k < 4; ++k) {
        const int i = first + 2 * k;
        const __m128i lo = _mm_cvtsi64_si128(static_cast<long long>(load64(at.of(i) + index[i])));
        q[k] = _mm_insert_epi64(lo, static_cast<long long>(load64(at.of(i + 1) + index[i + 1])), 1);
    }
    const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(q[0]), q[1], 1);
    const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(q[2]), q[3], 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
}

// Sixteen texels at index[i] of each lane's level.
WIDE_INLINE __m512i fetchTexels(const LevelPointers& at, const int32_t* index) {
    __m128i q[4];
    for (int k = 0; k < 4; ++k) {
        const int i = 4 * k;
        __m128i v = _mm_cvtsi32_si128(static_cast<int>(at.of(i)[index[i]]));
        v = _mm_insert_epi32(v, static_cast<int>(at.of(i + 1)[index[i + 1]]), 1);
        v = _mm_insert_epi32(v, static_cast<int>(at.of(i + 2)[index[i + 2]]), 2);
        q[k] = _mm_insert_epi32(v, static_cast<int>(at.of(i + 3)[index[i + 3]]), 3);
    }
    const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(q[0]), q[1], 1);
    const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(q[2]), q[3], 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
}

// One sample per lane of a power-of-two wrapped texture at the lane's level (uniform: level 0 for
// every lane), as sampleWrapV computes it for a whole row.
template <bool Linear>
WIDE_INLINE Planes sampleLevels(const SamplerView& s, LevelChoice choice, V16f u, V16f v) {
    V16f fw, fh;
    V16i wm, hm, shift;
    const bool uniform = choice.uniform >= 0;
    if (uniform) {
        const int l = choice.uniform;
        fw = splat(s.widthF[l]), fh = splat(s.heightF[l]);
        wm = splati(s.maskW[l]), hm = splati(s.maskH[l]), shift = splati(s.shiftW[l]);
    } else {
        const __m512i l = raw(choice.level);
        fw = (V16f)_mm512_permutexvar_ps(l, _mm512_loadu_ps(s.widthF));
        fh = (V16f)_mm512_permutexvar_ps(l, _mm512_loadu_ps(s.heightF));
        wm = ints(_mm512_permutexvar_epi32(l, _mm512_loadu_si512(s.maskW)));
        hm = ints(_mm512_permutexvar_epi32(l, _mm512_loadu_si512(s.maskH)));
        shift = ints(_mm512_permutexvar_epi32(l, _mm512_loadu_si512(s.shiftW)));
    }
    const V16f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V16f fu = u * fw, fv = v * fh;
    fu = minv(maxv(fu, lo), hi);
    fv = minv(maxv(fv, lo), hi);
    if (Linear) fu -= 0.5f, fv -= 0.5f;
    V16i iu = cvtt(fu), iv = cvtt(fv);
    iu += fu < cvt(iu);  // floor: the comparison gives -1 where truncation rounded up
    iv += fv < cvt(iv);
    const V16i x0 = iu & wm;
    const V16i row0 = ints(_mm512_sllv_epi32(raw(iv & hm), raw(shift)));
    alignas(64) int32_t levels[16];
    if (!uniform) _mm512_store_si512(levels, raw(choice.level));
    const LevelPointers at{uniform ? s.levels + choice.uniform : s.levels, uniform ? nullptr : levels};
    alignas(64) int32_t top[16];
    _mm512_store_si512(top, raw(row0 + x0));
    if (!Linear) return planesOfTexels(fetchTexels(at, top));

    const V16i row1 = ints(_mm512_sllv_epi32(raw((iv + 1) & hm), raw(shift)));
    alignas(64) int32_t bottom[16];
    _mm512_store_si512(bottom, raw(row1 + x0));
    const V16i wu = cvtt((fu - cvt(iu)) * 256.0f);
    const V16i wv = cvtt((fv - cvt(iv)) * 256.0f);
    // Each lane's texel and its right neighbour in one 64-bit load; a lane in the last column takes
    // its neighbour from the first column instead (wrap).
    __m512i t01[2] = {fetchPairs(at, top, 0), fetchPairs(at, top, 8)};
    __m512i t23[2] = {fetchPairs(at, bottom, 0), fetchPairs(at, bottom, 8)};
    const __mmask16 edge = _mm512_cmpeq_epi32_mask(raw(x0), raw(wm));
    if (edge) {
        alignas(64) int32_t first0[16], first1[16];
        _mm512_store_si512(first0, raw(row0));
        _mm512_store_si512(first1, raw(row1));
        for (int half = 0; half < 2; ++half) {
            alignas(64) uint32_t patch0[16] = {}, patch1[16] = {};
            __mmask16 odd = 0;
            for (int k = 0; k < 8; ++k) {
                const int i = 8 * half + k;
                if (!((edge >> i) & 1)) continue;
                patch0[2 * k + 1] = at.of(i)[first0[i]];
                patch1[2 * k + 1] = at.of(i)[first1[i]];
                odd = static_cast<__mmask16>(odd | (1u << (2 * k + 1)));
            }
            t01[half] = _mm512_mask_load_epi32(t01[half], odd, patch0);
            t23[half] = _mm512_mask_load_epi32(t23[half], odd, patch1);
        }
    }
    // Planes of the four texels of each lane: left and right of the top row, of the bottom row.
    const __m512i left = planarOrder<8, 0>(), right = planarOrder<8, 4>();
    const __m512i b0 = _mm512_permutex2var_epi8(t01[0], left, t01[1]);
    const __m512i b1 = _mm512_permutex2var_epi8(t01[0], right, t01[1]);
    const __m512i b2 = _mm512_permutex2var_epi8(t23[0], left, t23[1]);
    const __m512i b3 = _mm512_permutex2var_epi8(t23[0], right, t23[1]);
    auto planes = [](__m512i bytes) {
        return Planes{_mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)),
                      _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1))};
    };
    const __m512i fu16 = weightWords(wu), fv16 = weightWords(wv);
    const Planes upper = lerpPlanes(planes(b0), planes(b1), fu16);
    const Planes lower = lerpPlanes(planes(b2), planes(b3), fu16);
    return lerpPlanes(upper, lower, fv16);
}

WIDE_INLINE Planes sampleLevelsAs(const SamplerView& s, bool linear, LevelChoice choice, V16f u, V16f v) {
    return linear ? sampleLevels<true>(s, choice, u, v) : sampleLevels<false>(s, choice, u, v);
}

// log2 as fastLog2 computes it.
WIDE_INLINE V16f log2v(V16f x) {
    const V16f lo = splat(1e-30f), hi = splat(1e30f);
    x = minv(maxv(x, lo), hi);
    const V16i b = (V16i)x;
    const V16f e = cvt(((b >> 23) & 255) - 127);
    const V16f m = (V16f)((b & 0x007FFFFF) | 0x3F800000);
    return e + (m - 1.0f);
}

// Mip-mapped sampling with equal filters of a power-of-two wrapped texture, each lane at its own
// level(s) as sampleMipRow and sampleLanes choose them.
WIDE_INLINE Planes sampleMip(const SamplerView& s, V16f u, V16f v, V16f lod, uint32_t live) {
    const int maxLevel = s.levelCount - 1;
    const float top = static_cast<float>(maxLevel);
    const bool linearMip = s.mipFilter == kTexfLinear;
    V16f l = linearMip ? lod : lod + 0.5f;
    l = minv(l, splat(top));
    l = lod > 0.0f ? l : splat(0.0f);
    const V16i l0 = cvtt(l);
    // One level for every live lane (the common case) needs no look-ups by lane; the other lanes
    // are not used, and any level addresses memory inside the texture.
    const int first = live ? l0[__builtin_ctz(live)] : 0;
    const bool same =
        _mm512_mask_cmpneq_epi32_mask(static_cast<__mmask16>(live), raw(l0), raw(splati(first))) == 0;
    const bool linear = s.minFilter == kTexfLinear;
    Planes tex = sampleLevelsAs(s, linear, LevelChoice{l0, same ? first : -1}, u, v);
    if (linearMip) {
        const V16i f = cvtt((l - cvt(l0)) * 256.0f);
        // A weight of 0 keeps the first level as it is; a lane at the last level has weight 0.
        if (_mm512_mask_cmpneq_epi32_mask(static_cast<__mmask16>(live), raw(f), raw(splati(0)))) {
            const V16i next = l0 + 1;
            const V16i l1 = next < maxLevel ? next : splati(maxLevel);
            const int uniform = same && first < maxLevel ? first + 1 : -1;
            tex = lerpPlanes(tex, sampleLevelsAs(s, linear, LevelChoice{l1, uniform}, u, v), weightWords(f));
        }
    }
    return tex;
}

// ---- The kernel ----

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

// The stencil test and update of the live lanes of both rows; returns the lanes that pass both tests.
WIDE_INLINE uint32_t stencilRows(const PixelState& st, const StencilFace& face, size_t index, uint32_t live,
                                 uint32_t zPass) {
    const size_t pitch = static_cast<size_t>(st.target.depthPitch);
    uint32_t pass = 0;
    for (int r = 0; r < 2; ++r) {
        const uint32_t lanes = (live >> (8 * r)) & 0xFF, z = (zPass >> (8 * r)) & 0xFF;
        if (!lanes) continue;
        const uint32_t sPass = stencilTest(st, face, index + r * pitch, lanes);
        stencilUpdate(st, face, index + r * pitch, lanes, sPass, z);
        pass |= (lanes & sPass & z) << (8 * r);
    }
    return pass;
}

template <int Z, int T, int B>
void wideKernel(const PixelState& st, const Tri& t, const float* planes, int bx, int by,
                const uint8_t* rowMask) {
    const V16f fx = kColumn + static_cast<float>(bx - t.minX);
    const uint32_t alphaOr = st.target.colorFormat == kFmtX8R8G8B8 ? 0xFF000000u : 0u;
    const bool target565 = st.target.colorFormat == kFmtR5G6B5;
    const bool depthStencilOnly = st.colorWriteMask == 0 && !st.alphaTest;
    const StencilFace& face = t.backFace ? st.back : st.front;
    const SamplerView& sv = st.stages[0].sampler;
    const size_t depthPitch = static_cast<size_t>(st.target.depthPitch);
    const size_t colorPitch = static_cast<size_t>(st.target.colorPitch);
    const float* pqRaw = planes + 3 * kPlaneQ;
    const float* puRaw = planes + 3 * st.planeTex;
    const PlaneRows pz = planeOf(planes + 3 * kPlaneZ, fx), pq = planeOf(pqRaw, fx);
    const float* pd = planes + 3 * st.planeDiffuse;
    const PlaneRows pr = planeOf(pd, fx), pg = planeOf(pd + 3, fx), pb = planeOf(pd + 6, fx),
                    pa = planeOf(pd + 9, fx);
    PlaneRows pu{}, pv{};
    if (T != kTexNone) pu = planeOf(puRaw, fx), pv = planeOf(puRaw + 3, fx);
    // How the texture is read: one level for every lane, each lane's mip level(s), or lane by lane.
    const bool singleLevel = T != kTexNone && !st.fastNeedsLod;
    const bool wrapRows = T != kTexNone && sv.pow2Wrap;
    const bool mipRows = wrapRows && st.fastNeedsLod && sv.mipFilter != kTexfNone && sv.levelCount > 1 &&
                         sv.minFilter == sv.magFilter;
    const bool linear = sv.magFilter == kTexfLinear;
    // Alpha only matters for blending, the alpha test and targets that keep it (an X8R8G8B8 target
    // sets it to opaque, R5G6B5 has none).
    const bool needAlpha = B != kBlendOff || st.alphaTest || (!target565 && !alphaOr);
    const bool textureAlpha = needAlpha && (st.fastAlphaSource == 1 || st.fastAlphaSource == 2);
    // Flat planes are evaluated once for the block: z, 1/w and, with 1/w flat, the diffuse colour.
    const bool flatW = pq.flat;
    const V16f flatQ = pq.value;
    const V16f blockW = flatQ > 0.0f ? 1.0f / flatQ : splat(0.0f);
    const bool flatColor = flatW && pr.flat && pg.flat && pb.flat && pa.flat;
    const V16f colorR = clampv(pr.value * blockW), colorG = clampv(pg.value * blockW);
    const V16f colorB = clampv(pb.value * blockW), colorA = clampv(pa.value * blockW);
    const V16i flatZ = cvtt(clampv(pz.value) * st.depthScale + 0.5f);

    for (int j = 0; j < 8; j += 2) {
        uint32_t live = rowMask[j] | static_cast<uint32_t>(rowMask[j + 1]) << 8;
        if (!live) continue;
        const int y = by + j;
        const V16f fy = rows(static_cast<float>(y - t.minY), static_cast<float>(y + 1 - t.minY));
        const size_t depthIndex = static_cast<size_t>(y) * depthPitch + bx;
        V16i zq{};
        uint32_t zPass = 0xFFFF;
        if (Z != kZOff) {
            zq = pz.flat ? flatZ : cvtt(clampv(pz.at(fy)) * st.depthScale + 0.5f);
            const V16i stored = st.target.depth24
                                    ? loadRows32(st.target.depth24 + depthIndex,
                                                 st.target.depth24 + depthIndex + depthPitch, live)
                                    : loadRows16(st.target.depth16 + depthIndex,
                                                 st.target.depth16 + depthIndex + depthPitch, live);
            zPass = _mm512_cmple_epi32_mask(raw(zq), raw(stored));
        }
        auto writeDepth = [&](uint32_t lanes) {
            if (st.target.depth24)
                storeRows32(st.target.depth24 + depthIndex, st.target.depth24 + depthIndex + depthPitch,
                            lanes, zq);
            else
                storeRows16(st.target.depth16 + depthIndex, st.target.depth16 + depthIndex + depthPitch,
                            lanes, zq);
        };
        if (!st.stencilEnable) {
            live &= zPass;
            if (!live) continue;
        }
        if (depthStencilOnly) {
            // No colour to write and no alpha test: only the depth and stencil updates.
            if (st.stencilEnable) live = stencilRows(st, face, depthIndex, live, zPass);
            if (Z == kZTestWrite && live) writeDepth(live);
            continue;
        }
        V16f w = blockW;
        if (!flatW) {
            const V16f q = pq.at(fy);
            w = q > 0.0f ? 1.0f / q : splat(0.0f);
        }
        V16f r = colorR, g = colorG, b = colorB, a = colorA;
        if (!flatColor) {
            r = clampv(pr.at(fy) * w), g = clampv(pg.at(fy) * w), b = clampv(pb.at(fy) * w);
            if (needAlpha) a = clampv(pa.at(fy) * w);
        }
        if (T != kTexNone) {
            const V16f u = pu.at(fy) * w, v = pv.at(fy) * w;
            V16f lodv{};
            if (st.fastNeedsLod) {
                const float tw = static_cast<float>(sv.width[0]), th = static_cast<float>(sv.height[0]);
                const float* pvRaw = puRaw + 3;
                const V16f dudx = (puRaw[0] - u * pqRaw[0]) * w * tw,
                           dvdx = (pvRaw[0] - v * pqRaw[0]) * w * th;
                const V16f dudy = (puRaw[1] - u * pqRaw[1]) * w * tw,
                           dvdy = (pvRaw[1] - v * pqRaw[1]) * w * th;
                const V16f x2 = dudx * dudx + dvdx * dvdx, y2 = dudy * dudy + dvdy * dvdy;
                lodv = 0.5f * log2v(maxv(x2, y2));
            }
            Channels tc;
            if (singleLevel && wrapRows) {
                tc = channelsOf(sampleLevelsAs(sv, linear, LevelChoice{V16i{}, 0}, u, v), textureAlpha);
            } else if (mipRows) {
                tc = channelsOf(sampleMip(sv, u, v, lodv, live), textureAlpha);
            } else {
                // Any other sampler: lane by lane, each row as the specialised kernels sample it.
                alignas(64) float uu[16], vv[16], lod[16];
                std::memcpy(uu, &u, sizeof uu);
                std::memcpy(vv, &v, sizeof vv);
                std::memcpy(lod, &lodv, sizeof lod);
                alignas(64) uint32_t texels[16];
                for (int r2 = 0; r2 < 2; ++r2)
                    sampleLanes(
                        sv, SampleInput{uu + 8 * r2, vv + 8 * r2, st.fastNeedsLod ? lod + 8 * r2 : nullptr},
                        (live >> (8 * r2)) & 0xFF, texels + 8 * r2);
                tc = channelsOf(planesOfTexels(_mm512_load_si512(texels)), textureAlpha);
            }
            if (T == kTexModulate) {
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
            const float* ps = planes + 3 * st.planeSpecular;
            const V16f one = splat(1.0f);
            r += clampv(planeOf(ps, fx).at(fy) * w), g += clampv(planeOf(ps + 3, fx).at(fy) * w),
                b += clampv(planeOf(ps + 6, fx).at(fy) * w);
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
                f = clampv(planeOf(planes + 3 * st.planeFog, fx).at(fy) * w);
            }
            const V16f nf = 1.0f - f;
            r = r * f + st.fogColor[0] * nf;
            g = g * f + st.fogColor[1] * nf;
            b = b * f + st.fogColor[2] * nf;
        }
        if (st.alphaTest) {
            live &= alphaTestPass(st, a);
            if (!live) continue;
        }
        if (st.stencilEnable) {
            live = stencilRows(st, face, depthIndex, live, zPass);
            if (!live) continue;
        }
        if (Z == kZTestWrite) writeDepth(live);
        uint8_t* rowBytes = st.target.color + static_cast<size_t>(y) * colorPitch;
        uint32_t* row0 = reinterpret_cast<uint32_t*>(rowBytes) + bx;
        uint32_t* row1 = reinterpret_cast<uint32_t*>(rowBytes + colorPitch) + bx;
        uint16_t* row16a = reinterpret_cast<uint16_t*>(rowBytes) + bx;
        uint16_t* row16b = reinterpret_cast<uint16_t*>(rowBytes + colorPitch) + bx;
        if (B != kBlendOff) {
            V16u dst;
            if (target565) {
                const V16u v = (V16u)loadRows16(row16a, row16b, live);
                const V16u r5 = (v >> 11) & 31u, g6 = (v >> 5) & 63u, b5 = v & 31u;
                dst = 0xFF000000u | ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 |
                      ((b5 << 3) | (b5 >> 2));
            } else {
                dst = (V16u)loadRows32(row0, row1, live);
            }
            auto channel = [](V16u px, int shift) {
                return cvt((V16i)((px >> shift) & 255u)) * (1.0f / 255.0f);
            };
            const V16f dr = channel(dst, 16), dg = channel(dst, 8), db = channel(dst, 0);
            const V16f da = alphaOr || target565 ? splat(1.0f) : channel(dst, 24);
            if (B == kBlendAlpha) {
                const V16f ia = 1.0f - a;
                r = r * a + dr * ia, g = g * a + dg * ia, b = b * a + db * ia, a = a * a + da * ia;
            } else {
                r += dr, g += dg, b += db, a += da;
            }
        }
        if (target565) {
            const V16u r8 = toBytes(r), g8 = toBytes(g), b8 = toBytes(b);
            storeRows16(row16a, row16b, live, (V16i)((r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3)));
            continue;
        }
        const V16u out = (toBytes(a) << 24 | toBytes(r) << 16 | toBytes(g) << 8 | toBytes(b)) | alphaOr;
        storeRows32(row0, row1, live, (V16i)out);
    }
}

using KernelTable = BlockKernel[3][3][3];

template <int Z, int T>
void fillBlend(KernelTable& table) {
    table[Z][T][kBlendOff] = &wideKernel<Z, T, kBlendOff>;
    table[Z][T][kBlendAlpha] = &wideKernel<Z, T, kBlendAlpha>;
    table[Z][T][kBlendAdd] = &wideKernel<Z, T, kBlendAdd>;
}

template <int Z>
void fillTex(KernelTable& table) {
    fillBlend<Z, kTexNone>(table);
    fillBlend<Z, kTexModulate>(table);
    fillBlend<Z, kTexSelect>(table);
}

struct Table {
    KernelTable table{};
    Table() {
        fillTex<kZOff>(table);
        fillTex<kZTest>(table);
        fillTex<kZTestWrite>(table);
    }
};

}  // namespace
}  // namespace wide_kernels

const BlockKernel (*wideKernelTable())[3][3][3] {
    static const wide_kernels::Table t;
    return &t.table;
}

}  // namespace plat::d3d9
