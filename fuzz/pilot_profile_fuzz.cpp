// Pilot profiles (.plt, 23,812 bytes field by field) and the pilot list that names the current
// pilot's file. The input: the pilot list, then a "--8<--" line and the profile. The list's current
// pilot is found; a profile shorter than a record is damaged and never written over; one of the
// whole size is decoded, and the record encoded and decoded again is
// the same record; every text comes out terminated inside its field.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/pilot_list.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"

namespace {

void terminated(const char* field, const char* what) {
    fuzz::fuzzCheck(std::memchr(field, 0, kPilotTextSize) != nullptr, what);
}

// The records are 23 kB: kept out of the stack.
PilotProfile g_first, g_second;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    fuzz::writeScratchFile("Pilots.ini", parts[0]);
    {
        IniFile list("Pilots.ini", 0, 0, kIniReadReserve);
        char section[16];
        pilotFindCurrentSection(&list, section, sizeof section);
        fuzz::fuzzCheck(std::memchr(section, 0, sizeof section) != nullptr, "a pilot section name too long");
        char file[260];
        list.iniGetString(section, "Filename", "", file, sizeof file);
    }
    if (parts.size() < 2) return 0;
    // The profile as a file of the pilot folder: shorter than a record, or holding what the game
    // never writes, it is damaged and no save writes over it; a whole one is written back through the
    // file beside it.
    fuzz::writeScratchFile("Pilot001.plt", parts[1]);
    int64_t fileSize = -1;
    const PilotFileState state = pilotFileState(moduleGlobals().fmg, "Pilot001.plt", &fileSize);
    fuzz::fuzzCheck(fileSize == static_cast<int64_t>(parts[1].size()), "the file state names another size");
    const bool whole = parts[1].size() >= kPilotProfileSize &&
                       pilotProfileCheck(reinterpret_cast<const uint8_t*>(parts[1].data()), nullptr);
    fuzz::fuzzCheck((state == PilotFileState::kDamaged) == !whole,
                    "a file state that does not follow its size and contents");
    if (state == PilotFileState::kDamaged) {
        fuzz::fuzzCheck(pilotWriteFile(moduleGlobals().fmg, "Pilot001.plt", g_second) == 0,
                        "a damaged profile was written over");
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(parts[1].data());
    pilotProfileDecode(bytes, g_first);
    for (const char* text :
         {g_first.photo, g_first.callsign, g_first.service, g_first.lastName, g_first.firstName,
          g_first.statistics.lastAircraft, g_first.multiplayer.lastAircraft})
        terminated(text, "a text of the profile is not terminated");
    for (const PilotServiceEntry& e : g_first.services)
        terminated(e.serviceName, "a service name not terminated");
    std::vector<uint8_t> again(kPilotProfileSize);
    pilotProfileEncode(g_first, again.data());
    pilotProfileDecode(again.data(), g_second);
    fuzz::fuzzCheck(std::memcmp(&g_first, &g_second, sizeof g_first) == 0,
                    "a profile changed on its way back");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // A profile as the pilot generator writes one: names, a callsign, statistics and two services.
    std::memset(&g_first, 0, sizeof g_first);
    g_first.rank = 2;
    g_first.totalScore = 1450;
    std::strcpy(g_first.firstName, "Robin");
    std::strcpy(g_first.lastName, "Hale");
    std::strcpy(g_first.callsign, "Gannet");
    std::strcpy(g_first.service, "Northern Air Arm");
    std::strcpy(g_first.photo, "Photo01.bmp");
    g_first.statistics.flights = 12;
    std::strcpy(g_first.statistics.lastAircraft, "Swift");
    std::strcpy(g_first.services[0].serviceName, "Northern Air Arm");
    g_first.services[0].flights = 12;
    g_first.services[0].successfulFlights = 9;
    g_first.services[0].flags = 0x5;
    std::strcpy(g_first.services[1].serviceName, "Skerry Republic Air Force");
    std::vector<uint8_t> bytes(kPilotProfileSize);
    pilotProfileEncode(g_first, bytes.data());
    seeds.emplace_back("pilot", fuzz::sourceFile("data/game/Pilots/Pilots.ini") +
                                    std::string(fuzz::kPartSeparator) +
                                    std::string(bytes.begin(), bytes.end()));
    seeds.emplace_back("list_only", fuzz::sourceFile("data/game/Pilots/Pilots.ini"));
    seeds.emplace_back("short_profile", fuzz::sourceFile("data/game/Pilots/Pilots.ini") +
                                            std::string(fuzz::kPartSeparator) +
                                            std::string(bytes.begin(), bytes.begin() + 100));
}
