// What the debriefing reads besides the menu system, the text manager and the mission control:
// weapon names, the player's nation and its ranks, the current pilot's record, the aircraft types
// and the theatre's air-defence counts. The module binds the core's own sources; tests bind theirs.
#pragma once

#include <cstdint>

struct NationRecord;
struct PilotProfile;

class DebriefSources {
public:
    virtual ~DebriefSources() = default;
    // The display name of the weapon record of an index: from the gun-round type data for gun rounds,
    // from the store type data otherwise; null when there is no record.
    virtual const char* weaponName(int gunRound, int32_t index) = 0;
    // The player's nation record; null when it is not known.
    virtual NationRecord* playerNation() = 0;
    // The full (1) or short (0) name of a rank of a nation: 1 when found.
    virtual int rankName(NationRecord& nation, int full, int32_t rank, char* out, int32_t size) = 0;
    // The current pilot's record: 1 when the whole record was read.
    virtual int loadPilot(PilotProfile* out) = 0;
    // The aircraft type list: count, short name (null out of range), hangar picture (null none).
    virtual int32_t aircraftTypeCount() = 0;
    virtual const char* aircraftTypeShortName(int32_t type) = 0;
    virtual const char* aircraftHangarPicture(int32_t type) = 0;
    // The air-defence count the theatre keeps for a target area.
    virtual int32_t areaAirDefenceCount(int32_t area) = 0;
    // The theatre back in its saved state (before the flight).
    virtual void restoreTargetModel() = 0;
    // The mission manager's pilot folder (empty when unknown).
    virtual void pilotDirectory(char* out, int32_t size) = 0;
    // Whether the object is one of the decoys aircraft drop (a flare or chaff: the objects of
    // "CounterMeasureGroup"), which a missile it decoyed hits in place of its target.
    virtual int objectIsDecoy(int32_t object) = 0;
};

// The sources of the mission-control core of the running module (its type lists, nation records,
// theatre and the pilot folder).
DebriefSources& coreDebriefSources();
