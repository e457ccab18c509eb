// The jet engine: thrust and fuel flow before the motion; speed, nozzle, oil, temperature, fuel
// starvation and effects after it; sounds, instruments and the model while drawing.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/model_object.h"

namespace {

// The stage code reads settings[3] as the throttle at full dry power and the last setting as the
// afterburner's, so it relies on exactly five settings.
bool hasAfterburner(const JetEngineData& r) {
    return (r.engineFlags & kEngineAfterburner) != 0 && r.afterburnerStages >= 1 && r.settingCount == 5;
}

}  // namespace

JetEngineSystem::JetEngineSystem(SystemData* data, ObjectState* ownerState) : EngineSystem(data, ownerState) {
    if (record() != nullptr) rpm = record()->settings[0].rpm;
}

// Splits a throttle position into a dry throttle and an afterburner stage. Without an afterburner
// the position passes through with stage 0.
void JetEngineSystem::effectiveThrottle(float position, float* effective, int16_t* stage) const {
    const JetEngineData* r = record();
    *effective = position;
    *stage = 0;
    if (r == nullptr || !hasAfterburner(*r)) return;
    const float tMax = r->settings[3].throttle;
    if (position < tMax) {
        *effective = std::fmin(0.99f, position * r->inverseMaxThrottle);
        return;
    }
    *effective = 1.0f;
    const float stages = static_cast<float>(r->afterburnerStages);
    if (r->afterburnerStages <= 1) {
        *stage = 1;
        return;
    }
    // No afterburner range (Max at the last throttle): the whole afterburner at Max.
    const float range = 1.0f - tMax;
    // The range above Max is cut into equal stages and rounded up. With Max at 0.8 and 4 stages,
    // 0.88 gives 0.4 * 4 = 1.6, so stage 2. Exactly at Max the result is 0, which the clamp raises
    // to stage 1.
    const float x = range > 0.0f ? std::ceil((position - tMax) / range * stages) : stages;
    *stage = static_cast<int16_t>(mathClamp(1.0f, stages, std::isfinite(x) ? x : stages));
}

void JetEngineSystem::stepSystem() {
    // Cleared before the early returns, so a step that ends there leaves no thrust or flow from
    // the step before.
    thrust = 0.0f;
    fuelFlow = 0.0f;
    const JetEngineData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    const float dt = owner->stepTime;
    // 0. The throttle; an input outside the control values keeps it and gives nothing.
    if (!followThrottle(dt)) return;
    // 1.
    float t = 0.0f;
    int16_t stage = 0;
    // A stopped engine keeps t and stage at 0: it gives no thrust even while its throttle is still
    // running down.
    if (running) effectiveThrottle(throttle, &t, &stage);
    afterburnerStage = stage;
    // 2.
    const bool player = isPlayers(owner);
    // At Mach 1 or below the inlet can't overheat. Above it, the player's engine goes by the
    // stagnation temperature, while an AI engine goes by the flight state's Mach limit value.
    if (flight->mach <= 1.0f)
        inletOverheat = 0;
    else
        inletOverheat =
            player ? flight->stagnationTemperature > r->maxInletTemperature : flight->belowMachLimit == 0.0f;
    // 3.
    updateThrustVector(dt);
    // 4. Dry thrust, and the rotor's gyroscopic moment.
    const int32_t level = aircraftModule().level;
    float f = 0.0f;
    if (t > 0.0f) {
        f = t * r->slThrustDry;
        if (level >= 2) {
            f *= tableFactor(r->DryMachTable, flight->mach);
            if (r->rotorMomentum > 0.0f) {
                // The rotor's momentum lies along the y axis as (0, h, 0), and the moment is the
                // body's angular velocity crossed with it. Reversed rotation only changes the sign
                // of h.
                float h = t * r->rotorMomentum;
                if ((r->engineFlags & kEngineReversedRotation) != 0) h = -h;
                const Vec3& w = owner->body->angularVelocity;
                addGyroMoment(Vec3{-h * w.z, 0.0f, h * w.x});
            }
        }
    }
    // 5. The afterburner's stages share out the way to the wet thrust.
    if (stage > 0) {
        const float wet = tableFactor(r->WetMachTable, flight->mach) * r->slThrustWet;
        // The last stage takes the wet thrust exactly. With 50 dry, 80 wet, 4 stages and
        // inverseStages 0.25, stage 2 gives 50 + 30 * 2 * 0.25 = 65.
        f = stage == r->afterburnerStages ? wet : f + (wet - f) * stage * r->inverseStages;
    }
    // 6, 7.
    f *= tableFactor(r->AltitudeTable, flight->altitude);
    const AircraftTypeRecord* type = typeOf(owner);
    const float limited = applyEnvelopeLimits(f, *flight, type != nullptr ? &type->flightControl : nullptr,
                                              type != nullptr ? type->ceiling : 0.0f);
    // When the limits leave nothing, applyThrust is not called and thrust stays at the 0 set
    // above.
    if (limited > 0.0f) applyThrust(limited);
    // 8. The fuel flow of the thrust before the limits; a stopped engine burns nothing.
    if (!running) return;
    // The specific consumption is a straight line through its values at Mach 0 and Mach 1, carried
    // on beyond them. The minimum flow applies even at zero thrust, and the afterburner ratio
    // multiplies the result after that floor.
    fuelFlow = std::fmax(((r->tsfcM1 - r->tsfcM0) * flight->mach + r->tsfcM0) * f, r->minFuelFlow);
    if (stage > 0) {
        fuelFlow *= r->afterburnerTsfcRatio;
        // The flight state keeps the highest stage among the engines, so a weaker engine stepped
        // later doesn't lower it.
        if (stage > flight->afterburnerStage) flight->afterburnerStage = stage;
    }
    flight->fuelFlow += fuelFlow;
}

// Sets the rotor speed and the nozzle from the table of settings, by linear interpolation in the
// throttle. It needs the afterburner stage that stepSystem has just worked out.
void JetEngineSystem::findSegment() {
    const JetEngineData* r = record();
    if (afterburnerStage > 0) {
        throttleSegment = 4;
        rpm = r->settings[r->settingCount - 1].rpm;
        nozzle = r->settings[r->settingCount - 1].nozzle;
        return;
    }
    int16_t s = 0;
    while (s < r->settingCount && !(r->settings[s].throttle > throttle)) ++s;
    throttleSegment = s;
    if (s == 0) {
        rpm = r->settings[0].rpm;
        nozzle = r->settings[0].nozzle;
        return;
    }
    // Past the last setting the last pair is used, and k is clamped to 1. The stored
    // throttleSegment keeps the count from before this correction.
    if (s >= r->settingCount) s = static_cast<int16_t>(r->settingCount - 1);
    const JetSetting& a = r->settings[s - 1];
    const JetSetting& b = r->settings[s];
    // Continuing with 0.6 and an inverseStep of 2.5, k is 0.1 * 2.5 = 0.25; speeds of 0.8 and 1.0
    // then give 0.85.
    const float k = mathClamp(0.0f, 1.0f, (throttle - a.throttle) * b.inverseStep);
    rpm = a.rpm + (b.rpm - a.rpm) * k;
    nozzle = a.nozzle + (b.nozzle - a.nozzle) * k;
}

void JetEngineSystem::updateSystem() {
    const JetEngineData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    const float dt = owner->stepTime;
    if (!isPlayers(owner)) {
        // 1. An AI engine shows a temperature by its throttle and never starves.
        exhaustTemperature = r->gasTemperature.idle + r->gasTemperature.slope * throttle;
    } else {
        // 2.
        if (flight->fuelTotal <= 0.0f) running = 0;
        if (running) findSegment();
        // 3.
        const float idleRpm = r->settings[0].rpm;
        float target;
        if (fire.burning) {
            oilPressure = approachValue(r->oilPressure, 0.0f, oilPressure, dt);
            // The target is set ahead of the present temperature on each step, so it moves on with
            // it for as long as the fire burns.
            target = exhaustTemperature + r->damageTempDelta;
        } else {
            float oilTarget = valueAtRpm(r->oilPressure, rpm, idleRpm);
            target = valueAtRpm(r->gasTemperature, rpm, idleRpm);
            if (strength < r->strength) {
                // Damage lowers the oil pressure and heats the gas in proportion. With strength 30
                // of 120, k is 0.25: a quarter of the oil target remains and three quarters of
                // damageTempDelta are added.
                const float k = r->strength > 0.0f ? strength / r->strength : 0.0f;
                oilTarget *= k;
                target += (1.0f - k) * r->damageTempDelta;
            }
            oilPressure = approachValue(r->oilPressure, oilTarget, oilPressure, dt);
            if (inletOverheat && flight->stagnationTemperature > r->maxInletTemperature)
                target += flight->stagnationTemperature - r->maxInletTemperature;
        }
        // 4.
        if (oilPressure < r->lowOilPress) target += (r->lowOilPress - oilPressure) * r->lowOilPressTempFactor;
        exhaustTemperature = approachValue(r->gasTemperature, target, exhaustTemperature, dt);
        // Overheating lights the fire directly, without a fire check. As this comes before the
        // effects, the flames show in the same step.
        if (!fire.burning && exhaustTemperature > r->overheatTemp) fire.burning = 1;
    }
    // 5. Effects.
    const bool destroyed = (owner->stateBits & kStateDestroyed) != 0;
    if (!offAxis && destroyed) {
        exhaustHandle = contrailHandle = -1;
    } else {
        bool exhaust = false;
        const bool working = running && !fire.burning;
        if (!updateContrail(working, flight->altitude)) {
            if (working && afterburnerStage > 0) {
                // The size grows from just above half to full: stage 2 of 4 gives 2 * 0.5 * 0.25 +
                // 0.5 = 0.75, stage 4 gives 1.
                const float k = afterburnerStage * 0.5f * r->inverseStages + 0.5f;
                updateExhaustEmitter(r->afterburnerEmitterIndex, k * r->afterburnerEffectSize);
                exhaust = r->afterburnerEmitterIndex != -1;
            } else if (working && (flight->flags & kFlightAirborne) != 0) {
                updateExhaustEmitter(r->exhaustEmitterIndex, r->exhaustEffectSize);
                exhaust = r->exhaustEmitterIndex != -1;
            }
        }
        if (fire.burning) keepFireEffect(position);
        // With no exhaust drawn on this step, the handle is dropped so that the next exhaust
        // starts a new emitter.
        if (!exhaust) exhaustHandle = -1;
    }
    // 6.
    if (fire.burning) fire.update(dt);
}

void JetEngineSystem::renderSystem() {
    const JetEngineData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr) return;
    if (running) {
        if (!isPlayers(owner)) {
            // An AI engine shows idle speed and the nozzle of its throttle.
            findSegment();
            rpm = r->settings[0].rpm;
        }
        owner->sounds[0].request = 4;
        if (afterburnerStage > 0) owner->sounds[1].request = 4;
        // The aircraft's one engine sound and speed gauge follow the first engine.
        if (slot() == 0) {
            const float idleRpm = r->settings[0].rpm;
            // The test keeps an idle speed of 0 from being divided by. The clamp below keeps the
            // percentage within int16_t, as converting a float outside that range is undefined.
            if (idleRpm > 0.0f) flight->engineSoundPitch = rpm / idleRpm;
            flight->rpmPercent = static_cast<int16_t>(mathClamp(-32768.0f, 32767.0f, rpm * 100.0f));
        }
    }
    ModelObject* model = owner->model;
    if (model != nullptr && r->afterburnerNodeIndex != -1)
        model->modelSetNodeVisible(r->afterburnerNodeIndex, afterburnerStage > 0 ? 1 : 0);
    if (r->nozzleAnimationIndex >= 0 && r->nozzleAnimationIndex < kObjectAnimations) {
        owner->animationFlags[r->nozzleAnimationIndex] = 1;
        owner->animationTimes[r->nozzleAnimationIndex] = mathClamp(0.0f, 1.0f, nozzle);
    }
    updateEngineAnimation(owner->stepTime);
}

// The exhaust temperature relative to idle, falling with the square of the distance from the
// exhaust; point is in the same axes as the record's exhaust position. At 900 against an idle of
// 300 and a distance of 2, the heat is 3 / 4 = 0.75, or 3 with the afterburner lit. Within a
// distance of 1 it isn't divided, so it can't grow without bound.
float JetEngineSystem::getHeatSignature(const Vec3& point) const {
    const JetEngineData* r = record();
    if (r == nullptr || !(r->gasTemperature.idle > 0.0f)) return 0.0f;
    Vec3 d;
    vecSubtract(d, r->exhaustPosition, point);
    const float r2 = vecLengthSquared(d);
    float heat = exhaustTemperature / r->gasTemperature.idle;
    if (r2 > 1.0f) heat /= r2;
    return afterburnerStage > 0 ? 4.0f * heat : heat;
}
