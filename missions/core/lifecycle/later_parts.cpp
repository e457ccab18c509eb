#include "missions/core/lifecycle/later_parts.h"

#include "missions/core/mission_control_base.h"
#include "support/strings.h"

FlightPilot* crewCreatePilot(MissionControlBase&, int16_t, int32_t) { return nullptr; }
void crewAdjustSkill(FlightPilot*, int32_t) {}
int crewIsSquadronPilot(const FlightPilot*) { return 0; }
void crewDelete(FlightPilot*) {}
FlightPilot* rosterFindByMemberSlot(MissionControlBase&, int32_t) { return nullptr; }
void rosterGenerate(MissionControlBase&, int32_t) {}
void rosterAssignFlight(MissionControlBase&, AircraftMissionRecord&, int32_t, int32_t, int32_t) {}
void rosterClear(MissionControlBase&) {}
int loadoutPlanFlight(MissionControlBase&, AircraftMissionRecord&, int) { return 0; }
void radioResetChatter(MissionControlBase&) {}
void scriptStart(MissionControlBase&) {}
void scriptFree(MissionControlBase&) {}
void radioReactToEvent(MissionControlBase&, const MissionEvent&) {}
void radioUpdateChatter(MissionControlBase&, float) {}
void scriptUpdate(MissionControlBase&, float) {}

void rosterGetMemberShortName(MissionControlBase& control, int32_t position, char* buffer, int32_t size) {
    const AircraftMissionRecord* flight =
        control.msnGetAircraftMission(control.missionData.playerMissionIndex);
    if (flight == nullptr || position < 0 || position >= kMissionMembers) return;
    strCopy(buffer, flight->members[position].head.name, size);
}
