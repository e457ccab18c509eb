// Sparkfx.so with the sample particle data, drawn through the real graphics engine (Rendercore.so on
// its headless device) under the sample sky (Skyweather.so): a smoke column, a fire, an explosion at
// three moments, a contrail behind a turning aircraft and rain under an inclement sky, each compared
// with its golden picture (golden/, written on the first run; delete one to take it again after an
// intended change); and every mesh, material, texture and light given back when the data goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/core/file_manager.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/pts.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kStep = 0.05f;
constexpr float kDegrees = 0.017453292f;

class ParticlePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().dll->dllSetLibraryPath(AIRHOST_GAME_DIR);
        fileManager().fmgPushDirectory();  // the folder stack keeps its block once it has one
        fileManager().fmgPopDirectory();
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(kWidth, kHeight);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        camera = gfx->gfxCreateCamera(kCameraPerspective);
        ASSERT_NE(camera, nullptr);
        CameraParams* p = nullptr;
        camera->cameraGetParams(&p);
        p->viewportRight = kWidth - 1;
        p->viewportBottom = kHeight - 1;
        p->fieldOfView = 60.0f;
        p->aspect = static_cast<float>(kWidth) / kHeight;
        p->nearDistance = 1.0f;
        p->farDistance = 100000.0f;
        p->minPixelSize = 1.0f;
        gfx->gfxSetCamera(camera);
        gfx->gfxSetLightingEnabled(1);
        blocksBefore = core.heapBlocks();
        ASSERT_EQ(core.load("Sparkfx"), 1);
        pts = core.acquire<PtsInterface>("PTS");
        ASSERT_NE(pts, nullptr);
        ASSERT_EQ(core.load("Skyweather"), 1);
        env = core.acquire<EnvInterface>("ENV");
        ASSERT_NE(env, nullptr);
        ASSERT_EQ(pts->ptsLoadSparkfxData("Sparkfx.ini", 2), 1);
        ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
        const CalendarDate date{2026, 6, 21};
        const TimeOfDay time{15, 0, 0, 0};
        env->envSetDate(&date);
        env->envSetTime(&time);
    }
    void TearDown() override {
        if (env) core.release("ENV", env);
        EXPECT_EQ(core.unload("Skyweather"), 1);
        if (pts) core.release("PTS", pts);
        EXPECT_EQ(core.unload("Sparkfx"), 1);
        EXPECT_EQ(core.count("GFX"), 1) << "the particles and the sky give GFX back";
        EXPECT_EQ(core.heapBlocks(), blocksBefore) << "the particle light and every type and pool are gone";
        gfx->gfxReleaseCamera(&camera);
        gfx->gfxShutdown();
        core.release("GFX", gfx);
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }

    // The camera at a position, looking along a heading (degrees from north toward east) pitched up.
    void look(double x, double y, double z, float headingDegrees, float pitchDegrees) {
        const float h = headingDegrees * kDegrees, p = pitchDegrees * kDegrees;
        const float right[3] = {std::cos(h), -std::sin(h), 0.0f};
        const float forward[3] = {std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)};
        const float up[3] = {right[1] * forward[2] - right[2] * forward[1],
                             right[2] * forward[0] - right[0] * forward[2],
                             right[0] * forward[1] - right[1] * forward[0]};
        const float m[9] = {right[0],   right[1], right[2], forward[0], forward[1],
                            forward[2], up[0],    up[1],    up[2]};
        const double at[3] = {x, y, z};
        camera->cameraSetPosition(at);
        camera->cameraSetOrientation(m);
        pts->ptsSetCameraPosition(at);
        pts->ptsSetCameraOrientation(m);
        const float still[3] = {0, 0, 0};
        pts->ptsSetCameraVelocity(still);
    }

    // One simulation step as the flight makes it: the sky, the particles' inputs, the particles.
    void step() {
        env->envUpdate(kStep);
        double at[3];
        camera->cameraGetPosition(at);
        float wind[3];
        env->envGetWindVelocity(wind, at);
        pts->ptsSetWind(wind);
        pts->ptsSetLightLevel(env->envGetLightLevel());
        pts->ptsUpdate(kStep);
    }

    // An effect kept alive for some steps by starting it again before each, as its source does.
    void hold(int32_t type, const EffectStartRecord& r, int steps) {
        EffectHandle handle = kNoEffect;
        for (int i = 0; i < steps; ++i) {
            ASSERT_EQ(pts->ptsStartEffect(&handle, type, &r, 0.0f), 1);
            step();
        }
    }

    // One frame in the flight's order around the sky's and the particles' passes; the screenshot
    // read back.
    testkit::Picture frame() {
        EXPECT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxClearBackground();
        gfx->gfxSetupView();
        env->envRenderBackground();
        pts->ptsRender();
        gfx->gfxEnableLights();
        env->envRender();
        gfx->gfxRenderObjects();
        env->envRenderOverlay();
        gfx->gfxEndFrameStatistics();
        gfx->gfxEndScene();
        gfx->gfxPresent();
        testkit::Picture picture;
        // A name of this test and process: the tests run side by side in one game folder.
        const std::string name = testkit::testShotName("ParticlePictureTestShot");
        const char* shot = name.c_str();
        EXPECT_EQ(gfx->gfxTakeScreenShot(shot), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(std::string(AIRHOST_GAME_DIR) + "/" + shot, &picture));
        std::remove((std::string(AIRHOST_GAME_DIR) + "/" + shot).c_str());
        return picture;
    }

    void expectGolden(const testkit::Picture& picture, const char* name) {
        testkit::expectGoldenPicture(picture, std::string(AIRHOST_PARTICLE_GOLDEN_DIR) + "/" + name,
                                     std::getenv("AIRHOST_GOLDEN_DUMP"));
    }

    static EffectStartRecord at(double x, double y, double z) {
        EffectStartRecord r{};
        r.position[0] = x;
        r.position[1] = y;
        r.position[2] = z;
        r.scale = 1.0f;
        return r;
    }

    // Pixels of the picture whose colour differs from the same pixel of the other by more than 24.
    static int changed(const testkit::Picture& a, const testkit::Picture& b) {
        return static_cast<int>(testkit::countDifferentPixels(a, b));
    }

    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    GfxInterface* gfx = nullptr;
    CameraObject* camera = nullptr;
    PtsInterface* pts = nullptr;
    EnvInterface* env = nullptr;
    size_t blocksBefore = 0;
};

TEST_F(ParticlePictureTest, ASmokeColumn) {
    look(5, -90, 6, 3.0f, 8.0f);
    step();
    const testkit::Picture sky = frame();
    const int32_t smoke = pts->ptsFindEffectType("Smoke");
    ASSERT_GE(smoke, 0);
    // Eight seconds of smoke rising from the ground and leaning with the wind.
    hold(smoke, at(0, 0, 0), 160);
    const testkit::Picture picture = frame();
    expectGolden(picture, "smoke_column.bmp");
    EXPECT_GT(changed(sky, picture), 1500) << "a column of grey over the sky";
}

TEST_F(ParticlePictureTest, AFire) {
    look(3, -45, 8, 2.0f, 10.0f);
    const int32_t fire = pts->ptsFindEffectType("Fire");
    ASSERT_GE(fire, 0);
    hold(fire, at(0, 0, 0), 80);
    const testkit::Picture picture = frame();
    expectGolden(picture, "fire.bmp");
    // Flames redder than any sky colour, low in the picture; dark smoke above them.
    int flame = 0, dark = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = picture.at(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            flame += r > b + 60 && r > 150 ? 1 : 0;
            dark += r + g + b < 200 ? 1 : 0;
        }
    EXPECT_GT(flame, 200);
    EXPECT_GT(dark, 200);
}

TEST_F(ParticlePictureTest, AnExplosionAtATenthAHalfAndOneAndAHalfSeconds) {
    look(4, -80, 15, 3.0f, 8.0f);
    const int32_t explosion = pts->ptsFindEffectType("Explosion");
    ASSERT_GE(explosion, 0);
    EffectHandle once = kNoEffect;
    const EffectStartRecord r = at(0, 0, 5);
    ASSERT_EQ(pts->ptsStartEffect(&once, explosion, &r, 0.0f), 1);
    const struct {
        int steps;
        const char* golden;
    } moments[] = {{2, "explosion_0_1s.bmp"}, {8, "explosion_0_5s.bmp"}, {20, "explosion_1_5s.bmp"}};
    testkit::Picture pictures[3];
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < moments[m].steps; ++i) step();
        pictures[m] = frame();
        expectGolden(pictures[m], moments[m].golden);
    }
    EXPECT_GT(changed(pictures[0], pictures[1]), 500);
    EXPECT_GT(changed(pictures[1], pictures[2]), 500);
}

TEST_F(ParticlePictureTest, AContrailBehindATurningAircraft) {
    look(-450, 300, 1170, 88.0f, 8.0f);
    const int32_t contrail = pts->ptsFindEffectType("Contrail");
    ASSERT_GE(contrail, 0);
    EffectHandle handle = kNoEffect;
    // Eight seconds round a circle of 300 m at 120 m/s, level at 1,250 m: from north-east-bound to
    // westbound, turning left.
    const double radius = 300.0, speed = 120.0;
    for (int i = 0; i <= 160; ++i) {
        const double a = speed * kStep * i / radius;
        EffectStartRecord r = at(radius * std::sin(a), radius * (1.0 - std::cos(a)), 1250.0);
        r.velocity[0] = static_cast<float>(speed * std::cos(a));
        r.velocity[1] = static_cast<float>(speed * std::sin(a));
        ASSERT_EQ(pts->ptsStartEffect(&handle, contrail, &r, 0.0f), 1);
        step();
    }
    const testkit::Picture picture = frame();
    expectGolden(picture, "contrail_turn.bmp");
    // A white band across the blue sky above the horizon: pixels much redder than the sky's.
    int white = 0;
    for (int y = 0; y < kHeight * 11 / 20; ++y)
        for (int x = 0; x < kWidth; ++x) white += ((picture.at(x, y) >> 16) & 255) > 140 ? 1 : 0;
    EXPECT_GT(white, 200);
}

TEST_F(ParticlePictureTest, RainUnderAnInclementSky) {
    // A mission's INCLEMENT weather (its word 4): a layer at 1,500 m, rain below it.
    WeatherBlock weather{4, 0, 1500.0f, 400.0f, 0.0f, 0.5f, 9000.0f, 0.0f, 0.0f, 0.0f};
    env->envSetOptions(&weather);
    look(0, 0, 40, 50.0f, 2.0f);
    step();
    const testkit::Picture before = frame();
    for (int i = 0; i < 60; ++i) step();
    const testkit::Picture picture = frame();
    expectGolden(picture, "rain_inclement.bmp");
    EXPECT_GT(changed(before, picture), 300) << "streaks of rain";
}

TEST_F(ParticlePictureTest, EveryMeshMaterialAndLightComesBackWhenTheDataGoes) {
    pts->ptsUnloadSparkfxData();
    env->envUnloadEnvironmentData();
    const size_t loaded = core.heapBlocks();
    ASSERT_EQ(pts->ptsLoadSparkfxData("Sparkfx.ini", 2), 1);
    look(0, -60, 10, 0.0f, 10.0f);
    EffectHandle fire = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        EffectHandle once = kNoEffect;
        pts->ptsStartEffect(&fire, pts->ptsFindEffectType("Fire"), &r, 0.0f);
        pts->ptsStartEffect(&once, pts->ptsFindEffectType("Explosion"), &r, 0.0f);
        pts->ptsUpdate(kStep);
    }
    EXPECT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxSetupView();
    pts->ptsRender();
    gfx->gfxEnableLights();
    gfx->gfxRenderObjects();
    gfx->gfxEndFrameStatistics();
    gfx->gfxEndScene();
    EXPECT_GT(core.heapBlocks(), loaded + 96) << "a ring and a mesh for every emitter";
    pts->ptsUnloadSparkfxData();
    EXPECT_EQ(core.heapBlocks(), loaded);
}

}  // namespace
