// Object and flight look-ups of the radio and the time skip.
#include "missions/core/radio/radio_world.h"

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"

namespace radio {

// The other look-ups go through here, so the checks for an empty handle and for a missing object
// service are made in one place.
GameObject* objectOf(MissionControlBase& control, ObjectHandle handle) {
    if (handle == kNoObject || control.obj == nullptr) return nullptr;
    return control.obj->objGetObject(handle);
}

bool isActive(MissionControlBase& control, ObjectHandle handle) {
    GameObject* object = objectOf(control, handle);
    return object != nullptr && object->isActive() != 0;
}

MotionState* motionOf(MissionControlBase& control, ObjectHandle handle) {
    // A successful objectOf also proves that control.obj is not null, which the interface request
    // below depends on. The part stays null unless that request fills it in.
    if (objectOf(control, handle) == nullptr) return nullptr;
    void* part = nullptr;
    control.obj->objGetObjectInterface(handle, kInterfaceMotionState, &part);
    return static_cast<MotionState*>(part);
}

// On false, the output is left untouched, so callers must test the result before reading it.
bool positionOf(MissionControlBase& control, ObjectHandle handle, DVec3& out) {
    MotionState* motion = motionOf(control, handle);
    if (motion == nullptr) return false;
    motion->getPosition(&out);
    return true;
}

bool headingOf(MissionControlBase& control, ObjectHandle handle, float& out) {
    MotionState* motion = motionOf(control, handle);
    if (motion == nullptr) return false;
    Vec3 angles{};
    motion->getAngles(&angles);
    out = angles.y;
    return true;
}

ObjectFlags flagsOf(MissionControlBase& control, ObjectHandle handle) {
    GameObject* object = objectOf(control, handle);
    return object != nullptr ? object->getObjectFlags() : 0;
}

bool isFriendly(MissionControlBase& control, ObjectFlags flags) {
    const int32_t side = static_cast<int32_t>(flags & missionModule().allSides);
    // Flags without any side bit, such as the 0 of a missing object, are answered here and never
    // reach the alignment comparison.
    if (side == 0) return false;
    return control.msnCompareAlignments(side, control.msnGetPlayerAlignment()) == 1;
}

bool isAir(ObjectFlags flags) { return (flags & missionModule().flags.air) != 0; }

FlightRecord* flightAt(MissionControlBase& control, int32_t index) {
    if (index < 0 || index >= control.status.flights.count()) return nullptr;
    return control.status.flights.record(index);
}

// Taking the smaller count keeps each index below it valid in both arrays: with 6 missions and 9
// flights the answer is 6.
int32_t aircraftFlightCount(MissionControlBase& control) {
    const int32_t missions = control.missionData.aircraftMissions.count();
    const int32_t flights = control.status.flights.count();
    return missions < flights ? missions : flights;
}

namespace {

// Holds the stored size between 0 and kMissionMembers, so loops over the members cannot leave the
// array even if the record's size is out of range.
int32_t memberSlots(const FlightRecord& f) {
    return f.size < 0 ? 0 : (f.size > kMissionMembers ? kMissionMembers : f.size);
}

}  // namespace

int32_t flightOfObject(MissionControlBase& control, ObjectHandle handle) {
    // Rejected first, because an unused formation or member slot holding the same value would
    // otherwise count as a match.
    if (handle == kNoObject) return -1;
    const int32_t count = control.status.flights.count();
    for (int32_t i = 0; i < count; ++i) {
        const FlightRecord& f = *control.status.flights.record(i);
        if (f.formation == handle) return i;
        for (int32_t m = 0; m < memberSlots(f); ++m)
            if (f.members[m] == handle) return i;
    }
    return -1;
}

// An index that names no flight gives 0, just like a flight whose members are all gone, so callers
// need no separate check.
int32_t activeMembers(MissionControlBase& control, int32_t flight) {
    const FlightRecord* f = flightAt(control, flight);
    if (f == nullptr) return 0;
    int32_t n = 0;
    for (int32_t m = 0; m < memberSlots(*f); ++m)
        if (isActive(control, f->members[m])) ++n;
    return n;
}

AIOrderPart* ordersOfFlight(MissionControlBase& control, int32_t flight) {
    const FlightRecord* f = flightAt(control, flight);
    if (f == nullptr || objectOf(control, f->formation) == nullptr) return nullptr;
    void* part = nullptr;
    control.obj->objGetObjectInterface(f->formation, kInterfaceFormation, &part);
    void* orders = nullptr;
    // The members part is asked first. The formation object itself is asked only if that part is
    // missing or leaves the pointer null, so orders found through the members win.
    if (part != nullptr) static_cast<GroupMembersPart*>(part)->getInterface(kInterfaceAIOrder, &orders);
    if (orders == nullptr) control.obj->objGetObjectInterface(f->formation, kInterfaceAIOrder, &orders);
    return static_cast<AIOrderPart*>(orders);
}

// Can be null, and its callers have to check for that before reading the record.
AircraftMissionRecord* playerMission(MissionControlBase& control) {
    return control.msnGetAircraftMission(control.missionData.playerMissionIndex);
}

ObjectHandle playerAircraft(MissionControlBase& control) {
    const FlightRecord* f = flightAt(control, control.missionData.playerMissionIndex);
    const int32_t position = control.missionData.playerPosition;
    // Without a player flight, or with a position outside the member array, the answer is
    // kNoObject. Code comparing handles with it must rule out empty handles first.
    if (f == nullptr || position < 0 || position >= kMissionMembers) return kNoObject;
    return f->members[position];
}

}  // namespace radio
