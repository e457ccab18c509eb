// Skyweather.so drawing through the real graphics engine (Rendercore.so on its headless device) with
// the sample environment file: every graphics object it makes is given back at unload, and a dusk
// sky over Selkie is compared with its golden picture (golden/, written on the first run; delete it
// to take it again after an intended change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/core/file_manager.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class SkyPictureTest : public ::testing::Test {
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
        p->fieldOfView = 70.0f;
        p->aspect = static_cast<float>(kWidth) / kHeight;
        p->nearDistance = 1.0f;
        p->farDistance = 100000.0f;
        p->minPixelSize = 1.0f;
        gfx->gfxSetCamera(camera);
        ASSERT_EQ(core.load("Skyweather"), 1);
        env = core.acquire<EnvInterface>("ENV");
        ASSERT_NE(env, nullptr);
    }
    void TearDown() override {
        if (env) core.release("ENV", env);
        EXPECT_EQ(core.unload("Skyweather"), 1);
        EXPECT_EQ(core.count("GFX"), 1) << "the environment gives GFX back";
        gfx->gfxReleaseCamera(&camera);
        gfx->gfxShutdown();
        core.release("GFX", gfx);
        EXPECT_EQ(core.unload("Rendercore"), 1);
    }

    // The camera at a height, looking along a heading (degrees from north toward east) pitched up.
    void look(double height, float headingDegrees, float pitchDegrees) {
        const float h = headingDegrees * 0.017453292f, p = pitchDegrees * 0.017453292f;
        const float right[3] = {std::cos(h), -std::sin(h), 0.0f};
        const float forward[3] = {std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)};
        const float up[3] = {right[1] * forward[2] - right[2] * forward[1],
                             right[2] * forward[0] - right[0] * forward[2],
                             right[0] * forward[1] - right[1] * forward[0]};
        const float m[9] = {right[0],   right[1], right[2], forward[0], forward[1],
                            forward[2], up[0],    up[1],    up[2]};
        const double at[3] = {1000.0, 2000.0, height};
        camera->cameraSetPosition(at);
        camera->cameraSetOrientation(m);
    }

    // One frame in the flight's order around the environment's passes; the screenshot read back.
    testkit::Picture frame() {
        env->envUpdate(0.02f);
        EXPECT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxClearBackground();
        gfx->gfxSetupView();
        env->envRenderBackground();
        gfx->gfxEnableLights();
        env->envRender();
        gfx->gfxRenderObjects();
        env->envRenderOverlay();
        gfx->gfxEndFrameStatistics();
        gfx->gfxEndScene();
        gfx->gfxPresent();
        testkit::Picture picture;
        // Screenshots go to the working folder, the build's game folder here: read back and removed.
        // A name of this test and process: the tests run side by side in one game folder.
        const std::string name = testkit::testShotName("SkyPictureTestShot");
        const char* shot = name.c_str();
        EXPECT_EQ(gfx->gfxTakeScreenShot(shot), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(std::string(AIRHOST_GAME_DIR) + "/" + shot, &picture));
        std::remove((std::string(AIRHOST_GAME_DIR) + "/" + shot).c_str());
        return picture;
    }

    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    GfxInterface* gfx = nullptr;
    CameraObject* camera = nullptr;
    EnvInterface* env = nullptr;
};

TEST_F(SkyPictureTest, EveryGraphicsObjectComesBackAtUnload) {
    const size_t before = core.heapBlocks();
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    // Weather with a horizon band and a cloud layer, a moon phase, a frame drawn.
    WeatherBlock weather{kWeatherOvercast, 0, 3000.0f, 400.0f, 0.0f, 0.4f, 9000.0f, 0.0f, 0.0f, 0.0f};
    env->envSetOptions(&weather);
    const CalendarDate date{2004, 7, 10};
    const TimeOfDay time{23, 0, 0, 0};
    env->envSetDate(&date);
    env->envSetTime(&time);
    look(5000.0, 0.0f, 10.0f);
    frame();
    EXPECT_GT(core.heapBlocks(), before + 20) << "meshes, textures and lights were made";
    EXPECT_FALSE(core.log.contains(
        "Skyweather: no graphics engine, the sky's textures, lights and drawing are skipped"));
    env->envUnloadEnvironmentData();
    EXPECT_EQ(core.heapBlocks(), before) << "every mesh, texture and light given back";
    // A second load after the unload makes them again, and module exit gives them back too.
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    EXPECT_GT(core.heapBlocks(), before);
}

TEST_F(SkyPictureTest, ADuskSkyOverSelkie) {
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    // The first of July at eight in the evening: the sun low in the north-west.
    const CalendarDate date{2004, 7, 1};
    const TimeOfDay time{20, 0, 0, 0};
    env->envSetDate(&date);
    env->envSetTime(&time);
    look(500.0, -53.0f, 8.0f);
    const testkit::Picture picture = frame();
    float sun[3] = {};
    env->envGetSunDirection(sun);
    EXPECT_NEAR(sun[2], 0.081f, 0.002f) << "between the Twilight1 and Day1 heights";
    testkit::expectGoldenPicture(picture, std::string(AIRHOST_SKY_GOLDEN_DIR) + "/dusk_over_selkie.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    // The sky above is darker and bluer than the horizon, which glows toward the sun.
    const uint32_t top = picture.at(kWidth / 2, 4), low = picture.at(kWidth / 4, kHeight * 3 / 4);
    EXPECT_GT((top & 0xFF), (top >> 16) & 0xFF) << std::hex << top;
    EXPECT_GT((low >> 16) & 0xFF, (top >> 16) & 0xFF) << std::hex << low;
}

// The number of pixels in the rectangle brighter (sum of the channels) than the threshold.
int brightPixels(const testkit::Picture& p, int x0, int y0, int x1, int y1, int threshold) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p.at(x, y);
            n += static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) > threshold ? 1 : 0;
        }
    return n;
}

TEST_F(SkyPictureTest, ANightOverSelkieWithTheMoonAndStars) {
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    // Ten at night in mid-December, eight days after a full moon: a gibbous moon in the east, 34
    // degrees up, among the stars.
    const CalendarDate date{2026, 12, 15};
    const TimeOfDay time{22, 0, 0, 0};
    env->envSetDate(&date);
    env->envSetTime(&time);
    look(500.0, 100.0f, 25.0f);
    const testkit::Picture picture = frame();
    testkit::expectGoldenPicture(picture, std::string(AIRHOST_SKY_GOLDEN_DIR) + "/night_over_selkie.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    // A dark sky with points of light across it, and the moon's bright disc above the middle.
    const uint32_t top = picture.at(8, 4);
    EXPECT_LT(((top >> 16) & 255) + ((top >> 8) & 255) + (top & 255), 60u) << std::hex << top;
    const int moon =
        brightPixels(picture, kWidth / 2 - 30, kHeight / 2 - 70, kWidth / 2 + 30, kHeight / 2 - 10, 450);
    EXPECT_GE(moon, 15) << "the moon";
    EXPECT_GE(brightPixels(picture, 0, 0, kWidth, kHeight * 3 / 4, 100) - moon, 8) << "stars";
}

// A mission's OVERCAST weather (its word 3): a grey layer at 3,000 m.
constexpr int32_t kOvercastLevel = 3;

TEST_F(SkyPictureTest, AnOvercastLayerFromBelowAndFromAbove) {
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    WeatherBlock weather{kOvercastLevel, 0, 3000.0f, 400.0f, 0.0f, 0.3f, 9000.0f, 0.0f, 0.0f, 0.0f};
    env->envSetOptions(&weather);
    const CalendarDate date{2026, 6, 21};
    const TimeOfDay time{14, 0, 0, 0};
    env->envSetDate(&date);
    env->envSetTime(&time);
    // From below, looking up toward the south: the layer's grey underside, no sun.
    look(1000.0, 200.0f, 30.0f);
    const testkit::Picture below = frame();
    testkit::expectGoldenPicture(below, std::string(AIRHOST_SKY_GOLDEN_DIR) + "/overcast_from_below.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    // From above, looking down toward the sun: the layer's sunlit top under a blue sky.
    look(5000.0, 200.0f, -12.0f);
    const testkit::Picture above = frame();
    testkit::expectGoldenPicture(above, std::string(AIRHOST_SKY_GOLDEN_DIR) + "/overcast_from_above.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    auto saturation = [](uint32_t c) {
        const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        return std::max({r, g, b}) - std::min({r, g, b});
    };
    EXPECT_LT(saturation(below.at(kWidth / 2, 8)), 30) << std::hex << below.at(kWidth / 2, 8);
    EXPECT_GT(saturation(above.at(kWidth / 2, 4)), 40) << "the blue sky above the layer";
    EXPECT_GT(brightPixels(above, 0, kHeight * 3 / 4, kWidth, kHeight, 500), kWidth * 4)
        << "the layer's bright top below";
}

}  // namespace
