// One frame of the light objects through the real Cannonround, Decoymodel and Fragmentmodel (with
// Entityhub, Theatre over the sample terrain and Skyweather, loaded for real): 2,000 spent shells,
// 1,000 debris pieces throwing shrapnel and 200 flares stepped and written into their meshes (aim:
// under 0.5 ms). The frames are measured in a run of 120; then the objects are made anew (not
// timed). A frame makes no allocation of its own but the new shrapnel pieces (each a new object of
// the object list, one block of the module memory): the counter "mem_requests_per_frame" counts
// what the frames ask of the module memory (MEM), beside "shrapnel_per_frame".
#include <benchmark/benchmark.h>

#if defined(LIGHT_BENCH_MODULES)

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "objects/debris.h"
#include "support/interfaces/env.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/noop_services.h"
#include "testing/placed_camera.h"
#include "testing/recording_gfx.h"

namespace {

// At this step a run of 120 frames is two simulated seconds, the span that the life times and the
// shrapnel count below are chosen against.
constexpr float kStep = 1.0f / 60.0f;

// Holds the loaded modules for the whole benchmark, while the objects come and go: the constructor
// loads modules and types but makes no object, make() fills the world and clear() empties it for
// the next run.
class LightBenchWorld {
public:
    // Services are registered first, then the modules loaded from the ground up: terrain, world,
    // environment and last the object manager, each with its data read before the next is loaded.
    LightBenchWorld() {
        const std::string game = AIRHOST_GAME_DIR;
        for (const char* m : {"Entityhub.so", "Landscape.so", "Theatre.so", "Skyweather.so", "Cannonround.so",
                              "Decoymodel.so", "Fragmentmodel.so"})
            core.install(game + "/" + m, m);
        // A link spares copying the terrain, yet lets the relative paths used below be found in
        // the working folder of the core.
        std::filesystem::create_symlink(game + "/Terrain", core.dir.path() + "/Terrain");
        // LifeTime=1000, here and in the two files after it, is far beyond the two seconds of a
        // run, so no object ends by age and the load stays even from frame to frame.
        core.dir.write("Cannonround.ini",
                       "[ShellData]\nMaxVertexCount=20000\nMaxIndexCount=32767\nMaxVisibleDistance=2000\n"
                       "DragFactor=0.5\nLifeTime=1000\nLengthFactor=4\nSizeFactor=1\nVelocityDeviation=2\n");
        core.dir.write(
            "Decoymodel.ini",
            "[FlareData]\nEffectName=Flare\nMaxVisibleDistance=8000\nHeatSignature=40\nDragFactor=0.6\n"
            "LifeTime=1000\n");
        core.dir.write(
            "Fragmentmodel.ini",
            "[ShrapnelData]\nMaxVertexCount=30000\nMaxIndexCount=30000\nMaxVisibleDistance=2000\n"
            "ShrapnelShape01=0,0.25,0\nShrapnelShape02=0.15,-0.1,0\nShrapnelShape03=-0.15,-0.1,0\n"
            "[ShrapnelDebris]\nFragmentmodel=Fragmentmodel\nDebrisGroup=DebrisGroup\nDragFactor=0.3\n"
            "LifeTime=1000\nVelocityDeviation=6\n");
        // The groups are larger than what make() puts in them: 2048 for 2000 shells and 256 for
        // 200 flares. DebrisGroup has 8192 because the 1000 pieces share it with the shrapnel they
        // throw.
        core.dir.write("Objects.ini",
                       "[StatusFlags]\nStatusFlag01=GROUND\nStatusFlag02=AIR\n"
                       "[Object001]\nObjectDLLName=Cannonround\n[Object002]\nObjectDLLName=Decoymodel\n"
                       "[Object003]\nObjectDLLName=Fragmentmodel\n"
                       "[ObjectGroup001]\nGroupName=ShellGroup\nGroupSize=2048\n"
                       "[ObjectGroup002]\nGroupName=CounterMeasureGroup\nGroupSize=256\nObjectFlags=AIR\n"
                       "[ObjectGroup003]\nGroupName=DebrisGroup\nGroupSize=8192\n");
        gfx.makeMeshes = true;
        gfx.camera = &camera;
        reg("GFX", static_cast<GfxInterface*>(&gfx));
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
        // Looked up once only. clear() reads the same Objects.ini again and goes on using these
        // numbers, so it relies on the list giving the types the same order.
        shellType = obj->objFindObjectType("Cannonround");
        decoyType = obj->objFindObjectType("Decoymodel");
        debrisType = obj->objFindObjectType("Fragmentmodel");
        ok = shellType >= 0 && decoyType >= 0 && debrisType >= 0;
    }
    // Undoes the constructor backwards: the object manager goes before the environment, world and
    // terrain that its objects use. Each part is skipped if its interface was never acquired, and
    // the doubles are unregistered after the last module is gone.
    ~LightBenchWorld() {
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
    // Notes the code as well, so that the destructor takes back exactly what was registered here.
    template <typename T>
    void reg(const char* code, T* service) {
        core.im().imRegisterInterface(code, service, nullptr);
        registered.emplace_back(code);
    }
    // Everything on a ring around a point 300 m before the camera, thrown up and out.
    void make() {
        const int32_t shells = obj->objFindObjectGroup("ShellGroup");
        const int32_t decoys = obj->objFindObjectGroup("CounterMeasureGroup");
        const int32_t debris = obj->objFindObjectGroup("DebrisGroup");
        // Spreads n objects evenly round a circle of radius r. For shell 500 of 2000 the angle is
        // a quarter turn: it starts at about (16000, 16330, 3000) and moves at 20 m/s along y and
        // 15 m/s upwards.
        auto ring = [](int i, int n, double r, double out[3], float v[3]) {
            const double a = 6.283185307 * i / n;
            out[0] = 16000.0 + r * std::cos(a);
            out[1] = 16300.0 + r * std::sin(a);
            out[2] = 3000.0;
            v[0] = static_cast<float>(20.0 * std::cos(a));
            v[1] = static_cast<float>(20.0 * std::sin(a));
            v[2] = 15.0f;
        };
        for (int i = 0; i < 2000; ++i) {
            ShellCreateParams p{};
            ring(i, 2000, 30.0, p.position, p.velocity);
            p.direction[1] = 1.0f;
            p.size = 30.0f;
            made.push_back(obj->objCreateObject(shellType, shells, &p));
        }
        for (int i = 0; i < 200; ++i) {
            CountermeasureCreateParams p{kCountermeasureFlare, 0, {}, {}};
            ring(i, 200, 60.0, p.position, p.velocity);
            made.push_back(obj->objCreateObject(decoyType, decoys, &p));
        }
        for (int i = 0; i < 1000; ++i) {
            DebrisParams p{};
            // The ring writes plain arrays, while the debris parameters hold vector types, so the
            // values pass through these two locals.
            double at[3];
            float v[3];
            ring(i, 1000, 45.0, at, v);
            p.position = DVec3{at[0], at[1], at[2]};
            p.velocity = Vec3{v[0], v[1], v[2]};
            p.angularRates = Vec3{1.0f, 2.0f, 3.0f};
            p.dragFactor = 0.3f;
            p.lifeTime = 1000.0f;
            // A chance of 100 and a supply of 1000 keep the pieces throwing: at one a second, none
            // can run out within a run.
            p.shrapnelChance = 100;
            p.shrapnelCount = 1000;
            // Set to -1 by hand because the braces above leave 0, which is a valid index and would
            // not mean "none".
            p.trailEffect = p.groundHitEffect = p.groundHitSound = p.objectHitEffect = p.objectHitSound = -1;
            p.sourceObject = -1;
            made.push_back(obj->objCreateObject(debrisType, debris, &p));
        }
    }
    // Reloading the list after the unload gives an object manager with its types ready and no
    // objects in it. The old handles are dropped, since they no longer name anything. It also runs
    // before the first frame, on a world still empty.
    void clear() {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        obj->objLoadObjectList("Objects.ini");
        obj->objInitObjectTypes();
        made.clear();
    }
    std::vector<ObjectHandle> made;

    testkit::RecordingGfx gfx;
    testkit::PlacedCamera camera{16000.0, 16000.0, 3000.0};
    testkit::NoopPts pts;
    testkit::NoopSnd snd;
    // Must stay above core: core is built with a pointer to it, and being declared later is
    // destroyed earlier, so the modules have their memory service to the very end.
    testkit::CountingMem mem;  // every module's memory: the frames' requests are counted
    testkit::CoreBringup core{testkit::CoreOptions().use(&mem)};
    std::vector<std::string> registered;
    TerInterface* ter = nullptr;
    WldInterface* wld = nullptr;
    EnvInterface* env = nullptr;
    ObjInterface* obj = nullptr;
    int32_t shellType = -1, decoyType = -1, debrisType = -1;
    bool ok = false;
};

void BM_LightObjectsFrame(benchmark::State& state) {
    LightBenchWorld w;
    // Checked before the loop, as make() would otherwise create objects from a type number of -1.
    if (!w.ok) {
        state.SkipWithError("the light-object modules did not load");
        return;
    }
    int frames = 0;
    size_t requests = 0;
    for (auto _ : state) {
        // True for frame 0 too, which is how the first set of objects gets made. Starting anew
        // every 120 frames stops the shrapnel from growing without end and slowing the later
        // frames.
        if (frames % 120 == 0) {
            state.PauseTiming();
            w.clear();
            w.make();
            state.ResumeTiming();
        }
        // The counter only ever grows, so the difference round the two calls is what this frame
        // asked for; the requests of clear() and make() stay out of it.
        const size_t before = w.mem.requests();
        w.obj->objUpdateObjects(kStep);
        w.obj->objRenderObjects(kStep);
        requests += w.mem.requests() - before;
        ++frames;
    }
    // Each piece throws one piece of shrapnel a second, the first after a second: 1,000 in each run of
    // 120 frames. The memory's requests per frame match them, one block per new piece.
    state.counters["shrapnel_per_frame"] = 1000.0 / 120.0;
    // An average over all frames, to be set against 1000 / 120, about 8.3. The last run may be cut
    // short, and if it stops within its first second its frames add no new pieces and pull the
    // figure down a little.
    state.counters["mem_requests_per_frame"] = frames > 0 ? static_cast<double>(requests) / frames : 0.0;
}
BENCHMARK(BM_LightObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
