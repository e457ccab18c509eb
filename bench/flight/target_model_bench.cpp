// The theatre model's hot paths: a target looked up by handle (the ground-target queries and the
// damage code do it for every hit, search and draw) over handles of which some name nothing, and
// the recount of every area (after a day of damage, a restored snapshot or a campaign step) over a
// theatre of 500 areas of 40 targets with air-defence sites among them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "missions/core/target_area_model.h"
#include "missions/core/tests/theatre_builder.h"

namespace {

using theatretest::TargetSetup;

constexpr int kAreas = 500;
constexpr int kTargetsPerArea = 40;

// Areas of buildings, runways and sites: every fifth target an air defence, a third of them found.
std::vector<std::vector<TargetSetup>> largeTheatre() {
    std::mt19937 random(7);
    std::vector<std::vector<TargetSetup>> areas(kAreas);
    for (auto& area : areas) {
        for (int t = 0; t < kTargetsPerArea; ++t) {
            const int16_t kind = t % 5 == 0 ? static_cast<int16_t>(kKindEwRadar + random() % 4)
                                            : static_cast<int16_t>(1 + random() % 31);
            const int16_t detection = static_cast<int16_t>(random() % 3 == 0 ? 1 : 0);
            const int16_t damage = static_cast<int16_t>(random() % 10 == 0 ? 100 : random() % 60);
            area.push_back({kind, detection, damage});
        }
    }
    return areas;
}

void BM_TargetRecordByHandle(benchmark::State& state) {
    TargetAreaModel model;
    theatretest::buildTheatre(model, largeTheatre());
    std::mt19937 random(11);
    std::vector<TargetHandle> handles(4096);
    for (TargetHandle& h : handles) {
        const uint32_t pick = random() % 10;
        if (pick == 0) {
            h = -1;
        } else if (pick == 1) {
            h = targetHandleMake(kAreas + static_cast<int32_t>(random() % 100), 0);  // no such area
        } else {
            h = targetHandleMake(static_cast<int32_t>(random() % kAreas),
                                 static_cast<int32_t>(random() % (kTargetsPerArea + 4)));
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.tamGetTargetRecord(handles[i]));
        i = (i + 1) & (handles.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TargetRecordByHandle);

void BM_RecountAllAreas(benchmark::State& state) {
    TargetAreaModel model;
    theatretest::buildTheatre(model, largeTheatre());
    for (auto _ : state) {
        model.tamRecountAll();
        benchmark::DoNotOptimize(model.areas.record(0)->featureMask);
    }
    state.SetItemsProcessed(state.iterations() * kAreas * kTargetsPerArea);
}
BENCHMARK(BM_RecountAllAreas)->Unit(benchmark::kMicrosecond);

}  // namespace
