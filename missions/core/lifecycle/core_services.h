// The operations of the core's other parts that the mission lifecycle, the set-up, the mission file
// reader and the flight's outcome call, in one place: crews and the squadron roster (../roster), the
// loadout planner (../loadout), the radio chatter (../radio) and the mission script (../script).
#pragma once

#include <cstdint>

class MissionControlBase;
class FlightPilot;
struct AircraftMissionRecord;
struct MissionEvent;

// Crews: a plain pilot generated with a training standard and a grade (2 leader, 1 element leader,
// 0 wingman), its skill adjusted by the enemy skill option, whether it belongs to the roster, and
// its deletion.
FlightPilot* crewCreatePilot(MissionControlBase& control, int16_t trainingStandard, int32_t grade);
void crewAdjustSkill(FlightPilot* pilot, int32_t enemySkill);
int crewIsSquadronPilot(const FlightPilot* pilot);
void crewDelete(FlightPilot* pilot);
// The squadron roster: the pilot at a member position of the player's flight (none), a new roster
// for the player's nation, the roster's pilots placed in the player's flight, and its clearing.
FlightPilot* rosterFindByMemberSlot(MissionControlBase& control, int32_t position);
void rosterGenerate(MissionControlBase& control, int32_t members);
void rosterAssignFlight(MissionControlBase& control, AircraftMissionRecord& record, int32_t playerPosition,
                        int32_t elementSize, int32_t sectionSize);
void rosterClear(MissionControlBase& control);
// The loadout planner's check of a flight's station loads (and, for the player, the stock left after
// the fitting handed to the mission's stores): 1 when the loads were fitted; 0 (loads untouched)
// without an aircraft type record or a weapon list.
int loadoutPlanFlight(MissionControlBase& control, AircraftMissionRecord& record, int playerFlag);
// The radio chatter of a new flight, its reaction to an event and its per-frame step; the mission
// script's start, per-frame step and release.
void radioResetChatter(MissionControlBase& control);
void radioReactToEvent(MissionControlBase& control, const MissionEvent& event);
void radioUpdateChatter(MissionControlBase& control, float dt);
// The mission script of that name (a plain file name of the mission folder), read when a mission
// file names one.
void scriptLoad(MissionControlBase& control, const char* name);
void scriptStart(MissionControlBase& control);
void scriptUpdate(MissionControlBase& control, float dt);
void scriptFree(MissionControlBase& control);
// The squadron roster's short name of the pilot at a member position of the player's flight (the
// buffer unchanged when no roster pilot flies there).
void rosterGetMemberShortName(MissionControlBase& control, int32_t position, char* buffer, int32_t size);
