// Mission generation: the operations with which the mission builders (the single mission, instant
// action, the campaign's next mission) make a mission by themselves instead of reading one. The
// generated ten-waypoint route of a flight, the random decisions that give a mission its character
// (callsigns, altitude class, weather, start time, mission number), the set-up of a ground group
// (formation and size, an attack route or a defending orientation, its units in formation) and the
// choice of aircraft and ground unit types that fit the year and the side. Every draw goes through
// the module's RND, so one seed gives one mission.
//
// Headings are radians clockwise from +y: a point at angle a and distance r from P is
// P + r (sin a, cos a).
#pragma once

#include <cstdint>

class MissionControlBase;
struct AircraftMissionRecord;
struct GroundMissionRecord;
struct CalendarDate;
struct TimeOfDay;
struct AircraftTypeRecord;

// Mission types of an aircraft mission.
enum GeneratedMissionType : int16_t {
    kMissionSweep = 0,
    kMissionCap = 1,
    kMissionIntercept = 2,
    kMissionEscort = 3,
    kMissionStrike = 4,
    kMissionCas = 5,
    kMissionSead = 6,
    kMissionArmedRecon = 7,
    kMissionAntiShip = 8,
    kMissionAntiSub = 9,
    kMissionFac = 10,
    kMissionRecon = 11,
};

// Kinds of ground group for groundMissionSetupFormation.
enum GroundGroupKind : int32_t {
    kGroundGroupShipConvoy = 1,
    kGroundGroupTruckConvoy = 2,
    kGroundGroupUnits = 4,
};

// The ground order of a generated attack route's waypoints.
inline constexpr int16_t kGroundOrderAttackPosition = 3;
// The largest weight a type gets in a weighted draw, so that the list's total stays in range.
inline constexpr int64_t kMaxTypeWeight = 1000000;

// The record of an aircraft type in the module's aircraft type list; null when there is none.
AircraftTypeRecord* generationAircraftType(int32_t type);

// --- Generated route.
// A new generated mission begins: no flight built yet (the next is stacked at its class's altitude)
// and no callsign set chosen.
void msnBeginGeneratedMission(MissionControlBase& control);
// Replaces the flight's route by the ten generated waypoints (take-off, departure, out on one side,
// initial point, objective, off target, back on the other side, approach, lineup, touchdown) from its
// departure area to its target area, and sets Position, Heading and Speed. Each call stacks the flight
// StackAltDiff above the one before. An aircraft type without a record leaves the route empty.
void aircraftMissionBuildWaypoints(MissionControlBase& control, AircraftMissionRecord& record);
// The altitude of an altitude class (0 normal, 1 low, 2 very low, 3 high, 4 very high; normal for any
// other value).
double altitudeOfClass(const MissionControlBase& control, int32_t altitudeClass);

// --- Generation draws.
// The current callsign set = trunc(rndRandomFloat(NumCallsignSet)).
void msnPickRandomCallsignSet(MissionControlBase& control);
// The flight's name from its nation's current callsign set (DefaultCallsign beyond the file's sets),
// upper case, and its callsign number = index + (set + 1) x CallsignPerSet; the set then advances.
// Nothing for a FAC flight or a nation not in the list; a pick without a name keeps the name.
void aircraftMissionAssignCallsign(MissionControlBase& control, AircraftMissionRecord& record);
// The ground, FAC and TACC callsigns of the mission from the player's nation: the ground name on every
// ground group that is not naval, the FAC name and number on every FAC flight, the TACC name. A kind
// without a name gets the index -1 and leaves the names as they were.
void msnAssignSpecialCallsigns(MissionControlBase& control);
// The flight's altitude class by its mission type, its aircraft type's ceiling and role.
void aircraftMissionPickAltitude(MissionControlBase& control, AircraftMissionRecord& record);
// The mission's weather for the aircraft type: weatherClass 1..5 as read, 0 (or out of range) drawn
// by the month and the type's night capability.
void missionGenerateWeather(MissionControlBase& control, int32_t aircraftType, int32_t weatherClass);
// The start time of day: by day 5:00..12:59 (not before 6:45), at night 16:00..1:59 with the day
// carried; the hour 0 without a type record.
void missionRandomStartTime(MissionControlBase& control, int32_t aircraftType, TimeOfDay* out);
// (month x 30 + day) x 20 + trunc(rndRandomFloat(20)).
int32_t missionNumberFromDate(const CalendarDate& date);

// --- Ground mission set-up.
// Formation and Size of a ship convoy (kind 1), truck convoy (2) or ground units (4, the nation's tank
// formation, Size by percent between the base and the whole formation, -1 to keep it); any other
// kind: Size 1. Size ends within the minimum and the formation's positions (at most 32).
void groundMissionSetupFormation(MissionControlBase& control, GroundMissionRecord& record, int32_t kind,
                                 int32_t sizePercent);
// A ground attack on the area: the group starts 2 km short of its position, away from the area, and
// drives to it (two waypoints, objective 1). Nothing without the ground type record or the area.
void groundMissionBuildRoute(MissionControlBase& control, GroundMissionRecord& record, int32_t targetArea);
// A defending group faces away from the area's centre, standing, without a route.
void groundMissionSetupObjectType(MissionControlBase& control, GroundMissionRecord& record, int32_t area);
// The group's object records in their formation slots (Size limited to 0..31 and stored back).
void groundMissionSetupObjects(MissionControlBase& control, GroundMissionRecord& record);

// --- Unit type selection (weighted by years in service or on export and by value).
// An aircraft type of the role for the nation, or -1.
int32_t msnPickAircraftType(MissionControlBase& control, int32_t role, int32_t minRating,
                            int32_t earliestYear, int32_t year, int32_t ownOnly, int32_t nationId);
// A ground type of the role for the nation in the mission year; with fallBack, the own-side type whose
// service starts nearest the year when none fits; else -1.
int32_t msnPickGroundUnitType(MissionControlBase& control, int32_t role, int32_t ownOnly, int32_t nationId,
                              int32_t fallBack);
// The entry's weight: value x (in-service or export weight) / 100, computed wide and capped.
int64_t typeWeight(int64_t value, int64_t yearsIn, int64_t availability, int32_t perYear);
