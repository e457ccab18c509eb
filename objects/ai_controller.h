// The AI controller of a damageable object, as the object calls it: initAI when it is handed over,
// think every step, setActive(0) once the object is removed, the release hook when the object lets
// go of it, and the orders and queries that the object's AIOrderPart passes on. Operations in slot
// order; the full controller base with its think timer, targets and scores replaces this
// declaration.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class GameObject;
struct ObjectState;

class AIController {
public:
    virtual ~AIController() = default;
    virtual void initAI(ObjectState* owner, GameObject* group) = 0;
    virtual void releaseController() {}
    virtual int isActive() = 0;
    virtual void setActive(int active) = 0;
    // 5
    virtual uint32_t getStateBits() = 0;
    virtual void setStateBits(uint32_t bits) = 0;
    virtual void addStateBits(uint32_t mask) = 0;
    virtual void clearStateBits(uint32_t mask) = 0;
    virtual int32_t giveOrder(int32_t order, int32_t a, int32_t b) = 0;
    // 10
    virtual int32_t getOrder(int32_t unused) = 0;
    virtual int32_t queryOrder(int32_t a, int32_t b, int32_t c) = 0;
    virtual void requestThink() = 0;
    virtual int32_t changeTarget(ObjectHandle target) = 0;
    virtual int32_t offerThreat(ObjectHandle other) = 0;
    // 15
    virtual ObjectHandle getTargetID() = 0;
    virtual ObjectHandle getSecondTargetID() = 0;
    virtual int32_t groupQuery() = 0;
    virtual void setWaypoint(int32_t index) = 0;
    virtual int32_t getWaypoint() = 0;
    // 20
    virtual int32_t groupQueryA(int32_t a, int32_t b) = 0;
    virtual int32_t groupQueryB(int32_t a, int32_t b) = 0;
    virtual int32_t groupQueryC(int32_t a, int32_t b) = 0;
    virtual float groupFloatA(int32_t a) = 0;
    virtual float groupFloatB(int32_t a) = 0;
    // 25
    virtual int32_t routeQueryA(int32_t x) = 0;
    virtual int32_t routeQueryB(int32_t x) = 0;
    virtual float groupFloatC() = 0;
    virtual float groupFloatD() = 0;
    virtual void setWaypointSource(ObjectHandle source) = 0;
    // 30
    virtual void setVector(const float v[3]) = 0;
    virtual void setValue(float value) = 0;
    virtual float getValue() = 0;
    virtual void raiseMaximumRange(float r) = 0;
    virtual void raiseSecondMaximum(float r) = 0;
    // 35
    virtual float getMaximumRange() = 0;
    virtual float getSecondMaximum() = 0;
    virtual int32_t scoreTargetByID(ObjectHandle id) = 0;
    virtual int32_t scoreThreatByID(ObjectHandle id) = 0;
    virtual void think() = 0;
};
