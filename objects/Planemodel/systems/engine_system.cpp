// The part the engines share: creation (running, idle temperatures, the engine table, the fire
// record), the throttle, hits, exhaust and fire effects, and the thrust into the rigid body.
#include <cmath>
#include <type_traits>

#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/pts.h"
#include "support/module_new.h"

namespace {

using planeshared::kSmallest;

}  // namespace

// The base constructor runs first, so record() and slot() already work here. Without a record the
// engine gets only its fire record: it takes no place in the engine table and has no vector state.
template <typename R>
EngineSystem<R>::EngineSystem(SystemData* record, ObjectState* ownerState)
    : AircraftSystem<R>(record, ownerState) {
    fire.init(&objectModuleState().settings.fire, ownerState, 0);
    const R* r = this->record();
    if (r == nullptr) return;
    exhaustTemperature = r->gasTemperature.idle;
    oilPressure = r->oilPressure.idle;
    FlightState* flight = flightOf(ownerState);
    // The flight state keeps a plain pointer to this engine, so the destructor must take it out
    // again.
    if (flight != nullptr && slot() >= 0) flight->engines[slot()] = this;
    if ((r->engineFlags & kEngineThrustVectoring) != 0) {
        // Only a vectoring engine has this block, and it starts out equal to the record's fixed
        // values. If the allocation gives null, the engine works on as a fixed nozzle, because
        // each user of vectorState tests it and falls back on the record.
        vectorState = modNew<ThrustVectorState>();
        if (vectorState != nullptr) {
            vectorState->direction = r->thrustDirection;
            vectorState->momentArm = r->momentArm;
            vectorState->exhaustPosition = r->exhaustPosition;
            vectorState->angle = r->thrustAngles.x;
            vectorState->cosine = std::cos(vectorState->angle);
            vectorState->sine = std::sin(vectorState->angle);
        }
    }
}

template <typename R>
EngineSystem<R>::~EngineSystem() {
    FlightState* flight = flightOf(this->owner);
    // The entry is cleared only while it still points here. A second engine built with the same
    // index overwrites the entry, and that engine must stay listed when this one goes.
    if (flight != nullptr && slot() >= 0 && flight->engines[slot()] == this)
        flight->engines[slot()] = nullptr;
    modDelete(vectorState);
}

// The index into flight->engines, or -1 when the record is null or its index lies outside 0 ..
// kEngineSlots - 1. Callers must test for -1 before indexing. The lines after the constexpr branch
// are not in an else, so they are compiled for rockets too and RocketEngineData needs an
// engineIndex member.
template <typename R>
int32_t EngineSystem<R>::slot() const {
    // A rocket reads no EngineID: it takes no slot of the engine table.
    if constexpr (std::is_same_v<R, RocketEngineData>) return -1;
    const R* r = this->record();
    return r != nullptr && r->engineIndex >= 0 && r->engineIndex < kEngineSlots ? r->engineIndex : -1;
}

// Moves the throttle toward its control at the record's rate. False means that there is no usable
// record, flight state or control value; the throttle then stays as it was and the caller should
// give no thrust.
template <typename R>
bool EngineSystem<R>::followThrottle(float dt) {
    const R* r = this->record();
    const FlightState* flight = flightOf(this->owner);
    if (r == nullptr || flight == nullptr) return false;
    // A stopped engine ignores the control and runs down to 0 at the same rate. It still returns
    // true, so the caller's step goes on with its other work.
    if (!running) {
        throttle = rateLimit(r->throttleRate, throttle, 0.0f, dt);
        return true;
    }
    const int32_t input = r->inputIndex;
    if (input < 0 || input >= flight->controlCount || flight->controls == nullptr) return false;
    throttle = rateLimit(r->throttleRate, throttle, flight->controls[input], dt);
    return true;
}

// Swings the nozzle between the record's pitch angle (input 0) and maxVectoredPitchAngle (input
// 1), and rebuilds everything derived from the angle. It must run before addGyroMoment and
// applyThrust in a step, as both read the result.
template <typename R>
void EngineSystem<R>::updateThrustVector(float dt) {
    const R* r = this->record();
    const FlightState* flight = flightOf(this->owner);
    ThrustVectorState* v = vectorState;
    if (v == nullptr || r == nullptr || flight == nullptr) return;
    const int32_t index = r->thrustVectorInputIndex;
    if (index < 0 || index >= flight->controlCount || flight->controls == nullptr) return;
    const RateLimit rate{0.0f, 1.0f, r->thrustVectorControlRate, -1.0f};
    // The first step takes the control as it is: moving from the -1 mark at the rate would swing
    // the nozzle outside its range for a while. A non-finite control leaves the input alone.
    const float control = flight->controls[index];
    float input = v->input;
    if (v->input >= 0.0f)
        input = rateLimit(rate, v->input, control, dt);
    else if (std::isfinite(control))
        input = mathClamp(0.0f, 1.0f, control);
    // Skips the trigonometry while the nozzle rests. Written as a negated test, it also returns
    // when the difference is NaN, so a bad value never gets into the stored state.
    if (!(std::fabs(input - v->input) > kSmallest)) return;
    v->input = input;
    const float pitch0 = r->thrustAngles.x, yaw = r->thrustAngles.y;
    // With a rest pitch of 0.1, a maximum of 1.5 and an input of 0.5, the angle is 0.1 + 0.5 * 1.4
    // = 0.8.
    v->angle = pitch0 + input * (r->maxVectoredPitchAngle - pitch0);
    v->cosine = std::cos(v->angle);
    v->sine = std::sin(v->angle);
    v->direction = Vec3{std::sin(yaw) * v->cosine, std::cos(yaw) * v->cosine, v->sine};
    // The moment arm is the thrust position crossed with the new direction. It has to follow the
    // direction, or the thrust would turn the aircraft as if the nozzle had not moved.
    vecCross(v->momentArm, r->thrustPosition, v->direction);
    // The exhaust point turns about the lateral axis through the thrust position.
    const float c = std::cos(v->angle - pitch0), s = std::sin(v->angle - pitch0);
    // Only the change from the rest pitch counts here, since the record's exhaust point already
    // belongs to that pitch. An exhaust 2 behind the thrust position, d = (0, -2, 0), turned by 90
    // degrees comes to (0, 0, -2), straight below it.
    Vec3 d;
    vecSubtract(d, r->exhaustPosition, r->thrustPosition);
    v->exhaustPosition = Vec3{r->thrustPosition.x + d.x, r->thrustPosition.y + c * d.y - s * d.z,
                              r->thrustPosition.z + s * d.y + c * d.z};
}

// Adds a moment given in the engine's own axes to the body. A vectoring engine first turns it
// about the lateral axis by the nozzle angle; at angle 0 it passes unchanged. The body must not be
// null.
template <typename R>
void EngineSystem<R>::addGyroMoment(const Vec3& m) {
    const ThrustVectorState* v = vectorState;
    if (v == nullptr) {
        this->owner->body->addMoment(m);
        return;
    }
    this->owner->body->addMoment(Vec3{m.x, v->cosine * m.y - v->sine * m.z, v->sine * m.y + v->cosine * m.z});
}

// Writes the running animation and the nozzle animation into the owner's channels. It doesn't test
// the record, so the caller must have done so. Channel indices outside the owner's table are
// skipped.
template <typename R>
void EngineSystem<R>::updateEngineAnimation(float dt) {
    const R* r = this->record();
    ObjectState* o = this->owner;
    if (r->animationIndex >= 0 && r->animationIndex < kObjectAnimations) {
        // The cycle time runs from the minimum to the maximum power time with the throttle: 0.5 s
        // and 0.1 s at half throttle give 0.3 s. A step of 0.06 s then adds 0.2, and a phase of
        // 0.9 wraps from 1.1 to 0.1. A cycle of 0 or less holds the phase instead of dividing by
        // it.
        const float cycle =
            r->minPowerAnimationTime + (r->maxPowerAnimationTime - r->minPowerAnimationTime) * throttle;
        if (cycle > 0.0f) {
            animationPhase += dt / cycle;
            animationPhase -= std::floor(animationPhase);
        }
        o->animationFlags[r->animationIndex] = 1;
        o->animationTimes[r->animationIndex] = animationPhase;
    }
    const int32_t channel = r->thrustVectorAnimationIndex;
    if (vectorState != nullptr && channel >= 0 && channel < kObjectAnimations) {
        // A vectoring control on the pitch axis (control 0) runs -1 .. 1.
        const float input = vectorState->input;
        o->animationFlags[channel] = 1;
        o->animationTimes[channel] = r->thrustVectorInputIndex == 0 ? (input + 1.0f) * 0.5f : input;
    }
}

template <typename R>
void EngineSystem<R>::getExhaustWorldPosition(double out[3]) const {
    const R* r = this->record();
    // On this return out is left untouched, so the caller should set it beforehand.
    if (r == nullptr || this->owner->body == nullptr) return;
    DVec3 p;
    this->owner->body->bodyToWorldPoint(p, r->exhaustPosition);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// Puts a thrust of size f on the body as a force along the thrust direction and a moment of f
// times the arm, then records it. The caller must have checked the record and the body.
template <typename R>
void EngineSystem<R>::applyThrust(float f) {
    const R* r = this->record();
    RigidBody* body = this->owner->body;
    Vec3 force, moment;
    vecScale(force, f, vectorState != nullptr ? vectorState->direction : r->thrustDirection);
    vecScale(moment, f, vectorState != nullptr ? vectorState->momentArm : r->momentArm);
    body->addForce(force);
    body->addMoment(moment);
    thrust = f;
    FlightState* flight = flightOf(this->owner);
    // The sum is shared by the aircraft's engines, so it is added to here, not set.
    if (flight != nullptr && flight->control != nullptr) flight->control->thrustSum += f;
}

// Returns true when the contrail is being drawn, which tells the caller to leave out the exhaust.
// It needs a working engine above contrailAltitude; exactly at that altitude there is none, and a
// limit of 0 or less turns contrails off. Otherwise the handle is dropped, so a later contrail
// starts afresh.
template <typename R>
bool EngineSystem<R>::updateContrail(bool working, float altitude) {
    const AircraftModuleValues& m = aircraftModule();
    PtsInterface* pts = objectModuleState().pts;
    if (!working || m.contrailAltitude <= 0.0f || altitude <= m.contrailAltitude ||
        m.effects.contrail == -1 || pts == nullptr) {
        contrailHandle = -1;
        return false;
    }
    // The module's start record is copied as a template, and only the fields set below differ from
    // it.
    EffectStartRecord start = objectModuleState().effectStart;
    DVec3 p;
    this->owner->body->bodyToWorldPoint(p, this->record()->exhaustPosition);
    start.position[0] = p.x;
    start.position[1] = p.y;
    start.position[2] = p.z;
    start.scale = 1.0f;
    pts->ptsStartEmitter(&contrailHandle, m.effects.contrail, &start, 0.0f);
    return true;
}

template <typename R>
void EngineSystem<R>::updateExhaustEmitter(int32_t type, float size) {
    PtsInterface* pts = objectModuleState().pts;
    const R* r = this->record();
    const RigidBody* body = this->owner->body;
    if (type == -1 || pts == nullptr || body == nullptr) return;
    EffectStartRecord start = objectModuleState().effectStart;
    DVec3 p;
    body->bodyToWorldPoint(p, vectorState != nullptr ? vectorState->exhaustPosition : r->exhaustPosition);
    start.position[0] = p.x;
    start.position[1] = p.y;
    start.position[2] = p.z;
    start.velocity[0] = body->worldVelocity.x;
    start.velocity[1] = body->worldVelocity.y;
    start.velocity[2] = body->worldVelocity.z;
    // The exhaust looks along the thrust direction turned into the world.
    Vec3 d;
    body->bodyToWorldVector(d, vectorState != nullptr ? vectorState->direction : r->thrustDirection);
    // Elevation above the horizontal plane, then heading measured from +y toward +x: a direction
    // of (1, 0, 0) gives an elevation of 0 and a heading of a quarter turn.
    start.angles[0] = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    start.angles[1] = std::atan2(d.x, d.y);
    start.angles[2] = body->angles.z;
    start.scale = size > 0.0f ? size : 1.0f;
    // When the type changes, as when the afterburner lights, the old handle belongs to the other
    // emitter and must not be passed on with the new type.
    if (type != exhaustType) exhaustHandle = -1;
    pts->ptsStartEmitter(&exhaustHandle, type, &start, 0.0f);
    exhaustType = type;
}

// Called on each step while the fire lasts; fireHandle carries the effect from one call to the
// next.
template <typename R>
void EngineSystem<R>::keepFireEffect(const Vec3& point) {
    PtsInterface* pts = objectModuleState().pts;
    const int32_t type = aircraftModule().effects.engineFire;
    if (pts == nullptr || type == -1 || this->owner->body == nullptr) return;
    EffectStartRecord start = objectModuleState().effectStart;
    DVec3 p;
    this->owner->body->bodyToWorldPoint(p, point);
    start.position[0] = p.x;
    start.position[1] = p.y;
    start.position[2] = p.z;
    start.scale = 1.0f;
    pts->ptsStartEffect(&fireHandle, type, &start, 0.0f);
}

// Fire suppression rules out a fire from a round altogether, while for a blast it only gives a
// chance of escape.
template <typename R>
void EngineSystem<R>::onRoundHit() {
    const R* r = this->record();
    if (r != nullptr && (r->engineFlags & kEngineFireSuppression) != 0) return;
    fire.fireCheckArmourPiercing();
}

template <typename R>
void EngineSystem<R>::onBlastHit() {
    const R* r = this->record();
    if (r != nullptr && (r->engineFlags & kEngineFireSuppression) != 0 &&
        chancePercent(objectModuleState().settings.fire.suppressionChance))
        return;
    fire.fireCheckHighExplosive();
}

// The member definitions are in a source file, so other files can link only to the types
// instantiated here. A new engine record type needs its own line.
template class EngineSystem<PropEngineData>;
template class EngineSystem<JetEngineData>;
template class EngineSystem<RocketEngineData>;
