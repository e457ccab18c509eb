// The environment with the sample environment file (Selkie's sky): the air-data queries that the
// flight models ask many times a step (density, temperature, speed of sound and its inverse, the
// density ratio root at altitudes spread over 0 .. 40 km), and one envUpdate of a flight's frame
// (the camera from the views, the wind's changes stepped, the scene state handed to the recording GFX
// double, whose call lines are part of the figure), below an inclement layer with its effects kept
// alive; and a frame that turns the sky and recomputes the lighting (after a new time of day).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "platform/os/file.h"
#include "support/module_globals.h"
#include "testing/recording_gfx.h"
#include "testing/recording_pts.h"
#include "testing/recording_vmg.h"
#include "world/Skyweather/environment_module.h"

namespace {

class SampleSky {
public:
    // Without graphics the scene calls are skipped: the module's own cost.
    explicit SampleSky(bool withGraphics = true) {
        previous_ = plat::os::getCurrentDir();
        plat::os::setCurrentDir(AIRHOST_GAME_DIR);
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        randomTableStart();
        moduleGlobals().rnd = &randomTable();
        graphics.readMaterials = graphics.makeLights = true;
        if (withGraphics) env.useGraphics(&graphics);
        env.start();
        vmg.addView("Chase");
        vmg.current = 0;
        pts.effectTypes = {"Rain"};
        env.useViews(&vmg);
        env.useParticles(&pts);
        ok = env.envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini") == 1;
    }
    ~SampleSky() {
        env.stop();
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
        moduleGlobals().rnd = nullptr;
        plat::os::setCurrentDir(previous_.c_str());
    }
    testkit::RecordingGfx graphics;
    testkit::RecordingVmg vmg;
    testkit::RecordingPts pts;
    EnvironmentModule env;
    bool ok = false;

private:
    std::string previous_;
};

std::vector<float> altitudes() {
    std::vector<float> out;
    uint32_t seed = 7;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back(static_cast<float>((seed >> 8) % 40000000) / 1000.0f);
    }
    return out;
}

void BM_EnvironmentAirData(benchmark::State& state) {
    SampleSky sky;
    if (!sky.ok) return state.SkipWithError("the sample environment file does not load");
    EnvInterface& env = sky.env;
    const std::vector<float> h = altitudes();
    size_t i = 0;
    for (auto _ : state) {
        const float z = h[i++ & 4095];
        benchmark::DoNotOptimize(env.envGetAirDensity(z));
        benchmark::DoNotOptimize(env.envGetAirTemperature(z));
        benchmark::DoNotOptimize(env.envGetSpeedOfSound(z));
        benchmark::DoNotOptimize(env.envGetInverseSpeedOfSound(z));
        benchmark::DoNotOptimize(env.envGetDensityRatioRoot(z));
    }
    state.SetItemsProcessed(state.iterations() * 5);  // queries
}
BENCHMARK(BM_EnvironmentAirData);

// Argument 1: through the recording GFX (its call lines cost most of the frame); 0: without GFX.
void BM_EnvironmentUpdate(benchmark::State& state) {
    SampleSky sky(state.range(0) != 0);
    if (!sky.ok) return state.SkipWithError("the sample environment file does not load");
    WeatherBlock weather{kWeatherInclement, 0, 3000.0f, 400.0f, 0.0f, 0.6f, 9000.0f, 1.0f, 6.0f, 1.0f};
    sky.env.envSetOptions(&weather);
    sky.env.envSetWind(1.0f, 6.0f, 1.0f);
    CameraState* camera = sky.vmg.camera();
    camera->position[2] = 1500.0;
    camera->velocity[1] = 120.0f;
    for (auto _ : state) {
        camera->position[1] += 2.0;  // 120 m/s at 60 frames a second
        sky.env.envUpdate(1.0f / 60.0f);
        if (sky.pts.starts.size() > 4096) sky.pts.starts.clear();  // the recorders' lists, not the update
        if (sky.graphics.calls.size() > 4096) sky.graphics.calls.clear();
    }
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(BM_EnvironmentUpdate)->Arg(0)->Arg(1);

void BM_EnvironmentRecompute(benchmark::State& state) {
    SampleSky sky(state.range(0) != 0);
    if (!sky.ok) return state.SkipWithError("the sample environment file does not load");
    int32_t second = 0;
    for (auto _ : state) {
        const TimeOfDay time{18, 0, second++ % 3600, 0};
        sky.env.envSetTime(&time);
        sky.env.envUpdate(1.0f / 60.0f);
        if (sky.graphics.calls.size() > 4096) sky.graphics.calls.clear();
    }
    state.SetItemsProcessed(state.iterations());  // recomputations
}
BENCHMARK(BM_EnvironmentRecompute)->Arg(0)->Arg(1);

}  // namespace
