// The propeller engine: shaft power, propeller speed, thrust, torque and fuel flow before the motion;
// fuel starvation, oil, temperature, seizure and effects after it; blades, spinner, sounds and
// instruments while drawing. Also the rocket's heat and the reaction-control thrusters.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/model_object.h"

namespace {

using planeshared::kPi;
using planeshared::kSmallest;
constexpr float kMaxPropAcceleration = 31.415926f;  // rad/s2

bool reversedRotation(const EngineData& r) { return (r.engineFlags & kEngineReversedRotation) != 0; }

float wrapAngle(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::remainder(a, 2.0f * kPi);
    return a <= -kPi ? a + 2.0f * kPi : a;
}

float heatAt(const Vec3& exhaust, const Vec3& point, float heat) {
    Vec3 d;
    vecSubtract(d, exhaust, point);
    const float r2 = vecLengthSquared(d);
    return r2 > 1.0f ? heat / r2 : heat;
}

}  // namespace

PropEngineSystem::PropEngineSystem(SystemData* data, ObjectState* ownerState)
    : EngineSystem(data, ownerState) {
    const FlightState* flight = flightOf(ownerState);
    if (record() != nullptr && flight != nullptr && (flight->flags & kFlightAirborne) != 0)
        propSpeed = record()->idlePropSpeed;
}

float PropEngineSystem::targetPropSpeed(float before) const {
    const PropEngineData* r = record();
    if ((r->engineFlags & kEngineConstantSpeedProp) == 0)
        return r->idlePropSpeed + (r->maxPropSpeed - r->idlePropSpeed) * throttle;
    // A constant-speed propeller runs at its maximum while the throttle opens, a little below while it
    // closes, and between the two while it rests.
    const float change = throttle - before;
    if (change > kSmallest) return r->maxPropSpeed;
    if (change < -kSmallest) return 0.9f * r->maxPropSpeed;
    return 0.95f * r->maxPropSpeed;
}

void PropEngineSystem::movePropeller(float target, float dt) {
    const PropEngineData* r = record();
    const float d = target - propSpeed;
    float rate;
    if (d <= 0.0f && (r->engineFlags & kEngineConstantSpeedProp) == 0) {
        rate = -20.0f * r->maxPropSpeed;
        if (r->momentOfInertia > 1.0f) rate /= r->momentOfInertia;
    } else {
        rate = r->inverseMaxPropSpeed * r->slPowerDry * d * 0.1f;
        const float inertia = r->momentOfInertia * propSpeed;
        if (inertia > 1.0f) rate /= inertia;
        rate = mathClamp(-kMaxPropAcceleration, kMaxPropAcceleration, rate);
    }
    if (std::fabs(rate * dt) < std::fabs(d))
        propSpeed += rate * dt;
    else
        propSpeed = target;
    if (!std::isfinite(propSpeed) || propSpeed < 0.0f) propSpeed = 0.0f;
}

void PropEngineSystem::stepSystem() {
    thrust = 0.0f;
    fuelFlow = 0.0f;
    const PropEngineData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    const float dt = owner->stepTime;
    // 1. A stopped or seized engine winds down: no power, the propeller slows to a stop.
    if (!running || seized) {
        throttle = rateLimit(r->throttleRate, throttle, 0.0f, dt);
        manifoldPressure = r->minManifoldPressure;
        movePropeller(0.0f, dt);
        if (throttle <= r->throttleRate.minimum && propSpeed < 0.1f) propSpeed = 0.0f;
        rpm = propSpeed * r->inverseMaxPropSpeed;
        return;
    }
    // 2. An input outside the control values keeps the throttle and gives nothing.
    const float before = throttle;
    if (!followThrottle(dt)) return;
    const float target = targetPropSpeed(before);
    // 3.
    updateThrustVector(dt);
    // 4. Shaft power and the thrust it would give at this airspeed.
    const float p = tableFactor(r->AltitudeTable, flight->altitude) * throttle;
    manifoldPressure = r->minManifoldPressure + (r->maxManifoldPressure - r->minManifoldPressure) * p;
    const float power = p * r->slPowerDry;
    const float v = flight->trueAirspeed;
    float f = v > 1.0f ? power / v : power;
    // 5.
    movePropeller(target, dt);
    // 6. The propeller's efficiency, its torque and gyroscopic moments, the static bound.
    if (propSpeed > 0.0f) {
        if (aircraftModule().level >= 2) {
            const float j = 2.0f * kPi * v / (propSpeed * r->propDiameter);
            f *= tableFactor(r->PropEfficiencyAdvanceRatioTable, j);
            float torque = -0.1f * r->momentOfInertia * power / propSpeed;
            if (v > 0.0f) torque *= 1.0f - 0.0025f * v;
            const float h = r->momentOfInertia * propSpeed;
            const Vec3& w = owner->body->angularVelocity;
            // A vectoring engine gives the moment about its unturned axes (the propeller's along y);
            // the nozzle's pitch turns it.
            Vec3 moment;
            vecScale(moment, torque, vectorState != nullptr ? Vec3{0.0f, 1.0f, 0.0f} : r->thrustDirection);
            moment.x -= h * w.z;
            moment.z += h * w.x;
            if (reversedRotation(*r)) vecScale(moment, -1.0f, moment);
            if (std::isfinite(moment.x) && std::isfinite(moment.y) && std::isfinite(moment.z))
                addGyroMoment(moment);
        } else {
            f *= r->maxPropEfficiency;
        }
        f = std::fmin(f, r->staticThrustBound);
        const AircraftTypeRecord* type = typeOf(owner);
        const float limited =
            applyEnvelopeLimits(f, *flight, type != nullptr ? &type->flightControl : nullptr,
                                type != nullptr ? type->ceiling : 0.0f);
        if (limited > 0.0f && std::isfinite(limited)) applyThrust(limited);
    }
    // 7.
    fuelFlow = std::fmax(power * r->bsfc, r->minFuelFlow);
    flight->fuelFlow += fuelFlow;
    rpm = propSpeed * r->inverseMaxPropSpeed;
}

void PropEngineSystem::updateSystem() {
    const PropEngineData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    const float dt = owner->stepTime;
    // Every propeller engine stops when the fuel is gone.
    if (flight->fuelTotal <= 0.0f) running = 0;
    if (!isPlayers(owner)) {
        exhaustTemperature = r->gasTemperature.idle + r->gasTemperature.slope * throttle;
    } else {
        // The player's engine: oil and temperature by the propeller's speed fraction (idle at 0).
        float target;
        if (fire.burning) {
            oilPressure = approachValue(r->oilPressure, 0.0f, oilPressure, dt);
            target = exhaustTemperature + r->damageTempDelta;
        } else {
            float oilTarget = valueAtRpm(r->oilPressure, rpm, 0.0f);
            target = valueAtRpm(r->gasTemperature, rpm, 0.0f);
            if (strength < r->strength) {
                const float k = r->strength > 0.0f ? strength / r->strength : 0.0f;
                oilTarget *= k;
                target += (1.0f - k) * r->damageTempDelta;
            }
            oilPressure = approachValue(r->oilPressure, oilTarget, oilPressure, dt);
        }
        if (oilPressure < r->lowOilPress) target += (r->lowOilPress - oilPressure) * r->lowOilPressTempFactor;
        exhaustTemperature = approachValue(r->gasTemperature, target, exhaustTemperature, dt);
    }
    // An overheated piston engine seizes, for good.
    if (exhaustTemperature > r->overheatTemp) seized = 1;
    // Effects.
    const bool destroyed = (owner->stateBits & kStateDestroyed) != 0;
    if (!offAxis && destroyed) {
        exhaustHandle = contrailHandle = -1;
    } else {
        bool exhaust = false;
        const bool working = running && !seized && !fire.burning;
        if (!updateContrail(working, flight->altitude)) {
            if (working && (flight->flags & kFlightAirborne) != 0) {
                updateExhaustEmitter(r->exhaustEmitterIndex, r->exhaustEffectSize);
                exhaust = r->exhaustEmitterIndex != -1;
            }
        }
        if (fire.burning) keepFireEffect(r->exhaustPosition);
        if (!exhaust) exhaustHandle = -1;
    }
    if (fire.burning) fire.update(dt);
}

void PropEngineSystem::renderSystem() {
    const PropEngineData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr) return;
    const float dt = owner->stepTime;
    bladeAngle = wrapAngle(bladeAngle + propSpeed * dt);
    ModelObject* model = owner->model;
    if (model != nullptr) {
        // The blades of the propeller's speed: fast, slow, or standing still.
        int32_t shown;
        if (r->fastPropNodeIndex != -1 && propSpeed >= r->fastPropSpeed)
            shown = r->fastPropNodeIndex;
        else if (propSpeed < r->slowPropSpeed)
            shown = r->staticPropNodeIndex;
        else
            shown = r->slowPropNodeIndex != -1 ? r->slowPropNodeIndex : r->fastPropNodeIndex;
        for (int32_t node : {r->staticPropNodeIndex, r->slowPropNodeIndex, r->fastPropNodeIndex})
            if (node != -1) model->modelSetNodeVisible(node, node == shown ? 1 : 0);
        // The spinner follows the blades by at most the blur step a frame, so that a fast propeller
        // does not seem to stand or turn backwards.
        const float step = r->bladeBlurAngle;
        const float lag = wrapAngle(bladeAngle - shownBladeAngle);
        if (std::fabs(lag) > step) bladeAngle = wrapAngle(shownBladeAngle + std::copysign(step, lag));
        shownBladeAngle = bladeAngle;
        if (r->spinnerNodeIndex != -1) {
            const bool reverseOrientation = (r->engineFlags & kEngineReversePropOrientation) != 0;
            const float angle =
                reverseOrientation != reversedRotation(*r) ? -shownBladeAngle : shownBladeAngle;
            model->modelRotateNodeY(r->spinnerNodeIndex, angle);
        }
    }
    if (!running) return;
    owner->sounds[0].request = 4;
    // The aircraft's one engine sound and speed gauge follow the first engine.
    if (slot() == 0) {
        flight->engineSoundPitch = 1.0f + 0.4f * throttle;
        flight->rpmPercent = static_cast<int16_t>(throttle * 80.0f + 20.0f);
    }
    updateEngineAnimation(dt);
}

float PropEngineSystem::getHeatSignature(const Vec3& point) const {
    const PropEngineData* r = record();
    return r != nullptr ? heatAt(r->exhaustPosition, point, 0.5f) : 0.0f;
}

float RocketEngineSystem::getHeatSignature(const Vec3& point) const {
    const RocketEngineData* r = record();
    return r != nullptr ? heatAt(r->exhaustPosition, point, 10.0f) : 0.0f;
}

void ReactionControlSystem::stepSystem() {
    const ReactionControlData* r = record();
    const FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr || flight->controls == nullptr) return;
    const auto valid = [&](int32_t i) { return i >= 0 && i < flight->controlCount; };
    const float enable = valid(r->vectorInputIndex) ? flight->controls[r->vectorInputIndex] : 1.0f;
    if (!(enable >= r->minThrustVectorInput) || !valid(r->inputIndex)) return;
    float x = flight->controls[r->inputIndex];
    if (r->reverseInput != 0) x = -x;
    // The throttle stays within 0 .. 1: a thruster pushes one way only.
    throttle = rateLimit(r->throttleRate, throttle, x, owner->stepTime);
    if (!(throttle > 0.0f)) return;
    Vec3 force, moment;
    vecScale(force, throttle, r->force);
    vecScale(moment, throttle, r->moment);
    owner->body->addForce(force);
    owner->body->addMoment(moment);
}
