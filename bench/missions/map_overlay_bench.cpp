// The in-flight map overlay (msnDrawMap) over no-op graphics and a camera looking straight down: 64
// flights on the player's side, each awake with its icon on the map, 20 active airfields, the player's
// route of 16 waypoints and a full grid of 1 km lines over the 40 km view (target: under 50 us).
#include <benchmark/benchmark.h>

#include <deque>

#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/tests/theatre_builder.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/map_camera.h"
#include "testing/noop_services.h"
#include "testing/route_group.h"

namespace {

// Times one draw of the map overlay over a world that is built once and never changes between
// frames. Small doubles supply the camera and terrain, a fake object service holds one group per
// flight, and the mission control ties them together through raw pointers. Flight records reach
// their groups by formation id, and airfields and areas point at each other. The module values are
// global, so the world saves them before filling them in and restores them when it is destroyed.
constexpr int kFlights = 64;
constexpr int kAirfields = 20;

// Returns whatever camera it has been given, or null until one is set.
class CameraGfx final : public testkit::NoopGfx {
public:
    CameraObject* gfxGetCamera() override { return camera; }
    CameraObject* camera = nullptr;
};

// Hands out the address of its own entry, so it has to outlive any use of that pointer.
class GridTerrain final : public testkit::NoopTer {
public:
    GridTerrain() {
        entry.GridType = 1;
        entry.GridScale = 1000.0f;
    }
    int32_t terGetCurrentTerrain(TerrainEntry** out) override {
        *out = &entry;
        return 1;
    }
    TerrainEntry entry{};
};

class MapWorld {
public:
    MapWorld() {
        // The names are registered first because the lookups below ask for the same names.
        for (const char* name : {"FRIENDLY", "ENEMY", "NEUTRAL", "AIR", "IDENTIFIED"})
            obj.objRegisterStatusFlag(name);
        saved = missionModule();
        MissionModuleValues& v = missionModule();
        v.friendly = obj.objGetStatusFlags("FRIENDLY");
        v.enemy = obj.objGetStatusFlags("ENEMY");
        v.neutral = obj.objGetStatusFlags("NEUTRAL");
        v.allSides = v.friendly | v.enemy | v.neutral;
        v.flags.air = obj.objGetStatusFlags("AIR");
        v.flags.identified = obj.objGetStatusFlags("IDENTIFIED");
        gfx.camera = &camera;
        control.obj = &obj;
        control.gfx = &gfx;
        control.ter = &terrain;
        control.playerAlignment = static_cast<int32_t>(v.friendly);
        control.map.mapIconSize = 16;
        control.map.waypointIconSize = 12;
        control.status.flights.blockArrayAlloc(kFlights);
        // Equal to the number of flights, so every record lies before the first ground flight.
        control.status.firstGroundFlight = kFlights;
        for (int f = 0; f < kFlights; ++f) {
            AircraftMissionRecord* m = aircraftMissionCreate();
            m->size = 4;
            m->alignment = static_cast<int32_t>(v.friendly);
            m->waypointCount = 16;
            for (int w = 0; w < 16; ++w) {
                m->waypoints[w].command = static_cast<int16_t>(w % 3);
                // Flight 0's route runs from (1000, 1000) to (31000, 8500). The northernmost
                // routes end at y = 15500, so all lie within the view, which spans x from -4000 to
                // 36000 and y from 0 to 32000.
                m->waypoints[w].position[0] = 1000.0 + 2000.0 * w;
                m->waypoints[w].position[1] = 1000.0 + 1000.0 * (f % 8) + 500.0 * w;
            }
            control.missionData.aircraftMissions.listAppend(m);
            FlightRecord& flight = *control.status.flights.record(f);
            flightRecordInit(flight);
            flight.size = 4;
            flight.alive = 4;
            // A deque does not move its elements when it grows at the end, so the address given to
            // the object service below stays valid.
            testkit::RouteGroup& group = groups.emplace_back();
            group.setObjectFlags(v.friendly | v.flags.air);
            group.hasMotionState = group.hasInfo = true;
            group.position = DVec3{500.0 * f, 300.0 * f, 3000.0};
            group.heading = 0.1f * static_cast<float>(f);
            // This id is the link between the record and its group, which is added under the same
            // number, 100 to 163.
            flight.formation = 100 + f;
            obj.add(flight.formation, &group);
        }
        control.missionData.playerMissionIndex = 0;
        std::vector<std::vector<theatretest::TargetSetup>> areas(
            kAirfields, std::vector<theatretest::TargetSetup>{{kKindLargeRunway}});
        // Has to come before the loop, which looks up the areas and their targets by index.
        theatretest::buildTheatre(control.targetModel, areas);
        control.targetModel.airfields.blockArrayAlloc(kAirfields);
        for (int a = 0; a < kAirfields; ++a) {
            TargetAreaRecord& area = *control.targetModel.areas.record(a);
            area.active = 1;
            area.alignment = static_cast<int32_t>(a % 2 == 0 ? v.friendly : v.enemy);
            // The airfields run diagonally from (0, 30000) to (28500, 3400), all inside the view,
            // with the sides alternating.
            area.position[0] = 1500.0 * a;
            area.position[1] = 30000.0 - 1400.0 * a;
            AirfieldRecord& field = *control.targetModel.airfields.record(a);
            field.ownerArea = a;
            // Each area was built with a single target, the runway, so the first item is the one
            // to use.
            field.runwayTarget = area.targets.items[0];
            field.runwayTarget->active = 1;
            area.airfield = &field;
        }
    }
    ~MapWorld() {
        // The control is a member and is destroyed after this body, so its destructor finds these
        // two pointers null.
        control.gfx = nullptr;
        control.ter = nullptr;
        control.targetModel.tamFreeAll();
        missionModule() = saved;
    }

    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::FakeObj obj;
    CameraGfx gfx;
    GridTerrain terrain;
    testkit::MapCamera camera{16000.0, 16000.0, 40.0f};  // 40 km by 32 km: 41 and 33 grid lines
    MissionControlBase control;
    std::deque<testkit::RouteGroup> groups;
    MissionModuleValues saved;
};

void BM_MsnDrawMap(benchmark::State& state) {
    MapWorld world;
    for (auto _ : state) world.control.msnDrawMap();
}
BENCHMARK(BM_MsnDrawMap)->Unit(benchmark::kMicrosecond);

}  // namespace
