// The sample theatre's ground targets with the real graphics engine: Rendercore.so on the headless
// device, the theatre files and generated models of the built game folder (Terrain/Selkie), a
// mission-control object on the core registered as MSN, and a flat terrain double 8 m high named
// as the sample terrain's entry (its folder is the game's Terrain/Selkie). Particles, environment and
// the mission's event log are recording doubles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/core/interface_manager.h"
#include "missions/core/module_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/targets/tests/sample_control.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/module_globals.h"
#include "support/target_damage.h"
#include "testing/core_bringup.h"
#include "testing/headless_device.h"
#include "testing/recording_env.h"
#include "testing/recording_msn.h"
#include "testing/recording_pts.h"
#include "testing/scripted_rnd.h"
#include "testing/terrain_double.h"

namespace targettest {

class SampleFieldTest : public ::testing::Test {
protected:
    static constexpr float kGround = 8.0f;

    void SetUp() override {
        const std::string game = AIRHOST_GAME_DIR;
        folder = game + "/Terrain/Selkie";
        terrain.height = [](double, double) { return kGround; };
        terrain.entry.folder = folder.data();
        terrain.entry.TargetFile = targetFile;
        terrain.entry.TargetTypeFile = typeFile;
        terrain.entry.MovementFile = movementFile;
        core.install(game + "/Rendercore.so");
        core.install(folder + "/SELKIE.CAT", "SELKIE.CAT");
        ASSERT_EQ(moduleGlobals().fmg->fmgOpenCatalog("SELKIE.CAT"), 1);  // the runway lights' texture
        ASSERT_EQ(core.load("Rendercore"), 1);
        gfx = core.acquire<GfxInterface>("GFX");
        ASSERT_NE(gfx, nullptr);
        DeviceSettings s = testkit::headlessDeviceSettings(width, height);
        s.modelListSize = 64;
        s.maxModelsPerScene = 64;
        const EngineSettings e{0, 0, 0, 2, 1};
        ASSERT_EQ(gfx->gfxInitialize(&s, &e), 1);
        objectParamsSetDefaults();
        MissionModuleValues& v = missionModule();
        v.flags = MissionStatusFlags{};
        v.groundTypes = nullptr;
        v.shadows = 0;
        model().terrain = &terrain;
        ASSERT_EQ(model().tamLoadTheater("FAKE"), 1);
        ASSERT_EQ(model().tamGetAreaCount(), 10);
        // Every area and target is there (as in a mission of today's year).
        for (TargetAreaRecord* a = model().areas.begin(); a != model().areas.end(); ++a) {
            a->active = 1;
            for (int32_t k = 0; k < a->targets.count; ++k) a->targets.items[k]->active = 1;
        }
        pts.effectTypes = {"BuildingFire", "FuelExplosion", "BlackSmoke", "RunwayCrater"};
        control.bindFlight(gfx, &pts, &env);
        model().flight.msn = &events;
        model().tamLoadFlightResources();
        for (const std::string& line : core.log.lines) {
            EXPECT_EQ(line.find("not loaded"), std::string::npos) << line;
            EXPECT_EQ(line.find("nable to"), std::string::npos) << line;
        }
    }
    void TearDown() override {
        model().tamReleaseFlightResources();
        control.bindFlight(nullptr, nullptr, nullptr);
        model().tamReleaseTheater();
        if (camera != nullptr) gfx->gfxReleaseCamera(&camera);
        if (gfx != nullptr) {
            gfx->gfxShutdown();
            core.release("GFX", gfx);
        }
        moduleGlobals().fmg->fmgCloseCatalog("SELKIE.CAT");
    }

    TargetAreaModel& model() { return control.model(); }
    TargetRecord& target(int32_t a, int32_t t) { return *model().areas.record(a)->targets.items[t]; }
    double worldX(int32_t a, int32_t t) { return model().areas.record(a)->position[0] + target(a, t).x; }
    double worldY(int32_t a, int32_t t) { return model().areas.record(a)->position[1] + target(a, t).y; }
    // The loaded model an instance was made from.
    ModelObject* sourceOf(const TargetRecord& t) {
        return t.modelInstance != nullptr ? t.modelInstance->modelGetSourceModel() : nullptr;
    }

    int width = 64;
    int height = 48;
    std::string folder;
    char targetFile[32] = "SelkieTargets.ini";
    char typeFile[32] = "SelkieTargetTypes.ini";
    char movementFile[32] = "SelkieMovement.ini";
    testkit::ScriptedRnd rnd;
    testkit::FakeTerrain terrain{32000.0f, 32000.0f};
    testkit::RecordingPts pts;
    testkit::RecordingEnv env;
    testkit::RecordingMsn events;
    testkit::CoreBringup core{testkit::CoreOptions().use(&rnd)};
    SampleControl control;
    GfxInterface* gfx = nullptr;
    CameraObject* camera = nullptr;
};

}  // namespace targettest
