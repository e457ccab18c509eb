// The instant-action INIs: the module's own file, Quickfight.ini (its flights, ground units and radio
// delay), and the player's choices in the option file's [Quickfight] (missions/Quickfight/). Each input
// is a mission built by the instant-action control on the shared mission harness over the sample
// theatre Selkie with the Swift as the only type, then cleared. The input: Quickfight.ini, then a
// "--8<--" line and the option file. What must hold: without a flight the player could fly nothing is
// built; a built mission has the player leading flight 1 in the Swift, flights within their members
// and waypoints, start waypoints on their routes, and areas within the theatre; clearing gives every
// record back.
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_theatre.h"
#include "host/core/option_service.h"
#include "missions/Quickfight/quickfight_control.h"
#include "missions/core/tests/mission_harness.h"

namespace {

using QuickfightHarness = missiontest::MissionHarnessOf<missiontest::HarnessControlOf<QuickfightControl>>;

QuickfightHarness& harness() {
    static QuickfightHarness* h = [] {
        const std::string typeFolder = fuzz::copySampleTheatre();
        auto* made = new QuickfightHarness("SELKIE", "", "Selkie", "Swift", typeFolder, "SwiftLoadouts.ini");
        fuzz::useSampleSwift(made->types.types.front());
        return made;
    }();
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuickfightHarness& h = harness();
    QuickfightControl& control = h.control;
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("Quickfight.ini", parts[0]);
    fuzz::writeScratchFile("Options.ini", parts.size() > 1 ? parts[1] : std::string_view());
    optionService().optLoadOptions("Options.ini");
    control.moduleIni = control.openModeIni("Quickfight.ini");

    control.msnCreateMission(nullptr);
    const MissionData& d = control.missionData;
    if (d.aircraftMissions.count() > 0) {
        fuzz::fuzzCheck(d.playerAircraftType == 0 && d.playerMissionIndex == 0 && d.playerPosition == 0,
                        "a built mission whose player does not lead the first flight in the type");
    } else {
        fuzz::fuzzCheck(d.groundMissions.count() == 0, "ground units built without a player's flight");
    }
    fuzz::checkBuiltFlights(control, kMissionMembers);
    control.msnClearMissions();
    fuzz::fuzzCheck(d.aircraftMissions.count() == 0 && d.groundMissions.count() == 0, "records left behind");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    const std::string choices =
        "[Quickfight]\r\nAircraftType=Swift\r\nMissionMap=SELKIE\r\nStartTime=10:30:00\r\n"
        "StartDate=1956-06-21\r\nStartTimeDeviation=30\r\nTextureSet=1\r\nAircraftNumber=7\r\n";
    seeds.emplace_back("Quickfight.ini", fuzz::sourceFile("data/game/Quickfight.ini") + cut + choices);
    seeds.emplace_back("edges.ini",
                       "[Quickfight]\nStartRadioDelay=nan\n[AircraftMission001]\nAircraftType=Swift\n"
                       "Size=99\nMissionType=NOPE\nWaypoint[40].Position=1,2,3\n"
                       "[AircraftMission003]\nSize=1\n[GroundMission001]\nLandfixtureType=Nothing\n" +
                           cut +
                           "[Quickfight]\nAircraftType=swift\nStartTimeDeviation=-5\n"
                           "StartDate=0-13-40\nKillMarking=99999\n");
}
