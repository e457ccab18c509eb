/*
 * Holds the lookup, bookkeeping and undo side of the theatre model. Callers reach areas, types and
 * airfields by array index and ground targets by handle, which is split into an area index and a
 * place in that area's list of pointers. Those lists mostly refer into one shared pool, so freeing
 * a list does not free its targets. The counts and feature mask of an area are derived from its
 * targets and have to be rebuilt by areaRecount after activity, detection or damage changes. A
 * snapshot stores the changeable state by position, and restoring it ends with such a recount.
 */
#include "missions/core/target_area_model.h"

#include <cmath>
#include <cstring>
#include <new>

#include "missions/core/airfield_reader.h"
#include "missions/core/module_values.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// The feature bit of each kind; 0 for the kinds that set none of their own.
constexpr uint32_t kKindFeature[kTargetKindCount] = {0,
                                                     kFeatureCity,
                                                     kFeatureCommand,
                                                     kFeatureRadio,
                                                     kFeaturePower,
                                                     kFeaturePower,
                                                     kFeatureLargeRunway,
                                                     kFeatureMediumRunway,
                                                     kFeatureSmallRunway,
                                                     0,
                                                     0,
                                                     kFeatureEwRadar,
                                                     0,
                                                     0,
                                                     0,
                                                     kFeatureRefinery,
                                                     kFeatureFactory,
                                                     kFeatureFactory,
                                                     kFeatureFactory,
                                                     kFeatureWeaponsPlant,
                                                     kFeatureWeaponsPlant,
                                                     kFeatureWeaponsPlant,
                                                     kFeatureStorage,
                                                     kFeatureStorage,
                                                     kFeatureStorage,
                                                     kFeatureRailStation,
                                                     kFeatureBridge,
                                                     kFeatureHarbor,
                                                     kFeatureBase,
                                                     kFeatureBase,
                                                     0,
                                                     0};

// Active, typed and not destroyed: the targets that count.
bool targetIsLive(const TargetRecord* t) {
    // The type is tested here so that areaRecount can read t->type->kind without a check of its
    // own. Damage 99 still counts as live, 100 does not.
    return t != nullptr && t->active && t->type != nullptr && t->damage < 100;
}

// Releases only the array of pointers, not the target records behind them. The count of 0 left
// behind makes every later loop over the area's targets end at once.
void freeAreaTargets(TargetAreaRecord& area) {
    modFree(area.targets.items);
    area.targets = TargetRefArray{-1, 0, nullptr};
}

void freePointList(List& list) {
    // The points are freed through the nodes, so this has to come before listClear, after which
    // they could no longer be reached.
    for (ListNode* n = list.first(); n != nullptr; n = n->next) modFree(n->data);
    list.listClear();
}

}  // namespace

// The table is indexed by TargetKind, so its entries must keep the order of that enum; kinds 4 and
// 5, for example, both give kFeaturePower. SAM and AAA kinds give 0 because areaRecount sets their
// bits from the number of known sites and guns.
uint32_t targetKindFeature(int32_t kind) {
    return kind >= 0 && kind < kTargetKindCount ? kKindFeature[kind] : 0;
}

// Works from the inside out: whatever a record owns is freed while the array holding the record
// still exists. The destructor calls this too, so it can run on a model that was emptied before.
void TargetAreaModel::tamFreeAll() {
    // The editor's targets are not in the pool and are reached through the area lists, so they go
    // before those lists do.
    tamFreeAddedTargets();
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a) freeAreaTargets(*a);
    for (AirfieldRecord* f = airfields.begin(); f != airfields.end(); ++f) airfieldFree(*f);
    for (RouteRecord* r = routes.begin(); r != routes.end(); ++r) modFree(r->positions);
    airfields.blockArrayFree();
    pool.blockArrayFree();
    areas.blockArrayFree();
    types.blockArrayFree();
    routes.blockArrayFree();
    freePointList(frontLine);
    freePointList(frontLineSnapshot);
    // Both point to area records, whose array is gone by now.
    friendlyBase = nullptr;
    enemyBase = nullptr;
}

int TargetAreaModel::areaTargetsAllocate(TargetAreaRecord& area, int32_t n) {
    // The old list goes before n is checked, so a refused or failed call leaves the area empty
    // rather than with its former targets.
    freeAreaTargets(area);
    // The upper limit comes from the handle, which has 14 bits for the target index: 16384 targets
    // use indices 0 to 16383 (0x3FFF).
    if (n < 1 || n > kMaxTargetsPerArea) {
        dbgPrint("Block memory of size %d not allocated...", n);
        return 0;
    }
    auto* items = static_cast<TargetRecord**>(modAlloc(sizeof(TargetRecord*) * static_cast<size_t>(n)));
    if (items == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", n);
        return 0;
    }
    // The count is n from the start, so entries not filled yet must read as null; the loops over
    // the list test for that.
    std::memset(items, 0, sizeof(TargetRecord*) * static_cast<size_t>(n));
    area.targets = TargetRefArray{0, n, items};
    return 1;
}

TargetAreaRecord* TargetAreaModel::tamGetArea(int32_t area) {
    TargetAreaRecord* record = areas.record(area);
    // Moving the current index also affects tamFindArea, which tries the current area first: if
    // two areas share a name, the one fetched last is found.
    if (record != nullptr) areas.setCurrentIndex(area);
    return record;
}

int32_t TargetAreaModel::tamFindArea(const char* name) {
    if (strIsEmpty(name)) return -1;
    const TargetAreaRecord* found = areas.findIf<const char*>(
        [](const TargetAreaRecord& a, const char* const& n) { return strEqual(a.name, n, 0) != 0; }, name);
    return found != nullptr ? static_cast<int32_t>(found - areas.begin()) : -1;
}

// Like the other plain area queries below, this reads the record without moving the array's
// current index, unlike tamGetArea.
int32_t TargetAreaModel::tamIsAreaActive(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->active : 0;
}

int32_t TargetAreaModel::tamGetAreaAlignment(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->alignment : 0;
}

void TargetAreaModel::tamSetAreaAlignment(int32_t area, int32_t alignment) {
    // Only the bits in allSides are cleared, so other bits of the old alignment survive, while the
    // new value is ORed in whole. If allSides were 0x7, an old 0x12 set to 0x1 would become 0x11.
    if (TargetAreaRecord* a = areas.record(area))
        a->alignment =
            static_cast<int32_t>((static_cast<uint32_t>(a->alignment) & ~missionModule().allSides) |
                                 static_cast<uint32_t>(alignment));
}

int32_t TargetAreaModel::tamGetAreaLocation(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->location : -1;
}

int TargetAreaModel::tamGetAreaPosition(int32_t area, double out[2]) {
    const TargetAreaRecord* a = areas.record(area);
    if (a == nullptr) return 0;
    out[0] = a->position[0];
    out[1] = a->position[1];
    return 1;
}

AirfieldRecord* TargetAreaModel::tamGetAreaAirfield(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->airfield : nullptr;
}

int32_t TargetAreaModel::tamIsCarrierStation(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->carrierStation : 0;
}

int32_t TargetAreaModel::tamGetAreaAge(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->age : 0;
}

void TargetAreaModel::tamClearAreaAge(int32_t area) {
    if (TargetAreaRecord* a = areas.record(area)) a->age = 0;
}

int32_t TargetAreaModel::tamGetAreaAirDefenceCount(int32_t area) {
    const TargetAreaRecord* a = areas.record(area);
    return a != nullptr ? a->airDefencesAlive : 0;
}

TargetTypeRecord* TargetAreaModel::tamGetTargetType(int32_t index) {
    TargetTypeRecord* type = types.record(index);
    if (type != nullptr) types.setCurrentIndex(index);
    return type;
}

TargetRecord* TargetAreaModel::tamGetTargetRecord(TargetHandle handle) {
    // Negative values (bit 31) never name a target; -1 is the usual "none".
    if (handle < 0) return nullptr;
    // Target 3 of area 5 has the handle 0x40030005: the low 16 bits give area 5, and 0x4003 &
    // 0x3FFF gives target 3. Since bit 30 is not tested, a plain 5 would be read as target 0 of
    // area 5.
    const TargetAreaRecord* area = areas.record(targetHandleArea(handle));
    if (area == nullptr) return nullptr;
    const int32_t target = targetHandleTarget(handle);
    // The mask keeps the index from being negative, so the upper bound is enough. The entry itself
    // may still be null, and callers get that as "no target".
    if (target >= area->targets.count || area->targets.items == nullptr) return nullptr;
    return area->targets.items[target];
}

int32_t TargetAreaModel::tamGetTargetTypeIndex(TargetHandle handle) {
    const TargetRecord* t = tamGetTargetRecord(handle);
    if (t == nullptr || t->type == nullptr || types.count() == 0) return -1;
    const TargetTypeRecord* first = types.begin();
    // The subtraction below is only meaningful for a pointer into the type array, so any other
    // type pointer answers -1.
    if (t->type < first || t->type >= types.end()) return -1;
    return static_cast<int32_t>(t->type - first);
}

int32_t TargetAreaModel::tamGetTargetAlignment(TargetHandle handle) {
    if (tamGetTargetRecord(handle) == nullptr) return 0;
    // No null check is needed: the lookup above succeeded with the same area index. Targets have
    // no side of their own and take the area's.
    return areas.record(targetHandleArea(handle))->alignment;
}

void TargetAreaModel::tamMarkMissionTarget(TargetHandle handle) {
    if (TargetRecord* t = tamGetTargetRecord(handle)) t->missionTarget = 1;
}

void TargetAreaModel::tamClearMissionTargets() {
    // Goes through the area lists instead of the pool, so that targets added by the editor are
    // cleared as well.
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a)
        for (int32_t i = 0; i < a->targets.count; ++i)
            if (TargetRecord* t = a->targets.items[i]) t->missionTarget = 0;
}

int32_t TargetAreaModel::tamGetTargetValue(TargetHandle handle) {
    const TargetRecord* t = tamGetTargetRecord(handle);
    // A target whose type name was not found has no type and is worth 0.
    return t != nullptr && t->type != nullptr ? t->type->targetValue : 0;
}

AirfieldRecord* TargetAreaModel::tamGetAirfieldRecord(int32_t index) {
    AirfieldRecord* airfield = airfields.record(index);
    if (airfield != nullptr) airfields.setCurrentIndex(index);
    return airfield;
}

int32_t TargetAreaModel::tamGetAirfieldArea(int32_t index) {
    const AirfieldRecord* airfield = airfields.record(index);
    return airfield != nullptr ? airfield->ownerArea : -1;
}

// Searches in array order, so the lowest index wins if several airfields name the same area.
int32_t TargetAreaModel::tamFindAirfieldOfArea(int32_t area) {
    for (int32_t i = 0; i < airfields.count(); ++i)
        if (airfields.record(i)->ownerArea == area) return i;
    return -1;
}

void TargetAreaModel::tamMarkAllAirfields() {
    // Reaches airfields through their areas; one that no area points to stays unmarked.
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a)
        if (a->airfield != nullptr) a->airfield->marked = 1;
}

// Depends on the order of the target list, because SAM sites are recognised by launchers following
// their radar. All results are gathered in locals and replace the old values at the end, so
// nothing accumulates between calls.
void TargetAreaModel::areaRecount(TargetAreaRecord& area) {
    int32_t knownSam = 0;
    int32_t knownAaa = 0;
    int32_t defences = 0;
    uint32_t features = 0;
    // A launcher right after a radar (or after other launchers of that radar) belongs to the
    // radar's site and counts no site of its own.
    bool afterRadar = false;
    for (int32_t i = 0; i < area.targets.count; ++i) {
        const TargetRecord* t = area.targets.items[i];
        // A skipped target leaves afterRadar as it was. A destroyed radar therefore never opens a
        // site, and its detected launchers may then count one by one.
        if (!targetIsLive(t)) continue;
        const int32_t kind = t->type->kind;
        features |= targetKindFeature(kind);
        // Other kinds do not end a site either: a hangar listed between a radar and its launcher
        // changes nothing.
        if (!targetKindIsAirDefence(kind)) continue;
        ++defences;
        switch (kind) {
        case kKindSamRadar:
            // The radar decides for its whole site. A detected radar with two launchers gives 1,
            // an undetected radar with two detected launchers gives 0, and two detected launchers
            // with no radar before them give 2.
            if (t->detection > 0) ++knownSam;
            afterRadar = true;
            break;
        case kKindSamLauncher:
            if (!afterRadar && t->detection > 0) ++knownSam;
            break;
        case kKindAaa:
            if (t->detection > 0) ++knownAaa;
            // Ends the radar's site: in the order radar, AAA, launcher, with all detected, the
            // launcher counts as a second site.
            afterRadar = false;
            break;
        default:  // EW_RADAR
            afterRadar = false;
            break;
        }
    }
    // The fields are 16 bits wide, so larger counts are capped instead of wrapping to negative
    // values.
    area.knownSamSites = static_cast<int16_t>(knownSam > INT16_MAX ? INT16_MAX : knownSam);
    area.knownAaa = static_cast<int16_t>(knownAaa > INT16_MAX ? INT16_MAX : knownAaa);
    // Counts all live air defences, detected or not, unlike the two known counts.
    area.airDefencesAlive = defences;
    if (knownSam >= 1) features |= kFeatureKnownSamSite;
    if (knownAaa >= 2) features |= kFeatureKnownAaa;
    area.featureMask = features;
}

void TargetAreaModel::tamRecountAll() {
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a) areaRecount(*a);
}

int TargetAreaModel::tamCreateCopy(TargetModelSnapshot** out) {
    if (out == nullptr) return 0;
    // *out must be null or a valid snapshot on entry. Releasing it first leaves *out null if the
    // allocation below fails.
    tamDestroySnapshot(out);
    void* block = modAlloc(sizeof(TargetModelSnapshot));
    if (block == nullptr) {
        dbgPrint("Unable to allocate the target model snapshot!");
        return 0;
    }
    // modAlloc returns raw memory, so the arrays inside have to be constructed in place before
    // use.
    auto* snapshot = new (block) TargetModelSnapshot;
    // Block arrays log a count below 1 or a failed allocation and stay empty.
    snapshot->areas.blockArrayAlloc(areas.count());
    snapshot->targets.blockArrayAlloc(pool.count());
    // Both loops run to the snapshot's own counts, so an array that stayed empty is simply not
    // filled. tamCopyFrom later refuses such a snapshot if the model has records there.
    for (int32_t i = 0; i < snapshot->areas.count(); ++i) {
        const TargetAreaRecord& a = *areas.record(i);
        *snapshot->areas.record(i) = AreaStateEntry{a.active, a.alignment, a.age};
    }
    // Only pool targets are saved; those added by the editor lie outside it.
    for (int32_t i = 0; i < snapshot->targets.count(); ++i) {
        const TargetRecord& t = *pool.record(i);
        *snapshot->targets.record(i) = TargetStateEntry{t.active, t.detection, t.damage, t.repairProgress};
    }
    *out = snapshot;
    return 1;
}

int TargetAreaModel::tamCopyFrom(const TargetModelSnapshot* snapshot) {
    if (snapshot == nullptr) return 0;
    // Entries are matched by position alone, so equal counts are the only test that the snapshot
    // fits. It comes before the first write, which keeps a refused restore from changing anything.
    if (snapshot->areas.count() != areas.count() || snapshot->targets.count() != pool.count()) {
        dbgPrint(
            "...the target model snapshot belongs to another theatre (%d areas, %d targets; here %d, %d)!",
            snapshot->areas.count(), snapshot->targets.count(), areas.count(), pool.count());
        return 0;
    }
    for (int32_t i = 0; i < areas.count(); ++i) {
        const AreaStateEntry& s = *snapshot->areas.record(i);
        TargetAreaRecord& a = *areas.record(i);
        a.active = s.active;
        a.alignment = s.alignment;
        a.age = s.age;
    }
    for (int32_t i = 0; i < pool.count(); ++i) {
        const TargetStateEntry& s = *snapshot->targets.record(i);
        TargetRecord& t = *pool.record(i);
        t.active = s.active;
        t.detection = s.detection;
        t.damage = s.damage;
        t.repairProgress = s.repairProgress;
    }
    // The known counts, live defences and feature mask are not in the snapshot and still describe
    // the state before the restore.
    tamRecountAll();
    return 1;
}

// A positive angle turns clockwise with x to the right and y up: for a quarter turn, (0, 10)
// becomes (10, 0). The heading grows by the same angle and is not wrapped to a full circle; the
// box is left as it was.
void targetRotateAboutArea(TargetRecord& target, float a) {
    const float c = std::cos(a), s = std::sin(a);
    // Copies of the old place are needed because the new y is computed after target.x has been
    // overwritten.
    const float x = target.x, y = target.y;
    target.x = x * c + y * s;
    target.y = y * c - x * s;
    target.heading += a;
}

// Leaves the snapshot object itself to its holder, so it also suits one that was not allocated by
// tamCreateCopy.
void tamFreeSnapshot(TargetModelSnapshot* snapshot) {
    if (snapshot == nullptr) return;
    snapshot->areas.blockArrayFree();
    snapshot->targets.blockArrayFree();
}

void tamDestroySnapshot(TargetModelSnapshot** snapshot) {
    if (snapshot == nullptr || *snapshot == nullptr) return;
    (*snapshot)->~TargetModelSnapshot();
    // Counterpart of the placement new in tamCreateCopy: the destructor is called by hand and the
    // block goes back to the allocator it came from, which delete would not do.
    modFree(*snapshot);
    *snapshot = nullptr;
}
