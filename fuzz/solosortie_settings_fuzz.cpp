// The single-mission module's settings file, Solosortie.ini ([TargetValues], [Years]; missions/Solosortie/):
// read as the module reads it, then a strike and a sweep generated from it by the single-mission control
// on the shared mission harness over the sample theatre Selkie, with the Swift (in service 1950 to 1965)
// as the only type and no year chosen, then cleared. What must hold: the year drawn lies within the
// type's service, the player leads flight 1 in the Swift, flights within their members and waypoints,
// start waypoints on their routes, areas within the theatre; clearing gives every record back.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_theatre.h"
#include "missions/Solosortie/solosortie_control.h"
#include "missions/core/tests/mission_harness.h"
#include "support/mission_params.h"

namespace {

using SoloHarness = missiontest::MissionHarnessOf<missiontest::HarnessControlOf<SolosortieControl>>;

SoloHarness& harness() {
    static SoloHarness* h = [] {
        const std::string typeFolder = fuzz::copySampleTheatre();
        auto* made = new SoloHarness("SELKIE", "", "Selkie", "Swift", typeFolder, "SwiftLoadouts.ini");
        fuzz::useSampleSwift(made->types.types.front());
        return made;
    }();
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoloHarness& h = harness();
    SolosortieControl& control = h.control;
    fuzz::writeScratchFile("Solosortie.ini", {reinterpret_cast<const char*>(data), size});
    control.readTargetValues(control.openModeIni("Solosortie.ini"));
    for (int32_t missionType : {kSoloStrike, kSoloSweep}) {
        MissionSetupRequest request{};
        missionParamsInit(&request.params);
        request.params.missionKind = 1;
        request.params.missionType = missionType;
        std::strcpy(request.params.aircraftTypeName, "Swift");
        std::strcpy(request.params.mapName, "SELKIE");
        request.choices = MissionSetupChoices{3, 1, 2, 2};
        control.msnCreateMission(&request.params);
        const MissionData& d = control.missionData;
        const int32_t year = d.header.startDate.year;
        fuzz::fuzzCheck(year >= fuzz::kSwiftServiceStart - 1 && year <= fuzz::kSwiftServiceEnd + 1,
                        "a year outside the type's service");
        if (d.aircraftMissions.count() > 0)
            fuzz::fuzzCheck(d.playerAircraftType == 0 && d.playerMissionIndex == 0 && d.playerPosition == 0,
                            "a generated mission whose player does not lead the first flight in the type");
        fuzz::checkBuiltFlights(control, kMissionMembers);
        control.msnClearMissions();
        fuzz::fuzzCheck(d.aircraftMissions.count() == 0 && d.groundMissions.count() == 0,
                        "records left behind");
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("Solosortie.ini", fuzz::sourceFile("data/game/Solosortie.ini"));
    seeds.emplace_back("edges.ini",
                       "[TargetValues]\r\nMinStrikeTargetValue=-5\r\nNormalStrikeValue=2147483647\r\n"
                       "HeavyStrikeValue=-2147483648\r\n[Years]\r\nPeriodStart=1960\r\nPeriodEnd=1955\r\n"
                       "MaxServiceLife=-2147483648\r\n");
}
