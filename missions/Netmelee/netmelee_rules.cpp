/*
 * Plain arithmetic without state of its own: the countdown lives in the caller's DogfightRespawn,
 * which dogfightStartRespawn must fill before dogfightRespawnStep takes each frame's dt off it.
 * Non-finite and oversized values are caught before a cast or a result, so NaN does not reach a
 * start position.
 */
#include "missions/Netmelee/netmelee_rules.h"

#include <cmath>
#include <cstdint>

#include "missions/netplay/dogfight_session_data.h"

int32_t dogfightShownSecond(float timer) {
    if (!std::isfinite(timer)) return 0;
    const double t =
        timer > 0.0f ? std::ceil(static_cast<double>(timer)) : std::trunc(static_cast<double>(timer));
    // A peer's respawn time can be any int32: the float timer beyond its range shows its ends.
    if (t >= 2147483647.0) return INT32_MAX;
    if (t <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(t);
}

bool dogfightAnnounced(int32_t second) { return second <= 10 || second % 10 == 0; }

DogfightRespawnStep dogfightRespawnStep(DogfightRespawn& r, float dt) {
    DogfightRespawnStep out;
    if (std::isfinite(dt)) r.timer -= dt;
    const int32_t s = dogfightShownSecond(r.timer);
    if (s != r.lastShown) {
        r.lastShown = s;
        if (dogfightAnnounced(s)) out.announce = s;
    }
    out.respawn = r.timer < 0.0f;
    return out;
}

void dogfightStartRespawn(DogfightRespawn& r, int32_t respawnTime, bool ejected) {
    if (respawnTime < 0) respawnTime = 0;
    if (ejected && respawnTime > 10) respawnTime = 10;
    r.timer = static_cast<float>(respawnTime);
    // A running timer does not show -1, so the first step counts as a new second: 30 s less 0.5
    // shows 30 and is announced, while 25 is not.
    r.lastShown = -1;
}

float dogfightScoreFactor(int32_t rating) { return rating > 0 ? 100.0f / static_cast<float>(rating) : 0.0f; }

int16_t dogfightKillScore(int16_t field, float factor) {
    const double product = static_cast<double>(field) * factor;
    // Tested before the cast, because converting NaN or a double outside int32 is undefined.
    if (!std::isfinite(product) || std::fabs(product) >= 2147483648.0) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(product));
}

DogfightStart dogfightPlace(const DogfightSessionData& d, int32_t rating, float heading, float deviation) {
    DogfightStart s;
    s.heading = std::isfinite(heading) ? heading : 0.0f;
    const double h = s.heading;
    const double r = d.respawnDistance;
    // The offset runs against the heading's (sin h, cos h): heading 0 at distance 1000 starts at
    // startZ - 1000.
    s.x = static_cast<double>(d.startX) - r * std::sin(h);
    s.z = static_cast<double>(d.startZ) - r * std::cos(h);
    const double lo = d.minHeight;
    const double hi = d.maxHeight;
    // Limits 2000 and 6000 with rating 50 give 2000 + 4000 x 50 x 0.01 = 4000, plus the deviation.
    s.altitude = lo + (hi - lo) * rating * 0.01 + (std::isfinite(deviation) ? deviation : 0.0f);
    if (!std::isfinite(s.x)) s.x = 0.0;
    if (!std::isfinite(s.z)) s.z = 0.0;
    if (!std::isfinite(s.altitude)) s.altitude = 0.0;
    return s;
}
