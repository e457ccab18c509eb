#include "missions/core/missionfile/pending_operations.h"

void msnPrepareMissionObjects(MissionControlBase&) {}
void msnSetupPlayerRoster(MissionControlBase&) {}
void msnAssignRosterPositions(MissionControlBase&) {}
void msnResolveAllWaypoints(MissionControlBase&, AircraftMissionRecord&) {}
void missionGenerateWeather(MissionControlBase&, int32_t, int32_t) {}
void scriptLoad(MissionControlBase&, const char*) {}
void groundMissionSetupObjects(MissionControlBase&, GroundMissionRecord&) {}
