#include "missions/netplay/dogfight_session_data.h"

#include <cmath>
#include <cstring>

#include "missions/netplay/wire.h"
#include "support/strings.h"

using namespace mpwire;

namespace {

constexpr int kOffTime = 260;
constexpr int kOffYear = 276;
constexpr int kOffWeather = 278;
constexpr int kOffLoadout = 280;
constexpr int kOffRespawnTime = 284;
constexpr int kOffScreenshots = 288;
constexpr int kOffFloats = 292;  // distance, min, max, deviation, contrail, x, z
constexpr int kOffComplete = 320;
static_assert(kOffComplete == kOffFloats + 7 * 4);
static_assert(kOffComplete + 4 == kDogfightSessionDataSize);

const char* const kWeatherKeywords[kDogfightWeatherKinds] = {"RANDOM", "CLEAR",    "SCATTERED",
                                                             "BROKEN", "OVERCAST", "INCLEMENT"};

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void dogfightWrite(const DogfightSessionData& d, uint8_t out[kDogfightSessionDataSize]) {
    std::memset(out, 0, kDogfightSessionDataSize);
    std::memcpy(out, d.missionMap, strnlen(d.missionMap, sizeof d.missionMap - 1));
    for (int i = 0; i < 4; ++i) putI32(out + kOffTime + 4 * i, d.startTime[i]);
    putI16(out + kOffYear, d.year);
    putI16(out + kOffWeather, d.weather);
    putI32(out + kOffLoadout, d.loadout);
    putI32(out + kOffRespawnTime, d.respawnTime);
    putI32(out + kOffScreenshots, d.screenshotsDelay);
    const float floats[7] = {d.respawnDistance, d.minHeight, d.maxHeight, d.heightDeviation,
                             d.contrailAlt,     d.startX,    d.startZ};
    for (int i = 0; i < 7; ++i) putF32(out + kOffFloats + 4 * i, floats[i]);
    putI32(out + kOffComplete, d.complete);
}

bool dogfightRead(const void* bytes, int32_t size, DogfightSessionData* out) {
    if (bytes == nullptr || out == nullptr || size != kDogfightSessionDataSize) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    DogfightSessionData d;
    std::memcpy(d.missionMap, p, sizeof d.missionMap);
    d.missionMap[sizeof d.missionMap - 1] = 0;
    for (int i = 0; i < 4; ++i) d.startTime[i] = getI32(p + kOffTime + 4 * i);
    d.year = getI16(p + kOffYear);
    d.weather = getI16(p + kOffWeather);
    if (d.weather < 0 || d.weather >= kDogfightWeatherKinds) d.weather = 0;
    d.loadout = getI32(p + kOffLoadout);
    d.respawnTime = getI32(p + kOffRespawnTime);
    if (d.respawnTime < 0) d.respawnTime = 0;
    d.screenshotsDelay = getI32(p + kOffScreenshots);
    float* floats[7] = {&d.respawnDistance, &d.minHeight, &d.maxHeight, &d.heightDeviation,
                        &d.contrailAlt,     &d.startX,    &d.startZ};
    for (int i = 0; i < 7; ++i) *floats[i] = finite(getF32(p + kOffFloats + 4 * i));
    d.complete = getI32(p + kOffComplete);
    *out = d;
    return true;
}

int32_t dogfightWeatherIndex(const char* keyword) {
    if (keyword == nullptr || keyword[0] == '\0') return 0;
    for (int32_t i = 0; i < kDogfightWeatherKinds; ++i)
        if (strEqual(keyword, kWeatherKeywords[i], 0)) return i;
    return 0;
}
