// The dogfight's rules that need no service: the respawn countdown, the respawn delay after a loss,
// the score factor and a kill's score, and where a new aircraft starts around the shared start
// position. NetmeleeControl (netmelee_control.h) applies them in its frame and event log.
#pragma once

#include <cstdint>

struct DogfightSessionData;

// The respawn countdown of the local player while down: the seconds left and the second last shown.
struct DogfightRespawn {
    float timer = 0.0f;
    int32_t lastShown = 0;
};

// What one frame of the countdown gives: the second to announce (-1 none) and whether the new
// aircraft comes in this frame (the timer fell below 0).
struct DogfightRespawnStep {
    int32_t announce = -1;
    bool respawn = false;
};

// The whole seconds shown for a timer: for a positive value the next whole number, else the
// truncation.
int32_t dogfightShownSecond(float timer);
// A second is announced when it is 10 or less or a multiple of 10.
bool dogfightAnnounced(int32_t second);
// One frame of dt while down.
DogfightRespawnStep dogfightRespawnStep(DogfightRespawn& r, float dt);
// The countdown after a loss: RespawnTime, at most 10 s after an ejection; the last shown second -1.
void dogfightStartRespawn(DogfightRespawn& r, int32_t respawnTime, bool ejected);
// 100 / rating for a rating above 0, else 0.
float dogfightScoreFactor(int32_t rating);
// The score of a kill: the 16-bit truncation of trunc(field x factor).
int16_t dogfightKillScore(int16_t field, float factor);

// A start around the data's start position: heading h, position (x - R sin h, z - R cos h) and the
// altitude MinHeight + (MaxHeight - MinHeight) x rating x 0.01 + deviation (the drawn part of the
// height deviation). Computed in double, so the block's largest floats still give finite values.
struct DogfightStart {
    double x = 0.0;
    double z = 0.0;
    double altitude = 0.0;
    float heading = 0.0f;
};
DogfightStart dogfightPlace(const DogfightSessionData& data, int32_t rating, float heading, float deviation);
