// The flights a force sends by its policies rather than by its squadrons: the forward air controller
// over the ground battle and the day's transport; and the loads every flight carries, the player's
// squadron from its own weapon stock. Each is one aircraft of a type drawn from the force
// nation's types that can fly the mission, flown from the force's base.
#include <algorithm>
#include <cmath>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_save_stream.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_globals.h"
#include "support/strings.h"

int32_t CampaignEngine::policyAircraftType(int32_t policy, int32_t nationId, int32_t missionType) {
    // FIXED and NEVER send none; PRIMARY only types built for the mission, ANY every type that can fly it.
    if (policy != kAvailAny && policy != kAvailPrimary) return -1;
    ObjectTypeList* types = missionModule().aircraftTypes;
    if (types == nullptr) return -1;
    std::vector<int32_t> candidates;
    std::vector<int32_t> weights;
    int64_t total = 0;
    for (int32_t t = 0; t < types->getTypeCount(); ++t) {
        if (types->hasRole(t, missionType, policy == kAvailPrimary ? 1 : 0) == 0) continue;
        AircraftTypeRecord* record = nullptr;
        if (!types->getType(t, &record) || record == nullptr) continue;
        if (nations.nationListFindId(record->missionData.nationName) != nationId) continue;
        // Weighted by the type's rating, every type at least 1.
        const int32_t w = std::clamp<int32_t>(record->missionData.rating, 1, 1000000);
        candidates.push_back(t);
        weights.push_back(w);
        total += w;
    }
    if (total <= 0) return -1;
    int32_t pick = moduleRandomInt(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (pick < weights[i]) return candidates[i];
        pick -= weights[i];
    }
    return candidates.back();
}

int32_t CampaignEngine::taskPolicyFlight(CampaignForce* force, int32_t missionType, int32_t policy,
                                         int32_t objective, int32_t departure, int32_t targetArea) {
    if (force == nullptr || departure < 0 || targetArea < 0) return -1;
    const int32_t aircraft = policyAircraftType(policy, force->nation(), missionType);
    if (aircraft < 0) return -1;
    AircraftMissionRecord* record = aircraftMissionCreate();
    if (record == nullptr) {
        dbgPrint("CampaignEngineClass::_TaskAirMission ...error appending new aircraft mission!");
        return -1;
    }
    record->missionType = static_cast<int16_t>(missionType);
    record->objectiveId = objective;
    record->size = 1;
    record->nationId = static_cast<int16_t>(force->nation());
    record->alignment = force->alignment();
    record->flightIndex = static_cast<int16_t>(missionData.aircraftMissions.count());
    record->randomChance = 100;
    record->type = aircraft;
    record->targetArea = targetArea;
    record->departureArea = departure;
    record->landingArea = departure;
    aircraftSetDefaultStores(*this, *record);
    msnSetAircraftSkillFromNation(*this, *record);
    if (!missionData.aircraftMissions.listAppend(record)) {
        dbgPrint("CampaignEngineClass::_TaskAirMission ...error appending new aircraft mission!");
        missionRecordDestroy(record);
        return -1;
    }
    // No campaign squadron flies it.
    missionUnits.resize(record->flightIndex + 1, nullptr);
    return record->flightIndex;
}

int32_t CampaignEngine::transportDestination(CampaignForce* force) {
    // The area of the force's side nearest the main target, not the force's own base.
    double centre[2] = {0.0, 0.0};
    if (!targetModel.tamGetAreaPosition(mainTargetArea, centre)) return -1;
    int32_t best = -1;
    double bestDistance = 0.0;
    for (int32_t a = 0; a < targetModel.tamGetAreaCount(); ++a) {
        if (!targetModel.tamIsAreaActive(a) || a == force->definition()->baseArea) continue;
        if (msnCompareAlignments(areaAlignment(a), force->alignment()) != 1) continue;
        double p[2] = {0.0, 0.0};
        if (!targetModel.tamGetAreaPosition(a, p)) continue;
        const double d = std::hypot(p[0] - centre[0], p[1] - centre[1]);
        if (best < 0 || d < bestDistance) {
            best = a;
            bestDistance = d;
        }
    }
    return best;
}

int32_t CampaignEngine::taskTransport(CampaignForce* force) {
    // One a day: the force keeps the flight it sent.
    if (force->transportMission >= 0) return force->transportMission;
    const int32_t policy = force->definition()->randomTransportType;
    if (missionData.aircraftMissions.count() >= 10 || (policy != kAvailAny && policy != kAvailPrimary))
        return -1;
    int32_t from = force->definition()->baseArea;
    if (force == playerForce && playerUnit != nullptr && playerUnit->baseArea >= 0 && chancePercent(75))
        from = playerUnit->baseArea;
    force->transportMission =
        taskPolicyFlight(force, kCmpTransport, policy, -1, from, transportDestination(force));
    if (const AircraftMissionRecord* flight = msnGetAircraftMission(force->transportMission)) {
        // Said as the day's other events are: the side, the type it flies and where.
        auto areaName = [&](int32_t area) {
            const char* name = targetModel.tamGetAreaName(area, 1);
            return name != nullptr && name[0] != 0 ? name : "none";
        };
        const NationRecord* nation = nations.nationListGetById(force->nation());
        dbgPrint("Campaign: %s flies its transport, a %s, from %s to %s",
                 nation != nullptr && nation->name ? nation->name : "a side",
                 campaignTypeName(CampaignSaveNames::kAircraft, flight->type),
                 areaName(flight->departureArea), areaName(flight->targetArea));
    }
    return force->transportMission;
}

void CampaignEngine::loadPlayerFlightFromStock(AircraftMissionRecord& flight) {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* type = nullptr;
    LoadoutPlanner& planner = loadoutPlanner();
    if (playerUnit == nullptr || types == nullptr || !types->getType(flight.type, &type) || type == nullptr ||
        planner.weaponList() == nullptr)
        return;
    // The squadron's own stock is all it may load; the mission's stores are that stock, from which the
    // loadout screen takes what the flight carries.
    std::vector<StoreEntry> stock;
    for (const WeaponStock& s : playerUnit->stocks)
        if (s.weapon >= 0 && s.quantity > 0) stock.push_back(StoreEntry{s.weapon, s.quantity});
    List entries;
    for (StoreEntry& entry : stock) entries.listAppend(&entry);
    planner.control = this;
    planner.flight = &flight;
    planner.type = type;
    planner.loadoutBuildStationGroups();
    planner.loadoutSetFromList(entries);
    planner.loadoutBuildDefault();
    planner.loadoutResetStations();
    planner.loadoutClear();
    planner.flight = nullptr;
    planner.type = nullptr;
    msnAppendIdPairs(*this, entries);
    entries.listClear();
    // Every member carries the flight's loads, and the stock gives them up.
    const int32_t size = std::clamp<int32_t>(flight.size, 0, kMissionMembers);
    for (int32_t k = 0; k < size; ++k)
        for (int32_t s = 0; s < kStationLoads; ++s) flight.members[k].loads[s] = flight.loads[s];
    for (WeaponStock& s : playerUnit->stocks) {
        int64_t loaded = 0;
        for (int32_t k = 0; k < size; ++k)
            for (const StationLoad& load : flight.members[k].loads)
                if (load.weaponType == s.weapon && load.count > 0) loaded += load.count;
        s.quantity = static_cast<int32_t>(std::max<int64_t>(s.quantity - loaded, 0));
    }
}

void CampaignEngine::assignLoadouts() {
    int32_t i = 0;
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next, ++i) {
        auto* m = static_cast<AircraftMissionRecord*>(n->data);
        if (m->type == -1) continue;
        // The player's squadron loads from its own stock; every other flight from its nation's stores.
        if (i == missionData.playerMissionIndex && unitOfMission(i) == playerUnit && playerUnit != nullptr)
            loadPlayerFlightFromStock(*m);
        else
            aircraftMissionAssignStores(*this, *m, 0);
    }
}
