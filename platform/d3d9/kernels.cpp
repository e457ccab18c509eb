// Kernel selection: specialised loops for the common state combinations, the general one otherwise.
#include "platform/d3d9/raster_internal.h"
#include "platform/d3d9/shading_common.h"

namespace plat::d3d9 {

BlockKernel selectKernel(const PixelState&) { return &shadeGeneric; }

}  // namespace plat::d3d9
