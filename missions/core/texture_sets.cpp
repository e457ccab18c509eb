/*
 * Turns the directory name of a paint scheme into its set index. textureSetFind goes from type
 * number to type name, then to the INI file name, and typeFolder supplies the folder holding that
 * file. The file is opened from inside that folder and passed to textureSetFindIn, which scans its
 * sections. A failure at any stage ends in -1.
 */
#include "missions/core/texture_sets.h"

#include <cstdio>

#include "missions/core/module_values.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPath = 260;

// The type's folder: the list hands out the folder joined with the type's hangar image, loadout
// file and loading screen; the first of them whose folder holds "<type name>.INI" names it.
bool typeFolder(ObjectTypeList& list, int32_t type, const char* mainFile, char* folder) {
    const char* (ObjectTypeList::*paths[])(int32_t) = {
        &ObjectTypeList::getTypePathA, &ObjectTypeList::getTypePathB, &ObjectTypeList::getTypePathC};
    // folder is overwritten on each try, so its content means something only after a true result.
    for (auto path : paths) {
        char joined[kPath];
        strCopy(joined, (list.*path)(type), sizeof joined);
        if (joined[0] == 0 || pathGetDirectory(joined, folder, kPath)[0] == 0) continue;
        char candidate[kPath];
        if (pathJoinPlain(folder, mainFile, candidate, sizeof candidate) && fileExists(candidate, 0))
            return true;
    }
    return false;
}

}  // namespace

int32_t textureSetFindIn(IniFile& typeIni, const char* directory) {
    if (strIsEmpty(directory)) return -1;
    const int32_t count = typeIni.iniCountSections("TextureSet%03d");
    char section[32];
    char value[kPath];
    for (int32_t k = 0; k < count; ++k) {
        // Sections are numbered from 1 and results from 0: a match in TextureSet003 returns 2.
        std::snprintf(section, sizeof section, "TextureSet%03d", k + 1);
        typeIni.iniGetString(section, "Directory", "", value, sizeof value);
        if (strEqual(value, directory, 0)) return k;
    }
    return -1;
}

int32_t textureSetFind(int32_t type, const char* directory, ObjectTypeList* list) {
    if (list == nullptr) list = missionModule().aircraftTypes;
    if (list == nullptr || strIsEmpty(directory)) return -1;
    const char* name = list->getTypeName(type);
    if (strIsEmpty(name)) return -1;
    char mainFile[kPath];
    // snprintf returns the full length it needed, so an overlong name is refused here rather than
    // opened cut short.
    if (std::snprintf(mainFile, sizeof mainFile, "%s.INI", name) >= kPath) return -1;
    char folder[kPath];
    if (!typeFolder(*list, type, mainFile, folder)) return -1;
    // The INI is opened by its bare name, so its folder must be current meanwhile; dirPop runs
    // even if the change failed.
    dirPush();
    int32_t found = -1;
    if (pathChangeDirectory(folder)) {
        IniFile ini(mainFile, 0, 0, kIniReadReserve);
        found = textureSetFindIn(ini, directory);
    }
    dirPop();
    return found;
}
