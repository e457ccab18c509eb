// The AVX2 triangle loops' texture sampling: texels kept as eight 0xAARRGGBB values, lane i the
// texel of lane i, fetched as windows of neighbouring texels along a row (or texel by texel) and
// filtered in 16-bit fixed point on channels unpacked in place, each lane at its own mip level.
//
// Included only by the file compiled with -mavx2 -mfma (kernels_avx2_triangles.cpp): everything here
// has internal linkage and no inline function with external linkage is used (nothing from the standard
// library's templates), so that none of this code can stand in for the baseline copies elsewhere.
#pragma once

#include "platform/d3d9/kernels/kernels_avx2_vectors.h"

namespace plat::d3d9 {
namespace avx2_triangles {
namespace {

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

// The first texel of a row of a level, the row wrapped or clamped alike: shifted by log2 of the
// width for power-of-two sides, else (clamped rows of any width) multiplied by the width.
AVX2_INLINE V8i rowStartOf(V8i i, bool clamp, V8i mask, V8i shift, bool pow2, V8i widthMask) {
    const V8i y = clamp ? mini(maxi(i, splati(0)), mask) : i & mask;
    return pow2 ? ints(_mm256_sllv_epi32(raw(y), raw(shift)))
                : ints(_mm256_mullo_epi32(raw(y), raw(widthMask + 1)));
}

// Fewer live lanes than this fetch their texels one by one (the other lanes stay zero); more fetch
// every lane, which assembles the registers without going through memory.
constexpr int kSparseLanes = 4;

// One sample per lane of a power-of-two texture whose addresses wrap or clamp (or of one level of any
// size whose addresses clamp: SamplerView::clampRows), at the lane's level, as sampleLanes computes it
// lane by lane. Only the live lanes' results are used.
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
    const V8i row0 = rowStartOf(iv, clampV, hm, shift, s.pow2Rows, wm);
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

    const V8i row1 = rowStartOf(iv + 1, clampV, hm, shift, s.pow2Rows, wm);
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

}  // namespace
}  // namespace avx2_triangles
}  // namespace plat::d3d9
