// Gun rounds and missiles through the real Roundmodel and Rocketmodel (with Entityhub, Theatre over
// the sample terrain and Skyweather's atmosphere, loaded for real): 4,000 rounds in flight stepped
// with their segment tests (aim: under 1 us a round); their tracers written (aim: under 0.5 ms);
// 100 missiles guiding toward aircraft flying straight lines (aim: under 50 us a step); and both
// lists read (reported).
#include <benchmark/benchmark.h>

#if defined(WEAPONS_BENCH_MODULES)

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "objects/Landfixture/tests/modules/straight_flyer_params.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/interfaces/wld.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/placed_camera.h"
#include "testing/recording_gfx.h"

namespace {

// One simulation step: 120 steps are two seconds of flight, 240 are four.
constexpr float kStep = 1.0f / 60.0f;

class BenchMsn final : public testkit::NoopMsn {
public:
    int32_t msnLogEvent(const MissionEvent*) override { return 0; }
};

// Builds a game folder, registers the doubles, then loads Landscape, Theatre, Skyweather and
// Entityhub in that order, giving each its data before the next is loaded. The destructor goes
// backwards through the same order. A benchmark must check ok before it creates objects.
class WeaponsBenchWorld {
public:
    WeaponsBenchWorld() {
        const std::string game = AIRHOST_GAME_DIR;
        // Modules are installed under their file names, and core.load later asks for them without
        // the extension.
        for (const char* m : {"Entityhub.so", "Landscape.so", "Theatre.so", "Skyweather.so", "Roundmodel.so",
                              "Rocketmodel.so"})
            core.install(game + "/" + m, m);
        core.install(STRAIGHTFLYER_MODULE, "Straightflyer.so");
        std::filesystem::create_symlink(game + "/Terrain", core.dir.path() + "/Terrain");
        std::filesystem::create_symlink(game + "/Objects", core.dir.path() + "/Objects");
        std::filesystem::copy_file(game + "/Roundmodel.ini", core.dir.path() + "/Roundmodel.ini");
        std::filesystem::copy_file(game + "/Rocketmodel.ini", core.dir.path() + "/Rocketmodel.ini");
        // The ObjectDLLName values are the names objFindObjectType looks up below, and each
        // ObjectFlags value must be one of the status flags listed first. The group sizes bound a
        // batch: 100 aircraft in 128, 100 missiles in 256, 4,000 rounds in 8,192.
        core.dir.write(
            "Objects.ini",
            "[StatusFlags]\nStatusFlag01=GROUND\nStatusFlag02=MISSILE\nStatusFlag03=AIR\n"
            "StatusFlag04=REMOTEOBJECT\nStatusFlag05=NETOBJECT\n"
            "[Object001]\nObjectDLLName=Straightflyer\n[Object002]\nObjectDLLName=Roundmodel\n"
            "[Object003]\nObjectDLLName=Rocketmodel\n"
            "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=128\nSearchable=TRUE\nObjectFlags=AIR\n"
            "[ObjectGroup002]\nGroupName=MissileGroup\nGroupSize=256\nSearchable=TRUE\nObjectFlags=MISSILE\n"
            "[ObjectGroup003]\nGroupName=BulletGroup\nGroupSize=8192\n");
        gfx.makeMeshes = true;
        gfx.camera = &camera;
        // The casts make the template's T the interface and not the double, so the pointer
        // registered is that of the interface base.
        reg("GFX", static_cast<GfxInterface*>(&gfx));
        reg("MSN", static_cast<MsnInterface*>(&msn));
        reg("PTS", static_cast<PtsInterface*>(&pts));
        reg("SND", static_cast<SndInterface*>(&snd));
        core.load("Landscape");
        ter = core.acquire<TerInterface>("TER");
        ter->terSetTerrainFolder("Terrain");
        ter->terLoadTerrainList();
        ter->terSelectTerrain("SELKIE");
        ter->terLoadTerrainData("SELKIE", 0);
        core.load("Theatre");
        wld = core.acquire<WldInterface>("WLD");
        wld->wldCreateGrid(64, 64, 16);
        wld->wldSetWorldLimits(0.0f, 20000.0f, 0.0f);
        core.load("Skyweather");
        env = core.acquire<EnvInterface>("ENV");
        env->envLoadEnvironmentData("Terrain\\Selkie\\SelkieSky.ini");
        core.load("Entityhub");
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        obj->objLoadObjectList("Objects.ini");
        obj->objInitObjectTypes();
        roundType = obj->objFindObjectType("Roundmodel");
        missileType = obj->objFindObjectType("Rocketmodel");
        flyerType = obj->objFindObjectType("Straightflyer");
        // The indices start at -1 and a type that is not found is taken to be negative, so one
        // missing module is enough to clear ok.
        ok = roundType >= 0 && missileType >= 0 && flyerType >= 0;
    }
    // Objects and their types go first, while the world, sky and terrain are still loaded. Each
    // interface is released before its module is unloaded, and the doubles are unregistered last,
    // after the four modules loaded here are gone. The null checks skip an interface that was not
    // acquired.
    ~WeaponsBenchWorld() {
        if (obj != nullptr) {
            obj->objReleaseObjectTypes();
            obj->objUnloadAll();
            core.release("OBJ", obj);
            core.unload("Entityhub");
        }
        if (env != nullptr) {
            env->envUnloadEnvironmentData();
            core.release("ENV", env);
            core.unload("Skyweather");
        }
        if (wld != nullptr) {
            wld->wldDestroyGrid();
            core.release("WLD", wld);
            core.unload("Theatre");
        }
        if (ter != nullptr) {
            ter->terUnloadTerrain();
            core.release("TER", ter);
            core.unload("Landscape");
        }
        for (const std::string& code : registered) core.im().imUnregisterInterface(code.c_str());
    }
    // Remembers the code as well as registering the service, so the destructor can unregister it.
    template <typename T>
    void reg(const char* code, T* service) {
        core.im().imRegisterInterface(code, service, nullptr);
        registered.emplace_back(code);
    }
    // Rounds of the sample's Flak35 (gun 0, tracers) from a ring around the camera, climbing.
    void fireRounds(int count, int tracer) {
        // The ring has a radius of 50 about 16000,16000, which is 500 along y from the camera. The
        // direction is close to unit length (0.5 squared + 0.866 squared = 0.99996), about 60
        // degrees above the horizontal. With 4,000 rounds, round 1000 starts at 16000,16050 and
        // heads along 0,0.5,0.866. A count of 0 makes nothing and never divides.
        for (int i = 0; i < count; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(count);
            RoundCreateParams r{};
            r.gunIndex = 0;
            r.position[0] = 16000.0 + 50.0 * std::cos(a);
            r.position[1] = 16000.0 + 50.0 * std::sin(a);
            r.position[2] = 3000.0;
            r.direction[0] = 0.5f * std::cos(a);
            r.direction[1] = 0.5f * std::sin(a);
            r.direction[2] = 0.866f;
            r.tracer = tracer;
            r.shooter = -1;
            made.push_back(obj->objCreateObject(roundType, obj->objFindObjectGroup("BulletGroup"), &r));
        }
    }
    // Empties the world between batches. Without it batches would add up: a third one of 4,000
    // rounds would pass the bullet group's 8,192, and a second one of 100 aircraft would pass 128.
    // Negative handles, kept by the callers when a creation fails, are skipped, and the list is
    // emptied so that the next call does not destroy old handles again.
    void clear() {
        for (ObjectHandle h : made)
            if (h >= 0) obj->objDestroyObject(h);
        made.clear();
        obj->objRemoveDeadObjects();
        obj->objRemoveDeadObjects();
    }
    std::vector<ObjectHandle> made;

    // The doubles are declared before core, so they are destroyed after it and outlive the
    // interface manager that held them.
    testkit::RecordingGfx gfx;
    testkit::PlacedCamera camera{16000.0, 15500.0, 3000.0};
    BenchMsn msn;
    testkit::NoopPts pts;
    testkit::NoopSnd snd;
    testkit::CoreBringup core;
    std::vector<std::string> registered;
    TerInterface* ter = nullptr;
    WldInterface* wld = nullptr;
    EnvInterface* env = nullptr;
    ObjInterface* obj = nullptr;
    int32_t roundType = -1, missileType = -1, flyerType = -1;
    bool ok = false;
};

void BM_RoundsInFlight(benchmark::State& state) {
    WeaponsBenchWorld w;
    if (!w.ok) {
        state.SkipWithError("the weapon modules did not load");
        return;
    }
    constexpr int kRounds = 4000;
    int frames = 0;
    for (auto _ : state) {
        // Fires a new batch on the first step and after every two seconds of flight, outside the
        // timing. Rounds that end earlier are not replaced, so the per-round figures divide by the
        // number fired, not by the number still flying.
        if (frames % 120 == 0) {
            state.PauseTiming();
            w.clear();
            w.fireRounds(kRounds, 0);
            state.ResumeTiming();
        }
        w.obj->objUpdateObjects(kStep);
        ++frames;
    }
    state.SetItemsProcessed(state.iterations() * kRounds);
    // kIsRate divides the count by the measured time and kInvert turns the result over, giving
    // seconds per round: 100 steps in 0.2 s are 400,000 rounds, so 5e-7 s, or 0.5 us.
    state.counters["us_per_round"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRounds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoundsInFlight)->Unit(benchmark::kMicrosecond);

void BM_TracersWritten(benchmark::State& state) {
    WeaponsBenchWorld w;
    if (!w.ok) {
        state.SkipWithError("the weapon modules did not load");
        return;
    }
    w.fireRounds(4000, 1);
    // The world is not stepped again after these four steps, so each timed pass draws the same
    // rounds in the same places.
    for (int i = 0; i < 4; ++i) w.obj->objUpdateObjects(kStep);  // armed
    for (auto _ : state) w.obj->objRenderObjects(0.0f);
}
BENCHMARK(BM_TracersWritten)->Unit(benchmark::kMicrosecond);

void BM_MissilesGuiding(benchmark::State& state) {
    WeaponsBenchWorld w;
    if (!w.ok) {
        state.SkipWithError("the weapon modules did not load");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        // Four seconds is short enough to keep the missiles on their way: each pair starts 18,000
        // apart along y and closes at 500 a second at the starting speeds, about 2,000 before it
        // is replaced.
        if (frames % 240 == 0) {
            state.PauseTiming();
            w.clear();
            for (int i = 0; i < 100; ++i) {
                // Pairs are 80 apart in x, from 12000 to 19920, with the aircraft 2,000 above its
                // missile and flying toward it.
                StraightFlyerParams f{};
                strCopy(f.head.name, "Target", sizeof f.head.name);
                f.head.position = DVec3{12000.0 + 80.0 * i, 30000.0, 5000.0};
                f.velocity[1] = -200.0f;
                f.head.flags = w.obj->objGetStatusFlags("AIR");
                const ObjectHandle t =
                    w.obj->objCreateObject(w.flyerType, w.obj->objFindObjectGroup("AircraftGroup"), &f);
                // Both handles go into made, so clear() removes the aircraft along with the
                // missiles.
                w.made.push_back(t);
                WeaponCreateParams p{};
                p.weaponIndex = 0;  // the sample's active radar missile
                p.modelIndex = -1;
                p.position[0] = 12000.0 + 80.0 * i;
                p.position[1] = 12000.0;
                p.position[2] = 3000.0;
                p.velocity[1] = 300.0f;
                const ObjectHandle mh =
                    w.obj->objCreateObject(w.missileType, w.obj->objFindObjectGroup("MissileGroup"), &p);
                w.made.push_back(mh);
                // The target is set through the missile's guided weapon part, since the creation
                // parameters filled in here name none. The cast from void* is valid only for the
                // interface kind just asked for.
                GameObject* m = w.obj->objGetObject(mh);
                void* g = nullptr;
                if (m != nullptr && m->getInterface(kInterfaceGuidedWeapon, &g))
                    static_cast<GuidedWeaponPart*>(g)->setTarget(t);
            }
            state.ResumeTiming();
        }
        w.obj->objUpdateObjects(kStep);
        ++frames;
    }
}
BENCHMARK(BM_MissilesGuiding)->Unit(benchmark::kMicrosecond);

void BM_ListsRead(benchmark::State& state) {
    WeaponsBenchWorld w;
    if (!w.ok) {
        state.SkipWithError("the weapon modules did not load");
        return;
    }
    WeaponTypeList* weapons = nullptr;
    GunTypeList* guns = nullptr;
    // Each type index must go with its own list type: the missile type fills in the weapon list
    // and the round type the gun list.
    w.obj->objTypeCommand(w.missileType, &weapons);
    w.obj->objTypeCommand(w.roundType, &guns);
    // One iteration reloads both lists, so the time is for the pair. No rounds or missiles have
    // been created in this world.
    for (auto _ : state) {
        weapons->reload();
        guns->reload();
    }
}
BENCHMARK(BM_ListsRead)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
