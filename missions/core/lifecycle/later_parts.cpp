#include "missions/core/lifecycle/later_parts.h"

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
void flightObjectiveSetupAircraft(MissionControlBase&, int32_t) {}
void flightObjectiveSetupGround(MissionControlBase&, int32_t) {}
void flightObjectivesEvaluateFinal(MissionControlBase&) {}
void missionComputeResults(MissionControlBase&) {}
