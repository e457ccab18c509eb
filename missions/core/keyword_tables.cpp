/*
 * Turns the words of mission data files into the numbers the program stores, and back. The
 * position of a word in its array is its stored number, so reordering or inserting words changes
 * what existing numbers mean. Each array is wrapped in a KeywordTable that adds a count and a
 * fallback. The iniGet readers for single tables all go through iniGetKeyword, which fetches the
 * text and hands it to keywordFind; keywordAt goes the other way. Mission types and subtypes share
 * one array, which two tables split and summaryTemplateSection reads whole.
 */
#include "missions/core/keyword_tables.h"

#include <iterator>

#include "support/ini_file.h"
#include "support/strings.h"

namespace {

const char* const kWeather[] = {"RANDOM", "CLEAR", "SCATTERED", "BROKEN", "OVERCAST", "INCLEMENT"};
const char* const kTargetKinds[] = {"INVALID",
                                    "CITY_BUILDING",
                                    "COMMAND_BUILDING",
                                    "RADIOCHAT_BUILDING",
                                    "POWER_PLANT",
                                    "NUCLEAR_POWER_PLANT",
                                    "LARGE_RUNWAY",
                                    "MEDIUM_RUNWAY",
                                    "SMALL_RUNWAY",
                                    "TOWER",
                                    "HANGAR",
                                    "EW_RADAR",
                                    "SAM_RADAR",
                                    "SAM_LAUNCHER",
                                    "AAA",
                                    "OIL_REFINERY",
                                    "WEAPON_FACTORY",
                                    "VEHICLE_FACTORY",
                                    "AIRCRAFT_FACTORY",
                                    "CHEMICAL_WEAPONS_PLANT",
                                    "BIOLOGICAL_WEAPONS_PLANT",
                                    "NUCLEAR_WEAPONS_PLANT",
                                    "WAREHOUSE",
                                    "AMMO_STORAGE",
                                    "FUEL_STORAGE",
                                    "RAIL_STATION",
                                    "BRIDGE",
                                    "HARBOR",
                                    "ARMY_BASE",
                                    "NAVAL_BASE",
                                    "WINDSOCK",
                                    "MISC"};
// The mission types and then the subtypes: the summary templates walk them as one list.
const char* const kMissionTypesAndSubTypes[] = {
    "SWEEP",     "CAP",         "INTERCEPT",   "ESCORT",        "STRIKE",      "CAS",
    "SEAD",      "ARMED_RECON", "ANTI_SHIP",   "ANTI_SUB",      "FAC",         "RECON",
    "TRANSPORT", "AIR_ASSAULT", "TRANSFER",    "TRAINING",      "SCRIPTED",    "NORMAL",
    "SCRAMBLE",  "AMBUSH",      "SEAD_ESCORT", "CAS_DEFENSIVE", "ESCORT_SHIP", "RECON_BDA"};
// Where the shared array splits: entries 0 to 16 are mission types and must stay in step with
// AircraftMissionType, and the subtypes start at 17.
constexpr int kMissionTypeCount = 17;
const char* const kWaypointTypes[] = {"WAYPOINT",    "INITIAL_POINT", "OBJECTIVE_POINT", "MARSHAL_POINT",
                                      "TAXI",        "TAKEOFF",       "DEPART",          "APPROACH",
                                      "LAND_LINEUP", "LAND_TOUCHDOWN"};
// Some words occur in several tables with different numbers: WAYPOINT is 1 here but 0 among the
// waypoint types, and AMBUSH is 6 here but 2 among the subtypes. A number means something only
// together with its table.
const char* const kGroundOrders[] = {"NONE",          "WAYPOINT",        "ATTACK_OBJECT", "ATTACK_POSITION",
                                     "DEFEND_OBJECT", "DEFEND_POSITION", "AMBUSH"};
const char* const kSkills[] = {"EXCELLENT", "NORMAL", "POOR"};
const char* const kRouteTypes[] = {"INVALID", "SHIPPING", "TRUCK", "TRAIN", "GROUND_ATTACK"};

// Stops the build when a word is added to or dropped from these two arrays without its count. It
// can't notice words that changed places.
static_assert(std::size(kTargetKinds) == 32 && std::size(kMissionTypesAndSubTypes) == kSummaryTemplateCount);

}  // namespace

const KeywordTable kWeatherWords{kWeather, std::size(kWeather), 0};
const KeywordTable kTargetKindWords{kTargetKinds, std::size(kTargetKinds), 0};
const KeywordTable kMissionTypeWords{kMissionTypesAndSubTypes, kMissionTypeCount, 0};
// Points into the middle of the shared array, so subtype numbers start again at 0: AMBUSH is entry
// 19 there and subtype 19 - 17 = 2.
const KeywordTable kMissionSubTypeWords{kMissionTypesAndSubTypes + kMissionTypeCount,
                                        kSummaryTemplateCount - kMissionTypeCount, 0};
const KeywordTable kWaypointTypeWords{kWaypointTypes, std::size(kWaypointTypes), 0};
const KeywordTable kGroundOrderWords{kGroundOrders, std::size(kGroundOrders), 0};
// The fallback is NORMAL, since 0 would turn every missing or misspelt skill into EXCELLENT.
const KeywordTable kSkillWords{kSkills, std::size(kSkills), 1};
const KeywordTable kRouteTypeWords{kRouteTypes, std::size(kRouteTypes), 0};

// Takes the number in the joint list, so a subtype needs 17 added first: index 20 gives
// SEAD_ESCORT, which is subtype 3. Outside 0 to 23 the result is null.
const char* summaryTemplateSection(int32_t index) {
    return index >= 0 && index < kSummaryTemplateCount ? kMissionTypesAndSubTypes[index] : nullptr;
}

// The caller can't tell an unknown word from the word at the fallback index: a misspelt target
// kind and INVALID both give 0.
int32_t keywordFind(const KeywordTable& table, const char* word) {
    if (strIsEmpty(word)) return table.fallback;
    for (int32_t i = 0; i < table.count; ++i)
        if (strEqual(table.words[i], word, 0)) return i;
    return table.fallback;
}

const char* keywordAt(const KeywordTable& table, int32_t index) {
    return index >= 0 && index < table.count ? table.words[index] : nullptr;
}

// Without a file the result is the table's own fallback, so callers need no check of their own.
int32_t iniGetKeyword(IniFile* ini, const char* section, const char* key, const KeywordTable& table) {
    if (ini == nullptr) return table.fallback;
    // Room for 259 characters and the terminator.
    char word[260];
    ini->iniGetString(section, key, "", word, sizeof word);
    return keywordFind(table, word);
}

int32_t iniGetWeatherType(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kWeatherWords);
}
int32_t iniGetTargetKind(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kTargetKindWords);
}
int32_t iniGetMissionType(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kMissionTypeWords);
}
// A mission type word such as STRIKE is not in this table's part of the array and therefore reads
// as 0, NORMAL.
int32_t iniGetMissionSubType(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kMissionSubTypeWords);
}
int32_t iniGetWaypointType(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kWaypointTypeWords);
}
int32_t iniGetGroundOrder(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kGroundOrderWords);
}
// The one reader here whose fallback is not 0: without a file or a known word it gives 1.
int32_t iniGetSkill(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kSkillWords);
}
int32_t iniGetRouteType(IniFile* ini, const char* section, const char* key) {
    return iniGetKeyword(ini, section, key, kRouteTypeWords);
}
