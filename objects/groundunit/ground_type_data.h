// The ground type data file: one INI file per ground unit type (static units, vehicles and ships),
// read into a GroundTypeRecord in a fixed order (the system sections set the type flags that decide
// which weapon keys are read). Missing keys take their defaults; numbers that are not finite take
// the key's default; names are compared without regard to case; angles are degrees in the file and
// radians in the record.
#pragma once

#include <cstdint>

#include "support/interfaces/ground_types.h"

class IniFile;

// Fills a zeroed record (name, full name and index are the type list's). 1 when the type is usable,
// 0 when [LandfixtureData] names no component (the record may hold components and systems either
// way: free it with freeGroundTypeRecord).
int readGroundTypeData(IniFile& ini, GroundTypeRecord& record);
// A zeroed record in module memory; null without memory.
GroundTypeRecord* groundTypeRecordCreate();
// Frees the components with their systems and node lists, then the record; null is ignored.
void freeGroundTypeRecord(GroundTypeRecord* record);

// The keyword tables of the file: the role (LandfixtureRole; 0 for an empty or unknown name), the
// fixed value of a role, the system type (-1 for an unknown name) and the radar type (0 unknown).
int16_t groundRoleFromName(const char* name);
int16_t groundRoleValue(int32_t role);
int32_t groundSystemTypeFromName(const char* name);
int32_t groundRadarTypeFromName(const char* name);
