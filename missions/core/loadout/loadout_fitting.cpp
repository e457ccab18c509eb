// Fitting a flight's station loads to what its stations can take and its stores hold.
#include <algorithm>
#include <cmath>

#include "missions/core/loadout/loadout_planner.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/interfaces/weapon_types.h"

namespace {

// Station ids index the flight's loads array, so this check has to come before each such access.
bool validStation(const WeaponStationData* s) { return s->stationId >= 0 && s->stationId < kStationLoads; }

// How many of the weapon the station takes under racks of capacity r: its own count or the rack's,
// cut to what its load limit bears. A limit that cannot be divided sensibly bears none.
int32_t stationCapacity(const WeaponStationData& s, const WeaponRecord* w, int32_t r) {
    int32_t c = std::max<int32_t>(s.bayPositionCount, r);
    if (w == nullptr) return c;
    const double mass = w->mass;
    const double limit = s.loadLimit;
    if (!(c * mass > limit)) return c;
    if (!(mass > 0.0) || !(limit >= 0.0) || !std::isfinite(mass) || !std::isfinite(limit)) return 0;
    // With a limit of 1000, a mass of 300 and room for 6, the full load of 1800 is too heavy and
    // trunc(3.33) leaves 3. Room for 2 weighs 600 and has already returned 2 above.
    const double q = std::trunc(limit / mass);
    return q >= c ? c : q <= 0.0 ? 0 : static_cast<int32_t>(q);
}

// The group's weapon: that of its first valid station loaded with a positive count; -1 none.
int32_t groupWeapon(const StationGroup& g, const StationLoad* loads) {
    for (const WeaponStationData* s : g.stations) {
        if (!validStation(s)) continue;
        const StationLoad& load = loads[s->stationId];
        if (load.weaponType != -1 && load.count > 0) return load.weaponType;
    }
    return -1;
}

}  // namespace

int32_t loadoutRackPositions(const WeaponRecord& rack, const WeaponStationData& s) {
    // The clamp keeps the loop within six mount positions whatever count the record holds.
    const int32_t n = std::clamp(rack.rack.mountCount, 0, 6);
    const bool outside = (s.stationFlags & kStationRackOutsideOnly) != 0;
    const bool inside = (s.stationFlags & kStationRackInsideOnly) != 0;
    int32_t usable = 0;
    for (int32_t i = 0; i < n; ++i) {
        const float lateral = rack.rack.mountPositions[i][0];
        // A mount at lateral 0 passes both tests. With mounts at -1, 0 and 1, either flag alone
        // leaves 2 usable, and both together leave 1.
        if (outside && !(lateral <= 0.0f)) continue;
        if (inside && !(lateral >= 0.0f)) continue;
        ++usable;
    }
    return usable;
}

// The length and mass comparisons are strict: a store exactly as long as the rack, or exactly at
// its mass limit, is refused. One shared kind bit is enough.
int loadoutRackTakes(const WeaponRecord& rack, const WeaponRecord& store) {
    return rack.weaponClass == kWeaponClassRack && (rack.storeKind & store.storeKind) != 0 &&
                   rack.length > store.length && rack.rack.maxStoreMass > store.mass
               ? 1
               : 0;
}

// Works in two passes. The first takes each group's weapon from the stores, swaps it for a
// substitute, or empties the group. Since what one group takes is gone for the next, the order of
// groups decides who is served when stocks are short. The second pass adds the resulting loads
// back.
void LoadoutPlanner::loadoutBuildDefault() {
    if (flight == nullptr) return;
    StationLoad* loads = flight->loads;
    const int32_t size = std::clamp<int32_t>(flight->size, 0, kMissionMembers);

    std::vector<const WeaponRecord*> racks;
    if (WeaponTypeList* list = weaponList()) {
        const int32_t n = list->count();
        for (int32_t i = 0; i < n; ++i)
            if (const WeaponRecord* w = weaponRecord(i); w != nullptr && w->weaponClass == kWeaponClassRack)
                racks.push_back(w);
    }

    for (const StationGroup& g : groups) {
        // The best rack position count found for one station of the group applies to all its
        // stations. It starts at 1, so a station without a usable rack still takes a single weapon
        // if its load limit allows.
        int32_t r = 1;
        for (const WeaponRecord* rack : racks)
            for (const WeaponStationData* s : g.stations)
                if (loadoutCanCarry(rack, *s)) r = std::max(r, loadoutRackPositions(*rack, *s));

        const int32_t w = groupWeapon(g, loads);
        if (w == -1) continue;
        const WeaponRecord* wr = weaponRecord(w);
        // Summed in 64 bits so that multiplying by the flight size cannot overflow before the
        // result is cut to the 32-bit range.
        int64_t need = 0;
        const WeaponStationData* last = nullptr;
        for (const WeaponStationData* s : g.stations) {
            if (!validStation(s)) continue;
            const StationLoad& load = loads[s->stationId];
            if (load.weaponType != w || load.count <= 0) continue;
            // Only what fits is asked for. Two stations loaded with 4 that can each take 3 need 6,
            // and a flight of 4 needs 24.
            need += std::min<int32_t>(load.count, stationCapacity(*s, wr, r));
            last = s;
        }
        if (need < 1) continue;
        need *= size;
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));

        // The stores must cover the whole flight: a stock that falls short leads to the substitute
        // search, not to a partial load.
        if (loadoutHasWeapon(w, n)) {
            loadoutRemoveWeapon(w, n);
            for (const WeaponStationData* s : g.stations) {
                if (!validStation(s)) continue;
                StationLoad& load = loads[s->stationId];
                if (load.weaponType == w && load.count > 0)
                    load.count =
                        static_cast<int16_t>(std::min<int32_t>(load.count, stationCapacity(*s, wr, r)));
            }
            continue;
        }
        const int32_t v = last != nullptr ? loadoutFindSubstituteWithFallback(w, n, *last) : -1;
        if (v != -1) {
            const WeaponRecord* vr = weaponRecord(v);
            for (const WeaponStationData* s : g.stations) {
                if (!validStation(s)) continue;
                StationLoad& load = loads[s->stationId];
                if (load.weaponType != w || load.count <= 0) continue;
                load.weaponType = v;
                // The capacity is worked out again with the substitute's own mass, since a heavier
                // weapon may fit in smaller numbers.
                load.count = static_cast<int16_t>(std::min<int32_t>(load.count, stationCapacity(*s, vr, r)));
            }
            loadoutRemoveWeapon(v, n);
            continue;
        }
        // Neither the weapon nor a substitute is available, so all valid stations of the group are
        // emptied, whatever they held. The second pass then finds no weapon here and skips the
        // group.
        for (const WeaponStationData* s : g.stations) {
            if (!validStation(s)) continue;
            loads[s->stationId].weaponType = -1;
            loads[s->stationId].count = 0;
        }
    }

    // The stores only decided what each group carries: give back what the groups now hold.
    for (const StationGroup& g : groups) {
        const int32_t w = groupWeapon(g, loads);
        if (w == -1) continue;
        int64_t sum = 0;
        for (const WeaponStationData* s : g.stations) {
            if (!validStation(s)) continue;
            const StationLoad& load = loads[s->stationId];
            if (load.weaponType == w && load.count > 0) sum += load.count;
        }
        // The loads are per aircraft, so the sum is multiplied by the flight size as in the first
        // pass: counts of 3 and 3 in a flight of 4 give back 24.
        if (sum >= 1) loadoutAddWeapon(w, static_cast<int32_t>(std::min<int64_t>(sum * size, INT32_MAX)));
    }
}
