// Formation types: the formations in which flights and ground groups are placed, read from the
// formation type file that "MissionControl.ini" names. A type has up to three levels (level 0 the
// largest grouping), each with a member count, an optional command object and sets of positions;
// the list numbers the member slots of each type and answers every member's offset and heading.
#pragma once

#include <cstdint>

#include "support/interfaces/msn.h"
#include "support/record_array.h"

class IniFile;

inline constexpr int32_t kMaxFormationLevels = 3;
inline constexpr int32_t kMaxFormationSlots = 31;

struct FormationPosition {
    float offset[3];  // metres right, ahead and up
    float heading;    // radians
};

// The positions of one section of the file, which several levels may share.
struct FormationPositionSet {
    char sectionName[64];
    int32_t positionCount;
    FormationPosition* positions;
};

struct FormationLevelRecord {
    char name[64];
    int32_t size;  // members a group at this level has; never below 0
    int32_t hasCommandObject;
    int32_t setCount;
    FormationPositionSet* sets;  // read for the levels up to the base level only
};

struct FormationTypeRecord {
    char name[64];
    int32_t baseLevel;  // 0-based
    int32_t levelCount;
    FormationLevelRecord* levels;
    int32_t slotCount;
    FormationSlot* slots;  // one per member of a full formation, at most kMaxFormationSlots
};

// Reading: one FormationType%03d section, one level (keys "<prefix>Name", "Size",
// "HasCommandObject", "Formation[%02d]"), one position set (Position[%02d].Offset and .Heading).
void readFormationType(FormationTypeRecord& type, IniFile& ini, const char* section);
void readFormationLevel(FormationLevelRecord& level, IniFile& ini, const char* section, const char* prefix,
                        int readPositions);
void readFormationPositionSet(FormationPositionSet& set, IniFile& ini, const char* positionSection);
// Numbers the member slots of a type from its levels: the last level varies fastest, a command
// object is position 0 of its level.
void formationTypeBuildSlots(FormationTypeRecord& type);
void formationTypeFree(FormationTypeRecord& type);
void levelFreePositionSets(FormationLevelRecord& level);

class FormationList {
public:
    FormationList() = default;
    ~FormationList() { formationListFree(); }
    FormationList(const FormationList&) = delete;
    FormationList& operator=(const FormationList&) = delete;

    // The formation type file, relative to the working folder; the list read before is freed first.
    // A missing file gives no types.
    void readFormationFile(const char* fileName);
    void formationListFree();

    int32_t typeCount() const { return types.count(); }
    // The first type of that name (without regard to case, the one found last tried first); -1
    // when none has it or for an empty name.
    int32_t formationListFindIndex(const char* name);
    // The member's offset (zero when the type or member is out of range) and heading (0 likewise);
    // choices name the position set of each level, clamped to the sets there are.
    void formationListGetPosition(int32_t type, int32_t member, const int16_t choices[4], float out[3]);
    void formationListGetHeading(int32_t type, int32_t member, const int16_t choices[4], float* out);
    // Levels, -1 when the type is out of range.
    int32_t formationListGetLevelCount(int32_t type);
    // Positions from that level down (1 when the type is out of range), and from the base level down.
    // Counts beyond the int32 range are given as its largest value.
    int32_t formationListGetPositionCount(int32_t type, int32_t firstLevel);
    int32_t formationListGetBaseCount(int32_t type);
    // None when out of range.
    FormationSlot* formationListGetSlot(int32_t type, int32_t member);

    RecordArray<FormationTypeRecord> types;
};

// Positions of a type from a level down: n = 1; for each level from the last up to firstLevel,
// n = n x Size, plus 1 with a command object; counted in 64 bits and kept within the int32 range.
int32_t formationTypePositionCount(const FormationTypeRecord& type, int32_t firstLevel);
