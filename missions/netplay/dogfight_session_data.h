// The session data block of a dogfight session (324 bytes on the wire): the map, the start time and
// year, the weather keyword's index, the loadout choice, the respawn delay, distance and heights, the
// contrail altitude, the shared start position and the flag that says the host filled it. The host
// fills it from the option INI and publishes it; every client takes it from the session data.
//
// The block comes from a peer: the reader takes exactly 324 bytes, terminates the map's name within
// its field, reads a float that is not finite as 0, a negative respawn time as 0 and a weather index
// outside the keyword list as 0.
#pragma once

#include <cstdint>

inline constexpr int32_t kDogfightSessionDataSize = 324;
inline constexpr int32_t kDogfightWeatherKinds = 6;  // RANDOM 0 .. INCLEMENT 5

struct DogfightSessionData {
    char missionMap[260] = {};  // the terrain's short name
    int32_t startTime[4] = {};  // hour, minute, second, fourth word (carried unchanged)
    int16_t year = 0;
    int16_t weather = 0;           // index of the weather keywords
    int32_t loadout = 0;           // 0: guns only; otherwise also the missiles
    int32_t respawnTime = 0;       // seconds
    int32_t screenshotsDelay = 0;  // read and carried only
    float respawnDistance = 0.0f;  // from the start position
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    float heightDeviation = 0.0f;
    float contrailAlt = 0.0f;
    float startX = 0.0f;
    float startZ = 0.0f;
    int32_t complete = 0;  // 1 once the host filled the block
};

void dogfightWrite(const DogfightSessionData& data, uint8_t out[kDogfightSessionDataSize]);
// false (out untouched) for null or a block of another size; otherwise the checked block.
bool dogfightRead(const void* bytes, int32_t size, DogfightSessionData* out);
// The index of the first weather keyword (RANDOM, CLEAR, SCATTERED, BROKEN, OVERCAST, INCLEMENT) equal
// to the text without regard to case; 0 for null, an empty text or one not in the list.
int32_t dogfightWeatherIndex(const char* keyword);
