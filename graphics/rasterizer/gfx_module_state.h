// The graphics module's state that the engine and its rasterizers share: the current device's
// settings, the cull-reversed switch, the font maker, and the one Direct3D 9 object that all
// rasterizers of the module use, counted by its users.
#pragma once

#include <cstdint>

#include "graphics/rasterizer/raster_font.h"
#include "support/interfaces/graphics_records.h"

namespace plat::d3d9 {
class Object;
}

using Direct3DCreateFunction = plat::d3d9::Object* (*)(uint32_t sdkVersion);

struct GfxModuleState {
    // The current device's settings: the rasterizers read them, and device creation writes the
    // colour depth and depth bits it settled on back into them.
    DeviceSettings deviceSettings{};
    // While on, materials' clockwise and counter-clockwise cull modes swap (mirrored views).
    int32_t cullReversed = 0;
    // How rasterizers build their fonts; none: rastCreateFont gives -1.
    RasterFontMaker fontMaker = nullptr;
    // How the shared Direct3D 9 object is made (tests put a counting double here); null = the
    // platform's.
    Direct3DCreateFunction createDirect3D = nullptr;
    // The shared object, null until the first device creation, and its user count.
    plat::d3d9::Object* direct3D = nullptr;
    int32_t direct3DUsers = 0;
};

GfxModuleState& gfxModuleState();

// Takes the shared Direct3D 9 object for one more user, creating it when there is none; the user is
// counted even when it cannot be created (then null).
plat::d3d9::Object* gfxAcquireDirect3D();
// One user less; the object is released when none is left.
void gfxReleaseDirect3D();
