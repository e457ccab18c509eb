// The set-up operations of the mission-control object that finish the flights of a mission: the timing
// of a route, the take-off and landing waypoints re-placed at the flight's airfield or carrier, escorts
// and paired flights joined to the flight they go with, flights that share the player's base stacked
// above it, the crews, the player's roster, the stores, and small routines of the mission builders.
// The mission file reader, the mission builders and the creation of the mission objects call them.
//
// Headings are radians clockwise from +y: the direction of h is (sin h, cos h) and the heading of
// (dx, dy) is pi/2 - atan2(dy, dx). Waypoint kinds: 0 route, 1 initial point, 2 objective point,
// 3 marshal point, 4 taxi, 5 take-off, 6 departure, 7 approach, 8 lineup, 9 touchdown.
#pragma once

#include <cstdint>

class MissionControlBase;
class List;
struct AircraftMissionRecord;
struct GroundMissionRecord;
struct MissionRecordCommon;

// Route timing of the aircraft mission at an index (an index that names none does nothing).
// The route's times put the first objective waypoint at t (less IPTime for an INTERCEPT); the start
// time is then the first waypoint's time less the leg to it from the start position (a take-off or
// taxi waypoint's own time), never below 0.
void aircraftMissionSetStartTime(MissionControlBase& control, int32_t index, float t);
// The time of the first waypoint with the objective flag; 0 when none or the index names none.
float aircraftMissionGetFirstWaypointTime(MissionControlBase& control, int32_t index);
// The first objective waypoint moves to (x, y) = p; the waypoints before and after it move by the
// same difference (the one after only when it is not the last).
void aircraftMissionOffsetWaypoints(MissionControlBase& control, int32_t index, const double p[2]);
// The objective reference becomes the first objective waypoint's index, or the last waypoint's.
void aircraftMissionSetFirstWaypoint(MissionControlBase& control, int32_t index);

// The flight's take-off waypoints (taxi, take-off, departure) re-placed at its departure airfield's
// runway in use and its landing ones (approach, lineup, touchdown) at its landing airfield's, or both
// at its carrier; the departure and approach legs turn towards the target area by half the difference,
// at most MaxInitialClimbAngle / MaxApproachAngle. Nothing without the type's flight data or a route.
void msnResolveAllWaypoints(MissionControlBase& control, AircraftMissionRecord& record);
// The carrier group (a ground mission with the Carrier flag) nearest to where the flight takes off
// (a ground start) or lands; none without one.
GroundMissionRecord* msnGetWaypointPosition(MissionControlBase& control, const AircraftMissionRecord& record);
// An escort flies its partner's route (the mission at its objective reference, over the same target
// area) StackAltDiff / 2 above it, from the first route waypoint of each on.
void aircraftMissionBuildRouteA(MissionControlBase& control, int32_t index);
// A paired flight's attack waypoint moves to its partner's initial point (or the point before the
// partner's attack), with its own initial point and the point after it following.
void aircraftMissionAlignWithMission(MissionControlBase& control, int32_t index);
// Flights that would take off where the player does, and flights sharing a base among themselves,
// start in the air in a holding stack above their base instead (the player's flight never).
void msnPlaceFlightsAroundPlayer(MissionControlBase& control);
// The ground flights start 15 s (same side) or 30 s (other side) after the player's flight reaches
// the waypoint before its objective; carrier groups at once.
void msnPlacePlayerFlight(MissionControlBase& control);

// Crews: the player's flight takes the roster's pilots (the crew flag stays clear); every other
// flight gets crew objects of its own (and the flag). msnReleaseCrew deletes a flight's own crew.
void msnAssignCrew(MissionControlBase& control, MissionRecordCommon& record);
void msnReleaseCrew(MissionControlBase& control, MissionRecordCommon& record);
// The player's squadron roster for the player's flight, and its pilots' places in it.
void msnSetupPlayerRoster(MissionControlBase& control);
void msnAssignRosterPositions(MissionControlBase& control);
// After a mission file is read: the stores of every aircraft mission that has an aircraft type.
void msnPrepareMissionObjects(MissionControlBase& control);
// The flight's stores planned (the player's flight limited to the stock) and its 32 station loads
// copied into each member below Size.
void aircraftMissionAssignStores(MissionControlBase& control, AircraftMissionRecord& record, int playerFlag);
// Each store entry (StoreEntry*) of the list copied onto the end of the mission's stores list.
void msnAppendIdPairs(MissionControlBase& control, const List& stores);

// Builder routines.
// The formation type the flight's nation gives its aircraft type's role; nothing without either.
void msnSetAircraftSkillFromNation(MissionControlBase& control, AircraftMissionRecord& record);
// RatingForSuccess by mission type: STRIKE and FAC 100, CAS 40 (25 defensive), SEAD 2 x Size,
// ANTI_SHIP 1, TRAINING 0, any other 50.
void aircraftMissionSetRatingForSuccess(AircraftMissionRecord& record);
// 1 when n <= base, 2 when n < 3 x base, else 3.
int32_t sizeClassOfRatio(int32_t n, int32_t base);
// The class of the flight's Size against its formation type's positions from level 1.
int32_t msnGetFlightSizeClass(MissionControlBase& control, const AircraftMissionRecord& record);
// A flight size for a class: below 2, b (60 %) or 2b; 2, a (60 %) or 2a; 3 and above, 2a (50 %),
// else 3a (60 %), else 4a.
int32_t flightSizeForClass(int32_t sizeClass, int32_t a, int32_t b);
// No stores, full ammunition and fuel, tracer ratio 6, then the type's default loadout: its result.
int aircraftSetDefaultStores(MissionControlBase& control, AircraftMissionRecord& record);

// Forwarders to the theatre model.
int32_t msnGetAreaFrontDistanceKm(MissionControlBase& control, int32_t area);
int32_t msnFindTargetArea(MissionControlBase& control, const char* name);
int32_t msnGetLineCount(MissionControlBase& control);
int32_t msnGetLineType(MissionControlBase& control, int32_t airfield);
int32_t msnFindLine(MissionControlBase& control, int32_t area);
// The theatre model back as it was saved when the flight's objects were made: 1, or 0 without a
// saved copy (or one of another theatre).
int msnRestoreTargetModel(MissionControlBase& control);
int32_t msnGetAreaField120(MissionControlBase& control, int32_t area);
