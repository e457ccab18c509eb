// GFX: the 3-D graphics engine. One engine object draws the flight on the current display device:
// set-up and shut-down per flight, pictures, models and their instances, dynamic meshes, lights and
// cameras, textures and materials, the primitive batcher and screen-space drawing, scene settings,
// the frame steps the flight engine calls in a fixed order, and 3-D text.
//
// Operations marked (scene) do nothing unless the last gfxBeginScene succeeded. The Rel variants
// take positions and sizes as fractions of the screen width and height. Colours are floats 0..1.
// Texture, model and font references are indices, -1 for failure. Release operations take the
// address of the caller's pointer, accept a pointer to null and clear it.
#pragma once

#include <cstdint>

#include "support/interfaces/app.h"
#include "support/interfaces/graphics_records.h"

class CameraObject;
class DynamicMesh;
class Image;
class IniFile;
class LightObject;
class ModelObject;
class PictureObject;
struct MaterialDefinition;
struct PixelFormatDescriptor;
struct TextFontSettings;

enum PrimitiveBatchKind : int32_t {
    kPrimitiveBatchNone = 0,       // every flush draws nothing
    kPrimitiveBatchLines = 2,      // line vertices in pairs
    kPrimitiveBatchTriangles = 3,  // triangle list
    kPrimitiveBatchStrip = 4,      // triangle vertices drawn as a strip
};

// Operations in slot order (112).
class GfxInterface {
public:
    // --- set-up, models, meshes, lights, cameras (0-21)
    // Starts the engine: device, render queue, texture and model lists, batcher, draw and light
    // lists. 1 on success; a second call while started changes nothing and returns 1. A failed
    // start leaves nothing behind, so a later call can succeed.
    virtual int gfxInitialize(const DeviceSettings* deviceSettings, const EngineSettings* engineSettings) = 0;
    virtual void gfxGetDeviceSettings(DeviceSettings* out) = 0;
    // Active: restores a device that is not ready; inactive: releases the device's resources.
    virtual void gfxSetActive(int active) = 0;
    virtual void gfxShutdown() = 0;
    // Cut to 259 characters; null or empty: ".\".
    virtual void gfxSetDataPath(const char* path) = 0;
    virtual PictureObject* gfxLoadPicture(const char* file) = 0;
    virtual void gfxReleasePicture(PictureObject** picture) = 0;
    // The model of a definition file; without a LOD file name a model already loaded under the name
    // is given again. -1 when it cannot be loaded.
    virtual int gfxLoadModel(const char* name, const char* lodFile, int mipMaps) = 0;
    virtual void gfxUnloadModel(int model) = 0;
    // Node number in the loaded model, -1 when absent.
    virtual int gfxFindModelNode(int model, const char* nodeName) = 0;
    // Null for a bad or empty index.
    virtual ModelObject* gfxGetModel(int model) = 0;
    // An instance with a texture set and decal numbers (null: none); null for a bad index.
    virtual ModelObject* gfxCreateModelInstanceEx(int model, int textureSet, const int16_t decals[4]) = 0;
    virtual ModelObject* gfxCreateModelInstance(int model) = 0;
    virtual void gfxDeleteModelInstance(ModelObject** instance) = 0;
    // A mesh whose buffers the caller fills (VertexFormat codes); null when memory is short.
    virtual DynamicMesh* gfxCreateMesh(int vertexCount, int indexCount, int vertexFormat) = 0;
    virtual void gfxReleaseMesh(DynamicMesh** mesh) = 0;
    // LightKind.
    virtual LightObject* gfxCreateLight(int type) = 0;
    virtual void gfxReleaseLight(LightObject** light) = 0;
    // CameraKind 0 perspective, 1 orthographic; null for any other kind.
    virtual CameraObject* gfxCreateCamera(int kind) = 0;
    virtual void gfxReleaseCamera(CameraObject** camera) = 0;
    // The scene settings in use become the camera's own block when its parameters point to one.
    virtual void gfxSetCamera(CameraObject* camera) = 0;
    virtual CameraObject* gfxGetCamera() = 0;

    // --- textures and materials (22-43)
    virtual int gfxGetMaxTextureSize() = 0;
    virtual int gfxGetMaxTextureStages() = 0;
    virtual void gfxSetTextureSizeLimit(int size) = 0;
    virtual void gfxSetTextureCompression(int on) = 0;
    // Relative to the current folder ("TGA" added without an extension); a second load of the same
    // path counts one more use. discard: the image is dropped once the devices have it. mipLevels 0
    // the full chain, 1 none.
    virtual int gfxLoadTexture(const char* file, int discard, int mipLevels) = 0;
    // The image stays the caller's.
    virtual int gfxCreateTextureFromImage(Image* image, int mipLevels) = 0;
    // An empty size x size image of 16, 24 or 32 bits.
    virtual int gfxCreateTexture(int size, int bits, int mipLevels) = 0;
    // One use less; freed at none.
    virtual void gfxReleaseTexture(int texture) = 0;
    virtual void gfxReleaseAllTextures() = 0;
    virtual void gfxSetTexturePriority(int texture, int priority, int preload) = 0;
    // Null for a bad index.
    virtual const PixelFormatDescriptor* gfxGetTexturePixelFormat(int texture) = 0;
    // Nothing written for a bad index or a discarded image.
    virtual void gfxGetTextureSize(int texture, int* width, int* height) = 0;
    // The image's pixels (rows top-down); 0 for a bad index, a discarded image or a locked texture.
    virtual int gfxLockTexture(int texture, void** pixels) = 0;
    // The devices take the image again; *pixels becomes null.
    virtual void gfxUnlockTexture(int texture, void** pixels) = 0;
    // 0x00RRGGBB colours and the texture's pixel values; 0 for a bad index.
    virtual uint32_t gfxColorToPixel(int texture, uint32_t color) = 0;
    virtual void gfxPixelToColor(uint32_t* color, int texture, uint32_t pixel) = 0;
    // Reads the material of an INI section and loads its textures; 0 ("Unable to read material data
    // %s!") when the section cannot be read.
    virtual int gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) = 0;
    // Loads the textures of the stages below the stage count that have none; returns 1.
    virtual int gfxLoadMaterialTextures(MaterialDefinition* material) = 0;
    // Gives a material without an id (-1) the next one.
    virtual void gfxRegisterMaterial(MaterialDefinition* material) = 0;
    // The reflection textures among which reflecting materials choose; an equal set key changes
    // nothing.
    virtual void gfxSetStateList(int setKey, int count, const int* textureIds) = 0;
    // Sides raised to powers of two; -1 on failure.
    virtual int gfxCreateRenderTarget(int width, int height, int format) = 0;
    // A render-target texture, or -1 for the back buffer.
    virtual void gfxSetRenderTarget(int texture) = 0;

    // --- primitive batcher (44-53); all drawing only inside a scene
    // PrimitiveBatchKind; what was pending is dropped.
    virtual void gfxBeginPrimitives(int kind) = 0;
    // Draws the batch.
    virtual void gfxEndPrimitives() = 0;
    // Null: the plain built-in material.
    virtual void gfxSetPrimitiveMaterial(MaterialDefinition* material) = 0;
    // A built-in textured material with the texture (blended when it has alpha); tile: wrap in u
    // and v. An unknown texture changes nothing.
    virtual void gfxSetPrimitiveTexture(int texture, int tile) = 0;
    // Non-zero: positions are camera-relative world positions; 0: screen space.
    virtual void gfxSetPrimitiveTransformed(int on) = 0;
    virtual void gfxAddLineVertex(const LineVertex* vertex) = 0;
    virtual void gfxAddVertex(const PrimitiveVertex* vertex) = 0;
    virtual void gfxAddLineVertices(int n, const LineVertex* vertices) = 0;
    virtual void gfxAddVertices(int n, const PrimitiveVertex* vertices) = 0;
    // n quads of four vertices each (two triangles: 0 1 2, 0 2 3).
    virtual void gfxAddQuads(int n, const PrimitiveVertex* vertices) = 0;
    // Inclusive rectangle left, top, right, bottom; null: the whole screen.
    virtual void gfxSetViewport(const int32_t rect[4]) = 0;

    // --- single-call screen drawing (55-69); each draws at once and drops a pending batch
    // Camera-relative world positions.
    virtual void gfxDrawLine3D(const float a[3], const float b[3], const ColorRGBA* color) = 0;
    virtual void gfxDrawLineRel(const float p1[2], const float p2[2], const ColorRGBA* color) = 0;
    virtual void gfxDrawLine(const int p1[2], const int p2[2], const ColorRGBA* color) = 0;
    virtual void gfxDrawRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) = 0;
    virtual void gfxDrawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) = 0;
    virtual void gfxFillRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) = 0;
    virtual void gfxFillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) = 0;
    virtual void gfxDrawImageAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                      int filter) = 0;
    virtual void gfxDrawImageAlpha(int x, int y, int w, int h, int texture, float alpha, int filter) = 0;
    virtual void gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) = 0;
    virtual void gfxDrawImage(int x, int y, int w, int h, int texture, int filter) = 0;
    // Turned by angle radians about the rectangle's centre.
    virtual void gfxDrawImageRotatedAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                             float angle) = 0;
    virtual void gfxDrawImageRotatedAlpha(int x, int y, int w, int h, int texture, float alpha,
                                          float angle) = 0;
    virtual void gfxDrawImageRotatedRel(float x, float y, float w, float h, int texture, float angle) = 0;
    virtual void gfxDrawImageRotated(int x, int y, int w, int h, int texture, float angle) = 0;

    // --- scene settings and statistics (70-87); 70-76 write the engine's default block
    virtual void gfxSetLightingEnabled(int on) = 0;
    virtual void gfxSetAmbientColor(const ColorRGB* color) = 0;
    virtual void gfxSetBackgroundColor(const ColorRGB* color) = 0;
    virtual void gfxSetFogEnabled(int on) = 0;
    virtual void gfxSetFogColor(const ColorRGB* color) = 0;
    virtual void gfxSetFogRange(float start, float end) = 0;
    virtual void gfxSetShadowsEnabled(int on) = 0;
    virtual void gfxSetShadowAlpha(float alpha) = 0;
    // Mirrored views: materials' cull modes swap.
    virtual void gfxSetCullReversed(int on) = 0;
    virtual int gfxGetShadowsEnabled() = 0;
    virtual void gfxReserved80(int a, int b) = 0;
    // Primitives of the meshes queued since gfxBeginScene.
    virtual int gfxGetPrimitiveCount() = 0;
    // Primitives drawn since gfxBeginScene.
    virtual int gfxGetTriangleCount() = 0;
    virtual int gfxTakeScreenShot(const char* file) = 0;
    // Outside a frame: clears the screen to the colour; nothing is presented.
    virtual void gfxClearScreen(const ColorRGB* color) = 0;
    virtual void gfxSetAntialias(int on) = 0;
    // 0..100, 100 = no fade.
    virtual void gfxSetScreenFadeLevel(int level) = 0;
    virtual void gfxSetScreenFadeColor(const ColorRGBA* color) = 0;

    // --- frame (88-101)
    // (scene) Target, depth and stencil cleared with the background colour of the settings in use.
    virtual void gfxClearBackground() = 0;
    virtual void gfxClearZBuffer() = 0;
    virtual void gfxClearStencil() = 0;
    // 1 when the frame can be drawn (the in-scene flag).
    virtual int gfxBeginScene() = 0;
    virtual void gfxEndScene() = 0;
    virtual void gfxPresent() = 0;
    // (scene) The floating-point control word for drawing.
    virtual void gfxSetFPUControl() = 0;
    // (scene) Peaks updated, draw and light lists emptied, the kept control word restored.
    virtual void gfxEndFrameStatistics() = 0;
    // (scene) The current camera applied with ambient light and fog.
    virtual void gfxSetupView() = 0;
    // (scene) Opaque meshes, shadows, blended meshes of the render queue.
    virtual void gfxRenderMeshes() = 0;
    // (scene) Set-up view, the frame's draw lists queued, then gfxRenderMeshes.
    virtual void gfxRenderObjects() = 0;
    virtual void gfxReserved99() = 0;
    // (scene) The frame's lights handed to the render queue.
    virtual void gfxEnableLights() = 0;
    virtual void gfxDisableLights() = 0;

    // --- text (102-111); sizes are given for a 480-line screen
    // Font index on every display device; equal settings give the same index; -1 on failure.
    virtual int gfxCreateFont(const TextFontSettings* settings) = 0;
    virtual void gfxSelectFont(int font) = 0;
    virtual void gfxSetTextColor(const ColorRGBA* color) = 0;
    virtual void gfxBeginText() = 0;
    virtual void gfxEndText() = 0;
    // (scene) x and y rounded half away from zero to pixels, then gfxDrawText.
    virtual void gfxDrawTextRel(const char* text, float x, float y, int reserved, int flags) = 0;
    // (scene) TextAlignFlags; reserved is not read (callers pass 0).
    virtual void gfxDrawText(const char* text, int x, int y, int reserved, int flags) = 0;
    virtual void gfxGetTextSizeRel(const char* text, float* width, float* height) = 0;
    virtual void gfxGetTextSize(const char* text, int* width, int* height) = 0;
    // The window frames are presented to (0 = the device's own).
    virtual void gfxSetRenderWindow(WindowHandle window) = 0;

protected:
    ~GfxInterface() = default;
};
