// The control surfaces, high-lift devices and airbrakes: positions that follow the pilot's inputs
// and bits at their rates, their forces and moments on the aircraft at the dynamic pressure of the
// component that carries them, and their model nodes and sounds.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/model_object.h"

namespace {

using planeshared::kTiny;
constexpr int32_t kFlapsSoundSlot = 9;
constexpr int32_t kAirbrakeSoundSlot = 8;

// Serves both as a bounds check and as the test for whether an input exists: a negative index
// counts as none.
bool validInput(const FlightState& f, int32_t i) {
    return f.controls != nullptr && i >= 0 && i < f.controlCount;
}

// A wind-axis force and moment into the rigid body; the body-axis moment is returned.
Vec3 applyWindLoads(ObjectState* owner, const Vec3& windForce, const Vec3& windMoment) {
    const Matrix3& axes = aircraftModule().windAxes;
    Vec3 force, moment;
    matTransposeMultiplyVector(force, axes, windForce);
    matTransposeMultiplyVector(moment, axes, windMoment);
    owner->body->addForce(force);
    owner->body->addMoment(moment);
    return moment;
}

// A sound slot of the aircraft that has a channel gets state 3 unless it has 2.
void keepSound(ObjectState* owner, int32_t slot) {
    ObjectSoundSlot& s = owner->sounds[slot];
    if (s.channel != -1 && s.request != 2) s.request = 3;
}

// The node turned about the record's axis, or the animation channel set.
void showSurface(ObjectState* owner, const ControlSurfaceData& r, float fraction) {
    if (r.animationIndex >= 0 && r.animationIndex < kObjectAnimations) {
        owner->animationFlags[r.animationIndex] = 1;
        owner->animationTimes[r.animationIndex] =
            r.reverseModelOrientation ? 0.5f - fraction * 0.5f : (fraction + 1.0f) * 0.5f;
        return;
    }
    ModelObject* model = owner->model;
    if (model == nullptr || r.modelNodeIndex == -1) return;
    float angle = -r.maxDeflection * fraction;
    if (r.reverseModelOrientation) angle = -angle;
    if (r.rotationAxis == 1)
        model->modelRotateNodeY(r.modelNodeIndex, angle);
    else if (r.rotationAxis == 2)
        model->modelRotateNodeZ(r.modelNodeIndex, angle);
    else
        model->modelRotateNodeX(r.modelNodeIndex, angle);
}

}  // namespace

// --- Control surfaces

ControlSurfaceSystem::ControlSurfaceSystem(SystemData* data, ObjectState* ownerState)
    : AircraftSystem(data, ownerState) {
    const ControlSurfaceData* r = record();
    if (r == nullptr) return;
    modelNodeIndex = r->modelNodeIndex;
    FlightState* flight = flightOf(ownerState);
    // Adds this surface's pitch moment coefficient to the aircraft's sum when it is built.
    // Surfaces that are only visual give no moment, so they must not count.
    if (r->inputIndex == 0 && !r->visualOnly && flight != nullptr && flight->control != nullptr)
        flight->control->controlEffectiveness += r->Cmdc;
}

// Uses demand and not position, because demand includes the speed lockout and the gear-down scale.
float ControlSurfaceSystem::getDeflection() const {
    return record() != nullptr ? demand * record()->maxDeflection : 0.0f;
}

float ControlSurfaceSystem::getMaxDeflection() const {
    return record() != nullptr ? record()->maxDeflection : 0.0f;
}

// Moves the surface toward its control input and puts the resulting air loads on the body.
// componentQ and componentStall are module values shared by all surfaces, so they must be set for
// this surface's component before the call.
void ControlSurfaceSystem::stepSystem() {
    const ControlSurfaceData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr || !validInput(*flight, r->inputIndex))
        return;
    const AircraftModuleValues& m = aircraftModule();
    const float dt = owner->stepTime;
    const float q = m.componentQ;
    // 1, 2.
    if (r->lockoutSpeed > 0.0f && flight->equivalentAirspeed >= r->lockoutSpeed) {
        demand = 0.0f;
    } else {
        float x = flight->controls[r->inputIndex];
        if (validInput(*flight, r->secondaryInputIndex)) {
            // The second input is clamped to the surface's range before it is added, so it can't
            // outweigh the first without bound. A non-finite product is dropped and the first
            // input still works.
            const float extra = flight->controls[r->secondaryInputIndex] * r->secondaryInputFactor;
            if (std::isfinite(extra)) x += mathClamp(r->deflection.minimum, r->deflection.maximum, extra);
        }
        // With the gear down the surface has its own limits and rates, and its effect is scaled: a
        // position of 0.5 with a scale of 0.6 gives a demand of 0.3.
        if (r->hasGearDownSetting && (flight->flags & kFlightGearDown) != 0) {
            position = rateLimitBySpeed(r->gearDown, q, position, x, dt);
            demand = position * r->gearDownScale;
        } else {
            position = rateLimitBySpeed(r->deflection, q, position, x, dt);
            demand = position;
        }
    }
    // 3.
    if (r->visualOnly || !(std::fabs(position) > kTiny)) return;
    const float f = q * demand;
    // Side force and lift change sign with the deflection, while drag takes the absolute value so
    // that it is the same either way.
    Vec3 windForce{f * r->Cydc, std::fabs(f) * r->CDdc, f * r->CLiftdc};
    Vec3 windMoment{0.0f, 0.0f, 0.0f};
    if (m.level >= 2) {
        // Stall takes away the surface's effect: a componentStall of 0.25 leaves three quarters of
        // the forces and moments, and 1 leaves none.
        const float k = 1.0f - m.componentStall;
        const float a = flight->alpha;
        windMoment = Vec3{f * r->Cmdc * tableFactor(r->CmdcAlphaTable, a) * k,
                          f * r->Cldc * tableFactor(r->CldcAlphaTable, a) * k,
                          f * r->Cndc * tableFactor(r->CndcAlphaTable, a) * k};
        // The moments above already include k, so only the force is scaled here.
        vecScale(windForce, k, windForce);
    } else if (r->inputIndex == 0) {
        windMoment.x = f * r->Cmdc;
    } else if (r->inputIndex == 1) {
        windMoment.y = f * r->Cldc;
    } else if (r->inputIndex == 2) {
        windMoment.z = f * r->Cndc;
    }
    const Vec3 moment = applyWindLoads(owner, windForce, windMoment);
    // Only pitch surfaces add here, with the moment already turned into body axes.
    if (r->inputIndex == 0 && flight->control != nullptr) flight->control->hingeMomentSum += moment.x;
}

void ControlSurfaceSystem::renderSystem() {
    const ControlSurfaceData* r = record();
    if (r == nullptr) return;
    if (position > 0.0f && position < 1.0f) keepSound(owner, kFlapsSoundSlot);
    showSurface(owner, *r, demand);
}

void ControlSurfaceSystem::destroySystem(int32_t cause, int notify) {
    if (!active) return;
    if (FlightState* flight = flightOf(owner)) flight->flags |= kFlightComponentLost;
    MovingSurfaceSystem::destroySystem(cause, notify);
}

float ControlSurfaceSystem::checkHitDamage(ArmorSide side, float damage) {
    // The damage is handed back unchanged and the base class is not called, so a visual surface
    // takes no damage from hits.
    if (record() != nullptr && record()->visualOnly) return damage;
    return ObjectSystem::checkHitDamage(side, damage);
}

void ControlSurfaceSystem::checkBlastDamage(const Vec3& point, float energy, float maxDistanceSquared) {
    if (record() != nullptr && record()->visualOnly) return;
    ObjectSystem::checkBlastDamage(point, energy, maxDistanceSquared);
}

// --- High-lift devices

HighLiftDeviceSystem::HighLiftDeviceSystem(SystemData* data, ObjectState* ownerState)
    : AircraftSystem(data, ownerState) {
    if (record() != nullptr) modelNodeIndex = record()->modelNodeIndex;
}

float HighLiftDeviceSystem::getDeflection() const {
    return record() != nullptr ? position * record()->maxDeflection : 0.0f;
}

// Both this and the lift factor grow in proportion to the position: an areaRatio of 1.2 half
// extended gives a lift factor of 0.2 * 0.5 + 1 = 1.1.
float HighLiftDeviceSystem::getStallAlphaShift() const {
    return record() != nullptr ? record()->deltaStallAlpha * position : 0.0f;
}

float HighLiftDeviceSystem::getLiftFactor() const {
    return record() != nullptr ? (record()->areaRatio - 1.0f) * position + 1.0f : 0.0f;
}

void HighLiftDeviceSystem::stepSystem() {
    // Cleared first and set again only at the end, so it is 1 just in the steps where the device
    // is out and its loads were applied.
    deployed = 0;
    const HighLiftDeviceData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    const AircraftModuleValues& m = aircraftModule();
    const float eas = flight->equivalentAirspeed;
    // The clamp keeps the count within the settings array whatever the record says.
    const int n = static_cast<int>(mathClamp(0.0f, static_cast<float>(kMaxFlapSettings), r->settingCount));
    const bool one = (flight->flags & kFlightFlaps1) != 0;
    const bool two = (flight->flags & kFlightFlaps2) != 0;
    // The target as the pilot's bits ask. Extending needs a speed below the setting's deployValue,
    // but coming back to setting 0 from further out is allowed at any speed. With both bits set,
    // the first wins. If the second setting is asked for too fast, the target stays as it was.
    auto manual = [&]() {
        if (n < 1) {
            target = 0.0f;
        } else if (one) {
            if (target > r->settings[0].angle || eas < r->settings[0].deployValue)
                target = r->settings[0].angle;
        } else if (!two) {
            target = 0.0f;
        } else if (n >= 2 && eas < r->settings[1].deployValue) {
            target = r->settings[1].angle;
        }
    };
    // 1.
    switch (r->deploymentMethod) {
    case 0: manual(); break;
    case 1:
        // Blown back at or above setting 1's retract speed.
        if (n < 1 || eas >= r->settings[0].retractValue) {
            target = 0.0f;
        } else if (one) {
            manual();
        } else if (!two) {
            target = 0.0f;
        } else if (n >= 2) {
            // Between the deploy and retract speeds the target is left alone, so the flaps don't
            // hunt: with 100 and 120, a speed of 110 keeps whatever was set before.
            if (eas > r->settings[1].retractValue)
                target = r->settings[0].angle;
            else if (eas < r->settings[1].deployValue)
                target = r->settings[1].angle;
        }
        break;
    default: {
        float x;
        switch (r->deploymentMethod) {
        case 3: x = flight->mach; break;
        case 4: x = flight->loadFactor; break;
        case 5: x = flight->alpha; break;
        case 6:
            // Load factor lowers the speed that counts, so the device comes out earlier in a turn:
            // 200 at a load factor of 3 counts as 200 * 0.8 = 160.
            x = flight->loadFactor > 1.0f ? eas * (1.0f - 0.1f * (flight->loadFactor - 1.0f)) : eas;
            break;
        default: x = eas; break;
        }
        // The sign lets one rule serve both directions, as the loop always deploys on larger
        // values. With -1, deploy -100 and retract -120, a speed of 90 gives -90 and deploys,
        // while 130 gives -130 and retracts.
        x *= r->methodSign;
        // A setting already reached by the actual position is tested for retraction, one not yet
        // reached for deployment. Retraction goes back one setting and ends the loop. Deployment
        // goes on, so a later setting that also qualifies overrides an earlier one. If neither
        // test holds, the target stays.
        for (int i = 0; i < n; ++i) {
            const FlapSetting& s = r->settings[i];
            if (position >= s.angle) {
                if (x < s.retractValue) {
                    target = i > 0 ? r->settings[i - 1].angle : 0.0f;
                    break;
                }
            } else if (x > s.deployValue) {
                target = s.angle;
            }
        }
        break;
    }
    }
    // 2.
    position = rateLimitBySpeed(r->deflection, m.componentQ, position, target, owner->stepTime);
    // 3.
    if (!(position > 0.0f)) return;
    const float f = position * flight->dynamicPressure;
    Vec3 windForce{f * r->Cydc, f * r->CDdc, f * r->CLiftdc};
    Vec3 windMoment{f * r->Cmdc, f * r->Cldc, f * r->Cndc};
    if (m.level >= 2) {
        const float k = 1.0f - m.componentStall;
        vecScale(windForce, k, windForce);
        vecScale(windMoment, k, windMoment);
    }
    applyWindLoads(owner, windForce, windMoment);
    if (flight->control != nullptr) {
        flight->control->liftSum += windForce.z;
        // The y component is subtracted, so a force along negative y raises dragSum. Both sums
        // take the wind-axis force after the stall loss.
        flight->control->dragSum -= windForce.y;
    }
    deployed = 1;
}

void HighLiftDeviceSystem::renderSystem() {
    if (record() != nullptr) showSurface(owner, *record(), position);
}

void HighLiftDeviceSystem::destroySystem(int32_t cause, int notify) {
    if (!active) return;
    if (FlightState* flight = flightOf(owner)) flight->flags |= kFlightComponentLost;
    MovingSurfaceSystem::destroySystem(cause, notify);
}

// --- Airbrakes

AirbrakeSystem::AirbrakeSystem(SystemData* data, ObjectState* ownerState) : AircraftSystem(data, ownerState) {
    if (record() != nullptr) modelNodeIndex = record()->modelNodeIndex;
}

void AirbrakeSystem::stepSystem() {
    const AirbrakeData* r = record();
    FlightState* flight = flightOf(owner);
    if (r == nullptr || flight == nullptr || owner->body == nullptr) return;
    const uint32_t bits = flight->flags;
    // The brake opens only while every condition holds, and the speed must be below
    // maxDeploySpeed. Since this is worked out anew on each step, speeding up or lowering the gear
    // or flaps can close a brake that is already out. With kAirbrakeOnGears at least one wheel
    // must touch the ground.
    const bool open =
        (bits & kFlightAirbrake) != 0 && flight->equivalentAirspeed < r->maxDeploySpeed &&
        !((r->flags & kAirbrakeCloseWithGear) != 0 && (bits & kFlightGearDown) != 0) &&
        !((r->flags & kAirbrakeCloseWithFlaps) != 0 && (bits & (kFlightFlaps1 | kFlightFlaps2)) != 0) &&
        !((r->flags & kAirbrakeOnGears) != 0 && flight->wheelContacts == 0);
    position = open ? moveToward(r->deployRate, position, 1.0f, owner->stepTime)
                    : moveToward(r->retractRate, position, 0.0f, owner->stepTime);
    if (position > 0.0f)
        addDragArea(owner, ObjectSystem::position,
                    aircraftModule().level == 0 ? 4.0f * r->dragArea : r->dragArea);
}

void AirbrakeSystem::renderSystem() {
    const AirbrakeData* r = record();
    if (r == nullptr) return;
    // Strictly between the stops means that the brake is travelling, so the sound stops being
    // requested when it is fully open or shut.
    if (position > 0.0f && position < 1.0f) keepSound(owner, kAirbrakeSoundSlot);
    ModelObject* model = owner->model;
    if (r->animationIndex >= 0 && r->animationIndex < kObjectAnimations) {
        owner->animationFlags[r->animationIndex] = 1;
        owner->animationTimes[r->animationIndex] = position;
    } else if (model != nullptr && r->modelNodeIndex != -1) {
        model->modelRotateNodeX(r->modelNodeIndex, -r->maxDeflection * position);
    }
    if (model != nullptr && r->insideNodeIndex != -1)
        model->modelSetNodeVisible(r->insideNodeIndex, position > 0.0f ? 1 : 0);
}

void AirbrakeSystem::destroySystem(int32_t cause, int notify) {
    if (!active) return;
    if (FlightState* flight = flightOf(owner)) flight->flags |= kFlightComponentLost;
    const AirbrakeData* r = record();
    // With a cause other than 0 the inside node is made visible, whatever the opening was. A cause
    // of 0 leaves the model as it is.
    if (cause != 0 && r != nullptr && r->insideNodeIndex != -1 && owner->model != nullptr)
        owner->model->modelSetNodeVisible(r->insideNodeIndex, 1);
    MovingSurfaceSystem::destroySystem(cause, notify);
}
