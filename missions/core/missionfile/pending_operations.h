// Operations of the mission-control object that the mission file reader calls and that come with
// later parts of the core (the mission set-up operations, the squadron roster, weather generation,
// the mission scripts, the ground mission set-up). Until they are built each answers neutrally:
// nothing changes.
#pragma once

#include <cstdint>

class MissionControlBase;
struct AircraftMissionRecord;
struct GroundMissionRecord;

// The stores of every aircraft mission, after a mission file is read.
void msnPrepareMissionObjects(MissionControlBase& control);
// The player's squadron roster and its places in the player's flight.
void msnSetupPlayerRoster(MissionControlBase& control);
void msnAssignRosterPositions(MissionControlBase& control);
// The take-off and landing waypoints of a mission re-placed at its bases.
void msnResolveAllWaypoints(MissionControlBase& control, AircraftMissionRecord& record);
// The mission's weather drawn for the player's aircraft type.
void missionGenerateWeather(MissionControlBase& control, int32_t aircraftType, int32_t weatherType);
// The mission script of that name (a plain file name of the mission folder).
void scriptLoad(MissionControlBase& control, const char* name);
// The unit records of a ground mission.
void groundMissionSetupObjects(MissionControlBase& control, GroundMissionRecord& record);
