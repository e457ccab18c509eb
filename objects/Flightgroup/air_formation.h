// AirFormation: the formation object of one flight of aircraft, made by mission control from the
// flight's aircraft mission record (which stays the mission's). It creates the aircraft through
// mission control, names them by element and position ("FALCON 11", "FALCON 12", "FALCON 21"), gives
// each its leader and formation offset, fits the route's waypoints to the ground or the carrier deck,
// and runs the flight: asleep until its start time, the take-off from an airfield (one member at a
// time, the next told to go when the last is 250 m out) or from a carrier (one every 10 s), or the
// start in the air in formation; and it answers its members' questions.
#pragma once

#include <cstdint>

#include "objects/formation/group_object.h"

struct AircraftMissionRecord;
struct MissionWaypoint;

class AirFormation final : public GroupObject {
public:
    AirFormation() = default;
    ~AirFormation() override;

    // Builds the flight from the record (a record of Size below 1 leaves the formation inactive).
    void initFromRecord(AircraftMissionRecord* record);

    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void onRelease() override;
    void setAwake(int32_t flag) override;

    // 20-24.
    // Puts every active member in the air in its formation slot around the group, heading for the
    // current waypoint at its speed: 1; 0 before the activation time.
    int32_t startInAir();
    // Every active member after the first follows the one before it 200 m behind: 1 when any was
    // ordered.
    int32_t formTrail(ObjectHandle excluded);
    // A member reports itself in the air: 1 when an alive member follows it in the slots.
    int32_t reportAirborne(ObjectHandle member);
    void moveUpTakeoffQueue();
    void launchNextMember();
    // 25-31: the flight's tactics (air_formation_tactics.cpp).
    // Splits the enemy flight of *target among the elements the member answers for: 1 when *target
    // was newly claimed, else 0 (the shared target of command 52 is then *target when that flight is
    // the own objective).
    int32_t assignTargets(ObjectHandle member, int32_t* target);
    // 1 when the member may take *target: 0 for -1, and while the objective is pending for targets
    // that are not the mission's; else isTargetFree.
    int32_t mayAttackTarget(ObjectHandle member, int32_t* target);
    // The ground target the member should attack next; -1 when none.
    ObjectHandle findGroundTarget(ObjectHandle member);
    // Element 0..3 takes the formation set *set (from 1): 1 when any member was found.
    int32_t setElementSpacing(int32_t element, int16_t* set);
    // The element leads take the formation set *set (from 1): 1 (0 without a value).
    int32_t setFlightSpacing(int16_t* set);
    // 0 when a member other than the asking one has the target as its current target.
    int32_t isTargetFree(ObjectHandle member, ObjectHandle target);
    // The area's nearest free working radar, else (unless radars only) launcher or gun; -1 none.
    ObjectHandle findAreaDefenceTarget(int32_t area, ObjectHandle member, int32_t radarsOnly);

    // AIOrderPart operations of the aircraft formation.
    int32_t getOrderKind() override;
    int32_t getOrder(int32_t* a) override;
    int32_t executeCommand(int32_t command, int32_t a, void* value) override;
    ObjectHandle getPlayerTargetID() override;
    int32_t isWaypointReached(int32_t index, const double position[3]) override;
    // GroupMembersPart: the record's flight index.
    int32_t getFlightIndex() override;

    // For the tests and the module's log.
    int32_t elementSize() const { return elementSize_; }
    int32_t sectionSize() const { return sectionSize_; }
    int32_t airborne() const { return airborne_; }
    int32_t takeoffMember() const { return takeoffMember_; }
    GameObject* carrier() const { return carrier_; }

private:
    void fitWaypointsToGround(int32_t count);
    void findCarrier();
    void createMembers();
    void followCarrier(int32_t kind);
    void takeOff(float dt);
    // The carrier's position; 0 without a carrier or its motion state.
    int carrierPosition(double out[3]);
    void sendFlightOperations(int32_t flag);
    // The member's position; 0 when it or its motion state is gone.
    int memberPosition(int32_t slot, double out[3]);
    bool memberActive(int32_t slot);
    // Whether the flight's own objective is still pending (its flight record's status 0).
    bool objectivePending();

    AircraftMissionRecord* record_ = nullptr;
    double startPoint_[3] = {0.0, 0.0, 0.0};
    int16_t takeoffHold_ = 0;
    int16_t takeoffStarted_ = 0;
    int16_t runwayOccupied_ = 0;
    int16_t memberCleared_ = 0;
    int16_t takeoffMember_ = 0;
    int16_t airborne_ = 0;
    int16_t reportedCount_ = 0;
    int16_t elementSize_ = 1;
    int16_t sectionSize_ = 1;
    ObjectHandle sharedTarget_ = kNoObject;
    float launchTimer_ = 0.0f;
    int16_t allowedMembers_ = 0;
    int16_t launchGranted_ = 0;
    MissionWaypoint* routeCopy_ = nullptr;
    int32_t routeCount_ = 0;
    GameObject* carrier_ = nullptr;
    int32_t flightOperations_ = 0;
    int32_t size_ = 0;  // the record's Size, limited to the member slots there are
};
