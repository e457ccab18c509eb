// The radar of the avionics library run in the test on the shared core bring-up: recording doubles
// of GFX, MSN, WLD, MSG and SND, the terrain double as TER, the object manager double OBJ with
// aircraft of the fake object list, and the real text manager over a text file the rig writes. The
// module-wide set-up runs for real (it acquires the doubles through the interface manager); the
// radar is a RadarAvionics object of the test's.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "avionics/Avionics/radar_avionics.h"
#include "services/Lexicon/text_manager.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msg.h"
#include "testing/recording_msn.h"
#include "testing/recording_snd.h"
#include "testing/recording_wld.h"
#include "testing/terrain_double.h"

namespace radartest {

inline constexpr float kDegree = 0.017453292f;
inline constexpr int32_t kAircraftGroup = 0;
inline constexpr ObjectHandle kOwnerId = objectHandleMake(kAircraftGroup, 0);
// Inside the terrain double's 100 km square, 1000 m up.
inline constexpr DVec3 kOwnerPosition{50000.0, 20000.0, 1000.0};
// The radar picture's side in pixels.
inline constexpr int kSide = kRadarPictureSize;

// A radar data file: the [AvionicsData] keys of `data` over the rig's usual ones (a key named in
// both takes `data`'s value), then the other sections as they stand.
struct RadarFile {
    RadarFile(std::string dataLines, std::string furtherSections = "", bool withUsualKeys = true)
        : data(std::move(dataLines)), sections(std::move(furtherSections)), usualKeys(withUsualKeys) {}
    std::string data;      // extra [AvionicsData] lines
    std::string sections;  // further sections, whole
    bool usualKeys;        // without them only `data` is in [AvionicsData]
    std::string text() const;
};

// The rig's usual keys: modes SEARCH, ACQUISITION, TRACK, BORESIGHT; ranges 10, 20, 40 and 80 km;
// lock allowed at the first three; one two-bar pattern (bars +1 and -2 degrees) of 60 degrees a
// second over +-60 degrees with a 4-degree beam; contacts live 4 s; the cursor moves a display per
// second; acquisition 1 s, lost after 2 s; a 2-degree boresight beam straight ahead.
extern const char* const kUsualKeys;

class RadarTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the file as Radar.ini and loads it.
    void load(const RadarFile& file);
    // The owner: at kOwnerPosition heading north, level; attached with avnSetOwnerObject.
    testkit::OrderedObject& attachOwner();
    // An active aircraft of the group with its information and sensor-target parts, at its index.
    testkit::OrderedObject& aircraft(int32_t index, const DVec3& position);
    // An aircraft at a bearing (radians, clockwise from north) and a horizontal distance from the
    // owner, height difference dz.
    testkit::OrderedObject& aircraftAt(int32_t index, float bearing, float distance, float dz = 0.0f);
    // The texts of the messages posted so far.
    std::vector<std::string> messages() const { return msg.texts(); }
    // Steps the radar n times by dt.
    void step(int n, float dt);
    // The object indices of the active contacts of the window, in ring order.
    std::vector<int32_t> contactIndices() const;

    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::RecordingWld wld;
    testkit::RecordingMsg msg;
    testkit::RecordingSnd snd;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    testkit::FakeObj obj;
    TextManager text;
    testkit::CoreBringup core;
    RadarAvionics radar;
    std::deque<testkit::OrderedObject> objects;
    ObjectFlags air = 0;
    ObjectFlags detected = 0;
    size_t baselineBlocks = 0;
};

}  // namespace radartest
