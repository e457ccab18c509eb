// Operations of the mission builder that the generated missions call and that later parts of the core
// bring: the generation draws (start time, mission number), the special callsigns (the placement of the
// player's flight and of the flights around it is the lifecycle's). Until each is built it answers neutrally
// (nothing changes; the mission number is 0). The calls go through a table so that a test can put a
// double in a place; the part that builds an operation replaces its entry here.
#pragma once

#include <cstdint>

class MissionControlBase;
struct TimeOfDay;
struct CalendarDate;

struct MissionBuilderHooks {
    // The start time of day for the aircraft type (out keeps what it held when nothing is drawn).
    void (*randomStartTime)(MissionControlBase& control, int32_t aircraftType, TimeOfDay* out) = nullptr;
    int32_t (*numberFromDate)(const CalendarDate& date) = nullptr;
    void (*assignSpecialCallsigns)(MissionControlBase& control) = nullptr;
};

// The module's table; every entry null (neutral) until bound.
MissionBuilderHooks& missionBuilderHooks();

void missionRandomStartTime(MissionControlBase& control, int32_t aircraftType, TimeOfDay* out);
int32_t missionNumberFromDate(const CalendarDate& date);
void msnAssignSpecialCallsigns(MissionControlBase& control);
// The placement of the player's flight and of the flights around it: lifecycle/mission_setup.h.
