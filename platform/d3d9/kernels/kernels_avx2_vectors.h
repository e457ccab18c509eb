// The eight-lane loops for processors with AVX2 and FMA that take whole triangles: the lanes'
// types and rows of eight values read and written under a mask.
//
// Included only by the file compiled with -mavx2 -mfma (kernels_avx2_triangles.cpp): everything here
// has internal linkage and no inline function with external linkage is used (nothing from the standard
// library's templates), so that none of this code can stand in for the baseline copies elsewhere.
#pragma once

#include <immintrin.h>

#include <cstring>

#include "platform/d3d9/kernels/kernel_modes.h"
#include "platform/d3d9/kernels/shading_common.h"
#include "platform/d3d9/kernels/texture_sampling.h"
#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {
namespace avx2_triangles {
namespace {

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

}  // namespace
}  // namespace avx2_triangles
}  // namespace plat::d3d9
