// How long each leg of a route takes and when the flight reaches each waypoint: counted from the
// flight's start, or counted back and forth from the time at which it must reach its objective.
// Leg times come from the [Waypoint] settings of "MissionControl.ini" and the waypoint's speed.
#pragma once

#include <cstdint>

#include "missions/core/mission_records.h"

struct WaypointSettings;
class MissionControlBase;

// Seconds of the leg that ends at the waypoint, from the previous horizontal position: fixed times
// for TAXI and TAKEOFF, fixed lengths for DEPART, LAND_LINEUP and LAND_TOUCHDOWN, the distance
// otherwise; lengths over the waypoint's speed (speeds of 1 m/s or less count metres as seconds).
double waypointLegTime(const WaypointSettings& settings, const MissionWaypoint& waypoint,
                       const double previous[2]);
// Arrival times counted from 0 at the start position (x, y); count is limited to 0..16.
void waypointsComputeTimes(const WaypointSettings& settings, int32_t count, MissionWaypoint* waypoints,
                           const double start[2]);
// Arrival times such that the first objective waypoint (objective flag or OBJECTIVE_POINT) is reached
// at the time; nothing changes without one.
void waypointsTimeFromObjective(const WaypointSettings& settings, int32_t count, MissionWaypoint* waypoints,
                                float time);
// The times of the aircraft mission at the index, from its start position; nothing for an index that
// names no aircraft mission.
void aircraftMissionComputeTimes(MissionControlBase& control, int32_t index);
