// The mission header record of mission control: what kind of mission, which aircraft, which map, when.
// Mission-control modules fill it from a mission file's header section, the single-mission screen
// from the player's choices; it lives inside the record that contains it.
#pragma once

#include <cstdint>

#include "support/dates.h"

struct MissionParams {
    int32_t missionKind;  // 0 instant action, 1 generated single mission, 2 campaign, 3 dogfight, 4 co-op
    int32_t missionType;
    char aircraftTypeName[260];
    char mapName[260];
    TimeOfDay startTime;
    CalendarDate startDate;
    const char* summary;  // text held by mission control, not owned; null when the header names none
};

// The choices of the single-mission screen that a generated mission starts from (four int32 after the
// header in the block the single-mission module's msnCreateMission receives).
struct MissionSetupChoices {
    int32_t missionTime;     // 0 random (from the aircraft type), 1..7 a period of the day, else any hour
    int32_t missionWeather;  // 0 random, 1 clear, 2 scattered, 3 broken, 4 overcast, 5 inclement
    int32_t airActivity;     // enemy air activity: 0 random, 1 light, 2 normal, 3 heavy
    int32_t airDefenseActivity;
};
static_assert(sizeof(MissionSetupChoices) == 16);

// The block a generated single mission is made from: the header, then the choices.
struct MissionSetupRequest {
    MissionParams params;
    MissionSetupChoices choices;
};

// Start time all zero, start date year 0, month 1, day 1; the other fields keep what the memory held
// (the containing record or the filler sets them). Returns the record.
MissionParams* missionParamsInit(MissionParams* record);
// Releases nothing: the record owns no memory.
void missionParamsFree(MissionParams* record);
