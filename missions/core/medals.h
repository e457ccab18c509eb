// A nation's medals: their display names from the nation's medal text table and the medals a pilot
// earns with a mission.
#pragma once

#include <cstdint>

struct NationRecord;
struct MissionStatus;
struct PilotResultEntry;
struct PilotProfile;
class TxtInterface;

// The display name of the lowest medal of the bit mask among the nation's medals (bit m = medal m):
// looked up once by the medal's Name in the nation's MedalTextFile (read from the mission-control
// folder through TXT), or the Name itself when the table has no such text. Copied into the buffer
// when one is given; none when no medal of the mask exists.
const char* nationGetMedalName(NationRecord& nation, uint32_t mask, char* buffer, int32_t size,
                               TxtInterface* txt);

// The medals a pilot earns with the mission: the status block's medal mask, and the display name,
// image and citation of the medal earned last. Counts of earlier missions come from the profile's
// service entry of the nation (none: the first mission); a medal already held and not CanBeMultiple
// is not awarded again; once one medal is earned only CanBeCombined medals are considered.
void nationAwardMedals(NationRecord& nation, MissionStatus& status, const PilotResultEntry& pilot,
                       const PilotProfile& profile, TxtInterface* txt);
