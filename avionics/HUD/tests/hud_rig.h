// The head-up display of the HUD library run in the test on the shared core bring-up: recording
// doubles of GFX, MSN, VMG, AVN and NET, the object manager double OBJ with the player's aircraft
// and the objects a test adds, the terrain double as TER, a pinhole camera as the HUD camera, flight
// and clock doubles, and the real text manager over the HUD's text table, which the rig writes
// (every index the draw pass uses, with patterns a test can check). The module's set-up runs for
// real on a HudSystem of the test's.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "avionics/HUD/hud_displays.h"
#include "avionics/HUD/hud_system.h"
#include "services/Lexicon/str_writer.h"
#include "services/Lexicon/text_manager.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/mission_records.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/fixed_camera.h"
#include "testing/recording_avn.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/recording_vmg.h"
#include "testing/terrain_double.h"

namespace hudtest {

inline constexpr ObjectHandle kPlayerId = objectHandleMake(0, 0);

// Looks north from `position` (rows right +x, forward +y, up +z) over 640 x 480 pixels with a
// 90-degree field: x = 320 + 320 r / d, y = 240 - 320 u / d, depth d / 10000; a point behind is not
// divided by its distance (as the engine's cameras do). Sizes scale 1:1 to pixels; the clamp moves a
// point outside the viewport shrunk by the margin onto that edge along the line from the centre.
class PinholeCamera final : public testkit::FixedCamera {
public:
    PinholeCamera();
    void cameraProjectWorld(float out[3], const double world[3]) override;
    void cameraUnproject(float out[3], const float screen[3], float depth) override;
    int cameraClampToScreenMargin(float screen[3], int margin) override;
};

// The flight engine's time compression and update rate, and the clock's frame rate, as a test sets
// them; everything else does nothing.
class FlightDouble final : public FltInterface {
public:
    int fltRunFlight(const char*, const char*) override { return 0; }
    void fltEndFlight(int) override {}
    float fltGetTimeCompression() override { return compression; }
    int fltIsPaused() override { return 0; }
    int fltSetPaused(int) override { return 0; }
    void fltSetScreenShotFolder(const char*) override {}
    void fltTakeScreenShot() override {}
    void fltGetFlightFolder(char*, int) override {}
    float fltGetUpdateRate() override { return updateRate; }
    float compression = 1.0f;
    float updateRate = 30.0f;
};

class ClockDouble final : public ClkInterface {
public:
    void clkReset() override {}
    void clkSetMinFramePeriod(uint32_t) override {}
    uint32_t clkGetElapsedMs() override { return 0; }
    float clkGetElapsedSeconds() override { return 0.0f; }
    void clkTick() override {}
    uint32_t clkGetFrameMs() override { return 0; }
    float clkGetFrameSeconds() override { return 0.0f; }
    float clkGetFrameRate() override { return frameRate; }
    void clkWait(uint32_t) override {}
    void clkSetFixedStep(int, uint32_t) override {}
    float frameRate = 60.0f;
};

// The usual texts of the rig's table (index: pattern).
extern const std::vector<std::string> kHudTexts;

class HudTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The module's set-up (with or without AVN registered, in a multiplayer mission or not), then
    // hudInitHUD of the data file written as Hud.ini (null: no file at all).
    void start(const char* data, bool withAvn = true, bool multiplayer = false);
    // The option file's [GameplayOptions] keys (before start).
    void options(const std::string& keys);
    // The player's aircraft at the origin, active, AIR, with information, orders, motion and a
    // sensor-target part; the current view looks at it.
    testkit::OrderedObject& player();
    // Another object of the group at its index, at a position, with the flags.
    testkit::OrderedObject& object(int32_t index, const DVec3& position, const char* flags = "AIR");
    // The text lines drawn with gfxDrawTextRel (the text alone), in order.
    std::vector<std::string> texts() const;
    // The whole gfxDrawTextRel call lines ("gfxDrawTextRel text x y 0 flags").
    std::vector<std::string> textCalls() const { return gfx.callsOf("gfxDrawTextRel"); }
    // The gfxDrawText call lines (the pixel-placed texts of the waypoint marker).
    std::vector<std::string> screenTexts() const;
    // The centred lines (status and debug lines), in order.
    std::vector<std::string> statusTexts() const;
    // One hudDrawHUD with the call lists emptied first.
    void draw();

    testkit::RecordingGfx gfx;
    testkit::FakeObj obj;
    testkit::RecordingVmg vmg;
    testkit::RecordingMsn msn;
    testkit::RecordingAvn avn;
    testkit::RecordingNet net;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    FlightDouble flt;
    ClockDouble clk;
    PinholeCamera camera;
    MissionData mission;
    TextManager text;
    testkit::CoreBringup core{testkit::CoreOptions().use(&clk)};
    HudSystem hud;
    std::deque<testkit::OrderedObject> objects;
    bool started = false;
};

}  // namespace hudtest
