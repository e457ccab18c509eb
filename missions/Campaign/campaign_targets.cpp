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

int32_t campaignAreaTargetValue(TargetAreaModel& model, int32_t area, uint32_t kindMask) {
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
        if (t->type->targetValue >= 1) sum += t->type->targetValue;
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
