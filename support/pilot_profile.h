// The pilot profile: one pilot's career, a 23,812-byte record kept in a ".plt" file of the pilot
// folder and listed in the pilot list INI. The file is the record's bytes, little-endian, read and
// written whole; pilotProfileEncode and pilotProfileDecode convert field by field (decoding ends
// every text field with a zero, whatever the file holds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kPilotTextSize = 64;  // every text field: at most 63 characters and a zero

// Flights recorded in one block of the profile (92 bytes in the file).
struct PilotStatistics {
    int32_t score;
    int16_t flights;
    int16_t successfulFlights;
    int16_t campaignsStarted;
    int16_t campaignsCompleted;
    int16_t flightHours;
    int16_t flightMinutes;
    int16_t flightSeconds;
    int16_t airKills;
    int16_t groundKills;
    int16_t flightsWithLosses;  // flights in which the first counter of the result entry was not 0
    int16_t groundTargets;
    int16_t friendlyKills;
    char lastAircraft[kPilotTextSize];
};
static_assert(sizeof(PilotStatistics) == 92 && offsetof(PilotStatistics, lastAircraft) == 28);

// One service (nation) flown for (76 bytes in the file); an empty name is a free entry.
struct PilotServiceEntry {
    char serviceName[kPilotTextSize];
    int32_t score;
    int16_t flights;
    int16_t successfulFlights;
    uint32_t flags;
};
static_assert(sizeof(PilotServiceEntry) == 76);

inline constexpr int kPilotServiceEntries = 64;

// Rank indices the game gives a pilot: 0 for a new one, one more at each promotion of the ten-step
// promotion table, whose last rank is never promoted.
inline constexpr int kPilotRanks = 10;

struct PilotProfile {
    int16_t reserved0;
    int16_t rank;
    int32_t totalScore;
    int32_t reserved8;
    char photo[kPilotTextSize];
    char callsign[kPilotTextSize];
    char service[kPilotTextSize];
    char lastName[kPilotTextSize];
    char firstName[kPilotTextSize];
    PilotStatistics statistics;  // flights that mission control records
    PilotStatistics multiplayer;
    PilotServiceEntry services[kPilotServiceEntries];
    uint8_t reserved5380[18432];
};

inline constexpr size_t kPilotProfileSize = 23812;
static_assert(sizeof(PilotProfile) == kPilotProfileSize);
static_assert(offsetof(PilotProfile, photo) == 12 && offsetof(PilotProfile, lastName) == 204 &&
              offsetof(PilotProfile, firstName) == 268 && offsetof(PilotProfile, statistics) == 332 &&
              offsetof(PilotProfile, multiplayer) == 424 && offsetof(PilotProfile, services) == 516 &&
              offsetof(PilotProfile, reserved5380) == 5380);

// The file bytes of a record and back (the buffer holds kPilotProfileSize bytes).
void pilotProfileEncode(const PilotProfile& profile, uint8_t* out);
void pilotProfileDecode(const uint8_t* in, PilotProfile& profile);

// Whether the file bytes of a record (kPilotProfileSize of them) hold only what the game writes:
// every text field ended by a zero with no control character before it, a rank index below
// kPilotRanks and not below 0, no counter below 0,
// successful flights at most the flights, minutes and seconds below 60,
// campaigns completed at most those started, free service entries without numbers. False with the
// first field that is not so in *why ("the record's flight minutes are 75").
bool pilotProfileCheck(const uint8_t* bytes, std::string* why);

// A score of the record (int32) or one of its counters (int16) with what a flight adds: a sum past
// the type's range stays at its end (a counter never goes below 0), so a long career never turns a
// record into one the game refuses.
int32_t pilotAddScore(int32_t score, int64_t added);
int16_t pilotAddCount(int16_t count, int64_t added);

// Adds a flight of that many seconds (0 or less adds nothing) to the block's flight time: seconds and
// minutes carry at 60 (0 h 59 min 30 s and 59 s make 1 h 0 min 29 s); the hours stop at the largest
// int16.
void pilotAddFlightTime(PilotStatistics& statistics, int32_t seconds);
// The service table's entry of a service (its name equal without regard to case), else the first
// free entry, which becomes that service's (name set, numbers zeroed); null when the name is empty or
// all 64 entries belong to other services.
PilotServiceEntry* pilotServiceEntryFor(PilotProfile& profile, const char* serviceName);
