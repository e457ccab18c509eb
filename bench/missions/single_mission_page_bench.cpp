// The single-mission screen's load page listing a mission folder of 200 files: the folder listing and
// each file's header read by mission control's own reader (aircraft type and theatre looked up in the
// type and terrain lists), as when the screen opens. Should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "host/core/file_manager.h"
#include "menus/Solosortiepage/solosortie_pages.h"
#include "missions/core/mission_control_base.h"
#include "support/module_globals.h"
#include "testing/aircraft_types_double.h"
#include "testing/temp_dir.h"
#include "testing/terrain_list_double.h"

namespace {

void BM_LoadPageListsTwoHundredMissions(benchmark::State& state) {
    testkit::TempDir dir;
    for (int i = 0; i < 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Sortie%03d.MSN", i);
        dir.write(name,
                  "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
                  "StartDate=6/21/1956\r\nMissionType=STRIKE\r\nSummary=A strike on the harbour.\r\n"
                  "[MissionData]\r\nPlayerMissionID=1\r\n[AircraftMission001]\r\nAircraftType=Swift\r\n");
    }
    testkit::ScopedWorkingDir cwd(dir.path());
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    {
        MissionControlBase control;
        testkit::FakeAircraftTypes types;
        types.types.push_back({});
        types.types[0].name = "Swift";
        testkit::TerrainListDouble terrains;
        terrains.terrains = {{"Selkie", "Selkie Island", 0}};
        SolosortieServices services;
        services.msn = &control;
        services.types = &types;
        services.ter = &terrains;
        MissionLoadPage page(services);
        for (auto _ : state) {
            page.Attach(nullptr, 6);
            if (page.fileNames.size() != 200) {
                state.SkipWithError("the mission files were not all listed");
                break;
            }
            page.Detach();
        }
    }
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
}
BENCHMARK(BM_LoadPageListsTwoHundredMissions)->Unit(benchmark::kMillisecond);

}  // namespace
