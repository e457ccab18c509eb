// Four floats (or ints) in the lanes of one SSE register, for the vertex work that goes four
// vertices at a time. Each lane computes what the one-vertex code computes, with the same operations
// in the same order (the files that use these are compiled without contraction).
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace plat::d3d9::four_lanes {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline F4 splat4(float v) { return F4{v, v, v, v}; }
// a where m is set, b elsewhere.
inline F4 select4(I4 m, F4 a, F4 b) { return (F4)(((I4)a & m) | ((I4)b & ~m)); }
// All bits set in the lanes that hold a finite value (what std::isfinite says).
inline I4 finite4(F4 a) { return ((I4)a & 0x7FFFFFFF) < 0x7F800000; }
inline F4 abs4(F4 a) { return (F4)((I4)a & 0x7FFFFFFF); }
inline F4 sqrt4(F4 v) { return (F4)_mm_sqrt_ps((__m128)v); }

// Writes lane i of a, b, c and d to out[i][0..3].
inline void store4(F4 a, F4 b, F4 c, F4 d, float* const out[4]) {
    __m128 r0 = (__m128)a, r1 = (__m128)b, r2 = (__m128)c, r3 = (__m128)d;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(out[0], r0);
    _mm_storeu_ps(out[1], r1);
    _mm_storeu_ps(out[2], r2);
    _mm_storeu_ps(out[3], r3);
}

}  // namespace plat::d3d9::four_lanes
