/*
 * Drives a whole GfxEngine through its public calls and checks what reaches the device, the log
 * and the module state. The fixture builds a fresh engine on a control word in memory and runs its
 * module start; each test then calls start() when it needs a device. Results are read back as
 * counted device calls, front-buffer pixels, list counts or text noted by a recording font. The
 * cases cover failed starts, calls outside a scene, camera settings, text rounding, draw lists at
 * and beyond their sizes, a golden picture and the floating-point word of a frame.
 */
#include "graphics/engine/gfx_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/rasterizer/raster_font.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "graphics/scene/mesh_render_queue.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/light.h"
#include "support/text_style.h"
#include "testing/null_model_object.h"
#include "testing/recording_fpu_word.h"

namespace {

// A control word in memory with a record of every load.
using WordPort = testkit::RecordingFpuWord;

// A font that writes down where text is drawn.
class PlacesFont final : public RasterFont {
public:
    // Static because the engine makes the font through makePlacesFont and the tests hold no
    // pointer to it. SetUp clears it, or entries of an earlier test would remain.
    static inline std::vector<std::string> drawn;
    int fontCreateDeviceObjects(plat::d3d9::Device*) override { return 0; }
    int fontRestoreDeviceObjects() override { return 0; }
    int fontInvalidateDeviceObjects() override { return 0; }
    int fontDeleteDeviceObjects() override { return 0; }
    int fontBegin() override { return 0; }
    int fontDrawText(float x, float y, uint32_t, const char* text, int) override {
        char line[96];
        // %g prints whole numbers without decimals, so 512.0f is noted as "512" and the expected
        // strings stay short. Text beyond the 96-byte line is cut off.
        std::snprintf(line, sizeof line, "%s %g,%g", text, x, y);
        drawn.emplace_back(line);
        return 0;
    }
    int fontFlush() override { return 0; }
    int fontEnd() override { return 0; }
    // A fixed measure of 10 pixels for each character and 12 in height, so "abcd" is 40 by 12 and
    // the relative sizes can be worked out by hand.
    int fontGetTextExtent(const char* text, int* w, int* h) override {
        *w = 10 * static_cast<int>(std::string(text).size());
        *h = 12;
        return 0;
    }
    const char* fontFaceName() const override { return "places"; }
    int fontPixelHeight() const override { return 12; }
    int fontFlags() const override { return 0; }
};

RasterFont* makePlacesFont(Rasterizer*, const TextFontSettings&, int, int) { return new PlacesFont; }

// The list sizes are kept at two on purpose, so that a third mesh, model or light already goes
// past the end.
DeviceSettings deviceSettings(int width = 128, int height = 96) {
    DeviceSettings s = rastertest::defaultSettings();
    s.width = width;
    s.height = height;
    s.modelListSize = 8;
    s.maxMeshesPerScene = 2;
    s.maxModelsPerScene = 2;
    s.lightListSize = 2;
    return s;
}

constexpr EngineSettings kEngineSettings{0, 0, 0, 2, 1};

// The engine over the stand-in's device (the counting wrapper), on a control word in memory.
class GfxEngineTest : public rastertest::RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        // The word must be in place before engineModuleStart, as the engine restores the word it
        // kept at module start.
        WordPort::word = 0x037F;
        WordPort::loads.clear();
        PlacesFont::drawn.clear();
        engine = std::make_unique<GfxEngine>(FpuPort{WordPort::read, WordPort::load});
        engine->engineModuleStart();
    }
    void TearDown() override {
        // The engine goes before the base fixture takes down what it runs on. A test may have shut
        // it down already, so gfxShutdown has to bear a second call.
        engine->gfxShutdown();
        engine.reset();
        RasterTest::TearDown();
    }
    void start(const DeviceSettings& s = deviceSettings()) {
        // A failed ASSERT leaves this helper and not the calling test, which goes on after
        // reporting the failure.
        ASSERT_EQ(engine->gfxInitialize(&s, &kEngineSettings), 1);
    }
    // Copies the front buffer, so the picture stays valid whatever the device does next.
    testkit::Picture presented() {
        int w = 0, h = 0;
        const uint32_t* pixels = counting()->frontBuffer(&w, &h);
        testkit::Picture p;
        p.width = w;
        p.height = h;
        p.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h);
        // Drops the top byte, so that pixels compare directly with 0xRRGGBB values.
        for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
        return p;
    }
    // Counts indexed and plain draws together, so a test need not know which of them the engine
    // picks.
    int draws() {
        return counting()->count(testkit::D3dCall::DrawPrimitive) +
               counting()->count(testkit::D3dCall::DrawIndexedPrimitive);
    }

    std::unique_ptr<GfxEngine> engine;
};

TEST_F(GfxEngineTest, AFailedStartIsRolledBackAndTheNextOneSucceeds) {
    DeviceSettings bad = deviceSettings();
    bad.adapter = 7;  // no such adapter: the device cannot be made
    EXPECT_EQ(engine->gfxInitialize(&bad, &kEngineSettings), 0);
    EXPECT_TRUE(logged("...failed to initalize rasterizer!"));
    EXPECT_EQ(engine->initialized(), 0);
    EXPECT_EQ(gfxModuleState().rasterizer, nullptr);
    // The count of Direct3D users must return to zero as well, or the failed start would leave a
    // share of it behind.
    EXPECT_EQ(gfxModuleState().direct3DUsers, 0);
    EXPECT_EQ(mem.liveBlocks(), 0u);

    // No memory for the render queue: the device made before it is released again.
    mem.failRequestsOf(sizeof(MeshRenderQueue));
    const DeviceSettings good = deviceSettings();
    EXPECT_EQ(engine->gfxInitialize(&good, &kEngineSettings), 0);
    // Ends the forced failure; otherwise the start below would fail on the same request.
    mem.failRequestsOf(0);
    EXPECT_TRUE(logged("...failed to allocate memory for mesh render!"));
    EXPECT_EQ(engine->initialized(), 0);
    EXPECT_EQ(gfxModuleState().direct3DUsers, 0);
    EXPECT_EQ(mem.liveBlocks(), 0u);

    start();
    EXPECT_EQ(engine->initialized(), 1);
    // A second start keeps the first settings.
    DeviceSettings other = deviceSettings(64, 48);
    EXPECT_EQ(engine->gfxInitialize(&other, &kEngineSettings), 1);
    DeviceSettings now{};
    engine->gfxGetDeviceSettings(&now);
    // 128 comes from the first start; the 64 of the second request was ignored although the call
    // returned 1.
    EXPECT_EQ(now.width, 128);
}

TEST_F(GfxEngineTest, SceneOperationsDoNothingOutsideAScene) {
    start();
    CameraObject* camera = engine->gfxCreateCamera(kCameraPerspective);
    // With a camera set, the missing scene is what stops the calls below, not a missing camera.
    engine->gfxSetCamera(camera);
    // Compared as a difference, since starting the engine may have cleared already.
    const int clearsBefore = counting()->count(testkit::D3dCall::Clear);
    engine->gfxClearBackground();
    engine->gfxSetupView();
    engine->gfxRenderObjects();
    engine->gfxDrawText("x", 1, 1, 0, 0);
    const int a[2] = {0, 0}, b[2] = {9, 9};
    const ColorRGBA red{1, 0, 0, 1};
    engine->gfxFillRectangle(a, b, &red);
    EXPECT_EQ(counting()->count(testkit::D3dCall::Clear), clearsBefore);
    EXPECT_EQ(draws(), 0);

    // A lost device: begin-scene fails and the frame draws nothing.
    counting()->injectLoss(plat::d3d9::kErrDeviceLost);
    // The present comes between the injected loss and the next scene, so gfxBeginScene meets a
    // device already known to be lost and returns 0.
    engine->gfxPresent();
    EXPECT_EQ(engine->gfxBeginScene(), 0);
    engine->gfxClearBackground();
    engine->gfxFillRectangle(a, b, &red);
    EXPECT_EQ(draws(), 0);
    engine->gfxReleaseCamera(&camera);
}

TEST_F(GfxEngineTest, TheCamerasSceneSettingsWinOverTheDefaults) {
    start();
    SceneSettings own{};
    own.background = {0.0f, 1.0f, 0.0f};
    CameraObject* camera = engine->gfxCreateCamera(kCameraPerspective);
    CameraParams* params = nullptr;
    camera->cameraGetParams(&params);
    // Attached before gfxSetCamera, which reads this pointer when it is called.
    params->sceneSettings = &own;
    engine->gfxSetCamera(camera);
    const ColorRGB blue{0.0f, 0.0f, 1.0f};
    engine->gfxSetBackgroundColor(&blue);
    // The blue went into the default block and the camera's own record stayed untouched, so the
    // frame below must come out green.
    EXPECT_EQ(engine->defaultSceneSettings().background.b, 1.0f);
    EXPECT_EQ(own.background.b, 0.0f);
    ASSERT_EQ(engine->gfxBeginScene(), 1);
    engine->gfxClearBackground();
    engine->gfxEndScene();
    engine->gfxPresent();
    EXPECT_EQ(presented().at(5, 5), 0x00FF00u);

    // Releasing the current camera leaves neither it nor its settings in use.
    engine->gfxReleaseCamera(&camera);
    EXPECT_EQ(camera, nullptr);
    EXPECT_EQ(engine->gfxGetCamera(), nullptr);
    // Compares addresses: the engine must use its own block again and not a record with equal
    // values.
    EXPECT_EQ(engine->sceneSettingsInUse(), &engine->defaultSceneSettings());
}

TEST_F(GfxEngineTest, TextPositionsAreRoundedFromFractions) {
    // Installed before the font is created, so that gfxCreateFont gets the recording font.
    gfxModuleState().fontMaker = makePlacesFont;
    start(deviceSettings(1024, 768));
    TextFontSettings font{};
    font.size = 12;
    const int index = engine->gfxCreateFont(&font);
    ASSERT_EQ(index, 0);
    engine->gfxSelectFont(index);
    ASSERT_EQ(engine->gfxBeginScene(), 1);
    engine->gfxDrawTextRel("a", 0.5f, 0.25f, 0, 0);
    engine->gfxDrawTextRel("b", -0.0004f, 0.0f, 0, 0);
    engine->gfxDrawTextRel("c", -0.0006f, 0.9999f, 0, 0);
    engine->gfxEndScene();
    // On 1024 by 768, 0.5 gives 512 and 0.25 gives 192. -0.0004 is -0.41 pixels and rounds to 0,
    // -0.0006 is -0.61 and rounds to -1, and 0.9999 is 767.92 and rounds to 768; plain truncation
    // would give 0 and 767 for the last two.
    EXPECT_EQ(PlacesFont::drawn, (std::vector<std::string>{"a 512,192", "b 0,0", "c -1,768"}));
    float w = 0, h = 0;
    engine->gfxGetTextSizeRel("abcd", &w, &h);
    EXPECT_FLOAT_EQ(w, 40.0f / 1024.0f);
    EXPECT_FLOAT_EQ(h, 12.0f / 768.0f);
}

TEST_F(GfxEngineTest, DrawListsAreQueuedInEverySliceAndEmptiedAtTheEndOfTheFrame) {
    start();
    CameraObject* camera = engine->gfxCreateCamera(kCameraPerspective);
    engine->gfxSetCamera(camera);
    testkit::NullModelObject models[3];
    DynamicMesh* meshes[3] = {};
    for (DynamicMesh*& m : meshes) m = engine->gfxCreateMesh(3, 3, kVertexNormalTex1);
    LightRecord light{};

    ASSERT_EQ(engine->gfxBeginScene(), 1);
    // Three models on a list made for two: it grows. Three meshes on lists of two: one is dropped.
    for (auto& m : models) EXPECT_EQ(engine->engineAddDrawModel(&m), 1);
    for (DynamicMesh* m : meshes) engine->engineAddDrawMesh(m, 0);
    // The last argument picks the list: 1 queues for the early list and 0 for the late one. The
    // same mesh may stand in both.
    engine->engineAddDrawMesh(meshes[0], 1);
    for (int i = 0; i < 3; ++i) engine->engineAddLight(&light);
    EXPECT_EQ(engine->modelDrawCount(), 3);
    EXPECT_EQ(engine->lateMeshCount(), 2);
    EXPECT_EQ(engine->earlyMeshCount(), 1);
    // The light list does not grow either: the third light is dropped.
    EXPECT_EQ(engine->lightCount(), 2);

    engine->gfxRenderObjects();
    engine->gfxRenderObjects();
    // Each gfxRenderObjects call stands for one slice of the view. Rendering does not use up the
    // list, so two calls queue each model twice.
    for (auto& m : models) EXPECT_EQ(m.queued, 2);
    engine->gfxEndFrameStatistics();
    engine->gfxEndScene();
    EXPECT_EQ(engine->modelDrawCount(), 0);
    EXPECT_EQ(engine->lateMeshCount(), 0);
    EXPECT_EQ(engine->lightCount(), 0);
    // Each mesh list counts on its own.
    EXPECT_EQ(engine->peakMeshesPerScene(), 2);
    EXPECT_EQ(engine->peakModelsPerScene(), 3);

    // A mesh released after it was drawn is not queued from freed memory.
    ASSERT_EQ(engine->gfxBeginScene(), 1);
    engine->engineAddDrawMesh(meshes[1], 0);
    engine->engineAddDrawMesh(meshes[2], 0);
    // Released in mid-scene with two meshes on the late list, so the count must fall to one before
    // rendering.
    engine->gfxReleaseMesh(&meshes[1]);
    EXPECT_EQ(engine->lateMeshCount(), 1);
    engine->gfxRenderObjects();
    engine->gfxEndFrameStatistics();
    engine->gfxEndScene();

    // meshes[1] is already null here, which gfxReleaseMesh accepts.
    for (DynamicMesh*& m : meshes) engine->gfxReleaseMesh(&m);
    engine->gfxReleaseCamera(&camera);
    // Shut down inside the test, because the peaks are logged at that point. The second figure is
    // the size asked for, so 3 / 2 shows a model list that has grown.
    engine->gfxShutdown();
    EXPECT_TRUE(logged("...max mesh per scene: 2 / 2"));
    EXPECT_TRUE(logged("...max model per scene: 3 / 2"));
}

TEST_F(GfxEngineTest, SizesBelowOneGiveListsWithoutRoom) {
    DeviceSettings s = deviceSettings();
    s.textureListSize = s.modelListSize = s.maxMeshesPerScene = s.maxModelsPerScene = 0;
    // Negative rather than zero, to bring out the allocation message checked below.
    s.lightListSize = -3;
    start(s);
    EXPECT_TRUE(logged("Block memory of size -3 not allocated..."));
    LightRecord light{};
    testkit::NullModelObject model;
    DynamicMesh* mesh = engine->gfxCreateMesh(3, 3, kVertexNormalTex1);
    ASSERT_EQ(engine->gfxBeginScene(), 1);
    engine->engineAddLight(&light);
    engine->engineAddDrawMesh(mesh, 1);
    engine->engineAddDrawMesh(mesh, 0);
    EXPECT_EQ(engine->lightCount(), 0);
    EXPECT_EQ(engine->earlyMeshCount() + engine->lateMeshCount(), 0);
    EXPECT_EQ(engine->engineAddDrawModel(&model), 1);  // the model list grows from nothing
    const int a[2] = {1, 1}, b[2] = {20, 20};
    const ColorRGBA red{1, 0, 0, 1};
    // The frame has to go on drawing although its mesh and light lists have no room.
    engine->gfxFillRectangle(a, b, &red);
    engine->gfxEnableLights();
    engine->gfxEndFrameStatistics();
    engine->gfxEndScene();
    engine->gfxPresent();
    EXPECT_EQ(presented().at(10, 10), 0xFF0000u);
    engine->gfxReleaseMesh(&mesh);
}

TEST_F(GfxEngineTest, SmallOperations) {
    // This first group runs before start(), so creating and releasing must cope without a device.
    // Null is tried both as the object and as the pointer to it.
    EXPECT_EQ(engine->gfxCreateCamera(2), nullptr);
    CameraObject* none = nullptr;
    engine->gfxReleaseCamera(&none);
    PictureObject* picture = nullptr;
    engine->gfxReleasePicture(&picture);
    engine->gfxReleaseMesh(nullptr);

    EXPECT_STREQ(engine->dataPath(), ".\\");
    engine->gfxSetDataPath("Models");
    EXPECT_STREQ(engine->dataPath(), "Models");
    // An empty path brings back the default instead of being stored.
    engine->gfxSetDataPath("");
    EXPECT_STREQ(engine->dataPath(), ".\\");
    const std::string longPath(400, 'p');
    engine->gfxSetDataPath(longPath.c_str());
    // The path of 400 characters is cut to 259.
    EXPECT_EQ(std::string(engine->dataPath()).size(), 259u);

    start();
    engine->gfxSetShadowsEnabled(1);
    // The two checks cover both places where the switch is kept: the module state and the default
    // settings.
    EXPECT_EQ(engine->gfxGetShadowsEnabled(), 1);
    EXPECT_EQ(engine->defaultSceneSettings().shadowsOn, 1);
    // Without a model list every model operation answers "no model".
    EXPECT_EQ(engine->gfxLoadModel("Jet", nullptr, 1), -1);
    EXPECT_EQ(engine->gfxGetModel(0), nullptr);
    EXPECT_EQ(engine->gfxCreateModelInstance(0), nullptr);
    EXPECT_EQ(engine->gfxFindModelNode(0, "Gear"), -1);
}

// The screen drawings of the batcher through the engine: filled, blended and outlined rectangles, a
// line, a batch of quads, an image, a rotated image with alpha and a camera-space line.
TEST_F(GfxEngineTest, ScreenDrawingGolden) {
    start();
    const int texture = engine->gfxCreateTexture(16, 32, 1);
    void* pixels = nullptr;
    ASSERT_EQ(engine->gfxLockTexture(texture, &pixels), 1);
    auto* p = static_cast<uint32_t*>(pixels);
    // A checkerboard with squares of four texels: x = 5, y = 0 gives 1 + 0, which is odd, and so
    // 0xFFFFC000. Rows are taken to follow each other every 16 pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p[y * 16 + x] = ((x / 4 + y / 4) % 2) ? 0xFFFFC000u : 0xFF2040FFu;
    engine->gfxUnlockTexture(texture, &pixels);
    const ColorRGB background{0.1f, 0.1f, 0.15f};
    engine->gfxSetBackgroundColor(&background);

    ASSERT_EQ(engine->gfxBeginScene(), 1);
    engine->gfxClearBackground();
    const ColorRGBA red{1, 0, 0, 1}, green{0, 1, 0, 0.5f}, white{1, 1, 1, 1};
    // On 128 by 96 these fractions run from about 6,10 to 51,43. The half-transparent green
    // rectangle from 30,20 to 70,60 therefore lies partly over red and partly over the background,
    // and both blends are in the picture.
    const float f1[2] = {0.05f, 0.1f}, f2[2] = {0.4f, 0.45f};
    engine->gfxFillRectangleRel(f1, f2, &red);
    const int b1[2] = {30, 20}, b2[2] = {70, 60};
    engine->gfxFillRectangle(b1, b2, &green);
    engine->gfxDrawRectangle(b1, b2, &white);
    const int l1[2] = {0, 95}, l2[2] = {127, 60};
    engine->gfxDrawLine(l1, l2, &white);
    PrimitiveVertex quads[8];
    for (int q = 0; q < 2; ++q) {
        // The quads span 80 to 98 and 102 to 120, which leaves a gap of four pixels and stays
        // inside the width of 128.
        const float x = 80.0f + 22.0f * q, y = 8.0f;
        const float corners[4][2] = {{x, y}, {x + 18, y}, {x + 18, y + 18}, {x, y + 18}};
        // The screen y goes into the third component of the position, not the second. The color
        // changes from corner to corner, so interpolation is part of the picture too.
        for (int c = 0; c < 4; ++c)
            quads[4 * q + c] = {
                {corners[c][0], 0.0f, corners[c][1]}, {0.2f * c, 0.5f, 1.0f - 0.3f * q, 1.0f}, 0, 0};
    }
    engine->gfxSetPrimitiveMaterial(nullptr);
    engine->gfxBeginPrimitives(kPrimitiveBatchTriangles);
    engine->gfxAddQuads(2, quads);
    engine->gfxEndPrimitives();
    engine->gfxDrawImage(80, 40, 32, 32, texture, 0);
    engine->gfxDrawImageRotatedAlpha(20, 62, 40, 24, texture, 0.6f, 0.5f);
    engine->gfxEndScene();
    engine->gfxPresent();
    testkit::expectGoldenPicture(presented(), std::string(AIRHOST_ENGINE_GOLDEN_DIR) + "/screen_drawing.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

TEST_F(GfxEngineTest, TheFrameDrawsWithTheRenderWordAndRestoresTheKeptOne) {
    start();
    // Forgets loads made during the start, so that the list holds those of the frame alone.
    WordPort::loads.clear();
    engine->gfxSetFPUControl();  // outside a scene: nothing
    EXPECT_TRUE(WordPort::loads.empty());
    ASSERT_EQ(engine->gfxBeginScene(), 1);
    engine->gfxSetFPUControl();
    WordPort::word = 0x027F;  // the host changes its word meanwhile
    engine->gfxEndFrameStatistics();
    engine->gfxEndScene();
    // Exactly two loads: 0x037F turned into 0x007F for drawing, then 0x037F as kept at module
    // start. The 0x027F written in between does not appear, so the kept word is not read again for
    // each frame.
    EXPECT_EQ(WordPort::loads, (std::vector<uint16_t>{fpuRenderWord(0x037F), 0x037F}));
}

}  // namespace
