// The sixteen-lane loops' vector types and helpers: lanes 0..7 hold a row of a block, lanes 8..15
// the row below; loads and stores of two rows.
//
// Included only by kernels_wide.cpp (compiled with the AVX-512 options): everything here has internal
// linkage and no inline function with external linkage is used.
#pragma once

#include <immintrin.h>

#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {
namespace wide_kernels {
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

}  // namespace
}  // namespace wide_kernels
}  // namespace plat::d3d9
