// Terrain queries over the sample terrain (Selkie Island, started as a flight does with DetailLevel
// 1): bare heights anywhere on the island, surface heights and water tests on relief tiles, lines
// of sight between aircraft and from an aircraft to the ground, and the terrain's start-up time.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "platform/os/file.h"
#include "support/module_globals.h"
#include "world/Landscape/height_queries.h"
#include "world/Landscape/terrain_module.h"

namespace {

struct Point {
    double x, y;
};

class SampleTerrain {
public:
    SampleTerrain() {
        previous_ = plat::os::getCurrentDir();
        plat::os::setCurrentDir(AIRHOST_GAME_DIR);
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        randomTableStart();
        moduleGlobals().rnd = &randomTable();
        terrain.start();
        terrain.terSetTerrainFolder("Terrain");
        terrain.terLoadTerrainList();
        terrain.terSelectTerrain("SELKIE");
        settings = TerrainDetailSettings{60000.0f, 1, 3, 1, 1, 1, 2};
        ok = terrain.terInitTerrainSystem(&settings) == 1;
    }
    ~SampleTerrain() {
        terrain.stop();
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
        moduleGlobals().rnd = nullptr;
        plat::os::setCurrentDir(previous_.c_str());
    }
    // Points spread over the island's square (14 .. 18 km each way); with relief only: on tiles of
    // relief kind 1 or more.
    std::vector<Point> points(bool reliefOnly) const {
        std::vector<Point> out;
        uint32_t seed = 2024;
        while (out.size() < 4096) {
            seed = seed * 1664525u + 1013904223u;
            const double x = 14000.0 + (seed >> 8) % 4000000 / 1000.0;
            seed = seed * 1664525u + 1013904223u;
            const double y = 14000.0 + (seed >> 8) % 4000000 / 1000.0;
            TileHit hit;
            if (reliefOnly && (!terrainLookupTile(terrain.state(), x, y, &hit) || hit.tile->reliefKind == 0))
                continue;
            out.push_back({x, y});
        }
        return out;
    }
    TerrainModule terrain;
    TerrainDetailSettings settings{};
    bool ok = false;

private:
    std::string previous_;
};

void BM_TerrainGetHeight(benchmark::State& state) {
    SampleTerrain t;
    if (!t.ok) return state.SkipWithError("the sample terrain does not load");
    const std::vector<Point> p = t.points(false);
    size_t i = 0;
    for (auto _ : state) {
        const Point& q = p[i++ & 4095];
        benchmark::DoNotOptimize(t.terrain.terGetHeight(q.x, q.y));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainGetHeight);

void BM_TerrainSurfaceHeightOnRelief(benchmark::State& state) {
    SampleTerrain t;
    if (!t.ok) return state.SkipWithError("the sample terrain does not load");
    const std::vector<Point> p = t.points(true);
    size_t i = 0;
    for (auto _ : state) {
        const Point& q = p[i++ & 4095];
        benchmark::DoNotOptimize(t.terrain.terGetSurfaceHeight(q.x, q.y));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainSurfaceHeightOnRelief);

void BM_TerrainIsWaterOnRelief(benchmark::State& state) {
    SampleTerrain t;
    if (!t.ok) return state.SkipWithError("the sample terrain does not load");
    const std::vector<Point> p = t.points(true);
    size_t i = 0;
    for (auto _ : state) {
        const Point& q = p[i++ & 4095];
        benchmark::DoNotOptimize(t.terrain.terIsWater(q.x, q.y));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainIsWaterOnRelief);

// Two aircraft 10 km apart at 1,500 and 2,000 m, across the island.
void BM_TerrainLineOfSightAirToAir(benchmark::State& state) {
    SampleTerrain t;
    if (!t.ok) return state.SkipWithError("the sample terrain does not load");
    const double a[3] = {11000, 15500, 1500}, b[3] = {21000, 16500, 2000};
    if (t.terrain.terLineOfSight(a, b) != 1) return state.SkipWithError("the line should be clear");
    for (auto _ : state) benchmark::DoNotOptimize(t.terrain.terLineOfSight(a, b));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainLineOfSightAirToAir);

// An aircraft at 1,500 m looking at points 2 m above the ground 5 km away, over the island.
void BM_TerrainLineOfSightAirToGround(benchmark::State& state) {
    SampleTerrain t;
    if (!t.ok) return state.SkipWithError("the sample terrain does not load");
    const std::vector<Point> p = t.points(false);
    std::vector<std::array<double, 6>> segments;
    for (size_t k = 0; k < 64; ++k) {
        const Point& g = p[k];
        const double ground = t.terrain.terGetSurfaceHeight(g.x, g.y) + 2.0;
        segments.push_back({g.x, g.y, ground, g.x + 3000.0, g.y + 4000.0, 1500.0});
    }
    size_t i = 0, clear = 0;
    for (auto _ : state) {
        const auto& s = segments[i++ & 63];
        clear += t.terrain.terLineOfSight(s.data(), s.data() + 3);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["clear"] = static_cast<double>(clear) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerrainLineOfSightAirToGround);

// terInitTerrainSystem on the selected sample terrain: the data file, both fields, the textures'
// records, height maps and tile objects, the relief grids and ranges.
void BM_TerrainStart(benchmark::State& state) {
    SampleTerrain t;
    if (!t.ok) return state.SkipWithError("the sample terrain does not load");
    for (auto _ : state) benchmark::DoNotOptimize(t.terrain.terInitTerrainSystem(&t.settings));
}
BENCHMARK(BM_TerrainStart)->Unit(benchmark::kMillisecond);

}  // namespace
