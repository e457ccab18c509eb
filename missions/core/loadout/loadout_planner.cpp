/*
 * Works out which weapons a flight may draw on and which of its stations can take them.
 * loadoutFitFlight runs one pass over the shared planner: the type record is split into station
 * groups, loadoutAutoFill tests the weapon list against those groups to make the stores, and
 * loadoutBuildDefault fits the loads. The order matters, since filling before grouping finds no
 * carrier and leaves the stores empty. Groups point into the type record and stores name weapons
 * by list index, so both must be dropped or rebuilt when the type or the list changes.
 */
#include "missions/core/loadout/loadout_planner.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/weapon_types.h"
#include "support/list.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Bounds the loops over members: a size of 500 counts as kMissionMembers, a negative size or a
// missing flight as 0.
int32_t flightSize(const AircraftMissionRecord* flight) {
    if (flight == nullptr) return 0;
    return flight->size < 0 ? 0 : flight->size > kMissionMembers ? kMissionMembers : flight->size;
}

// Callers calculate in 64 bits and narrow here, so an excessive count sticks at the int32_t limit
// instead of wrapping to the other sign.
int32_t clampCount(int64_t n) {
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
}

// The pointer goes into the vector and is void after an insertion, so use it before inserting.
StoreEntry* firstEntry(std::vector<StoreEntry>& stores, int32_t weapon) {
    for (StoreEntry& e : stores)
        if (e.weaponType == weapon) return &e;
    return nullptr;
}

// trunc(rndRandomFloat(s)) held to what an int can take.
int32_t truncatedDraw(float s) {
    const float r = randomFloat(s);
    // Casting a NaN, an infinity or a float beyond the int range is undefined, hence the tests
    // before the cast. The bound of 2000000000 also leaves room for loadoutAutoFill to add the
    // flight size in 32 bits.
    if (!std::isfinite(r)) return 0;
    if (r >= 2.0e9f) return 2000000000;
    if (r <= -2.0e9f) return -2000000000;
    return static_cast<int32_t>(r);
}

}  // namespace

LoadoutPlanner& loadoutPlanner() {
    static LoadoutPlanner planner;
    return planner;
}

WeaponTypeList* LoadoutPlanner::weaponList() const {
    // Looked up at each call rather than stored, so a replaced module list takes effect at once.
    return weapons != nullptr ? weapons : static_cast<WeaponTypeList*>(missionModule().missileTypes);
}

WeaponRecord* LoadoutPlanner::weaponRecord(int32_t weapon) const {
    WeaponTypeList* list = weaponList();
    WeaponRecord* record = nullptr;
    if (list == nullptr || weapon < 0 || !list->getType(weapon, &record)) return nullptr;
    return record;
}

void LoadoutPlanner::loadoutBuildStationGroups() {
    // Clearing first lets a repeated call rebuild the groups instead of adding every station
    // twice.
    loadoutResetStations();
    if (type == nullptr) return;
    for (const AircraftComponentData& component : type->components) {
        for (int32_t k = 0; k < component.systems.count(); ++k) {
            const auto* system = static_cast<const SystemData*>(component.systems.item(k));
            // The type code is what makes the downcast below valid, so it has to be tested first.
            if (system == nullptr || system->systemType != kSystemWeaponStation) continue;
            const auto* station = static_cast<const WeaponStationData*>(system);
            const int32_t id = station->stationGroupId;
            StationGroup* group = nullptr;
            // A negative id skips the search, so two stations with id -1 end up in two groups.
            if (id >= 0)
                for (StationGroup& g : groups)
                    if (g.id == id) group = &g;
            if (group == nullptr) {
                // Keeps the groups ascending. Ids 3, -1, 1 give -1, 1, 3; a second -1 goes in
                // front of the first, because the walk stops at an equal id.
                auto at = groups.begin();
                while (at != groups.end() && at->id < id) ++at;
                // Inserting can move the groups, so the pointer is taken from the new element and
                // not kept for the next station.
                group = &*groups.insert(at, StationGroup{id, 0, {}});
            }
            group->stations.push_back(station);
            // One such station marks the whole group, and later stations do not reset the mark.
            if (station->stationType == 0 && (station->pylonMass > 0.0f || station->launchRailMass > 0.0f))
                group->pylon = 1;
        }
    }
}

void LoadoutPlanner::loadoutResetStations() { groups.clear(); }

int LoadoutPlanner::loadoutCanCarry(const WeaponRecord* w, const WeaponStationData& s) const {
    if (w == nullptr || (w->flags & kWeaponNeverOnStation)) return 0;
    if ((s.allowedWeaponClass & static_cast<uint32_t>(w->storeKind)) == 0) return 0;
    // A tank is matched by name alone; attachment, load limit and dimensions are not consulted for
    // it.
    if (w->storeKind == kStoreKindFuelTank) return strEqual(w->name, s.fuelTankName, 0) ? 1 : 0;
    if ((s.attachmentType & w->attachmentMask) == 0) return 0;
    // Written as a negated comparison so that a NaN mass or limit refuses the weapon.
    if (!(w->mass <= s.loadLimit)) return 0;
    // A limit of 0 or less means no limit, here and for the length.
    if (s.diameterLimit > 0.0f && !(w->diameter <= s.diameterLimit)) return 0;
    if (s.lengthLimit > 0.0f && !(w->length <= s.lengthLimit)) return 0;
    return 1;
}

void LoadoutPlanner::loadoutAutoFill(int limited, int32_t percent) {
    stores.clear();
    limitedStock = limited;
    WeaponTypeList* list = weaponList();
    if (list == nullptr || flight == nullptr) return;

    // The attachment bits of all stations together, so a weapon that no station could hold is
    // dropped before the nation look-ups.
    int32_t unionMask = 0;
    for (const StationGroup& g : groups)
        for (const WeaponStationData* s : g.stations) unionMask |= s->attachmentType;
    char nationName[64] = {};
    int32_t alignment = 0;
    int32_t year = 0;
    if (control != nullptr) {
        control->msnGetNationName(flight->nationId, nationName, sizeof nationName);
        alignment = control->msnGetNationAlignment(nationName);
        year = control->missionData.header.startDate.year;
    }
    const int32_t size = flightSize(flight);

    const int32_t n = list->count();
    for (int32_t i = 0; i < n; ++i) {
        const WeaponRecord* w = weaponRecord(i);
        if (w == nullptr) continue;
        const bool tank = w->storeKind == kStoreKindFuelTank;
        if (!tank) {
            if (w->weaponClass == kWeaponClassRack || (w->attachmentMask & unionMask) == 0) continue;
            // Without a mission control neither nation nor year is known, so the stores then hold
            // nothing but tanks.
            if (control == nullptr) continue;
            // The flight's own weapons go by their service years, where an end year of 0 means
            // still in service: 1970 to 1989 is out in 1990. Foreign ones must be exported, come
            // from a nation with relation 1 and have reached their export year.
            if (control->msnGetNationID(w->nation) == flight->nationId) {
                if (w->serviceStartYear > year || (w->serviceEndYear != 0 && w->serviceEndYear < year))
                    continue;
            } else if (!w->exported || control->msnGetNationRelation(w->nation, alignment) != 1 ||
                       w->exportStartYear > year) {
                continue;
            }
        }
        int32_t carriers = 0;
        for (const StationGroup& g : groups)
            for (const WeaponStationData* s : g.stations) carriers += loadoutCanCarry(w, *s);
        if (carriers == 0) continue;
        int64_t count = 0;
        if (limited && tank) {
            // One draw serves the whole flight: size 4, a draw of 1 and 2 fitting stations give (4
            // + 1) * 2 = 10 tanks. The percentage does not apply.
            count = static_cast<int64_t>(size + truncatedDraw(2.0f)) * carriers;
        } else if (limited) {
            int64_t sum = 0;
            // Each aircraft gets its own draw. With 4 aircraft, draws of 0 and a stock of 2 the
            // sum is 8, and 50 percent leaves 4; the division drops fractions.
            for (int32_t k = 0; k < size; ++k)
                sum += static_cast<int64_t>(truncatedDraw(w->stockVariation) + 1) * w->stock;
            count = sum * percent / 100;
        } else {
            count = tank ? int64_t{size} * 4 : int64_t{size} * w->stock;
        }
        // The list is walked by rising index, so appending keeps the stores sorted. A count of 0
        // still makes an entry.
        stores.push_back(StoreEntry{i, clampCount(count)});
    }
}

void LoadoutPlanner::loadoutSetFromList(const List& entries) {
    stores.clear();
    limitedStock = 1;
    for (const ListNode* n = entries.first(); n != nullptr; n = n->next) {
        const auto* e = static_cast<const StoreEntry*>(n->data);
        // Going through loadoutAddWeapon sorts and merges the input: 5 x 2, 3 x 4, 5 x 1 become 3
        // x 4, 5 x 3.
        if (e != nullptr && e->weaponType != -1 && e->count > 0) loadoutAddWeapon(e->weaponType, e->count);
    }
}

void LoadoutPlanner::loadoutClear() { stores.clear(); }

void LoadoutPlanner::loadoutAddWeapon(int32_t weapon, int32_t count) {
    if (count < 1) return;
    if (StoreEntry* e = firstEntry(stores, weapon)) {
        e->count = clampCount(int64_t{e->count} + count);
        return;
    }
    // No entry for this weapon exists by now, so it goes in right before the first higher index.
    auto at = stores.begin();
    while (at != stores.end() && at->weaponType <= weapon) ++at;
    stores.insert(at, StoreEntry{weapon, count});
}

void LoadoutPlanner::loadoutRemoveWeapon(int32_t weapon, int32_t count) {
    if (count < 1) return;
    // The entry stays even at 0 or below, so adding the same count back restores it: 7 - 8 = -1,
    // then -1 + 8 = 7. A weapon without an entry is ignored.
    if (StoreEntry* e = firstEntry(stores, weapon)) e->count = clampCount(int64_t{e->count} - count);
}

int LoadoutPlanner::loadoutHasWeapon(int32_t weapon, int32_t count) const {
    // An entry must exist even for a count of 0, and one overdrawn to -1 fails that request too.
    for (const StoreEntry& e : stores)
        if (e.weaponType == weapon) return e.count >= count ? 1 : 0;
    return 0;
}

AircraftMissionRecord* LoadoutPlanner::loadoutSubtractMemberLoads() {
    // Gives 0 without a flight, so the loop never touches the null pointer.
    const int32_t size = flightSize(flight);
    for (int32_t k = 0; k < size; ++k)
        for (const StationLoad& load : flight->members[k].loads)
            if (load.weaponType != -1 && load.count > 0) loadoutRemoveWeapon(load.weaponType, load.count);
    return flight;
}

int32_t LoadoutPlanner::loadoutFindSubstitute(int32_t weapon, int32_t count, int32_t weaponClass,
                                              int32_t storeKind, const WeaponStationData& station) const {
    const WeaponRecord* w0 = weaponRecord(weapon);
    if (w0 == nullptr) return -1;
    int32_t best = -1;
    int32_t bestYear = INT32_MIN;
    for (const StoreEntry& e : stores) {
        // The weapon itself is no substitute, however many are left of it.
        if (e.weaponType == weapon || e.count < count) continue;
        const WeaponRecord* w = weaponRecord(e.weaponType);
        if (w == nullptr || w->weaponClass != weaponClass || w->storeKind != storeKind) continue;
        // For store kind 1 the substitute may not be heavier than the weapon it replaces.
        if (storeKind == 1 && !(w->mass <= w0->mass)) continue;
        // Equal years keep the earlier entry, which has the lower index: of 1970, 1988, 1988 the
        // first 1988 wins. The year is recorded after the station test, so a weapon that does not
        // fit blocks no other.
        if (best != -1 && w->serviceStartYear <= bestYear) continue;
        if (!loadoutCanCarry(w, station)) continue;
        best = e.weaponType;
        bestYear = w->serviceStartYear;
    }
    return best;
}

int32_t LoadoutPlanner::loadoutFindSubstituteWithFallback(int32_t weapon, int32_t count,
                                                          const WeaponStationData& station) const {
    const WeaponRecord* w0 = weaponRecord(weapon);
    if (w0 == nullptr) return -1;
    int32_t kind = w0->storeKind;
    for (;;) {
        const int32_t found = loadoutFindSubstitute(weapon, count, w0->weaponClass, kind, station);
        if (found != -1) return found;
        // Each step lowers the kind, so the loop ends: 2048 tries 512, 256, 128, 64 and 32, then
        // gives -1. The weapon class stays that of the original throughout.
        switch (kind) {
        case 2: kind = 1; break;
        case 4: kind = 2; break;
        case 64: kind = 32; break;
        case 128: kind = 64; break;
        case 256: kind = 128; break;
        case 512: kind = 256; break;
        case 1024:
        case 2048: kind = 512; break;
        case 16384: kind = 8192; break;
        default: return -1;
        }
    }
}

void LoadoutPlanner::loadoutDescribe(MenuTextArea* area, int32_t countX, int32_t valueX) const {
    if (area == nullptr) return;
    area->Clear();
    const int lineHeight = area->GetLineHeight();
    int y = 0;
    char text[64];
    for (const StoreEntry& e : stores) {
        const WeaponRecord* w = weaponRecord(e.weaponType);
        if (w == nullptr) continue;
        // A name that fills the whole field has no terminator, so the copy gets one more byte for
        // it.
        char name[sizeof w->fullName + 1];
        std::memcpy(name, w->fullName, sizeof w->fullName);
        name[sizeof w->fullName] = 0;
        area->SetCursor(0, y);
        area->AddText(name, 2);
        std::snprintf(text, sizeof text, "%d", e.count);
        area->SetCursor(countX, y);
        area->AddText(text, 4);
        if (valueX != -1) {
            std::snprintf(text, sizeof text, "%.0f", static_cast<double>(w->value));
            area->SetCursor(valueX, y);
            area->AddText(text, 4);
        }
        // Reached just for stores with a record, so skipped ones leave no blank line.
        y += lineHeight;
    }
}

int loadoutFitFlight(MissionControlBase& control, AircraftMissionRecord& record, int limited,
                     std::vector<StoreEntry>* left) {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* type = nullptr;
    LoadoutPlanner& planner = loadoutPlanner();
    // Checked before the planner is touched, so a refusal changes neither it nor the record.
    if (types == nullptr || !types->getType(record.type, &type) || type == nullptr ||
        planner.weaponList() == nullptr)
        return 0;
    planner.control = &control;
    planner.flight = &record;
    planner.type = type;
    planner.loadoutBuildStationGroups();
    planner.loadoutAutoFill(limited, 100);
    planner.loadoutBuildDefault();
    // Must come before loadoutClear, which empties the stores. Entries with a count of 0 are
    // passed on too.
    if (left != nullptr) left->insert(left->end(), planner.stores.begin(), planner.stores.end());
    // The groups hold pointers into the type record, so they go before the planner lets go of it.
    planner.loadoutResetStations();
    planner.loadoutClear();
    planner.flight = nullptr;
    planner.type = nullptr;
    return 1;
}
