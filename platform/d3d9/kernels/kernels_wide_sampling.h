// The sixteen-lane loops' texture sampling: texels as two planes of 16-bit channel words (masks and
// shifts), pairs of neighbouring texels fetched and filtered in fixed point, each lane at its own mip
// level; point-sampled texels as they are.
//
// Included only by kernels_wide.cpp (compiled with the AVX-512 options): everything here has internal
// linkage and no inline function with external linkage is used.
#pragma once

#include <cstring>

#include "platform/d3d9/kernels/kernels_wide_vectors.h"
#include "platform/d3d9/kernels/texture_sampling.h"

namespace plat::d3d9 {
namespace wide_kernels {
namespace {

// ---- Texture sampling ----

// Texels as 16-bit channels in two registers, each lane's texel in its own dword: blue and red (the
// texel's even bytes; blue in the low word) and green and alpha (its odd bytes). Filtering works on the
// words in place, so texels go in and out with masks and shifts, without shuffles.
struct Planes {
    __m512i br, ga;
};

// The four channels in 0..1 (value / 255, as the kernels read texels).
struct Channels {
    V16f r, g, b, a;
};

WIDE_INLINE V16f lowChannel(__m512i words) {
    return cvt(ints(_mm512_and_si512(words, _mm512_set1_epi32(0xFFFF)))) * (1.0f / 255.0f);
}
WIDE_INLINE V16f highChannel(__m512i words) {
    return cvt(ints(_mm512_srli_epi32(words, 16))) * (1.0f / 255.0f);
}

// Alpha only when asked for (it is 0 otherwise).
WIDE_INLINE Channels channelsOf(const Planes& p, bool alpha) {
    return Channels{highChannel(p.br), lowChannel(p.ga), lowChannel(p.br),
                    alpha ? highChannel(p.ga) : V16f{}};
}

// Sixteen 0xAARRGGBB texels (one per lane) as channel words.
WIDE_INLINE Planes planesOfTexels(__m512i texels) {
    const __m512i bytes = _mm512_set1_epi32(0x00FF00FF);
    return Planes{_mm512_and_si512(texels, bytes), _mm512_and_si512(_mm512_srli_epi32(texels, 8), bytes)};
}

// Channel words (every word below 256) as sixteen 0xAARRGGBB texels.
WIDE_INLINE V16u texelsOfPlanes(const Planes& p) {
    return uints(_mm512_or_si512(p.br, _mm512_slli_epi32(p.ga, 8)));
}

// The left (Right false) or right texels of sixteen pairs of neighbouring texels, eight 64-bit pairs
// in each of first and second, in lane order.
template <bool Right>
WIDE_INLINE __m512i pairTexels(__m512i first, __m512i second) {
    const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i index = Right ? _mm512_add_epi32(even, _mm512_set1_epi32(1)) : even;
    return _mm512_permutex2var_epi32(first, index, second);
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

// The weight of each lane (0..256) in both words of its dword.
WIDE_INLINE __m512i weightWords(V16i w) { return _mm512_or_si512(raw(w), _mm512_slli_epi32(raw(w), 16)); }

// ((a * (256 - f) + b * f) >> 8) per 16-bit channel, as lerpTexel computes it per byte.
WIDE_INLINE __m512i lerpWords(__m512i a, __m512i b, __m512i f, __m512i g) {
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, g), _mm512_mullo_epi16(b, f)), 8);
}
WIDE_INLINE Planes lerpPlanes(const Planes& a, const Planes& b, __m512i f) {
    const __m512i g = _mm512_sub_epi16(_mm512_set1_epi16(256), f);
    return Planes{lerpWords(a.br, b.br, f, g), lerpWords(a.ga, b.ga, f, g)};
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

// The bilinear filter of the four texels of each lane, given in lane order (left and right texel of
// the top row, of the bottom row), and the weights of the lanes.
WIDE_INLINE Planes filterPlanes(__m512i t0, __m512i t1, __m512i t2, __m512i t3, V16i wu, V16i wv) {
    const __m512i fu16 = weightWords(wu), fv16 = weightWords(wv);
    const Planes upperPlanes = lerpPlanes(planesOfTexels(t0), planesOfTexels(t1), fu16);
    const Planes lowerPlanes = lerpPlanes(planesOfTexels(t2), planesOfTexels(t3), fu16);
    return lerpPlanes(upperPlanes, lowerPlanes, fv16);
}

// A column of a level: wrapped by the mask, or clamped to the first and last.
WIDE_INLINE V16i columnOf(V16i i, bool clamp, V16i mask) {
    return clamp ? ints(_mm512_min_epi32(_mm512_max_epi32(raw(i), _mm512_setzero_si512()), raw(mask)))
                 : i & mask;
}

// The first texel of a row of a level, the row wrapped or clamped alike: shifted by log2 of the
// width for power-of-two sides, else (clamped rows of any width) multiplied by the width.
WIDE_INLINE V16i rowStartOf(V16i i, bool clamp, V16i mask, V16i shift, bool pow2, V16i widthMask) {
    const V16i y = columnOf(i, clamp, mask);
    return pow2 ? ints(_mm512_sllv_epi32(raw(y), raw(shift)))
                : ints(_mm512_mullo_epi32(raw(y), raw(widthMask + 1)));
}

// Rounded down as floats (exact: the loops bound the values first).
WIDE_INLINE V16f floorv(V16f x) {
    return (V16f)_mm512_roundscale_ps((__m512)x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// Fewer live lanes than this fetch their texels one by one (the other lanes stay zero); more fetch
// every lane, which assembles the registers without going through memory.
constexpr int kSparseLanes = 6;

// One sample per lane of a power-of-two texture whose addresses wrap or clamp (or of one level of any
// size whose addresses clamp: SamplerView::clampRows), at the lane's level, as sampleLanes computes it
// lane by lane. Only the live lanes' results are used. With Raw (point sampling only) the texels come
// back as they are stored, 0xAARRGGBB a lane, for a pixel that takes its texel's bytes.
template <bool Linear, bool Raw = false>
WIDE_INLINE auto sampleLevels(const SamplerView& s, LevelChoice choice, V16f u, V16f v, uint32_t live) {
    static_assert(!(Raw && Linear), "filtered samples are planes");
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
    const V16f flooredU = floorv(fu), flooredV = floorv(fv);
    const V16i iu = cvtt(flooredU), iv = cvtt(flooredV);
    const bool clampU = s.addressU == kTaddressClamp, clampV = s.addressV == kTaddressClamp;
    // The helpers take what they use by value, so that it stays in registers.
    auto column = [clampU, wm](V16i i) { return columnOf(i, clampU, wm); };
    auto rowStart = [clampV, hm, shift, pow2 = s.pow2Rows, wm](V16i i) {
        return rowStartOf(i, clampV, hm, shift, pow2, wm);
    };
    const V16i x0 = column(iu);
    const V16i row0 = rowStart(iv);
    alignas(64) int32_t levels[16];
    if (!uniform) _mm512_store_si512(levels, raw(choice.level));
    const LevelPointers at{uniform ? s.levels + choice.uniform : s.levels, uniform ? nullptr : levels};
    alignas(64) int32_t top[16];
    _mm512_store_si512(top, raw(row0 + x0));
    const bool sparse = __builtin_popcount(live) < kSparseLanes;
    if constexpr (!Linear) {
        auto result = [](__m512i texels) {
            if constexpr (Raw)
                return texels;
            else
                return planesOfTexels(texels);
        };
        __m512i window, unused;
        if (uniform &&
            windowFetch<false>(at.levels[0], (s.maskW[choice.uniform] + 1) * (s.maskH[choice.uniform] + 1),
                               row0 + x0, window, unused))
            return result(window);
        if (!sparse) return result(fetchTexels(at, top));
        alignas(64) uint32_t texels[16] = {};
        for (uint32_t m = live; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            texels[i] = at.of(i)[top[i]];
        }
        return result(_mm512_load_si512(texels));
    } else {

        const V16i row1 = rowStart(iv + 1);
        alignas(64) int32_t bottom[16];
        _mm512_store_si512(bottom, raw(row1 + x0));
        const V16i wu = cvtt((fu - flooredU) * 256.0f);
        const V16i wv = cvtt((fv - flooredV) * 256.0f);
        // Each lane's texel and its right neighbour in one 64-bit load; a lane whose neighbour is not the
        // next texel (the last column wrapping to the first, or a clamped edge repeating its texel)
        // takes the neighbour's own texel instead. A wrapped column's neighbour is the next one
        // unless the column is the last.
        const V16i x1 = column(iu + 1);
        const __mmask16 edge = clampU ? _mm512_cmpneq_epi32_mask(raw(x1), raw(x0 + 1))
                                      : _mm512_cmpeq_epi32_mask(raw(x0), raw(wm));
        if (uniform && !sparse && !edge) {
            const int32_t count = (s.maskW[choice.uniform] + 1) * (s.maskH[choice.uniform] + 1);
            __m512i t0, t1, t2, t3;
            if (windowFetch<true>(at.levels[0], count, row0 + x0, t0, t1) &&
                windowFetch<true>(at.levels[0], count, row1 + x0, t2, t3)) {
                return filterPlanes(t0, t1, t2, t3, wu, wv);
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
        return filterPlanes(pairTexels<false>(t01[0], t01[1]), pairTexels<true>(t01[0], t01[1]),
                            pairTexels<false>(t23[0], t23[1]), pairTexels<true>(t23[0], t23[1]), wu, wv);
    }
}

// Level 0 of a power-of-two texture with wrapped or clamped rows (or of a texture of any size with
// clamped rows), as sampleLevels reads it, its values taken out of the sampler once for a block.
struct LevelRows {
    const SamplerView* sv;
    const uint32_t* texels;
    int32_t count;  // texels of the level
    V16f fw, fh;
    V16i wm, hm, shift;
    bool clampU, clampV, pow2;
    explicit LevelRows(const SamplerView& s)
        : sv(&s), texels(s.levels[0]), count((s.maskW[0] + 1) * (s.maskH[0] + 1)), fw(splat(s.widthF[0])),
          fh(splat(s.heightF[0])), wm(splati(s.maskW[0])), hm(splati(s.maskH[0])), shift(splati(s.shiftW[0])),
          clampU(s.addressU == kTaddressClamp), clampV(s.addressV == kTaddressClamp), pow2(s.pow2Rows) {}
};

// What sampleRows gives a group: filtered texels as channel words, point-sampled ones as stored.
template <bool Linear>
struct RowTexelsOf {
    using type = Planes;
};
template <>
struct RowTexelsOf<false> {
    using type = __m512i;
};
template <bool Linear>
using RowTexels = typename RowTexelsOf<Linear>::type;

// The texels of a few groups of lanes (two rows each) as sampleLevels gives them: through windows of
// neighbouring texels, or, where a lane falls outside them or a neighbour wraps, sampleLevels itself.
// The groups' work goes side by side, so that the processor has one group's operations to run while
// another's wait for their inputs (a group is one long chain from its texture coordinates to its
// pixels).
template <bool Linear, int Groups>
WIDE_INLINE void sampleRows(const LevelRows& l, const V16f* u, const V16f* v, const uint32_t* live,
                            RowTexels<Linear>* out) {
    const V16f lo = splat(-4.0e6f), hi = splat(4.0e6f);
    V16f fu[Groups], fv[Groups], flooredU[Groups], flooredV[Groups];
    V16i x0[Groups], row0[Groups], row1[Groups];
    bool windows = true;
    for (int k = 0; k < Groups; ++k) {
        fu[k] = minv(maxv(u[k] * l.fw, lo), hi), fv[k] = minv(maxv(v[k] * l.fh, lo), hi);
        if (Linear) fu[k] -= 0.5f, fv[k] -= 0.5f;
        flooredU[k] = floorv(fu[k]), flooredV[k] = floorv(fv[k]);
        const V16i iu = cvtt(flooredU[k]), iv = cvtt(flooredV[k]);
        x0[k] = columnOf(iu, l.clampU, l.wm), row0[k] = rowStartOf(iv, l.clampV, l.hm, l.shift, l.pow2, l.wm);
        if (Linear) {
            row1[k] = rowStartOf(iv + 1, l.clampV, l.hm, l.shift, l.pow2, l.wm);
            // A wrapped column's neighbour is the next one unless the column is the last.
            const __mmask16 edge =
                l.clampU ? _mm512_cmpneq_epi32_mask(raw(columnOf(iu + 1, true, l.wm)), raw(x0[k] + 1))
                         : _mm512_cmpeq_epi32_mask(raw(x0[k]), raw(l.wm));
            windows = windows && !edge;
        }
    }
    __m512i t0[Groups], t1[Groups], t2[Groups], t3[Groups];
    for (int k = 0; k < Groups && windows; ++k) {
        windows = windowFetch<Linear>(l.texels, l.count, row0[k] + x0[k], t0[k], t1[k]);
        if (Linear && windows) windows = windowFetch<true>(l.texels, l.count, row1[k] + x0[k], t2[k], t3[k]);
    }
    if (!windows) {
        for (int k = 0; k < Groups; ++k)
            out[k] = sampleLevels<Linear, !Linear>(*l.sv, LevelChoice{V16i{}, 0}, u[k], v[k], live[k]);
        return;
    }
    for (int k = 0; k < Groups; ++k) {
        if constexpr (Linear)
            out[k] = filterPlanes(t0[k], t1[k], t2[k], t3[k], cvtt((fu[k] - flooredU[k]) * 256.0f),
                                  cvtt((fv[k] - flooredV[k]) * 256.0f));
        else
            out[k] = t0[k];
    }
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

}  // namespace
}  // namespace wide_kernels
}  // namespace plat::d3d9
