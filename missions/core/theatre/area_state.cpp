/*
 * Carries the theatre's targets and areas through time: the reset to a year, the step over days,
 * the manning of air defences, and the waking and sleeping of ground units in flight. The tam
 * functions mostly walk the model's areas, the area functions walk one area's targets, and the
 * target functions change single records. They meet in the records themselves: active, damage and
 * repairProgress on a target, active, age and groundObjectsAwake on an area. The year, day and air
 * defence steps change targets first and call areaRecount after that, so the recount sees the
 * final state.
 */
#include "missions/core/theatre/area_state.h"

#include <climits>
#include <cmath>

#include "missions/core/core_common.h"
#include "missions/core/module_values.h"
#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "support/interfaces/game_object.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

using corecommon::isLive;

// A target whose type is a ground unit and that has its unit.
bool hasGroundObject(const TargetRecord* t) {
    return t != nullptr && t->type != nullptr && t->type->useLandfixture && t->groundObject != nullptr;
}

int16_t clampToInt16(int32_t v) {
    return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

// Two separate draws, the second overriding the first. With chances of 50 and 20, 20 percent of
// targets end at 2 and 40 percent at 1; the others keep the value they came with. The target must
// have a type.
void drawDetection(TargetRecord& target) {
    if (chancePercent(target.type->startDetectChance)) target.detection = 1;
    if (chancePercent(target.type->startIdentifiedChance)) target.detection = 2;
}

// Drops the reference only; the unit itself is not touched.
void clearGroundObject(TargetRecord& target) {
    target.groundObjectId = kNoObject;
    target.groundObject = nullptr;
    target.groundTypeName = nullptr;
}

// The air defence densities: AAA limit, site limit and site chance of a level (1 and above).
struct DefenceLevel {
    int32_t aaaLimit;
    int32_t siteLimit;
    int32_t siteChance;
};
// Levels above 3 use the top row and anything below 2 the lowest. Levels below 1 are dealt with by
// areaSetAirDefences before it asks here.
DefenceLevel defenceLevel(int32_t level) {
    if (level >= 3) return {16, 2, 90};
    if (level == 2) return {8, 1, 85};
    return {4, 1, 50};
}

// The points are freed while the nodes still lead to them; once the list is cleared they could not
// be reached.
void freePoints(List& list) {
    for (ListNode* n = list.first(); n != nullptr; n = n->next) modFree(n->data);
    list.listClear();
}

}  // namespace

int targetResetForYear(TargetRecord& target, int32_t year) {
    target.active = 0;
    clearGroundObject(target);
    // A target without a type stays inactive and keeps its detection and damage.
    if (target.type == nullptr) return 0;
    // The later of the two start years decides, and the end year is already out of service. With
    // start years 1960 and 1965 and inactiveYear 1972, the target exists from 1965 through 1971;
    // an inactiveYear of 0 means no end.
    const bool early = year < target.type->activeYear || year < target.activeYear;
    const bool gone = target.inactiveYear != 0 && year >= target.inactiveYear;
    target.active = early || gone ? 0 : 1;
    // Cleared before the draw, because drawDetection leaves the value alone when both chances
    // fail.
    target.detection = 0;
    if (target.active) drawDetection(target);
    target.damage = 0;
    return target.active;
}

int targetReactivate(TargetRecord& target, int32_t year) {
    // Happens before the early return, so targets that are already active lose their unit
    // reference too.
    clearGroundObject(target);
    if (target.type == nullptr || target.active) return target.active;
    if (year >= target.activeYear && year >= target.type->activeYear) {
        target.active = 1;
        drawDetection(target);
        target.damage = 0;
    }
    return target.active;
}

// Gathers repair points in repairProgress. A rate of 2.5 over 3 days gives 7.5, cut to 7 points; a
// rate of 0.25 over one day gives a 25 percent chance of a single point, so slow repair still
// advances. Damage does not shrink along the way: it falls to 0 in one go when progress reaches
// 100.
void targetRepair(TargetRecord& target, float days) {
    // The negated comparison turns away a NaN rate as well as zero and negative ones.
    if (target.type == nullptr || !(target.type->repairRate > 0.0f)) return;
    const double r = static_cast<double>(days) * target.type->repairRate;
    int32_t gained = truncToInt32(r);
    if (r < 1.0) gained = chancePercent(truncToInt32(r * 100.0)) ? 1 : 0;
    // The gain is held to 0 to 100, so a negative number of days cannot take progress away. Points
    // beyond 100 are dropped, not carried into the next repair.
    const int32_t progress = target.repairProgress + (gained > 100 ? 100 : gained < 0 ? 0 : gained);
    if (progress >= 100) {
        target.damage = 0;
        target.repairProgress = 0;
    } else {
        target.repairProgress = clampToInt16(progress);
    }
}

int targetIsAlive(TargetRecord& target) {
    if (hasGroundObject(&target)) {
        GameObject* object = target.groundObject;
        if (!object->isActive() && (object->getObjectFlags() & missionModule().flags.asleep) == 0) {
            // Only the pointer is cleared; groundObjectId and groundTypeName stay. Later calls
            // answer from the damage alone.
            target.groundObject = nullptr;
            target.damage = 100;
        }
    }
    return target.damage < 100 ? 1 : 0;
}

void areaResetForYear(TargetAreaModel& model, TargetAreaRecord& area, int32_t year) {
    int32_t active = 0;
    for (int32_t i = 0; i < area.targets.count; ++i)
        if (TargetRecord* t = area.targets.items[i]) active += targetResetForYear(*t, year);
    // An area needs at least one active target as well as its own start year.
    area.active = active >= 1 && year >= area.activeYear ? 1 : 0;
    model.areaRecount(area);
    area.alignment = area.alignmentAsRead;
    area.age = 1;
}

// standing is counted from the damage before any repair, so a destroyed target whose repair
// completes in this call counts towards the area only from the next call on.
void areaAdvanceDays(TargetAreaModel& model, TargetAreaRecord& area, float days, int32_t year) {
    int32_t standing = 0;
    for (int32_t i = 0; i < area.targets.count; ++i) {
        TargetRecord* t = area.targets.items[i];
        if (t == nullptr) continue;
        if (t->damage < 100) {
            // Damaged but standing: mended within the day.
            t->damage = 0;
            t->repairProgress = 0;
            ++standing;
        } else {
            targetRepair(*t, days);
        }
        // Called for every target present, as it also drops the unit references from before the
        // step.
        targetReactivate(*t, year);
    }
    area.active = standing >= 1 && year >= area.activeYear ? 1 : 0;
    model.areaRecount(area);
    // Age starts at 1 in areaResetForYear, grows by one per call whatever the number of days, and
    // stops at 4.
    if (area.age != 4) ++area.age;
}

// Works in two passes, since the chance for each gun or site depends on how many exist: the first
// pass resets and counts them, the second draws which are manned. A level below 1 switches all air
// defences off without a draw.
void areaSetAirDefences(TargetAreaModel& model, TargetAreaRecord& area, int32_t level, int32_t year) {
    if (level < 1) {
        for (int32_t i = 0; i < area.targets.count; ++i) {
            TargetRecord* t = area.targets.items[i];
            if (t != nullptr && t->type != nullptr && targetKindIsAirDefence(t->type->kind)) t->active = 0;
        }
        model.areaRecount(area);
        return;
    }
    // The sites and guns that exist this year. A launcher right after its radar belongs to the
    // radar's site.
    int32_t sites = 0, guns = 0;
    bool afterRadar = false;
    for (int32_t i = 0; i < area.targets.count; ++i) {
        TargetRecord* t = area.targets.items[i];
        const int32_t kind =
            t != nullptr && t->type != nullptr ? t->type->kind : static_cast<int32_t>(kKindInvalid);
        if (kind != kKindSamRadar && kind != kKindSamLauncher && kind != kKindAaa) {
            afterRadar = false;
            continue;
        }
        // The reset undoes the switching off by an earlier call, so repeated calls do not thin the
        // defences further. It also clears their damage and draws detection anew.
        if (!targetResetForYear(*t, year)) continue;
        if (kind == kKindSamRadar) {
            ++sites;
            afterRadar = true;
        } else if (kind == kKindSamLauncher) {
            // Radar, launcher, launcher, gun, launcher makes two sites and one gun: the gun ends
            // the radar's site, so the last launcher stands alone.
            if (!afterRadar) ++sites;
        } else {
            ++guns;
            afterRadar = false;
        }
    }
    // There is nothing to draw, but the resets may have switched targets off, so the recount is
    // still due.
    if (guns == 0 && sites == 0) {
        model.areaRecount(area);
        return;
    }
    const DefenceLevel d = defenceLevel(level);
    // Above the limit the chance shrinks so that about the limit remains on average. At level 2,
    // 20 guns get 8 * 100 / 20 = 40 percent each, and 3 sites get 85 * 1 / 3 = 28 percent. The
    // divisions are reached only with counts above a positive limit, never with zero.
    const int32_t gunChance = guns <= d.aaaLimit ? 100 : d.aaaLimit * 100 / guns;
    const int32_t siteChance = sites <= d.siteLimit ? d.siteChance : d.siteChance * d.siteLimit / sites;
    // Which of them are manned: each site by one draw, its launchers following its radar.
    afterRadar = false;
    int16_t radarManned = 0;
    for (int32_t i = 0; i < area.targets.count; ++i) {
        TargetRecord* t = area.targets.items[i];
        if (!isLive(t)) continue;
        switch (t->type->kind) {
        case kKindSamRadar:
            afterRadar = true;
            radarManned = static_cast<int16_t>(chancePercent(siteChance));
            t->active = radarManned;
            break;
        case kKindSamLauncher:
            // A launcher behind its radar copies the radar's result, so a site is manned or
            // unmanned as a whole.
            t->active = afterRadar ? radarManned : static_cast<int16_t>(chancePercent(siteChance));
            break;
        case kKindAaa:
            afterRadar = false;
            t->active = static_cast<int16_t>(chancePercent(gunChance));
            break;
        default: afterRadar = false; break;
        }
    }
    model.areaRecount(area);
}

// Runs in three steps: wake the units if the player is near, count the living air defences, then
// put the units to sleep once the player has been away long enough. Distance ignores height.
void areaUpdate(TargetAreaRecord& area, float timeStep, int32_t sleepManagement) {
    const MissionModuleValues& values = missionModule();
    const ObjectFlags asleep = values.flags.asleep;
    const double dx = values.playerPosition[0] - area.position[0];
    const double dy = values.playerPosition[1] - area.position[1];
    const double distanceSquared = dx * dx + dy * dy;
    // The ground units that the area's targets stand for.
    auto forUnits = [&](auto visit) {
        for (int32_t i = 0; i < area.targets.count; ++i) {
            TargetRecord* t = area.targets.items[i];
            if (t == nullptr || !t->active || !hasGroundObject(t)) continue;
            GameObject* object = t->groundObject;
            // Passes over units that are inactive without being asleep, which targetIsAlive treats
            // as destroyed, so their flags are not changed.
            if (object->isActive() || (object->getObjectFlags() & asleep) != 0) visit(*t, *object);
        }
    };
    if (!area.groundObjectsAwake) {
        // A sleeping area ends here until the player comes near, and airDefencesAlive keeps its
        // last count meanwhile. Without sleep management a sleeping area is not woken.
        if (!sleepManagement || !(distanceSquared < kAreaWakeDistanceSquared)) return;
        forUnits([&](TargetRecord&, GameObject& object) {
            object.setObjectFlags(object.getObjectFlags() & ~asleep);
        });
        area.groundObjectsAwake = 1;
        area.sleepTimer = 0.0f;
    }
    int32_t defences = 0;
    for (int32_t i = 0; i < area.targets.count; ++i) {
        TargetRecord* t = area.targets.items[i];
        // targetIsAlive comes last in the chain, so only live air defences are checked for a
        // destroyed unit, and that check may set their damage to 100.
        if (isLive(t) && targetKindIsAirDefence(t->type->kind) && targetIsAlive(*t)) ++defences;
    }
    area.airDefencesAlive = defences;
    if (!sleepManagement) return;
    // Includes the limit itself while waking excludes it, so at exactly that distance an area
    // stays as it is. Coming back within range restarts the delay.
    if (distanceSquared <= kAreaWakeDistanceSquared) {
        area.sleepTimer = 0.0f;
        return;
    }
    // A NaN added once would stay in the timer for good, so a step that is not finite counts as 0.
    // With steps of 0.5 seconds the timer must exceed 2.0, which happens on the fifth.
    area.sleepTimer += std::isfinite(timeStep) ? timeStep : 0.0f;
    if (!(area.sleepTimer > kAreaSleepDelay)) return;
    forUnits([&](TargetRecord& t, GameObject& object) {
        // Air defences and mission targets stay awake, yet the area as a whole is marked asleep
        // below and is no longer counted each frame.
        const bool keepAwake = targetKindIsAirDefence(t.type->kind) || t.missionTarget;
        object.setObjectFlags(object.getObjectFlags() | (keepAwake ? 0 : asleep));
    });
    area.groundObjectsAwake = 0;
}

void tamResetForYear(TargetAreaModel& model, int32_t year) {
    model.currentYear = year;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a)
        areaResetForYear(model, *a, year);
    // The old snapshot goes first, then each point gets its own copy, so later changes to the
    // front line's points leave the snapshot alone.
    freePoints(model.frontLineSnapshot);
    for (ListNode* n = model.frontLine.first(); n != nullptr; n = n->next) {
        auto* copy = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        if (copy == nullptr) {
            dbgPrint("Unable to allocate block memory of size %d!", 1);
            break;
        }
        *copy = *static_cast<const PlanarPoint*>(n->data);
        // A point that could not be appended has no other owner and is freed here. The snapshot
        // then keeps the points copied so far.
        if (!model.frontLineSnapshot.listAppend(copy)) {
            modFree(copy);
            break;
        }
    }
    model.snapshotShowFrom = model.frontShowFrom;
    model.snapshotShowUntil = model.frontShowUntil;
}

void tamAdvanceDays(TargetAreaModel& model, float days, int32_t year) {
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a)
        areaAdvanceDays(model, *a, days, year);
}

void tamSetAirDefences(TargetAreaModel& model, int32_t level, int32_t alignmentMask, int32_t year) {
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a)
        if ((a->alignment & alignmentMask) != 0) areaSetAirDefences(model, *a, level, year);
}

void tamUpdate(TargetAreaModel& model, float timeStep) {
    const int32_t sleep = model.groundObjectsMaySleep;
    for (TargetAreaRecord* a = model.areas.begin(); a != model.areas.end(); ++a)
        if (a->active) areaUpdate(*a, timeStep, sleep);
    model.lastFrameTime = timeStep;
}

// Sites weigh more than guns: one site alone gives 2, one site with two guns gives 3. Without
// sites, four guns give 2 and eight give 3.
int32_t tamGetAreaThreatLevel(TargetAreaModel& model, int32_t area) {
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return 1;
    const int32_t s = a->knownSamSites, g = a->knownAaa;
    if ((g >= 2 && s > 0) || s >= 2 || g >= 8) return 3;
    if (g >= 4 || s >= 1) return 2;
    return 1;
}

int32_t tamAreaHasRadarDefences(TargetAreaModel& model, int32_t area) {
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return 0;
    for (int32_t i = 0; i < a->targets.count; ++i) {
        const TargetRecord* t = a->targets.items[i];
        if (!isLive(t)) continue;
        const int32_t kind = t->type->kind;
        if (kind == kKindEwRadar || kind == kKindSamRadar || kind == kKindSamLauncher) return 1;
    }
    return 0;
}

int32_t tamGetAreaSizeClass(TargetAreaModel& model, int32_t area) {
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return 1;
    int32_t live = 0;
    for (int32_t i = 0; i < a->targets.count; ++i)
        if (isLive(a->targets.items[i])) ++live;
    if (live > kAreaSizeClass2Targets) return 3;
    return live > kAreaSizeClass1Targets ? 2 : 1;
}

int32_t tamGetAreaStrength(TargetAreaModel& model, int32_t area) {
    const TargetAreaRecord* a = model.areas.record(area);
    if (a == nullptr) return 0;
    int32_t radars = 0;
    for (int32_t i = 0; i < a->targets.count; ++i) {
        const TargetRecord* t = a->targets.items[i];
        if (!isLive(t)) continue;
        const int32_t kind = t->type->kind;
        if (kind == kKindEwRadar || kind == kKindSamRadar || kind == kKindSamLauncher) ++radars;
    }
    return radars;
}

void areaActivateAndLinked(TargetAreaModel& model, int32_t level, int32_t area, int32_t year) {
    TargetAreaRecord* record = model.tamGetArea(area);
    if (record == nullptr) return;
    areaSetAirDefences(model, *record, level, year);
    const AirfieldRecord* airfield = record->airfield;
    // A negative parentArea means there is no second area. The same index is skipped too, because
    // a second call would replace the draw just made.
    if (airfield == nullptr || airfield->parentArea < 0 || airfield->parentArea == area) return;
    if (TargetAreaRecord* linked = model.tamGetArea(airfield->parentArea))
        areaSetAirDefences(model, *linked, level, year);
}

int32_t areaStrikeValue(TargetAreaModel& model, int32_t area, int32_t leastValue, uint32_t kindMask) {
    TargetAreaRecord* record = model.tamGetArea(area);
    if (record == nullptr) return 0;
    // Summed in 64 bits and clamped on return, so large values cannot wrap around.
    int64_t sum = 0;
    for (int32_t i = 0; i < record->targets.count; ++i) {
        const TargetRecord* target = record->targets.items[i];
        if (target == nullptr || !target->active || target->type == nullptr || target->damage >= 100)
            continue;
        const int32_t value = target->type->targetValue;
        const int32_t kind = target->type->kind;
        // The range test must stand before the shift, as shifting by a negative or too large count
        // is undefined.
        if (value < leastValue || kind < 0 || kind >= kTargetKindCount || (kindMask & (1u << kind)) == 0)
            continue;
        // The mask must equal the air-defence mask exactly; one that adds other kinds leaves the
        // air defences out.
        if (targetKindIsAirDefence(kind) && kindMask != kKindMaskAirDefences) continue;
        sum += value;
    }
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}
