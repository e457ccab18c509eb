// Stepwise turning of turrets, gunners' seats and pilots' heads towards a target angle: each call
// moves the angle by at most one step, inside a window of allowed angles. Angles are radians.
#pragma once

struct AimAngles {
    float pitch;
    float yaw;
};

// Each moves one angle towards the target and returns 1 when it reached the target this call, else 0.
// The target is first unwrapped around the window's centre and limited to [min, max]; the angle
// itself is unwrapped around the centre and stored so. A difference at or below epsilon counts as
// reached without moving.
int aimStepPitch(AimAngles& aim, float target, float step, float min, float max);  // centre (min + max) / 2
int aimStepYaw(AimAngles& aim, float target, float step, float min, float max);
int aimStepYawCentred(AimAngles& aim, float target, float step, float min, float max, float centre);
// No limits: the yaw turns the short way round (the difference wrapped into (-pi, pi)).
int aimStepYawFree(AimAngles& aim, float target, float step);
