// One point of a flight's or a ground group's route, as mission control keeps it in the mission
// records and the formations hand it to their members (the AI pilots read its kind, position and
// speed through the order part's waypoint records).
#pragma once

#include <cstdint>

struct MissionWaypoint {
    int16_t objective;  // 1 when the point is the flight's objective
    // Aircraft: WAYPOINT 0, INITIAL_POINT 1, OBJECTIVE_POINT 2, MARSHAL_POINT 3, TAXI 4, TAKEOFF 5,
    // DEPART 6, APPROACH 7, LAND_LINEUP 8, LAND_TOUCHDOWN 9; ground units: the ground orders.
    int16_t command;
    int32_t spare;
    double position[3];
    float size;         // arrival radius
    float arrivalTime;  // planned, mission seconds
    float loiterTime;
    float speed;
};
