// The network mission controls in flight, on a network layer that does nothing (testkit::NoopNet):
// the co-operative frame (`msnUpdate` of Netsortie's control over its four flights of four made on
// the test aircraft type through the real Entityhub and Flightgroup.so; target under 5 us a frame);
// the placement of the other machines' aircraft into their formations when the flight starts (64
// network copies into 16 formations of four over the object manager double; under 100 us); the
// dogfight frame (`msnUpdate` of Netmelee's control with the player's aircraft flying; under 2 us);
// and a logged weapon launch with what it sends to the other machines (under 1 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/missions/mission_flights_world.h"
#include "missions/Netmelee/netmelee_control.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "support/standard_object_ids.h"
#include "testing/fake_obj.h"
#include "testing/route_group.h"

namespace {

void BM_NetsortieUpdateFourFlightsOfFour(benchmark::State& state) {
    benchworld::MissionFlightsWorld<NetsortieControl> world(4, 4, 50, 4);
    testkit::NoopNet net;
    world.control.net = &net;
    world.control.isHost = 1;
    world.control.readyCountdown = 0;
    world.control.startCountdown = 0;
    for (auto _ : state) world.control.msnUpdate(0.02f);
    world.control.net = nullptr;
}
BENCHMARK(BM_NetsortieUpdateFourFlightsOfFour)->Unit(benchmark::kMicrosecond);

void BM_NetsortiePlaceRemoteAircraft64(benchmark::State& state) {
    constexpr int kFormations = 16;
    constexpr ObjectFlags kRemote = 0x40;
    const ObjectFlags savedRemote = missionModule().flags.remoteObject;
    const StandardObjectIds savedIds = standardObjectIds();
    missionModule().flags.remoteObject = kRemote;
    standardObjectIds().aircraftGroup = 1;
    testkit::FakeObj obj;
    NetsortieControl control;
    control.obj = &obj;
    control.status.flights.blockArrayAlloc(kFormations);
    std::vector<std::unique_ptr<testkit::RouteGroup>> formations;
    for (int f = 0; f < kFormations; ++f) {
        control.missionData.aircraftMissions.listAppend(aircraftMissionCreate());
        auto& group = *formations.emplace_back(std::make_unique<testkit::RouteGroup>());
        group.members.assign(4, kNoObject);
        obj.add(objectHandleMake(2, f), &group);
        control.status.flights.record(f)->formation = objectHandleMake(2, f);
    }
    std::vector<std::unique_ptr<testkit::OrderedObject>> aircraft;
    for (int i = 0; i < 4 * kFormations; ++i) {
        auto& a = *aircraft.emplace_back(std::make_unique<testkit::OrderedObject>());
        a.hasInfo = true;
        a.properties = {{42, i / 4}, {43, i % 4}};
        a.setObjectFlags(kRemote);
        obj.add(objectHandleMake(1, i), &a);
    }
    for (auto _ : state) control.coopPlaceRemoteAircraft();
    state.counters["placed"] = control.status.flights.record(kFormations - 1)->alive;
    control.status.flights.blockArrayFree();
    control.msnClearMissions();
    control.obj = nullptr;
    standardObjectIds() = savedIds;
    missionModule().flags.remoteObject = savedRemote;
}
BENCHMARK(BM_NetsortiePlaceRemoteAircraft64)->Unit(benchmark::kMicrosecond);

void BM_NetmeleeUpdate(benchmark::State& state) {
    testkit::NoopNet net;
    testkit::FakeObj obj;
    testkit::OrderedObject player;
    obj.add(objectHandleMake(1, 0), &player);
    NetmeleeControl control;
    control.net = &net;
    control.obj = &obj;
    control.missionData.aircraftMissions.listAppend(aircraftMissionCreate());
    control.status.flights.blockArrayAlloc(1);
    control.readyCountdown = 0;
    control.running = 1;
    control.playerObject = objectHandleMake(1, 0);
    for (auto _ : state) control.msnUpdate(0.02f);
    control.status.flights.blockArrayFree();
    control.msnClearMissions();
    control.net = nullptr;
    control.obj = nullptr;
}
BENCHMARK(BM_NetmeleeUpdate)->Unit(benchmark::kNanosecond);

void BM_NetsortieLogLaunchWithSends(benchmark::State& state) {
    testkit::NoopNet net;
    NetsortieControl control;
    control.net = &net;
    control.running = 1;
    control.status.events.blockArrayAlloc(512);
    MissionEvent e{};
    e.kind = kMissionEventWeaponLaunched;
    e.count = 1;
    e.object = 5;
    e.other = 9;
    e.reporterValue = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(control.msnLogEvent(&e));
        if (control.status.eventCount >= 512) control.status.eventCount = 0;
    }
    control.net = nullptr;
}
BENCHMARK(BM_NetsortieLogLaunchWithSends)->Unit(benchmark::kNanosecond);

}  // namespace
