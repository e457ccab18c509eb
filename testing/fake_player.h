// A player vehicle for the tests of the flight's own code (the flight engine, views, the head-up
// display): a GameObject that hands out its information part (properties a test sets), its motion
// state (position, velocity, orientation fields), its order part (commands written down, the
// current target from a field) and its view part (cockpit draws written down). Active from the
// start; every other part and query answers null, 0 or -1.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"

namespace testkit {

class FakePlayer final : public GameObject,
                         public ObjectInfo,
                         public MotionState,
                         public AIOrderPart,
                         public ViewPart {
public:
    FakePlayer() { active_ = 1; }

    int getInterface(int32_t kind, void** out) override;

    // ObjectInfo
    const char* getName() override { return "Player"; }
    const char* getTypeFullName() override { return "Player"; }
    int32_t getInfoId() override { return 0; }
    void getTypeRecord(void** out) override;
    float getForwardSpeed() override { return velocity.y; }
    float getHeading() override { return 0.0f; }
    float getFloatValue(int32_t) override { return 0.0f; }
    int32_t getProperty(int32_t id) override;
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    // MotionState
    void getPosition(DVec3* out) override { *out = position; }
    void getVelocity(Vec3* out) override { *out = velocity; }
    void getOrientation(Matrix3* out) override { *out = orientation; }
    void getForwardVector(Vec3* out) override { *out = orientation.forward; }
    void getAngles(Vec3* out) override { *out = Vec3{0.0f, 0.0f, 0.0f}; }
    void setPosition(const DVec3* p) override { position = *p; }
    void setVelocity(const Vec3* v) override { velocity = *v; }
    void setOrientationMatrix(const Matrix3* m) override { orientation = *m; }
    void setAngles(const Vec3*) override {}

    // AIOrderPart
    int32_t getOrderKind() override { return -1; }
    int32_t giveOrder(int32_t, int32_t) override { return 0; }
    int32_t getOrder(int32_t*) override { return 0; }
    int32_t executeCommand(int32_t code, int32_t objectId, void* argument) override;
    int32_t changeTarget(ObjectHandle) override { return 0; }
    int32_t offerThreat(ObjectHandle) override { return 0; }
    ObjectHandle getTargetID() override { return target; }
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

    // ViewPart
    void getViewOrientation(float out[9]) override;
    void getEyePosition(double out[3]) override;
    void drawCockpit(int32_t value, int32_t flag) override;
    int getViewLimits(const float[3], float*, float*, float*, float*) override { return 0; }

    std::map<int32_t, int32_t> properties;  // getProperty answers; -1 for others
    DVec3 position{0.0, 0.0, 1000.0};
    Vec3 velocity{0.0f, 100.0f, 0.0f};
    Matrix3 orientation{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ObjectHandle target = kNoObject;
    std::vector<std::string> calls;  // "executeCommand 63 -1", "drawCockpit 0 0"
};

}  // namespace testkit
