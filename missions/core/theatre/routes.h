// Ground routes between target areas and the front line: a generated ground mission takes the
// waypoints of a route that starts or ends at its area, beginning at that area's end; the front line
// snapshot measures how far an area lies from the front.
#pragma once

#include <cstdint>

#include "missions/core/target_records.h"

class TargetAreaModel;
class MissionControlBase;
class List;
template <typename T>
class RecordArray;
struct GroundMissionRecord;

// The first route of the type that starts or ends at the area becomes the array's current one: 1;
// 0 when none does.
int routeFind(RecordArray<RouteRecord>& routes, int32_t area, int32_t routeType);
// The route into the record's waypoints, from the area's end (reversed when the area is the route's
// end area): Position is the first point, the heading that of the first leg, the last waypoint the
// objective (objective reference = its index, flag 0x1000000 set). A route of more than 16 points
// keeps its first 15 and its last. 0 (nothing copied) for a route of fewer than 2 points.
int routeCopyToGroundMission(const RouteRecord& route, GroundMissionRecord& record, int32_t area);
int tamHasRoute(TargetAreaModel& model, int32_t area, int32_t routeType);
// 1 and the route copied; 0 (record unchanged) when no route of the type touches the area.
int tamGetRoute(TargetAreaModel& model, GroundMissionRecord& record, int32_t area, int32_t routeType);

// Metres from the position (x, y) to the nearest point of the list (PlanarPoint*); 0 for an empty list.
double frontLineDistance(const List& points, const double position[2]);
// Whole kilometres from the area's centre to the nearest point of the front line snapshot; 0 for an
// invalid index or an empty snapshot.
int32_t tamGetAreaFrontDistanceKm(TargetAreaModel& model, int32_t area);
// out = (a + b) x 0.5; 1.
int pointMidpoint(const double a[2], const double b[2], double out[2]);

// Among the mission's ground missions created as a formation (flag 0x10000000), the one whose
// Position is nearest to the position (3-D; the first of equals); none when there is none.
GroundMissionRecord* msnFindNearestFormationMission(MissionControlBase& control, const double position[3]);
