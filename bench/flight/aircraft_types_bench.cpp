// Reading and releasing the sample game's aircraft type list: the module settings, the data
// folder's four model folders and the one aircraft type with its 4 components and 30 system
// sections, through the core's file manager over the build's game folder. Read and released once an
// iteration (the Swift's main file is in step with its texture folders, so nothing is written).
#include <benchmark/benchmark.h>

#include "host/core/file_manager.h"
#include "objects/Planemodel/typedata/aircraft_type_list.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"

namespace {

void BM_ReadSampleAircraftTypes(benchmark::State& state) {
    testkit::ScopedWorkingDir cwd(AIRHOST_GAME_DIR);
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    AircraftTypeList list;
    for (auto _ : state) {
        if (list.readModuleSettings() != 1 || list.getTypeCount() != 1) {
            state.SkipWithError("the sample game's aircraft types did not read");
            break;
        }
        list.releaseTypeList();
    }
    list.releaseTypeList();
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
}
BENCHMARK(BM_ReadSampleAircraftTypes)->Unit(benchmark::kMillisecond);

}  // namespace
