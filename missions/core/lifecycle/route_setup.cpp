// The set-up operations on routes: timing, the bases' waypoints, escorts and paired flights, the
// holding stack around the player and the ground flights' start times.
#include <cmath>

#include "missions/core/airfields.h"
#include "missions/core/core_common.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/theatre/routes.h"
#include "support/vector_math.h"

namespace {

using corecommon::kPi;
constexpr double kTwoPi = 6.283185307179586;
// AircraftRole of a bomber: its lineup lies twice as far out and as high.
constexpr int16_t kBomberRole = 2;

using corecommon::routeLength;

// Looks at the waypoint's objective flag, not its command; the two are separate, and firstOfKind
// searches by command. Gives -1 when no waypoint is flagged or the route is empty, so callers must
// test before indexing.
int32_t firstObjective(const MissionRecordCommon& record) {
    const int32_t count = routeLength(record);
    for (int32_t i = 0; i < count; ++i)
        if (record.waypoints[i].objective) return i;
    return -1;
}

int32_t firstOfKind(const MissionRecordCommon& record, int16_t kind) {
    const int32_t count = routeLength(record);
    for (int32_t i = 0; i < count; ++i)
        if (record.waypoints[i].command == kind) return i;
    return -1;
}

// A range test on the command values, so it depends on the numeric order of the waypoint kinds: a
// kind inserted between these two counts as a route kind.
bool isRouteKind(int16_t kind) { return kind >= kWaypointRoute && kind <= kWaypointObjectivePoint; }

// The leg heading of the angle rule: half the way from the reference heading r towards h, at most
// the limit either way; r itself when there is no heading to the target.
double ruleHeading(const double* h, double r, double limit) {
    if (h == nullptr) return r;
    // The difference is wrapped before it is halved, because a surplus full turn would otherwise
    // become half a turn in the result. With r = 0, a target heading of 1.0 and a limit of 0.35,
    // half the way is 0.5, so the leg is held to 0.35; with a target heading of 0.4 it is 0.2.
    const double a = mathWrapAngle(static_cast<float>(*h - r)) * 0.5;
    if (std::fabs(a) < limit) return r + a;
    return a > 0.0 ? r + limit : r - limit;
}

// Leaves the altitude in position[2] alone; callers that need a new height set it themselves.
void setXY(MissionWaypoint& w, double x, double y) {
    w.position[0] = x;
    w.position[1] = y;
}

// The heading from a base point to the target area's centre (a random one when the base area is the
// target area); false when the target area has no centre.
bool headingToTarget(MissionControlBase& control, const AircraftMissionRecord& m, int32_t baseArea,
                     const double base[2], double* h) {
    // A base inside the target area offers no useful direction to it. The carrier case passes -1
    // as baseArea, which the first test keeps from matching a targetArea of -1.
    if (baseArea >= 0 && baseArea == m.targetArea) {
        *h = randomFloat(static_cast<float>(kTwoPi));
        return true;
    }
    double target[2];
    // On failure *h is not written, so callers pass a null heading on to ruleHeading, which then
    // keeps the reference heading. Below, atan2 measures from the x axis towards y, while headings
    // run from y towards x, hence the subtraction from a quarter turn: a target along +y gives 0
    // and one along +x gives pi/2.
    if (!control.targetModel.tamGetAreaPosition(m.targetArea, target)) return false;
    *h = kPi / 2 - std::atan2(target[1] - base[1], target[0] - base[0]);
    return true;
}

// Filled once in msnResolveAllWaypoints from the aircraft type and shared by the departure and
// arrival walks.
struct Speeds {
    double climb;     // the smaller of ClimbSpeed and CruiseSpeed
    double lineup;    // 1.3 x StallSpeed
    double approach;  // 1.5 x StallSpeed
    double stall;
};

// The departure walk from the first waypoint: taxi to the take-off point, take-off to the end of the
// runway, departure along the angle rule; each in turn when it is there.
void placeDeparture(MissionControlBase& control, AircraftMissionRecord& m, const double takeoff[2],
                    const double runwayEnd[2], double r, const double* h, const Speeds& v,
                    float takeoffSize) {
    const WaypointSettings& s = control.waypoints;
    const int32_t count = routeLength(m);
    // The index moves on only when the expected kind is found, so a route that lacks the taxi
    // waypoint is still matched from its take-off waypoint. A waypoint of another kind at the
    // front leaves the whole route untouched.
    int32_t i = 0;
    if (i < count && m.waypoints[i].command == kWaypointTaxi) {
        setXY(m.waypoints[i], takeoff[0], takeoff[1]);
        // A takeoffSize of 0, as land bases pass, keeps the taxi waypoint's own size and gives the
        // take-off waypoint 100; carriers pass 25 and it applies to both.
        if (takeoffSize > 0.0f) m.waypoints[i].size = takeoffSize;
        ++i;
    }
    if (i < count && m.waypoints[i].command == kWaypointTakeoff) {
        MissionWaypoint& w = m.waypoints[i];
        setXY(w, runwayEnd[0], runwayEnd[1]);
        w.position[2] = 0.0;
        w.size = takeoffSize > 0.0f ? takeoffSize : 100.0f;
        w.speed = static_cast<float>(v.climb);
        ++i;
    }
    if (i < count && m.waypoints[i].command == kWaypointDepart) {
        MissionWaypoint& w = m.waypoints[i];
        // Normally this is the take-off waypoint just moved to the runway end, so the steps above
        // must come first. When the departure waypoint opens the route, the runway end itself is
        // used.
        const double* from = i > 0 ? m.waypoints[i - 1].position : runwayEnd;
        const double theta = ruleHeading(h, r, s.maxInitialClimbAngle);
        setXY(w, from[0] + s.initialClimbDist * std::sin(theta),
              from[1] + s.initialClimbDist * std::cos(theta));
        w.position[2] = s.initialClimbAlt;
        w.size = s.aircraftWaypointSize;
        w.speed = static_cast<float>(v.climb);
    }
}

// The arrival walk from the last waypoint backwards: touchdown, lineup out from the base point against
// the landing heading r, approach along the angle rule from the lineup point.
void placeArrival(MissionControlBase& control, AircraftMissionRecord& m, const double base[2],
                  const double touchdown[2], double r, const double* h, const Speeds& v, double lineupScale,
                  float touchdownSize) {
    const WaypointSettings& s = control.waypoints;
    // Counts down from the end, and like the departure walk it steps past a waypoint only when its
    // kind matches.
    int32_t j = routeLength(m) - 1;
    if (j >= 0 && m.waypoints[j].command == kWaypointLandTouchdown) {
        MissionWaypoint& w = m.waypoints[j];
        setXY(w, touchdown[0], touchdown[1]);
        w.position[2] = 0.0;
        w.size = touchdownSize;
        w.speed = static_cast<float>(v.stall);
        --j;
    }
    if (j >= 0 && m.waypoints[j].command == kWaypointLandLineup) {
        MissionWaypoint& w = m.waypoints[j];
        // Distance and altitude take the same factor, so a bomber's lineup point is farther out
        // but on the same slope.
        const double d = s.landLineupDist * lineupScale;
        // Adding pi puts the point behind the base as seen along the landing heading, so flying
        // from it to the base is flying along r. With r = 0 it lies at d below the base on the y
        // axis.
        setXY(w, base[0] + d * std::sin(r + kPi), base[1] + d * std::cos(r + kPi));
        w.position[2] = s.landLineupAlt * lineupScale;
        w.size = s.aircraftWaypointSize;
        w.speed = static_cast<float>(v.lineup);
        --j;
    }
    if (j >= 0 && m.waypoints[j].command == kWaypointApproach) {
        MissionWaypoint& w = m.waypoints[j];
        // The lineup waypoint must already be in its final place here, which is why the walk runs
        // backwards. If the approach is the last waypoint of the route, the touchdown point stands
        // in.
        const double* from = j + 1 < routeLength(m) ? m.waypoints[j + 1].position : touchdown;
        // The reference is the outbound direction, r + pi, since the leg is laid out from the
        // lineup point away from the base.
        const double theta = ruleHeading(h, r + kPi, s.maxApproachAngle);
        setXY(w, from[0] + s.landApproachDist * std::sin(theta),
              from[1] + s.landApproachDist * std::cos(theta));
        w.position[2] = s.landApproachAlt;
        w.size = s.aircraftWaypointSize;
        // Keeps a faster speed already in the route and only raises one that is below 1.5 times
        // the stall speed.
        w.speed = static_cast<float>(w.speed > v.approach ? w.speed : v.approach);
    }
}

// The runway in use of an area's airfield: its heading in the direction of use, and its points.
const RunwayRecord* runwayInUse(TargetAreaModel& model, int32_t area, double* heading, bool* reversed) {
    const AirfieldRecord* airfield = model.tamGetAreaAirfield(area);
    // The index is checked against both the airfield's own count and the array bound. The outputs
    // are written only after these checks, so after a null result they hold whatever the caller
    // had in them.
    if (airfield == nullptr || airfield->runwayInUse < 0 || airfield->runwayInUse >= airfield->runwayCount ||
        airfield->runwayInUse >= kMaxRunways)
        return nullptr;
    *heading = airfieldGetRunwayHeading(*airfield);
    *reversed = airfield->reversed != 0;
    return &airfield->runways[airfield->runwayInUse];
}

}  // namespace

void aircraftMissionSetStartTime(MissionControlBase& control, int32_t index, float t) {
    AircraftMissionRecord* m = control.msnGetAircraftMission(index);
    if (m == nullptr) return;
    // Makes t earlier for an intercept before the whole route is timed from it, so each time
    // derived from t moves with it.
    if (m->missionType == kMissionTypeIntercept) t -= control.waypoints.ipTime;
    const int32_t count = routeLength(*m);
    waypointsTimeFromObjective(control.waypoints, count, m->waypoints, t);
    if (count <= 0) return;
    const MissionWaypoint& first = m->waypoints[0];
    double start = first.arrivalTime;
    // A route that opens with taxi or take-off starts at that waypoint's time. Otherwise the
    // flight is already airborne and needs the time to fly from its position to the first
    // waypoint: due at 300 with a leg of 120, it starts at 180. If it were due at 100, the
    // negative result would become 0.
    if (first.command != kWaypointTaxi && first.command != kWaypointTakeoff)
        start -= waypointLegTime(control.waypoints, first, m->position);
    m->startTime = static_cast<float>(start > 0.0 ? start : 0.0);
}

// The time returned is that of the first waypoint flagged as an objective, not of waypoint 0. A
// missing flight and a route without an objective both give 0, which callers cannot tell from a
// real time of 0.
float aircraftMissionGetFirstWaypointTime(MissionControlBase& control, int32_t index) {
    const AircraftMissionRecord* m = control.msnGetAircraftMission(index);
    if (m == nullptr) return 0.0f;
    const int32_t i = firstObjective(*m);
    return i >= 0 ? m->waypoints[i].arrivalTime : 0.0f;
}

// Moves the objective to p and carries its neighbours along by the same offset, so the legs on
// either side keep their length and direction. Altitudes and arrival times are not touched.
void aircraftMissionOffsetWaypoints(MissionControlBase& control, int32_t index, const double p[2]) {
    AircraftMissionRecord* m = control.msnGetAircraftMission(index);
    if (m == nullptr || p == nullptr) return;
    const int32_t i = firstObjective(*m);
    if (i < 0) return;
    // Taken before the objective is overwritten, as the neighbours need the old position for their
    // shift.
    const double dx = p[0] - m->waypoints[i].position[0], dy = p[1] - m->waypoints[i].position[1];
    setXY(m->waypoints[i], p[0], p[1]);
    if (i >= 1)
        setXY(m->waypoints[i - 1], m->waypoints[i - 1].position[0] + dx,
              m->waypoints[i - 1].position[1] + dy);
    // The following waypoint moves only if it is not the last one. In a route of five, an
    // objective at index 2 moves waypoint 3, while one at index 3 leaves waypoint 4 in place.
    if (i < routeLength(*m) - 2)
        setXY(m->waypoints[i + 1], m->waypoints[i + 1].position[0] + dx,
              m->waypoints[i + 1].position[1] + dy);
}

// Stores a waypoint index in objectiveId, the field that aircraftMissionBuildRouteA and
// aircraftMissionAlignWithMission read as the index of another flight, so the earlier value is
// lost. Without an objective it is the last waypoint, and -1 for an empty route.
void aircraftMissionSetFirstWaypoint(MissionControlBase& control, int32_t index) {
    AircraftMissionRecord* m = control.msnGetAircraftMission(index);
    if (m == nullptr) return;
    const int32_t i = firstObjective(*m);
    m->objectiveId = i >= 0 ? i : routeLength(*m) - 1;
}

// Turns the type's speeds and the base's geometry into positions, sizes and speeds for the
// waypoints at both ends of the route; those between are left alone. An unknown aircraft type or
// an empty route changes nothing.
void msnResolveAllWaypoints(MissionControlBase& control, AircraftMissionRecord& m) {
    AircraftTypeFacts type{};
    if (!aircraftTypeFacts(m.type, &type) || routeLength(m) <= 0) return;
    Speeds v{};
    v.climb = type.climbSpeed < type.cruiseSpeed ? type.climbSpeed : type.cruiseSpeed;
    v.lineup = 1.3 * type.stallSpeed;
    v.approach = 1.5 * type.stallSpeed;
    v.stall = type.stallSpeed;
    TargetAreaModel& model = control.targetModel;
    double h = 0.0;

    if (!(m.flags & kMissionCarrierBased)) {
        double r = 0.0;
        bool reversed = false;
        double base[2];
        // Departure and landing are resolved separately, so a missing runway or area position at
        // one end does not stop the other from being placed.
        if (const RunwayRecord* runway = runwayInUse(model, m.departureArea, &r, &reversed);
            runway != nullptr && model.tamGetAreaPosition(m.departureArea, base)) {
            // Runway points are offsets from the area's position. In reversed use the run starts
            // at the take-off head and ends at the touchdown tail, the opposite pair of the normal
            // direction.
            const float* s = reversed ? runway->takeOffHead : runway->takeOffTail;
            const float* e = reversed ? runway->touchDownTail : runway->touchDownHead;
            const double takeoff[2] = {base[0] + s[0], base[1] + s[1]};
            const double end[2] = {base[0] + e[0], base[1] + e[1]};
            const bool toTarget = headingToTarget(control, m, m.departureArea, base, &h);
            placeDeparture(control, m, takeoff, end, r, toTarget ? &h : nullptr, v, 0.0f);
        }
        if (const RunwayRecord* runway = runwayInUse(model, m.landingArea, &r, &reversed);
            runway != nullptr && model.tamGetAreaPosition(m.landingArea, base)) {
            const float* t = reversed ? runway->touchDownHead : runway->touchDownTail;
            const double touchdown[2] = {base[0] + t[0], base[1] + t[1]};
            const bool toTarget = headingToTarget(control, m, m.landingArea, base, &h);
            const double scale = type.role == kBomberRole ? 2.0 : 1.0;
            placeArrival(control, m, base, touchdown, r, toTarget ? &h : nullptr, v, scale, 50.0f);
        }
        return;
    }

    // From and to the carrier group, along its heading.
    GroundMissionRecord* carrier = msnGetWaypointPosition(control, m);
    // The group was looked up from the route's present take-off or touchdown waypoint, so that
    // lookup has to come before the walks below move them. Without a group the route stays as it
    // was.
    if (carrier == nullptr) return;
    const double phi = carrier->heading;
    const double b[2] = {carrier->position[0], carrier->position[1]};
    const bool toTarget = headingToTarget(control, m, -1, b, &h);
    // A carrier flight that starts in the air keeps its departure waypoints and gets only the
    // arrival half.
    if (m.flags & kMissionStartOnGround) {
        for (int k = 0; k < 3; ++k) m.position[k] = carrier->position[k];
        // For phi = 0 the take-off point is 50 m ahead of the carrier, the end of the run 100 m
        // ahead, and the touchdown point below 50 m astern.
        const double takeoff[2] = {b[0] + 50.0 * std::sin(phi), b[1] + 50.0 * std::cos(phi)};
        const double end[2] = {b[0] + 100.0 * std::sin(phi), b[1] + 100.0 * std::cos(phi)};
        placeDeparture(control, m, takeoff, end, phi, toTarget ? &h : nullptr, v, 25.0f);
    }
    const double touchdown[2] = {b[0] - 50.0 * std::sin(phi), b[1] - 50.0 * std::cos(phi)};
    // The lineup factor is 1 here for all roles, so the bomber's doubled lineup applies at land
    // bases only.
    placeArrival(control, m, b, touchdown, phi, toTarget ? &h : nullptr, v, 1.0, 25.0f);
}

// Returns the formation mission found nearest to a point on the route, not a position. A ground
// start searches from the first taxi or take-off waypoint, an air start from the last touchdown
// waypoint, and both fall back to the flight's own position. Callers must allow for null.
GroundMissionRecord* msnGetWaypointPosition(MissionControlBase& control, const AircraftMissionRecord& m) {
    const int32_t count = routeLength(m);
    const double* point = m.position;
    if (m.flags & kMissionStartOnGround) {
        for (int32_t i = 0; i < count; ++i)
            if (m.waypoints[i].command == kWaypointTaxi || m.waypoints[i].command == kWaypointTakeoff) {
                point = m.waypoints[i].position;
                break;
            }
    } else {
        for (int32_t i = count - 1; i >= 0; --i)
            if (m.waypoints[i].command == kWaypointLandTouchdown) {
                point = m.waypoints[i].position;
                break;
            }
    }
    return msnFindNearestFormationMission(control, point);
}

// Joins the flight at index to the one its objectiveId names, provided both have the same target
// area: their first route waypoints become a common marshal point, and the following legs are
// copied across. The joining flight is kept half of stackAltDiff higher, so a setting of 500 puts
// it 250 above.
void aircraftMissionBuildRouteA(MissionControlBase& control, int32_t index) {
    AircraftMissionRecord* e = control.msnGetAircraftMission(index);
    AircraftMissionRecord* p = e != nullptr ? control.msnGetAircraftMission(e->objectiveId) : nullptr;
    if (p == nullptr || p == e || p->targetArea != e->targetArea) return;
    int32_t pi = firstOfKind(*p, kWaypointRoute);
    int32_t ei = firstOfKind(*e, kWaypointRoute);
    if (pi < 0 || ei < 0) return;
    const double raise = control.waypoints.stackAltDiff * 0.5;
    MissionWaypoint& ew = e->waypoints[ei];
    MissionWaypoint& pw = p->waypoints[pi];
    // Chosen fields are copied here, so the joining waypoint's other fields survive; the loop
    // further down copies whole waypoints.
    for (int k = 0; k < 3; ++k) ew.position[k] = pw.position[k];
    ew.size = pw.size;
    ew.arrivalTime = pw.arrivalTime;
    ew.loiterTime = pw.loiterTime;
    ew.speed = pw.speed;
    ew.command = kWaypointMarshalPoint;
    pw.command = kWaypointMarshalPoint;
    ew.position[2] += raise;
    for (++pi, ++ei; pi < routeLength(*p) && ei < routeLength(*e); ++pi, ++ei) {
        // Copying ends as soon as either route leaves the route kinds, which keeps landing
        // waypoints out of it.
        if (!isRouteKind(p->waypoints[pi].command) || !isRouteKind(e->waypoints[ei].command)) break;
        e->waypoints[ei] = p->waypoints[pi];
        e->waypoints[ei].position[2] += raise;
    }
}

// Brings this flight's objective point onto the other flight's initial point, or onto the waypoint
// before its objective point if it has no initial point. Only positions change; speeds, sizes and
// times stay.
void aircraftMissionAlignWithMission(MissionControlBase& control, int32_t index) {
    AircraftMissionRecord* e = control.msnGetAircraftMission(index);
    AircraftMissionRecord* p = e != nullptr ? control.msnGetAircraftMission(e->objectiveId) : nullptr;
    if (p == nullptr || p == e || p->targetArea != e->targetArea) return;
    int32_t q = firstOfKind(*p, kWaypointInitialPoint);
    if (q < 0) {
        const int32_t attack = firstOfKind(*p, kWaypointObjectivePoint);
        q = attack >= 0 ? attack - 1 : -1;
    }
    const int32_t a = firstOfKind(*e, kWaypointObjectivePoint);
    // Also refuses a reference point at index 0, not just a missing one.
    if (q < 1 || a < 0) return;
    MissionWaypoint& attack = e->waypoints[a];
    double d[3];
    for (int k = 0; k < 3; ++k) {
        // The shift must be read before the position is replaced; it then moves this flight's own
        // initial point, altitude included, so its run to the objective keeps its shape.
        d[k] = p->waypoints[q].position[k] - attack.position[k];
        attack.position[k] = p->waypoints[q].position[k];
    }
    if (a >= 1 && e->waypoints[a - 1].command == kWaypointInitialPoint)
        for (int k = 0; k < 3; ++k) e->waypoints[a - 1].position[k] += d[k];
    // The exit waypoint takes the position that follows the reference point in the other route,
    // unless it is itself flagged as an objective.
    if (a + 1 < routeLength(*e) && q + 1 < routeLength(*p) && !e->waypoints[a + 1].objective)
        for (int k = 0; k < 3; ++k) e->waypoints[a + 1].position[k] = p->waypoints[q + 1].position[k];
}

void msnPlaceFlightsAroundPlayer(MissionControlBase& control) {
    List& missions = control.missionData.aircraftMissions;
    const int32_t player = control.missionData.playerMissionIndex;
    const AircraftMissionRecord* playerMission = control.msnGetAircraftMission(player);
    if (playerMission == nullptr) return;
    const int32_t count = missions.count();
    int32_t stack = 0;
    const int32_t base = playerMission->departureArea;
    for (int32_t j = 0; j < count; ++j) {
        AircraftMissionRecord* m = control.msnGetAircraftMission(j);
        // The player's flight is passed over and uses up no level; the others from its departure
        // area are numbered from 0 in list order.
        if (j == player || m == nullptr || m->departureArea != base) continue;
        aircraftMissionStackAboveBase(control, *m, stack++);
    }
    for (int32_t i = 0; i < count; ++i) {
        const AircraftMissionRecord* mi = control.msnGetAircraftMission(i);
        if (i == player || mi == nullptr) continue;
        const int32_t area = mi->departureArea;
        int32_t n = 0;
        for (int32_t j = i + 1; j < count; ++j) {
            AircraftMissionRecord* m = control.msnGetAircraftMission(j);
            if (j == player || m == nullptr || m->departureArea != area) continue;
            aircraftMissionStackAboveBase(control, *m, n++);
        }
    }
}

// Sets the start times of the ground missions and leaves the player's flight unchanged. The
// reference is the player's arrival at the waypoint before the first objective, or 0 when there is
// none. If that is 600, ground missions on the player's side start at 615 and the rest, hostile or
// undetermined, at 630; carrier groups start at 0.
void msnPlacePlayerFlight(MissionControlBase& control) {
    const AircraftMissionRecord* player =
        control.msnGetAircraftMission(control.missionData.playerMissionIndex);
    if (player == nullptr) return;
    const int32_t objective = firstObjective(*player);
    const float t0 = objective >= 1 ? player->waypoints[objective - 1].arrivalTime : 0.0f;
    for (ListNode* n = control.missionData.groundMissions.first(); n != nullptr; n = n->next) {
        auto* g = static_cast<GroundMissionRecord*>(n->data);
        if (g->flags & kMissionCarrier)
            g->startTime = 0.0f;
        else
            g->startTime =
                t0 + (control.msnCompareAlignments(g->alignment, player->alignment) == 1 ? 15.0f : 30.0f);
    }
}
