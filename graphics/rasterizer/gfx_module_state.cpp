/*
 * Keeps the module's single state object, built on first use, and shares one Direct3D object
 * through a user count in it, so each acquire needs its own release.
 */
#include "graphics/rasterizer/gfx_module_state.h"

#include "platform/d3d9/d3d9.h"

GfxModuleState& gfxModuleState() {
    static GfxModuleState state;
    return state;
}

ImageFileAccess& GfxImageFiles::files() {
    ImageFileAccess* own = gfxModuleState().imageFiles;
    return own != nullptr ? *own : moduleFiles_;
}

plat::d3d9::Object* gfxAcquireDirect3D() {
    GfxModuleState& s = gfxModuleState();
    if (s.direct3D == nullptr) {
        Direct3DCreateFunction create = s.createDirect3D ? s.createDirect3D : plat::d3d9::Direct3DCreate9;
        s.direct3D = create(plat::d3d9::kSdkVersion);
    }
    // After a failed creation the pointer stays null, so the next acquire tries again.
    ++s.direct3DUsers;
    return s.direct3D;
}

void gfxReleaseDirect3D() {
    GfxModuleState& s = gfxModuleState();
    if (s.direct3DUsers > 0) --s.direct3DUsers;
    if (s.direct3DUsers == 0 && s.direct3D != nullptr) {
        s.direct3D->Release();
        s.direct3D = nullptr;
    }
}
