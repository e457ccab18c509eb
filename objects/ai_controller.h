// AIController: the base of the AI that drives an object (the aircraft's pilot, the ground units).
// The object type constructs it as a member of the object and hands it over with setController;
// the object's step calls think. The base keeps what every AI shares: the think timer that runs the
// derived class's periodic decision every few seconds, three remembered targets, the links to the
// unit's group and route source with their order parts (AIOrderPart), a waypoint index, two range
// values, and the geometry of aiming, bearings, interception and scores. Orders (giveOrder) and
// decisions are the derived class's.
//
// Operations in slot order; derived classes append theirs after playerStep. Positions are world
// positions read through the objects' MotionState; the own position is the owner's rigid body's.
// Game thread only.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

class GameObject;
class AIOrderPart;
struct ObjectState;

class AIController {
public:
    AIController() = default;
    AIController(const AIController&) = delete;
    AIController& operator=(const AIController&) = delete;

    virtual ~AIController() = default;
    // Active, the timer at a random phase of the interval, links and targets cleared; the interval
    // and level from the owner's creator link when it has one (4.0 s and 1 otherwise).
    virtual void initAI(ObjectState* owner, GameObject* group);
    // Called when the object releases the controller; nothing here.
    virtual void releaseHook() {}
    virtual int isActive() { return active_; }
    virtual void setActive(int active) { active_ = active; }
    virtual uint32_t getStateBits() { return stateBits_; }
    virtual void setStateBits(uint32_t bits) { stateBits_ = bits; }
    virtual void addStateBits(uint32_t mask) { stateBits_ |= mask; }
    virtual void clearStateBits(uint32_t mask) { stateBits_ &= ~mask; }
    // 1 accepted, 0 refused.
    virtual int32_t giveOrder(int32_t order, int32_t value) = 0;
    virtual int32_t getOrder(int32_t* value);
    // A request of another object or of mission control; 0 here.
    virtual int32_t handleRequest(int32_t request, int32_t a, void* b);
    virtual void requestThink() { forceThink(); }
    // 0 for -1 and for the current target; otherwise setTarget.
    virtual int changeTarget(ObjectHandle id);
    // Takes the id as the second target when it scores higher as a threat than the current one.
    virtual int offerThreat(ObjectHandle id);
    virtual ObjectHandle getTargetID() { return targetId_; }
    virtual ObjectHandle getSecondTargetID() { return secondTargetId_; }
    // Group and route queries, forwarded to the group's or the route source's order part (their
    // meaning is the formations' and the derived controllers').
    virtual int32_t groupQuery();
    virtual void setWaypoint(int32_t index);
    virtual int32_t getWaypoint();
    virtual int32_t isWaypointReached(int32_t index, const double position[3]);
    virtual int32_t getWaypointPosition(int32_t index, double out[3]);
    virtual int32_t getWaypointRecord(int32_t index, void** out);
    virtual float groupFloatA(int32_t a);
    virtual float groupFloatB(int32_t a);
    virtual int32_t getCurrentWaypointPosition(double out[3]);
    virtual int32_t getCurrentWaypointRecord(void** out);
    virtual float groupFloatC();
    virtual float groupFloatD();
    // The object with that handle and its order part become the route source (both forgotten when
    // either is missing).
    virtual void setWaypointSource(ObjectHandle source);
    virtual void setVector(const float value[3]);
    virtual void setValue(float value) { value_ = value; }
    virtual float getValue() { return value_; }
    virtual void raiseMaximumRange(float r);
    virtual void raiseSecondMaximum(float r);
    virtual float getMaximumRange() { return maximumRange_; }
    virtual float getSecondMaximum() { return secondMaximum_; }
    // 0 for -1 or an id the object manager does not find.
    virtual int32_t scoreTargetByID(ObjectHandle id);
    virtual int32_t scoreThreatByID(ObjectHandle id);
    // Drops lost objects; while active, advances the timer by the owner's step time, runs decide
    // when it passes the interval, and step every time.
    virtual void think();
    // out = position - own position, its z raised by g |out|^2 k^2 / 2 (k: seconds per metre).
    virtual void aimPointAt(Vec3* out, const DVec3* position, float k);
    virtual void aimPointAtObject(Vec3* out, GameObject* object, float k);
    virtual void offsetTo(Vec3* out, const DVec3* position);
    virtual void offsetToObject(Vec3* out, GameObject* object);
    // The aim offset with climb, drop over 1.2 times the flight time and a share of the target's
    // velocity; the distance (1.0 and out unchanged for no object).
    virtual float leadAimPoint(Vec3* out, GameObject* object, float k, float lead, float climb);
    virtual float ballisticLeadPoint(Vec3* out, GameObject* object, float k, float unused);
    // Radians from the world y axis towards x.
    virtual float bearingTo(const DVec3* position);
    virtual float bearingToObject(GameObject* object);
    // The bearing that meets the object (offset by a horizontal offset) at the owner's speed.
    virtual float interceptBearingOffset(GameObject* object, const float offset[2]);
    virtual float interceptBearing(GameObject* object);
    virtual int32_t getLevel() { return level_; }
    // Horizontal distance squared over the maximum range squared; 0 unless the range exceeds 1.
    virtual float rangeRatioSquared(GameObject* object);
    // Forgets the group, the route source and the targets whose objects are no longer active.
    virtual void dropLostObjects();
    // The periodic decision and the per-step steering of the derived class; nothing here.
    virtual void decide() {}
    virtual void step() {}
    // 1 and the object when the handle names an active object; 0 and none otherwise.
    virtual int setTarget(ObjectHandle id);
    virtual int setSecondTarget(ObjectHandle id);
    virtual int setThirdTarget(ObjectHandle id);
    virtual void clearTarget();
    virtual void clearSecondTarget();
    virtual void clearThirdTarget();
    // By the object's AIR or GROUND flag; 0 for no object, an inactive one or neither flag.
    virtual int32_t scoreTarget(GameObject* object);
    virtual int32_t scoreThreat(GameObject* object);
    // Ahead and flying away scores highest. The range term is 0 while the maximum range is 0.
    virtual int32_t scoreAirTarget(GameObject* object);
    virtual int32_t scoreGroundTarget(GameObject* object);
    // Behind the owner and pointing at it scores highest. The range term uses the other object's
    // maximum range, asked through its order part; 0 without one or while that range is 0.
    virtual int32_t scoreAirThreat(GameObject* object);
    virtual int32_t scoreGroundThreat(GameObject* object);
    virtual int rollChance(int percent, int unused);
    virtual int rollChanceAgain(int percent, int unused);
    // The next think runs the periodic decision.
    virtual void forceThink() { thinkTimer_ = thinkInterval_ + 1.0f; }
    // The first operation of the derived classes: the step of a player-controlled vehicle, called in
    // place of think. Nothing here.
    virtual void playerStep() {}

    float thinkTimer() const { return thinkTimer_; }
    float thinkInterval() const { return thinkInterval_; }
    GameObject* targetObject() const { return target_; }
    GameObject* routeSource() const { return routeSource_; }
    GameObject* group() const { return group_; }

protected:
    // The world position of an object through its MotionState; false without one.
    static bool objectPosition(GameObject* object, DVec3* out);
    const DVec3& ownPosition() const;
    int setTargetSlot(ObjectHandle id, ObjectHandle* slotId, GameObject** slotObject);
    int32_t rangeTerm(const Vec3& d, float range) const;

    int32_t active_ = 0;
    int32_t order_ = 0;
    int32_t action_ = 0;
    int32_t actionValue_ = 0;
    uint32_t stateBits_ = 0;
    float thinkTimer_ = 0.0f;
    float thinkInterval_ = 4.0f;
    int32_t waypoint_ = -1;
    int32_t level_ = 1;
    ObjectHandle targetId_ = kNoObject;
    ObjectHandle secondTargetId_ = kNoObject;
    ObjectHandle thirdTargetId_ = kNoObject;
    GameObject* target_ = nullptr;
    GameObject* secondTarget_ = nullptr;
    GameObject* thirdTarget_ = nullptr;
    GameObject* routeSource_ = nullptr;
    AIOrderPart* routeSourcePart_ = nullptr;
    GameObject* group_ = nullptr;
    AIOrderPart* groupPart_ = nullptr;
    Vec3 vector_{};
    float value_ = 0.0f;
    ObjectState* owner_ = nullptr;
    AIOrderPart* ownOrderPart_ = nullptr;
    float secondMaximum_ = 0.0f;
    float maximumRange_ = 0.0f;
};
