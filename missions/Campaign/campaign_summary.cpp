#include <cstdio>
#include <string>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/mission_records.h"

std::string campaignMissionSummary(CampaignEngine& e) {
    std::string out;
    char line[1200];
    const MissionParams& h = e.missionData.header;
    std::snprintf(line, sizeof line, "date %04d-%02d-%02d %02d:%02d, theatre %s, type %s\n", h.startDate.year,
                  h.startDate.month, h.startDate.day, h.startTime.hours, h.startTime.minutes, h.mapName,
                  h.aircraftTypeName);
    out += line;
    std::snprintf(line, sizeof line, "player flight %d (%s)\n", e.missionData.playerMissionIndex,
                  e.playerUnit != nullptr ? e.playerUnit->definition()->unitName : "none");
    out += line;
    auto areaName = [&](int32_t area) {
        const char* name = e.targetModel.tamGetAreaName(area, 1);
        return name != nullptr && name[0] != 0 ? name : "none";
    };
    for (ListNode* n = e.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto* r = static_cast<const AircraftMissionRecord*>(n->data);
        const CampaignAirUnit* unit = e.unitOfMission(r->flightIndex);
        std::snprintf(line, sizeof line, "mission %d %s x%d by %s from %s at %s objective %d\n",
                      r->flightIndex, campaignMissionTypeName(r->missionType), r->size,
                      unit != nullptr ? unit->definition()->unitName : "none", areaName(r->departureArea),
                      areaName(r->targetArea), r->objectiveId);
        out += line;
    }
    std::snprintf(line, sizeof line, "ground missions %d\n", e.missionData.groundMissions.count());
    out += line;
    int32_t index = 0;
    for (ListNode* n = e.missionData.groundMissions.first(); n != nullptr; n = n->next, ++index) {
        const auto* r = static_cast<const GroundMissionRecord*>(n->data);
        const char* side = e.msnCompareAlignments(r->alignment, e.playerAlignment) == 1 ? "own" : "enemy";
        std::snprintf(line, sizeof line, "ground %d %s type %d x%d at %.0f %.0f\n", index, side, r->type,
                      r->size, r->waypoints[0].position[0], r->waypoints[0].position[1]);
        out += line;
    }
    return out;
}
