// Key readers the mission file's sections share: finite positions, angles and speeds (a value that is
// not a finite number takes the key's default), integers kept within the record's int16 fields,
// route waypoints, and the test that a name from a file is a plain file name.
#pragma once

#include <cstdint>

#include "missions/core/mission_records.h"
#include "support/ini_values.h"

class IniFile;
class ObjInterface;

// "x,y,z" as doubles; a part that is not finite reads as 0 (all 0 without the key).
void readFinitePosition(IniFile& ini, const char* section, const char* key, double out[3]);
// A number counted from 1 in the file, less 1 (the smallest int32 stays as it is).
int32_t readOneBased(IniFile& ini, const char* section, const char* key, int32_t defaultValue);
// The count of Waypoint[01].Position, Waypoint[02].Position, ... present in a row, limited to 16,
// and each one's Position, Size, Objective, Command (the caller's keyword reader) and Speed (default
// the section's speed). Returns the count.
int32_t readMissionWaypoints(IniFile& ini, const char* section, MissionWaypoint* waypoints,
                             float defaultSpeed,
                             int32_t (*readCommand)(IniFile* ini, const char* section, const char* key));
// The object status flags named by the key's value ("A+B"); 0 without the object manager or a value.
int32_t readAlignment(ObjInterface* obj, IniFile& ini, const char* section, const char* key);
// A name that opens a file of the folder it is looked up in: not empty, no "\", "/" or drive, not
// "." or "..".
bool isPlainFileName(const char* name);
