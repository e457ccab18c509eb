// The flight sections of a mission file: AircraftMission%03d (a flight of aircraft) and
// GroundMission%03d (a group of ground units or ships), each read into its mission record.
#pragma once

#include "missions/core/mission_records.h"

class IniFile;
class MissionControlBase;

// The caller clears the record and sets its type to -1 (or to a type it chose). Reads type, nation,
// name, mission, target, size, formation, start, route, paint, markings, supplies, loadout, members,
// skill and callsign; 1 when Size is above 0 afterwards. A missing section, or an aircraft type the
// type list does not know, gives Size 0.
int readAircraftMission(MissionControlBase& control, IniFile& ini, const char* section,
                        AircraftMissionRecord& record);
// The caller clears the record. Reads type, name, objective, size, formation, unit kinds, start,
// route (ground orders) and skill; 1 when Size is above 0.
int readGroundMission(MissionControlBase& control, IniFile& ini, const char* section,
                      GroundMissionRecord& record);
