// The specialised pixel loops for processors with AVX2 and FMA (chosen at run time) that take whole
// triangles, as kernels_wide.cpp does with sixteen lanes on AVX-512: coverage with vector edge
// functions; blocks with many covered pixels shaded row by row with the column parts of the planes
// and the flat planes worked out once; the pixels of sparse blocks and small triangles gathered in a
// per-tile batch and shaded eight at a time, lanes from several consecutive triangles. Power-of-two
// textures that wrap or clamp are fetched as windows of sixteen texels along a row (or texel by
// texel) and filtered in 16-bit fixed point on channel planes, each lane at its own mip level. Every
// value goes through the same floating-point operations in the same order as in kernels_impl.h
// (contraction is off), so the pictures are the same bit for bit.
//
// This file is compiled with -mavx2 -mfma: it uses no inline function with external linkage (nothing
// from the standard library's templates), so that none of its code can stand in for the baseline
// copies elsewhere.
#include <immintrin.h>

#include <cstring>

#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"
#include "platform/d3d9/texture_sampling.h"

namespace plat::d3d9 {
namespace avx2_triangles {
namespace {

enum ZMode { kZOff, kZTest, kZTestWrite };
enum TexMode { kTexNone, kTexModulate, kTexSelect };
// kBlendAlphaAdd: source times its alpha added to the target; kBlendInvColor: the target times one
// minus the source (a darkening layer).
enum BlendMode { kBlendOff, kBlendAlpha, kBlendAdd, kBlendAlphaAdd, kBlendInvColor, kBlendModes };
static_assert(kBlendModes == kFastBlendModes);

typedef float V8f __attribute__((vector_size(32)));
typedef int32_t V8i __attribute__((vector_size(32)));
typedef uint32_t V8u __attribute__((vector_size(32)));

#define AVX2_INLINE static inline __attribute__((always_inline))
#define AVX2_MEMBER inline __attribute__((always_inline))

constexpr V8f kColumn = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr V8i kLane = {0, 1, 2, 3, 4, 5, 6, 7};

AVX2_INLINE V8f splat(float v) { return V8f{} + v; }
AVX2_INLINE V8i splati(int32_t v) { return V8i{} + v; }
AVX2_INLINE V8i cvtt(V8f x) { return __builtin_convertvector(x, V8i); }
AVX2_INLINE V8f cvt(V8i x) { return __builtin_convertvector(x, V8f); }
AVX2_INLINE __m256i raw(V8i v) { return (__m256i)v; }
AVX2_INLINE V8i ints(__m256i v) { return (V8i)v; }

// x > y ? x : y and x < y ? x : y in one instruction each (a NaN x gives y, as the comparisons do).
AVX2_INLINE V8f maxv(V8f x, V8f y) { return (V8f)_mm256_max_ps((__m256)x, (__m256)y); }
AVX2_INLINE V8f minv(V8f x, V8f y) { return (V8f)_mm256_min_ps((__m256)x, (__m256)y); }
AVX2_INLINE V8i maxi(V8i x, V8i y) { return ints(_mm256_max_epi32(raw(x), raw(y))); }
AVX2_INLINE V8i mini(V8i x, V8i y) { return ints(_mm256_min_epi32(raw(x), raw(y))); }

// Clamp to 0..1; NaN becomes 0.
AVX2_INLINE V8f clampv(V8f x) { return minv(maxv(x, splat(0.0f)), splat(1.0f)); }
AVX2_INLINE V8u toBytes(V8f x) { return (V8u)cvtt(clampv(x) * 255.0f + 0.5f); }

// The lanes whose comparison held, as bits.
AVX2_INLINE uint32_t bits(V8i m) { return static_cast<uint32_t>(_mm256_movemask_ps((__m256)m)); }

// Lane i of the mask is all ones when bit i of m is set.
AVX2_INLINE __m256i laneMask(uint32_t m) {
    return raw((splati(static_cast<int32_t>(m)) & (V8i{1, 2, 4, 8, 16, 32, 64, 128})) != 0);
}

// A row of eight values from memory (only the lanes of live are read or written).
AVX2_INLINE V8i loadRow32(const uint32_t* row, uint32_t live) {
    if (live == 0xFF) return ints(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)));
    return ints(_mm256_maskload_epi32(reinterpret_cast<const int*>(row), laneMask(live)));
}
AVX2_INLINE V8i loadRow16(const uint16_t* row, uint32_t live) {
    if (live == 0xFF)
        return ints(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row))));
    alignas(32) int32_t v[8] = {};
    for (uint32_t m = live; m; m &= m - 1) v[__builtin_ctz(m)] = row[__builtin_ctz(m)];
    return ints(_mm256_load_si256(reinterpret_cast<const __m256i*>(v)));
}
AVX2_INLINE void storeRow32(uint32_t* row, uint32_t live, V8i v) {
    if (live == 0xFF)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), raw(v));
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(row), laneMask(live), raw(v));
}
AVX2_INLINE void storeRow16(uint16_t* row, uint32_t live, V8i v) {
    alignas(32) int32_t w[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(w), raw(v));
    for (uint32_t m = live; m; m &= m - 1) row[__builtin_ctz(m)] = static_cast<uint16_t>(w[__builtin_ctz(m)]);
}

// ---- Texture sampling ----

// Texels are kept as eight 0xAARRGGBB values, lane i the texel of lane i, and filtered on 16-bit
// channels unpacked in place (two texels a 128-bit half), so that a texel register needs no
// reordering on the way in or out.

// The four channels in 0..1 (value / 255, as the kernels read texels).
struct Channels {
    V8f r, g, b, a;
};

// Byte k of each lane's texel (k = 0 blue .. 3 alpha) in 0..1.
AVX2_INLINE V8f channelOf(__m256i texels, int k) {
    const __m256i pick =
        _mm256_setr_epi32(k | 0x80808000, (4 + k) | 0x80808000, (8 + k) | 0x80808000, (12 + k) | 0x80808000,
                          k | 0x80808000, (4 + k) | 0x80808000, (8 + k) | 0x80808000, (12 + k) | 0x80808000);
    return cvt(ints(_mm256_shuffle_epi8(texels, pick))) * (1.0f / 255.0f);
}

// Alpha only when asked for (it is 0 otherwise).
AVX2_INLINE Channels channelsOf(__m256i texels, bool alpha) {
    return Channels{channelOf(texels, 2), channelOf(texels, 1), channelOf(texels, 0),
                    alpha ? channelOf(texels, 3) : V8f{}};
}

// ((a * (256 - f) + b * f) >> 8) per 16-bit channel, as lerpTexel computes it per byte.
AVX2_INLINE __m256i lerpWords(__m256i a, __m256i b, __m256i f, __m256i g) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
}

// The weights f (0..255) of the lanes on the four words of each of their texels, in the order of
// texels unpacked from the low eight bytes of each half (lanes 0, 1 and 4, 5: low) and from the high
// ones (2, 3 and 6, 7: high), and 256 - f beside them.
struct TexelWeights {
    __m256i low, high, restLow, restHigh;
};
AVX2_INLINE TexelWeights texelWeights(V8i f) {
    const __m256i low = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0,
                                         1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i high = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9,
                                          8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i full = _mm256_set1_epi16(256);
    TexelWeights w;
    w.low = _mm256_shuffle_epi8(raw(f), low), w.high = _mm256_shuffle_epi8(raw(f), high);
    w.restLow = _mm256_sub_epi16(full, w.low), w.restHigh = _mm256_sub_epi16(full, w.high);
    return w;
}

// Texels as 16-bit channels: the low eight bytes of each half (texels of lanes 0, 1, 4, 5) and the high.
struct TexelWords {
    __m256i low, high;
};
AVX2_INLINE TexelWords wordsOf(__m256i texels) {
    const __m256i zero = _mm256_setzero_si256();
    return TexelWords{_mm256_unpacklo_epi8(texels, zero), _mm256_unpackhi_epi8(texels, zero)};
}
AVX2_INLINE TexelWords lerpTexelWords(const TexelWords& a, const TexelWords& b, const TexelWeights& w) {
    return TexelWords{lerpWords(a.low, b.low, w.low, w.restLow),
                      lerpWords(a.high, b.high, w.high, w.restHigh)};
}
AVX2_INLINE __m256i texelsOf(const TexelWords& t) { return _mm256_packus_epi16(t.low, t.high); }

// Each channel of texels a and b mixed by the lane's weight f (0..255), as lerpTexel does.
AVX2_INLINE __m256i lerpTexels(__m256i a, __m256i b, V8i f) {
    return texelsOf(lerpTexelWords(wordsOf(a), wordsOf(b), texelWeights(f)));
}

AVX2_INLINE uint64_t load64(const uint32_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The level each lane reads from: one for all, or a table by lane.
struct LevelPointers {
    const uint32_t* const* levels;
    const int32_t* level;  // per lane; null when every lane reads levels[0]
    AVX2_MEMBER const uint32_t* of(int lane) const { return level ? levels[level[lane]] : levels[0]; }
};

// Every lane at level `uniform` (>= 0), or each lane at its own level (uniform < 0).
struct LevelChoice {
    V8i level;
    int uniform;
};

// Eight texels at index[i] of each lane's level.
AVX2_INLINE __m256i fetchTexels(const LevelPointers& at, const int32_t* index) {
    __m128i q[2];
    for (int k = 0; k < 2; ++k) {
        const int i = 4 * k;
        __m128i v = _mm_cvtsi32_si128(static_cast<int>(at.of(i)[index[i]]));
        v = _mm_insert_epi32(v, static_cast<int>(at.of(i + 1)[index[i + 1]]), 1);
        v = _mm_insert_epi32(v, static_cast<int>(at.of(i + 2)[index[i + 2]]), 2);
        q[k] = _mm_insert_epi32(v, static_cast<int>(at.of(i + 3)[index[i + 3]]), 3);
    }
    return _mm256_inserti128_si256(_mm256_castsi128_si256(q[0]), q[1], 1);
}

// Four 64-bit words at texel index[i] of each lane's level (lanes first .. first + 3).
AVX2_INLINE __m256i fetchPairs(const LevelPointers& at, const int32_t* index, int first) {
    __m128i q[2];
    for (int k = 0; k < 2; ++k) {
        const int i = first + 2 * k;
        const __m128i lo = _mm_cvtsi64_si128(static_cast<long long>(load64(at.of(i) + index[i])));
        q[k] = _mm_insert_epi64(lo, static_cast<long long>(load64(at.of(i + 1) + index[i + 1])), 1);
    }
    return _mm256_inserti128_si256(_mm256_castsi128_si256(q[0]), q[1], 1);
}

// Texel i (0..15) of the window of sixteen held in w0 and w1, for every lane. (The helpers of the
// sampling loops are functions, not lambdas taking their surroundings by reference: those made the
// compiler build their closures on every entry of a block's loop.)
AVX2_INLINE __m256i pickOfWindow(__m256i w0, __m256i w1, V8i i) {
    const __m256i low = _mm256_permutevar8x32_epi32(w0, raw(i)),
                  high = _mm256_permutevar8x32_epi32(w1, raw(i));
    return _mm256_blendv_epi8(low, high, raw(i > 7));
}

// The texels at index (and, with Pairs, index + 1) of one level for every lane, when the row of
// eight lanes reads inside sixteen neighbouring texels (a texture drawn about one texel a pixel or
// larger): two loads and permutes instead of eight fetches. The window starts seven texels before
// the first lane's, so that rows running either way fit. False when a lane falls outside; the level
// has `count` texels and the spare ones behind them.
template <bool Pairs>
AVX2_INLINE bool windowFetch(const uint32_t* texels, int32_t count, V8i index, __m256i& first,
                             __m256i& second) {
    const int lane0 = _mm_cvtsi128_si32(_mm256_castsi256_si128(raw(index)));
    if (lane0 <= count - 8) {
        // Every lane within the eight texels from the first lane's (a row running forwards at about a
        // texel a pixel): one permute of eight texels each, the right neighbours from the eight after.
        const V8i at = index - lane0;
        if (_mm256_testz_si256(raw(at), raw(splati(~7)))) {
            first = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + lane0)), raw(at));
            if (Pairs)
                second = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + lane0 + 1)), raw(at));
            return true;
        }
    }
    int base = lane0 - 7;
    base = base > 0 ? base : 0;
    if (base > count - 8) return false;  // sixteen texels from the base stay inside the level and its spare
    const V8i at = index - base;
    const V8i top = splati(Pairs ? 14 : 15);
    if (bits((at > top) | (at < 0))) return false;
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + base + 8));
    first = pickOfWindow(w0, w1, at);
    if (Pairs) second = pickOfWindow(w0, w1, at + 1);
    return true;
}

// The bilinear filter of the four texels of each lane (left and right texel of the top row, of the
// bottom row) and the weights of the lanes.
AVX2_INLINE __m256i filterTexels(__m256i t0, __m256i t1, __m256i t2, __m256i t3, V8i wu, V8i wv) {
    // The rows' mixes stay in words (every value stays within a byte) until the last one.
    const TexelWeights across = texelWeights(wu);
    return texelsOf(lerpTexelWords(lerpTexelWords(wordsOf(t0), wordsOf(t1), across),
                                   lerpTexelWords(wordsOf(t2), wordsOf(t3), across), texelWeights(wv)));
}

// The left (even) and right (odd) texels of the pairs of lanes 0..3 (a) and 4..7 (b).
AVX2_INLINE void splitPairs(__m256i a, __m256i b, __m256i& left, __m256i& right) {
    const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
    // [a0 a2 b0 b2 | a1 a3 b1 b3] by 64-bit pairs, then the quarters put in order.
    const __m256i even = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i odd = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    left = _mm256_permute4x64_epi64(even, _MM_SHUFFLE(3, 1, 2, 0));
    right = _mm256_permute4x64_epi64(odd, _MM_SHUFFLE(3, 1, 2, 0));
}

// Each lane's entry of a table by level (sixteen entries).
AVX2_INLINE __m256i levelEntry(const void* table, V8i level) {
    const auto* t = static_cast<const __m256i*>(table);
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(_mm256_loadu_si256(t), raw(level)),
                              _mm256_permutevar8x32_epi32(_mm256_loadu_si256(t + 1), raw(level)),
                              raw(level > 7));
}

// A column of a level: wrapped by the mask, or clamped to the first and last.
AVX2_INLINE V8i columnOf(V8i i, bool clamp, V8i mask) {
    return clamp ? mini(maxi(i, splati(0)), mask) : i & mask;
}

// The first texel of a row of a level, the row wrapped or clamped alike.
AVX2_INLINE V8i rowStartOf(V8i i, bool clamp, V8i mask, V8i shift) {
    const V8i y = clamp ? mini(maxi(i, splati(0)), mask) : i & mask;
    return ints(_mm256_sllv_epi32(raw(y), raw(shift)));
}

// Fewer live lanes than this fetch their texels one by one (the other lanes stay zero); more fetch
// every lane, which assembles the registers without going through memory.
constexpr int kSparseLanes = 4;

// One sample per lane of a power-of-two texture whose addresses wrap or clamp, at the lane's level,
// as sampleLanes computes it lane by lane. Only the live lanes' results are used.
template <bool Linear>
AVX2_INLINE __m256i sampleLevels(const SamplerView& s, LevelChoice choice, V8f u, V8f v, uint32_t live) {
    V8f fw, fh;
    V8i wm, hm, shift;
    const bool uniform = choice.uniform >= 0;
    if (uniform) {
        const int l = choice.uniform;
        fw = splat(s.widthF[l]), fh = splat(s.heightF[l]);
        wm = splati(s.maskW[l]), hm = splati(s.maskH[l]), shift = splati(s.shiftW[l]);
    } else {
        // Each lane's entry of a table of sixteen levels: two permutes and a blend.
        const V8i l = choice.level;
        fw = (V8f)levelEntry(s.widthF, l), fh = (V8f)levelEntry(s.heightF, l);
        wm = ints(levelEntry(s.maskW, l)), hm = ints(levelEntry(s.maskH, l)),
        shift = ints(levelEntry(s.shiftW, l));
    }
    const V8f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V8f fu = u * fw, fv = v * fh;
    fu = minv(maxv(fu, lo), hi);
    fv = minv(maxv(fv, lo), hi);
    if (Linear) fu -= 0.5f, fv -= 0.5f;
    // The values are whole numbers well inside the int range once rounded down, so converting the
    // rounded value gives what truncating and stepping down gives.
    const V8f flooredU = (V8f)_mm256_floor_ps((__m256)fu), flooredV = (V8f)_mm256_floor_ps((__m256)fv);
    const V8i iu = cvtt(flooredU), iv = cvtt(flooredV);
    // A column or row of the level: wrapped by the mask, or clamped to the first and last.
    const bool clampU = s.addressU == kTaddressClamp, clampV = s.addressV == kTaddressClamp;
    const V8i x0 = columnOf(iu, clampU, wm);
    const V8i row0 = rowStartOf(iv, clampV, hm, shift);
    alignas(32) int32_t levels[8];
    if (!uniform) _mm256_store_si256(reinterpret_cast<__m256i*>(levels), raw(choice.level));
    const LevelPointers at{uniform ? s.levels + choice.uniform : s.levels, uniform ? nullptr : levels};
    const bool sparse = __builtin_popcount(live) < kSparseLanes;
    if (!Linear) {
        __m256i window, unused;
        if (uniform &&
            windowFetch<false>(at.levels[0], (s.maskW[choice.uniform] + 1) * (s.maskH[choice.uniform] + 1),
                               row0 + x0, window, unused))
            return window;
        alignas(32) int32_t top[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(top), raw(row0 + x0));
        if (!sparse) return fetchTexels(at, top);
        alignas(32) uint32_t texels[8] = {};
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            texels[i] = at.of(i)[top[i]];
        }
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(texels));
    }

    const V8i row1 = rowStartOf(iv + 1, clampV, hm, shift);
    const V8i wu = cvtt((fu - flooredU) * 256.0f);
    const V8i wv = cvtt((fv - flooredV) * 256.0f);
    // Each lane's texel and its right neighbour in one 64-bit load; a lane whose neighbour is not the
    // next texel (the last column wrapping to the first, or a clamped edge repeating its texel)
    // takes the neighbour's own texel instead.
    const V8i x1 = columnOf(iu + 1, clampU, wm);
    const uint32_t edge = bits(x1 != x0 + 1);
    __m256i t0, t1, t2, t3;  // the left and right texels of the top row, of the bottom row
    if (uniform && !sparse && !edge) {
        const int32_t count = (s.maskW[choice.uniform] + 1) * (s.maskH[choice.uniform] + 1);
        if (windowFetch<true>(at.levels[0], count, row0 + x0, t0, t1) &&
            windowFetch<true>(at.levels[0], count, row1 + x0, t2, t3))
            return filterTexels(t0, t1, t2, t3, wu, wv);
    }
    alignas(32) int32_t top[8], bottom[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(top), raw(row0 + x0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(bottom), raw(row1 + x0));
    if (sparse) {
        alignas(32) uint32_t l0[8] = {}, r0[8] = {}, l1[8] = {}, r1[8] = {};
        alignas(32) int32_t first0[8], first1[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(first0), raw(row0 + x1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(first1), raw(row1 + x1));
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            const uint32_t* texels = at.of(i);
            l0[i] = texels[top[i]], r0[i] = texels[first0[i]];
            l1[i] = texels[bottom[i]], r1[i] = texels[first1[i]];
        }
        auto load = [](const uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); };
        return filterTexels(load(l0), load(r0), load(l1), load(r1), wu, wv);
    }
    splitPairs(fetchPairs(at, top, 0), fetchPairs(at, top, 4), t0, t1);
    splitPairs(fetchPairs(at, bottom, 0), fetchPairs(at, bottom, 4), t2, t3);
    if (edge) {
        alignas(32) int32_t first0[8], first1[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(first0), raw(row0 + x1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(first1), raw(row1 + x1));
        alignas(32) uint32_t patch0[8] = {}, patch1[8] = {};
        for (uint32_t m = edge; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            patch0[i] = at.of(i)[first0[i]];
            patch1[i] = at.of(i)[first1[i]];
        }
        const __m256i which = laneMask(edge);
        t1 = _mm256_blendv_epi8(t1, _mm256_load_si256(reinterpret_cast<const __m256i*>(patch0)), which);
        t3 = _mm256_blendv_epi8(t3, _mm256_load_si256(reinterpret_cast<const __m256i*>(patch1)), which);
    }
    return filterTexels(t0, t1, t2, t3, wu, wv);
}

AVX2_INLINE __m256i sampleLevelsAs(const SamplerView& s, bool linear, LevelChoice choice, V8f u, V8f v,
                                   uint32_t live) {
    return linear ? sampleLevels<true>(s, choice, u, v, live) : sampleLevels<false>(s, choice, u, v, live);
}

// log2 as fastLog2 computes it.
AVX2_INLINE V8f log2v(V8f x) {
    const V8f lo = splat(1e-30f), hi = splat(1e30f);
    x = minv(maxv(x, lo), hi);
    const V8i b = (V8i)x;
    const V8f e = cvt(((b >> 23) & 255) - 127);
    const V8f m = (V8f)((b & 0x007FFFFF) | 0x3F800000);
    return e + (m - 1.0f);
}

// Mip-mapped sampling with equal filters of a power-of-two wrapped or clamped texture, each lane at
// its own level(s) as sampleMipRow and sampleLanes choose them.
AVX2_INLINE __m256i sampleMip(const SamplerView& s, V8f u, V8f v, V8f lod, uint32_t live) {
    const int maxLevel = s.levelCount - 1;
    const float top = static_cast<float>(maxLevel);
    const bool linearMip = s.mipFilter == kTexfLinear;
    V8f l = linearMip ? lod : lod + 0.5f;
    l = minv(l, splat(top));
    l = lod > 0.0f ? l : splat(0.0f);
    const V8i l0 = cvtt(l);
    // One level for every live lane (the common case) needs no look-ups by lane; the other lanes
    // are not used, and any level addresses memory inside the texture.
    const int first = live ? l0[__builtin_ctz(live)] : 0;
    const bool same = (bits(l0 != splati(first)) & live) == 0;
    const bool linear = s.minFilter == kTexfLinear;
    __m256i tex = sampleLevelsAs(s, linear, LevelChoice{l0, same ? first : -1}, u, v, live);
    if (linearMip) {
        const V8i f = cvtt((l - cvt(l0)) * 256.0f);
        // A weight of 0 keeps the first level as it is; a lane at the last level has weight 0.
        if (bits(f != 0) & live) {
            const V8i l1 = mini(l0 + 1, splati(maxLevel));
            const int uniform = same && first < maxLevel ? first + 1 : -1;
            tex = lerpTexels(tex, sampleLevelsAs(s, linear, LevelChoice{l1, uniform}, u, v, live), f);
        }
    }
    return tex;
}

// ---- Shading ----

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
    s.st = &st;
    for (int k = 0; k < kSlots; ++k) s.used[k] = false, s.plane[k] = Plane{};
    for (int k = kSlotZ; k <= kSlotA; ++k) s.used[k] = true;
    if (T != kTexNone) s.used[kSlotU] = s.used[kSlotV] = true;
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
    s.singleLevel = T != kTexNone && !st.fastNeedsLod;
    s.wrapRows = T != kTexNone && sv.pow2Rows;
    s.mipRows = s.wrapRows && st.fastNeedsLod && sv.mipFilter != kTexfNone && sv.levelCount > 1 &&
                sv.minFilter == sv.magFilter;
    s.linear = T != kTexNone && sv.magFilter == kTexfLinear;
    // Alpha only matters for blending, the alpha test and targets that keep it (an X8R8G8B8 target
    // sets it to opaque, R5G6B5 has none).
    s.needAlpha = B != kBlendOff || st.alphaTest || (!s.target565 && !s.alphaOr);
    s.textureAlpha = s.needAlpha && (st.fastAlphaSource == 1 || st.fastAlphaSource == 2);
    s.flatW = s.flatColor = false;
    const bool bytePath = T != kTexNone && B == kBlendOff && s.alphaOr && !st.specular && st.fogMode == 0 &&
                          !st.alphaTest && !st.stencilEnable && st.colorWriteMask == 0xF &&
                          byteRoundTripExact();
    s.bytesAlways = bytePath && T == kTexSelect;
    s.bytesIfWhite = bytePath && T == kTexModulate;
    s.bytes = s.bytesAlways;
    s.white = false;
    // Dense blocks take leanBlock in a state without specular, fog, alpha test or stencil that writes
    // every channel of a 32-bit target, its texture read from one level of wrapped or clamped
    // power-of-two rows, for a triangle of flat colour (and 1/w) whose texture coordinates change.
    s.leanState = T != kTexNone && s.singleLevel && s.wrapRows && !s.target565 && !st.stencilEnable &&
                  !st.alphaTest && !st.specular && st.fogMode == 0 && st.colorWriteMask == 0xF;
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
    if (Z != kZOff && s.plane[kSlotZ].flat)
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
    if (s.singleLevel && s.wrapRows) return sampleLevelsAs(sv, s.linear, LevelChoice{V8i{}, 0}, u, v, live);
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
template <int B>
AVX2_INLINE void blendWith(V8u dst, bool keepAlpha, V8f& r, V8f& g, V8f& b, V8f& a) {
    const __m256i px = (__m256i)dst;
    const V8f dr = channelOf(px, 2), dg = channelOf(px, 1), db = channelOf(px, 0);
    const V8f da = keepAlpha ? channelOf(px, 3) : splat(1.0f);
    if (B == kBlendAlpha) {
        const V8f ia = 1.0f - a;
        r = r * a + dr * ia, g = g * a + dg * ia, b = b * a + db * ia;
        if (keepAlpha) a = a * a + da * ia;
    } else if (B == kBlendAlphaAdd) {
        r = r * a + dr, g = g * a + dg, b = b * a + db;
        if (keepAlpha) a = a * a + da;
    } else if (B == kBlendInvColor) {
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
    V8i zq{};
    uint32_t zPass = 0xFF;
    if (Z != kZOff) {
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
        if (Z == kZTestWrite && live) lanes.storeDepth(live, zq);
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
    if (T != kTexNone && s.bytes) {
        const V8u pixels = (V8u)textureTexels(s, c, fy, w, live) | s.alphaOr;
        if (Z == kZTestWrite) lanes.storeDepth(live, zq);
        lanes.storeColor32(live, pixels);
        return;
    }
    V8f r = s.colorR, g = s.colorG, b = s.colorB, a = s.colorA;
    if (!s.flatColor) {
        r = clampv(at(s, c, kSlotR, fy) * w), g = clampv(at(s, c, kSlotG, fy) * w);
        b = clampv(at(s, c, kSlotB, fy) * w);
        if (s.needAlpha) a = clampv(at(s, c, kSlotA, fy) * w);
    }
    if (T != kTexNone) {
        const Channels tc = channelsOf(textureTexels(s, c, fy, w, live), s.textureAlpha);
        if (T == kTexModulate && !s.white) {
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
    if (Z == kZTestWrite) lanes.storeDepth(live, zq);
    if (st.colorWriteMask == 0) return;  // the alpha test only decided the depth and stencil writes
    if (B != kBlendOff) {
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
        blendWith<B>(dst, !s.alphaOr && !s.target565, r, g, b, a);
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

// ---- Dense blocks of the common states ----

// Level 0 of a power-of-two texture with wrapped or clamped rows, as sampleLevels reads it, its
// values taken out of the sampler once for a block.
struct LevelRows {
    const SamplerView* sv;
    const uint32_t* texels;
    int32_t count;  // texels of the level
    V8f fw, fh;
    V8i wm, hm, shift;
    bool clampU, clampV;
    explicit LevelRows(const SamplerView& s)
        : sv(&s), texels(s.levels[0]), count((s.maskW[0] + 1) * (s.maskH[0] + 1)), fw(splat(s.widthF[0])),
          fh(splat(s.heightF[0])), wm(splati(s.maskW[0])), hm(splati(s.maskH[0])), shift(splati(s.shiftW[0])),
          clampU(s.addressU == kTaddressClamp), clampV(s.addressV == kTaddressClamp) {}
};

// The texels of two rows of lanes as sampleLevels gives them: through windows of neighbouring
// texels, or, where a lane falls outside them or a neighbour wraps, sampleLevels itself. (The sparse
// lanes that sampleLevels fetches one by one get the same texels from a window.) The two rows' work
// goes side by side, so that the processor always has one row's operations while the other's wait
// for their inputs.
template <bool Linear>
AVX2_INLINE void sampleRows(const LevelRows& l, const V8f* u, const V8f* v, const uint32_t* live,
                            __m256i* out) {
    const V8f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V8f fu[2], fv[2], flooredU[2], flooredV[2];
    V8i x0[2], x1[2], row0[2], row1[2];
    bool windows = true;
    for (int k = 0; k < 2; ++k) {
        fu[k] = minv(maxv(u[k] * l.fw, lo), hi), fv[k] = minv(maxv(v[k] * l.fh, lo), hi);
        if (Linear) fu[k] -= 0.5f, fv[k] -= 0.5f;
        flooredU[k] = (V8f)_mm256_floor_ps((__m256)fu[k]), flooredV[k] = (V8f)_mm256_floor_ps((__m256)fv[k]);
        const V8i iu = cvtt(flooredU[k]), iv = cvtt(flooredV[k]);
        x0[k] = columnOf(iu, l.clampU, l.wm), row0[k] = rowStartOf(iv, l.clampV, l.hm, l.shift);
        if (Linear) {
            x1[k] = columnOf(iu + 1, l.clampU, l.wm), row1[k] = rowStartOf(iv + 1, l.clampV, l.hm, l.shift);
            windows = windows && !bits(x1[k] != x0[k] + 1);
        }
    }
    __m256i t0[2], t1[2], t2[2], t3[2];
    for (int k = 0; k < 2 && windows; ++k) {
        windows = windowFetch<Linear>(l.texels, l.count, row0[k] + x0[k], t0[k], t1[k]);
        if (Linear && windows) windows = windowFetch<true>(l.texels, l.count, row1[k] + x0[k], t2[k], t3[k]);
    }
    if (!windows) {
        for (int k = 0; k < 2; ++k)
            out[k] = sampleLevels<Linear>(*l.sv, LevelChoice{V8i{}, 0}, u[k], v[k], live[k]);
        return;
    }
    for (int k = 0; k < 2; ++k)
        out[k] = Linear ? filterTexels(t0[k], t1[k], t2[k], t3[k], cvtt((fu[k] - flooredU[k]) * 256.0f),
                                       cvtt((fv[k] - flooredV[k]) * 256.0f))
                        : t0[k];
}

// The covered pixels of a dense block of a lean triangle (Setup::lean), two rows at a time: what
// shade() decides by state and triangle is decided once for the block, and its planes' values per
// column are worked out once, so that a row is its depth test, texels, colour, blend and writes.
// Every value goes through the same operations in the same order as in shade(). A row without
// covered pixels (or none passing the depth test) goes through the work with no lanes to write.
template <int Z, int T, int B, bool Linear>
__attribute__((noinline)) void leanBlock(const Setup& s, const Tri& t, int bx, int by, const uint8_t* rows) {
    const PixelState& st = *s.st;
    const LevelRows level(st.stages[0].sampler);
    const V8f fx = kColumn + static_cast<float>(bx - t.minX);
    const float* pu = s.plane[kSlotU].p;
    const float* pv = s.plane[kSlotV].p;
    const V8f uColumn = fx * pu[0], uRow = splat(pu[1]), uConstant = splat(pu[2]);
    const V8f vColumn = fx * pv[0], vRow = splat(pv[1]), vConstant = splat(pv[2]);
    const bool flatZ = s.plane[kSlotZ].flat;
    const float* pz = s.plane[kSlotZ].p;
    const V8f zColumn = flatZ ? V8f{} : fx * pz[0], zRow = splat(flatZ ? 0.0f : pz[1]),
              zConstant = splat(flatZ ? 0.0f : pz[2]);
    const V8f depthScale = splat(st.depthScale);
    const V8i zFlat = s.flatZ;
    const V8f w = s.blockW;
    const bool bytes = s.bytes, white = s.white, textureAlpha = s.textureAlpha, keepAlpha = !s.alphaOr;
    const int alphaSource = st.fastAlphaSource;
    const V8f tfactorA = splat(st.tfactor[3]);
    const V8u alphaOr = V8u{} + s.alphaOr;
    uint32_t* const depth24 = st.target.depth24;
    uint16_t* const depth16 = st.target.depth16;
    const size_t depthPitch = static_cast<size_t>(st.target.depthPitch);
    const size_t colorPitch = static_cast<size_t>(st.target.colorPitch);
    for (int j = 0; j < 8; j += 2) {
        uint32_t live[2] = {rows[j], rows[j + 1]};
        if (!(live[0] | live[1])) continue;
        V8f fy[2], u[2], v[2];
        V8i zq[2] = {};
        size_t depthIndex[2];
        uint32_t* color[2];
        for (int k = 0; k < 2; ++k) {
            const int y = by + j + k;
            fy[k] = splat(static_cast<float>(y - t.minY));
            depthIndex[k] = static_cast<size_t>(y) * depthPitch + bx;
            if (Z != kZOff) {
                zq[k] =
                    flatZ ? zFlat : cvtt(clampv(zColumn + (zRow * fy[k] + zConstant)) * depthScale + 0.5f);
                const V8i depth = depth24 ? loadRow32(depth24 + depthIndex[k], live[k])
                                          : loadRow16(depth16 + depthIndex[k], live[k]);
                live[k] &= bits(zq[k] <= depth);
            }
        }
        if (!(live[0] | live[1])) continue;
        for (int k = 0; k < 2; ++k) {
            const int y = by + j + k;
            color[k] =
                reinterpret_cast<uint32_t*>(st.target.color + static_cast<size_t>(y) * colorPitch) + bx;
            // The same row of the block below is asked for ahead: the rows of a block lie a pitch
            // apart, too far apart for the processor to fetch them ahead by itself. (Prefetching
            // never faults, below the target's last row too.)
            __builtin_prefetch(
                reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(color[k]) + 8 * colorPitch), 1);
            u[k] = (uColumn + (uRow * fy[k] + uConstant)) * w,
            v[k] = (vColumn + (vRow * fy[k] + vConstant)) * w;
        }
        __m256i texels[2];
        sampleRows<Linear>(level, u, v, live, texels);
        if (Z == kZTestWrite)
            for (int k = 0; k < 2; ++k) {
                if (depth24)
                    storeRow32(depth24 + depthIndex[k], live[k], zq[k]);
                else
                    storeRow16(depth16 + depthIndex[k], live[k], zq[k]);
            }
        if (bytes) {
            for (int k = 0; k < 2; ++k) storeRow32(color[k], live[k], (V8i)((V8u)texels[k] | alphaOr));
            continue;
        }
        V8f r[2], g[2], b[2], a[2];
        for (int k = 0; k < 2; ++k) {
            r[k] = s.colorR, g[k] = s.colorG, b[k] = s.colorB, a[k] = s.colorA;
            const Channels tc = channelsOf(texels[k], textureAlpha);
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
                a[k] = tfactorA;
        }
        if (B != kBlendOff)
            for (int k = 0; k < 2; ++k)
                blendWith<B>((V8u)loadRow32(color[k], live[k]), keepAlpha, r[k], g[k], b[k], a[k]);
        for (int k = 0; k < 2; ++k) {
            const V8u alpha = keepAlpha ? toBytes(a[k]) << 24 : alphaOr;
            storeRow32(color[k], live[k],
                       (V8i)(alpha | toBytes(r[k]) << 16 | toBytes(g[k]) << 8 | toBytes(b[k])));
        }
    }
}

// The covered pixels of an 8x8 block of one triangle, row by row (rows[j] bit i: pixel (bx + i, by + j)).
template <int Z, int T, int B>
AVX2_INLINE void shadeBlock(const Setup& s, const Tri& t, int bx, int by, const uint8_t* rows) {
    Columns c;
    oneTriangleColumns(s, kColumn + static_cast<float>(bx - t.minX), c);
    for (int j = 0; j < 8; ++j) {
        if (!rows[j]) continue;
        const int y = by + j;
        shade<Z, T, B>(s, c, RowLanes(*s.st, bx, y), splat(static_cast<float>(y - t.minY)), rows[j]);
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
    if constexpr (T != kTexNone) {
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

// ---- Triangles ----

// Blocks with at least this many covered pixels are shaded row by row; the pixels of sparser blocks
// join a batch that is shaded eight at a time, lanes from one triangle or from several consecutive
// ones. Pixels of different triangles only share a batch when they are different pixels, so the
// order in which the batch is shaded does not matter.
constexpr int kDenseBlock = 40;
constexpr int kBatchTriangles = 8;

struct Batch {
    Setup state;               // of the state below, for that kernel
    void (*shadeAll)(Batch&);  // the kernel of the pixels waiting
    const PixelState* st;
    int count, triangles;
    int tileX, tileY;
    int rowLo, rowHi;  // rows of the tile with waiting pixels
    // Lanes 0..7 wait; a row added at lane count writes eight values from there (the others unused).
    alignas(32) int32_t x[16];
    alignas(32) int32_t y[16];
    alignas(32) int32_t slot[16];  // each lane's triangle
    // By triangle: the a, b and c of each plane, and the pixel the planes start from.
    alignas(32) float coefficient[kSlots][3][kBatchTriangles];
    alignas(32) int32_t minX[kBatchTriangles];
    alignas(32) int32_t minY[kBatchTriangles];
    uint64_t occupied[64];  // waiting pixels, by row and column of the tile
};
static_assert(sizeof(Batch) <= sizeof(TriangleBatch::storage), "the batch does not fit its storage");
static_assert(alignof(Batch) <= alignof(TriangleBatch), "the batch is aligned more than its storage");

// For each mask of eight lanes, the indices of its set bits in order (the other bytes 0).
struct PackedLanes {
    alignas(8) uint8_t index[256][8];
    constexpr PackedLanes() : index() {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int i = 0; i < 8; ++i)
                if ((m >> i) & 1) index[m][n++] = static_cast<uint8_t>(i);
        }
    }
};
constexpr PackedLanes kPackedLanes;
constexpr const uint8_t (&kPacked)[256][8] = kPackedLanes.index;

// Shades the waiting pixels (at most eight) and empties the batch.
template <int Z, int T, int B>
void shadeBatch(Batch& b) {
    if (b.count > 0) {
        const PixelState& st = *b.st;
        const Setup& s = b.state;
        const __m256i slot = _mm256_load_si256(reinterpret_cast<const __m256i*>(b.slot));
        auto load = [](const int32_t* p) {
            return ints(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)));
        };
        const V8i x = load(b.x), y = load(b.y);
        const V8f fx = cvt(x - ints(_mm256_permutevar8x32_epi32(raw(load(b.minX)), slot)));
        const V8f fy = cvt(y - ints(_mm256_permutevar8x32_epi32(raw(load(b.minY)), slot)));
        Columns c;
        for (int k = 0; k < kSlots; ++k) {
            if (!s.used[k]) continue;
            c.a[k] = (V8f)_mm256_permutevar8x32_ps(_mm256_load_ps(b.coefficient[k][0]), slot);
            c.b[k] = (V8f)_mm256_permutevar8x32_ps(_mm256_load_ps(b.coefficient[k][1]), slot);
            c.column[k] = fx * c.a[k];
            c.row[k] = c.b[k];
            c.constant[k] = (V8f)_mm256_permutevar8x32_ps(_mm256_load_ps(b.coefficient[k][2]), slot);
        }
        const uint32_t live = (1u << b.count) - 1;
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
AVX2_INLINE Batch& batchOf(TriangleBatch& storage) {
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
void triangleKernel(const Tri& t, int x0, int y0, int x1, int y1, TriangleBatch& storage) {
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
    auto flush = [&] {
        shadeBatch<Z, T, B>(b);
        slot = -1;
    };

    int64_t e0[3];  // edge value at pixel (0, 0), with the fill-rule bias
    int32_t stepX[3], stepY[3];
    V8u laneStep[3];  // edge change from a row's first pixel to each lane
    for (int e = 0; e < 3; ++e) {
        const int a = e, bb = (e + 1) % 3;
        const int32_t dx = t.x[bb] - t.x[a], dy = t.y[bb] - t.y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        stepX[e] = -dy * 16;
        stepY[e] = dx * 16;
        e0[e] =
            static_cast<int64_t>(dx) * (-t.y[a]) - static_cast<int64_t>(dy) * (-t.x[a]) + (topLeft ? 0 : -1);
        laneStep[e] = (V8u)(kLane * stepX[e]);
    }
    // Adds the covered lanes m of a row (lane i at (x + i, y)) to the batch; waiting pixels of
    // earlier triangles under them are shaded first.
    auto enqueue = [&](uint32_t m, int x, int y) {
        const int r = y - y0, shift = x - x0;
        if (b.count > 0 && ((b.occupied[r] >> shift) & m)) flush();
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
            // As many of the row's lanes as there is room for, their columns packed by a table.
            uint32_t take = m;
            const int room = 8 - b.count;
            while (__builtin_popcount(take) > room) take &= ~(0x80000000u >> __builtin_clz(take));
            const __m256i columns =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPacked[take])));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.x + b.count),
                                _mm256_add_epi32(columns, _mm256_set1_epi32(x)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.y + b.count), _mm256_set1_epi32(y));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.slot + b.count), _mm256_set1_epi32(slot));
            b.count += __builtin_popcount(take);
            b.occupied[r] |= static_cast<uint64_t>(take) << shift;
            b.rowLo = r < b.rowLo ? r : b.rowLo;
            b.rowHi = r > b.rowHi ? r : b.rowHi;
            m &= ~take;
            if (b.count == 8) flush();
        }
    };
    // The lanes of a row whose three edge values (first pixel's, changing by the lanes' steps) are
    // not negative.
    auto rowCover = [&](const int32_t* first, uint32_t m) {
        for (int e = 0; e < 3 && m; ++e) {
            const V8u value = laneStep[e] + static_cast<uint32_t>(first[e]);
            m &= ~bits((V8i)value);  // the sign bits of the negative ones
        }
        return m;
    };

    // A triangle inside eight columns and eight rows (most small ones): its rows from its first
    // column, with the edge values of its first pixel when they and their steps are small.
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
            for (int y = minY; y <= maxY; ++y) {
                const uint32_t m = rowCover(first, columns);
                if (m) enqueue(m, minX, y);
                for (int e = 0; e < 3; ++e) first[e] += stepY[e];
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
            // Coverage of the rows (all of the bounds' pixels when no edge crosses the block).
            uint8_t rows[8];
            int covered = 0;
            if (!partial[0] && !partial[1] && !partial[2]) {
                for (int j = 0; j < 8; ++j)
                    rows[j] = static_cast<uint8_t>(j >= rowLo && j <= rowHi ? colMask : 0);
                covered = (rowHi - rowLo + 1) * __builtin_popcount(colMask);
            } else {
                for (int j = 0; j < 8; ++j) {
                    uint32_t m = j >= rowLo && j <= rowHi ? colMask : 0;
                    for (int e = 0; e < 3 && m; ++e) {
                        if (!partial[e]) continue;
                        const V8u value = laneStep[e] + static_cast<uint32_t>(base[e] + stepY[e] * j);
                        m &= ~bits((V8i)value);
                    }
                    rows[j] = static_cast<uint8_t>(m);
                    covered += __builtin_popcount(m);
                }
            }
            if (!covered) continue;
            const int shift = bx - x0;
            if (!batch || covered >= kDenseBlock) {
                // Waiting pixels of earlier triangles under these ones go first.
                if (b.count > 0 && batch)
                    for (int j = 0; j < 8; ++j)
                        if ((b.occupied[by + j - y0] >> shift) & rows[j]) {
                            flush();
                            break;
                        }
                shadeDenseBlock<Z, T, B>(b.state, s, triangleSetUp, t, bx, by, rows);
                continue;
            }
            for (int j = 0; j < 8; ++j)
                if (rows[j]) enqueue(rows[j], bx, by + j);
        }
    }
}

using TriangleTable = TriangleKernel[3][3][kFastBlendModes];

template <int Z, int T>
void fillBlend(TriangleTable& triangles) {
    triangles[Z][T][kBlendOff] = &triangleKernel<Z, T, kBlendOff>;
    triangles[Z][T][kBlendAlpha] = &triangleKernel<Z, T, kBlendAlpha>;
    triangles[Z][T][kBlendAdd] = &triangleKernel<Z, T, kBlendAdd>;
    triangles[Z][T][kBlendAlphaAdd] = &triangleKernel<Z, T, kBlendAlphaAdd>;
    triangles[Z][T][kBlendInvColor] = &triangleKernel<Z, T, kBlendInvColor>;
}

template <int Z>
void fillTex(TriangleTable& triangles) {
    fillBlend<Z, kTexNone>(triangles);
    fillBlend<Z, kTexModulate>(triangles);
    fillBlend<Z, kTexSelect>(triangles);
}

struct Tables {
    TriangleTable triangles{};
    Tables() {
        fillTex<kZOff>(triangles);
        fillTex<kZTest>(triangles);
        fillTex<kZTestWrite>(triangles);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace
}  // namespace avx2_triangles

const TriangleKernel (*avx2TriangleTable())[3][3][kFastBlendModes] {
    return &avx2_triangles::tables().triangles;
}

}  // namespace plat::d3d9
