/*
 * Moves the dogfight settings between the struct and a block of fixed offsets, and maps a weather
 * keyword to the index that travels in that block. dogfightWrite and dogfightRead share the
 * offsets, and each lists the seven floats in the same order. The reader works on a local copy and
 * assigns it to the caller's struct only once it is complete and its ranges are corrected.
 */
#include "missions/netplay/dogfight_session_data.h"

#include <cmath>
#include <cstring>

#include "missions/netplay/wire.h"
#include "support/strings.h"

using namespace mpwire;

namespace {

constexpr int kDogfightOffTime = 260;
constexpr int kDogfightOffYear = 276;
constexpr int kDogfightOffWeather = 278;
constexpr int kDogfightOffLoadout = 280;
constexpr int kDogfightOffRespawnTime = 284;
constexpr int kDogfightOffScreenshots = 288;
constexpr int kDogfightOffFloats = 292;  // distance, min, max, deviation, contrail, x, z
constexpr int kDogfightOffComplete = 320;
// Seven floats of 4 bytes from 292 end at 320, where the complete flag starts; an eighth float
// would need a new offset and block size.
static_assert(kDogfightOffComplete == kDogfightOffFloats + 7 * 4);
static_assert(kDogfightOffComplete + 4 == kDogfightSessionDataSize);

// The position in this list is the value sent to the peers, so reordering it changes the meaning
// of a block between differing builds.
const char* const kWeatherKeywords[kDogfightWeatherKinds] = {"RANDOM", "CLEAR",    "SCATTERED",
                                                             "BROKEN", "OVERCAST", "INCLEMENT"};

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void dogfightWrite(const DogfightSessionData& d, uint8_t out[kDogfightSessionDataSize]) {
    // Clears the bytes behind the map's name, since the copy below writes only the characters and
    // no terminator; with at most 259 of them, byte 259 stays 0.
    std::memset(out, 0, kDogfightSessionDataSize);
    std::memcpy(out, d.missionMap, strnlen(d.missionMap, sizeof d.missionMap - 1));
    for (int i = 0; i < 4; ++i) putI32(out + kDogfightOffTime + 4 * i, d.startTime[i]);
    // Year and weather are 16-bit values that share one 4-byte slot, at 276 and 278.
    putI16(out + kDogfightOffYear, d.year);
    putI16(out + kDogfightOffWeather, d.weather);
    putI32(out + kDogfightOffLoadout, d.loadout);
    putI32(out + kDogfightOffRespawnTime, d.respawnTime);
    putI32(out + kDogfightOffScreenshots, d.screenshotsDelay);
    // The order is part of the wire format and must match the pointer list in dogfightRead: startX
    // is the sixth entry, at 292 + 5 * 4 = 312.
    const float floats[7] = {d.respawnDistance, d.minHeight, d.maxHeight, d.heightDeviation,
                             d.contrailAlt,     d.startX,    d.startZ};
    for (int i = 0; i < 7; ++i) putF32(out + kDogfightOffFloats + 4 * i, floats[i]);
    putI32(out + kDogfightOffComplete, d.complete);
}

bool dogfightRead(const void* bytes, int32_t size, DogfightSessionData* out) {
    if (bytes == nullptr || out == nullptr || size != kDogfightSessionDataSize) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    DogfightSessionData d;
    std::memcpy(d.missionMap, p, sizeof d.missionMap);
    d.missionMap[sizeof d.missionMap - 1] = 0;
    for (int i = 0; i < 4; ++i) d.startTime[i] = getI32(p + kDogfightOffTime + 4 * i);
    d.year = getI16(p + kDogfightOffYear);
    d.weather = getI16(p + kDogfightOffWeather);
    // Corrected here so that the index stays within the keyword list: 5 is kept, 6 or -1 becomes
    // 0.
    if (d.weather < 0 || d.weather >= kDogfightWeatherKinds) d.weather = 0;
    d.loadout = getI32(p + kDogfightOffLoadout);
    d.respawnTime = getI32(p + kDogfightOffRespawnTime);
    if (d.respawnTime < 0) d.respawnTime = 0;
    d.screenshotsDelay = getI32(p + kDogfightOffScreenshots);
    float* floats[7] = {&d.respawnDistance, &d.minHeight, &d.maxHeight, &d.heightDeviation,
                        &d.contrailAlt,     &d.startX,    &d.startZ};
    for (int i = 0; i < 7; ++i) *floats[i] = finite(getF32(p + kDogfightOffFloats + 4 * i));
    d.complete = getI32(p + kDogfightOffComplete);
    *out = d;
    return true;
}

// A result of 0 may mean RANDOM or an unknown word; a caller can't tell the two apart.
int32_t dogfightWeatherIndex(const char* keyword) {
    if (keyword == nullptr || keyword[0] == '\0') return 0;
    for (int32_t i = 0; i < kDogfightWeatherKinds; ++i)
        if (strEqual(keyword, kWeatherKeywords[i], 0)) return i;
    return 0;
}
