/*
 * Steps one component of an aircraft: it turns the air the component meets into forces and moments
 * in the rigid body's sums, runs the component's systems, then tests its collision points against
 * ground and targets. Data flows from the body's velocity through wind axes, angles and
 * table-scaled coefficients to body axes. The root component writes angles, Mach and airspeeds
 * into the shared FlightState, and below level 2 the other components read them there, so the root
 * has to be stepped first. Wind axes, dynamic pressure and stall are left in the module values for
 * the systems that run straight after. Damage and collision calls from outside meet in
 * destroyComponent.
 */
#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"

#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/object_system.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

using planeshared::kHalfPi;
using planeshared::kTiny;

// An owner without an object counts as local, so its collisions are still tested.
bool isRemote(const ObjectState* owner) {
    return owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.remoteObject) != 0;
}

// A coefficient's table factor: a table without data leaves its coefficient unchanged (factor 1),
// whatever default the reader gave it.
float factor(const LookupTable1D& table, float x) { return table.count > 0 ? tableLookup(&table, x) : 1.0f; }

}  // namespace

// The owner's typeData must already point to the FlightState, as the pointer is taken here once
// and later steps use it without a null test.
AircraftComponent::AircraftComponent(AircraftComponentData* data, ObjectState* ownerState)
    : ObjectComponent(data, ownerState), record(data),
      flight(static_cast<FlightState*>(ownerState->typeData)) {
    // For a lifting surface x becomes ymac, whose sign gives the side. The level 2 local velocity,
    // the off-axis test and the side test for hits all use this point.
    reference = localPosition;
    if (data->aero != nullptr && data->aero->liftSurface) reference.x = data->aero->ymac;
    // An all-moving surface adds its share to the control effectiveness the pitch trim divides by:
    // its largest deflection x its aerodynamic centre at Mach 0.4 x its lift slope.
    const ControlSurfaceSystem* control = movingSurfaceControl();
    // The share is added to a running sum, so several surfaces build up one total. A largest
    // deflection of 0.4, a table factor of 0.25 and a slope of 4 add 0.4; with an empty table the
    // factor is 1 and the share 1.6.
    if (control != nullptr && data->aero != nullptr && flight != nullptr && flight->control != nullptr)
        flight->control->controlEffectiveness +=
            control->getMaxDeflection() * factor(data->aero->XacMachTable, 0.4f) * data->aero->CLa;
}

// The record's index points into the list of system data, not of live systems, so the live system
// is found by comparing data pointers. Null means no such surface, and the aerodynamics then use a
// deflection of 0.
const ControlSurfaceSystem* AircraftComponent::movingSurfaceControl() const {
    if ((record->componentFlags & kComponentMovingSurface) == 0) return nullptr;
    const void* wanted = record->systems.item(record->controlSystemIndex);
    if (wanted == nullptr) return nullptr;
    for (int32_t i = 0; i < systems.count(); ++i) {
        auto* s = static_cast<ObjectSystem*>(systems.item(i));
        if (s->data == wanted && s->getSystemType() == kSystemControlSurface)
            return static_cast<const ControlSurfaceSystem*>(s);
    }
    return nullptr;
}

// Distance is measured from the body's y axis, using x and z, and 0.25 is half a metre squared. At
// x 0.3 and z 0.3 the sum is 0.18 and nothing is marked; at x 0.6 it is 0.36 and the engines and
// tanks are.
void AircraftComponent::markOffAxisSystems() {
    if (reference.x * reference.x + reference.z * reference.z < 0.25f) return;
    for (int32_t i = 0; i < systems.count(); ++i) {
        auto* s = static_cast<ObjectSystem*>(systems.item(i));
        const int32_t type = s->getSystemType();
        if (type == kSystemPropEngine) static_cast<PropEngineSystem*>(s)->setOffAxis();
        if (type == kSystemJetEngine) static_cast<JetEngineSystem*>(s)->setOffAxis();
        if (type == kSystemFuelTank) static_cast<FuelTankSystem*>(s)->setOffAxis();
    }
}

// Angle shifts add up while lift factors multiply into the caller's value, which must therefore
// start at 1. Shifts of 0.05 and 0.03 with factors 1.2 and 1.1 give 0.08 and 1.32.
float AircraftComponent::gatherHighLift(float* liftFactor) const {
    float shift = 0.0f;
    for (int32_t i = 0; i < systems.count(); ++i) {
        auto* s = static_cast<ObjectSystem*>(systems.item(i));
        if (s->getSystemType() != kSystemHighLiftDevice || !s->isActive()) continue;
        const auto* device = static_cast<const HighLiftDeviceSystem*>(s);
        if (!device->isDeployed()) continue;
        shift += device->getStallAlphaShift();
        *liftFactor *= device->getLiftFactor();
    }
    return shift;
}

void AircraftComponent::computeAngles(const Vec3& v, float q, float* alpha, float* beta) const {
    const int32_t level = aircraftModule().level;
    float a = 0.0f, b = 0.0f;
    // Body y points forward and z up, so air from below (negative v.z) gives a positive alpha. The
    // 1 m/s limit keeps the division inside the asin away from zero.
    if (v.y > 1.0f && level >= 1) {
        a = std::atan2(-v.z, v.y);
        b = std::asin(mathClamp(-1.0f, 1.0f, v.x / std::sqrt(v.x * v.x + v.y * v.y)));
    } else if (departed) {
        // Without forward speed a departed component meets the air broadside: sinking gives +90
        // degrees of alpha, rising -90.
        a = v.z <= 0.0f ? kHalfPi : -kHalfPi;
        b = v.x < 0.0f ? -kHalfPi : kHalfPi;
    }
    // At low dynamic pressure the angles are noisy, so they fade out: none below 25, the full
    // value from 625, and half at 325, where (325 - 25) / 600 = 0.5.
    if (q < 625.0f) {
        const float scale = q < 25.0f ? 0.0f : (q - 25.0f) / 600.0f;
        a *= scale;
        b *= scale;
    }
    *alpha = a;
    *beta = b;
}

// The order matters: wind axes, Q and stall must be stored before the systems run, and the ground
// test comes last because it can destroy the component.
void AircraftComponent::updateAerodynamics(float dt) {
    AircraftModuleValues& m = aircraftModule();
    const int32_t level = m.level;
    RigidBody& body = *owner->body;
    // 1. A component whose support is gone goes with it.
    if (record->supportIndex >= 0 && record->supportIndex < kMaxObjectComponents &&
        owner->componentActive[record->supportIndex] == 0) {
        // The component leaves the step here, without forces, systems or ground test.
        destroyComponent(1, 0);
        return;
    }
    // 2, 3. Local velocity and wind axes.
    Vec3 v = body.bodyVelocity;
    // From level 2 the aircraft's rotation counts at the reference point, so in a roll the two
    // wings meet the air at different angles. Below that every component uses the body's velocity.
    if (level >= 2) body.pointVelocity(v, reference);
    const Vec3& w = body.angularVelocity;
    // The rows are the wind's right, forward and up directions in body axes; right stays in the
    // body's x-y plane. Flying straight along y they equal the body axes. Vectors shorter than
    // kTiny are left unscaled to avoid dividing by zero.
    Matrix3 axes;
    axes.forward = v;
    const float speed = vecLength(v);
    if (speed >= kTiny) vecScale(axes.forward, 1.0f / speed, v);
    axes.right = Vec3{v.y, -v.x, 0.0f};
    const float side = std::sqrt(v.y * v.y + v.x * v.x);
    if (side >= kTiny) vecScale(axes.right, 1.0f / side, axes.right);
    vecCross(axes.up, axes.right, axes.forward);
    m.windAxes = axes;
    // 4 - 6. Air data and angles.
    const float q = flight->dynamicPressure;
    float alpha = 0.0f, beta = 0.0f;
    float mach = v.y * m.inverseSpeedOfSound;
    float eas = v.y * m.densityRatioRoot;
    float trueSpeed = v.y;
    const bool root = record->parentIndex == -1;
    if (root || level >= 2) {
        computeAngles(v, q, &alpha, &beta);
    } else {
        // These are the root's values, and they belong to this step only if the root was stepped
        // before this component.
        alpha = flight->alpha;
        beta = flight->beta;
        mach = flight->mach;
        eas = flight->equivalentAirspeed;
        trueSpeed = flight->trueAirspeed;
    }
    if (root) {
        flight->alpha = alpha;
        flight->beta = beta;
        flight->mach = mach;
        flight->equivalentAirspeed = eas;
        flight->trueAirspeed = trueSpeed;
    }
    // A component without coefficients keeps these defaults: its angles, no forces, the free
    // dynamic pressure and no stall.
    last = ComponentAero{};
    last.alpha = alpha;
    m.componentQ = q;
    m.componentStall = 0.0f;
    last.beta = beta;
    const AeroCoefficients* a = record->aero;
    if (a != nullptr) {
        // 8. An all-moving surface meets the air at its own deflection (its control surface's, as
        // the surface moved in the last step).
        const ControlSurfaceSystem* control = movingSurfaceControl();
        const float delta = control != nullptr ? control->getDeflection() : 0.0f;
        // From here alpha includes the deflection, while flight->alpha, used by the lateral tables
        // below, was stored before it was added.
        alpha += delta;
        last.alpha = alpha;
        // 9. Rate terms.
        const float k = std::fabs(v.y) > 1.0f ? 1.0f / v.y : 1.0f;
        // Rates are divided by forward speed: 0.5 rad/s at 100 m/s becomes 0.005. Yaw changes sign
        // because a positive turn about the upward z axis is nose left, while the coefficients
        // count nose right as positive.
        const float pitchRate = w.x * k;
        const float rollRate = w.y * k;
        const float yawRate = -w.z * k;
        // previousAlpha also holds the deflection, so a moving surface produces an alpha rate even
        // in steady flight. dt must not be zero.
        const float alphaRate = (alpha - previousAlpha) * (1.0f / dt) * k;
        previousAlpha = alpha;
        // 10. Table factors.
        const float machAbs = std::fabs(flight->mach);
        float cd = a->CD0 * factor(a->CD0MachTable, machAbs) + a->CDL * factor(a->CDLAlphaTable, alpha);
        const float cl0 = a->CL0 * factor(a->CL0MachTable, machAbs);
        // The same Mach factor scales the lift slope and the maximum lift below.
        const float kM = factor(a->CLaMachTable, machAbs);
        const float cla = a->CLa * kM;
        const float cmq = a->Cmq * factor(a->CmqMachTable, machAbs);
        const float cm0 = a->Cm0 * factor(a->Cm0AlphaTable, alpha);
        // 11. Lift and the moments of the lift.
        float cl = 0.0f;
        float liftMoments = 0.0f;
        float stall = 0.0f;
        float stallDragIncrement = 0.0f;
        float liftFactor = 1.0f;
        // Kept as the lift without stall; step 16 compares it with the real lift to find what a
        // stalled wing has lost.
        float linearAtAlpha = cl0 + cla * alpha;
        // The lift's arm about the centre of gravity (also the hinge arm of an all-moving surface).
        const float arm = factor(a->XacMachTable, machAbs) - 0.1f * flight->cgOffsetY;
        if (!a->liftSurface) {
            cl = linearAtAlpha;
        } else {
            const float dA = gatherHighLift(&liftFactor);
            if (!a->checkStall) {
                // Past 45 degrees the lift falls back towards cl0 at 90: an alpha of 60 degrees
                // counts as 30, and -60 as -30.
                float effective = alpha;
                if (alpha > 0.7853982f) effective = kHalfPi - alpha;
                // Beyond -45 degrees the mirror of the positive side: the lift stays continuous
                // and keeps its sign.
                if (alpha < -0.7853982f) effective = -kHalfPi - alpha;
                cl = cl0 + cla * effective;
                liftMoments = cl * arm;
            } else {
                // High-lift devices move every stall angle by the same dA, and clMax rises by the
                // slope times dA. With dA 0.1 and a slope of 5 the maximum gains 0.5.
                const float aS = a->alphaStall + dA, aM = a->alphaMax + dA, aD = a->alphaDepart + dA;
                const float aR = a->stallHysteresisAlpha + dA, a0 = a->postStallZeroLiftAlpha + dA;
                const float clMax = kM * a->clMax + cla * dA;
                const float dCL = clMax - cl0;
                auto linear = [&](float x) { return cl0 + cla * x; };
                // The stall moment builds up over a quarter of a radian: 0.1 past the stall angle
                // gives 0.4 of it, 0.25 and beyond all of it.
                auto ramp = [](float x) { return std::fmin(1.0f, 4.0f * x); };
                // Below level 2 the stall moment is at least as nose-down as -0.03.
                float stallMoment = a->stallMoment;
                if (level < 2 && !(stallMoment < -0.03f)) stallMoment = -0.03f;
                // The share of dCL left after departure, 1 at aD falling to 0 at a0. With aD 0.4
                // and a0 1.2, an angle of 0.8 leaves 0.5.
                auto postStall = [&](float x) { return x < a0 ? 1.0f - (x - aD) / (a0 - aD) : 0.0f; };
                if (departed && level >= 2 && alpha > aD) {
                    cl = cl0 + postStall(alpha) * dCL;
                    stallDragIncrement = (alpha - aS) * a->stallDrag;
                    liftMoments = linear(alpha) * arm + a->stallMoment;
                    stall = 1.0f;
                } else if (departed && level >= 2) {
                    // Recovery has hysteresis: the component stays departed until alpha is down to
                    // aR, not merely below aD. Between them lift runs from the linear value at aR
                    // to clMax at aD, where it meets the post-stall curve without a jump. The step
                    // that clears the flag still reports full stall.
                    float h = 0.0f;
                    if (alpha > aR)
                        h = (alpha - aR) / (aD - aR);
                    else
                        departed = 0;
                    cl = linear(aR) + h * (dCL - cla * aR);
                    stallDragIncrement = (aD - aS) * h * a->stallDrag;
                    liftMoments = linear(aD) * arm + ramp((aD - aS) * h) * a->stallMoment;
                    stall = 1.0f;
                } else if (alpha <= aS) {
                    cl = linear(alpha);
                    liftMoments = cl * arm;
                } else if (alpha <= aM) {
                    // Lift bends from the linear line at aS to clMax at aM. With aS 0.2, aM 0.3
                    // and alpha 0.25, u is 0.5 and the lift lies halfway between the two.
                    const float u = (alpha - aS) / (aM - aS);
                    cl = linear(aS) + u * (dCL - cla * aS);
                    stallDragIncrement = (alpha - aS) * a->stallDrag;
                    liftMoments = linear(alpha) * arm + ramp(alpha - aS) * stallMoment;
                    stall = u;
                } else {
                    stallDragIncrement = (alpha - aS) * a->stallDrag;
                    liftMoments = linear(alpha) * arm + ramp(alpha - aS) * stallMoment;
                    stall = 1.0f;
                    // Lift holds at clMax past aM. From level 2, crossing aD sets departed and the
                    // fall begins; below level 2 the plateau has no end.
                    cl = clMax;
                    if (level >= 2 && alpha > aD) {
                        departed = 1;
                        cl = cl0 + postStall(alpha) * dCL;
                    }
                }
                cd += stallDragIncrement;
                // Keeps the worst stall among the components. This code only raises the value, so
                // a fresh reading needs it cleared before they step.
                if (stall > flight->stallFraction) flight->stallFraction = stall;
            }
        }
        // 12. The dynamic pressure of this component.
        float Q = q * liftFactor;
        if (level >= 2) Q *= factor(a->QrAlphaTable, alpha);
        // The systems run at the end of this method read these two, so they must be set before
        // that.
        m.componentQ = Q;
        m.componentStall = stall;
        // 13. Wind-axis forces.
        float sideForce = Q * (a->Cyb * beta + a->Cyr * yawRate);
        if (level >= 2) sideForce += Q * a->Cyp * rollRate;
        const Vec3 windForce{sideForce, -Q * cd, Q * cl};
        // 14. Wind-axis moments, the lateral tables at the aircraft's angle of attack.
        const float aircraftAlpha = flight->alpha;
        const float pitch = Q * (cm0 + liftMoments + cmq * pitchRate + a->Cmad * alphaRate);
        float roll = Q * a->Clp * factor(a->ClpAlphaTable, aircraftAlpha) * rollRate;
        float yaw = a->Cnb * factor(a->CnbAlphaTable, aircraftAlpha) * beta +
                    a->Cnr * factor(a->CnrAlphaTable, aircraftAlpha) * yawRate;
        if (level >= 2) {
            roll += Q * (a->Clb * factor(a->ClbAlphaTable, aircraftAlpha) * beta +
                         a->Clr * factor(a->ClrAlphaTable, aircraftAlpha) * yawRate);
            yaw += a->Cnp * factor(a->CnpAlphaTable, aircraftAlpha) * rollRate;
        }
        // Applies Q and turns nose-right-positive coefficients into a moment about the upward z
        // axis. Without the minus, yaw damping would drive the turn instead of opposing it.
        yaw *= -Q;
        const Vec3 windMoment{pitch, roll, yaw};
        // 15. Into body axes and the rigid body's sums.
        Vec3 force, moment;
        matTransposeMultiplyVector(force, axes, windForce);
        matTransposeMultiplyVector(moment, axes, windMoment);
        // The force enters without a point of attack, so its lever arms have to come through the
        // moments.
        body.addForce(force);
        body.addMoment(moment);
        // 16. A lifting surface off the centre line.
        if (a->liftSurface) {
            // Once the aircraft is disabled, the full cross product of the arm (ymac, 0, 0) and
            // the force is added, so losing one wing leaves the other's moment unbalanced.
            // Otherwise just the stall's share counts: a wing on the positive side that loses 1000
            // of lift at a ymac of 3 adds a roll of 3000 towards itself.
            if (owner->damageState >= kDamageDisabled) {
                body.addMoment(Vec3{0.0f, -force.z * a->ymac, force.y * a->ymac});
            } else if (level >= 2 && stall > 0.0f) {
                const Vec3 lateral{0.0f, Q * (linearAtAlpha - cl) * a->ymac,
                                   -Q * stallDragIncrement * a->ymac};
                Vec3 bodyLateral;
                matTransposeMultiplyVector(bodyLateral, axes, lateral);
                body.addMoment(bodyLateral);
            }
        }
        // 17, 18. The force sums.
        if (flight->control != nullptr) {
            // Moving surfaces alone feed the hinge sum; lift and drag are summed over every
            // component with coefficients.
            if ((record->componentFlags & kComponentMovingSurface) != 0)
                flight->control->hingeMomentSum += Q * (a->Cmad * alphaRate - cla * delta * arm);
            flight->control->liftSum += Q * cl;
            flight->control->dragSum += Q * cd;
        }
        last.lift = Q * cl;
        last.drag = Q * cd;
        last.liftCoefficient = cl;
        last.stallFraction = stall;
        last.pitchMoment = pitch;
    }
    // 19, 20.
    ObjectComponent::updateSystems();
    // Cleared each step before the test, so it holds the deepest point of this step and stays 0
    // when the test is skipped.
    groundPenetration = 0.0f;
    checkCollisions();
}

// The framework's systems step is overridden so that the aerodynamics come first;
// updateAerodynamics then calls the base version by its qualified name, which avoids recursion.
void AircraftComponent::updateSystems() { updateAerodynamics(owner->stepTime); }

// The player's aircraft is also tested away from the ground, below 500 of height, when the
// collision option is on, because it can hit targets there. An AI aircraft flagged
// kFlight2NoAICollision is skipped only while undamaged.
void AircraftComponent::checkCollisions() {
    if (isRemote(owner)) return;
    const int32_t collision = aircraftModule().options.collision;
    const bool nearGround = (flight->flags & kFlightNearGround) != 0;
    bool check;
    if (isPlayers(owner))
        check = nearGround || (collision >= 1 && flight->heightAboveGround < 500.0f);
    else
        check = nearGround &&
                !(owner->damageState == kDamageNone && (flight->flags2 & kFlight2NoAICollision) != 0);
    if (!check) return;
    for (int32_t i = 0; i < record->collisionPointCount && i < kMaxCollisionPoints; ++i) {
        groundTest(record->collisionPoints[i]);
        // A point may have destroyed the component, and the remaining points must not act for it.
        if (!alive) return;
    }
}

void AircraftComponent::groundTest(const Vec3& point) {
    const RigidBody& body = *owner->body;
    ObjectModuleState& s = objectModuleState();
    DVec3 world;
    body.bodyToWorldPoint(world, point);
    // Points above the aircraft's origin are left out of the ground test.
    if ((flight->flags & kFlightNearGround) != 0 && world.z < body.position.z && s.wld != nullptr) {
        const float d = static_cast<float>(s.wld->wldGetGroundHeight(world.x, world.y) - world.z);
        if (d > 0.0f) {
            if (d > groundPenetration) groundPenetration = d;
            // Points are weighted by depth, so the sum divided by groundContactDepth is the mean
            // contact point. Depths of 0.1 at y 2 and 0.3 at y -2 give -0.4 / 0.4 = -1.
            flight->groundContactSum.x += point.x * d;
            flight->groundContactSum.y += point.y * d;
            flight->groundContactSum.z += point.z * d;
            flight->groundContactDepth += d;
            owner->stateBits |= kStateOnGround;
            return;
        }
    }
    const int32_t collision = aircraftModule().options.collision;
    if (!isPlayers(owner) || collision <= 0 || s.msn == nullptr) return;
    const double a[3] = {world.x, world.y, world.z};
    const double b[3] = {body.position.x, body.position.y, body.position.z};
    // The segment runs from the collision point to the aircraft's origin, so a target lying
    // between the two is found as well.
    const TargetHandle target = s.msn->msnFindTargetOnSegment(a, b);
    if (target == -1) return;
    // Kinetic energy with this component's mass, not the whole aircraft's: 1000 kg at 100 m/s
    // gives 5 million joules.
    const float energy = vecLengthSquared(body.worldVelocity) * data->mass * 0.5f;
    s.msn->msnDamageTarget(target, energy, owner->object->getObjectID(), -1);
    // At collision option 1 a component rated kDamageDestroyed or higher survives the hit; above 1
    // none is spared. The target takes its damage either way.
    if (collision > 1 || data->damageRating < kDamageDestroyed) destroyComponent(1, 1);
    forceFeedbackEffects().playExplosion(aircraftModule().ffb);
}

void AircraftComponent::updatePosition() {
    ObjectComponent::updatePosition();
    if (!alive) return;
    PtsInterface* pts = objectModuleState().pts;
    const bool vortex =
        (record->componentFlags & kComponentHasVortexEmitter) != 0 && record->vortexEmitterIndex != -1;
    // While the load factor stays above vortexG the same handle is passed on each step. Dropping
    // it to -1 makes the next pull start with a fresh one.
    if (pts == nullptr || !vortex || !(flight->loadFactor > record->vortexG)) {
        vortexEffect = -1;
        return;
    }
    EffectStartRecord start = objectModuleState().effectStart;
    DVec3 p;
    owner->body->bodyToWorldPoint(p, record->vortexPosition);
    start.position[0] = p.x;
    start.position[1] = p.y;
    start.position[2] = p.z;
    pts->ptsStartEmitter(&vortexEffect, record->vortexEmitterIndex, &start, 0.0f);
}

// Three outcomes: on a killed aircraft the component is taken apart here, the root marks the whole
// aircraft destroyed but stays alive itself, and any other component goes through the framework.
// The alive test keeps a second call from repeating the first two stages' effects on a dead
// component.
void AircraftComponent::destroyComponent(int32_t cause, int notify) {
    if (!alive) return;
    flight->flags |= kFlightComponentLost;
    showDamaged();
    if ((owner->stateBits & kStateKilled) != 0) {
        destroySystems(1);
        if (notify) detachNodes();
        if (data->detachWhenDestroyed) spawnDestroyedEffects();
        alive = 0;
        return;
    }
    if (isRoot()) {
        owner->stateBits |= kStateDestroyed;
        // Takes the higher of the two states, so a worse one already reached is not lowered.
        owner->damageState = owner->damageState > kDamageDestroyed ? owner->damageState : kDamageDestroyed;
        return;
    }
    ObjectComponent::destroyComponent(cause, notify);
}

float AircraftComponent::applyHitDamage(const Vec3& point, const Vec3& from, ArmorSide side, float damage) {
    // A hit from the opposite side of the aircraft does not touch this component, and its damage
    // is returned whole. A wing at x 4 hit from x -10 gives -40 and is passed over; a component at
    // x 0 is not.
    if (!isRoot() && reference.x * from.x < 0.0f) return damage;
    return ObjectComponent::applyHitDamage(point, from, side, damage);
}

void AircraftComponent::spawnDestroyedEffects() {
    if (owner->model != nullptr && record->destroyedNodeIndex != -1)
        owner->model->modelSetNodeVisible(record->destroyedNodeIndex, 1);
    ObjectComponent::spawnDestroyedEffects();
}

int AircraftComponent::testCollisionPoints(CollisionPart* probe) {
    if (probe == nullptr) return 0;
    for (int32_t i = 0; i < record->collisionPointCount && i < kMaxCollisionPoints; ++i) {
        DVec3 p;
        owner->body->bodyToWorldPoint(p, record->collisionPoints[i]);
        const double world[3] = {p.x, p.y, p.z};
        if (probe->containsPoint(world)) return 1;
    }
    return 0;
}

// The points use the given position with the body's current attitude, not the body's own position.
// One point inside is enough, hence the break. The landing gear is tested afterwards whatever the
// points found.
void AircraftComponent::collideWithObject(const double position[3], CollisionPart* other) {
    if (other == nullptr || position == nullptr) return;
    for (int32_t i = 0; i < record->collisionPointCount && i < kMaxCollisionPoints; ++i) {
        Vec3 offset;
        owner->body->bodyToWorldVector(offset, record->collisionPoints[i]);
        const double world[3] = {position[0] + offset.x, position[1] + offset.y, position[2] + offset.z};
        if (!other->containsPoint(world)) continue;
        const bool spared = isPlayers(owner) && data->damageRating >= kDamageDestroyed &&
                            aircraftModule().options.collision < 2;
        if (!spared) destroyComponent(1, 1);
        break;
    }
    for (int32_t i = 0; i < getSystemCount(); ++i) {
        ObjectSystem* system = getSystem(i);
        if (system != nullptr && system->getSystemType() == kSystemLandingGear)
            static_cast<LandingGearSystem*>(system)->testObjectContact(position, other);
    }
}

// Damage reaches just the components whose points were in the ground at the last test, scaled by
// their own mass.
void AircraftComponent::applyGroundImpact(const Vec3& point, float impact) {
    if (groundPenetration > 0.0f) applyPointDamage(point, impact * data->mass);
}
