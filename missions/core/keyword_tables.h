// The keyword tables of the mission data files: each reader reads a key as text, looks the word up
// in its table (without regard to case, the first equal word wins) and stores the word's index. An
// empty value, a missing key or a word the table does not hold gives the table's fallback.
#pragma once

#include <cstdint>

class IniFile;

// A table of words in index order, with its fallback.
struct KeywordTable {
    const char* const* words;
    int32_t count;
    int32_t fallback;
};

// RANDOM, CLEAR, SCATTERED, BROKEN, OVERCAST, INCLEMENT; fallback 0.
extern const KeywordTable kWeatherWords;
// The 32 target kinds INVALID .. MISC; fallback 0.
extern const KeywordTable kTargetKindWords;
// SWEEP .. SCRIPTED (the mission types, also the role bits of aircraft types); fallback 0.
extern const KeywordTable kMissionTypeWords;
// NORMAL, SCRAMBLE, AMBUSH, SEAD_ESCORT, CAS_DEFENSIVE, ESCORT_SHIP, RECON_BDA; fallback 0.
extern const KeywordTable kMissionSubTypeWords;
// WAYPOINT .. LAND_TOUCHDOWN; fallback 0.
extern const KeywordTable kWaypointTypeWords;
// NONE, WAYPOINT, ATTACK_OBJECT, ATTACK_POSITION, DEFEND_OBJECT, DEFEND_POSITION, AMBUSH; fallback 0.
extern const KeywordTable kGroundOrderWords;
// EXCELLENT, NORMAL, POOR; fallback 1.
extern const KeywordTable kSkillWords;
// INVALID, SHIPPING, TRUCK, TRAIN, GROUND_ATTACK; fallback 0.
extern const KeywordTable kRouteTypeWords;

// The mission types followed by the mission subtypes: the 24 section names of the summary templates.
// Aircraft mission types (the MissionType keywords, also the role bits of aircraft types) and
// subtypes.
enum AircraftMissionType : int16_t {
    kMissionTypeSweep = 0,
    kMissionTypeCap = 1,
    kMissionTypeIntercept = 2,
    kMissionTypeEscort = 3,
    kMissionTypeStrike = 4,
    kMissionTypeCas = 5,
    kMissionTypeSead = 6,
    kMissionTypeArmedRecon = 7,
    kMissionTypeAntiShip = 8,
    kMissionTypeAntiSub = 9,
    kMissionTypeFac = 10,
    kMissionTypeRecon = 11,
    kMissionTypeTransport = 12,
    kMissionTypeAirAssault = 13,
    kMissionTypeTransfer = 14,
    kMissionTypeTraining = 15,
    kMissionTypeScripted = 16,
};
enum MissionSubType : int16_t {
    kMissionSubTypeNormal = 0,
    kMissionSubTypeScramble = 1,
    kMissionSubTypeAmbush = 2,
    kMissionSubTypeSeadEscort = 3,
    kMissionSubTypeCasDefensive = 4,
    kMissionSubTypeEscortShip = 5,
    kMissionSubTypeReconBda = 6,
};

inline constexpr int kSummaryTemplateCount = 24;
const char* summaryTemplateSection(int32_t index);

// The index of a word in a table, the fallback for null, empty or unknown words.
int32_t keywordFind(const KeywordTable& table, const char* word);
// The word at an index; null outside the table.
const char* keywordAt(const KeywordTable& table, int32_t index);

// The key's value (up to 259 characters) looked up in the table.
int32_t iniGetKeyword(IniFile* ini, const char* section, const char* key, const KeywordTable& table);
int32_t iniGetWeatherType(IniFile* ini, const char* section, const char* key);
int32_t iniGetTargetKind(IniFile* ini, const char* section, const char* key);
int32_t iniGetMissionType(IniFile* ini, const char* section, const char* key);
int32_t iniGetMissionSubType(IniFile* ini, const char* section, const char* key);
int32_t iniGetWaypointType(IniFile* ini, const char* section, const char* key);
int32_t iniGetGroundOrder(IniFile* ini, const char* section, const char* key);
int32_t iniGetSkill(IniFile* ini, const char* section, const char* key);
int32_t iniGetRouteType(IniFile* ini, const char* section, const char* key);
