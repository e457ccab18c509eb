// The mission file: a prepared mission (extension "MSN") in the mission folder of the mission
// manager. msnLoadMission (MissionControlBase) reads it whole for flying; msnReadMissionHeader reads
// only its [MissionHeader] for the mission lists of the screens.
#pragma once

#include <cstdint>

class IniFile;
struct MissionParams;

// [MissionHeader] into the block: AircraftType and MissionMap in capitals, StartTime, StartDate,
// MissionType; MissionSummary names a summary file (the summary text is then emptied) or is the
// summary itself (copied into the text, up to 259 characters); the block's summary refers to the
// text unless the key is empty. The block's origin is not written.
void readMissionHeaderSection(IniFile& ini, const char* section, MissionParams* out, char* summaryText,
                              int32_t summarySize);
// The most flights of each kind a mission file gives (flight indices stay within their int16).
inline constexpr int32_t kMaxMissionFileFlights = 512;
