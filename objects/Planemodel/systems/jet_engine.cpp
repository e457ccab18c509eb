// The jet engine's dry thrust.
#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"

namespace {

// A table without data is a factor of 1.
float factor(const LookupTable1D& table, float x) { return table.count > 0 ? tableLookup(&table, x) : 1.0f; }

}  // namespace

void JetEngineSystem::stepSystem() {
    thrust = 0.0f;
    const JetEngineData* r = record();
    auto* flight = owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    // An input outside the control values keeps the throttle and gives nothing.
    const int32_t input = r->inputIndex;
    if (input < 0 || input >= flight->controlCount || flight->controls == nullptr) return;
    throttle = mathClamp(0.0f, 1.0f, flight->controls[input]);
    float f = throttle * r->slThrustDry;
    if (aircraftModule().level >= 2) f *= factor(r->DryMachTable, flight->mach);
    f *= factor(r->AltitudeTable, flight->altitude);
    if (!(f > 0.0f)) return;
    thrust = f;
    Vec3 force, moment;
    vecScale(force, f, r->thrustDirection);
    vecScale(moment, f, r->momentArm);
    owner->body->addForce(force);
    owner->body->addMoment(moment);
    if (flight->control != nullptr) flight->control->thrustSum += f;
}
