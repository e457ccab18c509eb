// The AI pilots' share of a simulation step: 100 AI pilots on hosts without dynamics (the pilot's
// think: its due decisions, its action and steering) with 50 hostile aircraft in an aircraft group of
// 256 slots; the average step, and the worst one, where all 100 decide and search at once. The whole
// step of 100 AI aircraft with their dynamics is BM_ObjUpdateObjects100Swifts (aircraft_bench.cpp).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "objects/Planemodel/pilot/enemy_search.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/module_state.h"
#include "support/module_globals.h"
#include "testing/noop_services.h"
#include "testing/route_group.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"

namespace {

constexpr int32_t kAircraftGroup = 1;

// Objects by handle; a scan visits the group's objects in handle order through the filter.
class ListObj final : public testkit::NoopObj {
public:
    GameObject* objGetObject(ObjectHandle handle) override {
        const auto it = objects.find(handle);
        return it != objects.end() ? it->second : nullptr;
    }
    ObjectHandle objFindObject(ObjectHandle, int32_t, const ObjectQuery* query) override {
        if (query == nullptr) return kNoObject;
        for (const auto& [handle, object] : objects) {
            if (objectHandleGroup(handle) != query->group) continue;
            if ((object->getObjectFlags() & query->statusMask) != query->statusMask) continue;
            if (query->filter == nullptr || query->filter(object, query->userValue) != 0) return handle;
        }
        return kNoObject;
    }
    std::map<ObjectHandle, GameObject*> objects;
};

// Every other aircraft is hostile; the pilots are friendly to the player.
class SidesMsn final : public testkit::NoopMsn {
public:
    int32_t msnGetRelationToPlayer(GameObject*) override { return 1; }
    int32_t msnGetObjectRelation(GameObject*, GameObject*) override { return 0; }
};

class AlwaysClearWld final : public testkit::NoopWld {
public:
    int32_t wldTerrainQuery(const double[3], const double[3]) override { return 1; }
};

struct PilotWorld {
    PilotWorld() {
        moduleGlobals().rnd = &rnd;
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.msn = &msn;
        s.wld = &wld;
        s.aircraftGroup = kAircraftGroup;
        s.landfixtureGroup = 2;
        group.add(0, planetest::kX, planetest::kY + 10000.0, 3000.0);
        group.add(0, planetest::kX + 10000.0, planetest::kY + 10000.0, 3000.0);
        for (int i = 0; i < 100; ++i) {
            auto& h = *hosts.emplace_back(std::make_unique<planetest::PilotHost>());
            const ObjectHandle handle = objectHandleMake(kAircraftGroup, i);
            h.setObjectID(handle);
            obj.objects[handle] = &h;
            h.start(&group, 2000.0 + 10.0 * i);
            h.body.position.x += 300.0 * (i % 10);
            h.body.position.y += 300.0 * (i / 10);
            h.state.forwardSpeed = 190.0f;
        }
        for (int i = 0; i < 50; ++i) {
            auto& f = *flyers.emplace_back(std::make_unique<testkit::StraightFlyer>());
            const ObjectHandle handle = objectHandleMake(kAircraftGroup, 100 + i);
            f.setObjectID(handle);
            f.position = DVec3{planetest::kX + 200.0 * i, planetest::kY + 6000.0, 2500.0};
            obj.objects[handle] = &f;
        }
    }
    ~PilotWorld() {
        objectModuleState() = ObjectModuleState{};
        moduleGlobals().rnd = nullptr;
    }

    testkit::ScriptedRnd rnd{0.5f};
    ListObj obj;
    SidesMsn msn;
    AlwaysClearWld wld;
    testkit::RouteGroup group;
    std::vector<std::unique_ptr<planetest::PilotHost>> hosts;
    std::vector<std::unique_ptr<testkit::StraightFlyer>> flyers;
};

// One step of the 100 pilots at 50 steps a second: each decides every 2 s.
void BM_AIPilots100Step(benchmark::State& state) {
    PilotWorld world;
    for (auto& h : world.hosts) h->state.stepTime = 0.02f;
    for (auto _ : state)
        for (auto& h : world.hosts) h->pilot.think();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AIPilots100Step)->Unit(benchmark::kMicrosecond);

// 100 AI pilots in 25 four-ships in close formation: each leader flies the route, its three wingmen
// their slots (40 m right and back, 80 m left and back, 120 m right and back) off it, all near their
// slots; one step at 50 steps a second.
void BM_AIPilots100InCloseFormation(benchmark::State& state) {
    PilotWorld world;
    const float slots[3][3] = {{40.0f, -40.0f, 0.0f}, {-80.0f, -80.0f, 0.0f}, {120.0f, -120.0f, 0.0f}};
    for (int i = 0; i < 100; ++i) {
        planetest::PilotHost& h = *world.hosts[static_cast<size_t>(i)];
        h.state.stepTime = 0.02f;
        h.type.flightControl.maxSpeedSL = 300.0f;
        const int lead = i - i % 4;
        if (i == lead) continue;
        const float* slot = slots[i % 4 - 1];
        const planetest::PilotHost& leader = *world.hosts[static_cast<size_t>(lead)];
        h.body.position = DVec3{leader.body.position.x + slot[0] + 3.0,
                                leader.body.position.y + slot[1] - 5.0, leader.body.position.z};
        h.flight.altitude = static_cast<float>(h.body.position.z);
        h.pilot.setWaypointSource(objectHandleMake(kAircraftGroup, lead));
        h.pilot.setVector(slot);
        h.pilot.beginAction(kActionFormation, nullptr);
    }
    for (auto _ : state)
        for (auto& h : world.hosts) h->pilot.think();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AIPilots100InCloseFormation)->Unit(benchmark::kMicrosecond);

// The worst step: all 100 decide and search the group at once.
void BM_AIPilots100DecideAndSearch(benchmark::State& state) {
    PilotWorld world;
    for (auto _ : state) {
        for (auto& h : world.hosts) {
            h->pilot.forceThink();
            h->pilot.clearTarget();
            aiSearchTimer() = kSearchTimerThreshold;
            h->pilot.think();
            h->pilot.searchEnemies();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AIPilots100DecideAndSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
