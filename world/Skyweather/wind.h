// The wind: a base wind (set by the environment file and then by the mission) with random gusts and
// veers from the file's wind changes. Each change fires every ChangeTime seconds with ChangeChance
// percent; a firing picks a new speed offset target (which the speed offset reaches at SpeedRate
// and then lets go back to 0: a gust) and a new direction offset target (reached at DirectionRate
// and kept). Speed offsets count only times the gusting factor, which is 0 until the mission sets
// the wind.
#pragma once

#include <cstdint>

class RndInterface;

struct WindChange {
    // From the file.
    float ChangeTime;
    float ChangeChance;     // percent
    float SpeedRate;        // m/s per second
    float SpeedAmount;      // m/s
    float DirectionRate;    // degrees per second
    float DirectionAmount;  // degrees
    // State, 0 at the start.
    float timer;
    float speedOffset;
    float directionOffset;
    float targetSpeedOffset;
    float targetDirectionOffset;
};

class WindState {
public:
    WindState() = default;
    ~WindState();
    WindState(const WindState&) = delete;
    WindState& operator=(const WindState&) = delete;

    // The file's base wind (m/s, degrees); the changes are replaced by count fresh ones (0 when
    // count is 0 or they cannot be allocated). Returns the changes to fill in.
    WindChange* load(float baseSpeed, float baseDirectionDegrees, int32_t count);
    void freeChanges();

    // The mission's wind: direction in radians, speed, gusting factor; then a step of 0 s. A value
    // that is not finite changes nothing (0).
    int set(float directionRadians, float speed, float gusting, RndInterface* rnd);

    // One step of dt seconds (draws from rnd when a change fires; none without rnd).
    void step(float dt, RndInterface* rnd);

    float baseSpeed() const { return baseSpeed_; }
    float baseDirection() const { return baseDirection_; }  // degrees
    float speed() const { return speed_; }
    float direction() const { return direction_; }  // degrees, 0 .. 360
    float gusting() const { return gusting_; }
    const float* vector() const { return vector_; }
    int32_t changeCount() const { return count_; }
    const WindChange* changes() const { return changes_; }

private:
    float baseSpeed_ = 0.0f;
    float baseDirection_ = 0.0f;
    float speed_ = 0.0f;
    float direction_ = 0.0f;
    float gusting_ = 0.0f;
    float vector_[3] = {0.0f, 0.0f, 0.0f};
    WindChange* changes_ = nullptr;
    int32_t count_ = 0;
};
