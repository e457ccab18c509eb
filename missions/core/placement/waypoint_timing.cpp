/*
 * Computes arrival times by adding up legs, where each leg belongs to the waypoint at its end. One
 * pass runs forward from time 0 at the start; the other fixes the time at the objective and works
 * outwards in both directions.
 */
#include "missions/core/placement/waypoint_timing.h"

#include <cmath>

#include "missions/core/core_common.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/mission_settings.h"

namespace {

// These values must stay equal to those of AircraftWaypointCommand, since both read the same
// command field.
enum WaypointCommand : int16_t {
    kTaxi = 4,
    kTakeoff = 5,
    kDepart = 6,
    kLandLineup = 8,
    kLandTouchdown = 9,
};

int32_t limitCount(int32_t count) {
    return count < 0 ? 0 : count > kMissionWaypoints ? kMissionWaypoints : count;
}

using corecommon::isObjective;

}  // namespace

double waypointLegTime(const WaypointSettings& settings, const MissionWaypoint& waypoint,
                       const double previous[2]) {
    // Seconds per metre: 10000 m at speed 200 take 50 s. The cut at 1 also keeps a zero speed from
    // dividing.
    const double k = waypoint.speed > 1.0f ? 1.0 / waypoint.speed : 1.0;
    switch (waypoint.command) {
    case kTaxi: return settings.taxiTime;
    case kTakeoff: return static_cast<double>(settings.takeoffTime) + settings.taxiTime;
    case kDepart: return settings.initialClimbDist * k;
    // The two landing legs share the approach distance: with 10000 and a line-up of 4000, this leg
    // covers 6000 and the touchdown leg 4000.
    case kLandLineup: return (static_cast<double>(settings.landApproachDist) - settings.landLineupDist) * k;
    case kLandTouchdown: return settings.landLineupDist * k;
    default: {
        const double dx = waypoint.position[0] - previous[0];
        const double dy = waypoint.position[1] - previous[1];
        return std::sqrt(dx * dx + dy * dy) * k;
    }
    }
}

void waypointsComputeTimes(const WaypointSettings& settings, int32_t count, MissionWaypoint* waypoints,
                           const double start[2]) {
    float t = 0.0f;
    double previous[2] = {start[0], start[1]};
    for (int32_t i = 0; i < limitCount(count); ++i) {
        MissionWaypoint& w = waypoints[i];
        t += static_cast<float>(waypointLegTime(settings, w, previous));
        w.arrivalTime = t;
        previous[0] = w.position[0];
        previous[1] = w.position[1];
    }
}

void waypointsTimeFromObjective(const WaypointSettings& settings, int32_t count, MissionWaypoint* waypoints,
                                float time) {
    count = limitCount(count);
    int32_t k = 0;
    while (k < count && !isObjective(waypoints[k])) ++k;
    if (k == count) return;
    waypoints[k].arrivalTime = time;
    // Going back, the leg taken off is that of the later waypoint: an objective at 600 after a 120
    // s leg puts its predecessor at 480. Nothing clamps the result, so early waypoints can get
    // negative times.
    for (int32_t j = k - 1; j >= 0; --j)
        waypoints[j].arrivalTime =
            static_cast<float>(waypoints[j + 1].arrivalTime -
                               waypointLegTime(settings, waypoints[j + 1], waypoints[j].position));
    for (int32_t j = k + 1; j < count; ++j)
        waypoints[j].arrivalTime =
            static_cast<float>(waypoints[j - 1].arrivalTime +
                               waypointLegTime(settings, waypoints[j], waypoints[j - 1].position));
}

void aircraftMissionComputeTimes(MissionControlBase& control, int32_t index) {
    AircraftMissionRecord* m = control.msnGetAircraftMission(index);
    if (m != nullptr) waypointsComputeTimes(control.waypoints, m->waypointCount, m->waypoints, m->position);
}
