// The drawing device of the graphics engine. Everything that reaches the display device goes through
// one Rasterizer per device; the engine keeps the rasterizer of the current device and broadcasts the
// operations that create per-device resources (textures, fonts, render-target textures) to every
// device. The only implementation is D3DRasterizer (Direct3D 9).
//
// "Ready" is the device-ready flag: set by a successful device creation or restore, cleared by device
// loss and by rastReleaseDeviceResources. While not ready rastBeginScene returns 0 and the engine
// skips the frame's drawing.
//
// A frame: rastBeginScene, viewport and clears, rastSetCamera, fog, ambient and scene lights, then
// (rastSetWorldTransform, rastSetMaterial, rastDrawMesh) groups with per-mesh lights, shadow volumes
// and overlay, screen-space draws and text, then rastEndScene and rastPresent.
#pragma once

#include <cstdint>

#include "support/interfaces/app.h"
#include "support/interfaces/graphics_records.h"

class CameraObject;
class Image;
class PointerArray;
struct MaterialDefinition;
struct TextFontSettings;

// Operations in table order, the destructor first. Lists of lights are PointerArrays of LightRecord
// pointers (null = empty). Colours are packed A8R8G8B8 with each component x 255, truncated.
class Rasterizer {
public:
    virtual ~Rasterizer() = default;
    // Creates the device for the current DeviceSettings; window = the presentation window. 1 when the
    // device and all its buffers exist.
    virtual int rastCreateDevice(WindowHandle window) = 0;
    virtual void rastReleaseDevice() = 0;
    // -1 without a 3-D API object.
    virtual int rastGetAdapterCount() = 0;
    virtual void rastUpdateSettings(const DeviceSettings* settings) = 0;
    // Inclusive rectangle left, top, right, bottom; null = the whole back buffer.
    virtual void rastSetViewport(const int32_t rect[4]) = 0;
    virtual int rastBeginScene(WindowHandle window) = 0;
    virtual void rastEndScene() = 0;
    virtual void rastPresent() = 0;
    virtual int rastIsDeviceReady() = 0;
    virtual void rastRestoreDevice() = 0;
    virtual void rastReleaseDeviceResources() = 0;
    virtual void rastClear(const ColorRGB* color, float z) = 0;
    virtual void rastClearTarget(const ColorRGB* color) = 0;
    virtual void rastClearDepth(float z) = 0;
    virtual void rastClearStencil(int value) = 0;
    virtual void rastSetAntialias(int on) = 0;
    // 0..100, 100 = no fade.
    virtual void rastSetFadeLevel(int level) = 0;
    virtual void rastSetFadeColor(const ColorRGBA* color) = 0;
    virtual void rastSetFogEnabled(int on) = 0;
    virtual void rastSetFogColor(const ColorRGB* color) = 0;
    virtual void rastSetFogRange(float start, float end) = 0;
    virtual void rastSetAmbientColor(const ColorRGB* color) = 0;
    virtual void rastDisableLights() = 0;
    virtual void rastDisableExtraLights() = 0;
    virtual void rastSetLights(const PointerArray* lights) = 0;
    virtual void rastSetExtraLights(const PointerArray* lights) = 0;
    // View and projection from the camera's orientation and parameters, and its viewport.
    virtual void rastSetCamera(CameraObject* camera) = 0;
    virtual void rastSetWorldTransform(const float position[3], const float rotation[9]) = 0;
    // Makes the material current and applies its first pass; null clears the current material.
    virtual void rastSetMaterial(MaterialDefinition* material) = 0;
    virtual void rastRegisterMaterial(MaterialDefinition* material) = 0;
    // World space, every pass of the current material. Indices null: a triangle strip.
    virtual void rastDrawMesh(int vertexFormat, int primitiveCount, const void* vertices, int vertexCount,
                              const uint16_t* indices, int indexCount) = 0;
    // Screen-space vertices (formats 4-7).
    virtual void rastDrawMeshTransformed(int vertexFormat, int primitiveCount, const void* vertices,
                                         int vertexCount, const uint16_t* indices, int indexCount) = 0;
    // Primitives drawn since rastBeginScene.
    virtual int rastGetPrimitiveCount() = 0;
    // Largest texture side for later registrations; 0 = no limit.
    virtual void rastSetTextureSizeLimit(int size) = 0;
    virtual int rastClearTextureSlot(int id) = 0;
    virtual int rastRegisterTexture(int id, Image* image, int mipLevels) = 0;
    virtual void rastUnregisterTexture(int id) = 0;
    virtual void rastSetTexturePriority(int id, int priority, int preload) = 0;
    virtual int rastTakeScreenShot(const char* fileName) = 0;
    // Index of an equal existing font or of a new one; -1 on failure.
    virtual int rastCreateFont(const TextFontSettings* settings) = 0;
    virtual void rastSelectFont(int index) = 0;
    virtual void rastSetTextColor(const ColorRGBA* color) = 0;
    virtual void rastBeginText() = 0;
    virtual void rastEndText() = 0;
    virtual void rastDrawText(const char* text, float x, float y, int ignored, int alignFlags) = 0;
    virtual void rastGetTextSize(const char* text, int* width, int* height) = 0;
    virtual int rastGetMaxTextureSize() = 0;
    virtual int rastGetMaxTextureStages() = 0;
    virtual void rastSetReflectionTextures(int setKey, int count, const int* textureIds) = 0;
    virtual int rastCreateRenderTargetTexture(int id, int width, int height, int format) = 0;
    // A texture slot, or -1 for the back buffer.
    virtual void rastSetRenderTarget(int id) = 0;
    virtual void rastSetShadowColor(const ColorRGBA* color) = 0;
    virtual void rastBeginShadowVolumes() = 0;
    virtual void rastEndShadowVolumes() = 0;
    // A triangle list of positions (three floats each) into the stencil buffer.
    virtual void rastDrawShadowVolume(const float* positions, int vertexCount) = 0;
    virtual void rastDrawShadowOverlay() = 0;
    virtual int rastHasStencil() = 0;
    virtual int rastReservedQuery() = 0;
    virtual int rastSupportsRenderTargetTextures() = 0;
    virtual void rastSetTextureCompression(int on) = 0;
    // Stencil test passing where the stencil value equals ref; 0 switches stencil off.
    virtual void rastSetStencilTest(int ref) = 0;
    virtual void rastSetReservedFlag(int flag) = 0;
};

// A new Direct3D 9 rasterizer without a device; null (with "...failed to allocate memory for D3D
// rasterizer!") when it cannot be made.
Rasterizer* rasterizerCreate();
