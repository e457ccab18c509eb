/*
 * Keeps the decision state of one AI-run object: its order, its group, an optional route source
 * and three target slots. think() is the regular entry: it drops inactive objects, calls decide()
 * when the think timer runs over, then calls step(). The scoring methods rank candidates for the
 * target slots, and the aiming and bearing methods turn a target's position and velocity into
 * offsets and headings seen from the owner. initAI() sets up the pointers and timer the rest
 * relies on. A missing group, part or body gives a neutral result instead of an error.
 */
#include "objects/ai_controller.h"

#include <cmath>

#include "objects/creator_link.h"
#include "objects/float_to_int.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"

namespace {

// Single-precision epsilon. unitOf() returns shorter vectors unscaled, so two objects at the same
// spot cause no division by zero.
constexpr float kEpsilon = 1.1920929e-7f;
// ownPosition() returns a reference, so its fallback needs static lifetime.
const DVec3 kOrigin{0.0, 0.0, 0.0};

// Null covers three cases alike: no handle, no object interface, or a handle that finds nothing.
// Callers need only one test.
GameObject* findObject(ObjectHandle id) {
    ObjInterface* obj = objectModuleState().obj;
    if (id == kNoObject || obj == nullptr) return nullptr;
    return obj->objGetObject(id);
}

// The cast from void* holds only if the object hands out exactly a MotionState pointer under this
// interface number; orderPartOf() relies on the same pairing for AIOrderPart.
MotionState* motionOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceMotionState, &part) == 0) return nullptr;
    return static_cast<MotionState*>(part);
}

AIOrderPart* orderPartOf(GameObject* object) {
    void* part = nullptr;
    if (object == nullptr || object->getInterface(kInterfaceAIOrder, &part) == 0) return nullptr;
    return static_cast<AIOrderPart*>(part);
}

Vec3 toFloat(const DVec3& d) {
    return Vec3{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
}

// d divided by its fast length when that is above the epsilon; d itself otherwise.
Vec3 unitOf(const Vec3& d) {
    const float length = vecFastLength(d);
    if (length <= kEpsilon) return d;
    return Vec3{d.x / length, d.y / length, d.z / length};
}

// Without a motion part the result is the zero vector, so the facing term of a score becomes 0.
Vec3 forwardOf(GameObject* object) {
    Vec3 forward{0.0f, 0.0f, 0.0f};
    if (MotionState* motion = motionOf(object)) motion->getForwardVector(&forward);
    return forward;
}

}  // namespace

// On false, out has not been written, so callers must test the result before using the position.
bool AIController::objectPosition(GameObject* object, DVec3* out) {
    MotionState* motion = motionOf(object);
    if (motion == nullptr) return false;
    motion->getPosition(out);
    return true;
}

// Without an owner or a body, offsets and bearings are measured from the world origin.
const DVec3& AIController::ownPosition() const {
    if (owner_ == nullptr || owner_->body == nullptr) return kOrigin;
    return owner_->body->position;
}

// The owner and group pointers are kept, not copied. The owner's object must already be set,
// because its order part is looked up here.
void AIController::initAI(ObjectState* owner, GameObject* group) {
    active_ = 1;
    order_ = 0;
    action_ = 0;
    actionValue_ = 0;
    stateBits_ = 0;
    thinkInterval_ = 4.0f;
    level_ = 1;
    // The link is one made in this process: the creation record's codec never brings one in.
    if (owner != nullptr && owner->creator != nullptr) {
        thinkInterval_ = owner->creator->getThinkInterval();
        level_ = owner->creator->getLevel();
    }
    RndInterface* rnd = moduleGlobals().rnd;
    // Starting at a random point of the interval spreads out the decisions of units created
    // together. The creator's interval has to be read before this draw.
    thinkTimer_ = rnd != nullptr ? rnd->rndRandomFloat(thinkInterval_) : 0.0f;
    value_ = 0.0f;
    waypoint_ = -1;
    owner_ = owner;
    group_ = group;
    groupPart_ = orderPartOf(group);
    ownOrderPart_ = owner != nullptr ? orderPartOf(owner->object) : nullptr;
    routeSource_ = nullptr;
    routeSourcePart_ = nullptr;
    clearTarget();
    clearSecondTarget();
    clearThirdTarget();
    secondMaximum_ = 0.0f;
    maximumRange_ = 0.0f;
}

int32_t AIController::getOrder(int32_t*) { return order_; }

int32_t AIController::handleRequest(int32_t, int32_t, void*) { return 0; }

// Naming the target already held returns 0 and leaves the slot alone; 0 also means that the handle
// found no active object.
int AIController::changeTarget(ObjectHandle id) {
    if (id == kNoObject || id == targetId_) return 0;
    return setTarget(id);
}

// The new threat must score strictly higher, so a tie keeps the current one. An empty slot scores
// 0, so even the first threat needs a positive score.
int AIController::offerThreat(ObjectHandle id) {
    if (id == kNoObject || id == secondTargetId_) return 0;
    if (scoreThreatByID(id) > scoreThreatByID(secondTargetId_)) return setSecondTarget(id);
    return 0;
}

int32_t AIController::groupQuery() { return groupPart_ != nullptr ? groupPart_->groupQuery() : 0; }

// With a route source, the index lives there and waypoint_ stays untouched. getWaypoint() makes
// the same choice, so the two must change together.
void AIController::setWaypoint(int32_t index) {
    if (routeSourcePart_ == nullptr)
        waypoint_ = index;
    else
        routeSourcePart_->setWaypoint(index);
}

int32_t AIController::getWaypoint() {
    return routeSourcePart_ == nullptr ? waypoint_ : routeSourcePart_->getWaypoint();
}

int32_t AIController::isWaypointReached(int32_t index, const double position[3]) {
    return groupPart_ != nullptr ? groupPart_->isWaypointReached(index, position) : 0;
}
int32_t AIController::getWaypointPosition(int32_t index, double out[3]) {
    return groupPart_ != nullptr ? groupPart_->getWaypointPosition(index, out) : 0;
}
// Having no group is reported as -1 here, while the position query above reports it as 0.
int32_t AIController::getWaypointRecord(int32_t index, void** out) {
    return groupPart_ != nullptr ? groupPart_->getWaypointRecord(index, out) : -1;
}
float AIController::groupFloatA(int32_t a) {
    return groupPart_ != nullptr ? groupPart_->groupFloatA(a) : 0.0f;
}
float AIController::groupFloatB(int32_t a) {
    return groupPart_ != nullptr ? groupPart_->groupFloatB(a) : 0.0f;
}

// The route source comes first, then the group's route at the controller's own index. With
// neither, the result is 0 and out is not written.
int32_t AIController::getCurrentWaypointPosition(double out[3]) {
    if (routeSourcePart_ != nullptr) return routeSourcePart_->getCurrentWaypointPosition(out);
    if (groupPart_ != nullptr) return groupPart_->getWaypointPosition(waypoint_, out);
    return 0;
}

int32_t AIController::getCurrentWaypointRecord(void** out) {
    if (routeSourcePart_ != nullptr) return routeSourcePart_->getCurrentWaypointRecord(out);
    if (groupPart_ != nullptr) return groupPart_->getWaypointRecord(waypoint_, out);
    return 0;
}

float AIController::groupFloatC() { return groupPart_ != nullptr ? groupPart_->groupFloatC() : 0.0f; }
float AIController::groupFloatD() { return groupPart_ != nullptr ? groupPart_->groupFloatD() : 0.0f; }

// The object and its order part are set together or both stay null, so testing the part is enough
// elsewhere. Passing kNoObject detaches the source and brings waypoint_ back into use.
void AIController::setWaypointSource(ObjectHandle source) {
    routeSourcePart_ = nullptr;
    routeSource_ = findObject(source);
    if (routeSource_ != nullptr) {
        routeSourcePart_ = orderPartOf(routeSource_);
        if (routeSourcePart_ == nullptr) routeSource_ = nullptr;
    }
}

void AIController::setVector(const float value[3]) {
    if (value != nullptr) vector_ = Vec3{value[0], value[1], value[2]};
}

// The value only grows until initAI() sets it back to 0: 3000 followed by 2000 leaves 3000.
void AIController::raiseMaximumRange(float r) {
    if (r > maximumRange_) maximumRange_ = r;
}

void AIController::raiseSecondMaximum(float r) {
    if (r > secondMaximum_) secondMaximum_ = r;
}

int32_t AIController::scoreTargetByID(ObjectHandle id) {
    GameObject* object = findObject(id);
    return object != nullptr ? scoreTarget(object) : 0;
}

int32_t AIController::scoreThreatByID(ObjectHandle id) {
    GameObject* object = findObject(id);
    return object != nullptr ? scoreThreat(object) : 0;
}

void AIController::think() {
    // This runs even while the controller is inactive, and before decide() and step(), so neither
    // starts with a slot whose object has gone inactive.
    dropLostObjects();
    if (active_ == 0) return;
    thinkTimer_ += owner_ != nullptr ? owner_->stepTime : 0.0f;
    if (thinkTimer_ > thinkInterval_) {
        // Subtracting keeps the remainder, so the average rhythm holds: with an interval of 4 s,
        // 3.9 s plus a 0.3 s step decides and leaves 0.2 s. At most one decision is made per call,
        // however long the step.
        thinkTimer_ -= thinkInterval_;
        decide();
    }
    step();
}

// The result is an offset from the owner, not a world position. k is flight time per unit of
// distance, so squared * k * k is the flight time squared: 1000 m at k = 0.002 gives 2 s and adds
// 0.5 * gravity * 4 to z.
void AIController::aimPointAt(Vec3* out, const DVec3* position, float k) {
    if (out == nullptr || position == nullptr) return;
    offsetTo(out, position);
    const float squared = vecLengthSquared(*out);
    out->z += 0.5f * objectModuleState().gravity * squared * k * k;
}

void AIController::aimPointAtObject(Vec3* out, GameObject* object, float k) {
    DVec3 position;
    if (objectPosition(object, &position)) aimPointAt(out, &position, k);
}

// The subtraction is done in double and only the difference is narrowed. At a coordinate of
// 1,000,000 a float moves in steps of 0.0625, which would make nearby offsets jump.
void AIController::offsetTo(Vec3* out, const DVec3* position) {
    if (out == nullptr || position == nullptr) return;
    const DVec3& own = ownPosition();
    *out = Vec3{static_cast<float>(position->x - own.x), static_cast<float>(position->y - own.y),
                static_cast<float>(position->z - own.z)};
}

void AIController::offsetToObject(Vec3* out, GameObject* object) {
    DVec3 position;
    if (objectPosition(object, &position)) offsetTo(out, &position);
}

// Returns the straight distance, or 1 with out unwritten when there is no motion part. climb is a
// rise per unit of distance: 0.05 at 1000 m lifts the point by 50 m. lead scales how much of the
// target's motion is added; 0 adds none.
float AIController::leadAimPoint(Vec3* out, GameObject* object, float k, float lead, float climb) {
    MotionState* motion = motionOf(object);
    if (motion == nullptr || out == nullptr) return 1.0f;
    DVec3 position;
    motion->getPosition(&position);
    offsetTo(out, &position);
    // Measured before z is raised, so the climb and gravity terms do not lengthen the flight time.
    const float d = vecLength(*out);
    out->z += d * climb;
    // The factor stretches the flight time: 1000 m at k = 0.001 counts as 1.2 s, for the gravity
    // term and the lead alike.
    const float t = 1.2f * d * k;
    out->z += 0.5f * objectModuleState().gravity * t * t;
    if (lead > 0.0f) {
        Vec3 velocity;
        motion->getVelocity(&velocity);
        out->x += t * lead * velocity.x;
        out->y += t * lead * velocity.y;
        out->z += t * lead * velocity.z;
    }
    return d;
}

// Differs from leadAimPoint() in using the plain flight time d * k, the target's full velocity and
// no climb. The last argument is ignored.
float AIController::ballisticLeadPoint(Vec3* out, GameObject* object, float k, float) {
    MotionState* motion = motionOf(object);
    if (motion == nullptr || out == nullptr) return 1.0f;
    DVec3 position;
    motion->getPosition(&position);
    offsetTo(out, &position);
    const float d = vecLength(*out);
    const float t = d * k;
    out->z += 0.5f * objectModuleState().gravity * t * t;
    Vec3 velocity;
    motion->getVelocity(&velocity);
    out->x += t * velocity.x;
    out->y += t * velocity.y;
    out->z += t * velocity.z;
    return d;
}

float AIController::bearingTo(const DVec3* position) {
    if (position == nullptr) return 0.0f;
    const DVec3& own = ownPosition();
    // x comes before y, so 0 points along +y and angles grow towards +x: a point 100 m along +x
    // gives pi / 2. Results lie between -pi and pi, so differences between headings need wrapping.
    return std::atan2(static_cast<float>(position->x - own.x), static_cast<float>(position->y - own.y));
}

float AIController::bearingToObject(GameObject* object) {
    DVec3 position;
    return objectPosition(object, &position) ? bearingTo(&position) : 0.0f;
}

// Finds the time t at which the owner, at its present speed s, can meet the moving point: |r + v
// t| = s t, which becomes (s^2 - |v|^2) t^2 - 2 (r . v) t - |r|^2 = 0. The bearing then leads to r
// + v t.
float AIController::interceptBearingOffset(GameObject* object, const float offset[2]) {
    MotionState* motion = motionOf(object);
    if (motion == nullptr) return 0.0f;
    DVec3 position;
    motion->getPosition(&position);
    const DVec3& own = ownPosition();
    Vec3 r{static_cast<float>(position.x - own.x), static_cast<float>(position.y - own.y), 0.0f};
    // The offset is added along the world's axes and is not turned with the target's heading.
    if (offset != nullptr) {
        r.x += offset[0];
        r.y += offset[1];
    }
    const float s = owner_ != nullptr ? owner_->forwardSpeed : 0.0f;
    float tmax = vecFastLength2D(r);
    // At 1 m/s or less the distance itself serves as the time limit, which avoids dividing by a
    // speed near 0.
    if (s > 1.0f) tmax /= s;
    Vec3 v;
    motion->getVelocity(&v);
    // A target as fast as the owner or faster still gets a bearing: the quadratic's first
    // coefficient is held at 1.
    float a = s * s - (v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(a > 1.0f)) a = 1.0f;
    const float b = -2.0f * (r.x * v.x + r.y * v.y);
    const float c = -(r.x * r.x + r.y * r.y);
    float t1 = 0.0f;
    float t2 = 0.0f;
    if (mathSolveQuadratic(a, b, c, &t1, &t2) == 0) return std::atan2(r.x, r.y);
    float t;
    if (t1 > 0.0f && t2 > 0.0f)
        t = t2 < t1 ? t2 : t1;
    else if (t1 > 0.0f)
        t = t1;
    else if (t2 > 0.0f)
        t = t2;
    else
        t = tmax;
    // The lead is capped at the time needed to reach the target's present place. For r = (0,
    // 1000), v = (10, 0) and s = 20 the root is about 57.7 s, the cap 50 s, and the bearing
    // atan2(500, 1000), about 27 degrees.
    if (tmax < t) t = tmax;
    return std::atan2(r.x + v.x * t, r.y + v.y * t);
}

float AIController::interceptBearing(GameObject* object) { return interceptBearingOffset(object, nullptr); }

// Horizontal distance over maximum range, squared, so thresholds must be squared too: 700 m of
// 3000 m gives about 0.054, under the 0.0625 of a quarter. A result of 0 can also mean no usable
// range or no position.
float AIController::rangeRatioSquared(GameObject* object) {
    DVec3 position;
    if (!(maximumRange_ > 1.0f) || !objectPosition(object, &position)) return 0.0f;
    const DVec3& own = ownPosition();
    const float dx = static_cast<float>(position.x - own.x);
    const float dy = static_cast<float>(position.y - own.y);
    return (dx * dx + dy * dy) / (maximumRange_ * maximumRange_);
}

// The stored pointers are asked directly, so the objects must still exist when this runs. Each
// part pointer is cleared with its object, because it was obtained from it.
void AIController::dropLostObjects() {
    if (group_ != nullptr && group_->isActive() == 0) {
        group_ = nullptr;
        groupPart_ = nullptr;
    }
    if (routeSource_ != nullptr && routeSource_->isActive() == 0) {
        routeSource_ = nullptr;
        routeSourcePart_ = nullptr;
    }
    if (target_ != nullptr && target_->isActive() == 0) clearTarget();
    if (secondTarget_ != nullptr && secondTarget_->isActive() == 0) clearSecondTarget();
    if (thirdTarget_ != nullptr && thirdTarget_->isActive() == 0) clearThirdTarget();
}

// The slot is emptied before the lookup, so a failed call leaves no target rather than the
// previous one. Handle and pointer are only ever set as a pair.
int AIController::setTargetSlot(ObjectHandle id, ObjectHandle* slotId, GameObject** slotObject) {
    *slotObject = nullptr;
    *slotId = kNoObject;
    GameObject* object = findObject(id);
    if (object == nullptr || object->isActive() == 0) return 0;
    *slotObject = object;
    *slotId = id;
    return 1;
}

int AIController::setTarget(ObjectHandle id) { return setTargetSlot(id, &targetId_, &target_); }
int AIController::setSecondTarget(ObjectHandle id) {
    return setTargetSlot(id, &secondTargetId_, &secondTarget_);
}
int AIController::setThirdTarget(ObjectHandle id) {
    return setTargetSlot(id, &thirdTargetId_, &thirdTarget_);
}

// Clearing the handle as well lets changeTarget() accept the same object again later.
void AIController::clearTarget() {
    target_ = nullptr;
    targetId_ = kNoObject;
}
void AIController::clearSecondTarget() {
    secondTarget_ = nullptr;
    secondTargetId_ = kNoObject;
}
void AIController::clearThirdTarget() {
    thirdTarget_ = nullptr;
    thirdTargetId_ = kNoObject;
}

int32_t AIController::scoreTarget(GameObject* object) {
    if (object == nullptr || object->isActive() == 0) return 0;
    const ObjectStatusBits& status = objectModuleState().status;
    const ObjectFlags flags = object->getObjectFlags();
    // The air bit is tested first, so an object with both bits is scored as an air target. With
    // neither bit it scores 0.
    if ((flags & status.air) != 0) return scoreAirTarget(object);
    if ((flags & status.ground) != 0) return scoreGroundTarget(object);
    return 0;
}

int32_t AIController::scoreThreat(GameObject* object) {
    if (object == nullptr || object->isActive() == 0) return 0;
    const ObjectStatusBits& status = objectModuleState().status;
    const ObjectFlags flags = object->getObjectFlags();
    if ((flags & status.air) != 0) return scoreAirThreat(object);
    if ((flags & status.ground) != 0) return scoreGroundThreat(object);
    return 0;
}

// trunc (100 (1 - |d|^2 / R^2)); 0 while the range is 0 (nothing to scale by).
int32_t AIController::rangeTerm(const Vec3& d, float range) const {
    // The term falls with the square of the distance and goes negative beyond the range: 75 at
    // half the range, 0 at its edge, -300 at twice the range.
    if (!(range > 0.0f)) return 0;
    return truncToInt32(100.0f * (1.0f - vecLengthSquared(d) / (range * range)));
}

namespace {

Vec3 ownForward(const ObjectState* owner) {
    if (owner == nullptr || owner->body == nullptr) return Vec3{0.0f, 0.0f, 0.0f};
    return owner->body->orientation.forward;
}

// A tiny range can push the range term towards the int32 limit, so the sum is formed in 64 bits
// and clamped instead of overflowing.
int32_t sumTerms(int32_t a, int32_t b, int32_t c) {
    const int64_t sum = static_cast<int64_t>(a) + b + c;
    return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum));
}

}  // namespace

// u points from the owner to the target. The score rewards closeness, a target ahead of the owner,
// and a target facing away: straight ahead at half range, one flying away gets about 75 + 100 + 50
// = 225, one coming head-on 125.
int32_t AIController::scoreAirTarget(GameObject* object) {
    DVec3 position;
    if (!objectPosition(object, &position)) return 0;
    const DVec3& own = ownPosition();
    const Vec3 d = toFloat(DVec3{position.x - own.x, position.y - own.y, position.z - own.z});
    const Vec3 u = unitOf(d);
    return sumTerms(rangeTerm(d, maximumRange_), truncToInt32(100.0f * vecDot(ownForward(owner_), u)),
                    truncToInt32(50.0f * vecDot(forwardOf(object), u)));
}

// A ground target's own facing is left out, so the score tops out at about 200.
int32_t AIController::scoreGroundTarget(GameObject* object) {
    DVec3 position;
    if (!objectPosition(object, &position)) return 0;
    const DVec3& own = ownPosition();
    const Vec3 d = toFloat(DVec3{position.x - own.x, position.y - own.y, position.z - own.z});
    const Vec3 u = unitOf(d);
    return sumTerms(rangeTerm(d, maximumRange_), truncToInt32(100.0f * vecDot(ownForward(owner_), u)), 0);
}

// The direction is reversed here: u points from the threat to the owner, and the range is the
// threat's own. A threat at half its range, aimed at an owner flying away from it, gets about 75 +
// 50 + 100 = 225. Without an order part the range term is 0.
int32_t AIController::scoreAirThreat(GameObject* object) {
    DVec3 position;
    if (!objectPosition(object, &position)) return 0;
    const DVec3& own = ownPosition();
    const Vec3 d = toFloat(DVec3{own.x - position.x, own.y - position.y, own.z - position.z});
    const Vec3 u = unitOf(d);
    AIOrderPart* part = orderPartOf(object);
    const float range = part != nullptr ? part->getMaximumRange() : 0.0f;
    return sumTerms(rangeTerm(d, range), truncToInt32(50.0f * vecDot(ownForward(owner_), u)),
                    truncToInt32(100.0f * vecDot(forwardOf(object), u)));
}

// The threat's facing does not count, so the score stays near 150 at most, with the facing term
// positive when the owner heads away.
int32_t AIController::scoreGroundThreat(GameObject* object) {
    DVec3 position;
    if (!objectPosition(object, &position)) return 0;
    const DVec3& own = ownPosition();
    const Vec3 d = toFloat(DVec3{own.x - position.x, own.y - position.y, own.z - position.z});
    const Vec3 u = unitOf(d);
    AIOrderPart* part = orderPartOf(object);
    const float range = part != nullptr ? part->getMaximumRange() : 0.0f;
    return sumTerms(rangeTerm(d, range), truncToInt32(50.0f * vecDot(ownForward(owner_), u)), 0);
}

// The second argument has no effect on the roll, here or in rollChanceAgain().
int AIController::rollChance(int percent, int) { return chancePercent(percent); }
int AIController::rollChanceAgain(int percent, int) { return chancePercent(percent); }
