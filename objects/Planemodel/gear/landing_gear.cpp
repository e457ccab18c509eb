// The landing gear: extension and retraction, the strut's spring and damper on the ground, side and
// rolling friction with brakes and steering, wheel spin, collapse, the model's nodes and the
// gear's contact with other objects.
#include <cmath>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/gear/gear_systems.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/debris.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"

namespace {

// Speeds, angles and strut travel below this count as zero, which ends their decay and keeps tiny
// lengths out of divisions.
constexpr float kEpsilon = 1.1920929e-7f;
using planeshared::kInverseG;
using planeshared::kPi;

// True when any of the given bits is set, so two flags can be joined to ask for either.
bool hasFlag(const LandingGearData* g, int32_t flag) { return (g->gearFlags & flag) != 0; }

// The turn of a rest pose about one of its own axes (0 x, 1 y, 2 z).
Matrix3 turnAbout(const Matrix3& rest, int axis, float angle) {
    // Any axis other than 1 or 2 falls back to x. The rest pose is only read, so every call starts
    // from it and angles do not build up.
    Matrix3 out;
    if (axis == 1)
        matRotateAboutRow2(rest, out, angle);
    else if (axis == 2)
        matRotateAboutRow3(rest, out, angle);
    else
        matRotateAboutRow1(rest, out, angle);
    return out;
}

// The model takes the rows in the order right, forward, up.
void setNodeRotation(ModelObject* model, int32_t node, const Matrix3& m) {
    const float values[9] = {m.right.x,   m.right.y, m.right.z, m.forward.x, m.forward.y,
                             m.forward.z, m.up.x,    m.up.y,    m.up.z};
    model->modelSetNodeRotation(node, values);
}

}  // namespace

LandingGearSystem::LandingGearSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    const LandingGearData* g = record();
    const FlightState* f = flight();
    // A retractable gear of an aircraft starting in the air starts up.
    if (g != nullptr && hasFlag(g, kGearRetractable) && f != nullptr && (f->flags & kFlightAirborne) != 0) {
        // Both fields change together: isDown is what the step and the contact test look at,
        // deployment what the geometry uses. A fixed gear keeps its defaults and stays down.
        deployment = 0.0f;
        isDown = 0;
    }
    resetWheelState();
}

// The owner's type data is an untyped pointer, taken here to be a flight state. The answer can be
// null, and callers must check it.
FlightState* LandingGearSystem::flight() const {
    return owner != nullptr ? static_cast<FlightState*>(owner->typeData) : nullptr;
}

void LandingGearSystem::resetWheelState() {
    steerAngle = castorRate = steerInput = 0.0f;
    wheelAngle = wheelSpeed = 0.0f;
    compressionRate = 0.0f;
    // Makes the next renderSystem place the strut again, even if its compression ends up at the
    // same value.
    strutChanged = 1;
    const LandingGearData* g = record();
    compression = g != nullptr && hasFlag(g, kGearCompressOnRetraction) ? 1.0f : 0.0f;
}

// A straight blend between the two measured points: with z at -0.5 retracted and -2 extended, half
// deployment gives -1.25.
Vec3 LandingGearSystem::contactPoint() const {
    const LandingGearData* g = record();
    if (g == nullptr) return Vec3{0.0f, 0.0f, 0.0f};
    const Vec3& e = g->contactPoint;
    const Vec3& r = g->retractedContactPoint;
    const float t = deployment;
    return Vec3{r.x + (e.x - r.x) * t, r.y + (e.y - r.y) * t, r.z + (e.z - r.z) * t};
}

// The order matters: the leg moves first, then steers, then meets the ground, because
// groundContact uses the new deployment and steering angle. What follows the contact is the free
// motion of a leg in the air, apart from the wheel's spin, which runs in both cases.
void LandingGearSystem::stepSystem() {
    const LandingGearData* g = record();
    FlightState* f = flight();
    if (active == 0 || g == nullptr || f == nullptr || owner->body == nullptr) return;
    const float dt = owner->stepTime;
    // The last depth is saved before it is cleared, as groundContact needs it for the speed of
    // compression. Clearing it means that a step without contact leaves zero behind.
    const float d0 = penetration;
    penetration = 0.0f;
    lastNormalForce = lastFrictionForce = 0.0f;
    const bool retractable = hasFlag(g, kGearRetractable);
    // 1, 2.
    if (retractable) {
        // Skips the movement, the drag and the contact of this step altogether.
        if ((f->flags & kFlightRaiseGearNow) != 0) {
            deployment = 0.0f;
            isDown = 0;
            resetWheelState();
            return;
        }
        const float target = (f->flags & kFlightGearDown) != 0 ? 1.0f : 0.0f;
        deployment = moveToward(g->deployRate, deployment, target, dt);
        isDown = deployment > 0.0f ? 1 : 0;
        // Each leg only ever sets this bit, so one leg still moving is enough to mark the whole
        // gear as in transit.
        if (deployment > 0.0f && deployment < 1.0f) f->flags |= kFlightGearInTransit;
    }
    // A leg that is fully up adds no drag and cannot touch the ground.
    if (isDown == 0) return;
    // 3.
    addDragArea(owner, position, g->dragArea);
    // 4. Steering loses its authority with speed (none above MaxSteeringSpeed).
    const float steering = std::fmax(0.0f, 1.0f - owner->forwardSpeed * g->inverseMaxSteeringSpeed);
    // The authority above runs from 1 at rest to 0 at the limit: with an inverse limit of 0.02 a
    // speed of 20 leaves 0.6, and from 50 on nothing is left.
    if (hasFlag(g, kGearSteerable) && g->steeringInputIndex >= 0 && f->controls != nullptr &&
        g->steeringInputIndex < f->controlCount) {
        const float input =
            mathClamp(g->steering.minimum, g->steering.maximum, f->controls[g->steeringInputIndex]);
        // The input, already held to its range, is followed at a limited rate, so a sudden full
        // deflection swings the wheel over several steps. The sign of the stored rate is ignored.
        steerInput = moveToward(std::fabs(g->steering.rate), steerInput, input, dt);
        steerAngle = steerInput * g->maxSteeringAngle * steering;
    }
    // 5 .. 13.
    bool touched = false;
    if ((f->flags & kFlightNearGround) != 0) {
        const float before = penetration;
        // False means that the gear was destroyed inside the call, so nothing more may be done to
        // the leg.
        if (!groundContact(d0, steering)) return;
        touched = penetration > before;
    }
    // 14.
    if (std::fabs(wheelSpeed) > kEpsilon) {
        // The wheel runs on after lift-off and loses a share of its speed each step: a decay rate
        // of 0.5 and a step of 0.1 take off 5 percent. On the ground groundContact sets the speed
        // anew, except for a skid.
        wheelAngle = mathWrapAngle(wheelAngle - wheelSpeed * dt);
        wheelSpeed -= aircraftSettings().collision.wheelRotationDecayRate * wheelSpeed * dt;
        wheelChanged = 1;
    }
    // On the ground groundContact has already set the strut and the castor from the contact, and
    // the springs below would work against it.
    if (touched) return;
    const CollisionSettings& c = aircraftSettings().collision;
    if (hasFlag(g, kGearCastoring)) {
        // A free castoring wheel swings back to straight ahead as a damped spring, with the rate
        // counted against the angle. At 0.2 rad, a spring factor of 10 and a step of 0.1 the rate
        // grows from 0 to 0.2, and the next step takes the angle down to 0.18.
        steerAngle = mathWrapAngle(steerAngle - castorRate * dt);
        castorRate += (steerAngle * c.springFactor - c.dampingFactor * castorRate) * dt;
    }
    // A gear that compresses on retraction is left out while it is raised, because renderSystem
    // then drives its compression from the deployment.
    if ((f->flags & kFlightGearDown) != 0 || !hasFlag(g, kGearCompressOnRetraction)) {
        if (compression > kEpsilon || std::fabs(compressionRate) > kEpsilon) {
            compression -= compressionRate * dt;
            compressionRate += (compression * c.springFactor - c.dampingFactor * compressionRate) * dt;
            strutChanged = 1;
        }
        // The strut stops at full extension instead of swinging through it.
        if (compression < kEpsilon) compression = compressionRate = 0.0f;
    }
}

// Finds the depth of the wheel, turns it into a strut force along the ground's normal, adds
// friction across and along the rolling direction and puts the sum on the body. d0 is the depth of
// the step before. With a catapult launch pending, friction and the other horizontal parts are
// dropped so that only the vertical force is left. Without a world or without contact it answers
// true and changes nothing.
bool LandingGearSystem::groundContact(float d0, float steering) {
    const LandingGearData* g = record();
    FlightState* f = flight();
    RigidBody& body = *owner->body;
    ObjectModuleState& s = objectModuleState();
    const AircraftModuleValues& m = aircraftModule();
    if (s.wld == nullptr) return true;
    const float dt = owner->stepTime;
    // A zero step gives 0 here, which also turns off the friction limits and the softening that
    // depend on it.
    const float inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
    // 5.
    const Vec3 p = contactPoint();
    DVec3 w;
    body.bodyToWorldPoint(w, p);
    const bool over = s.wld->wldIsOverHeightProvider(w.x, w.y) != 0;
    const float h = s.wld->wldGetGroundHeight(w.x, w.y);
    // Measured from the lowest point of the wheel: a contact point at 10.3 with a radius of 0.4
    // over ground at 10 is 0.1 deep.
    const float d = static_cast<float>(h - (w.z - std::fabs(g->rollingRadius)));
    if (!(d > 0.0f)) return true;
    // 6.
    if (!hasFlag(g, kGearNoGroundContact)) ++f->wheelContacts;
    const int32_t landing = m.options.landing;
    const bool water = !over && landing >= 1 && s.ter != nullptr && s.ter->terIsWater(w.x, w.y) != 0;
    const double at[3] = {w.x, w.y, w.z};
    // Below landing setting 2 any ground counts as a runway. The result matters only for the
    // rolling coefficient.
    const bool prepared = over || landing < 2 || (s.msn != nullptr && s.msn->msnFindAirfieldAreaAt(at) != -1);
    // 7.
    float normal[3] = {0.0f, 0.0f, 1.0f};
    s.wld->wldGetGroundHeightAndNormal(w.x, w.y, normal);
    Vec3 n;
    body.worldToBodyVector(n, Vec3{normal[0], normal[1], normal[2]});
    if (vecLengthSquared(n) > 0.0f)
        vecNormalize(n);
    else
        n = body.orientation.up;
    Vec3 v;
    body.pointVelocity(v, p);
    // On a deck the wheel rolls relative to the deck, which moves with its ship.
    if (over) {
        void* provider = nullptr;
        void* motion = nullptr;
        s.wld->wldGetHeightProviderInfo(&provider);
        auto* deck = static_cast<GameObject*>(provider);
        if (deck != nullptr && deck->getInterface(kInterfaceMotionState, &motion) != 0 && motion != nullptr) {
            Vec3 deckWorld{0.0f, 0.0f, 0.0f}, deckBody;
            static_cast<MotionState*>(motion)->getVelocity(&deckWorld);
            body.worldToBodyVector(deckBody, deckWorld);
            v = Vec3{v.x - deckBody.x, v.y - deckBody.y, v.z - deckBody.z};
        }
    }
    const float vn = vecDot(n, v);
    // 8.
    float spring = g->springConstant * (water ? 1.0f / 3.0f : 1.0f);
    // On water only the spring drops to a third, so the wheel sinks deeper; the damper keeps its
    // constant.
    float damping = g->dampingConstant;
    // A strut stiffer than the step can follow is softened: taken explicitly over a long step (a frame
    // of a flight run faster than real time) the spring and damper overshoot and pump the body up, and
    // it bounces and rocks on its gear. The spring is kept within 0.28 of the body's mass over the step
    // squared (0.53 rad of the body's oscillation on that one strut per step), its damper by three
    // quarters of that in powers, which keeps most of its damping; at the usual steps (30 per second
    // and more) no strut comes near it.
    const float stiffest = 0.28f * body.mass * inverseDt * inverseDt;
    // With a mass of 9000 and a step of 0.1 the limit is 0.28 * 9000 * 100 = 252000. A spring of
    // 504000 is halved, and its damper is multiplied by 0.5 to the power 0.75, about 0.59.
    if (spring > stiffest && stiffest > 0.0f) {
        const float soften = stiffest / spring;
        spring *= soften;
        damping *= std::pow(soften, 0.75f);
    }
    // With depths of 0.10 now and 0.08 before, 30 steps a second, a spring of 100000 and a damper
    // of 5000 this gives 10000 + 3000. On a quick rebound the damper can make it negative, which
    // is why friction and collapse work with positive values only.
    const float normalForce = d * spring + (d - d0) * inverseDt * damping;
    penetration = d;
    Vec3 force;
    vecScale(force, normalForce, n);
    const Vec3 vt{v.x - vn * n.x, v.y - vn * n.y, v.z - vn * n.z};
    const float mass = body.mass;
    const float vtLength = vecLength(vt);
    // 9. Side friction, or a castoring wheel that follows its motion.
    Vec3 r;
    float u;
    float side = 0.0f;
    if (hasFlag(g, kGearCastoring)) {
        // Without motion along the ground the wheel keeps its angle.
        if (vtLength > kEpsilon) {
            // With x to the right and y ahead, the arguments in this order give 0 for straight
            // ahead and a positive angle to the right.
            const float heading = std::atan2(vt.x / vtLength, vt.y / vtLength);
            // The wheel takes the line of motion by the shorter way: a change of less than a
            // quarter turn is followed, otherwise the opposite heading is taken. Rolling straight
            // back from angle 0 gives a heading of pi, and pi - pi leaves it at 0.
            steerAngle = std::fabs(mathWrapAngle(heading - steerAngle)) < 0.5f * kPi
                             ? heading
                             : mathWrapAngle(heading - kPi);
        }
        // After lift-off the castor's spring then starts from rest.
        castorRate = 0.0f;
        r = Vec3{std::sin(steerAngle), std::cos(steerAngle), 0.0f};
        u = vtLength;
    } else {
        r = hasFlag(g, kGearSteerable) ? Vec3{std::sin(steerAngle), std::cos(steerAngle), 0.0f}
                                       : Vec3{0.0f, 1.0f, 0.0f};
        // The rolling direction is laid into the ground's plane, so that a slope does not mix part
        // of the normal force into the friction.
        const float along = vecDot(r, n);
        r = Vec3{r.x - along * n.x, r.y - along * n.y, r.z - along * n.z};
        if (vecLengthSquared(r) > 0.0f) vecNormalize(r);
        // The signed speed along the wheel; what remains of the ground motion is sideways slip.
        u = vecDot(vt, r);
        const Vec3 vs{vt.x - u * r.x, vt.y - u * r.y, vt.z - u * r.z};
        const float vsLength = vecLength(vs);
        if (vsLength > kEpsilon) {
            // As with the airframe, the force may at most stop the slip within this step; beyond
            // that the tyre slides at the braking coefficient.
            side =
                std::fmin(vsLength * mass * inverseDt, std::fmax(0.0f, normalForce) * g->brakingCoefficient);
            const float k = -side / vsLength;
            force = Vec3{force.x + k * vs.x, force.y + k * vs.y, force.z + k * vs.z};
        }
    }
    // 10. Rolling friction, the brakes and the differential brakes.
    float rolling = 0.0f;
    if (std::fabs(u) > kEpsilon) {
        const float q = std::fabs(u) * mass * inverseDt;
        // Set brakes win over rough ground. Off a prepared surface the coefficient is the mean of
        // the two: 0.02 and 0.6 give 0.31.
        float coefficient = g->rollingCoefficient;
        if (hasFlag(g, kGearBrakes) && (f->flags & kFlightWheelBrakes) != 0)
            coefficient = g->brakingCoefficient;
        else if (!prepared)
            coefficient = 0.5f * (g->rollingCoefficient + g->brakingCoefficient);
        if (hasFlag(g, kGearDifferentialBrakes) && f->controls != nullptr && f->controlCount > 2) {
            const float b = f->controls[2];
            // A positive input brakes the legs on the right (positive x), a negative one those on
            // the left, and a leg on the centre line gets neither.
            if ((b > 0.0f && p.x > 0.0f) || (b < 0.0f && p.x < 0.0f)) {
                // The effect fades with speed in the same way as steering. An input of 0.5 at an
                // authority of 0.8 mixes in 0.4 of the brake: 0.4 * 0.6 + 0.6 * 0.02 = 0.252.
                const float mix = std::fabs(b) * steering;
                coefficient = mix * g->brakingCoefficient + (1.0f - mix) * coefficient;
            }
        }
        rolling = std::fmin(q, coefficient * std::fmax(0.0f, normalForce));
        const float k = u > 0.0f ? -rolling : rolling;
        force = Vec3{force.x + k * r.x, force.y + k * r.y, force.z + k * r.z};
    }
    // 11.
    if ((f->flags & kFlightCatapultPending) != 0) force.x = force.y = 0.0f;
    if (!hasFlag(g, kGearSkid)) {
        const float limit = aircraftSettings().collision.maxWheelRotation;
        // The spin that matches the rolling speed, taken on at once and limited. A skid has no
        // wheel to turn.
        wheelSpeed = mathClamp(-limit, limit, u * std::fabs(g->inverseRollingRadius));
    }
    // The strut is shown no further in than its stroke, while the force above was worked out from
    // the full depth.
    compression = std::fmin(g->shockStroke, d);
    compressionRate = 0.0f;
    strutChanged = 1;
    lastNormalForce = normalForce;
    lastFrictionForce = side + rolling;
    // 12.
    body.addForceAtPoint(force, Vec3{0.2f * p.x, 0.2f * p.y, 0.0f});
    // 13. Collapse of the player's gear.
    const bool player = (owner->stateBits & kStatePlayerControl) != 0;
    // An aircraft already standing is spared, so a parked one cannot lose its gear to its own
    // weight.
    if (player && (f->flags & kFlightStanding) == 0 && normalForce > 0.0f && mass > 0.0f) {
        const float load = normalForce * kInverseG / mass;
        const float limit = g->maxLoadFactor;
        bool collapse = false;
        // Setting 0 never breaks the gear. With a load limit of 2 and a load of 4, setting 1 holds
        // (it breaks above 6) and setting 2 collapses (above 3).
        if (landing == 1) {
            collapse = load > 3.0f * limit;
        } else if (landing >= 2) {
            // These faults break a retractable leg whatever the load: touching water, not being
            // fully extended, or rolling faster than the gear may be lowered.
            const bool retractableFault =
                hasFlag(g, kGearRetractable) &&
                (water || deployment < 1.0f || owner->forwardSpeed > g->maxDeploySpeed);
            collapse = load > 1.5f * limit || retractableFault || (side + rolling) * kInverseG / mass > limit;
        }
        if (collapse) {
            // This step's force is already on the body; the false answer only stops stepSystem
            // from working on the lost leg.
            destroySystem(1, 1);
            return false;
        }
    }
    return true;
}

// Turns the step's state into poses of the model. The strut and the wheels are touched only when
// their changed marks are set, and the marks are cleared here.
void LandingGearSystem::renderSystem() {
    const LandingGearData* g = record();
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    const FlightState* f = flight();
    if (g == nullptr || model == nullptr || f == nullptr) return;
    if (hasFlag(g, kGearRetractable)) {
        const int visible = deployment > 0.0f ? 1 : 0;
        if (hasFlag(g, kGearHideNode) && g->modelNodeIndex != -1)
            model->modelSetNodeVisible(g->modelNodeIndex, visible);
        if (g->insideNodeIndex != -1) model->modelSetNodeVisible(g->insideNodeIndex, visible);
        if (g->animationIndex >= 0 && g->animationIndex < kObjectAnimations) {
            owner->animationFlags[g->animationIndex] = 1;
            owner->animationTimes[g->animationIndex] = deployment;
        } else if (g->modelNodeIndex != -1) {
            // The node stands in its rest pose at deployment 0 and is turned by the full
            // maxDeflection at 1.
            setNodeRotation(model, g->modelNodeIndex,
                            turnAbout(g->gearRestRotation, 0, g->maxDeflection * deployment));
        }
        if (hasFlag(g, kGearCompressOnRetraction) && strutChanged == 0) {
            // The strut is fully in by the time the leg is halfway up: a deployment of 0.75 gives
            // half the stroke, 0.5 and less all of it.
            const float c = std::fmin(1.0f, 2.0f * (1.0f - deployment)) * g->shockStroke;
            if ((f->flags & kFlightGearDown) != 0 && compressionState != 2) {
                // While the gear is lowered the compression may only shrink, and while it is
                // raised only grow, so this never jerks the strut back against its present
                // movement.
                compression = std::fmin(compression, c);
                if (c <= 0.0f) compressionState = 2;
                strutChanged = 1;
            } else if ((f->flags & kFlightGearDown) == 0 && compressionState != 1) {
                compression = std::fmax(compression, c);
                if (c >= 1.0f) compressionState = 1;
                strutChanged = 1;
            }
        }
    }
    if (strutChanged != 0) {
        strutChanged = 0;
        const float t = compression * g->inverseShockStroke;
        if (g->shockAnimationIndex >= 0 && g->shockAnimationIndex < kObjectAnimations) {
            owner->animationFlags[g->shockAnimationIndex] = 1;
            owner->animationTimes[g->shockAnimationIndex] = hasFlag(g, kGearReverseShock) ? 1.0f - t : t;
        } else if (g->shockNodeIndex != -1) {
            const float k = hasFlag(g, kGearReverseShock) ? -compression : compression;
            const int axis = hasFlag(g, kGearShockAxisY) ? 1 : (hasFlag(g, kGearShockAxisZ) ? 2 : 0);
            float at[3] = {g->strutRestPosition.x, g->strutRestPosition.y, g->strutRestPosition.z};
            // Added to the rest position on one axis only, so the node returns exactly to rest
            // when the compression is zero.
            at[axis] += k;
            model->modelSetNodePosition(g->shockNodeIndex, at);
        }
    }
    if (isDown != 0 && hasFlag(g, kGearSteerable | kGearCastoring) && g->castoringNodeIndex != -1) {
        const Matrix3 identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        setNodeRotation(model, g->castoringNodeIndex, turnAbout(identity, 2, steerAngle));
    }
    if (wheelChanged != 0) {
        wheelChanged = 0;
        const int axis = hasFlag(g, kGearRotationAxisY) ? 1 : (hasFlag(g, kGearRotationAxisZ) ? 2 : 0);
        const float angle = hasFlag(g, kGearReverseWheelRotation) ? -wheelAngle : wheelAngle;
        // One pose serves all wheels of the leg, since they share the rest rotation and the angle.
        const Matrix3 pose = turnAbout(g->wheelRestRotation, axis, angle);
        for (int32_t i = 0; i < g->wheelCount && i < kMaxWheelNodes; ++i)
            if (g->wheels[i].index != -1) setNodeRotation(model, g->wheels[i].index, pose);
    }
    if (isDown != 0 && deployment < 1.0f) {
        ObjectSoundSlot& sound = owner->sounds[7];
        // A request of 2 that is already in the slot is not overwritten.
        if (sound.typeId != -1 && sound.request != 2) sound.request = 3;
    }
}

void breakOffNode(ObjectState* owner, int32_t node, bool debris) {
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    if (model == nullptr || node == -1) return;
    if (debris && (owner->stateBits & kStateDrawn) != 0 && owner->body != nullptr) {
        // The node's place is read before it is detached, and the subtraction is done in double so
        // that large world coordinates do not cost precision in the float offset.
        double p[3];
        model->modelGetNodeWorldPosition(node, p);
        const DVec3& origin = owner->body->position;
        Vec3 local;
        owner->body->worldToBodyVector(local, Vec3{static_cast<float>(p[0] - origin.x),
                                                   static_cast<float>(p[1] - origin.y),
                                                   static_cast<float>(p[2] - origin.z)});
        if (ModelObject* piece = model->modelDetachNode(node)) {
            objectModuleState().settings.componentDebris.createDebris(piece, owner, local, kTrailNone);
            return;
        }
    }
    // Reached as well when the node could not be detached, so in every case it disappears from the
    // aircraft.
    model->modelSetNodeVisible(node, 0);
}

void LandingGearSystem::destroySystem(int32_t cause, int notify) {
    const LandingGearData* g = record();
    if (active == 0) return;
    ModelObject* model = owner != nullptr ? owner->model : nullptr;
    if (cause != 0 && model != nullptr && g != nullptr) {
        // A retracted gear may have hidden these nodes, so they are shown again before the pieces
        // are cut out.
        if (g->insideNodeIndex != -1) model->modelSetNodeVisible(g->insideNodeIndex, 1);
        if (g->modelNodeIndex != -1) model->modelSetNodeVisible(g->modelNodeIndex, 1);
        // The wheels and the leg break off where the aircraft is seen with debris on; else they go.
        const bool debris = aircraftModule().options.effectsDetail > 0;
        // The wheels go before the leg, each as a piece of its own.
        for (int32_t i = 0; i < g->wheelCount && i < kMaxWheelNodes; ++i)
            breakOffNode(owner, g->wheels[i].index, debris);
        breakOffNode(owner, g->modelNodeIndex, debris);
    }
    // Ends contact and drag for the leg. The base class is called last because the code above
    // still relies on the system being active.
    isDown = 0;
    ObjectSystem::destroySystem(cause, notify);
}

// Works from the position passed in, not the body's own, and takes only the orientation from the
// body. A hit destroys the gear within the call, so a second call for the same contact answers 0.
int LandingGearSystem::testObjectContact(const double aircraftPosition[3], CollisionPart* probe) {
    if (active == 0 || isDown == 0 || probe == nullptr || aircraftPosition == nullptr ||
        owner->body == nullptr)
        return 0;
    Vec3 offset;
    owner->body->bodyToWorldVector(offset, contactPoint());
    const double at[3] = {aircraftPosition[0] + offset.x, aircraftPosition[1] + offset.y,
                          aircraftPosition[2] + offset.z};
    if (probe->containsPoint(at) == 0) return 0;
    destroySystem(1, 1);
    return 1;
}
