// Skyweather.so loaded for real through the module loader by the host core in the build's game
// folder: its start and exit with their log lines, the view manager and particle system taken when
// they are there and given back (at start, or by the load of a flight when they came later), and the
// sample environment file read back through ENV.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/file_manager.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/env.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/recording_pts.h"
#include "testing/recording_vmg.h"
#include "testing/temp_dir.h"

namespace {

class SkyweatherModuleTest : public ::testing::Test {
protected:
    // Registers the doubles (when asked) and loads the module.
    void start(bool withViewsAndParticles) {
        moduleGlobals().dll->dllSetLibraryPath(AIRHOST_GAME_DIR);
        registered = withViewsAndParticles;
        if (registered) {
            vmg.addView("Cockpit");
            vmg.current = 0;
            pts.effectTypes = {"Rain"};
            ASSERT_EQ(core.im().imRegisterInterface("VMG", static_cast<VmgInterface*>(&vmg), nullptr), 1);
            ASSERT_EQ(core.im().imRegisterInterface("PTS", static_cast<PtsInterface*>(&pts), nullptr), 1);
        }
        fileManager().fmgPushDirectory();  // the folder stack keeps its block once it has one
        fileManager().fmgPopDirectory();
        baseline = core.heapBlocks();
        ASSERT_EQ(core.load("Skyweather"), 1);
        env = core.acquire<EnvInterface>("ENV");
        ASSERT_NE(env, nullptr);
    }
    void TearDown() override {
        if (env) core.release("ENV", env);
        EXPECT_EQ(core.unload("Skyweather"), 1);
        EXPECT_TRUE(core.log.contains("Skyweather DLL Deinitialized..."));
        EXPECT_EQ(core.heapBlocks(), baseline) << "every block given back";
        if (registered) {
            EXPECT_EQ(core.count("VMG"), 0);
            EXPECT_EQ(core.count("PTS"), 0);
            core.im().imUnregisterInterface("VMG");
            core.im().imUnregisterInterface("PTS");
        }
    }

    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::RecordingVmg vmg;
    testkit::RecordingPts pts;
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    EnvInterface* env = nullptr;
    bool registered = false;
    size_t baseline = 0;
};

TEST_F(SkyweatherModuleTest, TakesTheViewsAndParticlesAndReadsTheSampleFile) {
    start(true);
    EXPECT_TRUE(core.log.contains("Skyweather DLL Initialized..."));
    EXPECT_FALSE(core.log.contains("Skyweather: no memory for the atmosphere tables"));
    EXPECT_FLOAT_EQ(env->envGetAirDensity(750.0f), (1.225f + 1.0581f) / 2) << "the module's own tables";
    EXPECT_EQ(core.count("VMG"), 1);
    EXPECT_EQ(core.count("PTS"), 1);

    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    EXPECT_FALSE(core.log.contains("...Environment File Terrain\\Selkie\\SelkieSky.ini not found!"));
    const CalendarDate date{2004, 7, 1};
    const TimeOfDay time{14, 30, 0, 0};
    env->envSetDate(&date);
    env->envSetTime(&time);
    env->envUpdate(0.0f);
    EXPECT_EQ(env->envGetGravity(), 9.80665f);
    float v[3] = {};
    EXPECT_EQ(env->envGetGravityVector(v), v);
    EXPECT_EQ(v[2], -9.80665f);
    EXPECT_EQ(env->envGetLightLevel(), 1.0f) << "the Day record's light";
    EXPECT_NEAR(env->envGetWindDirection(), 60.0f * 0.017453292f, 1e-6);
    env->envGetWindVelocity(v, nullptr);
    EXPECT_NEAR(v[0], 5.0f * std::sin(60.0f * 0.017453292f), 1e-5);
    EXPECT_NEAR(v[1], 2.5f, 1e-5);

    // Rain under an inclement layer, through the registered particle system.
    WeatherBlock weather{kWeatherInclement, 0, 3000.0f, 400.0f, 0.0f, 0.8f, 9000.0f, 0.0f, 0.0f, 0.0f};
    env->envSetOptions(&weather);
    env->envUpdate(0.1f);
    EXPECT_EQ(pts.effectStarts().size(), 2u);
    EXPECT_GE(vmg.positionReads, 2);

    env->envUnloadEnvironmentData();
    TimeOfDay t{};
    env->envGetTime(&t);
    EXPECT_EQ(t.hours, 14);
}

TEST_F(SkyweatherModuleTest, StartsWithoutTheOptionalInterfaces) {
    start(false);
    EXPECT_TRUE(core.log.contains("Unable to get Interface VMG!"));
    EXPECT_TRUE(core.log.contains("Unable to get Interface PTS!"));
    EXPECT_EQ(env->envLoadEnvironmentData("NoSuchSky.ini"), 0);
    EXPECT_TRUE(core.log.contains("...Environment File NoSuchSky.ini not found!"));
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    env->envUpdate(0.1f);
    env->envRenderBackground();
    env->envRender();
    env->envRenderOverlay();
    // Without the graphics engine every graphics call is skipped, logged once.
    EXPECT_TRUE(core.log.contains("Unable to get Interface GFX!"));
    EXPECT_EQ(core.log.countOf(
                  "Skyweather: no graphics engine, the sky's textures, lights and drawing are skipped"),
              1);
}

// The views and particles of a flight start after the environment service: the flight's load takes
// them, a second load keeps the one acquisition, and the unload gives them back so that their modules
// can go when the flight ends.
TEST_F(SkyweatherModuleTest, AFlightsLoadTakesTheViewsAndParticlesThatCameLater) {
    start(false);
    vmg.addView("Cockpit");
    vmg.current = 0;
    pts.effectTypes = {"Rain"};
    ASSERT_EQ(core.im().imRegisterInterface("VMG", static_cast<VmgInterface*>(&vmg), nullptr), 1);
    ASSERT_EQ(core.im().imRegisterInterface("PTS", static_cast<PtsInterface*>(&pts), nullptr), 1);
    for (int flight = 0; flight < 2; ++flight) {
        ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
        ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);  // replaces the first
        EXPECT_EQ(core.count("VMG"), 1) << flight;
        EXPECT_EQ(core.count("PTS"), 1) << flight;
        WeatherBlock weather{kWeatherInclement, 0, 3000.0f, 400.0f, 0.0f, 0.8f, 9000.0f, 0.0f, 0.0f, 0.0f};
        env->envSetOptions(&weather);
        const int reads = vmg.positionReads;
        const size_t starts = pts.effectStarts().size();
        env->envUpdate(0.1f);
        EXPECT_GT(vmg.positionReads, reads) << flight;
        EXPECT_EQ(pts.effectStarts().size(), starts + 2) << "the rain through the particles " << flight;
        env->envUnloadEnvironmentData();
        EXPECT_EQ(core.count("VMG"), 0) << flight;
        EXPECT_EQ(core.count("PTS"), 0) << flight;
    }
    // A flight still loaded when the module goes: its exit gives them back.
    ASSERT_EQ(env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini"), 1);
    EXPECT_EQ(core.count("VMG"), 1);
    core.release("ENV", env);
    env = nullptr;
    EXPECT_EQ(core.unload("Skyweather"), 1);
    EXPECT_EQ(core.count("VMG"), 0);
    EXPECT_EQ(core.count("PTS"), 0);
    core.im().imUnregisterInterface("VMG");
    core.im().imUnregisterInterface("PTS");
    ASSERT_EQ(core.load("Skyweather"), 1);  // for the fixture's own unload
}

}  // namespace
