#include "missions/core/missionfile/loadout_reader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "missions/core/core_common.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_globals.h"
#include "support/player_notice.h"
#include "support/strings.h"

namespace {

constexpr const char* kNoLoadout = "None";

// The candidate sections of each mission type, in order (SWEEP .. RECON); null ends a list.
const char* const kCandidates[][4] = {
    {"AirToAirLongRange", "AirToAir", nullptr},  // SWEEP
    {"AirToAir", nullptr},                       // CAP
    {"AirToAir", nullptr},                       // INTERCEPT
    {"AirToAirLongRange", "AirToAir", nullptr},  // ESCORT
    {"Strike", nullptr},                         // STRIKE
    {"Attack", nullptr},                         // CAS
    {"AntiRadar", "SEAD", "Attack", nullptr},    // SEAD
    {"Attack", nullptr},                         // ARMED_RECON
    {"Anti-Ship", "Strike", nullptr},            // ANTI_SHIP
    {"Anti-Sub", "Strike", nullptr},             // ANTI_SUB
    {"FAC", "SEAD", "Attack", nullptr},          // FAC
    {"Recon", "AirToAirLongRange", "AirToAir"},  // RECON
};
using corecommon::kSead;

// The loadout file as the player knows it: the aircraft type and its LoadoutFile as the type's main
// file writes it (from a type list without records: the file's name at the end of its path).
std::string loadoutFileShown(ObjectTypeList& list, int32_t type, const char* path) {
    AircraftTypeRecord* record = nullptr;
    const char* written = nullptr;
    if (list.getType(type, &record) && record != nullptr && !strIsEmpty(record->loadoutFile))
        written = record->loadoutFile;
    if (written == nullptr) {
        const char* cut = std::strrchr(path, '\\');
        written = cut != nullptr ? cut + 1 : path;
    }
    const char* name = list.getTypeName(type);
    return std::string("aircraft type ") + (name != nullptr ? name : "?") + ": its loadout file " + written;
}

// Reads the section of the type's loadout file into the record's loads; the section is given, or
// chosen for the mission type when null.
int readLoadoutOfType(AircraftMissionRecord& record, const char* section) {
    ObjectTypeList* list = missionModule().aircraftTypes;
    if (list == nullptr) return 0;
    char path[260];
    strCopy(path, list->getTypePathB(record.type), sizeof path);
    if (strIsEmpty(path)) return 0;
    IniFile ini(path, 0, 0, kIniReadReserve);
    const std::string shown = loadoutFileShown(*list, record.type, path);
    readLoadoutEntries(ini, section != nullptr ? section : missionTypeGetName(record, ini), record.loads,
                       shown.c_str());
    return 1;
}

// A name the weapon list lacks, told to the player once: on standard error (through the host) and,
// while the menus run, in their box.
void tellUnknownName(const std::string& file, const char* section, const char* key, const char* name,
                     const char* outcome) {
    tellPlayer(PlayerNotice::kNotice,
               file + ": [" + section + "] " + key + "=" + name +
                   " is no weapon of the weapon list: " + outcome,
               file + ": " + name + " is no weapon of the weapon list");
}

}  // namespace

void readLoadoutEntries(IniFile& ini, const char* section, StationLoad loads[kStationLoads],
                        const char* file) {
    const std::string told = file != nullptr ? file : std::string("the loadout file ") + ini.path();
    // A list that could not be read lacks every name: that is its own fault, said by its module.
    const bool judged = weaponTypeListHoldsWeapons();
    char key[48];
    char name[260];
    for (int n = 1; n <= kStationLoads; ++n) {
        std::snprintf(key, sizeof key, "Loadout[%02d].WeaponType", n);
        if (!ini.iniKeyExists(section, key)) continue;
        ini.iniGetString(section, key, "", name, sizeof name);
        const int32_t weapon = weaponTypeFind(name);
        if (weapon < 0) {
            // A name the weapon list lacks leaves the station empty; the modder is told which.
            if (judged) tellUnknownName(told, section, key, name, "the station stays empty");
            continue;
        }
        StationLoad& load = loads[n - 1];
        std::snprintf(key, sizeof key, "Loadout[%02d].Quantity", n);
        load.count = readInt16(ini, section, key, 1);
        load.weaponType = weapon;
        std::snprintf(key, sizeof key, "Loadout[%02d].RackType", n);
        ini.iniGetString(section, key, "", name, sizeof name);
        load.rackType = weaponTypeFind(name);
        if (judged && load.rackType < 0 && !strIsEmpty(name))
            tellUnknownName(told, section, key, name, "no rack");
        load.spare = 0;
    }
}

const char* missionTypeGetName(const AircraftMissionRecord& record, IniFile& loadoutFile) {
    const int32_t type = record.missionType;
    if (type < 0 || type >= static_cast<int32_t>(sizeof kCandidates / sizeof kCandidates[0]))
        return kNoLoadout;
    for (const char* section : kCandidates[type]) {
        if (section == nullptr) break;
        // Anti-radar stores only for a flight against radar defences.
        if (type == kSead && section == kCandidates[kSead][0] && (record.flags & kMissionSeadDefences) == 0)
            continue;
        if (loadoutFile.iniSectionExists(section)) return section;
    }
    return kNoLoadout;
}

int aircraftMissionDefaultLoadout(MissionControlBase&, AircraftMissionRecord& record) {
    return readLoadoutOfType(record, nullptr);
}

int aircraftMissionNamedLoadout(MissionControlBase&, const char* section, AircraftMissionRecord& record) {
    return readLoadoutOfType(record, section != nullptr ? section : "");
}
