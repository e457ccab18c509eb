/*
 * Settles the opening state of a mission from its records: the clock to start at, a patrol track
 * for a ground group without a route, the gap between the player and hostile flights, and the
 * environment's weather block. The four functions do not call each other; all but the weather copy
 * work on the mission data held by the control object. missionStartClock reads waypoint arrival
 * times, so routes must be timed before it runs. msnPushHostileFlights overwrites flight positions
 * and then has each moved flight placed in formation again.
 */
#include "missions/core/lifecycle/mission_start.h"

#include <cmath>
#include <cstddef>

#include "missions/core/core_common.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/placement/waypoint_timing.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_types.h"

namespace {

constexpr int32_t kModeScramble = 2;
constexpr double kHostileDistance = 6000.0;
// Below this separation, in metres, the direction between two flights is meaningless and dividing
// by the length could divide by zero.
constexpr double kSamePlace = 1.1920929e-7;
using corecommon::kPi;
constexpr int16_t kGroundOrderWaypoint = 1;

using corecommon::routeLength;

bool arrivesEarly(int16_t type) {
    return type == kMissionTypeRecon || type == kMissionTypeIntercept || type == kMissionTypeEscort ||
           type == kMissionTypeStrike || type == kMissionTypeSead;
}

}  // namespace

// A change to the size of either struct, or to these two offsets in MissionWeather, stops the
// build here.
static_assert(sizeof(MissionWeather) == sizeof(WeatherBlock) && offsetof(MissionWeather, fogAmount) == 20 &&
                  offsetof(MissionWeather, windGustingAmount) == 36,
              "the mission's weather block is the environment's word for word");

// Value-initialising the block leaves zero in whatever member is not assigned below.
WeatherBlock missionWeatherBlock(const MissionWeather& w) {
    WeatherBlock block{};
    block.WeatherType = w.weatherType;
    block.HasHighLayer = w.hasHighLayer;
    block.WeatherAlt = w.weatherAlt;
    block.WeatherThickness = w.weatherThickness;
    block.HighLayerAlt = w.highLayerAlt;
    block.FogAmount = w.fogAmount;
    block.ContrailAlt = w.contrailAlt;
    block.windDirection = w.startWindDirection;
    block.windSpeed = w.startWindSpeed;
    block.WindGustingAmount = w.windGustingAmount;
    return block;
}

float missionStartClock(MissionControlBase& control) {
    const AircraftMissionRecord* m = control.msnGetAircraftMission(control.missionData.playerMissionIndex);
    IniFile* options = missionModule().options;
    int32_t mode = options != nullptr ? options->iniGetInt("GameplayOptions", "MissionStart", 0) : 0;
    if (m != nullptr && m->missionSubType == kMissionSubTypeScramble) mode = kModeScramble;
    // Stored ahead of the early returns, so the mode is set even when the clock comes out as 0.
    control.missionStartMode = mode;
    if (!control.missionData.adjustStartPosition || m == nullptr) return 0.0f;
    if (mode == 0 && (m->missionType == kMissionTypeEscort || m->missionType == kMissionTypeIntercept)) {
        // From here on m is the other flight, so both the route and the mission type tested below
        // are that flight's, not the player's.
        m = control.msnGetAircraftMission(m->objectiveId);
        if (m == nullptr) return 0.0f;
    }
    const int32_t count = routeLength(*m);
    if (count <= 0) return 0.0f;
    if (mode == 1) {
        for (int32_t i = 0; i < count; ++i)
            if (m->waypoints[i].command != kWaypointTaxi && m->waypoints[i].command != kWaypointTakeoff)
                return m->waypoints[i].arrivalTime;
        return 0.0f;
    }
    if (mode == 2 || mode == 3) return 0.0f;
    int32_t objective = 0;
    while (objective < count && !m->waypoints[objective].objective) ++objective;
    // An objective at index 0 has no waypoint before it, and a route without one leaves objective
    // equal to count; both give 0. With the objective at index 3, waypoint 2 due at 900 and an
    // arrivalTimeDiff of 60, the result is 840.
    float clock = objective >= 1 && objective < count ? m->waypoints[objective - 1].arrivalTime : 0.0f;
    if (arrivesEarly(m->missionType)) clock -= control.waypoints.arrivalTimeDiff;
    return clock;
}

void groundMissionPatrol(MissionControlBase& control, GroundMissionRecord& g) {
    GroundTypeList* types = missionModule().groundTypes;
    if (routeLength(g) > 0 || types == nullptr) return;
    const GroundTypeRecord* type = types->getType(g.type, nullptr);
    if (type == nullptr) return;
    const double v = type->movement.maxRoadSpeed;
    const double omega = type->movement.maxTurnRate;
    // A ship that cannot turn (or move) has no racetrack to steam.
    if (!(v > 0.0) || !(omega > 0.0) || !std::isfinite(v / omega)) return;
    const double h = control.missionData.weather.startWindDirection + kPi;
    // Radius of the tightest turn at full speed. With v = 10 and omega = 0.02, r is 500 and leg is
    // 6000; for h = 0 and a start at the origin the corners are (0, 6000), (1000, 6000), (1000,
    // -6000) and (0, -6000).
    const double r = v / omega;
    const double leg = 600.0 * v;
    const double sx = leg * std::sin(h), sy = leg * std::cos(h);
    // The return leg lies 2r to the right of the heading (sideways to it whatever the heading).
    const double dx = 2.0 * r * std::cos(h), dy = -2.0 * r * std::sin(h);
    const double x0 = g.position[0], y0 = g.position[1];
    const double points[4][2] = {
        {x0 + sx, y0 + sy}, {x0 + sx + dx, y0 + sy + dy}, {x0 - sx + dx, y0 - sy + dy}, {x0 - sx, y0 - sy}};
    // The first corner lies dead ahead of the start position, so the group begins already pointed
    // along its track.
    g.heading = static_cast<float>(h);
    g.speed = static_cast<float>(v);
    for (int i = 0; i < 4; ++i) {
        MissionWaypoint& w = g.waypoints[i];
        w = MissionWaypoint{};
        w.command = kGroundOrderWaypoint;
        w.position[0] = points[i][0];
        w.position[1] = points[i][1];
        w.position[2] = 0.0;
        w.size = static_cast<float>(r);
        w.speed = i < 3 ? static_cast<float>(v) : 1.0f;
    }
    g.waypointCount = 4;
    // Timing comes last because it works from the finished waypoints and the group's own position.
    waypointsComputeTimes(control.waypoints, 4, g.waypoints, g.position);
}

void msnPushHostileFlights(MissionControlBase& control) {
    const int32_t playerIndex = control.missionData.playerMissionIndex;
    const AircraftMissionRecord* player = control.msnGetAircraftMission(playerIndex);
    if (player == nullptr) return;
    const double* p = player->position;
    const int32_t count = control.missionData.aircraftMissions.count();
    for (int32_t i = 0; i < count; ++i) {
        AircraftMissionRecord* m = control.msnGetAircraftMission(i);
        if (i == playerIndex || m == nullptr || (m->flags & kMissionStartOnGround)) continue;
        // 0 is the hostile relation; same side and undetermined are both left where they are.
        if (control.msnCompareAlignments(player->alignment, m->alignment) != 0) continue;
        double d[3] = {m->position[0] - p[0], m->position[1] - p[1], m->position[2] - p[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The negated test also skips a NaN distance. A flight at exactly 6000 m stays put.
        if (!(length < kHostileDistance)) continue;
        if (length <= kSamePlace) {
            // On top of the player: out along the player flight's heading.
            d[0] = std::sin(static_cast<double>(player->heading));
            d[1] = std::cos(static_cast<double>(player->heading));
            d[2] = 0.0;
        } else {
            for (double& c : d) c /= length;
        }
        // The direction is three-dimensional, so a height difference is stretched too: a flight
        // 3000 m east and level ends 6000 m east, and one 300 m straight above ends 6000 m above.
        for (int k = 0; k < 3; ++k) m->position[k] = p[k] + kHostileDistance * d[k];
        aircraftMissionPlaceInFormation(control, *m);
    }
}
