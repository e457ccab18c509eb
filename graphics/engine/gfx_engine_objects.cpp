// The engine's operations on objects and resources: pictures, models, meshes, lights, cameras,
// textures, materials, render targets, scene settings and statistics. Most forward to the part of
// the module that does the work.
#include <cmath>

#include "graphics/camera/frustum_camera.h"
#include "graphics/camera/ortho_camera.h"
#include "graphics/engine/gfx_engine.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "graphics/scene/gfx_dynamic_mesh.h"
#include "graphics/scene/gfx_light.h"
#include "graphics/scene/gfx_picture.h"
#include "graphics/scene/mesh_render_queue.h"
#include "support/interfaces/model_object.h"
#include "support/material.h"
#include "support/module_globals.h"

namespace {

// Deletes the object and nulls the caller's pointer, so a second release through the same variable
// returns at the null test. Other copies of the pointer keep the old address, which is why the
// mesh and camera releases below first clear the engine's own references.
template <typename T>
void releaseObject(T** object) {
    if (object == nullptr || *object == nullptr) return;
    delete *object;
    *object = nullptr;
}

}  // namespace

// ---- Pictures, meshes, lights, cameras ----

PictureObject* GfxEngine::gfxLoadPicture(const char* file) { return pictureCreate(file); }
void GfxEngine::gfxReleasePicture(PictureObject** picture) { releaseObject(picture); }

DynamicMesh* GfxEngine::gfxCreateMesh(int vertexCount, int indexCount, int vertexFormat) {
    return dynamicMeshCreate(vertexCount, indexCount, vertexFormat);
}
void GfxEngine::gfxReleaseMesh(DynamicMesh** mesh) {
    // The draw lists hold plain pointers, so a mesh released in mid-frame must leave them while it
    // still exists. After releaseObject the caller's pointer is null and the mesh could no longer
    // be looked up.
    if (mesh != nullptr && *mesh != nullptr) forgetDrawn(*mesh);
    releaseObject(mesh);
}

LightObject* GfxEngine::gfxCreateLight(int type) { return lightCreate(type); }
void GfxEngine::gfxReleaseLight(LightObject** light) { releaseObject(light); }

// Hands the caller a new camera that gfxReleaseCamera deletes; it is not the current one until
// gfxSetCamera. A kind other than these two gives null.
CameraObject* GfxEngine::gfxCreateCamera(int kind) {
    if (kind == kCameraPerspective) return new PerspectiveCamera();
    if (kind == kCameraOrthographic) return new OrthoCamera();
    return nullptr;
}

void GfxEngine::gfxReleaseCamera(CameraObject** camera) {
    // The current camera is not left dangling.
    if (camera != nullptr && *camera != nullptr && gfxModuleState().camera == *camera) {
        gfxModuleState().camera = nullptr;
        // The settings in use may be a record that the camera's parameters named, so they fall
        // back to the engine's own block together with the camera.
        settings_ = &defaults_;
    }
    // Last, because the comparison above needs the caller's pointer before it is nulled.
    releaseObject(camera);
}

// Makes the camera current and picks the scene settings that go with it. The camera's
// sceneSettings record is used by address, not copied, so it must live as long as it is in use. A
// record attached to the parameters later is not picked up here until the camera is set again.
void GfxEngine::gfxSetCamera(CameraObject* camera) {
    gfxModuleState().camera = camera;
    // Set first, so that a null camera and one without settings of its own both end on the
    // defaults instead of the previous camera's record.
    settings_ = &defaults_;
    if (camera == nullptr) return;
    CameraParams* params = nullptr;
    camera->cameraGetParams(&params);
    if (params != nullptr && params->sceneSettings != nullptr) settings_ = params->sceneSettings;
}

CameraObject* GfxEngine::gfxGetCamera() { return gfxModuleState().camera; }

// ---- Models: forwarded to the model list ----

int GfxEngine::gfxLoadModel(const char* name, const char* lodFile, int mipMaps) {
    return modelListLoad(name, lodFile, mipMaps);
}
void GfxEngine::gfxUnloadModel(int model) { modelListUnload(model); }
int GfxEngine::gfxFindModelNode(int model, const char* nodeName) {
    return modelListFindNode(model, nodeName);
}
ModelObject* GfxEngine::gfxGetModel(int model) { return modelListGet(model); }
ModelObject* GfxEngine::gfxCreateModelInstanceEx(int model, int textureSet, const int16_t decals[4]) {
    return modelListCreateInstanceEx(model, textureSet, decals);
}
ModelObject* GfxEngine::gfxCreateModelInstance(int model) { return modelListCreateInstance(model); }
void GfxEngine::gfxDeleteModelInstance(ModelObject** instance) {
    // As with meshes, the instance leaves the draw lists before the model list deletes it.
    if (instance != nullptr && *instance != nullptr) forgetDrawn(*instance);
    modelListDeleteInstance(instance);
}

// ---- Textures and materials ----

int GfxEngine::gfxGetMaxTextureSize() {
    // Without a rasterizer the answer is 0, so a caller must not take it for a real limit.
    Rasterizer* r = gfxModuleState().rasterizer;
    return r != nullptr ? r->rastGetMaxTextureSize() : 0;
}

int GfxEngine::gfxGetMaxTextureStages() {
    Rasterizer* r = gfxModuleState().rasterizer;
    return r != nullptr ? r->rastGetMaxTextureStages() : 0;
}

void GfxEngine::gfxSetTextureSizeLimit(int size) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetTextureSizeLimit(size);
}

void GfxEngine::gfxSetTextureCompression(int on) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetTextureCompression(on);
}

int GfxEngine::gfxLoadTexture(const char* file, int discard, int mipLevels) {
    return textures_.texListLoad(file, discard, mipLevels);
}
int GfxEngine::gfxCreateTextureFromImage(Image* image, int mipLevels) {
    return textures_.texListCreateFromImage(image, mipLevels);
}
int GfxEngine::gfxCreateTexture(int size, int bits, int mipLevels) {
    return textures_.texListCreate(size, bits, mipLevels);
}
void GfxEngine::gfxReleaseTexture(int texture) { textures_.texListRelease(texture); }
void GfxEngine::gfxReleaseAllTextures() { textures_.texListReleaseAll(); }
void GfxEngine::gfxSetTexturePriority(int texture, int priority, int preload) {
    textures_.texListSetPriority(texture, priority, preload);
}
const PixelFormatDescriptor* GfxEngine::gfxGetTexturePixelFormat(int texture) {
    return textures_.texListGetPixelFormat(texture);
}
void GfxEngine::gfxGetTextureSize(int texture, int* width, int* height) {
    textures_.texListGetSize(texture, width, height);
}
int GfxEngine::gfxLockTexture(int texture, void** pixels) { return textures_.texListLock(texture, pixels); }
void GfxEngine::gfxUnlockTexture(int texture, void** pixels) { textures_.texListUnlock(texture, pixels); }
uint32_t GfxEngine::gfxColorToPixel(int texture, uint32_t color) {
    return textures_.texListColorToPixel(texture, color);
}
void GfxEngine::gfxPixelToColor(uint32_t* color, int texture, uint32_t pixel) {
    textures_.texListPixelToColor(color, texture, pixel);
}

// The model list's material loading (the same the models use).
int GfxEngine::gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) {
    // The leading :: picks the free function; without it the name would find this member, which
    // would call itself without end.
    return ::gfxLoadMaterial(material, ini, section);
}

int GfxEngine::gfxLoadMaterialTextures(MaterialDefinition* material) {
    return ::gfxLoadMaterialTextures(material);
}

void GfxEngine::gfxRegisterMaterial(MaterialDefinition* material) {
    Rasterizer* r = gfxModuleState().rasterizer;
    // An id of -1 marks a material not yet registered; one with another id is skipped, so that it
    // is not registered a second time.
    if (material != nullptr && material->materialId == -1 && r != nullptr) r->rastRegisterMaterial(material);
}

void GfxEngine::gfxSetStateList(int setKey, int count, const int* textureIds) {
    // The set key and texture ids end up as the rasterizer's reflection textures.
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetReflectionTextures(setKey, count, textureIds);
}

int GfxEngine::gfxCreateRenderTarget(int width, int height, int format) {
    return textures_.texListCreateRenderTarget(width, height, format);
}

void GfxEngine::gfxSetRenderTarget(int texture) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetRenderTarget(texture);
}

void GfxEngine::gfxSetViewport(const int32_t rect[4]) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetViewport(rect);
}

// ---- Scene settings (the engine's default block) and statistics ----

void GfxEngine::gfxSetLightingEnabled(int on) { defaults_.lightingOn = on; }
// The setters of this group write the default block, so they take effect in a frame while
// settings_ points to it; a camera with its own sceneSettings overrides them. A null color keeps
// the old value.
void GfxEngine::gfxSetAmbientColor(const ColorRGB* color) {
    if (color != nullptr) defaults_.ambient = *color;
}
void GfxEngine::gfxSetBackgroundColor(const ColorRGB* color) {
    if (color != nullptr) defaults_.background = *color;
}
void GfxEngine::gfxSetFogEnabled(int on) { defaults_.fogOn = on; }
void GfxEngine::gfxSetFogColor(const ColorRGB* color) {
    if (color != nullptr) defaults_.fogColor = *color;
}
void GfxEngine::gfxSetFogRange(float start, float end) {
    defaults_.fogStart = start;
    defaults_.fogEnd = end;
}
// The flag is kept twice: in the default block, which a camera's own settings can replace, and in
// the module state, which gfxGetShadowsEnabled reads whatever settings are in use.
void GfxEngine::gfxSetShadowsEnabled(int on) {
    defaults_.shadowsOn = on;
    gfxModuleState().shadowsEnabled = on;
}
void GfxEngine::gfxSetShadowAlpha(float alpha) {
    // The shadow color stays black and the alpha alone varies: 0.5 gives {0, 0, 0, 0.5}.
    const ColorRGBA color{0.0f, 0.0f, 0.0f, alpha};
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetShadowColor(&color);
}
void GfxEngine::gfxSetCullReversed(int on) { gfxModuleState().cullReversed = on; }
int GfxEngine::gfxGetShadowsEnabled() { return gfxModuleState().shadowsEnabled; }
void GfxEngine::gfxReserved80(int, int) {}
// Taken from the render queue, while gfxGetTriangleCount below returns the rasterizer's primitive
// count; the two come from different counters and need not agree.
int GfxEngine::gfxGetPrimitiveCount() { return queue_ != nullptr ? queue_->primitiveCounter() : 0; }
int GfxEngine::gfxGetTriangleCount() {
    Rasterizer* r = gfxModuleState().rasterizer;
    return r != nullptr ? r->rastGetPrimitiveCount() : 0;
}
int GfxEngine::gfxTakeScreenShot(const char* file) {
    Rasterizer* r = gfxModuleState().rasterizer;
    return r != nullptr ? r->rastTakeScreenShot(file) : 0;
}
void GfxEngine::gfxSetAntialias(int on) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetAntialias(on);
}
void GfxEngine::gfxSetScreenFadeLevel(int level) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetFadeLevel(level);
}
void GfxEngine::gfxSetScreenFadeColor(const ColorRGBA* color) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetFadeColor(color);
}
