// Ground groups: formation and size, the attack route or the defending orientation, the units placed
// in their formation slots.
#include <algorithm>
#include <cmath>

#include "missions/core/generation/generation.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "support/interfaces/ground_types.h"
#include "support/strings.h"

namespace {

// Turns a ground mission record into a group of placed units. groundMissionSetupFormation settles
// the formation and size; then either groundMissionBuildRoute sends the group towards a target
// area or groundMissionSetupObjectType lets it stand in defence. groundMissionSetupObjects comes
// last, because it copies the heading, speed, position and formation left in the record by the
// others to every unit. The route and defence steps leave the record untouched when the ground
// type or the area is unknown.
const GroundTypeRecord* groundType(int32_t type) {
    GroundTypeList* list = missionModule().groundTypes;
    return list != nullptr ? list->getType(type, nullptr) : nullptr;
}

}  // namespace

// sizePercent counts only for kGroundGroupUnits; convoys keep the size already in the record, held
// between 1 and the number of positions in their formation.
void groundMissionSetupFormation(MissionControlBase& control, GroundMissionRecord& record, int32_t kind,
                                 int32_t sizePercent) {
    FormationList& formations = control.formations;
    int32_t total = 0, minimum = 1;
    int64_t size = record.size;
    switch (kind) {
    case kGroundGroupShipConvoy:
        record.formationType = static_cast<int16_t>(control.convoy.shipFormation);
        // Ground groups with this flag keep their own names when msnAssignSpecialCallsigns hands
        // out the ground callsign.
        record.flags |= kMissionNavalUnits;
        total = formations.formationListGetPositionCount(record.formationType, 0);
        break;
    case kGroundGroupTruckConvoy:
        record.formationType = static_cast<int16_t>(control.convoy.truckFormation);
        total = formations.formationListGetPositionCount(record.formationType, 0);
        break;
    case kGroundGroupUnits: {
        // Without a known nation the record keeps the formation and choices it came with. With
        // one, the choices are zeroed, since they belonged to the previous formation.
        if (const NationRecord* nation = control.nations.nationListGetById(record.nationId)) {
            record.formationType = static_cast<int16_t>(nation->formations[kFormationTank]);
            for (int16_t& choice : record.formationChoices) choice = 0;
        }
        total = formations.formationListGetPositionCount(record.formationType, 0);
        // The percent scales between the base count and the full formation: with a base of 4 and
        // 12 positions, 50 percent gives 4 + 8 x 50 / 100 = 8. A percent of -1 keeps the record's
        // size, subject to the same limits.
        minimum = formations.formationListGetBaseCount(record.formationType);
        // Wide, so that a large percent cannot overflow before the clamp below.
        if (sizePercent != -1)
            size =
                minimum + (static_cast<int64_t>(total) - minimum) * static_cast<int64_t>(sizePercent) / 100;
        break;
    }
    // Any other kind is a single unit; it returns here, past the limits below, and its formation
    // is not touched.
    default: record.size = 1; return;
    }
    // A minimum beyond the record's 32 units is held at 32 too, so the size always fits the record.
    const int64_t most = std::min<int64_t>(total, kMissionMembers);
    // The minimum is applied last and so wins over a smaller total: a convoy formation with no
    // positions still gives a size of 1.
    size = std::max<int64_t>(std::min(size, most), std::min<int64_t>(minimum, kMissionMembers));
    record.size = static_cast<int16_t>(size);
}

// The record's position comes in as the place to attack from. The group is moved 2000 metres back
// from it, directly away from the target area, and the old position becomes its waypoint.
void groundMissionBuildRoute(MissionControlBase& control, GroundMissionRecord& record, int32_t targetArea) {
    const GroundTypeRecord* type = groundType(record.type);
    double area[2] = {0.0, 0.0};
    if (type == nullptr || !control.targetModel.tamGetAreaPosition(targetArea, area)) return;
    // Saved before the position is overwritten, because both the start point and the waypoint are
    // worked out from it.
    const double origin[2] = {record.position[0], record.position[1]};
    const float h = headingOf(area[0] - origin[0], area[1] - origin[1]);
    // Heading 0 points along +y, so sine goes with x and cosine with y. For a target due north of
    // (0, 0) the group starts at (0, -2000).
    record.position[0] = origin[0] - 2000.0 * std::sin(static_cast<double>(h));
    record.position[1] = origin[1] - 2000.0 * std::cos(static_cast<double>(h));
    record.position[2] = 0.0;
    record.heading = h;
    record.speed = type->movement.maxOffRoadSpeed;

    MissionWaypoint& w = record.waypoints[0];
    w.objective = 1;
    w.command = kGroundOrderAttackPosition;
    w.position[0] = origin[0];
    w.position[1] = origin[1];
    w.position[2] = 0.0;
    w.size = control.waypoints.landfixtureWaypointSize;
    // Copied only once w is complete, so both waypoints lie at the attack position with the same
    // order and objective.
    record.waypoints[1] = w;
    record.waypointCount = 2;
    // Set whatever the type's own flags say, unlike in groundMissionSetupObjectType.
    record.flags |= kMissionMobileObject;
    record.objectiveId = 1;
}

void groundMissionSetupObjectType(MissionControlBase& control, GroundMissionRecord& record, int32_t area) {
    const GroundTypeRecord* type = groundType(record.type);
    double centre[2] = {0.0, 0.0};
    if (type == nullptr || !control.targetModel.tamGetAreaPosition(area, centre)) return;
    // The difference runs from the area's centre to the group, so the group faces outward: one
    // standing due east of the centre faces east.
    record.heading = headingOf(record.position[0] - centre[0], record.position[1] - centre[1]);
    record.position[2] = 0.0;
    record.speed = 0.0f;
    // The flag is only ever added here; one already set in the record stays.
    if ((type->typeFlags & kGroundTypeMoves) != 0) record.flags |= kMissionMobileObject;
    record.waypointCount = 0;
    record.objectiveId = -1;
}

void groundMissionSetupObjects(MissionControlBase& control, GroundMissionRecord& record) {
    // The limited size is written back to the record, so it agrees with the units placed below. A
    // negative size becomes 0 and places none.
    record.size = std::clamp<int16_t>(record.size, 0, kMissionMembers - 1);
    const double c = std::cos(static_cast<double>(record.heading));
    const double s = std::sin(static_cast<double>(record.heading));
    const ObjectFlags flags = static_cast<ObjectFlags>(record.alignment) | missionModule().flags.ground;
    for (int32_t i = 0; i < record.size; ++i) {
        GroundObjectRecord& unit = record.objects[i];
        // Zeroed for each unit, so that no offset carries over from the slot before.
        float offset[3] = {0.0f, 0.0f, 0.0f};
        control.formations.formationListGetPosition(record.formationType, i, record.formationChoices, offset);
        unit.groundType = record.type;
        strCopy(unit.head.name, record.name, sizeof unit.head.name);
        // Turns the slot's offset clockwise by the heading, with y forward and x to the right.
        // Heading east, cosine 0 and sine 1, an offset of (10, 20) puts the unit 20 east and 10
        // south of the group's position.
        unit.head.position =
            DVec3{record.position[0] + offset[0] * c + offset[1] * s,
                  record.position[1] - offset[0] * s + offset[1] * c, record.position[2] + offset[2]};
        unit.head.heading = record.heading;
        unit.head.speed = record.speed;
        unit.head.flags = flags;
        unit.placement = -1;
    }
}
