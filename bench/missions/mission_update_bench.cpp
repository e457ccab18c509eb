// Mission control's frame: msnUpdate of a mission-control object on the core over 64 flights (32
// made as formations of four on the test aircraft type, through the real Entityhub and
// Flightgroup.so; 32 never made) and a theatre of 500 areas (target: under 0.2 ms a frame); and
// msnLogEvent with every other event merged into the one before.
#include <benchmark/benchmark.h>

#include "bench/missions/mission_flights_world.h"

namespace {

constexpr int kFormations = 32;
constexpr int kFlights = 64;
constexpr int kMembers = 4;
constexpr int kAreas = 500;

void BM_MissionUpdate(benchmark::State& state) {
    benchworld::MissionFlightsWorld<MissionControlBase> world(kFlights, kFormations, kAreas, kMembers);
    int pending = 0;
    for (int f = 0; f < kFormations; ++f)
        pending += world.control.status.flights.record(f)->status == 0 ? 1 : 0;
    for (auto _ : state) world.control.msnUpdate(0.02f);
    state.counters["flights"] = kFlights;
    state.counters["pending"] = pending;
}
BENCHMARK(BM_MissionUpdate)->Unit(benchmark::kMicrosecond);

void BM_LogEventWithMerging(benchmark::State& state) {
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    MissionControlBase control;
    control.status.events.blockArrayAlloc(512);
    MissionEvent e{};
    e.kind = kMissionEventBulletHit;
    e.count = 1;
    e.object = 5;
    e.other = 9;
    int64_t n = 0;
    for (auto _ : state) {
        // Every other event repeats the last one in the same frame; the log starts again when full.
        e.mergeFlag = static_cast<int16_t>(n & 1);
        if ((n & 1) == 0) control.missionTime += 0.02f;
        benchmark::DoNotOptimize(control.msnLogEvent(&e));
        if (control.status.eventCount >= 512) control.status.eventCount = 0;
        ++n;
    }
}
BENCHMARK(BM_LogEventWithMerging);

}  // namespace
