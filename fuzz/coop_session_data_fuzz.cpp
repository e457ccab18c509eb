// The co-operative session block as a peer sends it (missions/netplay/coop_session_data.h): read,
// checked against a theatre of as many areas as the input's first byte says, written and read again.
// What must hold: texts end within their fields, the mission kind lies in 0..16, the contrail
// altitude is a number, areas lie in the theatre or read -1, and a written block reads back the same.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/netplay/coop_session_data.h"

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
