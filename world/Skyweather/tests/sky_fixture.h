// The environment module run inside the test over the host core's file manager, with a scripted
// random source, the recording GFX double (materials read, lights handed out), and recording view
// and particle doubles registered as VMG and PTS (so that the module's start acquires them).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/recording_pts.h"
#include "testing/recording_vmg.h"
#include "testing/scripted_rnd.h"
#include "world/Skyweather/environment_module.h"

namespace skytest {

// An environment file with a value in every section (our own test values; the sections are the ones
// the reader knows).
extern const char* const kFullEnvironmentFile;

class SkyweatherTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the text as the file and loads it; the load's result.
    int32_t load(const std::string& text, const std::string& name = "Sky.ini");
    // A weather block of the type, cloud altitude, thickness and fog amount.
    void setWeather(int32_t type, float altitude = 2000.0f, float thickness = 300.0f, float fog = 0.0f);
    // Puts the camera (the current view of the VMG double) at a position and moving at a velocity.
    void placeCamera(double x, double y, double z, float vx = 0, float vy = 0, float vz = 0);

    // Leave VMG or PTS out of the registry before SetUp runs.
    bool registerViews = true;
    bool registerParticles = true;

    testkit::ScriptedRnd rnd;
    testkit::RecordingGfx gfx;
    testkit::RecordingVmg vmg;
    testkit::RecordingPts pts;
    testkit::CoreBringup core{testkit::CoreOptions().use(&rnd)};
    EnvironmentModule env;
    EnvInterface& ienv = env;
};

}  // namespace skytest
