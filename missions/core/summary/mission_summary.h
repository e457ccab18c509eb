// The mission summary: a few sentences of the objectives, composed from the text table
// "MissionSummary.str" by the player flight's mission type (or subtype) and the summary templates,
// written into the mission data's summary field once per loaded or created mission.
#pragma once

#include <cstdint>

class MissionControlBase;
struct SummaryTemplateTable;
struct MissionData;

inline constexpr const char* kMissionSummaryText = "MissionSummary.str";

// Builds the summary unless it was built for this mission. A selector of -1 draws each line's
// variation; s >= 0 takes variation s mod (the line's variations) for every line.
void summaryBuildText(MissionControlBase& control, SummaryTemplateTable& table, MissionData& data,
                      int32_t selector);
