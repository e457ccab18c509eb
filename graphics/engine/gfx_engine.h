// The graphics engine object: the module's one GfxEngine, registered as GFX, with the device list
// as its MLT object. It owns the per-flight containers (texture list, render queue, primitive
// batcher, draw and light lists; the model list), keeps the scene settings and the in-scene flag,
// and runs the frame steps. Most operations forward to the part of the module that does the work.
//
// gfxInitialize allocates every per-frame container once with the sizes of DeviceSettings; a size
// below 1 leaves a container without room, whose users drop what they add. A failed start is rolled
// back in reverse order and leaves the engine not started.
#pragma once

#include <cstdint>

#include "graphics/batcher/primitive_batcher.h"
#include "graphics/devices/device_list.h"
#include "graphics/devices/texture_list.h"
#include "graphics/engine_entry/fpu_control.h"
#include "graphics/model/model_list.h"
#include "graphics/scene/engine_calls.h"
#include "support/interfaces/gfx.h"
#include "support/pointer_array.h"

// Only a pointer to the queue is held below, so this declaration is enough here; a source file
// that creates, uses or deletes the queue needs its full type.
class MeshRenderQueue;

// The two bases serve two kinds of caller: GfxInterface is the numbered slot table for users of
// the module, GfxEngineCalls the short list that scene and model objects call. Neither caller
// needs this class definition, so private members can change without touching them.
class GfxEngine final : public GfxInterface, public GfxEngineCalls {
public:
    // The default port works on the real x87 hardware; passing another one replaces it for this
    // engine alone. The constructor is explicit, so a port never turns into an engine by implicit
    // conversion.
    explicit GfxEngine(FpuPort fpu = fpuHardwarePort());
    ~GfxEngine();
    // A member-by-member copy would share the raw pointers lights_ and queue_ with its source, and
    // its settings_ would still point into the source's defaults_. The model list's draw hook also
    // carries this object's address, so an engine has to stay where it was built.
    GfxEngine(const GfxEngine&) = delete;
    GfxEngine& operator=(const GfxEngine&) = delete;

    // The module's start: keeps the x87 control word, then the load-time reset; the module's exit.
    void engineModuleStart();
    void engineModuleStop();
    // Peaks 0, reference sizes, render window 0, the device list emptied, data path ".\"; the
    // engine puts itself into the module state.
    void engineLoadReset();

    // What the scene and model objects hand to the engine.
    void engineAddLight(const LightRecord* light) override;
    void engineAddDrawMesh(DynamicMesh* mesh, int early) override;
    // Models reach this through the draw hook that modelListStart installs. The hook gets the
    // engine back as an untyped pointer, casts it to GfxEngine and hands the int returned here to
    // its own caller unchanged.
    int engineAddDrawModel(ModelObject* model) override;
    int engineEnterDataPath() override;

    // GFX, in slot order.
    int gfxInitialize(const DeviceSettings* deviceSettings, const EngineSettings* engineSettings) override;
    void gfxGetDeviceSettings(DeviceSettings* out) override;
    void gfxSetActive(int active) override;
    void gfxShutdown() override;
    void gfxSetDataPath(const char* path) override;
    PictureObject* gfxLoadPicture(const char* file) override;
    void gfxReleasePicture(PictureObject** picture) override;
    // Counting from 0 at gfxInitialize, the model calls start here at slot 7 and end with
    // gfxDeleteModelInstance at slot 13. The private modelList methods below are their
    // counterparts.
    int gfxLoadModel(const char* name, const char* lodFile, int mipMaps) override;
    void gfxUnloadModel(int model) override;
    int gfxFindModelNode(int model, const char* nodeName) override;
    ModelObject* gfxGetModel(int model) override;
    // The 4 in the parameter is not enforced: the array arrives as a plain pointer, so the caller
    // has to see to it that four values are there.
    ModelObject* gfxCreateModelInstanceEx(int model, int textureSet, const int16_t decals[4]) override;
    ModelObject* gfxCreateModelInstance(int model) override;
    // Takes the address of the caller's pointer so that the pointer can be set to null;
    // modelListDeleteInstance does that.
    void gfxDeleteModelInstance(ModelObject** instance) override;
    DynamicMesh* gfxCreateMesh(int vertexCount, int indexCount, int vertexFormat) override;
    void gfxReleaseMesh(DynamicMesh** mesh) override;
    LightObject* gfxCreateLight(int type) override;
    void gfxReleaseLight(LightObject** light) override;
    CameraObject* gfxCreateCamera(int kind) override;
    void gfxReleaseCamera(CameraObject** camera) override;
    void gfxSetCamera(CameraObject* camera) override;
    CameraObject* gfxGetCamera() override;
    int gfxGetMaxTextureSize() override;
    int gfxGetMaxTextureStages() override;
    void gfxSetTextureSizeLimit(int size) override;
    void gfxSetTextureCompression(int on) override;
    int gfxLoadTexture(const char* file, int discard, int mipLevels) override;
    int gfxCreateTextureFromImage(Image* image, int mipLevels) override;
    int gfxCreateTexture(int size, int bits, int mipLevels) override;
    void gfxReleaseTexture(int texture) override;
    void gfxReleaseAllTextures() override;
    void gfxSetTexturePriority(int texture, int priority, int preload) override;
    const PixelFormatDescriptor* gfxGetTexturePixelFormat(int texture) override;
    void gfxGetTextureSize(int texture, int* width, int* height) override;
    int gfxLockTexture(int texture, void** pixels) override;
    void gfxUnlockTexture(int texture, void** pixels) override;
    uint32_t gfxColorToPixel(int texture, uint32_t color) override;
    // The output comes first here, then the texture, then the pixel, while gfxColorToPixel takes
    // the texture first and returns its result. Texture and pixel are both integers, so swapping
    // them would still compile.
    void gfxPixelToColor(uint32_t* color, int texture, uint32_t pixel) override;
    int gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) override;
    int gfxLoadMaterialTextures(MaterialDefinition* material) override;
    void gfxRegisterMaterial(MaterialDefinition* material) override;
    void gfxSetStateList(int setKey, int count, const int* textureIds) override;
    int gfxCreateRenderTarget(int width, int height, int format) override;
    void gfxSetRenderTarget(int texture) override;
    void gfxBeginPrimitives(int kind) override;
    void gfxEndPrimitives() override;
    void gfxSetPrimitiveMaterial(MaterialDefinition* material) override;
    void gfxSetPrimitiveTexture(int texture, int tile) override;
    void gfxSetPrimitiveTransformed(int on) override;
    void gfxAddLineVertex(const LineVertex* vertex) override;
    void gfxAddVertex(const PrimitiveVertex* vertex) override;
    void gfxAddLineVertices(int n, const LineVertex* vertices) override;
    void gfxAddVertices(int n, const PrimitiveVertex* vertices) override;
    void gfxAddQuads(int n, const PrimitiveVertex* vertices) override;
    void gfxSetViewport(const int32_t rect[4]) override;
    void gfxDrawLine3D(const float a[3], const float b[3], const ColorRGBA* color) override;
    // In each pair below, the Rel form takes fractions of the configured screen size and the plain
    // form takes whole pixels. Horizontal values scale with the width and vertical ones with the
    // height, so equal fractions for w and h give a square only on a square screen.
    void gfxDrawLineRel(const float p1[2], const float p2[2], const ColorRGBA* color) override;
    void gfxDrawLine(const int p1[2], const int p2[2], const ColorRGBA* color) override;
    void gfxDrawRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) override;
    void gfxDrawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) override;
    void gfxFillRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) override;
    void gfxFillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) override;
    // An alpha below 0 is raised to 0 in this call and the other Alpha forms. To draw with the
    // image's own alpha, use the forms without an alpha argument.
    void gfxDrawImageAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                              int filter) override;
    void gfxDrawImageAlpha(int x, int y, int w, int h, int texture, float alpha, int filter) override;
    void gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) override;
    void gfxDrawImage(int x, int y, int w, int h, int texture, int filter) override;
    void gfxDrawImageRotatedAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                     float angle) override;
    void gfxDrawImageRotatedAlpha(int x, int y, int w, int h, int texture, float alpha, float angle) override;
    void gfxDrawImageRotatedRel(float x, float y, float w, float h, int texture, float angle) override;
    void gfxDrawImageRotated(int x, int y, int w, int h, int texture, float angle) override;
    void gfxSetLightingEnabled(int on) override;
    void gfxSetAmbientColor(const ColorRGB* color) override;
    void gfxSetBackgroundColor(const ColorRGB* color) override;
    void gfxSetFogEnabled(int on) override;
    void gfxSetFogColor(const ColorRGB* color) override;
    void gfxSetFogRange(float start, float end) override;
    void gfxSetShadowsEnabled(int on) override;
    void gfxSetShadowAlpha(float alpha) override;
    void gfxSetCullReversed(int on) override;
    int gfxGetShadowsEnabled() override;
    // This is slot 80 counted from 0 at gfxInitialize, and gfxReserved99 is likewise slot 99. The
    // slot numbers come from the order in GfxInterface, not from the order here; an entry removed
    // there would shift every later slot.
    void gfxReserved80(int a, int b) override;
    int gfxGetPrimitiveCount() override;
    int gfxGetTriangleCount() override;
    int gfxTakeScreenShot(const char* file) override;
    void gfxClearScreen(const ColorRGB* color) override;
    void gfxSetAntialias(int on) override;
    void gfxSetScreenFadeLevel(int level) override;
    void gfxSetScreenFadeColor(const ColorRGBA* color) override;
    void gfxClearBackground() override;
    void gfxClearZBuffer() override;
    void gfxClearStencil() override;
    int gfxBeginScene() override;
    void gfxEndScene() override;
    void gfxPresent() override;
    void gfxSetFPUControl() override;
    void gfxEndFrameStatistics() override;
    void gfxSetupView() override;
    void gfxRenderMeshes() override;
    void gfxRenderObjects() override;
    void gfxReserved99() override;
    void gfxEnableLights() override;
    void gfxDisableLights() override;
    // Goes to the device list, while the other text calls go to the current rasterizer, so the
    // engine makes no check for a rasterizer here.
    int gfxCreateFont(const TextFontSettings* settings) override;
    void gfxSelectFont(int font) override;
    void gfxSetTextColor(const ColorRGBA* color) override;
    // Beginning, ending and drawing text take effect only inside a scene. Selecting a font,
    // setting the colour and measuring text need just a current rasterizer, so they can be done
    // before the scene begins.
    void gfxBeginText() override;
    void gfxEndText() override;
    void gfxDrawTextRel(const char* text, float x, float y, int reserved, int flags) override;
    void gfxDrawText(const char* text, int x, int y, int reserved, int flags) override;
    void gfxGetTextSizeRel(const char* text, float* width, float* height) override;
    void gfxGetTextSize(const char* text, int* width, int* height) override;
    void gfxSetRenderWindow(WindowHandle window) override;

    // The second interface (MLT).
    DeviceList mlt;

    // For tests and statistics.
    int initialized() const { return initialized_; }
    // The pointer leads into the engine object itself, so it must not be freed or kept beyond the
    // engine's life.
    const char* dataPath() const { return dataPath_; }
    // Returns the settings currently pointed to, which are the engine's own defaults until
    // settings_ is pointed elsewhere; defaultSceneSettings returns the defaults in either case.
    const SceneSettings* sceneSettingsInUse() const { return settings_; }
    const SceneSettings& defaultSceneSettings() const { return defaults_; }
    int32_t lightCount() const { return lightsUsed_; }
    int32_t lightCapacity() const { return lightCapacity_; }
    // Null while no light array is allocated. Only the first lightCount() records are in use;
    // lightCapacity() tells the room, not how much may be read.
    const LightRecord* lights() const { return lights_; }
    int32_t earlyMeshCount() const { return earlyMeshes_.count(); }
    int32_t lateMeshCount() const { return lateMeshes_.count(); }
    int32_t modelDrawCount() const { return modelDraws_.count(); }
    int32_t peakMeshesPerScene() const { return peakMeshes_; }
    int32_t peakModelsPerScene() const { return peakModels_; }
    WindowHandle renderWindow() const { return renderWindow_; }
    PrimitiveBatcher& batcher() { return batcher_; }
    TextureList& textures() { return textures_; }
    const FpuControl& fpu() const { return fpu_; }

private:
    // The model list (GFX slots 7-13 forward to it), started and cleared with the engine.
    void modelListStart(int32_t size);
    // Clears the list but undoes none of the detail level, data path and draw hook here;
    // modelListStart sets all three again at the next start.
    void modelListShutdown();
    int modelListLoad(const char* name, const char* lodFile, int mipMaps);
    void modelListUnload(int model);
    int modelListFindNode(int model, const char* nodeName);
    ModelObject* modelListGet(int model);
    ModelObject* modelListCreateInstance(int model);
    ModelObject* modelListCreateInstanceEx(int model, int textureSet, const int16_t decals[4]);
    // A null argument returns at once. Otherwise the object is cast to GfxModel without a runtime
    // check, so no other kind of ModelObject may be passed. The list works on a local copy of the
    // pointer, and the caller's own is then set to null. Further copies the caller keeps are not
    // cleared.
    void modelListDeleteInstance(ModelObject** instance);

    // Takes an object that is being deleted out of this frame's draw lists.
    void forgetDrawn(const void* object);
    // Undoes a failed start in reverse order.
    void rollBackInitialize(int stage);
    void freeFrameLists();
    // A true result has to imply that the module state holds a rasterizer: the text calls use that
    // pointer straight after this check without testing it for null.
    bool inScene() const;

    int32_t initialized_ = 0;
    EngineSettings engineSettings_{};
    // Room for 259 characters and the closing zero. modelListStart hands this buffer to the model
    // list.
    char dataPath_[260] = {};
    // The three draw lists hold bare pointers to objects that live elsewhere. An object deleted
    // while still listed would leave a dangling entry, which is why forgetDrawn has to take it out
    // first.
    PointerArray modelDraws_;
    PointerArray earlyMeshes_;
    PointerArray lateMeshes_;
    // The count must stay between 0 and lightCapacity_. At the initial 0 of 0 with a null array
    // there is no room, so a light has nowhere to go before the start.
    int32_t lightsUsed_ = 0;
    int32_t lightCapacity_ = 0;
    LightRecord* lights_ = nullptr;
    PrimitiveBatcher batcher_;
    // Built on mlt, which is declared earlier. Members are constructed in declaration order and
    // destroyed in reverse, so the device list exists for the whole life of the texture list;
    // moving mlt below this line would break that.
    TextureList textures_{mlt};
    // modelListStart sizes the list first, then sets the detail level, the data path and the draw
    // hook. The detail level is read from the module state at that moment, so a later change there
    // is not passed on by that method until the next start.
    ModelList models_;
    MeshRenderQueue* queue_ = nullptr;
    SceneSettings defaults_{};
    // Starts at the engine's own defaults_, so there are settings to read before any others are
    // chosen.
    SceneSettings* settings_ = &defaults_;
    int32_t peakMeshes_ = 0;
    int32_t peakModels_ = 0;
    WindowHandle renderWindow_ = nullptr;
    FpuControl fpu_;
};
