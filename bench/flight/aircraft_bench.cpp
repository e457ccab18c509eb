// The aircraft in the object manager's frame: Entityhub and Planemodel loaded for real with the sample
// game's type list and the Swift, the environment module Skyweather for the atmosphere, and
// do-nothing graphics engine, world manager and terrain. 100 Swifts as AI aircraft (flight-model
// level 1) at a cruise throttle, one objUpdateObjects a frame; and one aircraft's step at each level
// (the player's aircraft at the FlightModel option 0, 1 or 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "objects/damageable_object.h"
#include "objects/object_component.h"
#include "objects/object_system.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/opt.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/null_model_object.h"

namespace {

namespace fs = std::filesystem;

// A model that does nothing but tell where the Swift's gear legs and wheels are.
class SwiftNodes final : public testkit::NullModelObject {
public:
    int modelFindNode(const char* name) override {
        for (int i = 0; i < 6; ++i)
            if (name != nullptr && std::strcmp(name, kNodes[i].name) == 0) return i;
        return -1;
    }
    void modelGetNodeWorldPosition(int node, double* out) override {
        if (node < 0 || node >= 6 || out == nullptr) return;
        for (int k = 0; k < 3; ++k) out[k] = kNodes[node].at[k];
    }

private:
    struct Node {
        const char* name;
        double at[3];
    };
    static constexpr Node kNodes[6] = {{"GearNose", {0, 3.8, -0.4306}},   {"GearLeft", {-1.6, -0.6, -0.2}},
                                       {"GearRight", {1.6, -0.6, -0.2}},  {"WheelNose", {0, 3.8, -1.8306}},
                                       {"WheelLeft", {-1.6, -0.6, -1.6}}, {"WheelRight", {1.6, -0.6, -1.6}}};
};

// A graphics engine with one model whose instances do nothing.
class ModelGfx final : public testkit::NoopGfx {
public:
    int gfxLoadModel(const char*, const char*, int) override { return 0; }
    ModelObject* gfxGetModel(int) override { return &model; }
    ModelObject* gfxCreateModelInstanceEx(int, int, const int16_t*) override { return &model; }
    ModelObject* gfxCreateModelInstance(int) override { return &model; }
    void gfxDeleteModelInstance(ModelObject** instance) override {
        if (instance != nullptr) *instance = nullptr;
    }
    SwiftNodes model;
};

// The sample Swift's data file with two more wing stations (ids 5 and 6) outboard of its own.
std::string swiftWithSixStations() {
    std::ifstream in(fs::path(AIRHOST_GAME_DIR) / "Models" / "Swift" / "SwiftData.ini", std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string station = d.substr(d.find("[LeftStation]"));
    std::string outer = station.substr(0, station.find("\n[", 1) + 1);
    outer.replace(0, outer.find('\n'), "[OuterStation]");
    outer.replace(outer.find("StationID=1"), 11, "StationID=");
    for (const char* side : {"Left", "Right"}) {
        const std::string name = std::string("SystemName[005]=") + side + "Station\n";
        const size_t at = d.find(name);
        if (at == std::string::npos) return {};
        d.insert(at + name.size(), std::string("SystemName[006]=") + side + "OuterStation\n");
    }
    std::string left = outer, right = outer;
    left.replace(0, 1, "[Left");
    left.insert(left.find("StationID=") + 10, "5");
    right.replace(0, 1, "[Right");
    right.insert(right.find("StationID=") + 10, "6");
    return d + "\n" + left + "\n" + right;
}

class SwiftWorld {
public:
    // armed: the round type is loaded too (so that the guns find their records) but no round group
    // exists, so the object manager makes no round; and the Swift carries six weapon stations.
    explicit SwiftWorld(int flightModel, bool armed = false) {
        moduleGlobals().dll->dllSetLibraryPath(AIRHOST_GAME_DIR);
        const fs::path game(AIRHOST_GAME_DIR), here(core.dir.path());
        for (const char* name : {"Planemodel.ini", "Terrain", "Sky"})
            fs::create_symlink(game / name, here / name);
        if (!armed) {
            fs::create_symlink(game / "Models", here / "Models");
        } else {
            fs::create_directories(here / "Models" / "Swift");
            for (const fs::directory_entry& e : fs::directory_iterator(game / "Models"))
                if (e.path().filename() != "Swift")
                    fs::create_symlink(e.path(), here / "Models" / e.path().filename());
            for (const fs::directory_entry& e : fs::directory_iterator(game / "Models" / "Swift"))
                if (e.path().filename() != "SwiftData.ini")
                    fs::create_symlink(e.path(), here / "Models" / "Swift" / e.path().filename());
            const std::string data = swiftWithSixStations();
            if (data.empty()) return;
            core.dir.write("Models/Swift/SwiftData.ini", data);
            for (const char* name : {"Roundmodel.ini", "Objects"})
                fs::create_symlink(game / name, here / name);
            core.install(ROUNDMODEL_MODULE, "Roundmodel.so");
        }
        // The object types' modules start in the folder of the object list, where their data is.
        core.install(PLANEMODEL_MODULE, "Planemodel.so");
        core.dir.write("Options.ini", "[GameplayOptions]\nFlightModel=" + std::to_string(flightModel) + "\n");
        core.dir.write("Bench.ini",
                       std::string("[StatusFlags]\nStatusFlag01=AIR\nStatusFlag02=PLAYEROBJECT\n"
                                   "StatusFlag03=REMOTEOBJECT\n[Object001]\nObjectDLLName=Planemodel\n") +
                           (armed ? "[Object002]\nObjectDLLName=Roundmodel\n" : "") +
                           "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=128\n"
                           "ObjectFlags=AIR\n");
        core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        core.im().imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&ter), nullptr);
        OptInterface* opt = core.acquire<OptInterface>("OPT");
        opt->optLoadOptions("Options.ini");
        core.release("OPT", opt);
        ok = core.load("Skyweather") == 1 && core.load("Entityhub") == 1;
        if (!ok) return;
        env = core.acquire<EnvInterface>("ENV");
        env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini");
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        obj->objLoadObjectList("Bench.ini");
        obj->objInitObjectTypes();
        ok = obj->objFindObjectType("Planemodel") == 0;
    }
    ~SwiftWorld() {
        if (obj != nullptr) {
            obj->objSetPlayerObject(kNoObject);
            obj->objReleaseObjectTypes();
            obj->objUnloadAll();
            core.release("OBJ", obj);
        }
        if (env != nullptr) {
            env->envUnloadEnvironmentData();
            core.release("ENV", env);
        }
        core.unload("Entityhub");
        core.unload("Skyweather");
        core.im().imUnregisterInterface("TER");
        core.im().imUnregisterInterface("WLD");
        core.im().imUnregisterInterface("GFX");
    }
    // n Swifts (or aircraft of another type of the list) in the air at a cruise throttle, full of
    // fuel, spread over the island's sky.
    void addSwifts(int n, int32_t type = 0, float speed = 150.0f) {
        uint32_t seed = 77;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0;
        };
        AircraftRecord r{};
        r.aircraftType = type;
        r.catapultIndex = -1;
        r.fuelPercent = 100;
        for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
        for (int i = 0; i < n; ++i) {
            std::snprintf(r.head.name, sizeof r.head.name, "Swift %d", i + 1);
            r.head.position = DVec3{next() * 40000.0, next() * 40000.0, 2000.0 + next() * 3000.0};
            r.head.heading = static_cast<float>(next() * 6.28);
            r.head.speed = speed;
            const ObjectHandle handle = obj->objCreateObject(0, 0, &r);
            if (handle == kNoObject) continue;
            void* part = nullptr;
            obj->objGetObjectInterface(handle, kInterfacePlayerControl, &part);
            if (part != nullptr) static_cast<PlayerControlPart*>(part)->setControlValue(3, 0.4f);
            aircraft.push_back(handle);
        }
    }

    // True when the first aircraft moves in a frame.
    bool flies() {
        if (aircraft.empty()) return false;
        void* part = nullptr;
        obj->objGetObjectInterface(aircraft[0], kInterfaceMotionState, &part);
        if (part == nullptr) return false;
        DVec3 a, b;
        static_cast<MotionState*>(part)->getPosition(&a);
        obj->objUpdateObjects(0.02f);
        static_cast<MotionState*>(part)->getPosition(&b);
        return a.x != b.x || a.y != b.y;
    }

    ModelGfx gfx;
    testkit::NoopWld wld;
    testkit::NoopTer ter;
    testkit::CoreBringup core;
    EnvInterface* env = nullptr;
    ObjInterface* obj = nullptr;
    std::vector<ObjectHandle> aircraft;
    bool ok = false;
};

void BM_ObjUpdateObjects100Swifts(benchmark::State& state) {
    SwiftWorld world(1);
    if (!world.ok) {
        state.SkipWithError("the modules did not load");
        return;
    }
    world.addSwifts(100);
    if (!world.flies()) {
        state.SkipWithError("the Swifts do not fly");
        return;
    }
    for (auto _ : state) world.obj->objUpdateObjects(0.02f);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.aircraft.size()));
}
BENCHMARK(BM_ObjUpdateObjects100Swifts)->Unit(benchmark::kMicrosecond);

// One aircraft's step at the level: the player's aircraft at that FlightModel option.
void BM_SwiftStep(benchmark::State& state) {
    SwiftWorld world(static_cast<int>(state.range(0)));
    if (!world.ok) {
        state.SkipWithError("the modules did not load");
        return;
    }
    world.addSwifts(1);
    world.obj->objSetPlayerObject(world.aircraft.at(0));
    GameObject* swift = world.obj->objGetObject(world.aircraft.at(0));
    void* motion = nullptr;
    void* vehicle = nullptr;
    swift->getInterface(kInterfaceMotionState, &motion);
    swift->getInterface(kInterfaceVehicle, &vehicle);
    DVec3 start;
    static_cast<MotionState*>(motion)->getPosition(&start);
    const Vec3 cruise{0.0f, 150.0f, 0.0f};
    int64_t steps = 0;
    for (auto _ : state) {
        // Its throttle is the player's (at rest): every 2,048 steps (41 s) it is put back where it
        // started before it glides down.
        if ((++steps & 2047) == 0) {
            state.PauseTiming();
            static_cast<MotionState*>(motion)->setPosition(&start);
            static_cast<VehiclePart*>(vehicle)->setBodyVelocity(&cruise);
            state.ResumeTiming();
        }
        swift->update(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwiftStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// 100 Swifts rolling on their three wheels over flat ground (AI aircraft, level 1, brakes on from
// their ground start, 30 m/s when the timing starts and again every 64 frames): the object manager's
// frame with every leg's spring, damper, friction and brakes and the airframe's ground contact.
void BM_ObjUpdateObjects100SwiftsRolling(benchmark::State& state) {
    SwiftWorld world(1);
    if (!world.ok) {
        state.SkipWithError("the modules did not load");
        return;
    }
    AircraftRecord r{};
    r.aircraftType = 0;
    r.catapultIndex = -1;
    r.fuelPercent = 100;
    r.onGround = 1;
    for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
    std::vector<VehiclePart*> parts;
    for (int i = 0; i < 100; ++i) {
        std::snprintf(r.head.name, sizeof r.head.name, "Swift %d", i + 1);
        r.head.position = DVec3{1000.0 + 40.0 * (i % 10), 1000.0 + 40.0 * (i / 10), 0.0};
        const ObjectHandle handle = world.obj->objCreateObject(0, 0, &r);
        void* part = nullptr;
        if (handle != kNoObject) world.obj->objGetObjectInterface(handle, kInterfaceVehicle, &part);
        if (part != nullptr) parts.push_back(static_cast<VehiclePart*>(part));
    }
    if (parts.size() != 100) {
        state.SkipWithError("the Swifts were not made");
        return;
    }
    // They stand on their wheels (not on their bellies, which would end them).
    for (int i = 0; i < 50; ++i) world.obj->objUpdateObjects(0.02f);
    void* motion = nullptr;
    parts[0]->getInterface(kInterfaceMotionState, &motion);
    DVec3 at{};
    if (motion != nullptr) static_cast<MotionState*>(motion)->getPosition(&at);
    if (motion == nullptr || at.z < 1.5 || at.z > 2.2) {
        state.SkipWithError("the Swifts do not stand on their wheels");
        return;
    }
    const Vec3 rolling{0.0f, 30.0f, 0.0f};
    int64_t frames = 0;
    for (auto _ : state) {
        if ((frames++ & 63) == 0) {
            state.PauseTiming();
            for (VehiclePart* v : parts) v->setBodyVelocity(&rolling);
            state.ResumeTiming();
        }
        world.obj->objUpdateObjects(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ObjUpdateObjects100SwiftsRolling)->Unit(benchmark::kMicrosecond);

// The network states of 100 Swifts, one pass: each aircraft packs its 8-byte control state (its
// throttle moved, so the state has changed) and its 44-byte full state, and unpacks both as a copy
// would.
void BM_ReplicationStates100Swifts(benchmark::State& state) {
    SwiftWorld world(1);
    if (!world.ok) {
        state.SkipWithError("the modules did not load");
        return;
    }
    world.addSwifts(100);
    std::vector<NetworkObjectPart*> parts;
    std::vector<PlayerControlPart*> sticks;
    for (ObjectHandle h : world.aircraft) {
        void* net = nullptr;
        void* stick = nullptr;
        world.obj->objGetObjectInterface(h, kInterfaceNetworkObject, &net);
        world.obj->objGetObjectInterface(h, kInterfacePlayerControl, &stick);
        if (net == nullptr || stick == nullptr) continue;
        parts.push_back(static_cast<NetworkObjectPart*>(net));
        sticks.push_back(static_cast<PlayerControlPart*>(stick));
    }
    if (parts.size() != 100) {
        state.SkipWithError("the Swifts have no network part");
        return;
    }
    std::vector<uint8_t> small(8 * parts.size()), full(44 * parts.size());
    float throttle = 0.4f;
    for (auto _ : state) {
        throttle = throttle == 0.4f ? 0.5f : 0.4f;
        for (size_t i = 0; i < parts.size(); ++i) {
            sticks[i]->setControlValue(3, throttle);
            parts[i]->writeStateA(&small[8 * i]);
            parts[i]->writeStateB(&full[44 * i]);
            parts[i]->readStateA(&small[8 * i]);
            parts[i]->readStateB(&full[44 * i]);
        }
        benchmark::DoNotOptimize(small.data());
        benchmark::DoNotOptimize(full.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(parts.size()));
}
BENCHMARK(BM_ReplicationStates100Swifts)->Unit(benchmark::kMicrosecond);

// The armament of 100 Swifts in one step: each Swift's two guns (the nose cannon and the gunner's
// tail gun, both firing with a round every 0.05 s), six weapon stations, jammer (switched on) and
// dispenser (flares and chaff asked for every step) stepped as the components step them. The round
// type is loaded, so the guns fire, but there is no round group: the object manager makes nothing,
// and what is timed is the systems' own work. The guns are given their ammunition back now and then.
void BM_Armament100Swifts(benchmark::State& state) {
    SwiftWorld world(1, true);
    if (!world.ok) {
        state.SkipWithError("the modules did not load");
        return;
    }
    GunTypeList* guns = nullptr;
    const int32_t roundType = world.obj->objFindObjectType("Roundmodel");
    if (roundType < 0 || world.obj->objTypeCommand(roundType, &guns) != 1 || guns == nullptr) {
        state.SkipWithError("the round type did not load");
        return;
    }
    for (const char* name : {"Cannon20", "Gun12"}) {
        GunRecord* g = nullptr;
        if (guns->findTypeRecord(name, &g) != 1 || g == nullptr) {
            state.SkipWithError("the Swift's guns are not in the gun list");
            return;
        }
        g->shotInterval = 0.05f;
    }
    world.addSwifts(100);
    struct Armed {
        ObjectState* owner;
        std::vector<ObjectSystem*> systems;
        FixedGunSystem* cannon = nullptr;
        FlexibleGunSystem* tailGun = nullptr;
        int stations = 0;
    };
    std::vector<Armed> armed;
    for (ObjectHandle h : world.aircraft) {
        auto* a = static_cast<DamageableObject*>(world.obj->objGetObject(h));
        Armed entry{&a->state, {}};
        for (int32_t c = 0; c < a->componentCount(); ++c)
            for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i) {
                ObjectSystem* s = a->component(c)->getSystem(i);
                const int32_t type = s->getSystemType();
                if (type == kSystemFixedGun) entry.cannon = static_cast<FixedGunSystem*>(s);
                if (type == kSystemFlexibleGun) entry.tailGun = static_cast<FlexibleGunSystem*>(s);
                entry.stations += type == kSystemWeaponStation ? 1 : 0;
                if (type == kSystemFixedGun || type == kSystemFlexibleGun || type == kSystemWeaponStation ||
                    type == kSystemEcmJammer || type == kSystemDecoyDispenser)
                    entry.systems.push_back(s);
            }
        if (entry.cannon == nullptr || entry.tailGun == nullptr || entry.tailGun->gunner == nullptr ||
            entry.stations != 6) {
            state.SkipWithError("the Swift lacks its two guns, its gunner or its six stations");
            return;
        }
        armed.push_back(entry);
    }
    auto reload = [&armed] {
        for (Armed& a : armed) {
            a.cannon->ammo = 500;
            a.tailGun->ammo = 500;
        }
    };
    reload();
    int64_t steps = 0;
    int64_t fired = 0;
    for (auto _ : state) {
        if ((++steps & 127) == 0) {
            state.PauseTiming();
            for (Armed& a : armed) fired += 1000 - a.cannon->ammo - a.tailGun->ammo;
            reload();
            state.ResumeTiming();
        }
        for (Armed& a : armed) {
            a.owner->stepTime = 0.02f;
            auto* f = static_cast<FlightState*>(a.owner->typeData);
            f->flags2 |= kFlight2JammerOn | kFlight2FlareRequest | kFlight2ChaffRequest;
            // The pilot holds the trigger with the cannon's group selected; the gunner fires.
            const FixedGunData* cannon = a.cannon->record();
            f->selectedGunGroups |= 1u << cannon->gunGroup;
            if (cannon->inputIndex >= 0 && cannon->inputIndex < f->controlCount)
                f->controls[cannon->inputIndex] = 1.0f;
            a.tailGun->gunner->firing = 1;
            for (ObjectSystem* s : a.systems) {
                if (s->wantsStep()) s->stepSystem();
                if (s->wantsUpdate()) s->updateSystem();
            }
        }
    }
    if (steps >= 128 && fired == 0) state.SkipWithError("the guns did not fire");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(armed.size()));
    if (steps >= 128)
        state.counters["rounds/step"] =
            benchmark::Counter(static_cast<double>(fired) / static_cast<double>(steps & ~int64_t{127}));
}
BENCHMARK(BM_Armament100Swifts)->Unit(benchmark::kMicrosecond);

// The engines, fuel tanks and moving surfaces of 100 sample aircraft in one step, as the components
// step them: stepSystem, the after-motion step and the render hook of each (the Swift: jet with
// afterburner, loiter propeller, rocket, reaction jets, three tanks, seven surfaces and an airbrake;
// the Zephyr trainer: its propeller engine, two tanks and four surfaces). The aircraft stay where
// the frame before left them: what is timed is the systems' own work.
void BM_Systems100(benchmark::State& state, const char* typeName, float speed) {
    SwiftWorld world(1);
    if (!world.ok) {
        state.SkipWithError("the modules did not load");
        return;
    }
    void* list = nullptr;
    world.obj->objTypeCommand(world.obj->objFindObjectType("Planemodel"), &list);
    const int32_t type = list != nullptr ? static_cast<ObjectTypeList*>(list)->findType(typeName) : -1;
    if (type < 0) {
        state.SkipWithError("the type is not in the sample");
        return;
    }
    world.addSwifts(100, type, speed);
    if (!world.flies()) {
        state.SkipWithError("the aircraft do not fly");
        return;
    }
    struct Stepped {
        ObjectState* owner;
        std::vector<ObjectSystem*> systems;
    };
    std::vector<Stepped> all;
    size_t count = 0;
    for (ObjectHandle h : world.aircraft) {
        auto* a = static_cast<DamageableObject*>(world.obj->objGetObject(h));
        Stepped entry{&a->state, {}};
        for (int32_t c = 0; c < a->componentCount(); ++c)
            for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i) {
                ObjectSystem* s = a->component(c)->getSystem(i);
                switch (s->getSystemType()) {
                case kSystemJetEngine:
                case kSystemPropEngine:
                case kSystemRocketEngine:
                case kSystemReactionControl:
                case kSystemFuelTank:
                case kSystemControlSurface:
                case kSystemHighLiftDevice:
                case kSystemAirbrake: entry.systems.push_back(s); break;
                default: break;
                }
            }
        count += entry.systems.size();
        all.push_back(entry);
    }
    for (auto _ : state) {
        for (Stepped& a : all) {
            a.owner->stepTime = 0.02f;
            for (ObjectSystem* s : a.systems) {
                if (s->wantsStep()) s->stepSystem();
                if (s->wantsUpdate()) s->updateSystem();
                if (s->wantsRender()) s->renderSystem();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
    state.counters["systems/aircraft"] = static_cast<double>(count) / static_cast<double>(all.size());
}
BENCHMARK_CAPTURE(BM_Systems100, Swift, "Swift", 150.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Systems100, Zephyr, "Zephyr", 60.0f)->Unit(benchmark::kMicrosecond);

}  // namespace
