// The ground war of a mission day: the offensive's attacking unit and its target node, the ground
// battle as two ground missions, and the close support flown over it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/mission_records.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// A weighted draw over the weights; -1 when they add up to nothing.
int32_t drawWeighted(const std::vector<int32_t>& weights) {
    int64_t total = 0;
    for (int32_t w : weights) total += std::max(w, 0);
    if (total <= 0) return -1;
    int32_t pick = moduleRandomInt(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    for (size_t i = 0; i < weights.size(); ++i) {
        const int32_t w = std::max(weights[i], 0);
        if (pick < w) return static_cast<int32_t>(i);
        pick -= w;
    }
    return -1;
}

int32_t fightingStrength(const CampaignUnit& unit) { return unit.strength * unit.supply / 100; }

}  // namespace

CampaignGroundUnit* CampaignEngine::chooseGroundOffensive(CampaignForce* force) {
    std::vector<CampaignGroundUnit*> units;
    std::vector<int32_t> weights;
    for (auto& unit : force->groundUnits) {
        if (!unit->active || unit->node == nullptr || fightingStrength(*unit) < 1) continue;
        StrategicNode* node = unit->node;
        std::vector<int32_t> targetWeights;
        std::vector<int32_t> connections;
        for (int32_t i = 0; i < node->neighbourCount(); ++i) {
            const StrategicNode* other = node->neighbour(i);
            if (compareAlignments(areaAlignment(other->area()), unit->alignment()) != 0) continue;
            const int32_t w =
                other->occupant != nullptr
                    ? std::max(fightingStrength(*unit) - other->occupant->effectiveStrength() + 50, 1)
                    : 100;
            targetWeights.push_back(w);
            connections.push_back(i);
        }
        const int32_t pick = drawWeighted(targetWeights);
        if (pick < 0) continue;
        unit->targetNodeArea = node->neighbour(connections[pick])->area();
        unit->connectionIndex = connections[pick];
        units.push_back(unit.get());
        weights.push_back(targetWeights[pick]);
    }
    const int32_t chosen = drawWeighted(weights);
    if (chosen < 0) return nullptr;
    CampaignGroundUnit* attacker = units[chosen];
    for (int32_t i = 0; i < force->groundUnitCount(); ++i)
        if (force->groundUnit(i) == attacker) force->offensiveUnit = i;
    currentTargetArea = attacker->targetNodeArea;
    return attacker;
}

int32_t CampaignEngine::taskGroundMission(CampaignForce* force) {
    CampaignGroundUnit* attacker = force->groundUnit(force->offensiveUnit);
    if (attacker == nullptr) return 0;
    CampaignGroundUnit* defender = nullptr;
    for (auto& node : nodes)
        if (node->area() == attacker->targetNodeArea) defender = node->occupant;
    auto append = [&](CampaignGroundUnit& unit, int32_t size, int32_t area, const double* from) {
        GroundMissionRecord* record = groundMissionCreate();
        if (record == nullptr) return false;
        record->nationId = unit.definition()->nation;
        record->alignment = unit.alignment();
        record->type = unit.type;
        record->size = static_cast<int16_t>(std::clamp<int32_t>(size, 1, kMissionMembers));
        record->randomChance = 100;
        record->pilotTrainingStandard =
            static_cast<int16_t>(unit.experience < 21 ? 2 : (unit.experience < 81 ? 1 : 0));
        double centre[2] = {0.0, 0.0};
        targetModel.tamGetAreaPosition(area, centre);
        record->position[0] = from != nullptr ? from[0] : centre[0];
        record->position[1] = from != nullptr ? from[1] : centre[1];
        record->waypointCount = 1;
        record->waypoints[0].position[0] = centre[0];
        record->waypoints[0].position[1] = centre[1];
        for (int32_t m = 0; m < record->size; ++m) record->objects[m].groundType = unit.type;
        unit.inMission = 1;
        unit.missionIndex = missionData.groundMissions.count();
        if (!missionData.groundMissions.listAppend(record)) {
            dbgPrint("CampaignEngineClass::_TaskGroundMission ...error appending new ground mission!, list "
                     "size %d",
                     missionData.groundMissions.count());
            missionRecordDestroy(record);
            unit.inMission = 0;
            unit.missionIndex = -1;
            return false;
        }
        return true;
    };
    // The attacker sets out from the base point of its connection, at least 6 strong within its
    // fighting strength; the defender holds the target area, at least 3 and at most 1.5 times the
    // attacker's effective strength.
    const int32_t fighting = std::max(fightingStrength(*attacker), 1);
    const int32_t attackerSize =
        std::min(std::max(fighting, std::min(6, attacker->strength)), kMissionMembers);
    double from[2] = {0.0, 0.0};
    if (attacker->node != nullptr) attacker->node->basePoint(attacker->connectionIndex, from);
    const bool hasBasePoint = from[0] != 0.0 || from[1] != 0.0;
    append(*attacker, attackerSize, attacker->targetNodeArea, hasBasePoint ? from : nullptr);
    if (defender == nullptr) return 0;
    const int32_t cap = std::max(static_cast<int32_t>(1.5 * attacker->effectiveStrength()), 3);
    const int32_t defenderSize = std::min(std::max(fightingStrength(*defender), 3), cap);
    append(*defender, defenderSize, attacker->targetNodeArea, nullptr);
    return 1;
}

int32_t CampaignEngine::groundSupportPackage(CampaignForce* force) {
    CampaignForce* enemy = opposingForce(force);
    if (enemy == nullptr) return 0;
    const int32_t own = taskWithPreference(force, kCmpCas, 1, 4, 0, force->nation());
    const int32_t theirs = taskWithPreference(enemy, kCmpCas, 0, 4, 0, enemy->nation());
    if (AircraftMissionRecord* r = msnGetAircraftMission(theirs)) r->missionSubType = 4;  // CAS_DEFENSIVE
    if (theirs >= 0)
        taskAirMission(force, kCmpSweep, theirs, static_cast<int32_t>(randomFloat(25.0f)) == 0 ? 4 : 8,
                       force->nation());
    if (own >= 0)
        taskAirMission(enemy, kCmpCap, own, static_cast<int32_t>(randomFloat(25.0f)) == 0 ? 4 : 8,
                       enemy->nation());
    return own >= 0 ? 1 : 0;
}
