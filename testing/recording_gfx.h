// A double of the graphics engine GFX for the tests of modules that draw: every call is written down
// as a line ("gfxDrawText Speed 10 20 0 2", "gfxLoadTexture Map.tga 1 1"), textures and fonts get
// indices in the order they are made (the same file or font the same index), models are those a
// test names (modelNames with their objects), scenes begin while beginSceneResult says so, text is
// measured at a fixed pixel size per character, and the objects that create operations hand out are
// the ones a test puts in (null by default). Rel positions use the device settings' screen size.
// gfxFindModelNode asks the model object at that index (testing/recording_model.h keeps named
// nodes); gfxDeleteModelInstance deletes the pieces that RecordingModel cut out of itself.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/imagefile/pixel_format.h"
#include "support/interfaces/gfx.h"

namespace testkit {

class RecordingLight;
class RecordingMesh;
class RecordingModel;

class RecordingGfx final : public GfxInterface {
public:
    RecordingGfx();
    ~RecordingGfx();
    RecordingGfx(const RecordingGfx&) = delete;
    RecordingGfx& operator=(const RecordingGfx&) = delete;

    int gfxInitialize(const DeviceSettings* deviceSettings, const EngineSettings* engineSettings) override;
    void gfxGetDeviceSettings(DeviceSettings* out) override;
    void gfxSetActive(int active) override;
    void gfxShutdown() override;
    void gfxSetDataPath(const char* path) override;
    PictureObject* gfxLoadPicture(const char* file) override;
    void gfxReleasePicture(PictureObject** picture) override;
    int gfxLoadModel(const char* name, const char* lodFile, int mipMaps) override;
    void gfxUnloadModel(int model) override;
    int gfxFindModelNode(int model, const char* nodeName) override;
    ModelObject* gfxGetModel(int model) override;
    ModelObject* gfxCreateModelInstanceEx(int model, int textureSet, const int16_t decals[4]) override;
    ModelObject* gfxCreateModelInstance(int model) override;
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
    void gfxDrawLineRel(const float p1[2], const float p2[2], const ColorRGBA* color) override;
    void gfxDrawLine(const int p1[2], const int p2[2], const ColorRGBA* color) override;
    void gfxDrawRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) override;
    void gfxDrawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) override;
    void gfxFillRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) override;
    void gfxFillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) override;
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
    int gfxCreateFont(const TextFontSettings* settings) override;
    void gfxSelectFont(int font) override;
    void gfxSetTextColor(const ColorRGBA* color) override;
    void gfxBeginText() override;
    void gfxEndText() override;
    void gfxDrawTextRel(const char* text, float x, float y, int reserved, int flags) override;
    void gfxDrawText(const char* text, int x, int y, int reserved, int flags) override;
    void gfxGetTextSizeRel(const char* text, float* width, float* height) override;
    void gfxGetTextSize(const char* text, int* width, int* height) override;
    void gfxSetRenderWindow(WindowHandle window) override;

    // Lines of the calls whose name starts with the prefix ("" for all), in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;
    // The number of calls of exactly that operation.
    int count(const std::string& name) const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    DeviceSettings device{};  // gfxInitialize copies its argument here; 1024 x 768 until then
    EngineSettings engine{};
    int initialized = 0;
    int initializeResult = 1;
    int beginSceneResult = 1;
    bool refuseRenderTargets = false;  // gfxCreateRenderTarget answers -1
    int inScene = 0;
    int shadowsEnabled = 0;
    int maxTextureSize = 2048;
    int maxTextureStages = 8;
    // Text size: characters x charWidth by lines x lineHeight pixels.
    int charWidth = 8;
    int lineHeight = 16;
    std::vector<std::string> textures;  // file or generated name by index
    std::vector<std::string> fonts;     // "face size flags" by index
    // Models a test offers: gfxLoadModel answers the index of its name (letter case ignored), -1
    // for others; gfxGetModel and gfxCreateModelInstance(Ex) answer the objects at that index.
    std::vector<std::string> modelNames;
    std::vector<ModelObject*> models;
    std::vector<ModelObject*> instances;
    // What the next create operations return (then null again), and the current camera.
    PictureObject* nextPicture = nullptr;
    DynamicMesh* nextMesh = nullptr;
    LightObject* nextLight = nullptr;
    CameraObject* nextCamera = nullptr;
    // Cameras handed out in order once nextCamera is used up (null when none is left).
    std::vector<CameraObject*> cameraQueue;
    // What gfxGetTextureSize answers for every index.
    int textureWidth = 0;
    int textureHeight = 0;
    CameraObject* camera = nullptr;
    // Vertices of the batch calls, in order (line vertices with u = v = 0).
    std::vector<PrimitiveVertex> vertices;
    // Textures made by gfxCreateTexture have pixels of this depth (16, 24 or 32; colours converted as
    // 565, 888 and x888) that gfxLockTexture hands out; 0: no pixel format and no lock.
    int createdTextureBits = 0;
    std::vector<std::vector<uint8_t>> texturePixels;  // by index, for the created textures

    // Uses of each texture index: a load, a creation or a render target adds one, a release takes one. A file
    // named in missingTextures (letter case ignored) does not load (-1).
    std::vector<int> textureUses;
    std::vector<std::string> missingTextures;
    // Textures with uses left.
    int liveTextures() const;
    // On: gfxLoadMaterial reads the section (mtlReadMaterial; 0 when it is missing) and loads its
    // stages' textures through gfxLoadTexture, and gfxLoadMaterialTextures loads those of the stages
    // without one.
    bool readMaterials = false;
    // On: gfxCreateLight hands out a light of the double when nextLight is null; each lightAdd is
    // written down as "lightAdd <diffuse r,g,b> <direction x,y,z> <specular on>".
    bool makeLights = false;
    // Lights of the double not released yet.
    int liveLights() const;
    // A copy of the record at each lightAdd of the double's lights, in order.
    std::vector<LightRecord> lightsAdded;
    // On: gfxCreateMesh hands out a mesh of the double (testing/recording_mesh.h) when nextMesh is
    // null; the meshes stay owned by the double (released ones are marked).
    bool makeMeshes = false;
    std::vector<std::unique_ptr<RecordingMesh>> meshes;
    int liveMeshes() const;
    // On: gfxCreateModelInstance(Ex) of an offered model name makes a new RecordingModel per call
    // (with the box, sphere, animations and node names of the RecordingModel offered in `models` at
    // that index, when there is one), owned by the double until gfxDeleteModelInstance.
    bool makeInstances = false;
    std::vector<std::unique_ptr<RecordingModel>> madeInstances;
    std::map<const ModelObject*, int> instanceModels;  // each made instance's model index
    int liveInstances() const { return static_cast<int>(madeInstances.size()); }
    // The model index of a made instance, -1 for anything else.
    int modelOfInstance(const ModelObject* instance) const;

private:
    ModelObject* newInstance(int model);
    PixelFormatDescriptor format_{};
    template <typename... Parts>
    void call(const char* name, const Parts&... parts) {
        std::string line = name;
        ((line += " ", line += parts), ...);
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(line);
    }
    std::vector<std::unique_ptr<RecordingLight>> lights_;
    friend class RecordingLight;
};

}  // namespace testkit
