/*
 * Turns the sections of a formation ini file into heap blocks of levels, position sets and
 * positions, and answers where a member of a formation stands. Reading runs top down from type to
 * level to set, and each type then gets its members numbered into slots. A slot holds the member's
 * position at each level, and the offset and heading queries add up the entries those positions
 * pick. A count is stored only once its block exists, so the lookups and the freeing code can go
 * by the counts. Freeing runs from the innermost blocks outward, since each outer block holds the
 * pointers to the inner ones.
 */
#include "missions/core/formation_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "missions/core/reader_values.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

template <typename T>
T* allocCleared(int32_t count) {
    // No constructor runs, so T must be a type whose all-zero bytes make a valid empty value.
    // Callers pass a count of at least 1.
    auto* block = static_cast<T*>(modAlloc(sizeof(T) * static_cast<size_t>(count)));
    if (block == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", count);
        return nullptr;
    }
    std::memset(block, 0, sizeof(T) * static_cast<size_t>(count));
    return block;
}

// The count must be at least 1, because std::clamp needs its low bound not above its high one;
// both callers check that first. An index of 5 among 3 entries gives 2, the last.
int32_t clampIndex(int32_t index, int32_t count) { return std::clamp(index, 0, count - 1); }

// Used when a caller passes no choices: the first set at every level.
constexpr int16_t kFirstSets[4] = {0, 0, 0, 0};

// The set a choice names at a level, none when the level has no sets.
const FormationPositionSet* chosenSet(const FormationLevelRecord& level, int16_t choice) {
    if (level.setCount < 1 || level.sets == nullptr) return nullptr;
    return &level.sets[clampIndex(choice, level.setCount)];
}

// Null means the level adds nothing to the member's place. A member beyond the last position
// shares that last one: index 6 in a set of 4 gives position 3.
const FormationPosition* positionOf(const FormationPositionSet* set, int32_t index) {
    if (set == nullptr || set->positionCount < 1 || set->positions == nullptr) return nullptr;
    return &set->positions[clampIndex(index, set->positionCount)];
}

}  // namespace

// The count is zeroed first, so a section without offsets or a failed allocation leaves an empty
// set, which positionOf answers with null. Only the Offset keys decide how many positions there
// are; a position without a Heading key gets 0.
void readFormationPositionSet(FormationPositionSet& set, IniFile& ini, const char* positionSection) {
    strCopy(set.sectionName, positionSection, sizeof set.sectionName);
    set.positionCount = 0;
    set.positions = nullptr;
    const int32_t count = ini.iniCountKeys(positionSection, "Position[%02d].Offset");
    if (count < 1) return;
    set.positions = allocCleared<FormationPosition>(count);
    if (set.positions == nullptr) return;
    set.positionCount = count;
    char key[48];
    for (int32_t p = 0; p < count; ++p) {
        // Keys in the file count from 1, the array from 0: Position[01] becomes positions[0].
        std::snprintf(key, sizeof key, "Position[%02d].Offset", p + 1);
        const Vec3 offset = readFiniteVec3(ini, positionSection, key);
        set.positions[p].offset[0] = offset.x;
        set.positions[p].offset[1] = offset.y;
        set.positions[p].offset[2] = offset.z;
        std::snprintf(key, sizeof key, "Position[%02d].Heading", p + 1);
        // The file gives degrees; 90 is stored as about 1.571.
        set.positions[p].heading = readFiniteFloat(ini, positionSection, key, 0.0f) * kDegreesToRadians;
    }
}

// The prefix goes in front of every key, so "Level[01]." reads "Level[01].Size". With
// readPositions 0 the level keeps its name, size and command flag but has no sets.
void readFormationLevel(FormationLevelRecord& level, IniFile& ini, const char* section, const char* prefix,
                        int readPositions) {
    char key[96];
    std::snprintf(key, sizeof key, "%sName", prefix);
    ini.iniGetString(section, key, "", level.name, sizeof level.name);
    std::snprintf(key, sizeof key, "%sSize", prefix);
    // A negative size would turn the product in formationTypePositionCount and the wrap in
    // formationTypeBuildSlots negative.
    level.size = std::max(0, ini.iniGetInt(section, key, 0));
    std::snprintf(key, sizeof key, "%sHasCommandObject", prefix);
    level.hasCommandObject = ini.iniGetBool(section, key, 0);
    level.setCount = 0;
    level.sets = nullptr;
    if (!readPositions) return;
    char pattern[96];
    // The doubled percent sign survives this formatting as a single one, so the pattern passed on
    // is "Level[01].Formation[%02d]", still open for the number.
    std::snprintf(pattern, sizeof pattern, "%sFormation[%%02d]", prefix);
    const int32_t count = ini.iniCountKeys(section, pattern);
    if (count < 1) {
        dbgPrint("Formation %s has no no position", level.name);
        return;
    }
    level.sets = allocCleared<FormationPositionSet>(count);
    if (level.sets == nullptr) return;
    level.setCount = count;
    char positionSection[64];
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "%sFormation[%02d]", prefix, i + 1);
        ini.iniGetString(section, key, "", positionSection, sizeof positionSection);
        readFormationPositionSet(level.sets[i], ini, positionSection);
    }
}

// The record must arrive cleared or freed: without Level keys its level fields are not written
// here, and formationTypeBuildSlots frees the old slots pointer. The slots come last because they
// are numbered from the level sizes.
void readFormationType(FormationTypeRecord& type, IniFile& ini, const char* section) {
    ini.iniGetString(section, "Name", "", type.name, sizeof type.name);
    const int32_t count = ini.iniCountKeys(section, "Level[%02d].Name");
    if (count > 0) {
        const int32_t levels = std::min(count, kMaxFormationLevels);
        type.levels = allocCleared<FormationLevelRecord>(levels);
        if (type.levels != nullptr) {
            type.levelCount = levels;
            // BaseLevel counts from 1 in the file and from 0 in the record. With three levels, 2
            // is stored as 1, while a missing key or a 9 gives 2, the last level.
            type.baseLevel = std::clamp(ini.iniGetInt(section, "BaseLevel", levels), 1, levels) - 1;
            char prefix[32];
            for (int32_t i = 0; i < levels; ++i) {
                std::snprintf(prefix, sizeof prefix, "Level[%02d].", i + 1);
                // Levels below the base need no sets, since formationListGetPosition folds their
                // positions into an index of the base level's set.
                readFormationLevel(type.levels[i], ini, section, prefix, i <= type.baseLevel);
            }
        }
    }
    formationTypeBuildSlots(type);
}

// Works from the innermost level outward. Size 3 with a command object above size 4 without one
// gives 1 x 4 = 4, then 4 x 3 + 1 = 13. A firstLevel past the last level skips the loop and gives
// 1.
int32_t formationTypePositionCount(const FormationTypeRecord& type, int32_t firstLevel) {
    int64_t n = 1;
    for (int32_t level = type.levelCount - 1; level >= std::max(firstLevel, 0); --level) {
        const FormationLevelRecord& l = type.levels[level];
        n = n * std::max(l.size, 0) + (l.hasCommandObject ? 1 : 0);
        n = std::min<int64_t>(n, INT32_MAX);  // three levels of int32 sizes would pass 64 bits too
    }
    return static_cast<int32_t>(n);
}

void formationTypeBuildSlots(FormationTypeRecord& type) {
    modFree(type.slots);
    type.slots = nullptr;
    type.slotCount = 0;
    // A larger formation is cut here: its members from index 31 on have no slot. A type without
    // levels still gets one slot, all zero.
    const int32_t n = std::clamp(formationTypePositionCount(type, 0), 0, kMaxFormationSlots);
    if (n < 1) return;
    type.slots = allocCleared<FormationSlot>(n);
    if (type.slots == nullptr) return;
    type.slotCount = n;
    // Four counters match the four entries of levelPosition; with at most three levels the last
    // one stays 0.
    int32_t c[4] = {0, 0, 0, 0};
    const int32_t levels = std::min(type.levelCount, kMaxFormationLevels);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t level = 0; level < 4; ++level)
            type.slots[i].levelPosition[level] = static_cast<int16_t>(std::min(c[level], int32_t{INT16_MAX}));
        // A commander comes first at its level; then the last level varies fastest.
        bool advanced = false;
        // The topmost commander still at 0 steps to 1 without the levels under it being run
        // through, so it takes one slot. Sizes 2 and 3, both with command objects, give (0,0),
        // (1,0), (1,1), (1,2), (1,3), (2,0) and so on to (2,3): nine slots, as
        // formationTypePositionCount has it.
        for (int32_t level = 0; level < levels && !advanced; ++level) {
            if (type.levels[level].hasCommandObject && c[level] == 0) {
                c[level] = 1;
                advanced = true;
            }
        }
        // Counts like an odometer: a level that reaches its wrap returns to 0 and carries into the
        // level above.
        for (int32_t level = levels - 1; level >= 0 && !advanced; --level) {
            const FormationLevelRecord& l = type.levels[level];
            const int32_t wrap = l.size + (l.hasCommandObject ? 1 : 0);
            if (++c[level] < wrap)
                advanced = true;
            else
                c[level] = 0;
        }
    }
}

void levelFreePositionSets(FormationLevelRecord& level) {
    for (int32_t i = 0; i < level.setCount; ++i) modFree(level.sets[i].positions);
    modFree(level.sets);
    level.sets = nullptr;
    level.setCount = 0;
}

// The levels array holds the pointers to the sets, so the sets must go before it.
void formationTypeFree(FormationTypeRecord& type) {
    for (int32_t i = 0; i < type.levelCount; ++i) levelFreePositionSets(type.levels[i]);
    modFree(type.levels);
    type.levels = nullptr;
    type.levelCount = 0;
    modFree(type.slots);
    type.slots = nullptr;
    type.slotCount = 0;
}

void FormationList::readFormationFile(const char* fileName) {
    formationListFree();
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    const int32_t count = ini.iniCountSections("FormationType%03d");
    if (count < 1 || !types.blockArrayAlloc(count)) return;
    char section[32];
    for (int32_t i = 0; i < types.count(); ++i) {
        std::snprintf(section, sizeof section, "FormationType%03d", i + 1);
        readFormationType(*types.record(i), ini, section);
    }
}

// Each record gives up its own blocks before the array goes. The destructor comes here too, so
// this has to work on a list never filled.
void FormationList::formationListFree() {
    for (FormationTypeRecord* t = types.begin(); t != types.end(); ++t) formationTypeFree(*t);
    types.blockArrayFree();
}

int32_t FormationList::formationListFindIndex(const char* name) {
    if (strIsEmpty(name)) return -1;
    const FormationTypeRecord* found = types.findIf<const char*>(
        [](const FormationTypeRecord& t, const char* const& n) { return strEqual(t.name, n, 0) != 0; }, name);
    // The index is a pointer distance, which relies on the records lying in one contiguous array.
    return found != nullptr ? static_cast<int32_t>(found - types.begin()) : -1;
}

void FormationList::formationListGetPosition(int32_t type, int32_t member, const int16_t choices[4],
                                             float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    const FormationSlot* slot = formationListGetSlot(type, member);
    const FormationTypeRecord* record = types.record(type);
    // A slot is found only for an existing type, so testing it first keeps record from being read
    // when null.
    if (slot == nullptr || record->levelCount < 1) return;
    const FormationTypeRecord& t = *record;
    if (choices == nullptr) choices = kFirstSets;
    auto add = [out](const FormationPosition* p) {
        if (p == nullptr) return;
        out[0] += p->offset[0];
        out[1] += p->offset[1];
        out[2] += p->offset[2];
    };
    const int32_t base = std::clamp(t.baseLevel, 0, t.levelCount - 1);
    for (int32_t level = 0; level < base; ++level)
        add(positionOf(chosenSet(t.levels[level], choices[level]), slot->levelPosition[level]));
    // From the base level down, the positions fold into one index, doubled for each level deeper:
    // 1 at the base and 1 below it give 2 x 1 + 1 = 3. When the base is the last level, the index
    // is the slot's own position.
    int64_t k = 0;
    for (int32_t level = base; level < t.levelCount; ++level)
        k = std::min<int64_t>(2 * k + slot->levelPosition[level], INT32_MAX);
    add(positionOf(chosenSet(t.levels[base], choices[base]), static_cast<int32_t>(k)));
}

void FormationList::formationListGetHeading(int32_t type, int32_t member, const int16_t choices[4],
                                            float* out) {
    *out = 0.0f;
    const FormationSlot* slot = formationListGetSlot(type, member);
    const FormationTypeRecord* record = types.record(type);
    if (slot == nullptr || record->levelCount < 1) return;
    const FormationTypeRecord& t = *record;
    if (choices == nullptr) choices = kFirstSets;
    const int32_t base = std::clamp(t.baseLevel, 0, t.levelCount - 1);
    // The headings of the levels add up without being brought back into one turn.
    for (int32_t level = 0; level <= base; ++level)
        if (const FormationPosition* p =
                positionOf(chosenSet(t.levels[level], choices[level]), slot->levelPosition[level]))
            *out += p->heading;
}

int32_t FormationList::formationListGetLevelCount(int32_t type) {
    const FormationTypeRecord* t = types.record(type);
    return t != nullptr ? t->levelCount : -1;
}

int32_t FormationList::formationListGetPositionCount(int32_t type, int32_t firstLevel) {
    const FormationTypeRecord* t = types.record(type);
    return t != nullptr ? formationTypePositionCount(*t, firstLevel) : 1;
}

// The members of one group at the base level: sizes 2 and 4 with the second level as base give 4.
int32_t FormationList::formationListGetBaseCount(int32_t type) {
    const FormationTypeRecord* t = types.record(type);
    return t != nullptr ? formationTypePositionCount(*t, t->baseLevel) : 1;
}

// The pointer leads into the type's own block and is invalid once the list is freed or read again.
FormationSlot* FormationList::formationListGetSlot(int32_t type, int32_t member) {
    const FormationTypeRecord* t = types.record(type);
    if (t == nullptr || member < 0 || member >= t->slotCount || t->slots == nullptr) return nullptr;
    return &t->slots[member];
}
