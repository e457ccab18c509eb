// The Direct3D 9 rasterizer: one device, its dynamic vertex and index buffers (every draw copies its
// vertices into the buffer of its layout), its texture slots, fonts and render-target textures, and
// the caches that keep redundant state calls away from the device (bind, world matrix, material).
//
// Its work is split by role: d3d_device.cpp (creation, loss, reset, frames), d3d_states.cpp (default
// states, caches, lights, camera, clears), d3d_materials.cpp (materials and passes),
// d3d_shadows.cpp (stencil shadows), d3d_textures.cpp (texture slots, render targets),
// d3d_draw.cpp (buffers and draws), d3d_text.cpp (fonts, text and the fade quad),
// d3d_screenshot.cpp (screen capture).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/rasterizer/rasterizer.h"
#include "platform/d3d9/d3d9_types.h"
#include "support/pointer_array.h"
#include "support/record_array.h"

namespace plat::d3d9 {
class Object;
class Device;
class Surface;
class Texture;
class VertexBuffer;
class IndexBuffer;
}  // namespace plat::d3d9

class RasterFont;
struct PassSet;
struct TextureStage;

// One texture slot per texture list index.
struct TextureSlot {
    plat::d3d9::Texture* texture;  // null when empty
    int16_t priority;              // -1 = never set
    // Kept for each slot next to its priority; both arrive together through
    // rastSetTexturePriority.
    int16_t preloaded;
};

// A texture that can be rendered into; kept so that its default-pool texture can be made again
// after a device reset.
struct RenderTargetRecord {
    int32_t textureId;
    int32_t width;
    int32_t height;
    int32_t format;  // kept, not used: the texture takes the back-buffer format
};

// The entry points that need a device return without effect while there is none, so callers need
// not test first; a light, fog colour or camera sent then is dropped, not kept for later. Render
// states, bindings and matrices are shared by everything that draws. Code that changes them must
// therefore leave the caches truthful, as the shadow code does by dropping the material id.
class D3DRasterizer final : public Rasterizer {
public:
    D3DRasterizer();
    ~D3DRasterizer() override;
    // The members are raw pointers to reference-counted Direct3D objects. A plain copy would add a
    // second holder without adding a reference, so copying is forbidden.
    D3DRasterizer(const D3DRasterizer&) = delete;
    D3DRasterizer& operator=(const D3DRasterizer&) = delete;

    int rastCreateDevice(WindowHandle window) override;
    void rastReleaseDevice() override;
    int rastGetAdapterCount() override;
    void rastUpdateSettings(const DeviceSettings* settings) override;
    void rastSetViewport(const int32_t rect[4]) override;
    int rastBeginScene(WindowHandle window) override;
    void rastEndScene() override;
    void rastPresent() override;
    int rastIsDeviceReady() override { return ready_; }
    void rastRestoreDevice() override;
    void rastReleaseDeviceResources() override;
    void rastClear(const ColorRGB* color, float z) override;
    void rastClearTarget(const ColorRGB* color) override;
    void rastClearDepth(float z) override;
    void rastClearStencil(int value) override;
    void rastSetAntialias(int on) override;
    void rastSetFadeLevel(int level) override;
    void rastSetFadeColor(const ColorRGBA* color) override;
    // Only stores the flag; no device call is made here. The default states switch the device's
    // own fog state off, so the flag matters just where later code reads it.
    void rastSetFogEnabled(int on) override { fogEnabled_ = on; }
    void rastSetFogColor(const ColorRGB* color) override;
    void rastSetFogRange(float start, float end) override;
    void rastSetAmbientColor(const ColorRGB* color) override;
    void rastDisableLights() override;
    void rastDisableExtraLights() override;
    // The list holds LightRecord pointers, which are read during the call and not kept. The scene
    // lights take the device indices from 0 up, so set them before the extra lights, which are
    // numbered after them.
    void rastSetLights(const PointerArray* lights) override;
    void rastSetExtraLights(const PointerArray* lights) override;
    // Sets the view, the projection and the viewport together, so a viewport chosen before this
    // call is overwritten.
    void rastSetCamera(CameraObject* camera) override;
    // The position is relative to the camera, because the view matrix has no translation. An
    // object at (100, 0, 5) seen from a camera at (90, 0, 0) is passed as (10, 0, 5).
    void rastSetWorldTransform(const float position[3], const float rotation[9]) override;
    void rastSetMaterial(MaterialDefinition* material) override;
    void rastRegisterMaterial(MaterialDefinition* material) override;
    void rastDrawMesh(int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
                      const uint16_t* indices, int indexCount) override;
    void rastDrawMeshTransformed(int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
                                 const uint16_t* indices, int indexCount) override;
    int rastGetPrimitiveCount() override { return primitiveCount_; }
    // Stores the limit alone; textures that already exist are not touched by this call.
    void rastSetTextureSizeLimit(int size) override { textureSizeLimit_ = size; }
    int rastClearTextureSlot(int id) override;
    int rastRegisterTexture(int id, Image* image, int mipLevels) override;
    void rastUnregisterTexture(int id) override;
    void rastSetTexturePriority(int id, int priority, int preload) override;
    int rastTakeScreenShot(const char* fileName) override;
    int rastCreateFont(const TextFontSettings* settings) override;
    void rastSelectFont(int index) override;
    void rastSetTextColor(const ColorRGBA* color) override;
    void rastBeginText() override;
    // Does nothing, so states changed for text drawing are not put back here; whatever draws next
    // has to set its own.
    void rastEndText() override {}
    void rastDrawText(const char* text, float x, float y, int ignored, int alignFlags) override;
    void rastGetTextSize(const char* text, int* width, int* height) override;
    int rastGetMaxTextureSize() override { return maxTextureSize_; }
    int rastGetMaxTextureStages() override { return textureStages_; }
    void rastSetReflectionTextures(int setKey, int count, const int* textureIds) override;
    int rastCreateRenderTargetTexture(int id, int width, int height, int format) override;
    void rastSetRenderTarget(int id) override;
    // Takes effect only once the overlay quad exists, and making the quad sets black with alpha 1.
    // Set another colour after the device objects are made, and again whenever the quad is made
    // anew.
    void rastSetShadowColor(const ColorRGBA* color) override;
    // The order for one set of shadows is stencil clear, begin, volumes, end, overlay. Begin does
    // not clear the stencil, so counts left from earlier drawing would be added to.
    void rastBeginShadowVolumes() override;
    void rastEndShadowVolumes() override;
    // Takes three floats for each vertex and three vertices for each triangle, as an unindexed
    // list. Both front and back faces are needed, since their counts have to cancel out.
    void rastDrawShadowVolume(const float* positions, int vertexCount) override;
    // Must follow rastEndShadowVolumes: the overlay does not turn colour writes back on before it
    // draws, so without that call it would leave no visible mark.
    void rastDrawShadowOverlay() override;
    int rastHasStencil() override { return stencil_; }
    int rastReservedQuery() override { return 0; }
    int rastSupportsRenderTargetTextures() override { return renderTargetTextures_; }
    void rastSetTextureCompression(int on) override { textureCompression_ = on; }
    void rastSetStencilTest(int ref) override;
    void rastSetReservedFlag(int flag) override { reservedFlag_ = flag; }

    // What tests and the engine may look at.
    plat::d3d9::Device* device() const { return device_; }
    const plat::d3d9::PresentParameters& presentParameters() const { return present_; }
    int stageClass() const { return stageClass_; }
    int32_t currentMaterialId() const { return currentMaterialId_; }
    int antialiasState() const { return antialias_; }
    int hasDepthBuffer() const { return depthBuffer_; }
    int supportsDxt1() const { return dxt1_; }
    int fadeLevel() const { return fadeLevel_; }
    const ColorRGBA& fadeColor() const { return fadeColor_; }
    // This and the other buffer getters hand out the member pointer without adding a reference, so
    // the caller must not release it or keep it beyond the life of the device objects.
    plat::d3d9::VertexBuffer* fadeQuadBuffer() const { return fadeQuad_; }
    plat::d3d9::VertexBuffer* shadowQuadBuffer() const { return shadowQuad_; }
    plat::d3d9::Texture* slotTexture(int id) const;

private:
    // The dynamic vertex buffers, one per device vertex layout.
    enum DynamicBuffer : int {
        kBufNormal,
        kBufNormal2,
        kBufNormal8,
        kBufColor,
        kBufColor2,
        kBufColor8,
        kBufLine,
        kBufTransformed,
        kBufTransformed2,
        kBufTransformed8,
        // Gives the length of buffers_, so it has to stay last; a new layout goes above it.
        kDynamicBufferCount
    };
    // Draws skipped because they do not fit the buffers are logged once per kind and frame.
    enum SkipKind : int { kSkipVertices, kSkipIndices, kSkipPrimitives, kSkipShadowVolume, kSkipKindCount };

    // d3d_device.cpp
    int depthCheck(uint32_t backBufferFormat, uint32_t depthFormat);
    void deriveDeviceProperties();
    int createDeviceObjects();
    bool deviceObjectsReady() const;
    void releaseDevicePointer();

    // d3d_states.cpp
    void setRenderState(uint32_t state, uint32_t value);
    void setDefaultStates();
    void resetStateCaches();
    void resetBindCache();
    void bind(plat::d3d9::VertexBuffer* vertices, plat::d3d9::IndexBuffer* indices, uint32_t fvf,
              uint32_t stride);
    void setDeviceLight(uint32_t index, const LightRecord& record);

    // d3d_materials.cpp
    void applyMaterialProperties(const MaterialDefinition& material);
    void applyPass(int pass);
    void applyBlendOp(int op);
    void applyColorOp(uint32_t stage, int op);
    void applyAlphaOp(uint32_t stage, int op);
    int applyStageTexture(uint32_t stage, const TextureStage* textureStage);

    // d3d_shadows.cpp
    void createShadowBuffers();

    // d3d_textures.cpp
    bool validTextureId(int id) const { return id >= 0 && id < slots_.count(); }
    void allocateTextureSlots();
    void putSlotTexture(int id, plat::d3d9::Texture* texture);
    int createRenderTargetTexture(const RenderTargetRecord& record);
    void releaseRenderTargetSurfaces();

    // d3d_draw.cpp
    int createDynamicBuffers();
    // Also used for the shadow volume buffer, which is locked with kLockDiscard. Direct3D accepts
    // that flag only for dynamic buffers, so the usage has to include the dynamic flag.
    uint32_t dynamicBufferUsage() const;
    void draw(bool screenSpace, int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
              const uint16_t* indices, int indexCount);
    // Gets the wanted count and the capacity for the message; leaving out the draw is the caller's
    // own step, as in rastDrawShadowVolume.
    void noteSkipped(SkipKind kind, int count, int capacity);

    // d3d_text.cpp
    void rebuildFadeQuad();
    void createFadeQuad();
    void drawFadeQuad();
    void flushFonts();

    // Device.
    int32_t ready_ = 0;
    plat::d3d9::Object* d3d_ = nullptr;
    bool countedAsUser_ = false;
    plat::d3d9::Device* device_ = nullptr;
    plat::d3d9::Surface* savedBackBuffer_ = nullptr;
    int32_t hardwareVertexProcessing_ = 0;
    // The back-buffer size in here sets the size of screenshots, of the shadow quad and of the
    // default viewport, and the multisample type decides whether antialiasing can be remembered as
    // on.
    plat::d3d9::PresentParameters present_{};
    plat::d3d9::VertexBuffer* buffers_[kDynamicBufferCount] = {};
    plat::d3d9::IndexBuffer* indexBuffer_ = nullptr;
    // While still zeroed it reads as a device without two-sided stencil, which sends shadow
    // volumes through the two-pass path.
    plat::d3d9::Caps caps_{};

    // Material state.
    MaterialDefinition* currentMaterial_ = nullptr;
    const PassSet* currentPassSet_ = nullptr;
    // -1 means that no material can be assumed to be on the device. Cache resets and both shadow
    // steps set it.
    int32_t currentMaterialId_ = -1;
    int32_t nextMaterialId_ = 1;
    int32_t stageClass_ = 0;
    int32_t passCount_ = 0;
    int32_t stageCount_ = 0;

    // Lights.
    int32_t sceneLights_ = 0;
    // Device lights from sceneLights_ up to, but not including, this number are the extra ones.
    // With 2 scene lights and a value of 5, the extra lights hold indices 2, 3 and 4.
    int32_t enabledLights_ = 0;

    int32_t textureSizeLimit_ = -1;
    int32_t fogEnabled_ = 1;
    WindowHandle presentWindow_ = nullptr;
    int32_t antialias_ = 0;
    int32_t reservedFlag_ = 1;

    RecordArray<TextureSlot> slots_;
    PointerArray fonts_;
    PointerArray renderTargets_;
    RasterFont* currentFont_ = nullptr;
    uint32_t textColor_ = 0xFFFFFFFFu;

    // Stencil shadows.
    plat::d3d9::VertexBuffer* shadowVolume_ = nullptr;
    // Position and colour are stored in the vertices, so a new colour or back-buffer size needs
    // the quad written again. It lies in the default pool and must be released before a device
    // reset.
    plat::d3d9::VertexBuffer* shadowQuad_ = nullptr;
    // The colour last written into the quad, with its alpha as the caller gave it and not the
    // scaled one.
    ColorRGBA shadowColor_{0, 0, 0, 0};

    // Reflection texture set.
    int32_t reflectionKey_ = -1;
    std::vector<int32_t> reflectionIds_;

    // Rendering into a texture.
    plat::d3d9::Surface* renderTargetSurface_ = nullptr;
    plat::d3d9::Surface* savedDepthStencil_ = nullptr;
    plat::d3d9::Surface* renderTargetDepth_ = nullptr;

    // Derived device properties.
    int32_t rangeFog_ = 0;
    int32_t maxTextureSize_ = 0;
    int32_t textureStages_ = 0;
    int32_t depthBuffer_ = 0;
    int32_t dxt1_ = 0;
    // Gate for the shadow and stencil methods: at 0 they return without touching the device.
    int32_t stencil_ = 0;
    // Bounds the indices given to extra lights.
    int32_t maxLights_ = 0;
    int32_t renderTargetTextures_ = 0;
    uint32_t magFilter_ = plat::d3d9::kTexfPoint;
    uint32_t minFilter_ = plat::d3d9::kTexfPoint;
    uint32_t mipFilter_ = plat::d3d9::kTexfPoint;

    int32_t textureCompression_ = 0;
    // Running count of submitted primitives; shadow volumes drawn in two passes count twice.
    int32_t primitiveCount_ = 0;

    // Bind cache and world matrix cache.
    plat::d3d9::VertexBuffer* boundVertices_ = nullptr;
    plat::d3d9::IndexBuffer* boundIndices_ = nullptr;
    // 0 means that no layout is known to be set, so the next bind with a real layout sends it.
    uint32_t boundFvf_ = 0;
    // All zeros means nothing has been sent. No world matrix can match that, since its last
    // element is 1.
    float worldCache_[16] = {};

    // Screen fade.
    plat::d3d9::VertexBuffer* fadeQuad_ = nullptr;
    ColorRGBA fadeColor_{0, 0, 0, 0};
    int32_t fadeLevel_ = 100;
    int32_t fadeRebuilt_ = 0;

    bool skipLogged_[kSkipKindCount] = {};
};
