// The graphics module's state that the engine, its rasterizers and its scene objects share: the
// current device (settings and rasterizer), the cull-reversed switch, the font maker, the one
// Direct3D 9 object that all rasterizers of the module use (counted by its users), and what the
// cameras, lights, pictures, meshes and the render queue reach of the engine: the current camera,
// the texture list, the render queue, the engine's frame lists and its settings.
#pragma once

#include <cstdint>

#include "graphics/imagefile/fmg_image_files.h"
#include "graphics/rasterizer/raster_font.h"
#include "support/interfaces/graphics_records.h"

namespace plat::d3d9 {
class Object;
}
class CameraObject;
class GfxEngineCalls;
class MeshRenderQueue;
class Rasterizer;
class TextureList;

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

    // The current device's rasterizer (null before the engine starts or when it has no device).
    Rasterizer* rasterizer = nullptr;
    // The camera made current by gfxSetCamera; null until then.
    CameraObject* camera = nullptr;
    // What the engine hands the scene objects (its frame light and mesh lists, screen images); null:
    // lights and mesh draws are dropped and pictures draw nothing.
    GfxEngineCalls* engine = nullptr;
    TextureList* textures = nullptr;
    MeshRenderQueue* queue = nullptr;
    // Where images are read and screenshots written; null: the module's file manager (FMG).
    ImageFileAccess* imageFiles = nullptr;
    // EngineSettings: the texture size limit given to every new device, and whether shadows are
    // allowed at all.
    int32_t textureSizeLimit = 0;
    int32_t shadowsAllowed = 0;
    // gfxSetShadowsEnabled: models record shadow casters only while it is on.
    int32_t shadowsEnabled = 0;
    // What cameras and fonts scale against.
    float referenceFieldOfView = 45.0f;
    float referenceWidth = 640.0f;
    float referenceHeight = 480.0f;
};

GfxModuleState& gfxModuleState();

// Where images are read and screenshots written: the state's file access when set, else the
// module's FMG as it is when this object is made.
class GfxImageFiles {
public:
    ImageFileAccess& files();

private:
    FmgImageFiles moduleFiles_;
};

// Takes the shared Direct3D 9 object for one more user, creating it when there is none; the user is
// counted even when it cannot be created (then null).
plat::d3d9::Object* gfxAcquireDirect3D();
// One user less; the object is released when none is left.
void gfxReleaseDirect3D();
