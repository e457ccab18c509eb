#include "missions/core/lifecycle/later_parts.h"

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

// The planner (../loadout) is not run on a mission's flights yet: the sample weapons carry no store
// kinds or attachment masks for the sample stations, and fitting would empty every group.
int loadoutPlanFlight(MissionControlBase&, AircraftMissionRecord&, int) { return 0; }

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
