// The part interfaces of the damageable object: the collision shape, the damage receiver, the orders
// passed to the AI controller, what sensors read of it, and the network side with the object network
// messages between a copy and its owner.
#include <cstring>

#include "objects/ai_controller.h"
#include "objects/damageable_object.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_message.h"
#include "objects/object_system.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"

// Hands out the object's own name rather than a copy, so callers must not free it.
const char* DamageableObject::getName() { return name; }

// --- CollisionPart

int DamageableObject::containsPoint(const double world[3]) {
    // The subtraction runs in doubles and only the difference is narrowed to float; large world
    // coordinates narrowed first would lose the fine part of the offset.
    const Vec3 offset{static_cast<float>(world[0] - body.position.x),
                      static_cast<float>(world[1] - body.position.y),
                      static_cast<float>(world[2] - body.position.z)};
    if (!sphereContainsPoint(sphere, offset)) return 0;
    Vec3 local;
    body.worldToBodyVector(local, offset);
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        // The scan ends at the first live component that holds the point and leaves the current
        // index on it. Dead components are passed over, so a point that lies only inside a
        // destroyed part counts as a miss.
        components.setCurrentIndex(i);
        if (c->isAlive() && c->containsPoint(local)) return 1;
    }
    return 0;
}

// Finds where the segment first meets a live component. Both ends are moved to the body frame
// once, the box test rejects segments that miss the object before the components are asked, and
// the nearest hit is turned back into a world point. The far end is the first argument and the
// near end the second. On a return of 0, out is not written.
int DamageableObject::intersectSegment(const double to[3], const double from[3], double out[3]) {
    Vec3 t;
    Vec3 f;
    body.worldToBodyPoint(t, DVec3{to[0], to[1], to[2]});
    body.worldToBodyPoint(f, DVec3{from[0], from[1], from[2]});
    if (!boxSegmentCrosses(box, t, f)) return 0;
    // Hits are fractions of the way from f to t, and 1 is the far end. Components are not sorted
    // by distance, so all live ones must be tried: hits of 0.6 and then 0.25 leave 0.25. With f.x
    // = 10 and t.x = 2 the local x becomes 10 + 0.25 * (2 - 10) = 8.
    float best = 1.0f;
    bool found = false;
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        components.setCurrentIndex(i);
        float hit = 0.0f;
        if (c->isAlive() && c->intersectSegment(t, f, &hit)) {
            found = true;
            if (!(hit > best)) best = hit;
        }
    }
    if (!found) return 0;
    const Vec3 local{f.x + best * (t.x - f.x), f.y + best * (t.y - f.y), f.z + best * (t.z - f.z)};
    DVec3 world;
    body.bodyToWorldPoint(world, local);
    out[0] = world.x;
    out[1] = world.y;
    out[2] = world.z;
    return 1;
}

// The yes-or-no form of intersectSegment: no distance is needed, so the first live component
// crossed settles the answer.
int DamageableObject::segmentCrosses(const double to[3], const double from[3]) {
    Vec3 t;
    Vec3 f;
    body.worldToBodyPoint(t, DVec3{to[0], to[1], to[2]});
    body.worldToBodyPoint(f, DVec3{from[0], from[1], from[2]});
    if (!boxSegmentCrosses(box, t, f)) return 0;
    for (int32_t i = 0; i < components.count(); ++i) {
        ObjectComponent* c = component(i);
        components.setCurrentIndex(i);
        if (c->isAlive() && c->segmentCrosses(t, f)) return 1;
    }
    return 0;
}

// Passes the other object to setKiller with the world-axis offset that points from it to this
// object. Nothing is recorded when the handle finds no object, when that object is inactive, or
// when it offers no motion state to read a position from.
void DamageableObject::onCollision(ObjectHandle other) {
    ObjectModuleState& s = objectModuleState();
    GameObject* that = s.obj != nullptr ? s.obj->objGetObject(other) : nullptr;
    if (that == nullptr || !that->isActive()) return;
    MotionState* motion = nullptr;
    if (!that->getInterface(kInterfaceMotionState, reinterpret_cast<void**>(&motion)) || motion == nullptr)
        return;
    DVec3 p;
    motion->getPosition(&p);
    const Vec3 offset{static_cast<float>(body.position.x - p.x), static_cast<float>(body.position.y - p.y),
                      static_cast<float>(body.position.z - p.z)};
    if (!isRemoteCopy()) {
        setKiller(offset, other);
        return;
    }
    // A remote copy leaves its own killer alone and reports the same offset to the owner. The
    // other object travels as its network id instead of the local handle. Without a net interface
    // the report is dropped.
    CollisionMessage m{};
    m.offset = offset;
    m.other = networkObjectId(other);
    uint8_t payload[kCollisionMessageSize];
    encodeCollisionMessage(m, payload);
    if (s.net != nullptr)
        s.net->netSendToObjectOwner(objectId_, kObjectMessageCollision, sizeof payload, payload);
}

// --- DamagePart

void DamageableObject::markRemoved() { state.damageState = kDamageRemoved; }

// Any nonzero flag sets the bit, and the remaining state bits keep their values either way.
void DamageableObject::setInvulnerable(int flag) {
    if (flag) {
        state.stateBits |= kStateInvulnerable;
    } else {
        state.stateBits &= ~static_cast<uint32_t>(kStateInvulnerable);
    }
}

// Damage is worked out where the object is owned; a remote copy only forwards the hit. Both points
// are converted to the body frame before that choice, so the owner receives the same spot on the
// body even if its position differs from the copy's.
void DamageableObject::applyHit(const double point[3], const double from[3], float damage, ObjectHandle who,
                                int weapon) {
    Vec3 p;
    Vec3 f;
    body.worldToBodyPoint(p, DVec3{point[0], point[1], point[2]});
    body.worldToBodyPoint(f, DVec3{from[0], from[1], from[2]});
    if (!isRemoteCopy()) {
        applyHitDamage(p, f, damage, who, weapon);
        return;
    }
    HitMessage m{damage, p, f, weapon, networkObjectId(who)};
    uint8_t payload[kHitMessageSize];
    encodeHitMessage(m, payload);
    if (NetInterface* net = objectModuleState().net)
        net->netSendToObjectOwner(objectId_, kObjectMessageHit, sizeof payload, payload);
}

// Follows the same owner-or-forward split as applyHit, with the blast centre in the body frame.
// The value of extra travels only in the message; the local path does not pass it on.
void DamageableObject::applyBlast(const double position[3], float energy, float maxDistanceSquared,
                                  ObjectHandle who, int weapon, int extra) {
    Vec3 p;
    body.worldToBodyPoint(p, DVec3{position[0], position[1], position[2]});
    if (!isRemoteCopy()) {
        applyBlastDamage(p, energy, maxDistanceSquared, who, weapon);
        return;
    }
    BlastMessage m{energy, maxDistanceSquared, p, weapon, extra, networkObjectId(who)};
    uint8_t payload[kBlastMessageSize];
    encodeBlastMessage(m, payload);
    if (NetInterface* net = objectModuleState().net)
        net->netSendToObjectOwner(objectId_, kObjectMessageBlast, sizeof payload, payload);
}

// --- AIOrderPart: a missing controller answers as the base controller's defaults would.

#define AIRHOST_CONTROLLER_CALL(expr, fallback)                                                              \
    AIController* c = state.controller;                                                                      \
    return c != nullptr ? c->expr : fallback

// The macro declares a local and returns, so it has to be the last statement of a body; anything
// written after it would not run.
int32_t DamageableObject::giveOrder(int32_t order, int32_t value) {
    AIRHOST_CONTROLLER_CALL(giveOrder(order, value), 0);
}
// Without a controller the result is 0 and value is not written, so callers must not read it then.
int32_t DamageableObject::getOrder(int32_t* value) { AIRHOST_CONTROLLER_CALL(getOrder(value), 0); }
int32_t DamageableObject::changeTarget(ObjectHandle target) {
    AIRHOST_CONTROLLER_CALL(changeTarget(target), 0);
}
// The controller hears of the other object only when the mission reports relation 0 between the
// two. Without a mission interface the relation is unknown and the offer is turned down.
int32_t DamageableObject::offerThreat(ObjectHandle other) {
    MsnInterface* msn = objectModuleState().msn;
    if (msn == nullptr || state.controller == nullptr || msn->msnGetObjectIdRelation(other, objectId_) != 0)
        return 0;
    return state.controller->offerThreat(other);
}
ObjectHandle DamageableObject::getTargetID() { AIRHOST_CONTROLLER_CALL(getTargetID(), kNoObject); }
ObjectHandle DamageableObject::getSecondTargetID() {
    AIRHOST_CONTROLLER_CALL(getSecondTargetID(), kNoObject);
}
int32_t DamageableObject::groupQuery() { AIRHOST_CONTROLLER_CALL(groupQuery(), 0); }
// With no controller the index is dropped, not kept for a controller attached later. The other
// setters below behave the same way.
void DamageableObject::setWaypoint(int32_t index) {
    if (state.controller != nullptr) state.controller->setWaypoint(index);
}
// The fallback is -1, which cannot be mistaken for waypoint index 0.
int32_t DamageableObject::getWaypoint() { AIRHOST_CONTROLLER_CALL(getWaypoint(), -1); }
int32_t DamageableObject::isWaypointReached(int32_t index, const double position[3]) {
    AIRHOST_CONTROLLER_CALL(isWaypointReached(index, position), 0);
}
int32_t DamageableObject::getWaypointPosition(int32_t index, double out[3]) {
    AIRHOST_CONTROLLER_CALL(getWaypointPosition(index, out), 0);
}
// Answers -1 without a controller, while getCurrentWaypointRecord answers 0, so one failure test
// does not fit both.
int32_t DamageableObject::getWaypointRecord(int32_t index, void** out) {
    AIRHOST_CONTROLLER_CALL(getWaypointRecord(index, out), -1);
}
float DamageableObject::groupFloatA(int32_t a) { AIRHOST_CONTROLLER_CALL(groupFloatA(a), 0.0f); }
float DamageableObject::groupFloatB(int32_t a) { AIRHOST_CONTROLLER_CALL(groupFloatB(a), 0.0f); }
int32_t DamageableObject::getCurrentWaypointPosition(double out[3]) {
    AIRHOST_CONTROLLER_CALL(getCurrentWaypointPosition(out), 0);
}
int32_t DamageableObject::getCurrentWaypointRecord(void** out) {
    AIRHOST_CONTROLLER_CALL(getCurrentWaypointRecord(out), 0);
}
float DamageableObject::groupFloatC() { AIRHOST_CONTROLLER_CALL(groupFloatC(), 0.0f); }
float DamageableObject::groupFloatD() { AIRHOST_CONTROLLER_CALL(groupFloatD(), 0.0f); }
void DamageableObject::setWaypointSource(ObjectHandle source) {
    if (state.controller != nullptr) state.controller->setWaypointSource(source);
}
void DamageableObject::setVector(const float v[3]) {
    if (state.controller != nullptr) state.controller->setVector(v);
}
void DamageableObject::setValue(float value) {
    if (state.controller != nullptr) state.controller->setValue(value);
}
float DamageableObject::getMaximumRange() { AIRHOST_CONTROLLER_CALL(getMaximumRange(), 0.0f); }
float DamageableObject::getSecondMaximum() { AIRHOST_CONTROLLER_CALL(getSecondMaximum(), 0.0f); }
int32_t DamageableObject::scoreTargetByID(ObjectHandle id) {
    AIRHOST_CONTROLLER_CALL(scoreTargetByID(id), 0);
}
int32_t DamageableObject::scoreThreatByID(ObjectHandle id) {
    AIRHOST_CONTROLLER_CALL(scoreThreatByID(id), 0);
}

#undef AIRHOST_CONTROLLER_CALL

// --- SensorTargetPart

void DamageableObject::getTargetPosition(double out[3]) {
    // Aims at the centre of the bounding sphere, which need not be the body's origin.
    DVec3 w;
    body.bodyToWorldPoint(w, sphere.centre);
    out[0] = w.x;
    out[1] = w.y;
    out[2] = w.z;
}

void DamageableObject::getSensorPoint(double out[3]) {
    DVec3 w;
    // The point sits on the body's z axis at the height of the box top, so it tilts with the body.
    // A box top at 2.5 gives the local point (0, 0, 2.5).
    body.bodyToWorldPoint(w, Vec3{0.0f, 0.0f, box.maximum.z});
    out[0] = w.x;
    out[1] = w.y;
    out[2] = w.z;
}

// Stores the time and place of the sighting and then raises the detected flag that
// getLastDetectedPosition tests. Each call overwrites the previous sighting; without a mission
// interface the time is 0.
void DamageableObject::markDetected() {
    ObjectModuleState& s = objectModuleState();
    detectionTime = s.msn != nullptr ? s.msn->msnGetMissionTime() : 0.0f;
    lastDetectedPosition = body.position;
    objectFlags_ |= s.status.detected;
}

// Returns the position saved by markDetected, not the present one. Before a detection it returns 0
// and out is not written.
int DamageableObject::getLastDetectedPosition(double out[3]) {
    if (!hasFlag(objectModuleState().status.detected)) return 0;
    out[0] = lastDetectedPosition.x;
    out[1] = lastDetectedPosition.y;
    out[2] = lastDetectedPosition.z;
    return 1;
}

// --- NetworkObjectPart

void DamageableObject::markNetworkObject() { objectFlags_ |= objectModuleState().status.netObject; }

// The bit comes from the module state at run time, not from a constant. The fire code tests the
// same bit and leaves remote copies to their owner.
void DamageableObject::markRemoteObject() { objectFlags_ |= objectModuleState().status.remoteObject; }
