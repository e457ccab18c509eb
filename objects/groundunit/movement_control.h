// MovementControl: what the movement AI of ships and vehicles commands of their movement controller
// (the unit's GroundUnitLinks::movement points to one): a speed and a heading, and the speed levels
// of the type. turnAndSpeed is the one turn-and-speed routine both controllers step with.
// Game thread only.
#pragma once

#include <cstdint>

class MovementControl {
public:
    virtual ~MovementControl() = default;
    // Levels 1, 2 and 3 give a third, two thirds and all of the type's cruising speed; any other
    // level stops.
    virtual void setSpeedLevel(int32_t level) = 0;

    float commandedSpeed = 0.0f;    // m/s
    float commandedHeading = 0.0f;  // radians, clockwise from +y
};

// The limits of one turn-and-speed step.
struct TurnAndSpeedLimits {
    float maxTurnRate;      // rad/s
    float maxSpeed;         // the commanded speed is cut to it
    float powerAvailable;   // W: the acceleration is power / (speed x mass)
    float maxDeceleration;  // m/s^2
};

// One step: the heading turns towards the commanded one at the turn rate (snapping within one
// step's turn), the commanded speed is cut to the limit, and the speed moves towards it. A speed of
// 0 (or no mass) takes the commanded speed at once; values that are not numbers change nothing.
// Answers 1 when the heading changed.
int turnAndSpeed(float& heading, float& speed, MovementControl& control, float mass,
                 const TurnAndSpeedLimits& limits, float dt);

// The smallest difference the step acts on (2^-23).
inline constexpr float kMovementEpsilon = 1.1920929e-7f;
