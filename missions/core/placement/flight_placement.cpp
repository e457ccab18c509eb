/*
 * Turns a flight's mission record into positioned member aircraft. The steps pass their results on
 * through the record: setup fills the members and the open areas, placement along the route sets
 * position, heading, speed and ground-start flags, and the formation and ground placements read
 * these to position each member. The route step must therefore run before the members are placed,
 * and a runway start needs its departure area found first. Stacking rewrites the opening waypoints
 * and then places the members again itself.
 */
#include "missions/core/placement/flight_placement.h"

#include <cmath>

#include "missions/core/core_common.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/theatre/target_choice.h"
#include "support/strings.h"

namespace {

using corecommon::kHalfPi;
using corecommon::kPi;
// A flight holds at most this many aircraft.
constexpr int16_t kMaxFlightSize = 31;

// The clamped size is written back, so later loops over the members see the same bounded value.
int16_t limitSize(AircraftMissionRecord& record) {
    if (record.size < 0) record.size = 0;
    if (record.size > kMaxFlightSize) record.size = kMaxFlightSize;
    return record.size;
}

bool isGroundCommand(int16_t command) { return command == kWaypointTaxi || command == kWaypointTakeoff; }

using corecommon::isObjective;

// Limits the search to areas with a runway on the flight's own side, unlike the target area
// search, which passes every feature bit and side -1.
int32_t nearestAirfield(MissionControlBase& control, const AircraftMissionRecord& record,
                        const double at[2]) {
    return tamFindNearestAreaAt(control.targetModel, kFeatureAnyRunway, record.alignment, at);
}

// The member at (x, y) on the ground, at rest.
void standOnGround(const AircraftMissionRecord& record, AircraftRecord& member, double x, double y,
                   float heading) {
    strCopy(member.head.name, record.name, sizeof member.head.name);
    member.head.position = DVec3{x, y, 0.0};
    member.head.heading = heading;
    member.head.speed = 0.0f;
    member.onGround = 1;
}

// The member in its formation slot around a point, in the air (or on the ground) at the flight's
// speed.
void placeInSlot(MissionControlBase& control, AircraftMissionRecord& record, int32_t i, const double at[3],
                 float heading, float speed, int16_t onGround) {
    AircraftRecord& member = record.members[i];
    float offset[3] = {0.0f, 0.0f, 0.0f};
    control.formations.formationListGetPosition(record.formationType, i, record.formationChoices, offset);
    // Turns the slot offset with the flight. At heading pi/2, which points along +x, an offset of
    // 10 right and 20 behind (10, -20) becomes -20 in x and -10 in y.
    const double c = std::cos(static_cast<double>(heading)), s = std::sin(static_cast<double>(heading));
    strCopy(member.head.name, record.name, sizeof member.head.name);
    member.head.position = DVec3{at[0] + offset[0] * c + offset[1] * s, at[1] - offset[0] * s + offset[1] * c,
                                 at[2] + offset[2]};
    member.head.heading = heading;
    member.head.speed = speed;
    member.onGround = onGround;
}

// The speed of the route's first airborne waypoint, else the flight's.
float airborneSpeed(const AircraftMissionRecord& record) {
    // The record's count is not clamped, so the array bound is tested as well.
    for (int32_t i = 0; i < record.waypointCount && i < kMissionWaypoints; ++i)
        if (!isGroundCommand(record.waypoints[i].command)) return record.waypoints[i].speed;
    return record.speed;
}

}  // namespace

// Along +y gives 0, along +x pi/2, along -y pi and along -x -pi/2. The result lies between -pi/2
// and 3pi/2 and is not normalised, so compare headings only after wrapping them. A zero vector
// gives pi/2.
float headingOf(double dx, double dy) { return static_cast<float>(kHalfPi - std::atan2(dy, dx)); }

int32_t aircraftMissionSetupAircraft(AircraftMissionRecord& record) {
    const int32_t size = limitSize(record);
    const ObjectFlags air = missionModule().flags.air;
    for (int32_t i = 0; i < size; ++i) {
        AircraftRecord& m = record.members[i];
        // The name stays empty until one of the placement steps copies the flight's name in.
        m.head.name[0] = 0;
        m.aircraftType = record.type;
        m.head.position = DVec3{record.position[0], record.position[1], record.position[2]};
        // The side and the air flag share one field, so both have to be set together.
        m.head.flags = static_cast<ObjectFlags>(record.alignment) | air;
        m.textureSet = record.textureSet;
        m.nationalMarking = record.nationalMarking;
        m.squadronMarking = record.squadron;
        // Numbers wrap after 99: a flight of four starting at 98 gets 98, 99, 0 and 1.
        m.aircraftNumber = static_cast<int16_t>((record.aircraftNumber + i) % 100);
        m.killMarking = 0;
        m.ammoPercent = record.ammoPercent;
        m.tracerMixRatio = record.tracerMixRatio;
        m.fuelPercent = record.fuelPercent;
        for (int32_t k = 0; k < kStationLoads; ++k) m.loads[k] = record.loads[k];
    }
    return size;
}

void aircraftMissionFindTargetArea(MissionControlBase& control, AircraftMissionRecord& record) {
    // An area already chosen is kept, so calling this again changes nothing once one has been
    // found.
    if (record.targetArea >= 0) return;
    TargetAreaModel& model = control.targetModel;
    int32_t area = -1;
    const int32_t count = record.waypointCount < kMissionWaypoints ? record.waypointCount : kMissionWaypoints;
    for (int32_t i = 0; i < count; ++i) {
        if (!isObjective(record.waypoints[i])) continue;
        area = tamFindNearestAreaAt(model, 0xFFFFFFFFu, -1, record.waypoints[i].position);
        break;
    }
    // Reached without an objective waypoint, and also when the search around the objective found
    // no area.
    if (area < 0) area = tamFindNearestAreaAt(model, 0xFFFFFFFFu, -1, record.position);
    record.targetArea = area;
}

void aircraftMissionSetupStart(MissionControlBase& control, AircraftMissionRecord& record) {
    if (record.flags & kMissionCarrierBased) return;
    const int32_t count = record.waypointCount < kMissionWaypoints ? record.waypointCount : kMissionWaypoints;
    // Only -1 counts as open. A flight that starts in the air with an airborne first waypoint
    // keeps its departure open here, to be filled from the landing area below.
    if (record.departureArea == -1) {
        if (record.flags & kMissionStartOnGround)
            record.departureArea = nearestAirfield(control, record, record.position);
        else if (count >= 1 && isGroundCommand(record.waypoints[0].command))
            record.departureArea = nearestAirfield(control, record, record.waypoints[0].position);
    }
    if (record.landingArea == -1 && count >= 1) {
        const MissionWaypoint& last = record.waypoints[count - 1];
        if (last.command == kWaypointApproach || last.command == kWaypointLandLineup ||
            last.command == kWaypointLandTouchdown)
            record.landingArea = nearestAirfield(control, record, last.position);
    }
    // Runs after both searches because each side can stand in for the other: departure 7 with an
    // open landing gives landing 7. The last branch also catches searches that failed, and can
    // itself leave both at -1 when no airfield is found.
    if (record.departureArea != -1 && record.landingArea == -1) {
        record.landingArea = record.departureArea;
    } else if (record.departureArea == -1 && record.landingArea != -1) {
        record.departureArea = record.landingArea;
    } else if (record.departureArea == -1 && record.landingArea == -1) {
        record.departureArea = nearestAirfield(control, record, record.position);
        record.landingArea = record.departureArea;
    }
}

void aircraftMissionPlaceAtTime(MissionControlBase& control, AircraftMissionRecord& record, float time) {
    const int32_t count = record.waypointCount < kMissionWaypoints ? record.waypointCount : kMissionWaypoints;
    if (count <= 0) return;
    const MissionWaypoint* w = record.waypoints;
    // Stops at the first waypoint that is not reached before the given time. A time at or before
    // the first arrival gives 0, a time after the last gives count, and neither has a leg to
    // interpolate on.
    int32_t i = 0;
    while (i < count && !(w[i].arrivalTime >= time)) ++i;
    if (i < count && i > 0) {
        const MissionWaypoint& a = w[i - 1];
        const MissionWaypoint& b = w[i];
        // The waypoint behind is earlier than the time and the one ahead is not, so the divisor is
        // above zero. With arrivals at 100 and 200, time 150 gives 0.5, the middle of the leg.
        const double f = (static_cast<double>(time) - a.arrivalTime) /
                         (static_cast<double>(b.arrivalTime) - a.arrivalTime);
        double d[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = b.position[k] - a.position[k];
            record.position[k] = a.position[k] + d[k] * f;
        }
        record.heading = headingOf(d[0], d[1]);
        record.speed = b.speed;
    } else {
        // Past the end of the route i equals count, which must not index the waypoints below; the
        // flight goes back to the first waypoint instead.
        i = 0;
        for (int k = 0; k < 3; ++k) record.position[k] = w[0].position[k];
        // A route of one waypoint has no leg to follow: the flight keeps its heading.
        if (count > 1)
            record.heading =
                headingOf(w[1].position[0] - w[0].position[0], w[1].position[1] - w[0].position[1]);
        record.speed = w[0].speed;
    }
    // This is the waypoint the flight is heading for, not the one it has passed.
    record.currentWaypoint = static_cast<int16_t>(i);
    // Cleared first so that a ground start set earlier does not survive when the flight is now in
    // the air.
    record.flags &= ~(kMissionStartOnGround | kMissionTaxiStart);
    if (w[i].command == kWaypointTaxi) record.flags |= kMissionStartOnGround | kMissionTaxiStart;
    // The waypoint ahead decides: between a taxi and a takeoff waypoint the flight is a ground
    // start without the taxi flag, and so is placed at the runway rather than on the parking
    // points.
    if (w[i].command == kWaypointTakeoff) record.flags |= kMissionStartOnGround;
    if (record.flags & kMissionStartOnGround) {
        // A ground start ends here, before the turn towards the objective, and its speed of 0 is
        // what later steps find in the record.
        record.position[2] = 0.0;
        record.speed = 0.0f;
        return;
    }
    if (record.flightIndex != control.missionData.playerMissionIndex || control.missionStartMode != 0) return;
    for (int32_t j = 0; j < count; ++j) {
        if (!isObjective(w[j])) continue;
        // Measured from the interpolated position. The current waypoint jumps to the objective
        // too, skipping those between, while position and speed stay. Without an objective the
        // heading along the route stands.
        record.heading =
            headingOf(w[j].position[0] - record.position[0], w[j].position[1] - record.position[1]);
        record.currentWaypoint = static_cast<int16_t>(j);
        return;
    }
}

void aircraftMissionPlaceInFormation(MissionControlBase& control, AircraftMissionRecord& record) {
    const int32_t size = limitSize(record);
    const int16_t onGround = (record.flags & kMissionStartOnGround) ? 1 : 0;
    for (int32_t i = 0; i < size; ++i)
        placeInSlot(control, record, i, record.position, record.heading, record.speed, onGround);
}

void aircraftMissionPlaceOnGround(MissionControlBase& control, AircraftMissionRecord& record) {
    const int32_t size = limitSize(record);
    if (record.flags & kMissionCarrierBased) {
        for (int32_t i = 0; i < size; ++i)
            standOnGround(record, record.members[i], record.position[0], record.position[1], record.heading);
        return;
    }
    // A generated flight goes to the runway even when it has a single aircraft; only flights from
    // a mission file stand at their own position.
    if (size <= 1 && !control.missionData.generated) {
        standOnGround(record, record.members[0], record.position[0], record.position[1], record.heading);
        return;
    }
    TargetAreaModel& model = control.targetModel;
    const AirfieldRecord* airfield = model.tamGetAreaAirfield(record.departureArea);
    // Without a usable runway the members are left unchanged. These tests also guard the array
    // index that follows.
    if (airfield == nullptr || airfield->runwayInUse < 0 || airfield->runwayInUse >= airfield->runwayCount ||
        airfield->runwayInUse >= kMaxRunways)
        return;
    const RunwayRecord& runway = airfield->runways[airfield->runwayInUse];
    double reference[3] = {0.0, 0.0, 0.0};
    model.tamGetAreaPosition(record.departureArea, reference);
    // Runway points are stored relative to the area's position plus the runway's offset, so this
    // sum is the origin for every point below.
    reference[0] += runway.offset[0];
    reference[1] += runway.offset[1];
    const bool taxiStart = (record.flags & kMissionTaxiStart) != 0;
    // Heading, take-off point and taxi points must all switch ends together. A runway heading of
    // 0.5 becomes about 3.64 when reversed, again without wrapping.
    const bool reversed = airfield->reversed != 0;
    const float takeOffHeading = reversed ? static_cast<float>(runway.heading + kPi) : runway.heading;
    const AirfieldPoint* taxi = reversed ? runway.taxiHead : runway.taxiTail;
    const int32_t taxiCount = reversed ? runway.taxiHeadCount : runway.taxiTailCount;
    // Members beyond the runway's points wait in the air above the airfield.
    double above[3] = {reference[0], reference[1], control.altitudes.low};
    // The record's own speed may be 0 from the ground start, which would hang the overflow members
    // motionless in the air, so the route's first airborne speed is preferred.
    const float holdSpeed = airborneSpeed(record);
    for (int32_t i = 0; i < size; ++i) {
        AircraftRecord& member = record.members[i];
        const AirfieldPoint* point = nullptr;
        // Declared outside the branches because point may hold its address until the member is
        // placed.
        AirfieldPoint head{};
        if (taxiStart) {
            if (i < runway.parkingCount && i < kMaxRunwayPoints) point = &runway.parking[i];
        } else if (i == 0) {
            const float* p = reversed ? runway.takeOffHead : runway.takeOffTail;
            head = AirfieldPoint{takeOffHeading, p[0], p[1]};
            point = &head;
        } else if (i - 1 < taxiCount && i - 1 < kMaxRunwayPoints) {
            // Member 0 has the take-off point, so member 1 takes taxi point 0. With three taxi
            // points, members 0 to 3 stand on the ground and member 4 goes into the air.
            point = &taxi[i - 1];
        }
        if (point == nullptr) {
            // The slot follows the member's own index, so those in the air keep their usual
            // formation places and leave gaps for the ones below.
            placeInSlot(control, record, i, above, takeOffHeading, holdSpeed, 0);
            continue;
        }
        standOnGround(record, member, reference[0] + point->x, reference[1] + point->y, point->heading);
    }
}

void aircraftMissionStackAboveBase(MissionControlBase& control, AircraftMissionRecord& record,
                                   int32_t stackIndex) {
    const int32_t count = record.waypointCount < kMissionWaypoints ? record.waypointCount : kMissionWaypoints;
    // The first waypoint becomes a route waypoint below, so a second call for the same flight
    // returns here.
    if (count <= 0 || !isGroundCommand(record.waypoints[0].command)) return;
    // With a step of 500 and a low altitude of 1000, index 2 holds at 2000 and index 0 at 1000
    // itself.
    const double altitude =
        stackIndex * static_cast<double>(control.waypoints.stackAltDiff) + control.altitudes.low;
    int32_t j = 0;
    while (j < count && isGroundCommand(record.waypoints[j].command)) ++j;
    // The first airborne waypoint is lifted and made a route waypoint as well: for taxi, takeoff,
    // depart, waypoints 0 to 2 change. If the whole route is ground commands, all of it is lifted
    // and the speeds stay.
    const int32_t last = j < count ? j : count - 1;
    for (int32_t i = 0; i <= last; ++i) {
        MissionWaypoint& w = record.waypoints[i];
        w.position[2] = altitude;
        w.command = kWaypointRoute;
        if (j < count) w.speed = record.waypoints[j].speed;
    }
    // The flight itself starts up there, at the speed of its first airborne leg.
    record.position[2] = altitude;
    if (j < count) record.speed = record.waypoints[j].speed;
    // Must come before the placement in formation, which marks the members as on the ground from
    // this flag.
    record.flags &= ~(kMissionStartOnGround | kMissionTaxiStart);
    aircraftMissionPlaceInFormation(control, record);
}
