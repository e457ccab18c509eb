// The pixel stage's state as the loops read it, taken from the device's state for a draw.
#pragma once

#include "platform/d3d9/raster/raster_internal.h"

namespace plat::d3d9 {

struct DeviceState;
class SurfaceImpl;

// Fills ps from the device's render, texture-stage and sampler states and the targets (depth may be
// null), with the planes the pixel stage reads and the loops chosen for it.
void buildPixelState(const DeviceState& s, SurfaceImpl* color, SurfaceImpl* depth, PixelState& ps);

// Whether two states made by buildPixelState shade alike: every field it sets from the device's state
// (the others follow from these).
bool sameShading(const PixelState& a, const PixelState& b);

}  // namespace plat::d3d9
