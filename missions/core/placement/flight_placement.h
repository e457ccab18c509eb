// Flight placement: an aircraft mission record turned into its members. The flight's settings are
// copied into every member record; the departure and landing airfields and the target area are found
// when the mission leaves them open; the flight is moved along its route to a mission time; and the
// members are placed in the air in their formation slots, on the airfield's runway and taxi points
// (parking points for a taxi start), or on a carrier deck. Flights that would share the player's
// runway are lifted into a holding stack above their base.
//
// Positions are x, y and altitude; a heading is measured from +y towards +x, so the heading of
// (dx, dy) is pi/2 - atan2(dy, dx). A formation offset (right, ahead, up) applied at (X, Y, A) with
// heading h gives X + right cos h + ahead sin h, Y - right sin h + ahead cos h, A + up.
#pragma once

#include <cstdint>

#include "missions/core/mission_records.h"

class MissionControlBase;

// Waypoint commands of aircraft routes.
enum AircraftWaypointCommand : int16_t {
    kWaypointRoute = 0,
    kWaypointInitialPoint = 1,
    kWaypointObjectivePoint = 2,
    kWaypointMarshalPoint = 3,
    kWaypointTaxi = 4,
    kWaypointTakeoff = 5,
    kWaypointDepart = 6,
    kWaypointApproach = 7,
    kWaypointLandLineup = 8,
    kWaypointLandTouchdown = 9,
};

// Size limited to 0..31 and stored back; each member below it gets the flight's type, position,
// side (with the AIR flag), paint, markings, numbers (AircraftNumber + i modulo 100), supplies and
// station loads, an empty name and no kills. Returns Size.
int32_t aircraftMissionSetupAircraft(AircraftMissionRecord& record);
// An open target area becomes the area nearest to the first objective waypoint (objective flag or
// OBJECTIVE_POINT), else the area nearest to the start position.
void aircraftMissionFindTargetArea(MissionControlBase& control, AircraftMissionRecord& record);
// Open departure and landing areas become airfields of the flight's side: the nearest to the start
// (ground start) or to a first TAXI or TAKEOFF waypoint, and to a last landing waypoint; one fills
// the other; both the nearest to the start position when neither is found. Not for carrier flights.
void aircraftMissionSetupStart(MissionControlBase& control, AircraftMissionRecord& record);
// The flight moved along its route to the mission time: between the waypoints around it, or at
// waypoint 0 heading for waypoint 1 when the time lies outside the route. A TAXI or TAKEOFF waypoint
// makes a ground start. The player's flight, started in the air with mission start 0, turns towards
// its first objective waypoint.
void aircraftMissionPlaceAtTime(MissionControlBase& control, AircraftMissionRecord& record, float time);
// Every member in the air in its formation slot around the flight's position.
void aircraftMissionPlaceInFormation(MissionControlBase& control, AircraftMissionRecord& record);
// Every member on the ground: on the carrier deck, at the flight's position (a mission file's single
// aircraft), or on the departure airfield's runway in use: member 0 on the take-off point, the others
// on the taxi points behind it, or all on the parking points for a taxi start. A member beyond the
// runway's points starts in the air in its formation slot above the airfield.
void aircraftMissionPlaceOnGround(MissionControlBase& control, AircraftMissionRecord& record);
// A ground start turned into an air start in the holding stack above the base: the route's take-off
// waypoints up to the first other one lifted to stack index x StackAltDiff above the Low altitude.
void aircraftMissionStackAboveBase(MissionControlBase& control, AircraftMissionRecord& record,
                                   int32_t stackIndex);

// The heading of a horizontal vector: pi/2 - atan2(dy, dx).
float headingOf(double dx, double dy);
