// Ground vehicles, alone and with ships: 500 trucks in convoys of 8 (each convoy's lead driving a
// square route of its group, the others following their leaders to their slots 30 m apart), and in
// the second benchmark 20 ships as well (two carriers, each leading a group of nine warships in line
// astern 400 m apart) sailing square routes, stepped through the object manager (Entityhub,
// Landfixture for the type list, Landvehicle and Shipmodel, loaded for real) at 60 Hz after 10 s of
// simulated time, with services that do nothing. Aim: a mean step under 1 ms on one core.
#include <benchmark/benchmark.h>

#if defined(SHIP_BENCH_MODULES)

#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/null_model_object.h"
#include "testing/route_group.h"

namespace {

// Builds a world of convoys and optional fleets out of generated option files, then times one step
// of it. FleetWorld registers the do-nothing services, loads the object manager and creates each
// group: the first unit made becomes its lead, and the rest take that lead as their waypoint
// source with a fixed offset. A step is objUpdateObjects followed by follow(), which reads where
// the leads now are and moves their routes on. The benchmarks check the counts of created units,
// run the world in untimed, and then time that same pair of calls.
constexpr int kVehicles = 500;
constexpr int kConvoy = 8;
constexpr int kShips = 20;
// The ship count should be a multiple of this, since the constructor makes whole fleets: asking
// for 15 ships would create 20.
constexpr int kFleet = 10;
constexpr float kStep = 1.0f / 60.0f;

class FleetGfx final : public testkit::NoopGfx {
public:
    int gfxLoadModel(const char*, const char*, int) override { return 0; }
    // Every model number leads to this one shared source, which the service owns; only the
    // instances are allocated.
    ModelObject* gfxGetModel(int) override { return &source_; }
    ModelObject* gfxCreateModelInstance(int) override { return new testkit::NullModelObject(); }
    // Counterpart of gfxCreateModelInstance: frees the instance and clears the caller's pointer,
    // so a second call through the same pointer deletes null and does nothing.
    void gfxDeleteModelInstance(ModelObject** model) override {
        if (model == nullptr) return;
        delete *model;
        *model = nullptr;
    }

private:
    testkit::NullModelObject source_;
};

class FleetWorld {
public:
    // Works in a fixed order: modules and option files are written and services registered before
    // Entityhub loads, and the type and group numbers are looked up once the types are
    // initialised. With fleetShips 0 the fleet loop makes no pass.
    explicit FleetWorld(int fleetShips) {
        core.install(ENTITYHUB_MODULE, "Entityhub.so");
        core.install(LANDFIXTURE_MODULE, "Landfixture.so");
        core.install(LANDVEHICLE_MODULE, "Landvehicle.so");
        core.install(SHIPMODEL_MODULE, "Shipmodel.so");
        // All units go into the one LandfixtureGroup, whose 1024 places leave room for the 500
        // trucks and 20 ships.
        core.dir.write("Objects.ini",
                       "[StatusFlags]\nStatusFlag01=GROUND\nStatusFlag02=AIR\nStatusFlag03=ENEMY\n"
                       "[Object001]\nObjectDLLName=Landfixture\n[Object002]\nObjectDLLName=Landvehicle\n"
                       "[Object003]\nObjectDLLName=Shipmodel\n"
                       "[ObjectGroup001]\nGroupName=LandfixtureGroup\nGroupSize=1024\nObjectFlags=GROUND\n");
        core.dir.write("Landfixture.ini",
                       "[LandfixtureData]\nDataDirectory=.\nLandfixtureTypeList=Types.ini\n"
                       "[GroundMobile]\nDetailMovementDist=1500\nGroundRoughness=0.02\n"
                       "[Shipmodel]\nDetailMovementDist=2000\nWaterRoughness=0.01\n");
        // The order here fixes the groundType numbers used below, which count from 0: TRUCK is 0,
        // WARSHIP 1 and CARRIER 2.
        core.dir.write("Types.ini", "[Object001]\nObjectName=TRUCK\nObjectDataFile=Truck.ini\n"
                                    "[Object002]\nObjectName=WARSHIP\nObjectDataFile=Warship.ini\n"
                                    "[Object003]\nObjectName=CARRIER\nObjectDataFile=Carrier.ini\n");
        // This text ends inside [Hull], so the SystemName lines that the carrier adds directly
        // after it belong to that section. Anything put between them that opens a new section
        // would move them.
        const std::string ship =
            "[LandfixtureData]\nEmptyMass=2000000\nComponent[001]=Hull\n"
            "[Hull]\nMaxExtentPosition=6,40,12\nMinExtentPosition=-6,-40,0\nDamageRating=DESTROYED\n";
        const std::string sailing =
            "[MissionData]\nLandfixtureRole=WARSHIP\n"
            "[DetectSystem]\nTargetType=GROUND\nVisualRange=10000\nMaxVisibleDistance=20000\n"
            "[MovementSystem]\nMaxRoadSpeed=15\nMaxOffRoadSpeed=12\nPowerAvailable=20000000\n"
            "MaxDeceleration=1\nMaxTurnRate=10\nSuspensionConstant=2\n";
        core.dir.write("Warship.ini", ship + sailing);
        core.dir.write(
            "Carrier.ini",
            ship +
                "SystemName[001]=Deck\nSystemName[002]=Bow\nSystemName[003]=Waist\nSystemName[004]=Wire\n"
                "[Deck]\nSystemType=FLIGHT_DECK\nFlightDeckHeight=18\nFlightDeckLength=240\n"
                "FlightDeckWidth=40\n"
                "[Bow]\nSystemType=CATAPULT\nCatapultID=1\nStartPosition=-5,40,18\nEndPosition=-5,110,18\n"
                "[Waist]\nSystemType=CATAPULT\nCatapultID=2\nStartPosition=8,40,18\nEndPosition=8,110,18\n"
                "[Wire]\nSystemType=ARRESTER_CABLE\nStartPosition=-15,-80,18\nEndPosition=15,-80,18\n" +
                sailing);
        core.dir.write(
            "Truck.ini",
            "[LandfixtureData]\nEmptyMass=7000\nComponent[001]=Body\n"
            "[Body]\nMaxExtentPosition=1.2,3,2.5\nMinExtentPosition=-1.2,-3,0\nDamageRating=DESTROYED\n"
            "[DetectSystem]\nTargetType=GROUND\nVisualRange=3000\nMaxVisibleDistance=3000\n"
            "[MovementSystem]\nMaxRoadSpeed=20\nMaxOffRoadSpeed=10\nPowerAvailable=150000\n"
            "MaxDeceleration=4\nMaxTurnRate=30\nSuspensionConstant=8\n");
        // The services are members of this object, so they have to stay registered only while it
        // lives; the destructor unregisters them.
        core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        core.im().imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        core.im().imRegisterInterface("ENV", static_cast<EnvInterface*>(&env), nullptr);
        core.load("Entityhub");
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        obj->objLoadObjectList("Objects.ini");
        obj->objInitObjectTypes();
        const int32_t type = obj->objFindObjectType("Landvehicle");
        const int32_t group = obj->objFindObjectGroup("LandfixtureGroup");
        const ObjectFlags enemy = obj->objGetStatusFlags("GROUND+ENEMY");
        for (int first = 0; first < kVehicles; first += kConvoy) {
            // The convoy's route: a 2 km square around its start, on a grid of starts 3 km apart.
            const int c = first / kConvoy;
            // Eight convoys to a row: convoy 9 starts at (3000, 3000), and the last one, 62, at
            // (18000, 21000).
            const double x0 = 3000.0 * (c % 8), y0 = 3000.0 * (c / 8);
            // Each group is held by pointer because the units keep its address as their formation;
            // growing the vector moves the pointers, not the groups.
            groups.push_back(std::make_unique<testkit::RouteGroup>());
            testkit::RouteGroup& g = *groups.back();
            // The four corners are numbered 0 to 3 and the last is the start itself, so going from
            // 3 back to 0 closes the square.
            g.add(1, x0, y0 + 2000.0, 0.0, 8.0f, 20.0f);
            g.add(1, x0 + 2000.0, y0 + 2000.0, 0.0, 8.0f, 20.0f);
            g.add(1, x0 + 2000.0, y0, 0.0, 8.0f, 20.0f);
            g.add(1, x0, y0, 0.0, 8.0f, 20.0f);
            ObjectHandle lead = kNoObject;
            // The second bound cuts the last convoy short: 500 trucks make 63 convoys, and the one
            // starting at 496 has only 4.
            for (int k = 0; k < kConvoy && first + k < kVehicles; ++k) {
                GroundUnitCreateParams p{};
                p.head.position = DVec3{x0, y0 - 30.0 * k, 0.0};
                p.head.flags = enemy;
                p.groundType = 0;
                p.formation = &g;
                const ObjectHandle h = obj->objCreateObject(type, group, &p);
                GameObject* v = h != kNoObject ? obj->objGetObject(h) : nullptr;
                if (v == nullptr) continue;
                ++vehicles;
                // The lead is the first truck actually created, and it gets no follow order. If
                // truck 0 failed, truck 1 would lead.
                if (lead == kNoObject) {
                    lead = h;
                    continue;
                }
                void* order = nullptr;
                if (v->getInterface(kInterfaceAIOrder, &order) == 0) continue;
                // Matches the starting position, so a follower begins in its slot: truck 3 starts
                // 90 m behind y0 and its offset is -90.
                const float offset[3] = {0.0f, -30.0f * static_cast<float>(k), 0.0f};
                static_cast<AIOrderPart*>(order)->setWaypointSource(lead);
                static_cast<AIOrderPart*>(order)->setVector(offset);
            }
            // Pushed even when it is still kNoObject, so that leads[i] goes on belonging to
            // groups[i].
            leads.push_back(lead);
        }
        // The fleets: a carrier leading nine warships in line astern, on squares of 8 km off the
        // convoys' grid.
        const int32_t shipType = obj->objFindObjectType("Shipmodel");
        for (int first = 0; first < fleetShips; first += kFleet) {
            // The convoys' squares end at x = 23000. The fleets' squares cover 30000 to 38000 and
            // 40000 to 48000, so they don't overlap.
            const double x0 = 30000.0 + 10000.0 * (first / kFleet), y0 = 2000.0;
            groups.push_back(std::make_unique<testkit::RouteGroup>());
            testkit::RouteGroup& g = *groups.back();
            g.add(1, x0, y0 + 8000.0, 0.0, 12.0f, 100.0f);
            g.add(1, x0 + 8000.0, y0 + 8000.0, 0.0, 12.0f, 100.0f);
            g.add(1, x0 + 8000.0, y0, 0.0, 12.0f, 100.0f);
            g.add(1, x0, y0, 0.0, 12.0f, 100.0f);
            ObjectHandle lead = kNoObject;
            for (int k = 0; k < kFleet; ++k) {
                GroundUnitCreateParams p{};
                p.head.position = DVec3{x0, y0 - 400.0 * k, 0.0};
                p.head.flags = enemy;
                // Only the first ship is a carrier; the other nine are warships.
                p.groundType = k == 0 ? 2 : 1;
                p.formation = &g;
                const ObjectHandle h = obj->objCreateObject(shipType, group, &p);
                GameObject* s = h != kNoObject ? obj->objGetObject(h) : nullptr;
                if (s == nullptr) continue;
                ++ships;
                if (lead == kNoObject) {
                    lead = h;
                    continue;
                }
                void* order = nullptr;
                if (s->getInterface(kInterfaceAIOrder, &order) == 0) continue;
                const float offset[3] = {0.0f, -400.0f * static_cast<float>(k), 0.0f};
                static_cast<AIOrderPart*>(order)->setWaypointSource(lead);
                static_cast<AIOrderPart*>(order)->setVector(offset);
            }
            leads.push_back(lead);
        }
    }
    ~FleetWorld() {
        // The objects and their modules go first, while the route groups and services they were
        // given still exist. The services are unregistered last.
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
        for (const char* code : {"GFX", "MSN", "WLD", "ENV"}) core.im().imUnregisterInterface(code);
    }
    // Each group's route moves on as its lead reaches a point.
    void follow() {
        for (size_t i = 0; i < groups.size(); ++i) {
            GameObject* lead = obj->objGetObject(leads[i]);
            void* motion = nullptr;
            // A group whose lead is gone or offers no motion state is passed over, and its route
            // stays where it is.
            if (lead == nullptr || lead->getInterface(kInterfaceMotionState, &motion) == 0) continue;
            DVec3 p{};
            static_cast<MotionState*>(motion)->getPosition(&p);
            const double at[3] = {p.x, p.y, p.z};
            // The group's own follow() runs on each call, and current is read after it. Only when
            // it returns 0 at the last corner, 3, and that corner is reached does the route start
            // again at 0.
            if (groups[i]->follow(at) == 0 && groups[i]->current == 3 && groups[i]->isWaypointReached(3, at))
                groups[i]->current = 0;
        }
    }

    // The services are declared before core, so they are destroyed after it.
    FleetGfx gfx;
    testkit::NoopMsn msn;
    testkit::NoopWld wld;
    testkit::NoopEnv env;
    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    std::vector<std::unique_ptr<testkit::RouteGroup>> groups;
    std::vector<ObjectHandle> leads;
    // Counts trucks created, leads included; the benchmarks compare it with kVehicles so that a
    // smaller world is never timed.
    int vehicles = 0;
    int ships = 0;
};

void BM_GroundVehiclesStep(benchmark::State& state) {
    FleetWorld world(0);
    if (world.vehicles != kVehicles) {
        state.SkipWithError("the vehicles were not all made");
        return;
    }
    // 600 steps of 1/60 s are the 10 s of run-in, made with the same two calls as the timed loop.
    for (int i = 0; i < 600; ++i) {
        world.obj->objUpdateObjects(kStep);
        world.follow();
    }
    for (auto _ : state) {
        // The timed step includes follow(), so the cost of moving the 63 routes on is part of the
        // figure.
        world.obj->objUpdateObjects(kStep);
        world.follow();
    }
    state.counters["vehicles"] = world.vehicles;
}
BENCHMARK(BM_GroundVehiclesStep)->Unit(benchmark::kMillisecond);

void BM_VehiclesAndShipsStep(benchmark::State& state) {
    FleetWorld world(kShips);
    // Both counts must be exact, as a single failed creation would make the step look cheaper.
    if (world.vehicles != kVehicles || world.ships != kShips) {
        state.SkipWithError("the vehicles or ships were not all made");
        return;
    }
    for (int i = 0; i < 600; ++i) {
        world.obj->objUpdateObjects(kStep);
        world.follow();
    }
    for (auto _ : state) {
        world.obj->objUpdateObjects(kStep);
        world.follow();
    }
    state.counters["vehicles"] = world.vehicles;
    state.counters["ships"] = world.ships;
}
BENCHMARK(BM_VehiclesAndShipsStep)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // SHIP_BENCH_MODULES
