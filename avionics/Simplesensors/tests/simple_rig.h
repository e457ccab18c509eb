// The simplified radar run in the test on the shared core bring-up: recording doubles of GFX, MSN,
// WLD, MSG and SND, the object manager double OBJ with aircraft and ground units of the fake object
// list, and the real text manager over a text file the rig writes. The module-wide set-up runs for
// real; the radar is a SimpleAvionics object of the test's.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "avionics/Simplesensors/simple_avionics.h"
#include "services/Lexicon/text_manager.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msg.h"
#include "testing/recording_msn.h"
#include "testing/recording_snd.h"
#include "testing/recording_wld.h"
#include "testing/scripted_rnd.h"

namespace simpletest {

inline constexpr float kPi = 3.14159265f;
inline constexpr int32_t kAircraftGroup = 0;
inline constexpr int32_t kGroundGroup = 1;
inline constexpr ObjectHandle kOwnerId = objectHandleMake(kAircraftGroup, 0);
inline constexpr DVec3 kOwnerPosition{50000.0, 20000.0, 1000.0};

// The picture-style file: a 64 x 64 scope, ranges 10, 20 and 40 km, no noise, no fade.
extern const char* const kScopeFile;

class SimpleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the text as Simple.ini and loads it.
    void load(const std::string& text);
    // The owner: at kOwnerPosition heading `heading` (radians clockwise from north), attached.
    testkit::OrderedObject& attachOwner(float heading = 0.0f);
    // An active object of the group at its index, at a bearing (radians clockwise from north) and a
    // horizontal distance from the owner; hostile unless the relation says otherwise.
    testkit::OrderedObject& objectAt(int32_t group, int32_t index, float bearing, float distance,
                                     int32_t relation = 0, float heading = 0.0f);
    std::vector<std::string> messages() const { return msg.texts(); }
    void step(int n, float dt);
    float pixel(int32_t x, int32_t y) const { return radar.picture()[y * radar.width() + x]; }

    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::RecordingWld wld;
    testkit::RecordingMsg msg;
    testkit::RecordingSnd snd;
    testkit::FakeObj obj;
    TextManager text;
    testkit::CoreBringup core;
    SimpleAvionics radar;
    std::deque<testkit::OrderedObject> objects;
    ObjectFlags air = 0;
    ObjectFlags detected = 0;
    size_t baselineBlocks = 0;
};

}  // namespace simpletest
