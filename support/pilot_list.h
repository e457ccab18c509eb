// What the pilot routines (pilot_records.cpp, pilot_roster.cpp) share: an interface held for one
// routine, the mission manager's pilot list open for one routine, and the pilot files of the pilot
// folder, which are written through a file beside them and never written over when damaged.
#pragma once

#include <cstdint>
#include <string>

#include "support/scoped_interface.h"

class IniFile;
class MmgInterface;
class FmgInterface;
class TxtInterface;
struct PilotProfile;

inline constexpr int kPilotPathSize = 260;
inline constexpr const char* kPilotSectionPattern = "Pilot%03d";

// The pilot list of the mission manager, open for one routine (a new object each time: what the
// routine does not write is gone when it ends).
class PilotList {
public:
    explicit PilotList(MmgInterface* mmg);
    ~PilotList();
    PilotList(const PilotList&) = delete;
    PilotList& operator=(const PilotList&) = delete;
    IniFile* ini() const { return ini_; }
    MmgInterface* mmg() const { return mmg_; }

    // The path of a section's file in the pilot folder (its Filename with the default extension
    // "plt"; empty when the section names none).
    void sectionFile(const char* section, char* path) const;
    // The current pilot's section (the first one when none matches) and its file path; the result of
    // the section search.
    int currentFile(char* section, char* path) const;

private:
    MmgInterface* mmg_;
    IniFile* ini_ = nullptr;
};

// What a pilot file of the pilot folder holds.
enum class PilotFileState {
    kMissing,  // no such file: a save creates it
    kWhole,    // at least a whole record
    kDamaged,  // shorter than a record, or there but not readable: never written over
};
// The state of the file at a path (as the file manager names it) and its size in bytes (0 when
// missing or unreadable). A file of a whole record's size is damaged too when its record holds what
// the game never writes (pilotProfileCheck); *why, when given, then says what is wrong with it.
PilotFileState pilotFileState(FmgInterface* fmg, const char* path, int64_t* size, std::string* why = nullptr);

// When the file at the path (as the file manager names it) was last written, in seconds since 1970;
// 0 when it is not there.
int64_t pilotFileWrittenAt(FmgInterface* fmg, const char* path);

// Writes the record to the path through a file beside it ("<path>.new") that is renamed over it, so
// a failed write keeps the old file. A damaged file is refused. Either failure is told to the player
// (support/player_notice.h). 1 when written.
int pilotWriteFile(FmgInterface* fmg, const char* path, const PilotProfile& record);

// Reads the whole record of the pilot file at the path (as the file manager names it) into record,
// which changes only then: 1; 0 when the file is missing or damaged (*why, when given, says why).
int pilotReadFile(FmgInterface* fmg, const char* path, PilotProfile& record, std::string* why = nullptr);

// The pilot's DisplayName in the pilot list: the record's first and last name as txtJoinWords joins them.
void pilotDisplayName(TxtInterface* txt, const PilotProfile& record, char* out, int size);
