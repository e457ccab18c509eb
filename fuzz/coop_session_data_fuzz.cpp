// The co-operative session block as a peer sends it (missions/netplay/coop_session_data.h): read,
// checked against a theatre of as many areas as the input's first byte says, written and read again;
// then a client's build of the co-operative mission from the same bytes as the host's session data
// (Netsortie's control on the shared mission harness over the sample theatre Selkie, whose files and
// the mission control's are copied into the scratch folder once; the session is the recording NET).
// What must hold: texts end within their fields, the mission kind lies in 0..16, the contrail
// altitude is a number, areas lie in the theatre or read -1, a written block reads back the same; the
// build makes the four flights, seats the player within them or nowhere, keeps every route within its
// waypoints and every target and base within the theatre, and clearing gives the records back.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/sample_theatre.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/tests/mission_harness.h"
#include "missions/netplay/coop_session_data.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/mission_params.h"
#include "testing/recording_net.h"

namespace {

using CoopHarness = missiontest::MissionHarnessOf<missiontest::HarnessControlOf<NetsortieControl>>;

CoopHarness& harness() {
    static CoopHarness* h = [] {
        const std::string typeFolder = fuzz::copySampleTheatre();
        auto* made = new CoopHarness("SELKIE", "", "Selkie", "Swift", typeFolder, "SwiftLoadouts.ini");
        fuzz::useSampleSwift(made->types.types.front());
        made->control.pollMs = 0;
        made->control.buildPolls = 0;
        return made;
    }();
    return *h;
}

// A client's build from the bytes as the host's session data.
void clientBuild(const uint8_t* data, size_t size) {
    static testkit::RecordingNet net;
    CoopHarness& h = harness();
    NetsortieControl& control = h.control;
    net.calls.clear();
    net.messagesToAll.clear();
    net.inSession = 1;
    net.host = 0;
    net.localPlayer = 200;
    net.hostPlayer = 100;
    net.sessionData.assign(data, data + size);
    control.net = &net;
    control.coop = CoopSessionData{};
    MissionParams params{};
    missionParamsInit(&params);
    params.missionKind = 0;
    control.msnCreateMission(&params);
    const MissionData& d = control.missionData;
    const int32_t areas = control.targetModel.tamGetAreaCount();
    fuzz::fuzzCheck(d.aircraftMissions.count() == kCoopFlights, "a build without its four flights");
    fuzz::fuzzCheck(d.playerMissionIndex >= -1 && d.playerMissionIndex < kCoopFlights &&
                        d.playerPosition >= -1 && d.playerPosition < 4 &&
                        (d.playerMissionIndex == -1) == (d.playerPosition == -1),
                    "a player seat outside the flights");
    auto inTheatre = [&](int32_t a) { return a == -1 || (a >= 0 && a < areas); };
    fuzz::fuzzCheck(inTheatre(control.coop.targetArea), "a built target outside the theatre");
    fuzz::checkBuiltFlights(control, 4);
    control.msnClearMissions();
    fuzz::fuzzCheck(d.aircraftMissions.count() == 0, "records left behind");
    control.net = nullptr;
}

}  // namespace

void fuzzSeeds(FuzzSeeds& seeds) {
    CoopSessionData d;
    std::strcpy(d.missionMap, "Selkie");
    d.hour = 9;
    d.year = 1956;
    d.month = 6;
    d.day = 21;
    d.contrailAlt = 8000.0f;
    d.targetArea = 5;
    d.targetHandle = 0x00020005;
    d.mission1 = 4;
    for (int f = 0; f < kCoopFlights; ++f) {
        std::strcpy(d.aircraftType[f], "Swift");
        d.baseArea[f] = f;
        d.callsign[f] = 21 + f;
    }
    std::strcpy(d.service1, "Northern Air Arm");
    std::strcpy(d.service2, "Skerry Republic Air Force");
    d.seats[0] = 100;
    d.seats[1] = 200;
    d.complete = 1;
    uint8_t bytes[kCoopSessionDataSize];
    coopWrite(d, bytes);
    seeds.emplace_back("sample_block",
                       std::string(1, '\6') + std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    seeds.emplace_back("short_block",
                       std::string(1, '\6') + std::string(reinterpret_cast<char*>(bytes), 700));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size < 1) return 0;
    clientBuild(data + 1, size - 1);
    const int32_t areas = data[0];
    CoopSessionData d;
    if (!coopRead(data + 1, static_cast<int32_t>(size - 1), &d)) {
        fuzz::fuzzCheck(size - 1 != kCoopSessionDataSize, "a block of the right size refused");
        return 0;
    }
    fuzz::fuzzCheck(std::strlen(d.missionMap) < sizeof d.missionMap && std::strlen(d.service1) < 64 &&
                        std::strlen(d.service2) < 64,
                    "a text runs past its field");
    for (const auto& type : d.aircraftType)
        fuzz::fuzzCheck(std::strlen(type) < 64, "a type runs past its field");
    fuzz::fuzzCheck(d.mission1 >= 0 && d.mission1 < kCoopMissionKinds, "a mission kind outside the list");
    fuzz::fuzzCheck(std::isfinite(d.contrailAlt), "a contrail altitude that is no number");
    coopCheckAreas(d, areas);
    auto inTheatre = [&](int32_t a) { return a == -1 || (a >= 0 && a < areas); };
    fuzz::fuzzCheck(inTheatre(d.targetArea), "a target area outside the theatre");
    for (int32_t base : d.baseArea) fuzz::fuzzCheck(inTheatre(base), "a base outside the theatre");
    fuzz::fuzzCheck(d.targetHandle == -1 || inTheatre(d.targetHandle & 0xFFFF),
                    "a target outside the theatre");
    uint8_t again[kCoopSessionDataSize];
    coopWrite(d, again);
    CoopSessionData back;
    fuzz::fuzzCheck(coopRead(again, sizeof again, &back), "a written block refused");
    uint8_t third[kCoopSessionDataSize];
    coopWrite(back, third);
    fuzz::fuzzCheck(std::memcmp(again, third, sizeof again) == 0, "a written block reads back otherwise");
    return 0;
}
