// msnLoadMission and msnReadMissionHeader.
#include "missions/core/missionfile/mission_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "missions/core/generation/generation.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/missionfile/mission_sections.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/reader_values.h"
#include "missions/core/theatre/area_state.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/mission_params.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int32_t kFac = 10;
constexpr int32_t kCas = 5;
constexpr int32_t kRandomWeather = 0;  // the word's index; the others are stored one less

// The working folder in the mission folder of the mission manager (the caller's again with
// leaveMissionFolder), and the mission's file name with the default extension.
void enterMissionFolder(MmgInterface* mmg, const char* name, char* fileName, int size) {
    dirPush();
    char folder[260] = {};
    if (mmg != nullptr) mmg->mmgGetMissionDirectory(folder, sizeof folder);
    pathChangeDirectory(folder);
    pathSetDefaultExtension(name, "MSN", fileName, size);
}
void leaveMissionFolder() { dirPop(); }

void readWeather(IniFile& ini, MissionWeather& weather, bool* random) {
    weather = MissionWeather{};
    const int32_t word = iniGetWeatherType(&ini, "Weather", "WeatherType");
    *random = word == kRandomWeather;
    if (*random) return;
    weather.weatherType = word - 1;
    weather.weatherAlt = readFiniteFloat(ini, "Weather", "WeatherAlt", 0.0f);
    weather.weatherThickness = readFiniteFloat(ini, "Weather", "WeatherThickness", 0.0f);
    weather.hasHighLayer = ini.iniGetBool("Weather", "HasHighLayer", 0);
    if (weather.hasHighLayer) weather.highLayerAlt = readFiniteFloat(ini, "Weather", "HighLayerAlt", 0.0f);
    weather.fogAmount = readFiniteFloat(ini, "Weather", "FogAmount", 0.0f);
    weather.contrailAlt = readFiniteFloat(ini, "Weather", "ContrailAlt", 0.0f);
    weather.startWindDirection =
        readFiniteFloat(ini, "Weather", "StartWindDirection", 0.0f) * kDegreesToRadians;
    weather.startWindSpeed = readFiniteFloat(ini, "Weather", "StartWindSpeed", 0.0f);
    weather.windGustingAmount = readFiniteFloat(ini, "Weather", "WindGustingAmount", 0.0f);
}

// A heap copy of a file name the mission names (none when empty); a name with a folder is refused.
char* readPlainName(IniFile& ini, const char* key, const char* what) {
    char* name = ini.iniGetStringDup("MissionData", key);
    if (name != nullptr && !isPlainFileName(name)) {
        dbgPrint("...the mission's %s %s is no plain file name: none", what, name);
        strFree(&name);
    }
    return name;
}

// Why an aircraft section gave no flight type: its AircraftType is missing or not in the aircraft list
// (each type named once a file, in `said`).
void explainUnreadFlight(IniFile& ini, const char* fileName, const char* section,
                         std::vector<std::string>& said) {
    char type[260];
    ini.iniGetString(section, "AircraftType", "", type, sizeof type);
    if (type[0] != 0) {
        if (std::find(said.begin(), said.end(), type) != said.end()) return;
        said.push_back(type);
    }
    if (type[0] == 0)
        dbgPrint("...the mission file %s: [%s] has no AircraftType line: the flight cannot be read",
                 logText(fileName), section);
    else
        dbgPrint("...the mission file %s: the aircraft type %s of [%s] (AircraftType=%s) cannot be found in "
                 "the aircraft list",
                 logText(fileName), logText(type), section, logText(type));
}

// Why the player's flight (PlayerMissionID, from 1) cannot be flown: its section is not there, or
// its nation is not in the nation list. A type that could not be found was said as it was read.
void explainNoPlayerFlight(IniFile& ini, const char* fileName, int32_t index,
                           const AircraftMissionRecord* player) {
    char section[32];
    std::snprintf(section, sizeof section, "AircraftMission%03d", static_cast<int>(index + 1));
    if (player == nullptr && !ini.iniSectionExists(section)) {
        dbgPrint("...the mission file %s has no [%s] section for the player's flight (PlayerMissionID=%d): "
                 "it is missing, or the file was cut short before it",
                 logText(fileName), section, static_cast<int>(index + 1));
        return;
    }
    char nation[260];
    ini.iniGetString(section, "Nation", "", nation, sizeof nation);
    if (player != nullptr && player->type != -1)
        dbgPrint(
            "...the mission file %s: the nation %s of [%s] (Nation=%s) cannot be found in the nation list",
            logText(fileName), logText(nation), section, logText(nation));
}

int32_t countSections(IniFile& ini, const char* pattern) {
    const int32_t count = ini.iniCountSections(pattern);
    if (count > kMaxMissionFileFlights) {
        dbgPrint("...the mission has %d %s sections, the first %d are read", count, pattern,
                 kMaxMissionFileFlights);
        return kMaxMissionFileFlights;
    }
    return count < 0 ? 0 : count;
}

}  // namespace

void readMissionHeaderSection(IniFile& ini, const char* section, MissionParams* out, char* summaryText,
                              int32_t summarySize) {
    ini.iniGetString(section, "AircraftType", "", out->aircraftTypeName, sizeof out->aircraftTypeName,
                     kIniUpperCase);
    ini.iniGetString(section, "MissionMap", "", out->mapName, sizeof out->mapName, kIniUpperCase);
    out->startTime = ini.iniGetTime(section, "StartTime");
    out->startDate = ini.iniGetDate(section, "StartDate");
    out->missionType = static_cast<int16_t>(iniGetMissionType(&ini, section, "MissionType"));
    out->summary = nullptr;
    char summary[260];
    ini.iniGetString(section, "MissionSummary", "", summary, sizeof summary);
    if (strIsEmpty(summary)) return;
    if (fileExists(summary, 0))
        strClear(summaryText);
    else
        strCopy(summaryText, summary, summarySize < 260 ? summarySize : 260);
    out->summary = summaryText;
}

void MissionControlBase::msnLoadMission(const char* missionName) {
    // 1. The old mission goes.
    msnClearMissions();
    MissionData& data = missionData;
    data.generated = 0;
    data.adjustBaseWaypoint = 0;
    data.adjustStartPosition = 0;
    data.playerFacFlight = -1;
    data.sideFacFlight = -1;
    data.playerAircraftType = -1;
    playerAlignment = 0;
    playerNation = nullptr;
    summaryTemplates.built = 0;
    if (!isPlainFileName(missionName)) {
        dbgPrint("...the mission name %s is no plain file name of the mission folder: nothing loaded",
                 logText(missionName));
        return;
    }

    // 2 to 4. The file, read whole in the mission folder, and its header (a summary file lies beside
    // it). What the mission names beyond it (the theatre, the mission-control folder's lists, the
    // aircraft types' files) is found from the caller's working folder, where the folders of the
    // mission manager and the terrain list are relative to.
    char fileName[260];
    enterMissionFolder(mmg, missionName, fileName, sizeof fileName);
    IniFile ini(fileName, 0, 0, kIniReadReserve);
    readMissionHeaderSection(ini, "MissionHeader", &data.header, data.summary, sizeof data.summary);
    leaveMissionFolder();
    data.header.missionKind = 1;
    if (!ini.iniSectionExists("MissionHeader") && !ini.iniSectionExists("AircraftMission001"))
        dbgPrint("...the mission file %s cannot be read as a mission: it holds no [MissionHeader] and no "
                 "[AircraftMission001] section",
                 logText(fileName));

    // 5. The player's aircraft type.
    data.playerAircraftType = aircraftTypeFind(data.header.aircraftTypeName);

    // 6. Mission-wide data.
    friendlyAirActivity = readInt16(ini, "MissionData", "FriendlyAirActivity", 0);
    enemyAirActivity = readInt16(ini, "MissionData", "EnemyAirActivity", 0);
    friendlyAirDefenseActivity = readInt16(ini, "MissionData", "FriendlyAirDefenseActivity", 0);
    enemyAirDefenseActivity = readInt16(ini, "MissionData", "EnemyAirDefenseActivity", 0);
    data.playerMissionIndex = readOneBased(ini, "MissionData", "PlayerMissionID", 1);
    data.playerPosition = readOneBased(ini, "MissionData", "PlayerPositionID", 1);
    data.missionNumber = ini.iniGetInt("MissionData", "MissionNumber", 1);
    data.adjustStartPosition = ini.iniGetBool("MissionData", "AdjustStartPosition", 0) ? 1 : 0;
    data.adjustBaseWaypoint = ini.iniGetBool("MissionData", "AdjustBaseWaypoint", 0) ? 1 : 0;
    char* script = readPlainName(ini, "MissionScript", "script");
    strFree(&ambientSoundName);
    ambientSoundName = readPlainName(ini, "AmbientSound", "ambient sound");
    strCopy(data.name, missionName, sizeof data.name);

    // 7. The weather, when the mission names one.
    bool randomWeather = true;
    readWeather(ini, data.weather, &randomWeather);

    // 8. The theatre in the mission's year, with each side's air defences.
    TargetAreaModel& model = targetModel;
    const int32_t year = data.header.startDate.year;
    if (!model.tamLoadTheater(data.header.mapName) && data.header.mapName[0] != 0) {
        // Named as the file writes it (the header holds it in capitals).
        char written[sizeof data.header.mapName] = {};
        ini.iniGetString("MissionHeader", "MissionMap", "", written, sizeof written);
        dbgPrint("...the mission file %s: its map %s (MissionMap of [MissionHeader]) cannot be found in the "
                 "terrain list",
                 logText(fileName), logText(written[0] != 0 ? written : data.header.mapName));
    }
    tamResetForYear(model, year);
    const MissionModuleValues& sides = missionModule();
    tamSetAirDefences(model, friendlyAirDefenseActivity, static_cast<int32_t>(sides.friendly), year);
    tamSetAirDefences(model, enemyAirDefenseActivity, static_cast<int32_t>(sides.enemy), year);

    // 9. The flights of aircraft; the first FAC flight of each side.
    int32_t facFriendly = -1, facEnemy = -1;
    std::vector<std::string> unknownTypes;
    char section[32];
    const int32_t aircraftCount = countSections(ini, "AircraftMission%03d");
    for (int32_t n = 1; n <= aircraftCount; ++n) {
        AircraftMissionRecord* record = aircraftMissionCreate();
        if (record == nullptr) break;
        std::snprintf(section, sizeof section, "AircraftMission%03d", static_cast<int>(n));
        readAircraftMission(*this, ini, section, *record);
        if (record->type == -1) explainUnreadFlight(ini, fileName, section, unknownTypes);
        if (!data.aircraftMissions.listAppend(record)) {
            missionRecordDestroy(record);
            break;
        }
        aircraftMissionComputeTimes(*this, n - 1);
        if (record->missionType != kFac) continue;
        if ((record->alignment & static_cast<int32_t>(sides.friendly)) != 0) {
            if (facFriendly < 0) facFriendly = n - 1;
        } else if ((record->alignment & static_cast<int32_t>(sides.enemy)) != 0) {
            if (facEnemy < 0) facEnemy = n - 1;
        }
    }

    // 10. The groups on the ground; a group without units is left out.
    const int32_t groundCount = countSections(ini, "GroundMission%03d");
    for (int32_t n = 1; n <= groundCount; ++n) {
        GroundMissionRecord* record = groundMissionCreate();
        if (record == nullptr) break;
        std::snprintf(section, sizeof section, "GroundMission%03d", static_cast<int>(n));
        if (readGroundMission(*this, ini, section, *record) != 1 || !data.groundMissions.listAppend(record))
            missionRecordDestroy(record);
    }

    // 11. Callsigns of the controllers.
    data.callsigns.ground = readOneBased(ini, "Callsign", "GroundCallsignID", 1);
    data.callsigns.fac = readOneBased(ini, "Callsign", "FACCallsignID", 1);
    data.callsigns.tacc = readOneBased(ini, "Callsign", "TACCCallsignID", 1);

    // 12. The player's flight gives the player's side and nation; a mission without either cannot
    // be flown.
    const AircraftMissionRecord* player = msnGetAircraftMission(data.playerMissionIndex);
    const bool typed = player != nullptr && player->type != -1;
    NationRecord* nation =
        typed && player->nationId >= 0 ? nations.nationListGetById(player->nationId) : nullptr;
    if (nation == nullptr) {
        explainNoPlayerFlight(ini, fileName, data.playerMissionIndex, player);
        dbgPrint("...the mission %s has %s: not loadable", missionName,
                 player == nullptr ? "no player flight (PlayerMissionID)"
                 : !typed          ? "no aircraft type for the player's flight"
                                   : "no nation for the player's flight");
        strFree(&script);
        strFree(&ambientSoundName);
        msnClearMissions();
        data.playerAircraftType = -1;
        return;
    }
    playerAlignment = player->alignment;
    playerNation = nation;

    // 13. Stores, and the player's roster unless the mission names its pilots.
    msnPrepareMissionObjects(*this);
    if (!ini.iniSectionExists("SquadronPilots")) {
        msnSetupPlayerRoster(*this);
        msnAssignRosterPositions(*this);
    }

    // 14. The FAC flight of the player's side, and the CAS flight's.
    int32_t sideFac = -1;
    if ((playerAlignment & static_cast<int32_t>(sides.friendly)) != 0)
        sideFac = facFriendly;
    else if ((playerAlignment & static_cast<int32_t>(sides.enemy)) != 0)
        sideFac = facEnemy;
    data.sideFacFlight = sideFac;
    data.playerFacFlight = player->missionType == kCas ? sideFac : -1;

    // 15, 16. Generated weather; the bases' waypoints.
    if (randomWeather) missionGenerateWeather(*this, data.playerAircraftType, 0);
    if (data.adjustBaseWaypoint)
        for (ListNode* n = data.aircraftMissions.first(); n != nullptr; n = n->next)
            msnResolveAllWaypoints(*this, *static_cast<AircraftMissionRecord*>(n->data));

    // 17. The script.
    if (script != nullptr) scriptLoad(*this, script);
    strFree(&script);
}

int MissionControlBase::msnReadMissionHeader(const char* missionName, MissionParams* out) {
    if (out == nullptr || !isPlainFileName(missionName)) {
        dbgPrint("...the mission name %s is no plain file name of the mission folder", logText(missionName));
        return 0;
    }
    char fileName[260];
    enterMissionFolder(mmg, missionName, fileName, sizeof fileName);
    {
        IniFile ini(fileName, 0, 0, kIniReadReserve);
        readMissionHeaderSection(ini, "MissionHeader", out, headerSummary, sizeof headerSummary);
    }
    leaveMissionFolder();
    return 1;
}
