// Close formation: a wingman keeps its slot beside its route source (the leader). Far from the slot
// it flies to it (behind: slow; ahead: an intercept at up to full throttle); near it, it banks with
// the leader and by its lateral error, matches speed by its fore-aft error and holds the slot's
// height, and a small pull on its rigid body draws it the last metres. A bomber or transport that is
// settled in its slot is placed in it outright.
#include <algorithm>
#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

namespace {

using planeshared::kDegree;
using planeshared::kHalfPi;
using planeshared::kPi;
constexpr float kFarDistance = 1000.0f;
constexpr uint32_t kCloseFormationBit = 0x1;

float clampTo(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// What the wingman reads of its leader each step.
struct Leader {
    DVec3 position{};
    Vec3 angles{};  // pitch, heading, roll
    float speed = 0.0f;
    float throttle = 0.0f;
};

bool readLeader(GameObject* leader, Leader& out) {
    MotionState* motion = partOf<MotionState>(leader, kInterfaceMotionState);
    if (motion == nullptr) return false;
    motion->getPosition(&out.position);
    motion->getAngles(&out.angles);
    ObjectInfo* info = partOf<ObjectInfo>(leader, kInterfaceObjectInfo);
    if (info != nullptr) {
        out.speed = info->getForwardSpeed();
        out.throttle = info->getFloatValue(4);
    } else {
        Vec3 v;
        motion->getVelocity(&v);
        out.speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    return true;
}

// The leader's roll in -pi .. pi, mirrored into the upright half.
float uprightRoll(float roll) {
    float r = mathWrapAngle(roll);
    if (r > kHalfPi) r = kPi - r;
    if (r < -kHalfPi) r = -kPi - r;
    return r;
}

// The slot offset (right, forward) turned by the leader's heading into world x and y.
void slotInWorld(float right, float forward, float heading, double& x, double& y) {
    const float c = std::cos(-heading), s = std::sin(-heading);
    x = c * right - s * forward;
    y = s * right + c * forward;
}

}  // namespace

int AircraftAIClass::startFormation(void*) {
    Leader leader;
    if (routeSource_ == nullptr || routeSourcePart_ == nullptr || !readLeader(routeSource_, leader)) return 1;
    maxPitch = 60.0f * kDegree;
    maxRoll = 60.0f * kDegree;
    avoidGround = 1;
    holdAction_ = 0;
    if (!isPlayers()) {
        setSensorMode(1);
        clearTarget();
    }
    waypoint_ = -1;
    // The leader is told it is followed (request 3, this aircraft named), so that it keeps some power
    // back for station keeping.
    if (owner_->object != nullptr)
        routeSourcePart_->executeCommand(3, owner_->object->getObjectID(), owner_->object);
    // The leader's throttle raises the limit above the dry one, never past full.
    maxThrottle = dryLimit();
    if (leader.throttle > maxThrottle) maxThrottle = leader.throttle;
    if (maxThrottle > 1.0f) maxThrottle = 1.0f;
    // The slot errors start as the distance to the slot in the leader's heading frame, so that the
    // first step's lateral rate is the motion, not the whole error.
    double x, y;
    slotInWorld(vector_.x, vector_.y, leader.angles.y, x, y);
    const DVec3& own = ownPosition();
    const double rx = leader.position.x + x - own.x, ry = leader.position.y + y - own.y;
    const double c = std::cos(leader.angles.y), s = std::sin(leader.angles.y);
    formationOffset[0] = static_cast<float>(c * rx - s * ry);
    formationOffset[1] = static_cast<float>(s * rx + c * ry);
    return 1;
}

void AircraftAIClass::runFormation() {
    Leader leader;
    // 1.
    if (routeSource_ == nullptr || !readLeader(routeSource_, leader)) {
        clearStateBits(kCloseFormationBit);
        beginAction(kActionLevelFlight, nullptr);
        return;
    }
    RigidBody& body = *owner_->body;
    const AIFlightGains& g = aircraftSettings().gains;
    const float dt = owner_->stepTime;
    const float speed = owner_->forwardSpeed;
    const float heading = body.angles.y;
    const float roll = body.angles.z;
    // 2.
    const float r = uprightRoll(leader.angles.z);
    const float vl = leader.speed;
    const float psi = leader.angles.y;
    // 3. A leader banking towards the slot's side moves it down and further along its fore-aft line.
    const float ox = vector_.x;
    float oy = vector_.y, oz = vector_.z;
    if ((ox < 0.0f && r < 0.0f) || (ox >= 0.0f && r > 0.0f)) {
        const float m = std::fmin(200.0f * std::fabs(r), 50.0f);
        oz -= m;
        oy += oy > 0.0f ? m : -m;
    }
    // 4.
    double sx, sy;
    slotInWorld(ox, oy, psi, sx, sy);
    const DVec3 slot{leader.position.x + sx, leader.position.y + sy, leader.position.z + oz};
    const Vec3 rel{static_cast<float>(slot.x - body.position.x), static_cast<float>(slot.y - body.position.y),
                   static_cast<float>(slot.z - body.position.z)};
    // 5.
    const float ch = std::cos(heading), shh = std::sin(heading);
    const float a = ch * rel.x - shh * rel.y;
    const float b = shh * rel.x + ch * rel.y;
    const float d2 = a * a + b * b;
    const float d = std::sqrt(d2);
    const float q = dt > 0.0f ? -(a - formationOffset[0]) / dt : 0.0f;
    // 6, 7.
    desiredAltitude = static_cast<float>(leader.position.z) + oz;
    float eh = desiredAltitude - flightState->altitude;
    const float dpsi = mathWrapAngle(psi - heading);
    const float headingTerm = dpsi * g.rollForHeading;
    const float v10 = 10.0f * (vl - speed);
    const float stride = 2.0f * dt * speed;
    bool nearPull = false;
    if (d >= kFarDistance || std::fabs(dpsi) >= 60.0f * kDegree) {
        // Far mode.
        clearStateBits(kCloseFormationBit);
        maxPitch = 0.5235988f;
        maxRoll = g.maxRollForHeading;
        const float factor = trueAirspeedFactor();
        if (b < 0.0f) {
            const float climb = typeData != nullptr ? typeData->flightControl.climbSpeed : 0.0f;
            const float stall = typeData != nullptr ? typeData->flightControl.stallSpeed : 0.0f;
            desiredSpeed = (eh > 0.0f ? climb : stall) * factor;
            maxThrottle = dryLimit();
            const DVec3 target = slot;
            desiredHeading = bearingTo(&target);
        } else {
            const float top = typeData != nullptr ? typeData->flightControl.maxSpeedSL : 0.0f;
            desiredSpeed = top * factor + vl;
            const bool drawingAway = b > formationOffset[1] && rel.z > 0.0f;
            maxThrottle = drawingAway || (b < kFarDistance && speed < vl + 50.0f) ? 1.0f : dryLimit();
            const float offset[2] = {static_cast<float>(sx), static_cast<float>(sy)};
            desiredHeading = interceptBearingOffset(routeSource_, offset);
        }
        setThrottle(desiredSpeed - speed);
        steerHeading(desiredHeading - heading);
        holdAltitude(eh);
    } else {
        // Near mode.
        maxPitch = 1.0471976f;
        maxRoll = kHalfPi;
        // 1. The lateral bank term outside a 5 m band.
        float f = 0.0f;
        if (a > 5.0f) f = std::fmin((a - 5.0f) * (a - 5.0f) * 0.005f, 0.5f);
        if (a < -5.0f) f = -std::fmin((a + 5.0f) * (a + 5.0f) * 0.005f, 0.5f);
        // 2. The lateral damping, doubled while the slot drifts further out on its own side.
        const float aq = std::fabs(q);
        float t = 0.0f;
        if (aq <= 1.0f)
            t = 0.0f;
        else if (aq < 5.0f)
            t = -0.03f * q;
        else if (aq < 10.0f)
            t = -0.05f * q;
        else
            t = clampTo(-0.06f * q, -1.0f, 1.0f);
        if ((ox >= 0.0f && q < 0.0f) || (ox < 0.0f && q > 0.0f)) t *= 2.0f;
        const float u = std::fabs(r) <= 0.5f ? t * (1.0f - std::fabs(r)) : 0.5f * t;
        // 3.
        const float closeness = clampTo(std::fabs(0.04f * a), 0.0f, 1.0f);
        // 4, 5.
        const bool locked = d < stride && std::fabs(dpsi) < 10.0f * kDegree;
        float p = 0.0f;
        if (locked) {
            const int32_t role = typeData != nullptr ? typeData->missionData.role : int32_t{kRoleFighter};
            if ((role == kRoleBomber || role == kRoleTransport) && damageState() == 0) {
                formationSlotPosition();
                return;
            }
            addStateBits(kCloseFormationBit);
            desiredRoll = clampTo((1.0f - closeness) * r + f + headingTerm + u, -kHalfPi, kHalfPi);
        } else {
            // Further out the bearing to the slot takes over the bank, in full from some 500 m out.
            const float w = d > stride ? std::fmin((d2 - stride * stride) * 0.000004f, 1.0f) : 0.0f;
            const float bearing =
                d > stride ? mathWrapAngle(std::atan2(a, b)) * g.rollForHeading * 0.5f : 0.0f;
            p = (f + headingTerm) * (1.0f - w) + w * bearing;
            desiredRoll = clampTo((u + r) * (1.0f - w) + p, -kHalfPi, kHalfPi);
            nearPull = true;
        }
        // 6. The speed by the fore-aft error.
        if (b < 0.0f) {
            desiredSpeed = 4.0f * b + v10;
        } else if (locked) {
            desiredSpeed = vl + 2.0f * v10;
            if (std::fabs(f + headingTerm) >= 0.5f && speed <= vl) desiredSpeed += b;
        } else {
            if (std::fabs(p) < 0.5f)
                desiredSpeed = b < 500.0f ? vl + 2.0f * v10 + b : vl + v10 + 2.0f * b;
            else
                desiredSpeed = vl + v10;
            eh *= 1.0f - 0.001f * b;
        }
        // 7. Small bank demands are shaped.
        const float magnitude = std::fabs(desiredRoll);
        const float sign = desiredRoll < 0.0f ? -1.0f : 1.0f;
        if (magnitude < 0.1f)
            desiredRoll = sign * 10.0f * desiredRoll * desiredRoll;
        else if (magnitude < 0.25f)
            desiredRoll = sign * 0.25f;
        // 8.
        setThrottle(desiredSpeed - speed);
        setAileron(desiredRoll - roll);
        holdAltitude(eh);
        // 9. The pitch aids.
        if ((leader.angles.x > 0.0f && eh > 0.0f) || (leader.angles.x < 0.0f && eh < 0.0f))
            pitchCorrection += leader.angles.x * g.elevatorDeltaPitch;
        if ((desiredRoll > 0.0f && roll > 0.0f) || (desiredRoll < 0.0f && roll < 0.0f)) {
            const float m22 = body.orientation.up.z;
            pitchCorrection +=
                m22 > 0.5f ? 1.1f * g.pitchForRoll * (1.0f / m22 - 1.0f) : 1.1f * g.pitchForRoll;
        }
    }
    applyPitchCorrection();
    centreRudder();
    formationOffset[0] = a;
    formationOffset[1] = b;
    // The pull towards the slot: vertical always, horizontal near the slot and not yet settled.
    const float weight = objectModuleState().gravity * body.mass;
    Vec3 pull{0.0f, 0.0f, 0.5f * weight * clampTo(rel.z * 0.00005f, -1.0f, 1.0f)};
    if (nearPull) {
        pull.x = weight * clampTo(rel.x * 0.00005f, -1.0f, 1.0f);
        pull.y = weight * clampTo(rel.y * 0.00005f, -1.0f, 1.0f);
    }
    if (std::isfinite(pull.x) && std::isfinite(pull.y) && std::isfinite(pull.z)) {
        Vec3 bodyPull;
        body.worldToBodyVector(bodyPull, pull);
        body.addForce(bodyPull);
    }
}

void AircraftAIClass::formationSlotPosition() {
    Leader leader;
    if (routeSource_ == nullptr || !readLeader(routeSource_, leader)) return;
    RigidBody& body = *owner_->body;
    const float r = uprightRoll(leader.angles.z);
    double sx, sy;
    slotInWorld(vector_.x, vector_.y, leader.angles.y, sx, sy);
    body.position.x = leader.position.x + sx;
    body.position.y = leader.position.y + sy;
    desiredAltitude = static_cast<float>(leader.position.z) + vector_.z;
    setThrottle(leader.speed - owner_->forwardSpeed);
    setAileron(r - body.angles.z);
    holdAltitude(desiredAltitude - flightState->altitude);
    centreRudder();
}

int AircraftAIClass::startFac(void*) {
    const AIFlightGains& g = aircraftSettings().gains;
    maxPitch = g.maxPitchForAltitude;
    maxRoll = g.maxRollForHeading;
    maxThrottle = dryLimit();
    avoidGround = 0;
    if (groupPart_ == nullptr || owner_ == nullptr || owner_->object == nullptr) return 0;
    double point[3] = {destination[0], destination[1], destination[2]};
    if (groupPart_->executeCommand(67, -1, point) == 0) return 0;
    for (int i = 0; i < 3; ++i) destination[i] = point[i];
    actionTimer = 0.0f;
    desiredAltitude = 50.0f;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.cornerSpeed * trueAirspeedFactor() : 0.0f;
    // A hostile ground object the flight names is circled instead of the point.
    const ObjectHandle target = groupPart_->executeCommand(57, owner_->object->getObjectID(), nullptr);
    ObjectModuleState& s = objectModuleState();
    GameObject* o = target != kNoObject && s.obj != nullptr ? s.obj->objGetObject(target) : nullptr;
    if (o != nullptr && o->isActive() != 0 && (o->getObjectFlags() & s.status.ground) != 0 &&
        s.msn != nullptr && s.msn->msnGetObjectRelation(owner_->object, o) == 0) {
        void* part = nullptr;
        if (o->getInterface(kInterfaceMotionState, &part) != 0 && part != nullptr) {
            DVec3 p{};
            static_cast<MotionState*>(part)->getPosition(&p);
            destination[0] = p.x;
            destination[1] = p.y;
            destination[2] = p.z;
        }
    }
    return 1;
}

void AircraftAIClass::runFac() {
    RigidBody& body = *owner_->body;
    const DVec3 point{destination[0], destination[1], destination[2]};
    // 1. Circling the point, which stays on the left.
    desiredHeading = mathWrapAnglePositive(bearingTo(&point) + 0.7853982f);
    // 2. Low over it, higher further out (300 m at most).
    const double d = std::hypot(point.x - body.position.x, point.y - body.position.y);
    desiredAltitude = 75.0f + (d > 500.0 ? static_cast<float>(std::min((d - 500.0) * 0.1, 225.0)) : 0.0f);
    // 3, 4.
    actionTimer += owner_->stepTime;
    setThrottle(desiredSpeed - owner_->forwardSpeed);
    steerHeading(mathWrapAngle(desiredHeading - body.angles.y));
    holdAltitude(desiredAltitude - flightState->heightAboveGround);
    applyPitchCorrection();
    centreRudder();
    // 5.
    if (flightState->heightAboveGround < 50.0f) body.position.z += owner_->stepTime;
}
