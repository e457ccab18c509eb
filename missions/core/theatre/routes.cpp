/*
 * Finds supply of waypoints for ground missions among the model's routes, and measures distances
 * to the front line and to flagged missions. tamGetRoute joins two steps: routeFind makes the
 * match the array's current record, and routeCopyToGroundMission copies from that record. Front
 * distances are taken from the snapshot, not from the live front line.
 */
#include "missions/core/theatre/routes.h"

#include <cmath>

#include "missions/core/core_common.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "support/module_globals.h"

namespace {

using corecommon::kHalfPi;

}  // namespace

int routeFind(RecordArray<RouteRecord>& routes, int32_t area, int32_t routeType) {
    for (int32_t i = 0; i < routes.count(); ++i) {
        const RouteRecord& r = *routes.record(i);
        if (r.routeType == routeType && (r.startArea == area || r.endArea == area)) {
            // The result is handed over as the array's current index, which stays unchanged when
            // nothing matches.
            routes.setCurrentIndex(i);
            return 1;
        }
    }
    return 0;
}

int routeCopyToGroundMission(const RouteRecord& route, GroundMissionRecord& record, int32_t area) {
    const int32_t n = route.positionCount;
    // The heading needs two points; the record is still untouched when this fails.
    if (n < 2 || route.positions == nullptr) return 0;
    // Taken backwards when the area is the route's end, so the waypoints set out from the area's
    // side either way.
    const bool reversed = area == route.endArea;
    // A route longer than the record's waypoints keeps its first points and its end.
    const int32_t count = n > kMissionWaypoints ? kMissionWaypoints : n;
    for (int32_t i = 0; i < count; ++i) {
        // If 12 points had to fit 8 waypoints, slots 0 to 6 would take points 0 to 6 and slot 7
        // point 11.
        const int32_t k = i == count - 1 ? n - 1 : i;
        const PlanarPoint& p = route.positions[reversed ? n - 1 - k : k];
        MissionWaypoint& w = record.waypoints[i];
        w.position[0] = p.x;
        w.position[1] = p.y;
        w.objective = 0;
    }
    const MissionWaypoint& w0 = record.waypoints[0];
    const MissionWaypoint& w1 = record.waypoints[1];
    record.position[0] = w0.position[0];
    record.position[1] = w0.position[1];
    record.waypointCount = static_cast<int16_t>(count);
    record.flags |= kMissionMobileObject;
    // Turns an angle from the x axis into a heading from the y axis: a first leg along +y gives 0,
    // along +x a quarter turn. The result is not wrapped and can be negative.
    record.heading = static_cast<float>(
        kHalfPi - std::atan2(w1.position[1] - w0.position[1], w1.position[0] - w0.position[0]));
    record.waypoints[count - 1].objective = 1;
    record.objectiveId = count - 1;
    return 1;
}

// Moves the current index of model.routes on success, although it reads like a plain query.
int tamHasRoute(TargetAreaModel& model, int32_t area, int32_t routeType) {
    return routeFind(model.routes, area, routeType);
}

int tamGetRoute(TargetAreaModel& model, GroundMissionRecord& record, int32_t area, int32_t routeType) {
    if (!routeFind(model.routes, area, routeType)) {
        dbgPrint("Unable to find mission route (type %d) to TargetArea %d!", routeType, area);
        return 0;
    }
    return routeCopyToGroundMission(*model.routes.current(), record, area);
}

// Measures to the nearest point, not to the lines between points. An empty list gives 0, the same
// as standing on a point, so callers must tell the two apart.
double frontLineDistance(const List& points, const double position[2]) {
    bool any = false;
    double best = 0.0;
    for (const ListNode* n = points.first(); n != nullptr; n = n->next) {
        const auto* p = static_cast<const PlanarPoint*>(n->data);
        const double dx = p->x - position[0], dy = p->y - position[1];
        const double d2 = dx * dx + dy * dy;
        if (!any || d2 < best) best = d2;
        any = true;
    }
    return any ? std::sqrt(best) : 0.0;
}

int32_t tamGetAreaFrontDistanceKm(TargetAreaModel& model, int32_t area) {
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr || model.frontLineSnapshot.count() == 0) return 0;
    // Metres become whole kilometres by truncation: 12900 gives 12.
    return truncToInt32(frontLineDistance(model.frontLineSnapshot, a->position) * 0.001);
}

int pointMidpoint(const double a[2], const double b[2], double out[2]) {
    out[0] = (a[0] + b[0]) * 0.5;
    out[1] = (a[1] + b[1]) * 0.5;
    return 1;
}

// Compares squared distances in three dimensions; the earlier mission wins a tie, and null means
// none carries the flag. The record still belongs to the list.
GroundMissionRecord* msnFindNearestFormationMission(MissionControlBase& control, const double position[3]) {
    GroundMissionRecord* best = nullptr;
    double bestDistance = 0.0;
    for (ListNode* n = control.missionData.groundMissions.first(); n != nullptr; n = n->next) {
        auto* m = static_cast<GroundMissionRecord*>(n->data);
        if ((m->flags & kMissionCarrier) == 0) continue;
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) d2 += (m->position[k] - position[k]) * (m->position[k] - position[k]);
        if (best == nullptr || d2 < bestDistance) {
            best = m;
            bestDistance = d2;
        }
    }
    return best;
}
