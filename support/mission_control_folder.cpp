/*
 * Fetches the mission-control folder name into a local buffer, so MMG can be released before the
 * working folder is changed.
 */
#include "support/mission_control_folder.h"

#include "support/interfaces/mmg.h"
#include "support/module_globals.h"
#include "support/paths.h"

int enterMissionControlDirectory() {
    ImInterface* im = moduleGlobals().im;
    MmgInterface* mmg = nullptr;
    if (!imGet(im, "MMG", &mmg)) return 0;
    char folder[260] = {};
    mmg->mmgGetMissionControlDirectory(folder, sizeof folder);
    imRelease(im, "MMG", &mmg);
    return pathChangeDirectory(folder);
}
