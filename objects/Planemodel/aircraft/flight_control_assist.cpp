/*
 * Turns one step's force and moment sums into the trim for the next, and answers 0 for the type's
 * speed figures while no data is set. updateTrimEstimate leaves the trim in pitchTrim after a
 * step, and applyControlAssist adds it before the following one, writing into the aircraft's own
 * control array. Both reach the flight record through the owner's typeData, so setUp comes first.
 */
#include "objects/Planemodel/aircraft/flight_control_assist.h"

#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/vector_math.h"

namespace {

using planeshared::kTiny;

}  // namespace

void FlightControlAssist::setUp(const FlightControlData* flightControl, ObjectState* state,
                                float typeCeiling) {
    *this = FlightControlAssist{};
    // Stored after the reset above, which clears the pointers too.
    data = flightControl;
    owner = state;
    ceiling = typeCeiling;
}

const FlightState* FlightControlAssist::flight() const {
    return owner != nullptr ? static_cast<const FlightState*>(owner->typeData) : nullptr;
}

float FlightControlAssist::getStallSpeed() const { return data != nullptr ? data->stallSpeed : 0.0f; }
float FlightControlAssist::getCruiseSpeed() const { return data != nullptr ? data->cruiseSpeed : 0.0f; }
float FlightControlAssist::getClimbSpeed() const { return data != nullptr ? data->climbSpeed : 0.0f; }
float FlightControlAssist::getCornerSpeed() const { return data != nullptr ? data->cornerSpeed : 0.0f; }
float FlightControlAssist::getMaxSpeedSL() const { return data != nullptr ? data->maxSpeedSL : 0.0f; }
float FlightControlAssist::getMachLimit() const { return data != nullptr ? data->machLimit : 0.0f; }
float FlightControlAssist::getGunBoresightAngle() const {
    return data != nullptr ? data->gunBoresightAngle : 0.0f;
}
float FlightControlAssist::getRocketBoresightAngle() const {
    return data != nullptr ? data->rocketBoresightAngle : 0.0f;
}

float FlightControlAssist::getDryThrottleLimit() const {
    const FlightState* f = flight();
    return f != nullptr && f->afterburnerType != 0 ? 0.65f : 0.85f;
}

void FlightControlAssist::applyControlAssist(int level) {
    FlightState* f = owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
    // With a wheel in contact the controls stay untouched, trim included.
    if (level <= 0 || f == nullptr || data == nullptr || f->wheelContacts != 0) return;
    if (f->controls == nullptr || f->controlCount < 4 || owner->body == nullptr) return;
    float* c = f->controls;
    const Vec3& w = owner->body->angularVelocity;  // x pitch, y roll, z yaw
    // Works on the values in place: a second call without fresh controls would damp twice.
    c[0] += w.x * data->pitchDamper;
    if (level == 1) {
        c[1] -= w.y * 0.5f;
    } else {
        // The roll damping fades out while the pilot rolls the way the aircraft already rolls.
        float fade = 1.0f;
        // Rolling right at c[1] = 0.25 gives fade 0.5, and from 0.5 up no damping; stick against
        // the roll keeps it whole.
        if (w.y < 0.0f && c[1] < 0.0f)
            fade = c[1] < -0.5f ? 0.0f : 2.0f * c[1] + 1.0f;
        else if (w.y > 0.0f && c[1] > 0.0f)
            fade = c[1] > 0.5f ? 0.0f : 1.0f - 2.0f * c[1];
        c[1] -= fade * data->rollDamper * w.y;
        c[2] += w.z * data->yawDamper * 5.0f;
    }
    c[0] += pitchTrim;
    // Limited last, so damping and trim cannot push a control out of range.
    for (int i = 0; i < 3; ++i) c[i] = mathClamp(-1.0f, 1.0f, c[i]);
    c[3] = mathClamp(0.0f, 1.0f, c[3]);
}

void FlightControlAssist::updateTrimEstimate(int level) {
    lastLift = liftSum;
    lastDrag = dragSum;
    lastThrust = thrustSum;
    liftSum = dragSum = thrustSum = 0.0f;
    const FlightState* f = flight();
    const float throttle = f != nullptr && f->controls != nullptr ? f->controls[3] : 0.0f;
    // At throttle 0.1 or less the old ratio stays. Throttle 0.8 with 40000 N of thrust and 30000 N
    // of drag makes v 0.6, provided the ratio exceeds kTiny; otherwise v is 1.
    if (throttle > 0.1f) throttlePerThrust = lastThrust > 1.0f ? throttle / lastThrust : 0.0f;
    const float v = throttlePerThrust > kTiny ? throttlePerThrust * lastDrag : 1.0f;
    // Moves 30 percent of the way each step: from 0 towards 0.6 it reads 0.18, then 0.306.
    throttleForDrag = 0.7f * throttleForDrag + 0.3f * v;
    pitchTrim = 0.0f;
    if (level > 0 && f != nullptr) {
        const float t = controlEffectiveness * f->dynamicPressure;
        // A net moment of 500 with t = 10000 gives -0.05. A t near zero leaves the trim 0 instead
        // of dividing by it.
        if (std::fabs(t) > kTiny) pitchTrim = mathClamp(-0.2f, 0.2f, -(pitchMomentSum - hingeMomentSum) / t);
    }
    pitchMomentSum = hingeMomentSum = 0.0f;
}
