// GroupObject: the formation object that stands for a whole flight of aircraft or ground group in the
// object list, the base of the aircraft formation (Flightgroup) and the ground formation. It keeps the
// member handles by slot, wakes the group when the mission time reaches its activation time, follows
// its lead member (the first member alive), keeps the group's route, logs its activation (event kind
// 12) and every waypoint passed (kind 13) to mission control, and answers its members, the mission,
// the radio and the scripts through its parts:
//   kind 2 the object, 3 ObjectInfo, 4 MotionState, 10 AIOrderPart, 13 GroupMembersPart.
// Every module that makes formations compiles this code in and fills formationServices() for it.
#pragma once

#include <cstdint>

#include "objects/formation/formation_route.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/object_parts.h"

class GroupObject : public GameObject,
                    public ObjectInfo,
                    public MotionState,
                    public AIOrderPart,
                    public GroupMembersPart {
public:
    GroupObject() = default;
    ~GroupObject() override;

    int getInterface(int32_t kind, void** out) override;
    // One simulation step (Part of the group's life: activation, recount, lead, route, events).
    void update(float dt) override;
    // Route and members freed, name freed, inactive.
    void onRelease() override;

    // 17: wakes (flag set) or puts to sleep every member: AWAKE and ASLEEP swapped; then awake = flag.
    virtual void setAwake(int32_t flag);
    // 18: the member's executeCommand when the slot holds an active member with an order part; else 0.
    int32_t commandMember(int32_t slot, int32_t command, int32_t a, void* value);
    // 19: executeCommand on every active member other than the excluded one, in slot order; the OR
    // of the answers (0 when none).
    int32_t commandOthers(int32_t command, ObjectHandle excluded, void* value);

    // ObjectInfo (kind 3).
    const char* getName() override { return name_ != nullptr ? name_ : ""; }
    const char* getTypeFullName() override { return nullptr; }
    int32_t getInfoId() override { return -1; }
    void getTypeRecord(void** out) override;
    float getForwardSpeed() override { return speed_; }
    float getHeading() override { return heading_; }
    float getFloatValue(int32_t) override { return 0.0f; }
    int32_t getProperty(int32_t) override { return 0; }
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

    // MotionState (kind 4): the group's position only.
    void getPosition(DVec3* out) override;
    void getVelocity(Vec3*) override {}
    void getOrientation(Matrix3*) override {}
    void getForwardVector(Vec3*) override {}
    void getAngles(Vec3*) override {}
    void setPosition(const DVec3* position) override;
    void setVelocity(const Vec3*) override {}
    void setOrientationMatrix(const Matrix3*) override {}
    void setAngles(const Vec3*) override {}

    // AIOrderPart (kind 10): the route's answers.
    int32_t getOrderKind() override { return -1; }
    int32_t giveOrder(int32_t, int32_t) override { return route_ != nullptr ? route_->acceptOrder() : 0; }
    int32_t getOrder(int32_t*) override { return route_ != nullptr ? route_->getCurrentKind() : 0; }
    int32_t executeCommand(int32_t, int32_t, void*) override { return 1; }
    int32_t changeTarget(ObjectHandle target) override;
    int32_t offerThreat(ObjectHandle other) override;
    ObjectHandle getTargetID() override;
    ObjectHandle getSecondTargetID() override;
    ObjectHandle getPlayerTargetID() override { return kNoObject; }
    int32_t groupQuery() override { return route_ != nullptr ? route_->getWaypointCount() : 0; }
    void setWaypoint(int32_t index) override;
    int32_t getWaypoint() override { return route_ != nullptr ? route_->getCurrentWaypoint() : 0; }
    int32_t isWaypointReached(int32_t index, const double position[3]) override;
    int32_t getWaypointPosition(int32_t index, double out[3]) override;
    int32_t getWaypointRecord(int32_t index, void** out) override;
    float groupFloatA(int32_t) override { return 0.0f; }
    float groupFloatB(int32_t index) override;
    int32_t getCurrentWaypointPosition(double out[3]) override;
    int32_t getCurrentWaypointRecord(void** out) override;
    float groupFloatC() override { return route_ != nullptr ? route_->getHeading() : 0.0f; }
    float groupFloatD() override;
    void setWaypointSource(ObjectHandle) override {}
    void setVector(const float[3]) override {}
    void setValue(float) override {}
    // The largest answer of the members' operations 25 to 28 (starting from 0; 27 and 28 give 0 for
    // -1).
    float getMaximumRange() override;
    float getSecondMaximum() override;
    int32_t scoreTargetByID(ObjectHandle id) override;
    int32_t scoreThreatByID(ObjectHandle id) override;

    // GroupMembersPart (kind 13).
    int32_t getAliveCount() override { return aliveCount_; }
    int32_t getSlotCount() override { return slotCount_; }
    int32_t copyMembers(int32_t* out) override;
    ObjectHandle getMember(int32_t slot) override;
    ObjectHandle getLead(int32_t a) override;
    ObjectHandle setMember(int32_t slot, ObjectHandle handle) override;
    int32_t getFlightIndex() override { return -1; }
    int32_t indexOf(ObjectHandle handle) override;
    int32_t rankOf(ObjectHandle handle) override;
    void setGroupActive(int32_t flag) override;
    int32_t isAwake() override { return awake_; }

    FormationRoute* route() { return route_; }
    float activationTime() const { return activationTime_; }
    const double* position() const { return position_; }

protected:
    // Allocates the member slots (all -1); 0 without memory.
    int allocateSlots(int32_t count);
    void setName(const char* name);
    // The member in a slot when its object exists; null otherwise.
    GameObject* memberObject(int32_t slot);
    // Whether a member counts as alive: it exists and is active or asleep.
    bool memberAlive(GameObject* member);
    static AIOrderPart* orderPartOf(GameObject* object);
    void logEvent(int32_t kind, int32_t count, int32_t value, bool withPosition);

    char* name_ = nullptr;
    FormationRoute* route_ = nullptr;
    int32_t aliveCount_ = 0;
    double position_[3] = {0.0, 0.0, 0.0};
    float heading_ = 0.0f;
    float speed_ = 0.0f;
    float activationTime_ = -1.0f;
    int32_t awake_ = 0;
    int32_t currentMember_ = -1;
    int32_t slotCount_ = 0;
    ObjectHandle* members_ = nullptr;
};
