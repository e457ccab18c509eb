// The aircraft's force sums and flight-control figures: every step the components and systems add
// their lift, drag, thrust and pitch moments; after the step the sums become the last step's values
// (the load factor reads the last lift, the simple model the thrust) and a pitch trim and a
// throttle-for-drag estimate are derived. Before the next step, in the air, the stick is damped with
// the type's damper gains and the trim added (the control augmentation).
#pragma once

#include <cstdint>

struct FlightControlData;
struct ObjectState;
struct FlightState;

class FlightControlAssist {
public:
    FlightControlAssist() = default;
    // Keeps both (and the type's ceiling, m); every sum, estimate, last value and the trim 0.
    void setUp(const FlightControlData* data, ObjectState* owner, float typeCeiling = 0.0f);

    float getStallSpeed() const;
    float getCruiseSpeed() const;
    float getClimbSpeed() const;
    float getCornerSpeed() const;
    float getMaxSpeedSL() const;
    float getMachLimit() const;
    float getGunBoresightAngle() const;
    float getRocketBoresightAngle() const;
    float getCeiling() const { return ceiling; }
    // 0.65 for a type with an afterburner, else 0.85.
    float getDryThrottleLimit() const;

    // Before the step (the flight-model level of the step given), only in the air at a level above 0:
    // the pitch rate damps the pitch control, the roll rate the roll control (a fixed 0.5 at level 1;
    // at level 2 fading while the pilot rolls the same way), the yaw rate the rudder; the trim is
    // added and the controls limited (stick -1..1, throttle 0..1).
    void applyControlAssist(int level);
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
    float ceiling = 0.0f;    // m

private:
    const FlightState* flight() const;
};
