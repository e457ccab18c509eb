#include "missions/core/missionfile/pending_operations.h"

void missionGenerateWeather(MissionControlBase&, int32_t, int32_t) {}
void scriptLoad(MissionControlBase&, const char*) {}
void groundMissionSetupObjects(MissionControlBase&, GroundMissionRecord&) {}
