// Operations of the mission-control object that the mission file reader calls and that come with
// later parts of the core (weather generation, the mission scripts, the ground mission set-up). Until
// they are built each answers neutrally: nothing changes. The set-up operations it calls are in
// ../lifecycle/mission_setup.h.
#pragma once

#include <cstdint>

class MissionControlBase;
struct GroundMissionRecord;

// The mission's weather drawn for the player's aircraft type.
void missionGenerateWeather(MissionControlBase& control, int32_t aircraftType, int32_t weatherType);
// The mission script of that name (a plain file name of the mission folder).
void scriptLoad(MissionControlBase& control, const char* name);
// The unit records of a ground mission.
void groundMissionSetupObjects(MissionControlBase& control, GroundMissionRecord& record);
