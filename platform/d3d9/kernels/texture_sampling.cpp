/*
 * Gives the inline eight-lane sampler one ordinary function to link against.
 */
#include "platform/d3d9/kernels/texture_sampling.h"

namespace plat::d3d9 {

void sampleTexture(const SamplerView& s, const SampleInput& in, uint32_t mask, uint32_t* out) {
    sampleLanes(s, in, mask, out);
}

}  // namespace plat::d3d9
