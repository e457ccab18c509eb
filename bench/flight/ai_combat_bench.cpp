// AI aircraft in a fight, stepped through the object manager on one core (compass: 100 AI aircraft and
// 500 ground units under 2 ms a step): 50 Swifts against 50 over Selkie's southern sea, guns only,
// in pairs on combat air patrols flying at each other, on the real object types of the sample game
// (the world of the combat tests: Entityhub, Planemodel, Roundmodel, Rocketmodel, the light objects,
// Landscape, Theatre, Skyweather; graphics, particles and sounds do nothing). Twenty seconds of the
// fight are flown untimed, so that the pairs have merged and rounds are in flight; then each of 600
// steps of 1/60 s is timed: the mean (aim under 1 ms), the worst step, the rounds fired and the
// aircraft still flying. The second case adds 500 static ground units of the sample's types (search
// and guidance radars, launchers, guns; half of each side) spread under the fight (aim under 2 ms).
// In the same world, measured on the real models: 100 Swifts rolling on their gear along Selkie Field's
// runway (aim under 0.3 ms a step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "platform/os/file.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmUpSteps = 1200;
constexpr int kTimedSteps = 600;

// The combat tests' world, brought up outside a test.
class CombatBenchWorld final : public AirCombatWorld {
public:
    using AirCombatWorld::aircraft;
    using AirCombatWorld::events;
    using AirCombatWorld::frame;
    void TestBody() override {}
    // The sample's object list with room for the fight: its aircraft group holds 64, its ground unit
    // group 256.
    bool up() {
        std::string list;
        if (!plat::os::readWholeFile((std::string(AIRHOST_GAME_DIR) + "/ObjectList.ini").c_str(), list))
            return false;
        for (const auto& [group, size] :
             {std::pair<const char*, const char*>{"AircraftGroup", "128"}, {"LandfixtureGroup", "1024"}}) {
            const size_t at = list.find(std::string("GroupName=") + group);
            const size_t field = at == std::string::npos ? at : list.find("GroupSize=", at);
            if (field == std::string::npos) return false;
            const size_t end = list.find_first_of("\r\n", field);
            list.replace(field, end - field, std::string("GroupSize=") + size);
        }
        if (!plat::os::writeWholeFile((core.dir.path() + "/BenchObjectList.ini").c_str(), list.data(),
                                      list.size()))
            return false;
        objectList = "BenchObjectList.ini";
        SetUp();
        return obj != nullptr && aircraftType >= 0 && !::testing::Test::HasFatalFailure();
    }
    void down() { TearDown(); }
    // The aircraft measured on their real models (the real graphics engine, headless) and their
    // types' per-flight data loaded, as a flight loads them: the gear's wheels where the models have
    // them. Called before up(); loadTypes() after it.
    void onModels() { realGraphics = true; }
    void loadTypes() { loadAircraftTypes(); }
    // The objects' step alone (no world manager update, no removal pass).
    void objectStep(float dt) { obj->objUpdateObjects(dt); }

    // 25 pairs a side in a block of 5 x 5 pairs, 300 m apart, 2,500..3,700 m high, the sides 8 km
    // apart heading at each other.
    void fight() {
        rnd->rndSetSeed(7);
        for (int side = 0; side < 2; ++side) {
            const double x0 = side == 0 ? 10000.0 : 18000.0;
            const float heading = side == 0 ? kPi / 2 : -kPi / 2;
            for (int pair = 0; pair < 25; ++pair) {
                const DVec3 lead{x0, 7800.0 + 600.0 * (pair % 5), 2500.0 + 300.0 * (pair / 5)};
                testkit::RouteGroup& flight = patrol(lead, heading);
                for (int wing = 0; wing < 2; ++wing) {
                    const DVec3 at{lead.x + (side == 0 ? -150.0 : 150.0) * wing, lead.y + 150.0 * wing,
                                   lead.z};
                    swift(flight, side == 0 ? "Blue" : "Red", at, heading, side == 0 ? "FRIENDLY" : "ENEMY",
                          pair % 5);
                }
            }
        }
    }

    // 500 static units of the sample's first four ground types over a 20 x 12 km square under the
    // fight, every other one of each side.
    int groundUnits() {
        const int32_t type = obj->objFindObjectType("Landfixture");
        const int32_t group = obj->objFindObjectGroup("LandfixtureGroup");
        if (type < 0 || group < 0) return 0;
        uint32_t seed = 2024;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0;
        };
        int made = 0;
        for (int i = 0; i < 500; ++i) {
            GroundUnitCreateParams p{};
            p.head.position = DVec3{4000.0 + next() * 20000.0, 3000.0 + next() * 12000.0, 0.0};
            p.head.heading = static_cast<float>(next() * 6.28);
            p.head.flags = obj->objGetStatusFlags(i % 2 == 0 ? "FRIENDLY" : "ENEMY");
            p.groundType = i % 4;
            p.placement = -1;
            if (obj->objCreateObject(type, group, &p) != kNoObject) ++made;
        }
        return made;
    }

    // 100 Swifts standing on Selkie Field's runway (east, 2,000 m long, its middle at (16,200,
    // 15,400)) in two lines 14 m apart, 36 m between aircraft, waiting for take-off clearance on a
    // route from the runway.
    void onTheRunway() {
        startOnGround = 1;
        for (int i = 0; i < 100; ++i) {
            const double x = 16200.0 - 950.0 + 36.0 * (i / 2), y = 15400.0 + (i % 2 == 0 ? -7.0 : 7.0);
            const double z = std::max(0.0f, ter->terGetHeight(x, y));
            testkit::RouteGroup& route = flights.emplace_back();
            route.add(5, x, y, z);
            route.add(0, x + 12000.0, y + 4000.0, 1500.0);
            route.current = 1;
            route.order = 1;
            swift(route, "Roller", DVec3{x, y, z}, kPi / 2, "FRIENDLY", 2);
        }
        startOnGround = 0;
    }
    MotionState* motion(ObjectHandle h) const { return part<MotionState>(object(h), kInterfaceMotionState); }
    VehiclePart* vehicle(ObjectHandle h) const { return part<VehiclePart>(object(h), kInterfaceVehicle); }
    // Aircraft active with a wheel on the ground.
    int onTheirWheels() const {
        int n = 0;
        for (ObjectHandle h : aircraft) {
            auto* info = part<ObjectInfo>(object(h), kInterfaceObjectInfo);
            if (flying(h) && info != nullptr && info->getProperty(35) != 0) ++n;
        }
        return n;
    }

    int stillFlying() const {
        return static_cast<int>(
            std::count_if(aircraft.begin(), aircraft.end(), [this](ObjectHandle h) { return flying(h); }));
    }
    int roundsFired() const {
        int n = 0;
        for (ObjectHandle h : aircraft) n += rounds(h);
        return n;
    }
};

void runFight(benchmark::State& state, bool withGround) {
    CombatBenchWorld world;
    if (!world.up()) {
        state.SkipWithError("the sample game's object types did not load");
        return;
    }
    world.fight();
    const int units = withGround ? world.groundUnits() : 0;
    for (int i = 0; i < kWarmUpSteps; ++i) world.frame(kStep);
    const int roundsBefore = world.roundsFired();
    double worst = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(kStep);
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["rounds_fired"] = world.roundsFired() - roundsBefore;
    state.counters["kills"] = world.events(kMissionEventKill);
    state.counters["flying"] = world.stillFlying();
    state.counters["ground_units"] = units;
    world.down();
}

void BM_AICombat100Aircraft(benchmark::State& state) { runFight(state, false); }
BENCHMARK(BM_AICombat100Aircraft)->Iterations(kTimedSteps)->Unit(benchmark::kMillisecond);

void BM_AICombat100AircraftOver500GroundUnits(benchmark::State& state) { runFight(state, true); }
BENCHMARK(BM_AICombat100AircraftOver500GroundUnits)->Iterations(kTimedSteps)->Unit(benchmark::kMillisecond);

// Gear and ground contact through the real Theatre and Landscape: the object manager's step of 100
// Swifts rolling on their three legs along Selkie Field's runway (AI aircraft, flight-model level 1;
// each leg's height, normal and surface from the world manager over the terrain, its spring, damper,
// friction, brakes and steering; the airframe's ground contact), aim under 0.3 ms a step on one core.
// Settled on their wheels for a second, then put back on their spots at 30 m/s down the runway every
// 64 steps (outside the timing). Counters: the aircraft on their wheels just before they are put
// back (the mean over the runs; they rebound off their struts for a few steps after each), the
// aircraft intact at the end, the worst step.
void BM_Gear100SwiftsRollingOnSelkieRunway(benchmark::State& state) {
    CombatBenchWorld world;
    world.onModels();
    if (!world.up()) {
        state.SkipWithError("the sample game's object types did not load");
        return;
    }
    world.loadTypes();
    world.onTheRunway();
    for (int i = 0; i < 60; ++i) world.frame(kStep);
    std::vector<std::pair<MotionState*, VehiclePart*>> parts;
    std::vector<DVec3> spots;
    for (ObjectHandle h : world.aircraft) {
        MotionState* m = world.motion(h);
        VehiclePart* v = world.vehicle(h);
        if (m == nullptr || v == nullptr) continue;
        parts.emplace_back(m, v);
        m->getPosition(&spots.emplace_back());
    }
    if (parts.size() != 100 || world.onTheirWheels() != 100) {
        state.SkipWithError("the Swifts do not stand on their wheels");
        world.down();
        return;
    }
    const Vec3 rolling{0.0f, 30.0f, 0.0f};
    int64_t steps = 0;
    double worst = 0.0, onWheels = 0.0;
    int runs = 0;
    for (auto _ : state) {
        if ((steps++ & 63) == 0) {
            state.PauseTiming();
            if (steps > 1) {
                onWheels += world.onTheirWheels();
                ++runs;
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                parts[i].first->setPosition(&spots[i]);
                parts[i].second->setBodyVelocity(&rolling);
            }
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        world.objectStep(kStep);
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["on_wheels"] = runs > 0 ? onWheels / runs : 0.0;
    state.counters["intact"] = world.stillFlying();
    state.counters["worst_ms"] = worst;
    state.SetItemsProcessed(state.iterations() * 100);
    world.down();
}
BENCHMARK(BM_Gear100SwiftsRollingOnSelkieRunway)->Unit(benchmark::kMicrosecond);

}  // namespace
