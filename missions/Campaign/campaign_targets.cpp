// The air offensive's target of the day: an area of the enemy's holding targets of the kinds the
// force's current phase aims at, near the day's main target when there is one, else drawn by the
// targets' value around the player's base through the theatre's weighted list.
#include <algorithm>
#include <cmath>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/target_area_model.h"
#include "missions/core/target_records.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/core/theatre/weighted_list.h"
#include "support/module_globals.h"

int32_t campaignAreaTargetValue(TargetAreaModel& model, int32_t area, uint32_t kindMask, int32_t leastValue) {
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < a->targets.count; ++i) {
        const TargetRecord* t = a->targets.items[i];
        if (t == nullptr || !t->active || t->type == nullptr || t->damage >= 100) continue;
        const int32_t kind = t->type->kind;
        if (kind < 0 || kind >= 32 || (kindMask & (1u << static_cast<uint32_t>(kind))) == 0) continue;
        // Air defences count only when the mask asks for them alone (as the target draw takes them).
        if (targetKindIsAirDefence(kind) && kindMask != kKindMaskAirDefences) continue;
        if (t->type->targetValue >= std::max(leastValue, 1)) sum += t->type->targetValue;
    }
    return static_cast<int32_t>(std::min<int64_t>(sum, 1000000));
}

namespace {

double areaKm(TargetAreaModel& model, int32_t a, int32_t b) {
    double pa[2], pb[2];
    if (!model.tamGetAreaPosition(a, pa) || !model.tamGetAreaPosition(b, pb)) return 1.0e9;
    return std::hypot(pa[0] - pb[0], pa[1] - pb[1]) / 1000.0;
}

}  // namespace

int32_t CampaignEngine::chooseTarget(CampaignForce* force, int32_t role) {
    // A force without air-offensive phases has nothing to aim at.
    const int32_t phases = static_cast<int32_t>(force->definition()->airOffensive.size());
    if (phases == 0) return -1;
    AircraftTypeFacts facts{};
    aircraftTypeFacts(playerUnit != nullptr ? playerUnit->type : -1, &facts);
    const double most = std::max<double>(facts.maxMissionRadius, 1.0);
    const double far = std::min<double>(std::max<double>(facts.normalMissionRadius, 1.0), most);
    const int32_t home = playerUnit != nullptr ? playerUnit->baseArea : force->definition()->baseArea;
    for (int32_t p = std::clamp(force->phase, 0, phases - 1); p < phases; ++p) {
        force->phase = p;
        const int32_t mask = force->phaseMask(role, 0);
        const uint32_t kinds = static_cast<uint32_t>(mask);
        WeightedList& list = tamCandidateList();
        weightedListClear(list);
        int32_t nearest = -1;
        double nearestKm = 0.0;
        for (int32_t a = 0; a < targetModel.tamGetAreaCount(); ++a) {
            if (!targetModel.tamIsAreaActive(a)) continue;
            if (msnCompareAlignments(areaAlignment(a), force->alignment()) != 0) continue;
            const int32_t value = campaignAreaTargetValue(targetModel, a, kinds);
            if (value < 1) continue;
            const double d = areaKm(targetModel, a, mainTargetArea >= 0 ? mainTargetArea : home);
            if (nearest < 0 || d < nearestKm) {
                nearest = a;
                nearestKm = d;
            }
            // Without a main target: by value within the type's largest radius, halved beyond its
            // normal one.
            if (mainTargetArea < 0 && d < most) weightedListAdd(list, a, d >= far ? value / 2 : value);
        }
        int32_t chosen = -1;
        if (mainTargetArea >= 0) {
            // The area near the main target, within 25 km.
            if (nearest >= 0 && nearestKm <= 25.0) chosen = nearest;
        } else {
            chosen = weightedListPick(list);
            // The primary target is searched again wider: the nearest such area at any distance.
            if (chosen < 0 && role == 0) chosen = nearest;
        }
        if (chosen >= 0) {
            currentTargetArea = chosen;
            currentTargetMask = mask;
            return chosen;
        }
    }
    return -1;
}

CampaignEngine::PlayerTargetRule CampaignEngine::playerTargetRule(int32_t type) {
    // Kinds, side, chance of a strategic node's area and the least value of a target, by mission type.
    switch (type) {
    case kCmpSweep: return {240u, kSideEnemy, 75, kSideEnemy, 50, 0};
    case kCmpCap: return {61681u, kSideOwn, 75, kSideOwn, 0, 0};
    case kCmpIntercept: return {0xFFFFFFFFu, kSideOwn, 50, kSideOwn, 50, 0};
    case kCmpCas:
    case kCmpFac: return {1u, kSideBoth, 100, kSideBoth, 50, 0};
    case kCmpSead: return {3840u, kSideEnemy, 0, kSideEnemy, 50, 0};
    case kCmpArmedRecon: return {0xFFFFFFFFu, kSideEnemy, 0, kSideEnemy, 50, 2};
    case kCmpAntiShip:
    case kCmpAntiSub: return {0xFFFFFFFFu, kSideEnemy, 0, kSideEnemy, 50, 1};
    case kCmpTransport:
    case kCmpTransfer: return {240u, kSideOwn, 0, kSideOwn, 50, 0};
    case kCmpAirAssault: return {240u, kSideEnemy, 0, kSideEnemy, 50, 0};
    case kCmpTraining: return {2097392u, kSideOwn, 0, kSideOwn, 50, 0};
    default: return {0xFFFFFFFFu, kSideEnemy, 50, kSideEnemy, 50, 0};  // ESCORT, STRIKE, RECON
    }
}

int32_t CampaignEngine::playerTargetArea(int32_t type) {
    if (playerUnit == nullptr) return -1;
    const PlayerTargetRule rule = playerTargetRule(type);
    const int32_t own = playerUnit->alignment();
    auto onSide = [&](int32_t area, int32_t side) {
        const int same = msnCompareAlignments(areaAlignment(area), own);
        return side == kSideBoth ? true : side == kSideOwn ? same == 1 : same == 0;
    };
    AircraftTypeFacts facts{};
    aircraftTypeFacts(playerUnit->type, &facts);
    const double most = std::max<double>(facts.maxMissionRadius, 1.0);
    const double far = std::min<double>(std::max<double>(facts.normalMissionRadius, 1.0), most);
    const int32_t home = playerUnit->baseArea;
    // The area's live targets of the kinds worth the least value, as the target draw takes them.
    auto valueOf = [&](int32_t area) {
        return campaignAreaTargetValue(targetModel, area, rule.kinds, rule.leastValue);
    };
    WeightedList& list = tamCandidateList();
    if (rule.routeKind == 0) {
        // Near the day's main target: the nearest area of the side with such targets within 25 km.
        if (mainTargetArea >= 0) {
            int32_t best = -1;
            double bestKm = 0.0;
            for (int32_t a = 0; a < targetModel.tamGetAreaCount(); ++a) {
                if (!targetModel.tamIsAreaActive(a) || !onSide(a, rule.side) || valueOf(a) < 1) continue;
                const double d = areaKm(targetModel, a, mainTargetArea);
                if (d <= 25.0 && (best < 0 || d < bestKm)) {
                    best = a;
                    bestKm = d;
                }
            }
            if (best >= 0) return best;
        }
        // A strategic node at the front: the enemy's or the own (CAS and FAC: either, by a draw).
        if (rule.nodeChance > 0 && chancePercent(rule.nodeChance)) {
            int32_t side = rule.nodeSide;
            if (side == kSideBoth) side = chancePercent(50) ? kSideEnemy : kSideOwn;
            weightedListClear(list);
            for (auto& node : nodes) {
                const int32_t a = node->area();
                if (a < 0 || !onSide(a, side)) continue;
                bool front = false;
                for (int32_t i = 0; i < node->neighbourCount(); ++i)
                    front = front || compareAlignments(areaAlignment(node->neighbour(i)->area()),
                                                       areaAlignment(a)) != 1;
                if (!front) continue;
                if (mainTargetArea < 0) {
                    weightedListAdd(list, a, 100);
                } else {
                    const double d = areaKm(targetModel, a, mainTargetArea);
                    if (d < 25.0) weightedListAdd(list, a, 25 - static_cast<int32_t>(d));
                }
            }
            const int32_t node = weightedListPick(list);
            if (node >= 0) return node;
        }
    }
    // An area of the side drawn by the value of its targets within the type's largest radius around
    // the player's base, halved beyond its normal radius.
    weightedListClear(list);
    for (int32_t a = 0; a < targetModel.tamGetAreaCount(); ++a) {
        if (!targetModel.tamIsAreaActive(a) || !onSide(a, rule.side)) continue;
        const int32_t value = valueOf(a);
        const double d = areaKm(targetModel, a, home);
        if (value < 1 || d >= most) continue;
        weightedListAdd(list, a, std::max(d >= far ? value / 2 : value, 1));
    }
    return weightedListPick(list);
}
