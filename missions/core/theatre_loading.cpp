// Loading and releasing a theatre: the target type, target and movement files of a terrain.
#include <cstdio>
#include <cstring>

#include "missions/core/airfield_reader.h"
#include "missions/core/reader_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/targetfile/target_file_writer.h"
#include "missions/core/theatre_reader.h"
#include "platform/os/file.h"
#include "support/ini_file.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPathSize = 260;

// The counts the target file's areas need in the model's storage.
struct TheatreCounts {
    int32_t areas = 0;
    int32_t targets = 0;
    int32_t airfields = 0;
};

TheatreCounts countTheatre(IniFile& targets) {
    TheatreCounts counts;
    counts.areas = targets.iniCountSections("TargetArea%03d");
    if (counts.areas > kMaxTargetAreas) {
        dbgPrint("...the target file has %d areas, the first %d are read", counts.areas, kMaxTargetAreas);
        counts.areas = kMaxTargetAreas;
    }
    char section[32];
    for (int32_t i = 1; i <= counts.areas; ++i) {
        std::snprintf(section, sizeof section, "TargetArea%03d", i);
        counts.targets += countAreaTargets(targets, section);
        if (targets.iniKeyExists(section, "AirfieldDataFile")) ++counts.airfields;
    }
    return counts;
}

void readFrontLine(TargetAreaModel& model, IniFile& movement) {
    char name[260];
    movement.iniGetString("FrontLine", "FriendlyBase", "", name, sizeof name);
    model.friendlyBase = model.tamGetArea(model.tamFindArea(name));
    movement.iniGetString("FrontLine", "EnemyBase", "", name, sizeof name);
    model.enemyBase = model.tamGetArea(model.tamFindArea(name));
    const int32_t points = movement.iniCountKeys("FrontLine", "Position[%03d]");
    char key[32];
    for (int32_t i = 1; i <= points; ++i) {
        auto* point = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        if (point == nullptr) {
            dbgPrint("Unable to allocate block memory of size %d!", 1);
            break;
        }
        std::snprintf(key, sizeof key, "Position[%03d]", i);
        readFiniteDoublePair(movement, "FrontLine", key, point->x, point->y);
        if (!model.frontLine.listAppend(point)) {
            modFree(point);
            break;
        }
    }
    model.frontShowFrom = movement.iniGetInt("FrontLine", "StartShow", 0);
    model.frontShowUntil = movement.iniGetInt("FrontLine", "EndShow", 0);
}

}  // namespace

int TargetAreaModel::tamLoadTheater(const char* name) {
    // 1. The theatre already loaded stays as it is; the editor's changes to it are written now, so
    // that clearing the changed flag loses none of them.
    if (strEqual(name, theatreName, 0)) {
        if (changed && targetFilePath[0] != 0 && areas.count() > 0) tamWriteTargetFile(*this);
        changed = 0;
        return 1;
    }

    // 2. Another one replaces it (its changed targets written back); the new one starts unchanged.
    tamReleaseTheater();
    changed = 0;

    // 3. The terrain of that name names the files. Without one there is nothing to read: the files
    // of whatever terrain is current belong to another theatre. The name may be a host's (a network
    // game's session data): the log shows it with its control characters escaped.
    char shown[4 * kPathSize];
    strEscapeControls(shown, logText(name), sizeof shown);
    if (terrain == nullptr) {
        dbgPrint("...no terrain engine to find the theatre %s!", shown);
        return 0;
    }
    if (!terrain->terSelectTerrain(name)) {
        dbgPrint("...no terrain has the theatre %s!", shown);
        return 0;
    }
    TerrainEntry* entry = nullptr;
    terrain->terGetCurrentTerrain(&entry);
    if (entry == nullptr) {
        dbgPrint("...no current terrain for the theatre %s!", shown);
        return 0;
    }
    char targetPath[kPathSize], typePath[kPathSize], movementPath[kPathSize], folder[kPathSize];
    pathJoin(entry->folder, entry->TargetFile, targetPath, sizeof targetPath);
    pathJoin(entry->folder, entry->TargetTypeFile, typePath, sizeof typePath);
    pathJoin(entry->folder, entry->MovementFile, movementPath, sizeof movementPath);
    pathGetDirectory(targetPath, folder, sizeof folder);
    // The target file is written back where it was read, whatever the working folder is then.
    if (targetPath[0] == '/' || targetPath[0] == '\\')
        strCopy(targetFilePath, targetPath, sizeof targetFilePath);
    else
        std::snprintf(targetFilePath, sizeof targetFilePath, "%s/%s", plat::os::getCurrentDir().c_str(),
                      targetPath);

    // 4. The files are opened where the entry names them (its folder may be relative); the theatre's
    // folder is the working folder while they are read, for the airfield files they name.
    {
        IniFile targets(targetPath, 0, 0, kIniReadReserve);
        IniFile typeFile(typePath, 0, 0, kIniReadReserve);
        IniFile movement(movementPath, 0, 0, kIniReadReserve);
        dirPush();
        pathChangeDirectory(folder);

        // 5. The target types.
        {
            const int32_t typeCount = typeFile.iniCountSections("TargetType%03d");
            if (typeCount > 0 && types.blockArrayAlloc(typeCount)) {
                char section[32];
                for (int32_t i = 0; i < types.count(); ++i) {
                    std::snprintf(section, sizeof section, "TargetType%03d", i + 1);
                    readTargetType(typeFile, section, *types.record(i), distanceScale);
                }
            }
        }

        // 6. Storage for the areas, the target pool and the airfields.
        const TheatreCounts counts = countTheatre(targets);
        areas.blockArrayAlloc(counts.areas);
        if (counts.targets > 0) pool.blockArrayAlloc(counts.targets);
        if (counts.airfields > 0) airfields.blockArrayAlloc(counts.airfields);

        // 7. The areas.
        char section[32];
        for (int32_t i = 0; i < areas.count(); ++i) {
            std::snprintf(section, sizeof section, "TargetArea%03d", i + 1);
            readTargetArea(*this, *areas.record(i), targets, section, distanceScale);
        }

        // 8. The airfields' areas and parent areas. An airfield area without a runway target took no
        // record: the array keeps only the records in use.
        int32_t used = 0;
        for (int32_t i = 0; i < areas.count(); ++i) {
            AirfieldRecord* airfield = areas.record(i)->airfield;
            if (airfield == nullptr) continue;
            airfield->ownerArea = i;
            airfield->parentArea = tamFindParentArea(i);
            ++used;
        }
        if (used == 0)
            airfields.blockArrayFree();
        else if (used < airfields.count())
            airfields.blockArrayTruncate(used);
        areas.setCurrentIndex(areas.count() > 0 ? 0 : -1);

        // 9. The name and the folder.
        strCopy(theatreName, name, sizeof theatreName);
        strCopy(theatreFolder, folder, sizeof theatreFolder);

        // 10. The front line and the routes.
        readFrontLine(*this, movement);
        readRoutes(*this, movement);
        dirPop();
    }
    return 1;
}

void TargetAreaModel::tamReleaseTheater() {
    // The target editor's changes go back to the target file.
    if (changed && targetFilePath[0] != 0 && areas.count() > 0) tamWriteTargetFile(*this);
    changed = 0;
    strClear(targetFilePath);
    freeRoutes(*this);
    tamFreeAddedTargets();
    for (TargetAreaRecord* a = areas.begin(); a != areas.end(); ++a) areaFree(*a);
    tamFreeAll();
    strClear(theatreName);
    strClear(theatreFolder);
}
