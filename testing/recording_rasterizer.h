// A rasterizer double that records every call with its arguments, in order, and draws nothing. Tests
// of the code above the rasterizer (render queue, lights, texture list, device list) read the
// record; with recording off it is a rasterizer that does nothing, for benchmarks.
#pragma once

#include <string>
#include <vector>

#include "graphics/rasterizer/rasterizer.h"

namespace testkit {

// One call: the operation's name, its numeric arguments as text ("1 2 0.5"), and the addresses it
// was handed (vertex data, material, light records, image), for identity checks.
struct RasterCall {
    std::string op;
    std::string args;
    std::vector<const void*> pointers;
};

class RecordingRasterizer final : public Rasterizer {
public:
    bool recording = true;
    std::vector<RasterCall> calls;

    // Results the double gives.
    int createDeviceResult = 1;
    int adapterCount = 1;
    int beginSceneResult = 1;
    int deviceReady = 1;
    int maxTextureSize = 256;
    int maxTextureStages = 8;
    int hasStencil = 1;
    int textureResult = 1;  // register, clear slot, render-target texture
    int fontResult = 0;     // rastCreateFont
    int screenShotResult = 1;
    int primitiveCount = 0;

    // The names of the recorded operations, in order (optionally only those starting with prefix).
    std::vector<std::string> ops(const std::string& prefix = "") const;
    // "op args" texts of the calls of one operation.
    std::vector<std::string> argsOf(const std::string& op) const;
    // The calls of one operation.
    std::vector<const RasterCall*> callsOf(const std::string& op) const;
    void clear() { calls.clear(); }

    int rastCreateDevice(WindowHandle window) override;
    void rastReleaseDevice() override;
    int rastGetAdapterCount() override;
    void rastUpdateSettings(const DeviceSettings* settings) override;
    void rastSetViewport(const int32_t rect[4]) override;
    int rastBeginScene(WindowHandle window) override;
    void rastEndScene() override;
    void rastPresent() override;
    int rastIsDeviceReady() override;
    void rastRestoreDevice() override;
    void rastReleaseDeviceResources() override;
    void rastClear(const ColorRGB* color, float z) override;
    void rastClearTarget(const ColorRGB* color) override;
    void rastClearDepth(float z) override;
    void rastClearStencil(int value) override;
    void rastSetAntialias(int on) override;
    void rastSetFadeLevel(int level) override;
    void rastSetFadeColor(const ColorRGBA* color) override;
    void rastSetFogEnabled(int on) override;
    void rastSetFogColor(const ColorRGB* color) override;
    void rastSetFogRange(float start, float end) override;
    void rastSetAmbientColor(const ColorRGB* color) override;
    void rastDisableLights() override;
    void rastDisableExtraLights() override;
    void rastSetLights(const PointerArray* lights) override;
    void rastSetExtraLights(const PointerArray* lights) override;
    void rastSetCamera(CameraObject* camera) override;
    void rastSetWorldTransform(const float position[3], const float rotation[9]) override;
    void rastSetMaterial(MaterialDefinition* material) override;
    void rastRegisterMaterial(MaterialDefinition* material) override;
    void rastDrawMesh(int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
                      const uint16_t* indices, int indexCount) override;
    void rastDrawMeshTransformed(int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
                                 const uint16_t* indices, int indexCount) override;
    int rastGetPrimitiveCount() override;
    void rastSetTextureSizeLimit(int size) override;
    int rastClearTextureSlot(int id) override;
    int rastRegisterTexture(int id, Image* image, int mipLevels) override;
    void rastUnregisterTexture(int id) override;
    void rastSetTexturePriority(int id, int priority, int preload) override;
    int rastTakeScreenShot(const char* fileName) override;
    int rastCreateFont(const TextFontSettings* settings) override;
    void rastSelectFont(int index) override;
    void rastSetTextColor(const ColorRGBA* color) override;
    void rastBeginText() override;
    void rastEndText() override;
    void rastDrawText(const char* text, float x, float y, int ignored, int alignFlags) override;
    void rastGetTextSize(const char* text, int* width, int* height) override;
    int rastGetMaxTextureSize() override;
    int rastGetMaxTextureStages() override;
    void rastSetReflectionTextures(int setKey, int count, const int* textureIds) override;
    int rastCreateRenderTargetTexture(int id, int width, int height, int format) override;
    void rastSetRenderTarget(int id) override;
    void rastSetShadowColor(const ColorRGBA* color) override;
    void rastBeginShadowVolumes() override;
    void rastEndShadowVolumes() override;
    void rastDrawShadowVolume(const float* positions, int vertexCount) override;
    void rastDrawShadowOverlay() override;
    int rastHasStencil() override;
    int rastReservedQuery() override;
    int rastSupportsRenderTargetTextures() override;
    void rastSetTextureCompression(int on) override;
    void rastSetStencilTest(int ref) override;
    void rastSetReservedFlag(int flag) override;

private:
    void note(const char* op, std::initializer_list<double> args = {},
              std::initializer_list<const void*> pointers = {});
};

}  // namespace testkit
