// The ground targets' hot paths: one frame of tamDrawTargets over a theatre of 200 areas of 50
// targets, 20 of the areas within their draw distance of the camera, each target a model instance
// that counts its draws, on a graphics engine and environment that do nothing (target: under
// 0.1 ms); tamIntersectTargets of a segment that misses every area, as every round's segment test of
// the world manager asks it (target: under 1 us); and the sample game's ground type list read from
// the game folder (Landfixture.ini, the list and four type files).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "missions/core/target_area_model.h"
#include "missions/core/tests/theatre_builder.h"
#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_list.h"
#include "platform/os/file.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "testing/noop_services.h"
#include "testing/null_model_object.h"
#include "testing/placed_camera.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kAreas = 200;
constexpr int kTargetsPerArea = 50;
constexpr int kNearAreas = 20;

class CountingInstance final : public testkit::NullModelObject {
public:
    int modelDrawAtPosition(const float*) override { return ++draws; }
    int draws = 0;
};

class BenchGfx final : public testkit::NoopGfx {
public:
    CameraObject* gfxGetCamera() override { return &camera; }
    testkit::PlacedCamera camera{50000.0, 50000.0, 300.0};
};

// 200 areas of 50 hangars: the first 20 in a ring 1.5 km round the camera, the others 20 km and
// more away; every target a model instance seen to 2 km, its box 10 m square.
struct BenchTheatre {
    BenchTheatre() : instances(kAreas * kTargetsPerArea) {
        std::vector<std::vector<theatretest::TargetSetup>> layout(
            kAreas, std::vector<theatretest::TargetSetup>(kTargetsPerArea, {kKindHangar}));
        theatretest::buildTheatre(model, layout);
        TargetTypeRecord& hangar = *model.types.record(kKindHangar);
        hangar.maxVisibleDist = 2000.0f;
        hangar.collidable = 1;
        hangar.animation = -1;
        hangar.effect = -1;
        for (int a = 0; a < kAreas; ++a) {
            TargetAreaRecord& area = *model.areas.record(a);
            const double angle = 6.2831853 * a / kNearAreas;
            const double r = a < kNearAreas ? 1500.0 : 20000.0 + 100.0 * a;
            area.position[0] = 50000.0 + r * std::cos(angle);
            area.position[1] = 50000.0 + r * std::sin(angle);
            area.drawDistanceSquared = 2500.0f * 2500.0f;
            boxClear(area.bounds);
            for (int t = 0; t < kTargetsPerArea; ++t) {
                TargetRecord& target = *area.targets.items[t];
                target.x = 40.0f * static_cast<float>(t % 10) - 200.0f;
                target.y = 40.0f * static_cast<float>(t / 10) - 100.0f;
                target.z = 10.0f;
                target.box = Box3{{target.x + 5, target.y + 5, 20}, {target.x - 5, target.y - 5, 10}};
                target.modelInstance = &instances[static_cast<size_t>(a * kTargetsPerArea + t)];
                boxUnion(area.bounds, target.box);
            }
        }
        model.flight.gfx = &gfx;
        model.flight.env = &env;
        model.lastFrameTime = 0.02f;
    }
    ~BenchTheatre() {
        for (TargetRecord* t = model.pool.begin(); t != model.pool.end(); ++t) t->modelInstance = nullptr;
    }
    std::vector<CountingInstance> instances;
    BenchGfx gfx;
    testkit::NoopEnv env;
    TargetAreaModel model;
};

void BM_DrawTargets(benchmark::State& state) {
    BenchTheatre theatre;
    for (auto _ : state) theatre.model.tamDrawTargets();
    int drawn = 0;
    for (const CountingInstance& i : theatre.instances) drawn += i.draws > 0 ? 1 : 0;
    state.counters["targets_drawn"] = drawn;
    state.SetItemsProcessed(state.iterations() * kAreas * kTargetsPerArea);
}
BENCHMARK(BM_DrawTargets)->Unit(benchmark::kMicrosecond);

void BM_IntersectTargetsMissingAllAreas(benchmark::State& state) {
    BenchTheatre theatre;
    // A bullet's step 200 m above the camera, far from every area's targets.
    const double a[3] = {50010.0, 50030.0, 500.0}, b[3] = {50000.0, 50000.0, 500.0};
    double hit[3];
    for (auto _ : state) benchmark::DoNotOptimize(theatre.model.tamIntersectTargets(a, b, hit));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntersectTargetsMissingAllAreas)->Unit(benchmark::kNanosecond);

void BM_ReadSampleGroundTypeList(benchmark::State& state) {
    testkit::ScopedWorkingDir game(AIRHOST_GAME_DIR);
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    GroundTypes list;
    for (auto _ : state) {
        if (readGroundTypeList(list) != 4) {
            state.SkipWithError("the sample ground type list did not read");
            break;
        }
    }
    list.freeAll();
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ReadSampleGroundTypeList)->Unit(benchmark::kMicrosecond);

}  // namespace
