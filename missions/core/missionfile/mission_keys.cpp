/*
 * Turns single keys of a mission file section into values the records can hold. Floating-point
 * values that are not finite are replaced here, so that a NaN or infinity in the file does not
 * spread through later arithmetic. Nothing is kept between calls: results go to the caller's array
 * or the return value.
 */
#include "missions/core/missionfile/mission_keys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "missions/core/reader_values.h"
#include "support/ini_file.h"
#include "support/interfaces/obj.h"
#include "support/strings.h"
#include "support/vector_math.h"

void readFinitePosition(IniFile& ini, const char* section, const char* key, double out[3]) {
    ini.iniGetTriple(section, key, out);
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(out[k])) out[k] = 0.0;
}

// The smallest int32 is passed through because subtracting 1 would overflow a signed integer. The
// default is counted from 1 too: default 1 gives 0, and a 0 in the file gives -1.
int32_t readOneBased(IniFile& ini, const char* section, const char* key, int32_t defaultValue) {
    const int32_t v = ini.iniGetInt(section, key, defaultValue);
    return v == INT32_MIN ? v : v - 1;
}

int32_t readMissionWaypoints(IniFile& ini, const char* section, MissionWaypoint* waypoints,
                             float defaultSpeed,
                             int32_t (*readCommand)(IniFile* ini, const char* section, const char* key)) {
    int32_t count = ini.iniCountKeys(section, "Waypoint[%02d].Position");
    // The caller's array must have room for kMissionWaypoints entries; those past the count stay
    // untouched.
    if (count > kMissionWaypoints) count = kMissionWaypoints;
    if (count < 0) count = 0;
    char key[48];
    for (int32_t k = 0; k < count; ++k) {
        MissionWaypoint& w = waypoints[k];
        const int n = static_cast<int>(k + 1);
        std::snprintf(key, sizeof key, "Waypoint[%02d].Position", n);
        readFinitePosition(ini, section, key, w.position);
        std::snprintf(key, sizeof key, "Waypoint[%02d].Size", n);
        w.size = readFiniteFloat(ini, section, key, 0.0f);
        std::snprintf(key, sizeof key, "Waypoint[%02d].Objective", n);
        w.objective = ini.iniGetBool(section, key, 0) ? 1 : 0;
        std::snprintf(key, sizeof key, "Waypoint[%02d].Command", n);
        w.command = static_cast<int16_t>(readCommand(&ini, section, key));
        std::snprintf(key, sizeof key, "Waypoint[%02d].Speed", n);
        w.speed = readFiniteFloat(ini, section, key, defaultSpeed);
    }
    return count;
}

int32_t readAlignment(ObjInterface* obj, IniFile& ini, const char* section, const char* key) {
    char names[260];
    ini.iniGetString(section, key, "", names, sizeof names);
    if (obj == nullptr || strIsEmpty(names)) return 0;
    return static_cast<int32_t>(obj->objGetStatusFlags(names));
}

bool isPlainFileName(const char* name) {
    if (strIsEmpty(name)) return false;
    if (std::strpbrk(name, "\\/:") != nullptr) return false;
    // Refuses names made only of dots: ".." has a run of 2 and length 2, while "a..b" has a run of
    // 0 and passes.
    return std::strspn(name, ".") != std::strlen(name);
}
