// What the radio and the time skip read of the flight's objects: objects by handle, their positions,
// headings and sides, the flights that hold them and the player's aircraft and flight. Every query
// answers "none" (null, -1, false) for handles that name no object, so a vanished object never
// breaks a call.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

class MissionControlBase;
class GameObject;
class AIOrderPart;
class MotionState;
struct FlightRecord;
struct AircraftMissionRecord;

namespace radio {

GameObject* objectOf(MissionControlBase& control, ObjectHandle handle);
// The object exists and is active.
bool isActive(MissionControlBase& control, ObjectHandle handle);
MotionState* motionOf(MissionControlBase& control, ObjectHandle handle);
bool positionOf(MissionControlBase& control, ObjectHandle handle, DVec3& out);
// The second of getAngles (the heading); false without a motion state.
bool headingOf(MissionControlBase& control, ObjectHandle handle, float& out);
// The object's flag bits, 0 for a missing object.
ObjectFlags flagsOf(MissionControlBase& control, ObjectHandle handle);
// The object's side is the player's (msnCompareAlignments 1); a missing object is not friendly.
bool isFriendly(MissionControlBase& control, ObjectFlags flags);
bool isAir(ObjectFlags flags);

// The flight record at an index; null outside the array.
FlightRecord* flightAt(MissionControlBase& control, int32_t index);
int32_t aircraftFlightCount(MissionControlBase& control);
// The first flight (aircraft flights first) whose formation object or one of whose members is the
// object; -1 when none.
int32_t flightOfObject(MissionControlBase& control, ObjectHandle handle);
// The members of the flight that exist and are active.
int32_t activeMembers(MissionControlBase& control, int32_t flight);
// The formation's order part (asked from its members part, else from the formation); null.
AIOrderPart* ordersOfFlight(MissionControlBase& control, int32_t flight);

AircraftMissionRecord* playerMission(MissionControlBase& control);
// The member at the player's position in the player's flight; -1 when none.
ObjectHandle playerAircraft(MissionControlBase& control);

}  // namespace radio
