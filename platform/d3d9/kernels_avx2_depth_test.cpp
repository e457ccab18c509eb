// The AVX2 triangle loops (kernels_avx2_triangles.h) of the states with the depth test and no depth
// write, compiled with -mavx2 -mfma in a file of their own so that the depth modes build side by side.
#include "platform/d3d9/kernels_avx2_triangles.h"

namespace plat::d3d9::avx2_triangles {

void fillDepthTest(TriangleTable& triangles) { fillTex<kZTest>(triangles); }

}  // namespace plat::d3d9::avx2_triangles
