// Small names several of the core's sources share: angle constants, the mission type number of a
// defence-suppression flight, clamped counts of a flight's members and a route's waypoints, a
// truncated random draw, and the live-target and objective-waypoint tests. Each source takes the
// names it uses with using-declarations inside its own unnamed namespace.
#pragma once

#include <cstdint>

#include "missions/core/mission_records.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/target_records.h"
#include "support/interfaces/mission_waypoint.h"
#include "support/interfaces/msn.h"
#include "support/vector_math.h"

namespace corecommon {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr int32_t kSead = 6;  // the mission type of a defence-suppression flight

inline int32_t memberCount(const FlightRecord& f) {
    return f.size < 0 ? 0 : f.size > kMissionMembers ? kMissionMembers : f.size;
}

inline int32_t routeLength(const MissionRecordCommon& record) {
    return record.waypointCount < 0                   ? 0
           : record.waypointCount > kMissionWaypoints ? kMissionWaypoints
                                                      : record.waypointCount;
}

// A uniform draw below s, truncated toward zero.
inline int32_t truncDraw(float s) { return static_cast<int32_t>(randomFloat(s)); }

// The value kept in the int16 range.
inline int16_t clampToInt16(int64_t v) {
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

inline bool isLive(const TargetRecord* t) {
    return t != nullptr && t->active && t->type != nullptr && t->damage < 100;
}

inline bool isObjective(const MissionWaypoint& w) {
    return w.objective != 0 || w.command == kWaypointObjectivePoint;
}

}  // namespace corecommon
