// The host program in-process on the sample game: the object manager it loaded has read the object
// list, and the current pilot's record of the sample pilot list can be read.
#include <gtest/gtest.h>

#include <string>

#include "host/airhost/host_program.h"
#include "support/interfaces/obj.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"

namespace host_objects_test {
namespace {

struct Seen {
    bool objectManager = false;
    int32_t aircraftGroup = -2;
    int32_t wreckGroup = -2;
    ObjectFlags air = 0;
    ObjectFlags sides = 0;
    int pilotRead = 0;
    std::string pilot;
};

void onStarted(void* context, ImInterface* im) {
    auto* seen = static_cast<Seen*>(context);
    ObjInterface* obj = nullptr;
    if (imGet(im, "OBJ", &obj)) {
        seen->objectManager = true;
        seen->aircraftGroup = obj->objFindObjectGroup("AircraftGroup");
        seen->wreckGroup = obj->objFindObjectGroup("wreckgroup");
        seen->air = obj->objGetStatusFlags("AIR");
        seen->sides = obj->objGetStatusFlags("FRIENDLY+ENEMY+NEUTRAL");
        imRelease(im, "OBJ", &obj);
    }
    // This program is a module of the host too: the routines run on the host's interfaces.
    static PilotProfile record;
    seen->pilotRead = pilotLoadCurrent(&record);
    seen->pilot = std::string(record.firstName) + " " + record.lastName + " (" + record.callsign + ")";
}

TEST(HostObjects, TheSampleGamesObjectListAndPilotAreRead) {
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 2;
    Seen seen;
    HostHooks hooks;
    hooks.started = onStarted;
    hooks.context = &seen;
    ASSERT_EQ(runHost(options, hooks), 0);
    ASSERT_TRUE(seen.objectManager) << "the sample game did not load Entityhub";
    EXPECT_EQ(seen.aircraftGroup, 0);
    EXPECT_EQ(seen.wreckGroup, 9);
    EXPECT_EQ(seen.air, ObjectFlags{1} << 15);
    EXPECT_EQ(seen.sides, ObjectFlags{7} << 16);
    EXPECT_EQ(seen.pilotRead, 1);
    EXPECT_EQ(seen.pilot, "Robin Hale (Kestrel)");
}

}  // namespace
}  // namespace host_objects_test
