// The airfield actions: waiting for take-off, taxiing, turning onto the runway, the take-off run and
// the rotation, the catapult launch from a carrier's deck, the hand-over to the route after take-off,
// and the landing queue's placement of each aircraft of a flight. On the ground the pilot writes the heading
// and attitude into the rigid body and removes any sideways speed, so a taxiing aircraft never skids or
// weathercocks.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/plane_shared.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "support/vector_math.h"

namespace {

using planeshared::kDegree;
using planeshared::kHalfPi;
using planeshared::kPi;
// The landing queue's spacing along the approach, and the room kept between its farthest place and
// the world's edge for the turn onto the final.
constexpr double kQueueSpacing = 2000.0;
constexpr double kQueueEdgeRoom = 1000.0;
// Taxiing aircraft keep this much room (m, along the taxi line) to the one in front, in a lane this
// wide either side of the line; an aircraft more than kOnGroundBand above or below is not on the
// same ground.
constexpr double kTaxiSpacing = 60.0;
constexpr double kTaxiLane = 20.0;
constexpr double kOnGroundBand = 10.0;
// A taxiing aircraft passes an aircraft with a later place in its flight that stands in its way
// (slower than kStandingSpeed) holding for it, this far from it, centre to centre: two wingspans of
// the sample's aircraft. (When the queue moved up, the second of a finger four rolled to the
// runway's point straight over the third's place and passed it at under a metre.)
constexpr double kTaxiPassing = 20.0;
constexpr float kStandingSpeed = 1.5f;

// How far back from `from` along -u (horizontally) the queue can reach, up to `want`, and stay
// inside the world's area with room to turn; `want` when the world sets no limits or the whole line
// fits, and also when `from` itself lies outside (nothing to shorten towards).
double queueRoom(const double from[3], const double u[3], double want) {
    WldInterface* wld = objectModuleState().wld;
    const double across = std::hypot(u[0], u[1]);
    if (wld == nullptr || !(want > 0.0) || !(across > 1e-6)) return want;
    // The edge room along u, so that it is kept on the ground.
    const double room = kQueueEdgeRoom / across;
    auto inside = [&](double back) {
        const double p[3] = {from[0] - u[0] * back, from[1] - u[1] * back, from[2]};
        return wld->wldIsInsideArea(p) != 0;
    };
    if (inside(want + room) || !inside(0.0)) return want;
    // The area is a rectangle: along the line, inside up to the edge and outside after it.
    double lo = 0.0;
    double hi = want + room;
    for (int i = 0; i < 60 && hi - lo > 0.01; ++i) {
        const double mid = (lo + hi) / 2.0;
        (inside(mid) ? lo : hi) = mid;
    }
    return std::max(lo - room, 0.0);
}

}  // namespace

void AircraftAIClass::groundSteer(float heading, float rate, float yaw) {
    RigidBody& body = *owner_->body;
    const float error = mathWrapAngle(heading - body.angles.y);
    float turn = error;
    if (rate >= 0.0f) {
        const float step = rate * owner_->stepTime;
        if (turn > step) turn = step;
        if (turn < -step) turn = -step;
    }
    setControl(kInputYaw, error > 0.0f ? yaw : (error < 0.0f ? -yaw : 0.0f));
    if (!std::isfinite(turn)) turn = 0.0f;
    body.setAngles(Vec3{body.angles.x, mathWrapAnglePositive(body.angles.y + turn), 0.0f});
    const Vec3 v = body.bodyVelocity;
    body.setBodyVelocity(Vec3{0.0f, v.y, v.z});
}

float AircraftAIClass::runwayHeading() const {
    const float own = owner_ != nullptr && owner_->body != nullptr ? owner_->body->angles.y : 0.0f;
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr || owner_ == nullptr || owner_->body == nullptr) return own;
    const double* p = &owner_->body->position.x;
    float runway = msn->msnGetRunwayHeadingAt(p);
    // Off an airfield there is no runway (its heading reads -1): the aircraft keeps its own.
    if (!std::isfinite(runway) || runway < 0.0f) return own;
    if (std::fabs(mathWrapAngle(runway - own)) > kHalfPi) runway += kPi;
    return mathWrapAnglePositive(runway);
}

void AircraftAIClass::taxiThrottle() {
    const float speed = owner_->forwardSpeed;
    if (speed < 0.514444f)
        setControl(kInputThrottle, 0.6f);
    else if (speed > 4.115552f)
        setControl(kInputThrottle, 0.0f);
    else if (speed < 2.5722198f)
        setControl(kInputThrottle, 0.4f);
}

namespace {

// Whether an aircraft at `from` facing `heading` has `other` in front of it within the taxi spacing
// and lane, on the same ground.
bool inTaxiLane(const DVec3& from, float heading, const DVec3& other) {
    const double dx = other.x - from.x, dy = other.y - from.y;
    if (!(std::fabs(other.z - from.z) < kOnGroundBand)) return false;
    const double s = std::sin(static_cast<double>(heading)), c = std::cos(static_cast<double>(heading));
    const double along = dx * s + dy * c;
    const double across = dx * c - dy * s;
    return along > 0.0 && along < kTaxiSpacing && std::fabs(across) < kTaxiLane;
}

AIOrderPart* orderPartOf(GameObject* object) {
    void* part = nullptr;
    return object != nullptr && object->getInterface(kInterfaceAIOrder, &part) != 0
               ? static_cast<AIOrderPart*>(part)
               : nullptr;
}

// The members of a flight (its formation part), or null.
GroupMembersPart* membersOf(GameObject* group) {
    void* part = nullptr;
    return group != nullptr && group->getInterface(kInterfaceFormation, &part) != 0
               ? static_cast<GroupMembersPart*>(part)
               : nullptr;
}

}  // namespace

DVec3 AircraftAIClass::taxiAround(const DVec3& target, ObjectHandle* passing) const {
    *passing = kNoObject;
    ObjInterface* obj = objectModuleState().obj;
    GroupMembersPart* members = membersOf(group_);
    if (members == nullptr || obj == nullptr || owner_ == nullptr || owner_->object == nullptr ||
        owner_->body == nullptr)
        return target;
    const ObjectHandle self = owner_->object->getObjectID();
    const int32_t own = members->indexOf(self);
    const DVec3& at = owner_->body->position;
    if (own < 0) return target;
    const double lx = target.x - at.x, ly = target.y - at.y;
    const double length = std::hypot(lx, ly);
    if (!(length > kTaxiPassing)) return target;
    const double ux = lx / length, uy = ly / length;
    // The nearest aircraft standing in the way; one at the target (within the 10 m the taxi ends in)
    // is the one ahead in the queue, waited for behind.
    double nearest = length - 10.0;
    DVec3 around = target;
    for (int32_t i = own + 1; i < members->getSlotCount(); ++i) {
        const ObjectHandle id = members->getMember(i);
        if (id == kNoObject || id == self) continue;
        GameObject* other = obj->objGetObject(id);
        void* motion = nullptr;
        if (other == nullptr || other->isActive() == 0 ||
            other->getInterface(kInterfaceMotionState, &motion) == 0 || motion == nullptr)
            continue;
        DVec3 p{};
        Vec3 v{}, angles{};
        static_cast<MotionState*>(motion)->getPosition(&p);
        static_cast<MotionState*>(motion)->getVelocity(&v);
        static_cast<MotionState*>(motion)->getAngles(&angles);
        if (!(std::hypot(v.x, v.y) < kStandingSpeed) || !inTaxiLane(p, angles.y, at)) continue;
        const double dx = p.x - at.x, dy = p.y - at.y;
        const double along = dx * ux + dy * uy;
        double left = dx * -uy + dy * ux;  // the other's distance left of the line
        if (!(along > 0.0) || !(along < nearest) || !(std::fabs(left) < kTaxiPassing)) continue;
        // Right on the line: it is passed on the side away from the one the nose points past it.
        if (std::fabs(left) < 0.5) {
            const float h = owner_->body->angles.y;
            left = dx * -std::cos(h) + dy * std::sin(h);
        }
        const double side = left > 0.0 ? -1.0 : 1.0;  // pass it on the right when it stands left
        nearest = along;
        around = DVec3{p.x - side * uy * kTaxiPassing, p.y + side * ux * kTaxiPassing, target.z};
        *passing = id;
    }
    return around;
}

bool AircraftAIClass::taxiWayBlocked(ObjectHandle passing) const {
    ObjInterface* obj = objectModuleState().obj;
    GroupMembersPart* members = membersOf(group_);
    if (members == nullptr || obj == nullptr || owner_ == nullptr || owner_->object == nullptr ||
        owner_->body == nullptr)
        return false;
    const ObjectHandle self = owner_->object->getObjectID();
    const int32_t own = members->indexOf(self);
    const DVec3& at = owner_->body->position;
    const float heading = owner_->body->angles.y;
    const int32_t count = members->getSlotCount();
    for (int32_t i = 0; i < count; ++i) {
        const ObjectHandle id = members->getMember(i);
        if (id == kNoObject || id == self || id == passing) continue;
        GameObject* other = obj->objGetObject(id);
        DVec3 p{};
        if (other == nullptr || other->isActive() == 0 || !objectPosition(other, &p)) continue;
        if (!inTaxiLane(at, heading, p)) continue;
        // Face to face: the earlier place in the flight goes first.
        void* motion = nullptr;
        if (own >= 0 && i > own && other->getInterface(kInterfaceMotionState, &motion) != 0 &&
            motion != nullptr) {
            Vec3 angles{};
            static_cast<MotionState*>(motion)->getAngles(&angles);
            if (inTaxiLane(p, angles.y, at)) continue;
        }
        return true;
    }
    return false;
}

int AircraftAIClass::startWaitTakeOff(void*) {
    if (airborne() || owner_ == nullptr || owner_->body == nullptr) return 0;
    // Standing on a carrier's deck: a catapult reserved, or asleep when none is free.
    WldInterface* wld = objectModuleState().wld;
    const DVec3& at = owner_->body->position;
    if (!(action_ == kActionWaitTakeOff && carrier != nullptr && carrierSlot != -1) && wld != nullptr &&
        wld->wldIsOverHeightProvider(at.x, at.y) != 0) {
        void* provider = nullptr;
        wld->wldGetHeightProviderInfo(&provider);
        carrier = static_cast<GameObject*>(provider);
        AIOrderPart* deck = orderPartOf(carrier);
        int32_t slot = -1;
        if (deck != nullptr && owner_->object != nullptr &&
            deck->executeCommand(kCarrierReserveCatapult, owner_->object->getObjectID(), &slot) != 0)
            carrierSlot = slot;
        else
            sleepParked();
    }
    destination[0] = owner_->body->position.x;
    destination[1] = owner_->body->position.y;
    destination[2] = owner_->body->position.z;
    desiredHeading = owner_->heading;
    ownRequest(25);
    ownRequest(18);
    holdAction_ = 1;
    return 1;
}

void AircraftAIClass::runWaitTakeOff() {
    for (int32_t i : {kInputPitch, kInputRoll, kInputYaw, kInputThrottle}) setControl(i, 0.0f);
    const double dx = destination[0] - owner_->body->position.x,
                 dy = destination[1] - owner_->body->position.y;
    if ((airborne() || carrier == nullptr) && dx * dx + dy * dy > 100.0)
        beginAction(kActionTaxi, nullptr);
    else if (takeOffClearance != 0)
        beginAction(kActionTakeOff, nullptr);
}

int AircraftAIClass::startTaxi(void* argument) {
    // On a deck there is no taxiing: the aircraft waits on its catapult.
    if (carrier != nullptr) return startWaitTakeOff(argument) != 0 ? 2 : 0;
    // Every decision starts the held action again: a taxi under way keeps its phase, so a turn on the
    // spot is finished and a hold behind another aircraft goes on, both on the brakes.
    const bool underWay = action_ == kActionTaxi;
    if (!underWay) attackPhase = 0;
    ownRequest(26);
    ownRequest(18);
    if (underWay && (attackPhase == 1 || attackPhase == 2)) ownRequest(25);
    holdAction_ = 1;
    return 1;
}

void AircraftAIClass::runTaxi() {
    const DVec3 d{destination[0], destination[1], destination[2]};
    const double dx = d.x - owner_->body->position.x, dy = d.y - owner_->body->position.y;
    if (dx * dx + dy * dy < 100.0) {
        beginAction(kActionTaxiRotate, nullptr);
        return;
    }
    setControl(kInputPitch, 0.0f);
    setControl(kInputRoll, 0.0f);
    // An aircraft of the flight standing in the way is taxied round.
    ObjectHandle passing = kNoObject;
    const bool hold = (aircraftSettings().gains.unmendedLaws & kTaxiHold) == 0;
    const DVec3 steer = hold ? taxiAround(d, &passing) : d;
    const float bearing = bearingTo(&steer);
    const float speed = owner_->forwardSpeed;
    // A point inside the circle the aircraft turns on at 5 degrees a second (at least the 3 knots it
    // turns at) is never reached by rolling on: it would circle it. The aircraft stops, turns on
    // the spot towards it as on the runway, and rolls on once it points at it. So it does for a
    // point behind it.
    const float error = std::fabs(mathWrapAngle(bearing - owner_->body->angles.y));
    const double radius = std::fmax(speed, 1.5433f) / (5.0f * kDegree);
    const double sx = steer.x - owner_->body->position.x, sy = steer.y - owner_->body->position.y;
    const bool spotTurn = (aircraftSettings().gains.unmendedLaws & kTaxiSpotTurn) == 0;
    const bool inside = error > kHalfPi || (error > 5.0f * kDegree &&
                                            std::sqrt(sx * sx + sy * sy) < 2.4 * radius * std::sin(error));
    // The taxi's phase: 1 while it turns on the spot with the brakes held.
    if (spotTurn && (inside || (attackPhase == 1 && error > kDegree))) {
        if (attackPhase != 1) ownRequest(25);
        attackPhase = 1;
        setControl(kInputThrottle, 0.0f);
        groundSteer(bearing, 10.0f * kDegree, 0.4f);
        return;
    }
    // The taxi's phase 2: holding behind another aircraft of the flight, brakes on, until it has
    // moved on.
    if (hold && taxiWayBlocked(passing)) {
        if (attackPhase != 2) ownRequest(25);
        attackPhase = 2;
        setControl(kInputThrottle, 0.0f);
        groundSteer(bearing, 0.0f, 0.0f);
        return;
    }
    if (attackPhase != 0) {
        attackPhase = 0;
        ownRequest(26);
    }
    taxiThrottle();
    // Turning only while rolling between 3 and 20 knots.
    const bool turning = speed > 1.5433f && speed < 10.28888f;
    groundSteer(bearing, turning ? 5.0f * kDegree : 0.0f, turning ? 0.2f : 0.0f);
}

int AircraftAIClass::startTaxiRotate(void*) {
    if (takeOffClearance == 0) {
        ownRequest(25);
        ownRequest(18);
    }
    holdAction_ = 1;
    return 1;
}

void AircraftAIClass::runTaxiRotate() {
    setControl(kInputPitch, 0.0f);
    setControl(kInputRoll, 0.0f);
    setControl(kInputThrottle, 0.0f);
    groundSteer(desiredHeading, 10.0f * kDegree, 0.4f);
    if (std::fabs(mathWrapAngle(desiredHeading - owner_->body->angles.y)) < 0.2f * kDegree)
        beginAction(takeOffClearance != 0 ? kActionTakeOff : kActionWaitTakeOff, nullptr);
}

int AircraftAIClass::startTakeOff(void* argument) {
    if (airborne()) return 0;
    if (carrier != nullptr && carrierSlot != -1)
        return beginAction(kActionCarrierTakeOff, argument) == 1 && action_ == kActionCarrierTakeOff ? 2 : 0;
    if (!isPlayers()) {
        setSensorMode(0);
        clearTarget();
    }
    maxThrottle = 1.0f;
    avoidGround = 0;
    holdAction_ = 1;
    desiredHeading = runwayHeading();
    desiredSpeed = typeData != nullptr ? typeData->flightControl.climbSpeed : 0.0f;
    ownRequest(18);
    return 1;
}

void AircraftAIClass::runTakeOff() {
    setControl(kInputThrottle, 1.0f);
    setControl(kInputPitch, 0.0f);
    setControl(kInputRoll, 0.0f);
    groundSteer(desiredHeading, isPlayers() ? 5.0f * kDegree : -1.0f, 0.0f);
    setControl(kInputYaw, 0.0f);
    ownRequest(21);
    ownRequest(26);
    if (climbOut() != 0) return;
    const float stall = typeData != nullptr ? typeData->flightControl.stallSpeed : 0.0f;
    if (owner_->forwardSpeed > 1.2f * stall) beginAction(kActionTakeOffRotate, nullptr);
}

int AircraftAIClass::startTakeOffRotate(void*) {
    desiredPitch = 0.2617994f;
    return 1;
}

void AircraftAIClass::runTakeOffRotate() {
    const RigidBody& body = *owner_->body;
    setControl(kInputThrottle, 1.0f);
    setAileron(-body.angles.z);
    setControl(kInputYaw, 0.0f);
    ownRequest(21);
    ownRequest(26);
    const float stall = typeData != nullptr ? typeData->flightControl.stallSpeed : 0.0f;
    // 15 degrees at the stall speed, half a degree more for each metre a second faster, 30 at most.
    desiredPitch = 0.2617994f + std::fmin((owner_->forwardSpeed - stall) * 0.0087266f, 0.2617994f);
    setElevator(desiredPitch - body.angles.x);
    groundSteer(desiredHeading, kDegree, 0.0f);
    climbOut();
}

int AircraftAIClass::climbOut() {
    if (flightState == nullptr || !(flightState->heightAboveGround > 35.0f)) return 0;
    leaveAirfield();
    return 1;
}

void AircraftAIClass::leaveAirfield() {
    avoidGround = 1;
    giveOrder(1, 0);
    // Past the taxi and take-off points: the route goes on from the third. The group's index moves
    // too, or the route would take the pilot back to the runway at its next step.
    if (groupPart_ != nullptr && groupPart_->getWaypoint() <= 1) groupPart_->setWaypoint(2);
    beginAction(kActionWaypoint, nullptr);
    beginAction(kActionAvoidGround, nullptr);
    if (waypoint_ <= 1) setWaypointIndex(2);
    if (groupPart_ != nullptr && owner_ != nullptr && owner_->object != nullptr)
        groupPart_->executeCommand(29, owner_->object->getObjectID(), nullptr);
    // Off the deck: the catapult is the carrier's again.
    if (carrier != nullptr && carrierSlot != -1) {
        int32_t slot = carrierSlot;
        if (AIOrderPart* deck = orderPartOf(carrier))
            deck->executeCommand(
                kCarrierReleaseCatapult,
                owner_ != nullptr && owner_->object != nullptr ? owner_->object->getObjectID() : kNoObject,
                &slot);
    }
    carrier = nullptr;
    carrierSlot = -1;
}

int AircraftAIClass::startCarrierTakeOff(void*) {
    AIOrderPart* deck = orderPartOf(carrier);
    if (carrier == nullptr) return 0;
    const ObjectHandle self =
        owner_ != nullptr && owner_->object != nullptr ? owner_->object->getObjectID() : kNoObject;
    // The catapult readies and fires 6 s after its ready animation.
    if (action_ != kActionCarrierTakeOff && deck != nullptr) {
        CarrierCommandRecord launch{};
        launch.id = carrierSlot;
        launch.launchCommand = kLaunchAfterHold;
        deck->executeCommand(kCarrierLaunch, self, &launch);
    }
    if (!isPlayers()) {
        setSensorMode(0);
        clearTarget();
    }
    maxThrottle = 1.0f;
    avoidGround = 0;
    holdAction_ = 1;
    desiredSpeed = typeData != nullptr ? typeData->flightControl.climbSpeed : 0.0f;
    ownRequest(18);
    return 1;
}

void AircraftAIClass::runCarrierTakeOff() {
    setControl(kInputThrottle, 1.0f);
    setControl(kInputPitch, 0.0f);
    setControl(kInputRoll, 0.0f);
    setControl(kInputYaw, 0.0f);
    ownRequest(21);
    AIOrderPart* deck = orderPartOf(carrier);
    if (deck == nullptr || carrierSlot == -1) {
        leaveAirfield();
        return;
    }
    const ObjectHandle self = owner_->object != nullptr ? owner_->object->getObjectID() : kNoObject;
    int32_t slot = carrierSlot;
    const int32_t catapult = deck->executeCommand(kCarrierCatapultState, self, &slot);
    if (catapult == kCatapultLaunching) {
        // The shuttle's push, in body axes, on the aircraft's mass and a tenth more.
        CarrierCommandRecord launch{};
        launch.id = carrierSlot;
        if (deck->executeCommand(kCarrierLaunchMotion, self, &launch) == 0) return;
        RigidBody& body = *owner_->body;
        const Vec3 world{launch.acceleration[0], launch.acceleration[1], launch.acceleration[2]};
        Vec3 push{};
        body.worldToBodyVector(push, world);
        const float scale = 1.1f * body.mass;
        if (std::isfinite(launch.heading) && std::isfinite(push.x) && std::isfinite(push.y) &&
            std::isfinite(push.z)) {
            body.addForce(Vec3{push.x * scale, push.y * scale, push.z * scale});
            owner_->heading = desiredHeading = launch.heading;
            body.setAngles(Vec3{body.angles.x, launch.heading, body.angles.z});
        }
        ownRequest(26);
    } else if (catapult == kCatapultReturning) {
        leaveAirfield();
    }
}

void AircraftAIClass::waypointLeg(const double a[3], const double b[3], int32_t n) {
    attackPhase = 0;
    int32_t last = 0;
    GroupMembersPart* members = membersOf(group_);
    if (members != nullptr && owner_ != nullptr && owner_->object != nullptr) {
        attackPhase = members->indexOf(owner_->object->getObjectID());
        last = std::max(members->getSlotCount() - 1, attackPhase);
    }
    if (attackPhase < 0 || a == nullptr || b == nullptr) return;
    double u[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // A leg of no length leaves the direction as it is (no point is moved along it).
    if (length > 1e-6)
        for (double& c : u) c /= length;
    u[2] *= 0.2;
    // Where the world ends before the queue's last place, the whole queue closes up evenly so its
    // last place stays inside: every aircraft keeps its place in the order and still meets the final
    // on the runway's line, only nearer the one ahead.
    const double want = static_cast<double>(last + n) * kQueueSpacing;
    const bool closeUp = (aircraftSettings().gains.unmendedLaws & kLandingQueue) == 0;
    const double spacing =
        closeUp && want > 0.0 ? kQueueSpacing * queueRoom(destination, u, want) / want : kQueueSpacing;
    const double back = static_cast<double>(attackPhase + n) * spacing;
    for (int i = 0; i < 3; ++i) destination[i] -= u[i] * back;
}
