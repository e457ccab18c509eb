// The objects of a flight: msnCreateMissionObjects of the sample strike (six flights of aircraft, two
// ground groups, the theatre's targets) by a mission-control object on the core, with the real
// Entityhub, Flightgroup.so and the test aircraft type Planemodel, Sortiebook, LexiconA and Landscape
// (the sample terrain list) loaded for real and the flight's other services doing nothing (compass:
// the flight's whole load in under 1 s); and one objUpdateObjects of 32 aircraft formations of four
// members each (the members standing still, their own updates switched off), each formation
// recounting its members, following its lead and stepping its route (target: under 50 us a frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/planemodel/formation_row.h"
#include "testing/recording_msn.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kFormations = 32;
constexpr int kMembers = 4;

// The flight's services that the lifecycle acquires, each doing nothing.
struct QuietFlightServices {
    explicit QuietFlightServices(ImInterface& im) : im_(im) {
        im.imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
        im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        im.imRegisterInterface("PTS", static_cast<PtsInterface*>(&pts), nullptr);
        im.imRegisterInterface("SPC", static_cast<SpcInterface*>(&spc), nullptr);
        im.imRegisterInterface("ENV", static_cast<EnvInterface*>(&env), nullptr);
        im.imRegisterInterface("VMG", static_cast<VmgInterface*>(&vmg), nullptr);
        im.imRegisterInterface("CTL", static_cast<CtlInterface*>(&ctl), nullptr);
        im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
    }
    ~QuietFlightServices() {
        for (const char* code : {"MSG", "GFX", "PTS", "SPC", "ENV", "VMG", "CTL", "WLD", "SND"})
            im_.imUnregisterInterface(code);
    }
    testkit::NoopMsg msg;
    testkit::NoopGfx gfx;
    testkit::NoopPts pts;
    testkit::NoopSpc spc;
    testkit::NoopEnv env;
    testkit::NoopVmg vmg;
    testkit::NoopCtl ctl;
    testkit::NoopWld wld;
    testkit::NoopSnd snd;

private:
    ImInterface& im_;
};

void BM_CreateSampleMissionObjects(benchmark::State& state) {
    const std::string game = AIRHOST_GAME_DIR;
    testkit::ScopedWorkingDir cwd(game);
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    QuietFlightServices services(core.im());
    // The object types from a folder of their own: Flightgroup and the test aircraft type.
    testkit::TempDir objects;
    objects.write("ObjectList.ini", testkit::kFlightObjectList);
    std::filesystem::copy_file(FLIGHTGROUP_MODULE, objects.file("Flightgroup.so"));
    std::filesystem::copy_file(TEST_PLANEMODEL_MODULE, objects.file("Planemodel.so"));
    DllInterface* dll = moduleGlobals().dll;
    for (const char* module : {"Landscape", "LexiconA", "Entityhub", "Sortiebook"})
        if (dll->dllLoadLibrary(module) != 1) {
            state.SkipWithError("a module of the game folder did not load");
            return;
        }
    auto* ter = core.acquire<TerInterface>("TER");
    ter->terSetTerrainFolder("Terrain");
    ter->terLoadTerrainList();
    auto* obj = core.acquire<ObjInterface>("OBJ");
    obj->objSetObjectDLLDirectory(objects.path().c_str());
    obj->objLoadObjectList("ObjectList.ini");
    auto* mmg = core.acquire<MmgInterface>("MMG");
    mmg->mmgSetMissionControlDirectory("");
    mmg->mmgSetMissionDirectory("Missions");
    mmg->mmgSetPilotDirectory("Pilots");
    {
        MissionControlBase control;
        control.msnInit();
        core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&control), nullptr);
        control.msnLoadMission("SelkieStrike");
        if (control.missionData.aircraftMissions.count() != 6)
            state.SkipWithError("the sample mission did not load");
        for (auto _ : state) {
            obj->objInitObjectTypes();
            if (control.msnCreateMissionObjects() != 1 || control.msnGetPlayerObject() == kNoObject) {
                state.SkipWithError("no player's aircraft");
                break;
            }
            state.PauseTiming();
            control.msnEndMission();
            control.msnDestroyMissionObjects();
            obj->objReleaseObjectTypes();
            state.ResumeTiming();
        }
        core.im().imUnregisterInterface("MSN");
        control.msnShutdown();
    }
    core.release("MMG", mmg);
    obj->objUnloadAll();
    core.release("OBJ", obj);
    core.release("TER", ter);
    for (const char* module : {"Sortiebook", "Entityhub", "LexiconA", "Landscape"})
        dll->dllFreeLibrary(module);
}
BENCHMARK(BM_CreateSampleMissionObjects)->Unit(benchmark::kMillisecond);

// 32 flights of four in the air, each with a route of eight waypoints far ahead.
class FormationWorld {
public:
    FormationWorld() {
        obj = testkit::loadFlightObjects(core, ENTITYHUB_MODULE, FLIGHTGROUP_MODULE, TEST_PLANEMODEL_MODULE,
                                         &msn, &wld);
        msn.onCreate = [this](int32_t type, int32_t group, void* record) {
            return obj->objCreateObject(type, group, record);
        };
        msn.formationPositions = {{0, 0, 0}, {40, -40, 0}, {80, -80, 0}, {120, -120, 0}};
        const int32_t type = obj->objFindObjectType("Flightgroup");
        const int32_t group = obj->objFindObjectGroup("FlightgroupGroup");
        const ObjectFlags side = obj->objGetStatusFlags("FRIENDLY+AIR");
        for (int f = 0; f < kFormations; ++f) {
            AircraftMissionRecord* r = aircraftMissionCreate();
            records.push_back(r);
            testkit::fillRowFormation(*r, f, kMembers, side);
            r->formationType = 0;
            obj->objCreateObject(type, group, r);
        }
        obj->objSetGroupUpdate(obj->objFindObjectGroup("AircraftGroup"), 0);
        obj->objRenderObjects(0.0f);
        obj->objUpdateObjects(0.02f);  // every formation awake
    }
    ~FormationWorld() {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
        for (AircraftMissionRecord* r : records) missionRecordDestroy(r);
        core.im().imUnregisterInterface("MSN");
        core.im().imUnregisterInterface("WLD");
    }
    testkit::RecordingMsn msn;
    testkit::NoopWld wld;
    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    std::vector<AircraftMissionRecord*> records;
};

void BM_FormationsUpdate(benchmark::State& state) {
    FormationWorld world;
    for (auto _ : state) world.obj->objUpdateObjects(0.02f);
    state.counters["formations"] = kFormations;
}
BENCHMARK(BM_FormationsUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
