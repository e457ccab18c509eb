// The specialised pixel kernels for processors with AVX-512 (F, BW, VL and DQ, with or without VBMI;
// chosen at run time): the same state combinations as kernels_impl.h (a loop of its own for each state of
// kOwnLoopStates, kernel_modes.h, and the loop of any state for the others), shaded two rows of an
// 8x8 block at a time (sixteen lanes), with the parts of the attribute planes that only depend on the
// column computed once per block. Textures that wrap with power-of-two sides are fetched as pairs of
// neighbouring texels and filtered in 16-bit fixed point on planes of one channel; each lane may use its own
// mip level. Every value is computed with the same operations, in the same order, as the kernels of
// kernels_impl.h (floating-point contraction is off), so the pictures are the same bit for bit.
//
// This file is compiled with the AVX-512 options: it uses no inline function with external linkage
// (nothing from the standard library's templates), so that none of its code can stand in for the
// baseline copies elsewhere.
//
// It is compiled twice: once with VBMI, whose byte permutes turn texels into channel planes in one
// instruction, and once without it (kernels_wide_bw.cpp defines AIRHOST_WIDE_WITHOUT_VBMI) for
// processors that have AVX-512 F, BW, VL and DQ but not VBMI, where an in-lane byte shuffle and a
// dword permute do the same. The two copies live in namespaces and tables of their own.
// GCC 12's AVX-512 intrinsics fill unused parts from _mm*_undefined_*(), which its uninitialised
// value checks report once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <cstring>

#include "platform/d3d9/kernel_modes.h"
#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"
#include "platform/d3d9/texture_sampling.h"

#ifdef AIRHOST_WIDE_WITHOUT_VBMI
#define AIRHOST_WIDE_NS wide_bw_kernels
#define AIRHOST_WIDE_KERNEL_TABLE wideBwKernelTable
#define AIRHOST_WIDE_TRIANGLE_TABLE wideBwTriangleTable
#else
#ifndef __AVX512VBMI__
#error "the sixteen-lane loops with byte permutes need -mavx512vbmi"
#endif
#define AIRHOST_WIDE_NS wide_kernels
#define AIRHOST_WIDE_KERNEL_TABLE wideKernelTable
#define AIRHOST_WIDE_TRIANGLE_TABLE wideTriangleTable
#endif

namespace plat::d3d9 {
namespace AIRHOST_WIDE_NS {
namespace {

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
WIDE_INLINE V16f rows2(float first, float second) { return kSecondRow != 0 ? splat(second) : splat(first); }
WIDE_INLINE V16i cvtt(V16f x) { return __builtin_convertvector(x, V16i); }
WIDE_INLINE V16f cvt(V16i x) { return __builtin_convertvector(x, V16f); }
WIDE_INLINE __m512i raw(V16i v) { return (__m512i)v; }
WIDE_INLINE __m512i raw(V16u v) { return (__m512i)v; }
WIDE_INLINE V16i ints(__m512i v) { return (V16i)v; }
[[maybe_unused]] WIDE_INLINE V16u uints(__m512i v) { return (V16u)v; }

// x > y ? x : y and x < y ? x : y in one instruction each (a NaN x gives y, as the comparisons do).
WIDE_INLINE V16f maxv(V16f x, V16f y) { return (V16f)_mm512_max_ps((__m512)x, (__m512)y); }
WIDE_INLINE V16f minv(V16f x, V16f y) { return (V16f)_mm512_min_ps((__m512)x, (__m512)y); }

// Clamp to 0..1; NaN becomes 0.
WIDE_INLINE V16f clampv(V16f x) { return minv(maxv(x, splat(0.0f)), splat(1.0f)); }
WIDE_INLINE V16u toBytes(V16f x) { return (V16u)cvtt(clampv(x) * 255.0f + 0.5f); }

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

#ifndef AIRHOST_WIDE_WITHOUT_VBMI
// Byte k = 16 c + p of the result takes byte `stride` p + c + offset of the source(s): channel c of
// pixel p, from pixels of `stride` bytes.
template <int Stride, int Offset>
WIDE_INLINE __m512i planarOrder() {
    alignas(64) uint8_t index[64];
    for (int k = 0; k < 64; ++k) index[k] = static_cast<uint8_t>(Stride * (k % 16) + k / 16 + Offset);
    return _mm512_load_si512(index);
}
#endif

// Sixteen 0xAARRGGBB texels (one per lane) with their bytes grouped by channel: byte 16 c + p is
// channel c (blue, green, red, alpha) of lane p.
WIDE_INLINE __m512i bytesByChannel(__m512i texels) {
#ifdef AIRHOST_WIDE_WITHOUT_VBMI
    // Within each 128-bit lane (four texels) byte 4 c + q takes byte 4 q + c: dword 4 l + c holds
    // channel c of lanes 4 l .. 4 l + 3. Then dword 4 c + l takes dword 4 l + c.
    const __m512i inLane = _mm512_set4_epi32(0x0F0B0703, 0x0E0A0602, 0x0D090501, 0x0C080400);
    const __m512i across = _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0);
    return _mm512_permutexvar_epi32(across, _mm512_shuffle_epi8(texels, inLane));
#else
    return _mm512_permutexvar_epi8(planarOrder<4, 0>(), texels);
#endif
}

// The left (Right false) or right texels of sixteen pairs of neighbouring texels, eight 64-bit pairs
// in each of first and second, with their bytes grouped by channel as bytesByChannel gives them.
template <bool Right>
WIDE_INLINE __m512i pairBytesByChannel(__m512i first, __m512i second) {
#ifdef AIRHOST_WIDE_WITHOUT_VBMI
    // Dword i takes dword 2 i (+ 1) of the two registers: the texels in lane order.
    const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i index = Right ? _mm512_add_epi32(even, _mm512_set1_epi32(1)) : even;
    return bytesByChannel(_mm512_permutex2var_epi32(first, index, second));
#else
    constexpr int kTexelOffset = Right ? 4 : 0;  // bytes from the pair's start
    return _mm512_permutex2var_epi8(first, planarOrder<8, kTexelOffset>(), second);
#endif
}

// Sixteen 0xAARRGGBB texels (one per lane) as channel planes.
WIDE_INLINE Planes planesOfTexels(__m512i texels) {
    const __m512i bytes = bytesByChannel(texels);
    return Planes{_mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)),
                  _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1))};
}

// Channel planes of bytes (every word below 256) as sixteen 0xAARRGGBB texels.
WIDE_INLINE V16u texelsOfPlanes(const Planes& p) {
    const __m256i bg = _mm256_or_si256(_mm512_castsi512_si256(p.bg),
                                       _mm256_slli_epi16(_mm512_extracti64x4_epi64(p.bg, 1), 8));
    const __m256i ra = _mm256_or_si256(_mm512_castsi512_si256(p.ra),
                                       _mm256_slli_epi16(_mm512_extracti64x4_epi64(p.ra, 1), 8));
    return uints(
        _mm512_or_si512(_mm512_cvtepu16_epi32(bg), _mm512_slli_epi32(_mm512_cvtepu16_epi32(ra), 16)));
}

// Whether a channel byte read as a float in 0..1 and turned back into a byte (as the loops do) is
// the byte again, for every byte: then an opaque pixel whose colour is its texel's (the texture
// selected, or modulated by white) is the texel's bytes, and the float work is left out. The same
// operations as channelOf and toBytes, one value at a time.
bool byteRoundTripExact() {
    static const bool exact = [] {
        for (int t = 0; t < 256; ++t) {
            float x = static_cast<float>(t) * (1.0f / 255.0f) * 1.0f;
            x = x > 0.0f ? x : 0.0f;
            x = x < 1.0f ? x : 1.0f;
            if (static_cast<int32_t>(x * 255.0f + 0.5f) != t) return false;
        }
        return true;
    }();
    return exact;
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

// The texels at index (and, with Pairs, index + 1) of one level for every lane, when each row of
// eight lanes reads inside sixteen neighbouring texels (a texture drawn about one texel a pixel along
// its rows): two loads and a permute instead of sixteen fetches. The window of a row starts seven
// texels before its first lane's, so that rows running either way fit. False when a lane falls
// outside; the level has `count` texels and the spare ones behind them.
template <bool Pairs>
WIDE_INLINE bool windowFetch(const uint32_t* texels, int32_t count, V16i index, __m512i& first,
                             __m512i& second) {
    int base0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(raw(index))) - 7;
    int base1 = _mm_cvtsi128_si32(_mm512_extracti32x4_epi32(raw(index), 2)) - 7;
    base0 = base0 > 0 ? base0 : 0, base1 = base1 > 0 ? base1 : 0;
    // Sixteen texels from each base stay inside the level and its spare texels.
    if (base0 > count - 8 || base1 > count - 8) return false;
    const __m512i base = raw(kSecondRow != 0 ? splati(base1 - 16) : splati(base0));
    const __m512i at = _mm512_sub_epi32(raw(index), base);  // 0..15 in the first row, 16..31 in the second
    const __m512i top = raw(kSecondRow != 0 ? splati(Pairs ? 30 : 31) : splati(Pairs ? 14 : 15));
    if (_mm512_cmpgt_epu32_mask(at, top) | _mm512_cmplt_epu32_mask(at, raw(kSecondRow & 16))) return false;
    const __m512i w0 = _mm512_loadu_si512(texels + base0), w1 = _mm512_loadu_si512(texels + base1);
    first = _mm512_permutex2var_epi32(w0, at, w1);
    if (Pairs) second = _mm512_permutex2var_epi32(w0, _mm512_add_epi32(at, _mm512_set1_epi32(1)), w1);
    return true;
}

// The bilinear filter of the four texels of each lane, given as channel planes of bytes (left and
// right texel of the top row, of the bottom row) and the weights of the lanes.
WIDE_INLINE Planes filterPlanes(__m512i b0, __m512i b1, __m512i b2, __m512i b3, V16i wu, V16i wv) {
    auto planes = [](__m512i bytes) {
        return Planes{_mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)),
                      _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1))};
    };
    const __m512i fu16 = weightWords(wu), fv16 = weightWords(wv);
    const Planes upperPlanes = lerpPlanes(planes(b0), planes(b1), fu16);
    const Planes lowerPlanes = lerpPlanes(planes(b2), planes(b3), fu16);
    return lerpPlanes(upperPlanes, lowerPlanes, fv16);
}

// Fewer live lanes than this fetch their texels one by one (the other lanes stay zero); more fetch
// every lane, which assembles the registers without going through memory.
constexpr int kSparseLanes = 6;

// One sample per lane of a power-of-two texture whose addresses wrap or clamp, at the lane's level,
// as sampleLanes computes it lane by lane. Only the live lanes' results are used.
template <bool Linear>
WIDE_INLINE Planes sampleLevels(const SamplerView& s, LevelChoice choice, V16f u, V16f v, uint32_t live) {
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
    // A column or row of the level: wrapped by the mask, or clamped to the first and last.
    const bool clampU = s.addressU == kTaddressClamp, clampV = s.addressV == kTaddressClamp;
    // The helpers take what they use by value, so that it stays in registers.
    auto column = [clampU, wm](V16i i) {
        return clampU ? ints(_mm512_min_epi32(_mm512_max_epi32(raw(i), _mm512_setzero_si512()), raw(wm)))
                      : i & wm;
    };
    auto rowStart = [clampV, hm, shift](V16i i) {
        const V16i y = clampV
                           ? ints(_mm512_min_epi32(_mm512_max_epi32(raw(i), _mm512_setzero_si512()), raw(hm)))
                           : i & hm;
        return ints(_mm512_sllv_epi32(raw(y), raw(shift)));
    };
    const V16i x0 = column(iu);
    const V16i row0 = rowStart(iv);
    alignas(64) int32_t levels[16];
    if (!uniform) _mm512_store_si512(levels, raw(choice.level));
    const LevelPointers at{uniform ? s.levels + choice.uniform : s.levels, uniform ? nullptr : levels};
    alignas(64) int32_t top[16];
    _mm512_store_si512(top, raw(row0 + x0));
    const bool sparse = __builtin_popcount(live) < kSparseLanes;
    if (!Linear) {
        __m512i window, unused;
        if (uniform &&
            windowFetch<false>(at.levels[0], (s.maskW[choice.uniform] + 1) * (s.maskH[choice.uniform] + 1),
                               row0 + x0, window, unused))
            return planesOfTexels(window);
        if (!sparse) return planesOfTexels(fetchTexels(at, top));
        alignas(64) uint32_t texels[16] = {};
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            texels[i] = at.of(i)[top[i]];
        }
        return planesOfTexels(_mm512_load_si512(texels));
    }

    const V16i row1 = rowStart(iv + 1);
    alignas(64) int32_t bottom[16];
    _mm512_store_si512(bottom, raw(row1 + x0));
    const V16i wu = cvtt((fu - cvt(iu)) * 256.0f);
    const V16i wv = cvtt((fv - cvt(iv)) * 256.0f);
    // Each lane's texel and its right neighbour in one 64-bit load; a lane whose neighbour is not the
    // next texel (the last column wrapping to the first, or a clamped edge repeating its texel)
    // takes the neighbour's own texel instead.
    const V16i x1 = column(iu + 1);
    const __mmask16 edge = _mm512_cmpneq_epi32_mask(raw(x1), raw(x0 + 1));
    __m512i b0, b1, b2, b3;  // planes of the left and right texels of the top row, of the bottom row
    if (uniform && !sparse && !edge) {
        const int32_t count = (s.maskW[choice.uniform] + 1) * (s.maskH[choice.uniform] + 1);
        __m512i t0, t1, t2, t3;
        if (windowFetch<true>(at.levels[0], count, row0 + x0, t0, t1) &&
            windowFetch<true>(at.levels[0], count, row1 + x0, t2, t3)) {
            b0 = bytesByChannel(t0), b1 = bytesByChannel(t1);
            b2 = bytesByChannel(t2), b3 = bytesByChannel(t3);
            return filterPlanes(b0, b1, b2, b3, wu, wv);
        }
    }
    __m512i t01[2], t23[2];
    if (sparse) {
        alignas(64) int32_t first0[16], first1[16];
        _mm512_store_si512(first0, raw(row0 + x1));
        _mm512_store_si512(first1, raw(row1 + x1));
        alignas(64) uint64_t upper[16] = {}, lower[16] = {};
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            const uint32_t* texels = at.of(i);
            upper[i] = load64(texels + top[i]);
            lower[i] = load64(texels + bottom[i]);
            if ((edge >> i) & 1) {
                upper[i] = (upper[i] & 0xFFFFFFFFu) | static_cast<uint64_t>(texels[first0[i]]) << 32;
                lower[i] = (lower[i] & 0xFFFFFFFFu) | static_cast<uint64_t>(texels[first1[i]]) << 32;
            }
        }
        t01[0] = _mm512_load_si512(upper), t01[1] = _mm512_load_si512(upper + 8);
        t23[0] = _mm512_load_si512(lower), t23[1] = _mm512_load_si512(lower + 8);
    } else {
        t01[0] = fetchPairs(at, top, 0), t01[1] = fetchPairs(at, top, 8);
        t23[0] = fetchPairs(at, bottom, 0), t23[1] = fetchPairs(at, bottom, 8);
        if (edge) {
            alignas(64) int32_t first0[16], first1[16];
            _mm512_store_si512(first0, raw(row0 + x1));
            _mm512_store_si512(first1, raw(row1 + x1));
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
    }
    // The pairs' left and right texels.
    b0 = pairBytesByChannel<false>(t01[0], t01[1]);
    b1 = pairBytesByChannel<true>(t01[0], t01[1]);
    b2 = pairBytesByChannel<false>(t23[0], t23[1]);
    b3 = pairBytesByChannel<true>(t23[0], t23[1]);
    return filterPlanes(b0, b1, b2, b3, wu, wv);
}

WIDE_INLINE Planes sampleLevelsAs(const SamplerView& s, bool linear, LevelChoice choice, V16f u, V16f v,
                                  uint32_t live) {
    return linear ? sampleLevels<true>(s, choice, u, v, live) : sampleLevels<false>(s, choice, u, v, live);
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

// Mip-mapped sampling with equal filters of a power-of-two wrapped or clamped texture, each lane at its own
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
    Planes tex = sampleLevelsAs(s, linear, LevelChoice{l0, same ? first : -1}, u, v, live);
    if (linearMip) {
        const V16i f = cvtt((l - cvt(l0)) * 256.0f);
        // A weight of 0 keeps the first level as it is; a lane at the last level has weight 0.
        if (_mm512_mask_cmpneq_epi32_mask(static_cast<__mmask16>(live), raw(f), raw(splati(0)))) {
            const V16i next = l0 + 1;
            const V16i l1 = next < maxLevel ? next : splati(maxLevel);
            const int uniform = same && first < maxLevel ? first + 1 : -1;
            tex = lerpPlanes(tex, sampleLevelsAs(s, linear, LevelChoice{l1, uniform}, u, v, live),
                             weightWords(f));
        }
    }
    return tex;
}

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
    const bool white = s.flatColor && one(s.colorR) && one(s.colorG) && one(s.colorB);
    s.bytes = s.bytesAlways || (s.bytesIfWhite && white);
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
    WIDE_MEMBER V16i loadDepth(uint32_t live) const {
        return st.target.depth24 ? load(st.target.depth24, depthIndex, live)
                                 : load(st.target.depth16, depthIndex, live);
    }
    WIDE_MEMBER void storeDepth(uint32_t live, V16i z) const {
        if (st.target.depth24)
            store(st.target.depth24, depthIndex, live, z);
        else
            store(st.target.depth16, depthIndex, live, z);
    }
    WIDE_MEMBER V16u loadColor32(uint32_t live) const {
        return (V16u)load(reinterpret_cast<const uint32_t*>(st.target.color), colorIndex, live);
    }
    WIDE_MEMBER V16u loadColor16(uint32_t live) const {
        return (V16u)load(reinterpret_cast<const uint16_t*>(st.target.color), colorIndex, live);
    }
    WIDE_MEMBER void storeColor32(uint32_t live, V16u v) const {
        store(reinterpret_cast<uint32_t*>(st.target.color), colorIndex, live, (V16i)v);
    }
    WIDE_MEMBER void storeColor16(uint32_t live, V16u v) const {
        store(reinterpret_cast<uint16_t*>(st.target.color), colorIndex, live, (V16i)v);
    }
    WIDE_MEMBER uint32_t stencil(const StencilFace&, uint32_t live, uint32_t zPass) const {
        return live & zPass;
    }
};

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
        Planes texels;
        if (s.singleLevel && s.wrapRows) {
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
        if (texture == kTexModulate) {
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
        auto channel = [](V16u px, int shift) { return cvt((V16i)((px >> shift) & 255u)) * (1.0f / 255.0f); };
        const V16f dr = channel(dst, 16), dg = channel(dst, 8), db = channel(dst, 0);
        const V16f da = s.alphaOr || s.target565 ? splat(1.0f) : channel(dst, 24);
        if (blend == kBlendAlpha) {
            const V16f ia = 1.0f - a;
            r = r * a + dr * ia, g = g * a + dg * ia, b = b * a + db * ia, a = a * a + da * ia;
        } else if (blend == kBlendAlphaAdd) {
            r = r * a + dr, g = g * a + dg, b = b * a + db, a = a * a + da;
        } else if (blend == kBlendInvColor) {
            r = dr * (1.0f - r), g = dg * (1.0f - g), b = db * (1.0f - b), a = da * (1.0f - a);
        } else {
            r += dr, g += dg, b += db, a += da;
        }
    }
    if (s.target565) {
        const V16u r8 = toBytes(r), g8 = toBytes(g), b8 = toBytes(b);
        lanes.storeColor16(live, (r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3));
        return;
    }
    lanes.storeColor32(live,
                       (toBytes(a) << 24 | toBytes(r) << 16 | toBytes(g) << 8 | toBytes(b)) | s.alphaOr);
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

// ---- Triangles ----

// Blocks with at least this many covered pixels are shaded two rows at a time; the pixels of
// sparser blocks join a batch that is shaded sixteen at a time, lanes from one triangle or from
// several consecutive ones. Pixels of different triangles only share a batch when they are
// different pixels, so the order in which the batch is shaded does not matter.
constexpr int kDenseBlock = 40;
constexpr int kBatchTriangles = 16;

// Lane i of a row pair: column i % 8, row i / 8.
constexpr V16i kLaneColumn = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr V16i kLaneRow = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};

struct Batch {
    Setup state;               // of the state below, for that kernel
    void (*shadeAll)(Batch&);  // the kernel of the pixels waiting
    const PixelState* st;
    int count, triangles;
    int tileX, tileY;
    int rowLo, rowHi;  // rows of the tile with waiting pixels
    alignas(64) int32_t x[32];
    alignas(64) int32_t y[32];
    alignas(64) int32_t slot[32];  // each lane's triangle
    // By triangle: the a, b and c of each plane, and the pixel the planes start from.
    alignas(64) float coefficient[kSlots][3][kBatchTriangles];
    alignas(64) int32_t minX[kBatchTriangles];
    alignas(64) int32_t minY[kBatchTriangles];
    uint64_t occupied[64];  // waiting pixels, by row and column of the tile
};
static_assert(sizeof(Batch) <= sizeof(TriangleBatch::storage), "the batch does not fit its storage");
static_assert(alignof(Batch) <= alignof(TriangleBatch), "the batch is aligned more than its storage");

// Shades the waiting pixels (at most sixteen) and empties the batch.
template <int Z, int T, int B>
void shadeBatch(Batch& b) {
    if (b.count > 0) {
        const PixelState& st = *b.st;
        const Setup& s = b.state;
        const __m512i slot = _mm512_load_si512(b.slot);
        const V16i x = ints(_mm512_load_si512(b.x)), y = ints(_mm512_load_si512(b.y));
        const V16f fx = cvt(x - ints(_mm512_permutexvar_epi32(slot, _mm512_load_si512(b.minX))));
        const V16f fy = cvt(y - ints(_mm512_permutexvar_epi32(slot, _mm512_load_si512(b.minY))));
        Columns c;
        auto lanes = [&b, slot](int k, int i) {
            return (V16f)_mm512_permutexvar_ps(slot, _mm512_load_ps(b.coefficient[k][i]));
        };
        for (int k = 0; k < kSlots; ++k) {
            if (!s.used[k]) continue;
            c.a[k] = lanes(k, 0), c.b[k] = lanes(k, 1);
            c.column[k] = fx * c.a[k];
            c.row[k] = c.b[k];
            c.constant[k] = lanes(k, 2);
        }
        const uint32_t live = b.count >= 16 ? 0xFFFF : (1u << b.count) - 1;
        shade<Z, T, B>(s, c, ScatteredLanes(st, x, y, s.target565 ? 2 : 4), fy, live);
    }
    for (int r = b.rowLo; r <= b.rowHi; ++r) b.occupied[r] = 0;
    b.count = b.triangles = 0;
    b.rowLo = 64, b.rowHi = -1;
}

void finishBatch(TriangleBatch& storage) {
    Batch& b = *reinterpret_cast<Batch*>(storage.storage);
    if (b.count > 0) b.shadeAll(b);
}

// The batch of the tile's loop, made on first use.
WIDE_INLINE Batch& batchOf(TriangleBatch& storage) {
    if (storage.finish == nullptr) {
        // The storage's bytes hold the batch from now on (it is a plain record).
        Batch* b = reinterpret_cast<Batch*>(storage.storage);
        b->shadeAll = nullptr;
        b->st = nullptr;
        b->count = b->triangles = 0;
        b->rowLo = 64, b->rowHi = -1;
        for (uint64_t& row : b->occupied) row = 0;
        storage.finish = &finishBatch;
    }
    return *reinterpret_cast<Batch*>(storage.storage);
}

// Rasterises the part of a triangle inside the tile (x0, y0)-(x1, y1) with the same edge functions,
// fill rule and bounds as rasterizeTriangle, and shades what it covers (now or with the batch).
template <int Z, int T, int B>
void wideTriangle(const Tri& t, int x0, int y0, int x1, int y1, TriangleBatch& storage) {
    const int minX = t.minX > x0 ? t.minX : x0, maxX = t.maxX < x1 - 1 ? t.maxX : x1 - 1;
    const int minY = t.minY > y0 ? t.minY : y0, maxY = t.maxY < y1 - 1 ? t.maxY : y1 - 1;
    if (minX > maxX || minY > maxY) return;
    const PixelState& st = *t.state;
    Batch& b = batchOf(storage);
    // Pixels of another state or tile are shaded first; the stencil test needs rows of eight.
    const bool sameState = b.st == &st && b.shadeAll == &shadeBatch<Z, T, B>;
    if (b.count > 0 && (!sameState || b.tileX != x0 || b.tileY != y0)) b.shadeAll(b);
    if (!sameState) makeStateSetup<Z, T, B>(b.state, st);
    b.st = &st, b.shadeAll = &shadeBatch<Z, T, B>, b.tileX = x0, b.tileY = y0;
    const bool batch = !st.stencilEnable && x1 - x0 <= 64 && y1 - y0 <= 64;
    // The triangle's own set-up (flat planes) only for blocks shaded at once.
    Setup s;
    bool triangleSetUp = false;
    int slot = -1;  // this triangle's place in the batch
    // The loop's helpers name what they take: the batch and this triangle's slot in it by reference
    // (they change them), the rest by value.
    auto flush = [&b, &slot] {
        shadeBatch<Z, T, B>(b);
        slot = -1;
    };

    int64_t e0[3];  // edge value at pixel (0, 0), with the fill-rule bias
    int32_t stepX[3], stepY[3];
    V16u laneStep[3];  // edge change from a row pair's first pixel to each lane
    for (int e = 0; e < 3; ++e) {
        const int a = e, bb = (e + 1) % 3;
        const int32_t dx = t.x[bb] - t.x[a], dy = t.y[bb] - t.y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        stepX[e] = -dy * 16;
        stepY[e] = dx * 16;
        e0[e] =
            static_cast<int64_t>(dx) * (-t.y[a]) - static_cast<int64_t>(dy) * (-t.x[a]) + (topLeft ? 0 : -1);
        laneStep[e] = (V16u)(kLaneColumn * stepX[e] + kLaneRow * stepY[e]);
    }
    // Adds the covered lanes m of a row pair (lane i at (x + i % 8, y + i / 8)) to the batch; waiting
    // pixels of earlier triangles under them are shaded first.
    auto enqueue = [&b, &slot, &flush, &t, x0, y0](uint32_t m, int x, int y) {
        const int r = y - y0, shift = x - x0;
        if (b.count > 0 && (((b.occupied[r] >> shift) & (m & 0xFF)) ||
                            (r + 1 < 64 && ((b.occupied[r + 1] >> shift) & (m >> 8)))))
            flush();
        const V16i px = kLaneColumn + x, py = kLaneRow + y;
        while (m) {
            if (slot < 0) {
                if (b.triangles == kBatchTriangles) flush();
                slot = b.triangles++;
                for (int k = 0; k < kSlots; ++k) {
                    if (!b.state.used[k]) continue;
                    const float* pl = t.planes + b.state.offset[k];
                    b.coefficient[k][0][slot] = pl[0];
                    b.coefficient[k][1][slot] = pl[1];
                    b.coefficient[k][2][slot] = pl[2];
                }
                b.minX[slot] = t.minX;
                b.minY[slot] = t.minY;
            }
            const int room = 16 - b.count;
            const uint32_t take = __builtin_popcount(m) <= room ? m : _pdep_u32((1u << room) - 1, m);
            const __mmask16 k = static_cast<__mmask16>(take);
            _mm512_storeu_si512(b.x + b.count, _mm512_maskz_compress_epi32(k, raw(px)));
            _mm512_storeu_si512(b.y + b.count, _mm512_maskz_compress_epi32(k, raw(py)));
            _mm512_storeu_si512(b.slot + b.count, _mm512_set1_epi32(slot));
            b.occupied[r] |= static_cast<uint64_t>(take & 0xFF) << shift;
            if (r + 1 < 64) b.occupied[r + 1] |= static_cast<uint64_t>(take >> 8) << shift;
            b.rowLo = r < b.rowLo ? r : b.rowLo;
            b.rowHi = r + 1 > b.rowHi ? (r + 1 < 64 ? r + 1 : 63) : b.rowHi;
            b.count += __builtin_popcount(take);
            m &= ~take;
            if (b.count == 16) flush();
        }
    };

    // A triangle inside eight columns and eight rows (most small ones): its rows two at a time from
    // its first column, with the edge values of its first pixel when they and their steps are small.
    if (batch && maxX - minX < 8 && maxY - minY < 8) {
        int32_t first[3];
        bool small = true;
        for (int e = 0; e < 3; ++e) {
            const int64_t v =
                e0[e] + static_cast<int64_t>(stepX[e]) * minX + static_cast<int64_t>(stepY[e]) * minY;
            small = small && v > -(int64_t{1} << 29) && v < (int64_t{1} << 29) && stepX[e] > -(1 << 24) &&
                    stepX[e] < (1 << 24) && stepY[e] > -(1 << 24) && stepY[e] < (1 << 24);
            first[e] = static_cast<int32_t>(v);
        }
        if (small) {
            const uint32_t columns = (1u << (maxX - minX + 1)) - 1;
            for (int y = minY; y <= maxY; y += 2) {
                uint32_t m = columns | (y + 1 <= maxY ? columns << 8 : 0);
                for (int e = 0; e < 3 && m; ++e) {
                    const V16u value = laneStep[e] + static_cast<uint32_t>(first[e] + stepY[e] * (y - minY));
                    m &= _mm512_cmpge_epi32_mask(raw(value), _mm512_setzero_si512());
                }
                if (m) enqueue(m, minX, y);
            }
            return;
        }
    }
    for (int by = minY & ~7; by <= maxY; by += 8) {
        const int rowLo = minY - by > 0 ? minY - by : 0, rowHi = maxY - by < 7 ? maxY - by : 7;
        for (int bx = minX & ~7; bx <= maxX; bx += 8) {
            const int colLo = minX - bx > 0 ? minX - bx : 0, colHi = maxX - bx < 7 ? maxX - bx : 7;
            const uint32_t colMask = (0xFFu >> (7 - colHi)) & (0xFFu << colLo);
            bool partial[3];
            int32_t base[3];
            bool empty = false;
            for (int e = 0; e < 3 && !empty; ++e) {
                const int64_t v =
                    e0[e] + static_cast<int64_t>(stepX[e]) * bx + static_cast<int64_t>(stepY[e]) * by;
                const int64_t sx = static_cast<int64_t>(stepX[e]) * 7,
                              sy = static_cast<int64_t>(stepY[e]) * 7;
                const int64_t lo = v + (sx < 0 ? sx : 0) + (sy < 0 ? sy : 0);
                const int64_t hi = v + (sx > 0 ? sx : 0) + (sy > 0 ? sy : 0);
                if (hi < 0) empty = true;
                partial[e] = lo < 0;
                base[e] = partial[e] ? static_cast<int32_t>(v) : 0;
            }
            if (empty) continue;
            // Coverage of the four row pairs.
            uint32_t pairs[4];
            int covered = 0;
            for (int p = 0; p < 4; ++p) {
                const int j = 2 * p;
                uint32_t m = (j >= rowLo && j <= rowHi ? colMask : 0) |
                             (j + 1 >= rowLo && j + 1 <= rowHi ? colMask << 8 : 0);
                for (int e = 0; e < 3 && m; ++e) {
                    if (!partial[e]) continue;
                    const V16u value = laneStep[e] + static_cast<uint32_t>(base[e] + stepY[e] * j);
                    m &= _mm512_cmpge_epi32_mask(raw(value), _mm512_setzero_si512());
                }
                pairs[p] = m;
                covered += __builtin_popcount(m);
            }
            if (!covered) continue;
            // Waiting pixels of earlier triangles under these ones go first.
            const int shift = bx - x0;
            auto overlaps = [&b, &pairs, by, y0, shift](int p) {
                const int r = by + 2 * p - y0;
                return ((b.occupied[r] >> shift) & (pairs[p] & 0xFF)) ||
                       (r + 1 < 64 && ((b.occupied[r + 1] >> shift) & (pairs[p] >> 8)));
            };
            if (!batch || covered >= kDenseBlock) {
                if (b.count > 0 && batch)
                    for (int p = 0; p < 4; ++p)
                        if (pairs[p] && overlaps(p)) {
                            flush();
                            break;
                        }
                uint8_t rows[8];
                for (int p = 0; p < 4; ++p) {
                    rows[2 * p] = static_cast<uint8_t>(pairs[p]);
                    rows[2 * p + 1] = static_cast<uint8_t>(pairs[p] >> 8);
                }
                shadeDenseBlock<Z, T, B>(b.state, s, triangleSetUp, t, bx, by, rows);
                continue;
            }
            for (int p = 0; p < 4; ++p)
                if (pairs[p]) enqueue(pairs[p], bx, by + 2 * p);
        }
    }
}

using KernelTable = BlockKernel[3][3][kFastBlendModes];
using TriangleTable = TriangleKernel[3][3][kFastBlendModes];

struct BlockLoops {
    template <int Z, int T, int B>
    static BlockKernel of() {
        return &wideKernel<Z, T, B>;
    }
};
struct TriangleLoops {
    template <int Z, int T, int B>
    static TriangleKernel of() {
        return &wideTriangle<Z, T, B>;
    }
};

struct Tables {
    KernelTable kernels{};
    TriangleTable triangles{};
    Tables() {
        fillLoopTable<BlockLoops>(kernels);
        fillLoopTable<TriangleLoops>(triangles);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace
}  // namespace AIRHOST_WIDE_NS

const BlockKernel (*AIRHOST_WIDE_KERNEL_TABLE())[3][3][kFastBlendModes] {
    return &AIRHOST_WIDE_NS::tables().kernels;
}

const TriangleKernel (*AIRHOST_WIDE_TRIANGLE_TABLE())[3][3][kFastBlendModes] {
    return &AIRHOST_WIDE_NS::tables().triangles;
}

}  // namespace plat::d3d9
