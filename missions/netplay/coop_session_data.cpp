/*
 * Converts the session data between the struct and its wire block through one table of fixed byte
 * offsets, so the layout of the struct in memory does not matter to the peer. coopWrite and
 * coopRead use the same table, and a field moved in one must move in the other. coopRead corrects
 * what can be judged from the bytes alone. coopCheckAreas needs the theatre's area count, so it
 * runs as a second step, after coopRead and before an area index is used.
 */
#include "missions/netplay/coop_session_data.h"

#include <cmath>
#include <cstring>

#include "missions/netplay/wire.h"

using namespace mpwire;

namespace {

constexpr int kOffTime = 260;
constexpr int kOffDate = 276;
constexpr int kOffContrail = 288;
constexpr int kOffUnused = 292;
constexpr int kOffTarget = 300;
constexpr int kOffMission1 = 308;
constexpr int kOffTypes = 312;
constexpr int kOffService1 = 568;
constexpr int kOffService2 = 632;
constexpr int kOffSeats = 696;
constexpr int kOffCallsigns = 760;
constexpr int kOffBases = 776;
constexpr int kOffComplete = 792;
// These asserts tie the offsets to the counts: 312 + 4 * 64 = 568 and 696 + 16 * 4 = 760. A
// changed flight or seat count stops the build until the offsets follow.
static_assert(kOffService1 == kOffTypes + kCoopFlights * 64);
static_assert(kOffSeats == kOffService2 + 64);
static_assert(kOffCallsigns == kOffSeats + kCoopSeats * 4);
static_assert(kOffBases == kOffCallsigns + kCoopFlights * 4);
static_assert(kOffComplete + 4 == kCoopSessionDataSize);

// Zeroes the whole field first, so no old buffer content goes out behind the text. At most size -
// 1 characters are copied, which leaves the last byte as the terminator.
void putText(uint8_t* p, const char* text, size_t size) {
    std::memset(p, 0, size);
    const size_t n = strnlen(text, size - 1);
    std::memcpy(p, text, n);
}

// The last byte is overwritten whatever it held, so a 64-byte field filled to the end loses its
// 64th character.
void getText(const uint8_t* p, char* out, size_t size) {
    std::memcpy(out, p, size);
    out[size - 1] = 0;
}

}  // namespace

void coopWrite(const CoopSessionData& d, uint8_t out[kCoopSessionDataSize]) {
    putText(out, d.missionMap, sizeof d.missionMap);
    putI32(out + kOffTime, d.hour);
    putI32(out + kOffTime + 4, d.minute);
    putI32(out + kOffTime + 8, d.second);
    putI32(out + kOffTime + 12, d.timeWord);
    putI32(out + kOffDate, d.year);
    putI32(out + kOffDate + 4, d.month);
    putI32(out + kOffDate + 8, d.day);
    putF32(out + kOffContrail, d.contrailAlt);
    putI32(out + kOffUnused, d.unused[0]);
    putI32(out + kOffUnused + 4, d.unused[1]);
    putI32(out + kOffTarget, d.targetArea);
    putI32(out + kOffTarget + 4, d.targetHandle);
    putI32(out + kOffMission1, d.mission1);
    for (int f = 0; f < kCoopFlights; ++f) {
        // Flight 2, for example, has its type at 312 + 128 = 440, its callsign at 768 and its base
        // at 784.
        putText(out + kOffTypes + 64 * f, d.aircraftType[f], 64);
        putI32(out + kOffCallsigns + 4 * f, d.callsign[f]);
        putI32(out + kOffBases + 4 * f, d.baseArea[f]);
    }
    putText(out + kOffService1, d.service1, 64);
    putText(out + kOffService2, d.service2, 64);
    for (int s = 0; s < kCoopSeats; ++s) putU32(out + kOffSeats + 4 * s, d.seats[s]);
    putI32(out + kOffComplete, d.complete);
}

bool coopRead(const void* bytes, int32_t size, CoopSessionData* out) {
    if (bytes == nullptr || size != kCoopSessionDataSize) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    CoopSessionData d;
    getText(p, d.missionMap, sizeof d.missionMap);
    d.hour = getI32(p + kOffTime);
    d.minute = getI32(p + kOffTime + 4);
    d.second = getI32(p + kOffTime + 8);
    d.timeWord = getI32(p + kOffTime + 12);
    d.year = getI32(p + kOffDate);
    d.month = getI32(p + kOffDate + 4);
    d.day = getI32(p + kOffDate + 8);
    d.contrailAlt = getF32(p + kOffContrail);
    if (!std::isfinite(d.contrailAlt)) d.contrailAlt = 0.0f;
    d.unused[0] = getI32(p + kOffUnused);
    d.unused[1] = getI32(p + kOffUnused + 4);
    d.targetArea = getI32(p + kOffTarget);
    d.targetHandle = getI32(p + kOffTarget + 4);
    d.mission1 = getI32(p + kOffMission1);
    if (d.mission1 < 0 || d.mission1 >= kCoopMissionKinds) d.mission1 = 0;
    for (int f = 0; f < kCoopFlights; ++f) {
        getText(p + kOffTypes + 64 * f, d.aircraftType[f], 64);
        // Callsign numbers, base areas, seats and the complete flag are taken as sent; of these,
        // coopCheckAreas later limits the bases.
        d.callsign[f] = getI32(p + kOffCallsigns + 4 * f);
        d.baseArea[f] = getI32(p + kOffBases + 4 * f);
    }
    getText(p + kOffService1, d.service1, 64);
    getText(p + kOffService2, d.service2, 64);
    for (int s = 0; s < kCoopSeats; ++s) d.seats[s] = getU32(p + kOffSeats + 4 * s);
    d.complete = getI32(p + kOffComplete);
    *out = d;
    return true;
}

// The low 16 bits of a target handle are its area index. With 300 areas, 0x0002012B (area 299)
// stays and 0x0002012C (area 300) becomes -1, as does a negative handle. A count of 0 turns every
// area into -1.
void coopCheckAreas(CoopSessionData& d, int32_t areaCount) {
    auto check = [areaCount](int32_t& area) {
        if (area < 0 || area >= areaCount) area = -1;
    };
    check(d.targetArea);
    for (int32_t& base : d.baseArea) check(base);
    if (d.targetHandle != -1 && (d.targetHandle < 0 || (d.targetHandle & 0xFFFF) >= areaCount))
        d.targetHandle = -1;
}
