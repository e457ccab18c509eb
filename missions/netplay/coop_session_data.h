// The session data block of a co-operative session (796 bytes on the wire): the mission's map, time,
// date and contrail altitude, the target, the flights' kind, aircraft types and services, the seat
// table of the sixteen pilot seats, the callsign numbers and home bases the host drew, and the flag
// that says the host filled it. The host publishes it; every client rebuilds the mission from it.
//
// The block comes from a peer: the reader terminates every text within its field, reads a mission
// kind outside 0..16 as 0 and a float that is not finite as 0. Area indices are checked against the
// theatre with coopCheckAreas once the theatre is known.
#pragma once

#include <cstdint>

inline constexpr int32_t kCoopSessionDataSize = 796;
inline constexpr int kCoopFlights = 4;
inline constexpr int kCoopSeats = 16;
inline constexpr int32_t kCoopMissionKinds = 17;  // SWEEP 0 .. SCRIPTED 16

struct CoopSessionData {
    char missionMap[260] = {};
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t timeWord = 0;  // copied to the mission header unchanged
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    float contrailAlt = 0.0f;
    int32_t unused[2] = {};
    int32_t targetArea = -1;
    int32_t targetHandle = -1;
    int32_t mission1 = 0;  // mission kind of flight 0
    char aircraftType[kCoopFlights][64] = {};
    char service1[64] = {};  // flights 0 and 1
    char service2[64] = {};  // flights 2 and 3
    uint32_t seats[kCoopSeats] =
        {};  // network player id per seat, 0 empty; seat s = flight s/4, position s%4
    int32_t callsign[kCoopFlights] = {};
    int32_t baseArea[kCoopFlights] = {};
    int32_t complete = 0;
};

void coopWrite(const CoopSessionData& data, uint8_t out[kCoopSessionDataSize]);
// false (out untouched) for a block of another size; otherwise the checked block.
bool coopRead(const void* bytes, int32_t size, CoopSessionData* out);
// The target area, the base areas and the target handle's area outside 0..areaCount-1 read -1.
void coopCheckAreas(CoopSessionData& data, int32_t areaCount);
// Seat s (0..15) of the flight and position.
inline int coopSeat(int flight, int position) { return flight * 4 + position; }
