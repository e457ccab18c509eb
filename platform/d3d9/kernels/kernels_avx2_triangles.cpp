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
// The loops are in kernels_avx2_vectors.h, kernels_avx2_sampling.h, kernels_avx2_shading.h and
// kernels_avx2_triangles.h; this file holds their table: a loop of its own for each state of
// kOwnLoopStates (kernel_modes.h), the loop of any state for the others.
#include "platform/d3d9/kernels/kernels_avx2_triangles.h"

namespace plat::d3d9 {
namespace avx2_triangles {
namespace {

struct Tables {
    TriangleTable triangles{};
    Tables() { fillLoopTable<Loops>(triangles); }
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
