#include "missions/core/missionfile/loadout_reader.h"

#include <cstdio>

#include "missions/core/core_common.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_globals.h"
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

// Reads the section of the type's loadout file into the record's loads; the section is given, or
// chosen for the mission type when null.
int readLoadoutOfType(AircraftMissionRecord& record, const char* section) {
    ObjectTypeList* list = missionModule().aircraftTypes;
    if (list == nullptr) return 0;
    char path[260];
    strCopy(path, list->getTypePathB(record.type), sizeof path);
    if (strIsEmpty(path)) return 0;
    IniFile ini(path, 0, 0, kIniReadReserve);
    readLoadoutEntries(ini, section != nullptr ? section : missionTypeGetName(record, ini), record.loads);
    return 1;
}

}  // namespace

void readLoadoutEntries(IniFile& ini, const char* section, StationLoad loads[kStationLoads]) {
    char key[48];
    char name[260];
    for (int n = 1; n <= kStationLoads; ++n) {
        std::snprintf(key, sizeof key, "Loadout[%02d].WeaponType", n);
        if (!ini.iniKeyExists(section, key)) continue;
        ini.iniGetString(section, key, "", name, sizeof name);
        const int32_t weapon = weaponTypeFind(name);
        if (weapon < 0) {
            // A name the weapon list lacks leaves the station empty; the modder is told which.
            dbgPrint("...the loadout file %s: [%s] %s=%s is no weapon of the weapon list: the station stays "
                     "empty",
                     ini.path(), section, key, name);
            continue;
        }
        StationLoad& load = loads[n - 1];
        std::snprintf(key, sizeof key, "Loadout[%02d].Quantity", n);
        load.count = readInt16(ini, section, key, 1);
        load.weaponType = weapon;
        std::snprintf(key, sizeof key, "Loadout[%02d].RackType", n);
        ini.iniGetString(section, key, "", name, sizeof name);
        load.rackType = weaponTypeFind(name);
        if (load.rackType < 0 && !strIsEmpty(name))
            dbgPrint("...the loadout file %s: [%s] %s=%s is no weapon of the weapon list: no rack",
                     ini.path(), section, key, name);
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
