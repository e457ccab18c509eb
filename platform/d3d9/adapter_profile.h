// What the emulated adapters offer. Tests (and the host) may replace the profile to reproduce a
// 16-bit desktop, a card without D24S8, multisampling, no DXT1, failures and so on. The profile is
// read when the object is created and by every capability query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

namespace plat::d3d9 {

struct AdapterProfile {
    uint32_t adapterCount = 1;
    std::string description = "Airhost software rasterizer";
    DisplayMode desktop{1920, 1080, 60, kFmtX8R8G8B8};
    std::vector<DisplayMode> modes;  // empty: the built-in list for R5G6B5 and X8R8G8B8
    bool supportD16 = true;
    bool supportD24S8 = true;
    bool supportD24X8 = true;
    bool supportD15S1 = false;
    bool supportDxt1 = true;
    bool supportRenderTargetTextures = true;
    bool twoSidedStencil = true;
    uint32_t multiSampleMask = 0;  // bit n set: n samples supported (2..16)
    uint32_t maxTextureSize = 4096;
    uint32_t textureStages = 8;
    bool createObjectFails = false;
    Result createDeviceResult = kOk;  // a failure here makes CreateDevice fail with it
    uint64_t videoMemoryBytes = 0;    // default-pool budget; 0 = unlimited
};

// The profile in force (a copy is taken by each query).
AdapterProfile adapterProfile();
void setAdapterProfile(const AdapterProfile& profile);
void resetAdapterProfile();

// Rasterizer worker threads: 0 = default (AIRHOST_RASTER_THREADS or one per processor).
void setRasterThreadCount(int count);
int rasterThreadCount();

// Whether the specialised pixel loops may use the processor's wider vector instructions (AVX2) when
// it has them (default true). Both variants compute the same pictures; tests compare them.
void setRasterVectorExtensions(bool allowed);
// Whether the specialised pixel loops are used at all (default true); without them every draw takes
// the general loop. Both give the same pictures; tests compare them.
void setRasterSpecialisedLoops(bool allowed);
// Whether the specialised loops are the reference ones (baseline and AVX2) even where the processor
// has AVX-512, whose sixteen-lane loops are otherwise used (default false). Both give the same
// pictures; tests and benchmarks compare them.
void setRasterReferenceKernels(bool reference);
// Whether a tile leaves out the pixels of its first colour-only draws that later opaque triangles
// are sure to paint over (default true). Both give the same pictures; tests compare them.
void setRasterHiddenPixels(bool allowed);

}  // namespace plat::d3d9
