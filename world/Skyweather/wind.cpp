/*
 * Turns a base wind and a list of random changes into the current speed, direction and vector.
 * Loading sets the base and hands out zeroed change records to fill; the mission's wind then
 * replaces the base and runs a step of no time, so the results are ready at once. Each step starts
 * again from the base, so the offsets do not pile up in the result.
 */
#include "world/Skyweather/wind.h"

#include <cmath>
#include <cstring>

#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Moves value toward target by at most step, reaching it when closer than that.
float approach(float value, float target, float step) {
    const float difference = target - value;
    if (std::fabs(difference) <= step) return target;
    return difference > 0.0f ? value + step : value - step;
}

// The direction brought into 0 .. 360 by whole turns (below 0 up to [0, 360), above 360 down to
// (0, 360]); fmod keeps it quick for any size.
float wrapDegrees(float d) {
    if (d < 0.0f) {
        float r = std::fmod(d, 360.0f);
        if (r < 0.0f) r += 360.0f;
        return r;
    }
    if (d > 360.0f) {
        const float r = std::fmod(d, 360.0f);
        return r == 0.0f ? 360.0f : r;
    }
    return d;
}

}  // namespace

WindState::~WindState() { freeChanges(); }

void WindState::freeChanges() {
    modFree(changes_);
    changes_ = nullptr;
    count_ = 0;
}

WindChange* WindState::load(float baseSpeed, float baseDirectionDegrees, int32_t count) {
    // The old changes go first, so a failed allocation leaves a count of 0 and step has no records
    // to walk.
    freeChanges();
    baseSpeed_ = baseSpeed;
    baseDirection_ = baseDirectionDegrees;
    if (count > 0) {
        const size_t bytes = sizeof(WindChange) * static_cast<size_t>(count);
        changes_ = static_cast<WindChange*>(modAlloc(bytes));
        if (changes_ == nullptr) {
            dbgPrint("Unable to allocate block memory of size %d!", count);
        } else {
            std::memset(changes_, 0, bytes);
            count_ = count;
        }
    }
    return changes_;
}

int WindState::set(float directionRadians, float speed, float gusting, RndInterface* rnd) {
    if (!std::isfinite(directionRadians) || !std::isfinite(speed) || !std::isfinite(gusting)) {
        dbgPrint("Skyweather: a wind that is not a number ignored");
        return 0;
    }
    baseSpeed_ = speed;
    baseDirection_ = directionRadians * kDegreesPerRadian;
    gusting_ = gusting;
    step(0.0f, rnd);
    return 1;
}

void WindState::step(float dt, RndInterface* rnd) {
    speed_ = baseSpeed_;
    direction_ = baseDirection_;
    for (int32_t i = 0; i < count_; ++i) {
        WindChange& c = changes_[i];
        c.timer += dt;
        if (c.timer > c.ChangeTime) {
            // The timer restarts whether or not the draw succeeds, so a missed chance waits
            // another full ChangeTime.
            c.timer = 0.0f;
            if (rnd && std::trunc(rnd->rndRandomFloat(100.0f)) < c.ChangeChance) {
                const float r = rnd->rndRandomFloat(1.0f);
                const float s = rnd->rndRandomFloat(1.0f);
                // Spreads a draw of 0 to 1 over minus to plus the amount: 0.75 with a SpeedAmount
                // of 4 gives a target of +2.
                c.targetSpeedOffset = (2.0f * r - 1.0f) * c.SpeedAmount;
                c.targetDirectionOffset = (2.0f * s - 1.0f) * c.DirectionAmount;
            }
        }
        c.speedOffset = approach(c.speedOffset, c.targetSpeedOffset, c.SpeedRate * dt);
        if (c.speedOffset == c.targetSpeedOffset) c.targetSpeedOffset = 0.0f;  // the gust dies away
        c.directionOffset = approach(c.directionOffset, c.targetDirectionOffset, c.DirectionRate * dt);
    }
    for (int32_t i = 0; i < count_; ++i) {
        speed_ += changes_[i].speedOffset * gusting_;
        direction_ += changes_[i].directionOffset;
    }
    // A base of 2 with an offset of -3 at gusting 1 would give -1 and turn the vector round; it
    // becomes calm instead.
    if (speed_ < 0.0f) speed_ = 0.0f;
    if (std::isfinite(direction_)) {
        const float wrapped = wrapDegrees(direction_);
        // A base of 350 with an offset of 20 gives 370, wrapped to 10; the base becomes -10, so
        // the next step again adds up to 10.
        baseDirection_ += wrapped - direction_;  // the base turns by the same whole turns
        direction_ = wrapped;
    }
    const float d = direction_ * kRadiansPerDegreeFloat;
    // Direction 0 points along +y and 90 along +x.
    vector_[0] = std::sin(d) * speed_;
    vector_[1] = std::cos(d) * speed_;
    vector_[2] = 0.0f;
}
