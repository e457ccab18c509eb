// What the briefing and roster screens read besides the menu system, the text manager and the mission
// control: the current terrain's briefing file, the squadron list, the aircraft types' full names,
// the player's nation, the current pilot's record and the squadron roster. The module binds the
// core's own sources; tests bind theirs.
#pragma once

#include <cstdint>

class MsnInterface;
class TxtInterface;
class SquadronRoster;
struct NationRecord;
struct SquadronPilotRecord;

class MissionScreenSources {
public:
    virtual ~MissionScreenSources() = default;
    // The path of the current terrain's briefing file (its BriefingText in the terrain's folder): 1
    // when there is a current terrain, 0 (path empty) otherwise.
    virtual int briefingFile(char* path, int32_t size) = 0;
    // The squadron's name at a 1-based number of the squadron list; null outside the list.
    virtual const char* squadronName(int32_t number) = 0;
    // The full name of an aircraft type; null for an unknown type.
    virtual const char* aircraftTypeFullName(int32_t type) = 0;
    // The player's nation record; null when it is not known.
    virtual NationRecord* playerNation() = 0;
    // The current pilot's record (everything 0 without a pilot file).
    virtual void currentPilotRecord(SquadronPilotRecord* out) = 0;
    // The pilots of the player's squadron; null when there is none.
    virtual SquadronRoster* roster() = 0;
};

// What a briefing or roster screen works with: the module's mission control, its text manager and the
// other sources (all may be null: the screen then writes nothing).
struct MissionScreenServices {
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    MissionScreenSources* sources = nullptr;
};

// The sources of the mission-control core of the running module.
MissionScreenSources& coreScreenSources();
