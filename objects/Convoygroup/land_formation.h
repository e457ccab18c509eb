// LandFormation: the formation object of a ground or naval group, made by mission control from the
// group's ground mission record (which stays the mission's). It creates the units through mission
// control (static units, vehicles or ships by the record's flags), names them by unit, section and
// position ("RED COLUMN 1-1-1", "RED COLUMN 2-1-1"), gives each its leader and formation offset,
// and leads them along the group's route: the units' AI asks it for the group's state (1 while
// route points remain, 5 after) and its route points.
//
// Leaders: the first member made leads the group; a member that begins a unit follows the group's
// lead, a member that begins a section follows its unit's first member, every other member follows
// its section's first member, each with its offset relative to its leader's.
#pragma once

#include <cstdint>

#include "objects/formation/group_object.h"

struct GroundMissionRecord;
class ObjectType;

// Flags of the record that choose the members' object type.
inline constexpr int32_t kGroupMobileObjects = 0x1000000;
inline constexpr int32_t kGroupNavalUnits = 0x2000000;
// The most members a group makes.
inline constexpr int32_t kGroupMaxMembers = 32;

// The object types and group of the members (-1 where the object list has none).
struct LandFormationTypes {
    int32_t staticType = -1;   // "Landfixture"
    int32_t vehicleType = -1;  // "Landvehicle"
    int32_t shipType = -1;     // "Shipmodel"
    int32_t group = -1;        // "LandfixtureGroup"
};

class LandFormation final : public GroupObject {
public:
    LandFormation(ObjectType* typeObject, const LandFormationTypes& types)
        : typeObject_(typeObject), types_(types) {}

    // Builds the group from the record: Size below 1 leaves it inactive and makes nothing; Size
    // above 32 makes 32 (logged).
    void initFromRecord(GroundMissionRecord* record);

    int getInterface(int32_t kind, void** out) override;
    // 1 while the route has a waypoint left, else 5.
    int32_t getOrder(int32_t* value) override;
    // 0: the activation time := *(float*)value; 1: it grows by *(float*)value; both answer 1. Without
    // a value, and every other command: 0.
    int32_t executeCommand(int32_t code, int32_t objectId, void* value) override;

    int32_t isStatic() const { return static_; }
    GroundMissionRecord* record() const { return record_; }

private:
    ObjectType* typeObject_;
    LandFormationTypes types_;
    int32_t static_ = 0;
    GroundMissionRecord* record_ = nullptr;
};
