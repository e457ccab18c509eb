// The object manager's frame over 600 objects of a framework-based type, loaded for real (Entityhub
// and the test object type): one update of every object (a rigid-body step each), the queries of 100
// aircraft-like objects (each a nearest and a best-direction search over 500 ground objects), the
// removal pass, and the three together as one frame; and the queries once more with a filter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "testing/core_bringup.h"

namespace {

constexpr int kAircraft = 100;
constexpr int kGround = 500;

class ObjectWorld {
public:
    ObjectWorld() {
        core.install(ENTITYHUB_MODULE, "Entityhub.so");
        core.install(OBJECT_TYPE_MODULE, "Objects/Testtypea.so");
        core.dir.write("Objects/Bench.ini", "[StatusFlags]\nStatusFlag01=AIR\nStatusFlag02=GROUND\n"
                                            "[Object001]\nObjectDLLName=Testtypea\n"
                                            "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=128\n"
                                            "ObjectFlags=AIR\n"
                                            "[ObjectGroup002]\nGroupName=LandfixtureGroup\nGroupSize=512\n"
                                            "ObjectFlags=GROUND\n");
        core.load("Entityhub");
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory("Objects");
        obj->objLoadObjectList("Bench.ini");
        obj->objInitObjectTypes();
        uint32_t seed = 77;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0;
        };
        ObjectCreateParams p{};
        std::strcpy(p.name, "bench");
        for (int i = 0; i < kAircraft; ++i) {
            p.position = DVec3{next() * 40000.0, next() * 40000.0, 500.0 + next() * 5000.0};
            p.heading = static_cast<float>(next() * 6.28);
            p.speed = 200.0f;
            aircraft.push_back(obj->objCreateObject(0, 0, &p));
        }
        for (int i = 0; i < kGround; ++i) {
            p.position = DVec3{next() * 40000.0, next() * 40000.0, 0.0};
            p.speed = 0.0f;
            obj->objCreateObject(0, 1, &p);
        }
    }
    ~ObjectWorld() {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
    }
    // Every aircraft asks for the nearest ground object and the one best in front of it, with or
    // without a filter (one that accepts every object it is asked about).
    int queries(ObjectQueryFilter filter = nullptr) {
        int found = 0;
        for (ObjectHandle a : aircraft) {
            void* part = nullptr;
            obj->objGetObjectInterface(a, kInterfaceMotionState, &part);
            auto* motion = static_cast<MotionState*>(part);
            DVec3 position;
            Vec3 forward;
            motion->getPosition(&position);
            motion->getForwardVector(&forward);
            ObjectQuery q{};
            q.group = 1;
            q.statusMask = 0x2;
            q.position[0] = position.x;
            q.position[1] = position.y;
            q.position[2] = position.z;
            q.filter = filter;
            q.kind = kQueryNearest;
            found += obj->objFindObject(-1, 1, &q) != kNoObject;
            q.kind = kQueryBestDirection;
            q.maxDistance = 20000.0;
            q.minDot = 0.5f;
            q.direction[0] = forward.x;
            q.direction[1] = forward.y;
            q.direction[2] = forward.z;
            found += obj->objFindObject(-1, 1, &q) != kNoObject;
        }
        return found;
    }

    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    std::vector<ObjectHandle> aircraft;
};

void BM_ObjUpdateObjects(benchmark::State& state) {
    ObjectWorld world;
    for (auto _ : state) world.obj->objUpdateObjects(0.02f);
    state.SetItemsProcessed(state.iterations() * (kAircraft + kGround));
}
BENCHMARK(BM_ObjUpdateObjects)->Unit(benchmark::kMicrosecond);

void BM_ObjFindObjectQueries(benchmark::State& state) {
    ObjectWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(world.queries());
    state.SetItemsProcessed(state.iterations() * 2 * kAircraft);
}
BENCHMARK(BM_ObjFindObjectQueries)->Unit(benchmark::kMicrosecond);

int acceptAll(GameObject*, intptr_t) { return 1; }

void BM_ObjFindObjectQueriesFiltered(benchmark::State& state) {
    ObjectWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(world.queries(acceptAll));
    state.SetItemsProcessed(state.iterations() * 2 * kAircraft);
}
BENCHMARK(BM_ObjFindObjectQueriesFiltered)->Unit(benchmark::kMicrosecond);

void BM_ObjRemoveDeadObjects(benchmark::State& state) {
    ObjectWorld world;
    for (auto _ : state) world.obj->objRemoveDeadObjects();
    state.SetItemsProcessed(state.iterations() * (kAircraft + kGround));
}
BENCHMARK(BM_ObjRemoveDeadObjects)->Unit(benchmark::kMicrosecond);

// A whole frame of the three.
void BM_ObjectFrame(benchmark::State& state) {
    ObjectWorld world;
    for (auto _ : state) {
        world.obj->objUpdateObjects(0.02f);
        benchmark::DoNotOptimize(world.queries());
        world.obj->objRemoveDeadObjects();
    }
}
BENCHMARK(BM_ObjectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
