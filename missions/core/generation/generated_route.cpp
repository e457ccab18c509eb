// The generated route of a flight: ten waypoints from take-off over a side point, the initial point,
// the objective and a side point on the other side back to the landing.
#include <algorithm>
#include <cmath>

#include "missions/core/core_common.h"
#include "missions/core/generation/generation.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/vector_math.h"

namespace {

using corecommon::kPi;
constexpr double kFeetPerMetre = 0.00328084;  // thousands of feet per metre
// Waypoint commands of an aircraft route.
enum : int16_t {
    kWaypoint = 0,
    kInitialPoint = 1,
    kObjectivePoint = 2,
    kTakeoff = 5,
    kDepart = 6,
    kApproach = 7,
    kLandLineup = 8,
    kLandTouchdown = 9,
};

// The cruise speed two percent faster per thousand feet of altitude.
float speedAt(const AircraftTypeRecord& type, double altitude) {
    // The gain is linear, not compounded: at 3048 m, ten thousand feet, a cruise speed of 200
    // becomes 240.
    return static_cast<float>(type.flightControl.cruiseSpeed * (1.0 + altitude * kFeetPerMetre * 0.02));
}

void setPoint(MissionWaypoint& w, int16_t command, double x, double y, double z, float size, float speed) {
    w.command = command;
    w.position[0] = x;
    w.position[1] = y;
    w.position[2] = z;
    w.size = size;
    w.speed = speed;
}

// P + r (sin a, cos a).
void pointAt(const double p[2], double angle, double r, double out[2]) {
    out[0] = p[0] + r * std::sin(angle);
    out[1] = p[1] + r * std::cos(angle);
}

void areaPosition(MissionControlBase& control, int32_t area, double out[2]) {
    // Zeroed beforehand, so the result is the origin if the model writes nothing.
    out[0] = out[1] = 0.0;
    control.targetModel.tamGetAreaPosition(area, out);
}

}  // namespace

AircraftTypeRecord* generationAircraftType(int32_t type) {
    ObjectTypeList* list = missionModule().aircraftTypes;
    AircraftTypeRecord* record = nullptr;
    if (list == nullptr || !list->getType(type, &record)) return nullptr;
    return record;
}

// Without this reset the next mission's flights would go on stacking: after four flights at 300
// apart, its first would start 1200 too high.
void msnBeginGeneratedMission(MissionControlBase& control) {
    control.generatedFlights = 0;
    control.currentCallsignSet = -1;
}

double altitudeOfClass(const MissionControlBase& control, int32_t altitudeClass) {
    const AltitudeSettings& a = control.altitudes;
    switch (altitudeClass) {
    case 1: return a.low;
    case 2: return a.veryLow;
    case 3: return a.high;
    case 4: return a.veryHigh;
    default: return a.normal;
    }
}

// Lays the route out around the line from base to target, going out on one side and coming back
// mirrored on the other. The count is 0 until all points are set, so a return for a missing type
// leaves an empty route and uses up no stacking step.
void aircraftMissionBuildWaypoints(MissionControlBase& control, AircraftMissionRecord& record) {
    record.waypointCount = 0;
    const AircraftTypeRecord* type = generationAircraftType(record.type);
    if (type == nullptr) return;
    const WaypointSettings& ws = control.waypoints;

    double base[2], target[2];
    areaPosition(control, record.departureArea, base);
    areaPosition(control, record.targetArea, target);
    const double d[2] = {target[0] - base[0], target[1] - base[1]};
    const double dist = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    // With base and target in the same area there is no direction to take, so one is drawn. This
    // extra draw comes before the one for the side and shifts the later draws of the same seed.
    const double h = record.departureArea == record.targetArea
                         ? static_cast<double>(randomFloat(static_cast<float>(2.0 * kPi)))
                         : static_cast<double>(headingOf(d[0], d[1]));

    // Uses the count before it is raised: at a class altitude of 5000 and a step of 500, the third
    // flight cruises at 6000.
    const double cruiseAlt = altitudeOfClass(control, record.altitudeClass) +
                             control.generatedFlights * static_cast<double>(ws.stackAltDiff);
    ++control.generatedFlights;
    const FlightControlData& fc = type->flightControl;
    const float departSpeed = std::min(fc.cruiseSpeed, fc.climbSpeed);

    MissionWaypoint* w = record.waypoints;
    setPoint(w[0], kTakeoff, base[0], base[1], 0.0, 100.0f, departSpeed);
    setPoint(w[1], kDepart, base[0], base[1], ws.initialClimbAlt, ws.aircraftWaypointSize, departSpeed);

    // The truncated draw is 0 or 1, an even chance. Angles run clockwise, so 1.0 goes out to the
    // right of the heading.
    const double side = static_cast<int32_t>(randomFloat(2.0f)) == 1 ? 1.0 : -1.0;
    const bool lowAttack = record.missionType == kMissionCas || record.missionType == kMissionArmedRecon ||
                           record.missionType == kMissionRecon;
    // These three mission types drop to the attack altitude for the objective and the point after
    // it; the others stay at cruise.
    const double attackAlt = lowAttack ? static_cast<double>(ws.attackAlt) : cruiseAlt;
    const float attackSpeed = speedAt(*type, attackAlt), cruiseSpeed = speedAt(*type, cruiseAlt);

    const double ipDist = ws.ipDist, ipAngle = ws.ipAngle;
    double turn, middle[2];
    if (dist > 2.0 * ipDist) {
        // An angle of pi from h points back to the base, so the initial point lies on the near
        // side of the target, ipAngle off the direct line.
        turn = kPi - ipAngle;
        middle[0] = (base[0] + target[0]) / 2.0;
        middle[1] = (base[1] + target[1]) / 2.0;
    } else {
        // Too short a route for the full angle: the turn grows from abeam the target at ipDist to
        // pi - ipAngle at twice that, where it meets the other branch. With ipDist 20 km and an
        // ipAngle of 30 degrees, 30 km gives 90 + 60 x 0.5 = 120 degrees.
        turn = dist <= ipDist ? kPi / 2.0 : kPi / 2.0 + (kPi / 2.0 - ipAngle) * (dist - ipDist) / ipDist;
        // Avoids dividing by zero when base and target coincide; the middle then falls on the
        // target.
        const double u[2] = {dist > 1.1920929e-07 ? d[0] / dist : d[0],
                             dist > 1.1920929e-07 ? d[1] / dist : d[1]};
        middle[0] = target[0] - u[0] * ipDist;
        middle[1] = target[1] - u[1] * ipDist;
    }
    // The distance flown in ipTime at attack speed, at most ipDist. The bomber's doubling follows
    // the cap and may exceed it: 200 x 60 = 12000 is cut to an ipDist of 10000, then doubled to
    // 20000.
    double runIn = std::min(static_cast<double>(attackSpeed) * ws.ipTime, ipDist);
    if (type->missionData.role == kRoleBomber) runIn *= 2.0;

    double p[2];
    const float size = ws.aircraftWaypointSize;
    pointAt(middle, h + side * kPi / 2.0, ipDist, p);
    setPoint(w[2], kWaypoint, p[0], p[1], cruiseAlt, size, cruiseSpeed);
    pointAt(target, h + side * turn, runIn, p);
    setPoint(w[3], kInitialPoint, p[0], p[1], cruiseAlt, size, cruiseSpeed);
    setPoint(w[4], kObjectivePoint, target[0], target[1], attackAlt, size, attackSpeed);
    w[4].objective = 1;
    // The negated side mirrors the initial point, so the flight crosses over the target instead of
    // turning back the way it came.
    pointAt(target, h - side * turn, runIn, p);
    setPoint(w[5], kWaypoint, p[0], p[1], attackAlt, size, attackSpeed);
    pointAt(middle, h - side * kPi / 2.0, ipDist, p);
    setPoint(w[6], kWaypoint, p[0], p[1], cruiseAlt, size, cruiseSpeed);
    // The last three points all lie at the base and differ in altitude, speed and command. Lineup
    // keeps 30 percent above the stall: 78 for a stall speed of 60.
    setPoint(w[7], kApproach, base[0], base[1], ws.landApproachAlt, size, fc.cruiseSpeed);
    setPoint(w[8], kLandLineup, base[0], base[1], ws.landLineupAlt, size, 1.3f * fc.stallSpeed);
    setPoint(w[9], kLandTouchdown, base[0], base[1], 0.0, 50.0f, fc.stallSpeed);

    // Must match the number of points set above, w[0] to w[9].
    record.waypointCount = 10;
    record.position[0] = base[0];
    record.position[1] = base[1];
    // The flight's own position is over the base at cruise altitude, although its first waypoint
    // is on the ground; its heading points to the target, not to the side point.
    record.position[2] = cruiseAlt;
    record.heading = static_cast<float>(h);
    record.speed = cruiseSpeed;
}
