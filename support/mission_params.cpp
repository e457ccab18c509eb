/*
 * Resets a mission record's start time and date, nothing else.
 */
#include "support/mission_params.h"

MissionParams* missionParamsInit(MissionParams* record) {
    record->startTime.timeInit();
    record->startDate.dateInit();
    return record;
}

void missionParamsFree(MissionParams*) {}
