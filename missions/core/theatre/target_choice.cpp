/*
 * Scans the model's areas, or one area's targets, filters the records and hands the survivors to a
 * weighted random draw. The tamPick functions clear and refill one shared list before drawing from
 * it, so none may start while another is still filling it; the tamFindNearest functions keep a
 * running minimum and leave the list alone. Area results are indices into model.areas, with -1 for
 * none. tamPickBaseForAircraft and tamPickStrikeAreaByValue only prepare the input of the general
 * pickers, the latter by switching areas off in the model for the length of the call.
 */
#include "missions/core/theatre/target_choice.h"

#include <cmath>

#include "missions/core/airfields.h"
#include "missions/core/core_common.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/theatre/routes.h"
#include "support/module_globals.h"

namespace {

using corecommon::isLive;

// The range test must come before the shift, because shifting a 32-bit value by a negative count
// or by 32 and more is undefined. Kind 4 matches mask 0x10.
bool kindInMask(uint32_t mask, int32_t kind) {
    return kind >= 0 && kind < 32 && (mask & (1u << static_cast<uint32_t>(kind))) != 0;
}

bool sharesAlignment(const TargetAreaRecord& a, int32_t mask) { return (a.alignment & mask) != 0; }

// Kilometres from the home area; 0 when the home index names no area.
int32_t kmFromHome(TargetAreaModel& model, const TargetAreaRecord& a, int32_t home) {
    // With an unknown home each area counts as 0 km away: distance lowers no weight, and a nearest
    // search returns the first area that fits.
    const TargetAreaRecord* h = model.areas.record(home);
    return h != nullptr ? areaDistanceKm(a, *h) : 0;
}

// Pointer subtraction gives the index, so the record must lie in model.areas itself; the address
// of a copy would give nonsense.
int32_t areaIndex(TargetAreaModel& model, const TargetAreaRecord* a) {
    return static_cast<int32_t>(a - model.areas.begin());
}

// (1 - d / most)^2 of a weight, truncated.
int32_t byDistance(int32_t w, int32_t d, int32_t most) {
    // Weight 100 at 50 of 100 km becomes 25. Callers pass only d below most; beyond it the square
    // would make the weight rise again.
    const double f = 1.0 - static_cast<double>(d) / static_cast<double>(most);
    return truncToInt32(static_cast<double>(w) * f * f);
}

// The targets of an area with a candidate's kind, value and air-defence rule.
bool targetCandidate(const TargetRecord* t, uint32_t kindMask, int32_t leastValue) {
    if (!isLive(t)) return false;
    const int32_t value = t->type->targetValue;
    // The test against 1 holds even for a leastValue of 0 or less, since the value becomes the
    // weight in the draw.
    if (value < 1 || value < leastValue) return false;
    const int32_t kind = t->type->kind;
    if (!kindInMask(kindMask, kind)) return false;
    // The comparison is for equality: a mask that mixes air defences with other kinds still yields
    // no air defence.
    return !targetKindIsAirDefence(kind) || kindMask == kKindMaskAirDefences;
}

// Relies on the shared list holding target indices of this same area. The -1 of an empty draw is
// passed on before a handle is built from it.
TargetHandle drawTarget(int32_t area) {
    const int32_t target = weightedListPick(tamCandidateList());
    return target < 0 ? -1 : targetHandleMake(area, target);
}

// An area holding a live target of the kinds at exactly that detection.
bool holdsKnownTarget(const TargetAreaRecord& a, uint32_t kindMask, int32_t detection) {
    // The detection must match exactly: a search for level 1 does not count a target at level 2.
    for (int32_t i = 0; i < a.targets.count; ++i) {
        const TargetRecord* t = a.targets.items[i];
        if (isLive(t) && t->detection == detection && kindInMask(kindMask, t->type->kind)) return true;
    }
    return false;
}

}  // namespace

WeightedList& tamCandidateList() {
    static WeightedList list;
    return list;
}

// These bits are tested against an area's featureMask, not against target kinds. Roles 0 and 1
// accept any of bits 4 to 7, role 2 needs bit 4, and the 0 of other roles matches no area.
uint32_t targetKindMask(int32_t aircraftRole) {
    if (aircraftRole == 0 || aircraftRole == 1) return 0xF0;
    if (aircraftRole == 2) return 0x10;
    return 0;
}

uint32_t tamAreaHasRunwayFor(TargetAreaModel& model, int32_t area, int32_t aircraftRole) {
    const TargetAreaRecord* a = model.areas.record(area);
    return a != nullptr ? a->featureMask & targetKindMask(aircraftRole) : 0;
}

TargetHandle tamPickAreaTarget(TargetAreaModel& model, int32_t area, uint32_t kindMask, int32_t leastValue) {
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    // The list is already cleared here, so an invalid index leaves it empty instead of holding the
    // previous choice's candidates.
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return -1;
    // The passes fix the order of the entries, highest detection first, while the odds come from
    // targetValue alone. A target whose detection lies outside 0 to 2 is not entered.
    for (int32_t detection = 2; detection >= 0; --detection)
        for (int32_t i = 0; i < a->targets.count; ++i) {
            const TargetRecord* t = a->targets.items[i];
            if (targetCandidate(t, kindMask, leastValue) && t->detection == detection)
                weightedListAdd(list, i, t->type->targetValue);
        }
    return drawTarget(area);
}

TargetHandle tamPickAreaTargetKnown(TargetAreaModel& model, int32_t area, uint32_t kindMask,
                                    int32_t leastValue, int32_t leastDetection) {
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return -1;
    for (int32_t i = 0; i < a->targets.count; ++i) {
        const TargetRecord* t = a->targets.items[i];
        // A lower bound, unlike the exact level per pass in tamPickAreaTarget: leastDetection 1
        // takes level 2 as well, and the entries stay in array order.
        if (targetCandidate(t, kindMask, leastValue) && t->detection >= leastDetection)
            weightedListAdd(list, i, t->type->targetValue);
    }
    return drawTarget(area);
}

int32_t tamPickStrikeArea(TargetAreaModel& model, uint32_t featureMask, int32_t targetAlignmentMask,
                          int32_t baseAlignmentMask, int32_t nearKm, int32_t rangeKm, int32_t routeType,
                          int32_t carrier) {
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    // Kept beside the draw for the fallback. nearestKm means nothing until nearest is 0 or more.
    int32_t nearest = -1, nearestKm = 0;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a) {
        const int32_t index = areaIndex(model, a);
        // Route type 0 (INVALID, no route) asks for none: strikes that need no ground route.
        if (!a->active || (a->featureMask & featureMask) == 0 || !sharesAlignment(*a, targetAlignmentMask) ||
            (routeType != 0 && !tamHasRoute(model, index, routeType)))
            continue;
        // The nearest base that could fly against it.
        int32_t d = -1;
        for (const TargetAreaRecord* b = model.areas.begin(); b != model.areas.end(); ++b) {
            // An area is never its own base. The base needs no active flag, only an activeYear
            // that has been reached, so an inactive area can still serve.
            if (b == a || b->activeYear > model.currentYear || !sharesAlignment(*b, baseAlignmentMask))
                continue;
            if ((b->featureMask & kFeatureAnyRunway) == 0 && !(carrier && b->carrierStation)) continue;
            const int32_t km = areaDistanceKm(*a, *b);
            if (d < 0 || km < d) d = km;
        }
        // Without any base the area is dropped altogether, from the fallback too.
        if (d < 0) continue;
        if (d < rangeKm) {
            int32_t w = 100;
            // The front scales the weight of 100: 0 km gives 200, 50 km gives 150, 100 to 200 km
            // leaves 100, above 200 gives 50 and above 250 gives 25.
            const int32_t f = tamGetAreaFrontDistanceKm(model, index);
            if (f > 250)
                w = truncToInt32(w * 0.25);
            else if (f > 200)
                w = truncToInt32(w * 0.5);
            else if (f < 100)
                w = truncToInt32(w + (1.0 - f * 0.01) * w);
            if (w > 250) w = 250;
            // With nearKm 200 and a weight of 150, a base 40 km away doubles it to 300, one at 120
            // km leaves it, and one at 220 km cuts it to 50.
            if (d < nearKm) {
                if (d < nearKm / 4) w *= 2;
            } else if (w > 50) {
                w = 50;
            }
            weightedListAdd(list, index, w);
        }
        // Stands outside the range test on purpose of the fallback: the area returned when nothing
        // is drawn may lie beyond rangeKm.
        if (nearest < 0 || d < nearestKm) {
            nearest = index;
            nearestKm = d;
        }
    }
    const int32_t drawn = weightedListPick(list);
    if (drawn >= 0) return drawn;
    dbgPrint("...no target within range was found, returning the closest target...");
    return nearest;
}

int32_t tamPickArea(TargetAreaModel& model, uint32_t featureMask, int32_t alignmentMask, int32_t homeArea,
                    int32_t leastKm, int32_t farKm, int32_t mostKm, int32_t ageFactor, int32_t fallback,
                    int32_t frontRule, int32_t markedAirfield, int32_t carrier) {
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    int32_t nearest = -1, nearestKm = 0;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a) {
        if (!a->active || !sharesAlignment(*a, alignmentMask)) continue;
        // The airfield mark is asked only of areas that qualify by feature; with the carrier flag
        // a carrier station passes without either.
        const bool featured = (a->featureMask & featureMask) != 0 &&
                              (!markedAirfield || (a->airfield != nullptr && a->airfield->marked));
        if (!featured && !(carrier && a->carrierStation)) continue;
        const int32_t index = areaIndex(model, a);
        const int32_t d = kmFromHome(model, *a, homeArea);
        if (leastKm <= d && d < mostKm) {
            int32_t w = ageFactor == 0 ? 100 : truncToInt32(static_cast<double>(a->age) * ageFactor);
            const int32_t f = tamGetAreaFrontDistanceKm(model, index);
            if (!frontRule) {
                // Without the front rule, closeness to the front costs weight: 100 at 30 km
                // becomes 30. A result of 0 or less is refused by weightedListAdd, yet the area
                // can still be the fallback.
                if (f < 100) w = w + f - 100;
            } else if (f > 250) {
                if (w > 5) w = 5;
            } else if (f > 200) {
                if (w > 10) w = 10;
            } else if (f < 100) {
                // With the rule, closeness adds weight instead: 100 at 30 km becomes 170.
                w = w + 100 - f;
            }
            // The halvings follow the distance factor and truncate each time: 100 at 50 of 100 km
            // gives 25, then 12 from farKm on, then 6 for a non-station under the carrier flag.
            w = byDistance(w, d, mostKm);
            if (d >= farKm) w /= 2;
            if (carrier && !a->carrierStation) w /= 2;
            weightedListAdd(list, index, w);
        }
        // Neither leastKm nor mostKm limits this, so the fallback can be nearer or farther than
        // the range asked for.
        if (nearest < 0 || d < nearestKm) {
            nearest = index;
            nearestKm = d;
        }
    }
    const int32_t drawn = weightedListPick(list);
    return drawn < 0 && fallback ? nearest : drawn;
}

int32_t tamPickBaseForAircraft(TargetAreaModel& model, int32_t homeArea, int32_t alignmentMask,
                               int32_t aircraftType, int32_t leastKm, int32_t carrier) {
    AircraftTypeFacts facts;
    aircraftTypeFacts(aircraftType, &facts);
    // For a role without runway bits only carrier stations can qualify, and only with the carrier
    // flag. The fallback may return a base beyond the largest radius.
    return tamPickArea(model, targetKindMask(facts.role), alignmentMask, homeArea, leastKm,
                       facts.normalMissionRadius, facts.maxMissionRadius, 0, 1, 0, 1, carrier);
}

int32_t tamPickAreaWithKnownTargets(TargetAreaModel& model, uint32_t kindMask, int32_t detection,
                                    int32_t alignmentMask, int32_t homeArea, int32_t farKm, int32_t mostKm) {
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a) {
        if (!a->active || !sharesAlignment(*a, alignmentMask) || !holdsKnownTarget(*a, kindMask, detection))
            continue;
        const int32_t d = kmFromHome(model, *a, homeArea);
        if (d >= mostKm) continue;
        // Age 4 at half of mostKm gives 100 x 0.25 = 25. An area of age 0 weighs nothing and is
        // never drawn.
        int32_t w = byDistance(a->age * 25, d, mostKm);
        if (d >= farKm) w /= 2;
        weightedListAdd(list, areaIndex(model, a), w);
    }
    return weightedListPick(list);
}

int32_t tamFindNearestAreaWithKnownTargets(TargetAreaModel& model, uint32_t kindMask, int32_t detection,
                                           int32_t alignmentMask, int32_t homeArea, int32_t mostKm) {
    int32_t nearest = -1, nearestKm = 0;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a) {
        if (!a->active || !sharesAlignment(*a, alignmentMask) || !holdsKnownTarget(*a, kindMask, detection))
            continue;
        const int32_t d = kmFromHome(model, *a, homeArea);
        // The strict comparison keeps the first of equally distant areas; an area at exactly
        // mostKm is out.
        if (d < mostKm && (nearest < 0 || d < nearestKm)) {
            nearest = areaIndex(model, a);
            nearestKm = d;
        }
    }
    return nearest;
}

int32_t tamFindNearestAreaWithFeature(TargetAreaModel& model, uint32_t featureMask, int32_t alignmentMask,
                                      int32_t homeArea, int32_t mostKm) {
    int32_t nearest = -1, nearestKm = 0;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a) {
        if (!a->active || (a->featureMask & featureMask) == 0 || !sharesAlignment(*a, alignmentMask))
            continue;
        const int32_t d = kmFromHome(model, *a, homeArea);
        if (d < mostKm && (nearest < 0 || d < nearestKm)) {
            nearest = areaIndex(model, a);
            nearestKm = d;
        }
    }
    return nearest;
}

int32_t tamFindNearestAreaAt(TargetAreaModel& model, uint32_t featureMask, int32_t alignmentMask,
                             const double position[2]) {
    int32_t nearest = -1;
    double nearestDistance = 0.0;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a) {
        if (!a->active || (a->featureMask & featureMask) == 0 || !sharesAlignment(*a, alignmentMask))
            continue;
        const double d = areaDistance(*a, position);
        // Compares unrounded distances and has no upper limit, so any eligible area, however far,
        // yields a result.
        if (nearest < 0 || d < nearestDistance) {
            nearest = areaIndex(model, a);
            nearestDistance = d;
        }
    }
    return nearest;
}

int32_t tamPickStrikeAreaByValue(TargetAreaModel& model, const std::vector<int32_t>& strikeValues,
                                 uint32_t featureMask, int32_t targetAlignmentMask, int32_t baseAlignmentMask,
                                 int32_t nearKm, int32_t rangeKm, int32_t routeType, int32_t carrier) {
    // Without a route to offer, an area is a target only for its strike value: those worth nothing
    // stay out of the draw (and out of its nearest-area fallback).
    std::vector<TargetAreaRecord*> left;
    // Switching active off hides an area from both the draw and the fallback, but it can still be
    // a base, as that search does not read the flag. With three values for five areas, the last
    // two count as 0.
    if (routeType == 0) {
        for (int32_t i = 0; i < model.tamGetAreaCount(); ++i) {
            TargetAreaRecord* area = model.tamGetArea(i);
            const int32_t value =
                static_cast<size_t>(i) < strikeValues.size() ? strikeValues[static_cast<size_t>(i)] : 0;
            if (area != nullptr && area->active && value <= 0) {
                area->active = 0;
                left.push_back(area);
            }
        }
    }
    const int32_t picked = tamPickStrikeArea(model, featureMask, targetAlignmentMask, baseAlignmentMask,
                                             nearKm, rangeKm, routeType, carrier);
    // Must run before returning, or the areas would stay switched off for later choices. Only
    // those switched off above are restored.
    for (TargetAreaRecord* area : left) area->active = 1;
    return picked;
}
