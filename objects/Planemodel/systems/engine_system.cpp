// The part the engines share: creation (running, idle temperatures, the engine table, the fire
// record), the throttle, hits, exhaust and fire effects, and the thrust into the rigid body.
#include <cmath>

#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/pts.h"

namespace {

FlightState* flightOf(ObjectState* owner) {
    return owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
}

}  // namespace

template <typename R>
EngineSystem<R>::EngineSystem(SystemData* record, ObjectState* ownerState)
    : AircraftSystem<R>(record, ownerState) {
    fire.init(&objectModuleState().settings.fire, ownerState, 0);
    const R* r = this->record();
    if (r == nullptr) return;
    exhaustTemperature = r->gasTemperature.idle;
    oilPressure = r->oilPressure.idle;
    FlightState* flight = flightOf(ownerState);
    if (flight != nullptr && slot() >= 0) flight->engines[slot()] = this;
}

template <typename R>
EngineSystem<R>::~EngineSystem() {
    FlightState* flight = flightOf(this->owner);
    if (flight != nullptr && slot() >= 0 && flight->engines[slot()] == this)
        flight->engines[slot()] = nullptr;
}

template <typename R>
int32_t EngineSystem<R>::slot() const {
    const R* r = this->record();
    return r != nullptr && r->engineIndex >= 0 && r->engineIndex < kEngineSlots ? r->engineIndex : -1;
}

template <typename R>
bool EngineSystem<R>::followThrottle(float dt) {
    const R* r = this->record();
    const FlightState* flight = flightOf(this->owner);
    if (r == nullptr || flight == nullptr) return false;
    if (!running) {
        throttle = rateLimit(r->throttleRate, throttle, 0.0f, dt);
        return true;
    }
    const int32_t input = r->inputIndex;
    if (input < 0 || input >= flight->controlCount || flight->controls == nullptr) return false;
    throttle = rateLimit(r->throttleRate, throttle, flight->controls[input], dt);
    return true;
}

template <typename R>
void EngineSystem<R>::applyThrust(float f) {
    const R* r = this->record();
    RigidBody* body = this->owner->body;
    Vec3 force, moment;
    vecScale(force, f, r->thrustDirection);
    vecScale(moment, f, r->momentArm);
    body->addForce(force);
    body->addMoment(moment);
    thrust = f;
    FlightState* flight = flightOf(this->owner);
    if (flight != nullptr && flight->control != nullptr) flight->control->thrustSum += f;
}

template <typename R>
bool EngineSystem<R>::updateContrail(bool working, float altitude) {
    const AircraftModuleValues& m = aircraftModule();
    PtsInterface* pts = objectModuleState().pts;
    if (!working || m.contrailAltitude <= 0.0f || altitude <= m.contrailAltitude ||
        m.effects.contrail == -1 || pts == nullptr) {
        contrailHandle = -1;
        return false;
    }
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
    body->bodyToWorldPoint(p, r->exhaustPosition);
    start.position[0] = p.x;
    start.position[1] = p.y;
    start.position[2] = p.z;
    start.velocity[0] = body->worldVelocity.x;
    start.velocity[1] = body->worldVelocity.y;
    start.velocity[2] = body->worldVelocity.z;
    // The exhaust looks along the thrust direction turned into the world.
    Vec3 d;
    body->bodyToWorldVector(d, r->thrustDirection);
    start.angles[0] = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    start.angles[1] = std::atan2(d.x, d.y);
    start.angles[2] = body->angles.z;
    start.scale = size > 0.0f ? size : 1.0f;
    if (type != exhaustType) exhaustHandle = -1;
    pts->ptsStartEmitter(&exhaustHandle, type, &start, 0.0f);
    exhaustType = type;
}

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

template class EngineSystem<PropEngineData>;
template class EngineSystem<JetEngineData>;
