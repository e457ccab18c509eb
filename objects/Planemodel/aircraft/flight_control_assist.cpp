#include "objects/Planemodel/aircraft/flight_control_assist.h"

#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/object_state.h"
#include "support/vector_math.h"

namespace {

constexpr float kTiny = 1.1920929e-7f;

}  // namespace

void FlightControlAssist::setUp(const FlightControlData* flightControl, ObjectState* state) {
    *this = FlightControlAssist{};
    data = flightControl;
    owner = state;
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

void FlightControlAssist::updateTrimEstimate(int level) {
    lastLift = liftSum;
    lastDrag = dragSum;
    lastThrust = thrustSum;
    liftSum = dragSum = thrustSum = 0.0f;
    const FlightState* f = flight();
    const float throttle = f != nullptr && f->controls != nullptr ? f->controls[3] : 0.0f;
    if (throttle > 0.1f) throttlePerThrust = lastThrust > 1.0f ? throttle / lastThrust : 0.0f;
    const float v = throttlePerThrust > kTiny ? throttlePerThrust * lastDrag : 1.0f;
    throttleForDrag = 0.7f * throttleForDrag + 0.3f * v;
    pitchTrim = 0.0f;
    if (level > 0 && f != nullptr) {
        const float t = controlEffectiveness * f->dynamicPressure;
        if (std::fabs(t) > kTiny) pitchTrim = mathClamp(-0.2f, 0.2f, -(pitchMomentSum - hingeMomentSum) / t);
    }
    pitchMomentSum = hingeMomentSum = 0.0f;
}
