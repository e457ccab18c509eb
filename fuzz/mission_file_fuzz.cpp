// Mission files (.MSN) through msnLoadMission over the sample theatre Selkie: the header, mission
// data, weather, aircraft sections with their loadouts (the Swift's loadout file, weapon names from a
// table), ground sections and callsigns, then the header alone through msnReadMissionHeader. The
// theatre, settings, nation, formation and callsign files are the sample game's, copied into the
// scratch folder once. Whatever the bytes: a mission is either flyable (its player flight and nation
// exist) or holds no flights, every count and index stays within its record, and clearing gives the
// records back.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_theatre.h"
#include "missions/core/tests/mission_harness.h"
#include "support/mission_params.h"

namespace {

missiontest::MissionHarness& harness() {
    static missiontest::MissionHarness* h = [] {
        const std::string typeFolder = fuzz::copySampleTheatre();
        return new missiontest::MissionHarness("SELKIE", "", "Selkie", "Swift", typeFolder,
                                               "SwiftLoadouts.ini");
    }();
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    missiontest::MissionHarness& h = harness();
    fuzz::writeScratchFile("FUZZ.MSN", std::string_view(reinterpret_cast<const char*>(data), size));
    MissionControlBase& control = h.control;
    control.msnLoadMission("FUZZ");
    const MissionData& d = control.missionData;
    const int32_t flights = d.aircraftMissions.count();
    fuzz::fuzzCheck(flights <= 512 && d.groundMissions.count() <= 512, "too many flights");
    if (flights > 0) {
        const AircraftMissionRecord* player = control.msnGetAircraftMission(d.playerMissionIndex);
        fuzz::fuzzCheck(player != nullptr && control.playerNation != nullptr,
                        "a loaded mission without its player");
    }
    for (const ListNode* n = d.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* m = static_cast<const AircraftMissionRecord*>(n->data);
        fuzz::fuzzCheck(m->size >= 0 && m->size <= 31, "a flight's size beyond its members");
        fuzz::fuzzCheck(m->waypointCount >= 0 && m->waypointCount <= 16, "a route beyond its waypoints");
        fuzz::fuzzCheck(m->currentWaypoint >= 0 &&
                            (m->currentWaypoint == 0 || m->currentWaypoint < m->waypointCount),
                        "a start waypoint off the route");
        fuzz::fuzzCheck(m->targetArea >= -1 && m->targetArea < control.targetModel.tamGetAreaCount(),
                        "a target area the theatre does not have");
    }
    for (const ListNode* n = d.groundMissions.first(); n != nullptr; n = n->next) {
        const auto* m = static_cast<const GroundMissionRecord*>(n->data);
        fuzz::fuzzCheck(m->size > 0 && m->waypointCount >= 0 && m->waypointCount <= 16, "a bad ground group");
    }
    MissionParams header;
    missionParamsInit(&header);
    control.msnReadMissionHeader("FUZZ", &header);
    fuzz::fuzzCheck(header.summary == nullptr || std::strlen(header.summary) < 260,
                    "a summary beyond its key");
    control.msnClearMissions();
    fuzz::fuzzCheck(d.aircraftMissions.count() == 0 && d.groundMissions.count() == 0, "records left behind");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) { fuzz::addSourceFiles(seeds, "data/game/Missions", ".MSN"); }
