// One view update and draw of the sample terrain (Selkie Island, started as the sample flight does
// at high detail: horizon 60 km, DetailLevel 2, a detail window of 3 tiles, water, the noise
// overlay and tile objects at density 2) over the recording graphics engine: a camera flying east
// over the island and its airfield, looking north with three octants in view, moving 20 m a frame
// so that the window moves one tile every 20 frames. The argument is the camera's height: 600 m
// (absolute), or 0 for 60 m above the ground, where the noise overlay is drawn too.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "platform/os/file.h"
#include "support/module_globals.h"
#include "testing/fixed_camera.h"
#include "testing/recording_gfx.h"
#include "world/Landscape/terrain_module.h"

namespace {

void BM_TerrainViewFrame(benchmark::State& state) {
    const std::string previous = plat::os::getCurrentDir();
    plat::os::setCurrentDir(AIRHOST_GAME_DIR);
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    randomTableStart();
    moduleGlobals().rnd = &randomTable();
    {
        testkit::RecordingGfx gfx;
        gfx.makeMeshes = true;
        testkit::FixedCamera camera;
        camera.octants[7] = camera.octants[0] = camera.octants[1] = 1;
        gfx.camera = &camera;
        TerrainModule terrain;
        terrain.start();
        terrain.useGraphics(&gfx);
        terrain.terSetTerrainFolder("Terrain");
        terrain.terLoadTerrainList();
        terrain.terSelectTerrain("SELKIE");
        const TerrainDetailSettings settings{60000.0f, 2, 3, 2, 1, 1, 2};
        const bool low = state.range(0) == 0;
        if (terrain.terInitTerrainSystem(&settings) != 1) {
            state.SkipWithError("the sample terrain does not load");
        } else {
            camera.position[0] = 14000.0;
            camera.position[1] = 15300.0;
            camera.position[2] = 600.0;
            for (auto _ : state) {
                camera.position[0] += 20.0;
                if (camera.position[0] > 18000.0) camera.position[0] = 14000.0;
                if (low)
                    camera.position[2] =
                        terrain.terGetSurfaceHeight(camera.position[0], camera.position[1]) + 60.0;
                terrain.terUpdateView();
                terrain.terRender();
            }
            state.counters["far_meshes"] = terrain.view().farMeshCount();
            state.counters["object_placements"] = terrain.view().objectPlacements();
            state.counters["overlay_frames"] = terrain.view().overlayFrames();
        }
        terrain.stop();
    }
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
    moduleGlobals().rnd = nullptr;
    plat::os::setCurrentDir(previous.c_str());
}
BENCHMARK(BM_TerrainViewFrame)->Arg(600)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
