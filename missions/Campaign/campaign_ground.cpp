// The ground war of a mission day: the offensive's attacking unit and its target node, the ground
// battle as two ground missions, and the close support flown over it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/generation/generation.h"
#include "missions/core/mission_records.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Supply acts as a percentage and the division drops the fraction: strength 7 at supply 50 gives
// 3, and strength 1 at supply 99 gives 0, which keeps that unit out of an offensive.
int32_t fightingStrength(const CampaignUnit& unit) { return unit.strength * unit.supply / 100; }

}  // namespace

// Draws an index with a chance proportional to its weight; negative weights count as 0. The pick
// is reduced by each weight passed: with weights 100, 0, 30 a pick of 110 becomes 10 after the
// first, passes the zero and falls within 30, giving index 2. Returns -1 for an empty list or when
// no weight is above 0, and callers must test for that before indexing.
int32_t campaignDrawWeighted(const std::vector<int32_t>& weights) {
    int64_t total = 0;
    for (int32_t w : weights) total += std::max(w, 0);
    if (total <= 0) return -1;
    // The sum is kept in 64 bits so that many large weights cannot overflow it, and is held to the
    // int range that the random call takes.
    int32_t pick = moduleRandomInt(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    for (size_t i = 0; i < weights.size(); ++i) {
        const int32_t w = std::max(weights[i], 0);
        if (pick < w) return static_cast<int32_t>(i);
        pick -= w;
    }
    return -1;
}

// Draws in two stages. Each able unit first draws one target among its neighbouring nodes, then
// one of these units is drawn, weighted by the target it got. The target fields are written to
// every unit that found a target, not only to the chosen one. A null result leaves offensiveUnit
// and currentTargetArea as they were.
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
            // An occupied node weighs the difference in strength plus 50, and at least 1, so even
            // a hopeless attack can be drawn: 60 against 80 gives 30, 60 against 200 gives 1. An
            // empty node weighs 100, as much as an advantage of 50.
            const int32_t w =
                other->occupant != nullptr
                    ? std::max(fightingStrength(*unit) - other->occupant->effectiveStrength() + 50, 1)
                    : 100;
            targetWeights.push_back(w);
            // Neighbours that do not qualify are skipped, so a position in targetWeights is not a
            // neighbour index; this list, filled in step with it, leads back to the index.
            connections.push_back(i);
        }
        const int32_t pick = campaignDrawWeighted(targetWeights);
        if (pick < 0) continue;
        unit->targetNodeArea = node->neighbour(connections[pick])->area();
        unit->connectionIndex = connections[pick];
        // units and weights grow together, so that the index drawn below fits both.
        units.push_back(unit.get());
        weights.push_back(targetWeights[pick]);
    }
    const int32_t chosen = campaignDrawWeighted(weights);
    if (chosen < 0) return nullptr;
    CampaignGroundUnit* attacker = units[chosen];
    // The force keeps the attacker as an index into its ground units, which taskGroundMission uses
    // to find it again.
    for (int32_t i = 0; i < force->groundUnitCount(); ++i)
        if (force->groundUnit(i) == attacker) force->offensiveUnit = i;
    // groundSupportPackage passes this area on to the forward air controller flights.
    currentTargetArea = attacker->targetNodeArea;
    return attacker;
}

// Needs the offensiveUnit, targetNodeArea and connectionIndex that chooseGroundOffensive sets. It
// returns 0 both when there is no attacker and when the target node is empty; in the second case
// the attacker's mission is still tasked, so 0 does not mean that nothing was added.
int32_t CampaignEngine::taskGroundMission(CampaignForce* force) {
    CampaignGroundUnit* attacker = force->groundUnit(force->offensiveUnit);
    if (attacker == nullptr) return 0;
    const int32_t area = attacker->targetNodeArea;
    CampaignGroundUnit* defender = nullptr;
    for (auto& node : nodes)
        if (node->area() == area) defender = node->occupant;
    // The battle is joined at the base point of the attacker's connection (the target area's centre
    // when the connection gives none): the attacker drives up to it, the defender holds it facing away
    // from its area, toward the attack.
    double battle[2] = {0.0, 0.0};
    if (attacker->node != nullptr) attacker->node->basePoint(attacker->connectionIndex, battle);
    // A point of exactly 0, 0 is taken as "no base point".
    if (battle[0] == 0.0 && battle[1] == 0.0) targetModel.tamGetAreaPosition(area, battle);
    // Builds one side's mission record and links the unit to it. The record joins the mission list
    // before its formation and objects are set up, and the unit is marked only at the end, so a
    // failure leaves the unit unmarked.
    auto append = [&](CampaignGroundUnit& unit, int32_t size, bool attacking) {
        GroundMissionRecord* record = groundMissionCreate();
        if (record == nullptr) {
            dbgPrint("CampaignEngineClass::_TaskGroundMission ...error appending new ground mission!, list "
                     "size %d",
                     missionData.groundMissions.count());
            return false;
        }
        strCopy(record->name, unit.definition()->unitName, sizeof record->name);
        record->nationId = static_cast<int16_t>(unit.definition()->nation);
        record->alignment = unit.alignment();
        record->type = unit.type;
        record->size = static_cast<int16_t>(std::clamp<int32_t>(size, 1, kMissionMembers));
        record->randomChance = 100;
        record->ratingForSuccess = 50;
        // Experience up to 20 gives standard 2, 21 to 80 gives 1, and 81 or more gives 0, so a
        // lower number stands for a more experienced unit.
        record->pilotTrainingStandard =
            static_cast<int16_t>(unit.experience < 21 ? 2 : (unit.experience < 81 ? 1 : 0));
        record->position[0] = battle[0];
        record->position[1] = battle[1];
        if (attacking)
            groundMissionBuildRoute(*this, *record, area);
        else
            groundMissionSetupObjectType(*this, *record, area);
        // The count before the append is the index the record will have, and is what the unit
        // keeps as missionIndex.
        const int32_t index = missionData.groundMissions.count();
        if (!missionData.groundMissions.listAppend(record)) {
            dbgPrint("CampaignEngineClass::_TaskGroundMission ...error appending new ground mission!, list "
                     "size %d",
                     missionData.groundMissions.count());
            // The list did not take the record, so it must be destroyed here.
            missionRecordDestroy(record);
            return false;
        }
        // The group in the nation's ground formation, its units in their slots. The size stays the
        // campaign's (the unit's strength) as far as the formation has places.
        const int16_t campaignSize = record->size;
        groundMissionSetupFormation(*this, *record, kGroundGroupUnits, -1);
        const int32_t places = formations.formationListGetPositionCount(record->formationType, 0);
        // The formation setup may change the size, which is why it was saved before. A size of 12
        // in a formation with 8 places becomes 8, and a size of 5 stays 5. This must come before
        // the objects are set up from the record.
        if (places > 0) record->size = static_cast<int16_t>(std::min<int32_t>(campaignSize, places));
        groundMissionSetupObjects(*this, *record);
        unit.inMission = 1;
        unit.missionIndex = index;
        return true;
    };
    // The attacker at least 6 strong within its fighting strength; the defender at least 3 and at most
    // 1.5 times the attacker's effective strength.
    const int32_t fighting = std::max(fightingStrength(*attacker), 1);
    // The floor of 6 is itself limited by the unit's strength: strength 40 at supply 10 fights as
    // 4 but sends 6, while strength 4 at supply 50 sends 4. kMissionMembers is the upper limit.
    const int32_t attackerSize =
        std::min(std::max(fighting, std::min(6, attacker->strength)), kMissionMembers);
    append(*attacker, attackerSize, true);
    if (defender == nullptr) return 0;
    // For an attacker of effective strength 10 the cap is 15, so a defender fighting as 40 sends
    // 15, and one fighting as 1 sends 3. The cap is never below 3, which keeps it from
    // undercutting the defender's minimum.
    const int32_t cap = std::max(static_cast<int32_t>(1.5 * attacker->effectiveStrength()), 3);
    const int32_t defenderSize = std::min(std::max(fightingStrength(*defender), 3), cap);
    append(*defender, defenderSize, false);
    return 1;
}

// A carrier gets one ground mission at most: once missionIndex is set, later calls return it, so
// several flights can ask for the same ship. Returns -1 when the record cannot be created or
// appended, and missionIndex then stays negative, so the next call tries again.
int32_t CampaignEngine::taskCarrierMission(CampaignCarrierUnit& carrier) {
    if (carrier.missionIndex >= 0) return carrier.missionIndex;
    GroundMissionRecord* record = groundMissionCreate();
    if (record == nullptr) {
        dbgPrint(
            "CampaignEngineClass::_TaskGroundMission ...error appending new ground mission!, list size %d",
            missionData.groundMissions.count());
        return -1;
    }
    // The ship alone, at its station, steaming into the wind from the mission's start.
    strCopy(record->name, carrier.definition()->unitName, sizeof record->name);
    record->nationId = static_cast<int16_t>(carrier.definition()->nation);
    record->alignment = carrier.alignment();
    record->type = carrier.type;
    record->size = 1;
    record->randomChance = 100;
    record->ratingForSuccess = 50;
    // The flags are added to those the new record already has, and are set before the formation
    // and object setup receive the record.
    record->flags |= kMissionCarrier | kMissionNavalUnits | kMissionMobileObject;
    double station[2] = {0.0, 0.0};
    targetModel.tamGetAreaPosition(carrier.baseArea, station);
    record->position[0] = station[0];
    record->position[1] = station[1];
    const int32_t index = missionData.groundMissions.count();
    if (!missionData.groundMissions.listAppend(record)) {
        dbgPrint(
            "CampaignEngineClass::_TaskGroundMission ...error appending new ground mission!, list size %d",
            missionData.groundMissions.count());
        // As with the ground units, a record the list refused is still owned here.
        missionRecordDestroy(record);
        return -1;
    }
    groundMissionSetupFormation(*this, *record, 0, -1);
    groundMissionSetupObjects(*this, *record);
    carrier.inMission = 1;
    carrier.missionIndex = index;
    return index;
}

// Tasks close support for both sides, then fighters of each side that are tied to the other side's
// close support. The result tells only whether the force's own close support was tasked; the
// enemy's flights have no influence on it.
int32_t CampaignEngine::groundSupportPackage(CampaignForce* force) {
    CampaignForce* enemy = opposingForce(force);
    if (enemy == nullptr) return 0;
    const int32_t own = taskWithPreference(force, kCmpCas, 1, 4, 0, force->nation());
    const int32_t theirs = taskWithPreference(enemy, kCmpCas, 0, 4, 0, enemy->nation());
    if (AircraftMissionRecord* r = msnGetAircraftMission(theirs)) r->missionSubType = 4;  // CAS_DEFENSIVE
    // The index of the close support mission is what the fighters are tasked against, so none are
    // sent when it is negative. A random draw that truncates to 0 gives 4 and others give 8: 0.7
    // gives 4, 13.2 gives 8.
    if (theirs >= 0)
        taskAirMission(force, kCmpSweep, theirs, static_cast<int32_t>(randomFloat(25.0f)) == 0 ? 4 : 8,
                       force->nation());
    if (own >= 0)
        taskAirMission(enemy, kCmpCap, own, static_cast<int32_t>(randomFloat(25.0f)) == 0 ? 4 : 8,
                       enemy->nation());
    // A forward air controller on each side whose policy sends one, over the group its close support
    // attacks.
    taskPolicyFlight(force, kCmpFac, force->definition()->randomFacType, 1, force->definition()->baseArea,
                     currentTargetArea);
    taskPolicyFlight(enemy, kCmpFac, enemy->definition()->randomFacType, 0, enemy->definition()->baseArea,
                     currentTargetArea);
    return own >= 0 ? 1 : 0;
}
