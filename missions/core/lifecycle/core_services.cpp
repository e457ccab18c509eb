#include "missions/core/lifecycle/core_services.h"

#include <cstdint>
#include <vector>

#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/module_values.h"
#include "support/list.h"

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

// Every flight is fitted to its stations and to the stores of its nation and year: unlimited stock
// for the mission's other flights, the player's limited stock (drawn with each store's variation), of
// which what is left after the fitting joins the mission's stores for the loadout screen.
int loadoutPlanFlight(MissionControlBase& control, AircraftMissionRecord& record, int playerFlag) {
    std::vector<StoreEntry> left;
    if (!loadoutFitFlight(control, record, playerFlag ? 1 : 0, playerFlag ? &left : nullptr)) return 0;
    if (!playerFlag) return 1;
    List entries;
    for (StoreEntry& entry : left) entries.listAppend(&entry);
    msnAppendIdPairs(control, entries);
    entries.listClear();
    return 1;
}

void rosterGetMemberShortName(MissionControlBase& control, int32_t position, char* buffer, int32_t size) {
    // A place that no roster pilot flies leaves the caller's text as it was.
    control.roster.rosterGetMemberShortName(position, buffer, size);
}
