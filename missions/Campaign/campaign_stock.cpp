// The player's squadron's weapon stock from mission to mission. Building a mission takes the flight's
// loads out of the stock (the mission's stores keep the stock as it was); after the flight the stock is
// the mission's stores less what the flight used up: what it fired and what its lost aircraft carried.
// A new aircraft type makes the stock again for it, and a resupply day (or an unlimited weapon supply)
// tops it up, both toward what the whole squadron would load for a mission.
#include <algorithm>
#include <map>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/mission_records.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/msn.h"
#include "support/module_globals.h"

namespace {

using WeaponCounts = std::map<int32_t, int64_t>;

int32_t heldCount(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)); }

}  // namespace

void CampaignEngine::settleFlightStock() {
    if (playerUnit == nullptr) return;
    // The stock the mission was built from.
    WeaponCounts stores;
    for (ListNode* n = missionData.stores.first(); n != nullptr; n = n->next) {
        const auto* e = static_cast<const StoreEntry*>(n->data);
        if (e->weaponType >= 0 && e->count > 0) stores[e->weaponType] += e->count;
    }
    if (stores.empty()) return;
    // What each member carried: all of it when its aircraft was lost, else what it fired of it.
    WeaponCounts used;
    const FlightRecord* flight = flightListGetAt(status.flights, missionData.playerMissionIndex);
    const AircraftMissionRecord* mission = msnGetAircraftMission(missionData.playerMissionIndex);
    const int32_t members =
        flight != nullptr && mission != nullptr ? std::clamp<int32_t>(flight->size, 0, kMissionMembers) : 0;
    const int32_t events = std::min<int32_t>(status.eventCount, status.events.count());
    for (int32_t k = 0; k < members; ++k) {
        WeaponCounts carried;
        for (const StationLoad& load : mission->members[k].loads)
            if (load.weaponType >= 0 && load.count > 0) carried[load.weaponType] += load.count;
        WeaponCounts fired;
        for (int32_t i = 0; i < events && flight->members[k] != -1; ++i) {
            const MissionEvent& e = *status.events.record(i);
            if (e.kind == kMissionEventWeaponLaunched && e.object == flight->members[k] && e.count > 0)
                fired[e.value] += e.count;
        }
        const bool lost = flight->memberStates[k] >= 4;
        for (const auto& [weapon, count] : carried)
            used[weapon] += lost ? count : std::min(count, fired[weapon]);
    }
    for (WeaponStock& s : playerUnit->stocks) {
        const auto it = stores.find(s.weapon);
        if (it == stores.end()) continue;
        s.quantity = heldCount(it->second - used[s.weapon]);
        stores.erase(it);
    }
    for (const auto& [weapon, count] : stores)
        if (count - used[weapon] > 0)
            playerUnit->stocks.push_back(WeaponStock{weapon, heldCount(count - used[weapon])});
}

void CampaignEngine::topUpStock(int32_t type, int32_t aircraft, bool dropUncarried) {
    const AircraftTypeRecord* record = campaignAircraftRecord(type);
    LoadoutPlanner& planner = loadoutPlanner();
    if (playerUnit == nullptr || record == nullptr || planner.weaponList() == nullptr) return;
    AircraftMissionRecord* flight = aircraftMissionCreate();
    if (flight == nullptr) return;
    // A test loadout of the whole squadron: its type's default loads for its main mission fitted to the
    // stores its nation has in the year, all of them with a supply of weapons, three quarters with a
    // limited one.
    // Its main mission: the one it is likeliest to fly.
    const int16_t* chances = playerUnit->airDefinition()->missionChance;
    flight->missionType =
        static_cast<int16_t>(std::max_element(chances, chances + kCampaignMissionTypes) - chances);
    flight->type = type;
    flight->nationId = static_cast<int16_t>(playerUnit->definition()->nation);
    flight->size = static_cast<int16_t>(std::clamp(aircraft, 1, kMissionMembers));
    aircraftSetDefaultStores(*this, *flight);
    planner.control = this;
    planner.flight = flight;
    planner.type = record;
    planner.loadoutBuildStationGroups();
    if (dropUncarried) {
        auto carried = [&](int32_t weapon) {
            const WeaponRecord* w = planner.weaponRecord(weapon);
            for (const StationGroup& g : planner.groups)
                for (const WeaponStationData* station : g.stations)
                    if (planner.loadoutCanCarry(w, *station)) return true;
            return false;
        };
        std::erase_if(playerUnit->stocks, [&](const WeaponStock& s) { return !carried(s.weapon); });
    }
    planner.loadoutAutoFill(1, start_.weaponSupply >= 1 ? 100 : 75);
    planner.loadoutBuildDefault();
    WeaponCounts loaded;
    for (const StationLoad& load : flight->loads)
        if (load.weaponType >= 0 && load.count > 0)
            loaded[load.weaponType] += int64_t{load.count} * flight->size;
    planner.loadoutResetStations();
    planner.loadoutClear();
    planner.flight = nullptr;
    planner.type = nullptr;
    missionRecordDestroy(flight);
    // Each loaded weapon up to that amount in the stock.
    for (const auto& [loadedWeapon, amount] : loaded) {
        const auto weapon = loadedWeapon;
        auto it = std::find_if(playerUnit->stocks.begin(), playerUnit->stocks.end(),
                               [&](const WeaponStock& s) { return s.weapon == weapon; });
        if (it == playerUnit->stocks.end())
            playerUnit->stocks.push_back(WeaponStock{weapon, heldCount(amount)});
        else
            it->quantity = std::max(it->quantity, heldCount(amount));
    }
}
