// What to attack, where to fly from: the theatre model's choice operations. Each clears the module's
// shared candidate list, fills it with the areas or targets that fit the request, weighted by value,
// age, distance from a home area and distance from the front line, and draws one. Distances are whole
// kilometres between area centres; the front distance is that of the front line snapshot.
#pragma once

#include <cstdint>
#include <vector>

#include "missions/core/theatre/weighted_list.h"
#include "support/interfaces/msn.h"

class TargetAreaModel;

// The module's candidate list: filled by the last choice operation, kept until the next.
WeightedList& tamCandidateList();

// The runway features an aircraft role needs: 0xF0 for FIGHTER and ATTACK, 0x10 for BOMBER, 0
// otherwise.
uint32_t targetKindMask(int32_t aircraftRole);
// The area's feature mask and the role's runway features; 0 for an invalid index.
uint32_t tamAreaHasRunwayFor(TargetAreaModel& model, int32_t area, int32_t aircraftRole);

// A target of the area drawn by its TargetValue: identified targets first, then detected, then the
// rest (each a candidate when live, of a kind in the mask, worth at least leastValue and 1, and no air
// defence unless the mask is exactly the air defences'). The handle; -1 when none or the index is
// invalid.
TargetHandle tamPickAreaTarget(TargetAreaModel& model, int32_t area, uint32_t kindMask, int32_t leastValue);
// The same among the targets detected at least at that level.
TargetHandle tamPickAreaTargetKnown(TargetAreaModel& model, int32_t area, uint32_t kindMask,
                                    int32_t leastValue, int32_t leastDetection);
// An enemy area for a strike from a friendly base: areas with a feature of the mask, an alignment of
// the target mask and a route of the type (any area for route type 0, which names none), weighted by the
// distance to their nearest base (an area of the base mask that exists this year with a runway, or a carrier
// station with the carrier flag) and by the front. The nearest such area when the draw gives none; -1 when
// there is none at all.
int32_t tamPickStrikeArea(TargetAreaModel& model, uint32_t featureMask, int32_t targetAlignmentMask,
                          int32_t baseAlignmentMask, int32_t nearKm, int32_t rangeKm, int32_t routeType,
                          int32_t carrier);
// tamPickStrikeArea where, for route type 0, only areas of a strike value above 0 take part (values by
// area index; an area past the list is worth 0).
int32_t tamPickStrikeAreaByValue(TargetAreaModel& model, const std::vector<int32_t>& strikeValues,
                                 uint32_t featureMask, int32_t targetAlignmentMask, int32_t baseAlignmentMask,
                                 int32_t nearKm, int32_t rangeKm, int32_t routeType, int32_t carrier);
// An area drawn around the home area (least <= distance < most), weighted by age (or 100 without an
// age factor), by the front (the front rule caps areas far behind it) and by distance; halved from
// the far distance on, and again for an area that is no carrier station when the carrier flag is
// set. With the fallback flag the nearest eligible area when the draw gives none.
int32_t tamPickArea(TargetAreaModel& model, uint32_t featureMask, int32_t alignmentMask, int32_t homeArea,
                    int32_t leastKm, int32_t farKm, int32_t mostKm, int32_t ageFactor, int32_t fallback,
                    int32_t frontRule, int32_t markedAirfield, int32_t carrier);
// tamPickArea with the aircraft type's runway features and its normal and largest mission radius as
// far and most, no age factor, fallback, no front rule, marked airfields only.
int32_t tamPickBaseForAircraft(TargetAreaModel& model, int32_t homeArea, int32_t alignmentMask,
                               int32_t aircraftType, int32_t leastKm, int32_t carrier);
// An area drawn among those within most km of home holding a live target of the kinds at exactly that
// detection; -1 when none.
int32_t tamPickAreaWithKnownTargets(TargetAreaModel& model, uint32_t kindMask, int32_t detection,
                                    int32_t alignmentMask, int32_t homeArea, int32_t farKm, int32_t mostKm);
// The nearest such area (no draw); -1 when none.
int32_t tamFindNearestAreaWithKnownTargets(TargetAreaModel& model, uint32_t kindMask, int32_t detection,
                                           int32_t alignmentMask, int32_t homeArea, int32_t mostKm);
// The nearest active area within most km of home with a feature of the mask and an alignment of the
// mask; -1 when none.
int32_t tamFindNearestAreaWithFeature(TargetAreaModel& model, uint32_t featureMask, int32_t alignmentMask,
                                      int32_t homeArea, int32_t mostKm);
// The nearest active area to a position (x, y, metres) with a feature and an alignment of the masks;
// -1 when none.
int32_t tamFindNearestAreaAt(TargetAreaModel& model, uint32_t featureMask, int32_t alignmentMask,
                             const double position[2]);
