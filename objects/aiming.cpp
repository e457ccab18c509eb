#include "objects/aiming.h"

#include <cmath>

#include "support/vector_math.h"

namespace {

// Steps 3 and 4 of an aim step: with d the difference from the angle to the target, the angle
// moves by at most s; within s it takes the target.
int moveTowards(float& a, float target, float d, float s) {
    if (std::fabs(d) <= kGeometryEpsilon) return 1;
    if (d < -s) {
        a -= s;
        return 0;
    }
    if (d <= s) {
        a = target;
        return 1;
    }
    a += s;
    return 0;
}

int stepInWindow(float& a, float target, float s, float min, float max, float centre) {
    float t = mathUnwrapAngle(target, centre);
    if (t <= min)
        t = min;
    else if (t >= max)
        t = max;
    a = mathUnwrapAngle(a, centre);
    return moveTowards(a, t, t - a, s);
}

}  // namespace

int aimStepPitch(AimAngles& aim, float target, float step, float min, float max) {
    return stepInWindow(aim.pitch, target, step, min, max, (min + max) * 0.5f);
}

int aimStepYaw(AimAngles& aim, float target, float step, float min, float max) {
    return stepInWindow(aim.yaw, target, step, min, max, (min + max) * 0.5f);
}

int aimStepYawCentred(AimAngles& aim, float target, float step, float min, float max, float centre) {
    return stepInWindow(aim.yaw, target, step, min, max, centre);
}

int aimStepYawFree(AimAngles& aim, float target, float step) {
    return moveTowards(aim.yaw, target, mathWrapAngle(target - aim.yaw), step);
}
