// The sample game's world as the mission control modules' tests use it: the terrain, language,
// object and mission manager modules loaded from the sample game, the terrain list read, the object
// list loaded and the mission manager pointed at the game's mission, control and pilot folders.
// Closing gives everything back in the reverse order. Call the opening inside
// ASSERT_NO_FATAL_FAILURE: a module or list that does not load stops the test there.
#pragma once

#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include <gtest/gtest.h>

namespace testkit {

struct SampleMissionWorld {
    static constexpr const char* kModules[] = {"Landscape", "LexiconA", "Entityhub", "Sortiebook"};

    void open(const CoreBringup& core, TerInterface*& ter, ObjInterface*& obj, MmgInterface*& mmg) {
        moduleGlobals().dll->dllSetLibraryPath(SAMPLE_GAME_DIR);
        for (const char* module : kModules)
            ASSERT_EQ(moduleGlobals().dll->dllLoadLibrary(module), 1) << module;
        ter = core.acquire<TerInterface>("TER");
        ter->terSetTerrainFolder("Terrain");
        ter->terLoadTerrainList();
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(SAMPLE_GAME_DIR);
        ASSERT_EQ(obj->objLoadObjectList("ObjectList.ini"), 1);
        mmg = core.acquire<MmgInterface>("MMG");
        mmg->mmgSetMissionControlDirectory("");
        mmg->mmgSetMissionDirectory("Missions");
        mmg->mmgSetPilotDirectory("Pilots");
    }

    void close(const CoreBringup& core, TerInterface*& ter, ObjInterface*& obj, MmgInterface*& mmg) {
        if (mmg != nullptr) core.release("MMG", mmg);
        if (obj != nullptr) {
            obj->objUnloadAll();
            core.release("OBJ", obj);
        }
        if (ter != nullptr) core.release("TER", ter);
        for (const char* module : kModules) moduleGlobals().dll->dllFreeLibrary(module);
    }
};

}  // namespace testkit
