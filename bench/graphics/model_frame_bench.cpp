// A GFX frame of Rendercore.so (loaded through the module loader on the headless device), begin to
// present, of 100 sample-model instances (25 each of Swift, Warden, Tower, Cutter on a 10 x 10 grid)
// lit, fogged and casting stencil shadows on a ground plane, with a text line, at 1024 x 768 on the
// software rasterizer; one rasterizer thread and eight (the module's rasterizer reads its thread
// count from AIRHOST_RASTER_THREADS at every frame). The models turn between frames, so transforms
// and shadow volumes are rebuilt each time. "triangles" is the engine's count of a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/interfaces/gfx.h"
#include "testing/core_bringup.h"
#include "testing/sample_model_scene.h"

namespace {

void modelFrame(benchmark::State& state) {
    const std::string threads = std::to_string(state.range(0));
    const char* previous = std::getenv("AIRHOST_RASTER_THREADS");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("AIRHOST_RASTER_THREADS", threads.c_str(), 1);
    {
        testkit::CoreBringup core;
        core.install(std::string(AIRHOST_GAME_DIR) + "/Rendercore.so");
        auto* gfx = core.load("Rendercore") == 1 ? core.acquire<GfxInterface>("GFX") : nullptr;
        testkit::SampleModelScene scene;
        testkit::SampleSceneSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.instances = 100;
        if (gfx == nullptr || !scene.start(gfx, std::string(AIRHOST_GAME_DIR) + "/Models", settings)) {
            state.SkipWithError("Rendercore or the sample models cannot be loaded");
        } else {
            float seconds = 0.0f;
            int triangles = 0;
            for (auto _ : state) {
                triangles = scene.drawFrame(seconds, 100);
                seconds += 0.02f;
            }
            state.counters["triangles"] = triangles;
            scene.stop();
        }
        if (gfx != nullptr) core.release("GFX", gfx);
    }
    if (previous != nullptr)
        setenv("AIRHOST_RASTER_THREADS", kept.c_str(), 1);
    else
        unsetenv("AIRHOST_RASTER_THREADS");
}
BENCHMARK(modelFrame)
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    // On a shared machine the fastest repetition is the steadiest figure.
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
