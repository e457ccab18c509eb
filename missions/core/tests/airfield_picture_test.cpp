// The sample airfield drawn by the real graphics engine: Rendercore.so on the headless device, the
// airfield data file and light texture of the sample terrain, the generated airfield model, the
// light level from the environment double. Pictures are compared with the golden ones beside the
// tests (at most 0.5% of the pixels may differ by more than 3 in a channel).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "missions/core/airfield_drawing.h"
#include "missions/core/airfield_gfx.h"
#include "missions/core/airfield_reader.h"
#include "missions/core/tests/test_constants.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/gfx.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/golden_picture.h"
#include "testing/headless_device.h"
#include "testing/recording_env.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;
using missiontest::kRad;

class AirfieldPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string game = AIRHOST_GAME_DIR;
        core.install(game + "/Rendercore.so");
        core.install(game + "/Terrain/Selkie/Field02/FIELD02.LOD", "Field02/FIELD02.LOD");
        core.install(game + "/Terrain/Selkie/Field02/FIELD.TGA", "Field02/FIELD.TGA");
        core.install(game + "/Terrain/Selkie/SELKIE.CAT", "SELKIE.CAT");
        core.install(game + "/Terrain/Selkie/SelkieField.ini", "SelkieField.ini");
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        const DeviceSettings s = testkit::headlessDeviceSettings(kWidth, kHeight);
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        ASSERT_EQ(moduleGlobals().fmg->fmgOpenCatalog("SELKIE.CAT"), 1);
        binding = GfxAirfieldGraphics(gfx);

        // The airfield of a runway target heading 20 degrees: model FIELD02, two light sets.
        IniFile area("Area.ini", 0, 1, 4096);
        area.iniSetString("TargetArea001", "AirfieldDataFile", "SelkieField.ini");
        readAirfield(airfield, area, "TargetArea001", 20.0f * kRad);
        ASSERT_STREQ(airfield.modelName, "FIELD02");
        ASSERT_EQ(airfield.lightSets.count, 2);
        airfieldSetup(airfield, 0.0f, &binding);
        ASSERT_NE(airfield.modelInstance, nullptr);
        ASSERT_NE(airfield.lightSets.items[0]->mesh, nullptr);
        for (const std::string& line : core.log.lines)
            EXPECT_EQ(line.find("nable"), std::string::npos) << line;  // every file found

        camera = gfx->gfxCreateCamera(0);
        ASSERT_NE(camera, nullptr);
        CameraParams* params = nullptr;
        camera->cameraGetParams(&params);
        params->viewportLeft = 0;
        params->viewportTop = 0;
        params->viewportRight = kWidth - 1;
        params->viewportBottom = kHeight - 1;
        params->fieldOfView = 20.0f;
        params->aspect = static_cast<float>(kWidth) / kHeight;
        params->nearDistance = 1.0f;
        params->farDistance = 6000.0f;
        params->minPixelSize = 1.0f;
        gfx->gfxSetCamera(camera);
    }
    void TearDown() override {
        airfieldRelease(airfield, &binding);
        airfieldFree(airfield);
        if (gfx == nullptr) return;
        gfx->gfxReleaseCamera(&camera);
        gfx->gfxShutdown();
        core.release("GFX", gfx);
        moduleGlobals().fmg->fmgCloseCatalog("SELKIE.CAT");
    }

    // A camera 250 m up on the airfield's axis at the distance d along it (negative: south of the
    // centre), looking along the runway down at the centre.
    void placeCamera(float d) {
        const float h = 20.0f * kRad, height = 250.0f;
        const float pitch = -std::atan(height / std::fabs(d));
        const float along[2] = {std::sin(h), std::cos(h)};
        const float look = d < 0.0f ? 1.0f : -1.0f;
        const double position[3] = {d * along[0], d * along[1], height};
        const float forward[3] = {look * along[0] * std::cos(pitch), look * along[1] * std::cos(pitch),
                                  std::sin(pitch)};
        const float right[3] = {look * along[1], -look * along[0], 0.0f};
        const float up[3] = {right[1] * forward[2] - right[2] * forward[1],
                             right[2] * forward[0] - right[0] * forward[2],
                             right[0] * forward[1] - right[1] * forward[0]};
        const float orientation[9] = {right[0],   right[1], right[2], forward[0], forward[1],
                                      forward[2], up[0],    up[1],    up[2]};
        camera->cameraSetPosition(position);
        camera->cameraSetOrientation(orientation);
        camera->cameraUpdateProjection();
        cameraAt[0] = position[0];
        cameraAt[1] = position[1];
    }

    // One frame of the airfield at the light level; the picture presented.
    testkit::Picture frame(float lightLevel, const char* name) {
        testkit::RecordingEnv env;
        env.lightLevel = lightLevel;
        const ColorRGB sky{0.3f * lightLevel, 0.35f * lightLevel, 0.5f * lightLevel + 0.05f};
        const ColorRGB ambient{0.15f + 0.6f * lightLevel, 0.15f + 0.6f * lightLevel,
                               0.2f + 0.6f * lightLevel};
        gfx->gfxSetLightingEnabled(1);
        gfx->gfxSetAmbientColor(&ambient);
        gfx->gfxSetBackgroundColor(&sky);
        gfx->gfxSetFogEnabled(0);
        if (gfx->gfxBeginScene()) {
            gfx->gfxClearBackground();
            airfieldDraw(airfield, static_cast<float>(-cameraAt[0]), static_cast<float>(-cameraAt[1]),
                         &binding, &env);
            gfx->gfxSetFPUControl();
            gfx->gfxEnableLights();
            gfx->gfxRenderObjects();
            gfx->gfxDisableLights();
            gfx->gfxEndFrameStatistics();
            gfx->gfxEndScene();
        }
        gfx->gfxPresent();
        testkit::Picture picture;
        const std::string file = std::string(name) + ".bmp";
        EXPECT_EQ(gfx->gfxTakeScreenShot(file.c_str()), 1);
        EXPECT_TRUE(testkit::readGoldenPicture(core.dir.path() + "/" + file, &picture));
        return picture;
    }

    // Pixels of the runway lights' colours: the warm white edge lights and the red approach lights.
    static int countPixels(const testkit::Picture& p, bool red) {
        int n = 0;
        for (uint32_t c : p.pixels) {
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            n += red ? (r > 90 && g < r / 2 && b < r / 2) : (r > 110 && g > 90 && b > 40 && r > b + 30);
        }
        return n;
    }

    testkit::CoreBringup core;
    GfxInterface* gfx = nullptr;
    GfxAirfieldGraphics binding{nullptr};
    CameraObject* camera = nullptr;
    AirfieldRecord airfield{};
    double cameraAt[2] = {0.0, 0.0};
    const std::string golden = AIRFIELD_GOLDEN_DIR;
};

TEST_F(AirfieldPictureTest, AtNightTheModelAndTheLightsByDayTheModelAlone) {
    placeCamera(-2600.0f);

    const testkit::Picture night = frame(0.1f, "night");
    testkit::expectGoldenPicture(night, golden + "/airfield_night.bmp");
    EXPECT_GT(countPixels(night, false), 20) << "the edge lights";
    EXPECT_GT(countPixels(night, true), 5) << "the approach lights, seen from the approach";

    const testkit::Picture day = frame(0.9f, "day");
    testkit::expectGoldenPicture(day, golden + "/airfield_day.bmp");
    EXPECT_EQ(countPixels(day, true), 0) << "no lights by day";

    // From the far end the directional approach lights turn their backs: only the edge lights.
    placeCamera(2600.0f);
    const testkit::Picture behind = frame(0.1f, "behind");
    testkit::expectGoldenPicture(behind, golden + "/airfield_night_behind.bmp");
    EXPECT_GT(countPixels(behind, false), 20);
    EXPECT_EQ(countPixels(behind, true), 0);
}

}  // namespace
