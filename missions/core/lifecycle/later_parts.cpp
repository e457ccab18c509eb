#include "missions/core/lifecycle/later_parts.h"

#include <algorithm>
#include <cstdint>

#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_globals.h"

#include "missions/core/mission_control_base.h"
#include "missions/core/roster/squadron_pilot.h"
#include "support/strings.h"

FlightPilot* crewCreatePilot(MissionControlBase&, int16_t trainingStandard, int32_t grade) {
    auto* pilot = new FlightPilot();
    pilot->generate(trainingStandard, grade);
    return pilot;
}

void crewAdjustSkill(FlightPilot* pilot, int32_t enemySkill) {
    if (pilot != nullptr) pilot->adjustSkillLevel(enemySkill);
}

int crewIsSquadronPilot(const FlightPilot* pilot) { return pilot != nullptr ? pilot->isSquadronPilot() : 0; }

void crewDelete(FlightPilot* pilot) { delete pilot; }

FlightPilot* rosterFindByMemberSlot(MissionControlBase& control, int32_t position) {
    SquadronPilot* pilot = nullptr;
    return control.roster.rosterFindByMemberSlot(position, &pilot) ? pilot : nullptr;
}

void rosterGenerate(MissionControlBase& control, int32_t members) {
    control.roster.rosterGenerate(static_cast<NationRecord*>(control.playerNation), members);
}

void rosterAssignFlight(MissionControlBase& control, AircraftMissionRecord& record, int32_t playerPosition,
                        int32_t elementSize, int32_t sectionSize) {
    control.roster.rosterAssignFlight(record, playerPosition, elementSize, sectionSize);
}

void rosterClear(MissionControlBase& control) { control.roster.rosterClear(); }

// Mission flights are not fitted yet: fitting empties or substitutes the loads that the sample's
// prepared missions give their flights. The player's flight still gets its supply for the loadout
// screen: the stock of its nation and year (limited, 100 %, no variation) less what its loads take,
// joined to the mission's stores.
int loadoutPlanFlight(MissionControlBase& control, AircraftMissionRecord& record, int playerFlag) {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* type = nullptr;
    LoadoutPlanner& planner = loadoutPlanner();
    if (!playerFlag || types == nullptr || !types->getType(record.type, &type) || type == nullptr ||
        planner.weaponList() == nullptr)
        return 0;
    planner.control = &control;
    planner.flight = &record;
    planner.type = type;
    planner.loadoutBuildStationGroups();
    // The stock without its random variation: working the supply out leaves the mission's random
    // draws (its flights, weather and ground units) as they were.
    RndInterface* rnd = moduleGlobals().rnd;
    moduleGlobals().rnd = nullptr;
    planner.loadoutAutoFill(1, 100);
    moduleGlobals().rnd = rnd;
    const int32_t size = std::clamp<int32_t>(record.size, 0, kMissionMembers);
    for (const StationLoad& load : record.loads)
        if (load.weaponType != -1 && load.count > 0)
            planner.loadoutRemoveWeapon(load.weaponType, static_cast<int32_t>(std::min<int64_t>(
                                                             int64_t{load.count} * size, INT32_MAX)));
    List entries;
    for (StoreEntry& entry : planner.stores)
        if (entry.count > 0) entries.listAppend(&entry);
    msnAppendIdPairs(control, entries);
    entries.listClear();
    planner.loadoutResetStations();
    planner.loadoutClear();
    planner.flight = nullptr;
    planner.type = nullptr;
    return 0;
}

void rosterGetMemberShortName(MissionControlBase& control, int32_t position, char* buffer, int32_t size) {
    SquadronPilot* pilot = nullptr;
    if (control.roster.rosterFindByMemberSlot(position, &pilot)) {
        control.roster.rosterGetMemberShortName(position, buffer, size);
        return;
    }
    // Without a roster pilot in that place the member keeps the name its record gives.
    const AircraftMissionRecord* flight =
        control.msnGetAircraftMission(control.missionData.playerMissionIndex);
    if (flight == nullptr || position < 0 || position >= kMissionMembers) return;
    strCopy(buffer, flight->members[position].head.name, size);
}
