// Writing the theatre's target file back after the target editor changed it (an added, moved,
// turned or retyped target). The file is rewritten from the file as it was read: the areas' and
// targets' keys come from the model, every other key and section stays as it was. The previous file
// is kept beside it with ".BAK" added to its name, and the new file replaces the old one in one step:
// a write that fails leaves the file (and its backup) as they were and logs why.
#pragma once

#include <cstdint>

class IniFile;
class TargetAreaModel;
struct TargetAreaRecord;
struct TargetRecord;

// Writes the model's areas to the target file it was loaded from (the path kept at the load) and
// clears the model's changed flag. 1 when the file was written; 0 (logged) when the model has no
// such path, the previous file cannot be read or backed up, or the new file cannot be written.
int tamWriteTargetFile(TargetAreaModel& model);

// The table keys of one area into a section: Name, Position, Radius, ActiveYear, Location,
// Alignment, then every typed target numbered from 1 without a gap. Targets after a runway target
// of an area with an airfield data file go back into that runway's frame. The keys the model does
// not hold are taken from `previous`, the section as read (none for a new area); a target's own keys
// follow it only when it was read from the file. 0 when the output's text buffer ran out.
int writeTargetArea(const TargetAreaModel& model, const TargetAreaRecord& area, IniFile& out,
                    const char* section, IniFile* previous);
// One target's keys with the key prefix ("Target[001]."), its offset and heading given in the
// frame they are written in.
int writeTarget(const TargetRecord& target, float x, float y, float heading, IniFile& out,
                const char* section, const char* prefix);

// The heading in whole degrees as the file holds it: rounded half away from zero; 0 for a value that
// is not finite or too large to be a heading.
int32_t targetHeadingDegrees(float radians);
