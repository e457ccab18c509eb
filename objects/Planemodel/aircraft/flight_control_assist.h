// The aircraft's force sums and flight-control figures: every step the components and systems add
// their lift, drag, thrust and pitch moments; after the step the sums become the last step's values
// (the load factor reads the last lift, the simple model the thrust) and a pitch trim and a
// throttle-for-drag estimate are derived. The stick's damping and trim (the control augmentation)
// are not applied: the aircraft's controls pass unchanged.
#pragma once

#include <cstdint>

struct FlightControlData;
struct ObjectState;
struct FlightState;

class FlightControlAssist {
public:
    FlightControlAssist() = default;
    // Keeps both; every sum, estimate, last value and the trim 0.
    void setUp(const FlightControlData* data, ObjectState* owner);

    float getStallSpeed() const;
    float getCruiseSpeed() const;
    float getClimbSpeed() const;
    float getCornerSpeed() const;
    float getMaxSpeedSL() const;
    float getMachLimit() const;
    float getGunBoresightAngle() const;
    float getRocketBoresightAngle() const;
    // 0.65 for a type with an afterburner, else 0.85.
    float getDryThrottleLimit() const;

    // After every step (the flight-model level of the step given): the sums become the last values,
    // the estimate and the trim follow, the moment sums are cleared.
    void updateTrimEstimate(int level);

    const FlightControlData* data = nullptr;
    ObjectState* owner = nullptr;
    float liftSum = 0.0f;    // N
    float dragSum = 0.0f;    // N, positive
    float thrustSum = 0.0f;  // N
    float pitchMomentSum = 0.0f;
    float hingeMomentSum = 0.0f;
    float throttleForDrag = 0.0f;
    float lastLift = 0.0f;
    float lastDrag = 0.0f;
    float lastThrust = 0.0f;
    float throttlePerThrust = 0.0f;
    float controlEffectiveness = 0.0f;
    float pitchTrim = 0.0f;  // -0.2 .. 0.2

private:
    const FlightState* flight() const;
};
