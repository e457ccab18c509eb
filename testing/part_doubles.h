// Bases of the object doubles: an order part that takes no order and answers nothing, and a motion
// state that keeps what is set. A double derives from them next to GameObject, overrides what its
// tests look at and answers getInterface itself.
#pragma once

#include "support/interfaces/object_parts.h"

namespace testkit {

// Every order is refused, every query answers 0, the order kind -1 and the targets no object.
class IdleOrderPart : public AIOrderPart {
public:
    int32_t getOrderKind() override { return -1; }
    int32_t giveOrder(int32_t, int32_t) override { return 0; }
    int32_t getOrder(int32_t*) override { return 0; }
    int32_t executeCommand(int32_t, int32_t, void*) override { return 0; }
    int32_t changeTarget(ObjectHandle) override { return 0; }
    int32_t offerThreat(ObjectHandle) override { return 0; }
    ObjectHandle getTargetID() override { return kNoObject; }
    ObjectHandle getSecondTargetID() override { return kNoObject; }
    ObjectHandle getPlayerTargetID() override { return kNoObject; }
    int32_t groupQuery() override { return 0; }
    void setWaypoint(int32_t) override {}
    int32_t getWaypoint() override { return 0; }
    int32_t groupQueryA(int32_t, int32_t) override { return 0; }
    int32_t groupQueryB(int32_t, int32_t) override { return 0; }
    int32_t groupQueryC(int32_t, int32_t) override { return 0; }
    float groupFloatA(int32_t) override { return 0.0f; }
    float groupFloatB(int32_t) override { return 0.0f; }
    int32_t routeQueryA(int32_t) override { return 0; }
    int32_t routeQueryB(int32_t) override { return 0; }
    float groupFloatC() override { return 0.0f; }
    float groupFloatD() override { return 0.0f; }
    void setWaypointSource(ObjectHandle) override {}
    void setVector(const float[3]) override {}
    void setValue(float) override {}
    float getMaximumRange() override { return 0.0f; }
    float getSecondMaximum() override { return 0.0f; }
    int32_t scoreTargetByID(ObjectHandle) override { return 0; }
    int32_t scoreThreatByID(ObjectHandle) override { return 0; }
};

// Position, velocity and orientation as fields that the setters write; the angles are zero and
// setting them does nothing.
class StoredMotion : public MotionState {
public:
    StoredMotion() = default;
    StoredMotion(const DVec3& p, const Vec3& v, const Matrix3& m)
        : position(p), velocity(v), orientation(m) {}

    void getPosition(DVec3* out) override { *out = position; }
    void getVelocity(Vec3* out) override { *out = velocity; }
    void getOrientation(Matrix3* out) override { *out = orientation; }
    void getForwardVector(Vec3* out) override { *out = orientation.forward; }
    void getAngles(Vec3* out) override { *out = Vec3{0.0f, 0.0f, 0.0f}; }
    void setPosition(const DVec3* p) override { position = *p; }
    void setVelocity(const Vec3* v) override { velocity = *v; }
    void setOrientationMatrix(const Matrix3* m) override { orientation = *m; }
    void setAngles(const Vec3*) override {}

    DVec3 position{};
    Vec3 velocity{};
    Matrix3 orientation{};
};

}  // namespace testkit
