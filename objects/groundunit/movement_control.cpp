/*
 * Moves a heading and a speed, both held by the caller, one time step towards their commands. The
 * turn comes first, then the commanded speed is made finite and capped in the control itself, so
 * the speed step works from a usable target.
 */
#include "objects/groundunit/movement_control.h"

#include <cmath>

#include "support/vector_math.h"

int turnAndSpeed(float& heading, float& speed, MovementControl& control, float mass,
                 const TurnAndSpeedLimits& limits, float dt) {
    int turned = 0;
    // 1. The turn.
    const float delta = mathWrapAngle(control.commandedHeading - heading);
    if (std::isfinite(delta) && std::fabs(delta) > kMovementEpsilon) {
        const float r = limits.maxTurnRate * dt;
        if (delta < -r)
            heading -= r;
        else if (delta > r)
            heading += r;
        else
            heading = control.commandedHeading;
        heading = mathWrapAnglePositive(heading);
        turned = 1;
    }
    // 2. The commanded speed within the limit.
    if (!std::isfinite(control.commandedSpeed)) control.commandedSpeed = 0.0f;
    if (control.commandedSpeed > limits.maxSpeed) control.commandedSpeed = limits.maxSpeed;
    // 3. The speed.
    const float want = control.commandedSpeed;
    const float difference = want - speed;
    if (std::fabs(difference) > kMovementEpsilon) {
        if (difference > 0.0f) {
            const float divisor = speed * mass;
            // At 10 m/s, 1000 kg, 50000 W and 0.1 s the gain is 5000 / 10000 = 0.5 m/s. With no
            // positive divisor a equals the difference, so the test below fails and the speed
            // becomes want.
            const float a = divisor > 0.0f ? dt * limits.powerAvailable / divisor : difference;
            speed = std::isfinite(a) && difference > a ? speed + a : want;
        } else {
            const float d = limits.maxDeceleration * dt;
            speed = difference < -d ? speed - d : want;
        }
    }
    return turned;
}
