/*
 * Turns the mission a campaign engine holds into plain text. The text starts with the header and
 * the player's flight, then walks the aircraft missions with their waypoints, and last the ground
 * missions with their routes and unit positions. Each piece is formatted in one fixed buffer and
 * then appended to the string that is returned. Names are looked up in the engine's units, the
 * module's type lists and the target model's areas, with a placeholder where a lookup finds
 * nothing. The mission has to be built first, since the records are only read here.
 */
#include <cstdio>
#include <string>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"

namespace {

// Indexed by a waypoint's command, so the order must match the command values 0 to 9. The last
// entry, index 10, is for a command outside that range.
const char* const kWaypointKinds[] = {"route",  "initial",  "objective", "marshal",   "taxi", "takeoff",
                                      "depart", "approach", "lineup",    "touchdown", "other"};

}  // namespace

std::string campaignMissionSummary(CampaignEngine& e) {
    std::string out;
    // Reused for each line, so its text must be appended before the next snprintf. A longer line
    // is cut at the buffer's end, not written past it.
    char line[1200];
    const MissionParams& h = e.missionData.header;
    std::snprintf(line, sizeof line, "date %04d-%02d-%02d %02d:%02d, theatre %s, type %s\n", h.startDate.year,
                  h.startDate.month, h.startDate.day, h.startTime.hours, h.startTime.minutes, h.mapName,
                  h.aircraftTypeName);
    out += line;
    // Flight 0 can also mean that the player has no mission, because cmpCreateNextMission stores 0
    // in that case.
    std::snprintf(line, sizeof line, "player flight %d (%s)\n", e.missionData.playerMissionIndex,
                  e.playerUnit != nullptr ? e.playerUnit->definition()->unitName : "none");
    out += line;
    // Gives printable text even for an area without a name, since a null pointer must not reach a
    // %s.
    auto areaName = [&](int32_t area) {
        const char* name = e.targetModel.tamGetAreaName(area, 1);
        return name != nullptr && name[0] != 0 ? name : "none";
    };
    for (ListNode* n = e.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* r = static_cast<const AircraftMissionRecord*>(n->data);
        const CampaignAirUnit* unit = e.unitOfMission(r->flightIndex);
        // A flight that no squadron flies (a force's forward air controller or transport) by its type.
        ObjectTypeList* aircraftTypes = missionModule().aircraftTypes;
        const char* typeName = aircraftTypes != nullptr ? aircraftTypes->getTypeName(r->type) : nullptr;
        // Held as a string of its own so that the pointer from c_str() stays valid through the
        // snprintf below.
        const std::string flownBy = unit != nullptr
                                        ? unit->definition()->unitName
                                        : std::string("a ") + (typeName != nullptr ? typeName : "?");
        std::snprintf(line, sizeof line, "mission %d %s x%d by %s from %s at %s objective %d\n",
                      r->flightIndex, campaignMissionTypeName(r->missionType), r->size, flownBy.c_str(),
                      areaName(r->departureArea), areaName(r->targetArea), r->objectiveId);
        out += line;
        std::snprintf(line, sizeof line,
                      "  callsign %s %d, altitude class %d, start %.0f s at %.0f %.0f %.0f\n",
                      r->name[0] != 0 ? r->name : "none", r->callsign, r->altitudeClass, r->startTime,
                      r->position[0], r->position[1], r->position[2]);
        out += line;
        // Both limits are needed: the record's count says how many waypoints are in use, the
        // constant keeps a larger count inside the array.
        for (int32_t w = 0; w < r->waypointCount && w < kMissionWaypoints; ++w) {
            const MissionWaypoint& p = r->waypoints[w];
            std::snprintf(line, sizeof line, "  wp %d %s%s at %.0f %.0f %.0f, %.0f s\n", w,
                          kWaypointKinds[p.command >= 0 && p.command < 10 ? p.command : 10],
                          p.objective != 0 ? " (objective)" : "", p.position[0], p.position[1], p.position[2],
                          p.arrivalTime);
            out += line;
        }
    }
    std::snprintf(line, sizeof line, "ground missions %d\n", e.missionData.groundMissions.count());
    out += line;
    // The ground battle: each group's side, unit, type, size, formation and skill, where it starts and
    // faces, its route, and where its units stand.
    GroundTypeList* groundTypes = missionModule().groundTypes;
    // Position in the ground mission list, which is what a unit's missionIndex is compared with
    // below, so it must advance with every node.
    int32_t index = 0;
    for (ListNode* n = e.missionData.groundMissions.first(); n != nullptr; n = n->next, ++index) {
        const auto* r = static_cast<const GroundMissionRecord*>(n->data);
        // Only a result of 1 prints as own. Any other result prints as enemy, even one that means
        // neither side.
        const char* side = e.msnCompareAlignments(r->alignment, e.playerAlignment) == 1 ? "own" : "enemy";
        const char* typeName = groundTypes != nullptr ? groundTypes->getTypeName(r->type) : nullptr;
        // The campaign unit whose group it is.
        const char* unitName = "none";
        // Ground units and carriers are both searched, as either may own a ground mission. The
        // search does not stop at a match, so a later one would replace an earlier one.
        for (auto& force : e.forces) {
            for (auto& unit : force->groundUnits)
                if (unit->missionIndex == index) unitName = unit->definition()->unitName;
            for (auto& unit : force->carriers)
                if (unit->missionIndex == index) unitName = unit->definition()->unitName;
        }
        // The heading is converted from radians: 1.5708 prints as 90 deg.
        std::snprintf(line, sizeof line,
                      "ground %d %s %s (%s), %s x%d, formation %d, skill %d, at %.0f %.0f heading %.0f deg, "
                      "speed %.1f\n",
                      index, side, unitName, r->name[0] != 0 ? r->name : "none",
                      typeName != nullptr && typeName[0] != 0 ? typeName : "no type", r->size,
                      r->formationType, r->pilotTrainingStandard, r->position[0], r->position[1],
                      static_cast<double>(r->heading) * 180.0 / 3.14159265358979323846,
                      static_cast<double>(r->speed));
        out += line;
        for (int32_t w = 0; w < r->waypointCount && w < kMissionWaypoints; ++w) {
            const MissionWaypoint& p = r->waypoints[w];
            std::snprintf(line, sizeof line, "  wp %d order %d%s at %.0f %.0f\n", w, p.command,
                          p.objective != 0 ? " (objective)" : "", p.position[0], p.position[1]);
            out += line;
        }
        // Gathered in a separate string so that the list of units can outgrow the line buffer. A
        // group of size 0 leaves just the word units.
        std::string units = "  units";
        for (int32_t m = 0; m < r->size && m < kMissionMembers; ++m) {
            const GroundObjectRecord& u = r->objects[m];
            std::snprintf(line, sizeof line, " %.0f %.0f%s", u.head.position.x, u.head.position.y,
                          m + 1 < r->size ? "," : "");
            units += line;
        }
        out += units + "\n";
    }
    return out;
}
