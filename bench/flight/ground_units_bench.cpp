// Ground units at work (compass: 100 AI aircraft and 500 ground units under 2 ms a step on one core).
// 500 static units (search radars, launchers fed by them and guns with a fire-control radar and
// optics, four components each) against 100 aircraft flying straight lines across a 40 km square,
// stepped through the object manager (Entityhub, Landfixture, the test aircraft type and the recording
// round and missile types, loaded for real) at 60 Hz: sensors, sweeps, AI decisions, turrets, guns and
// launchers included; aim: a mean step under 1 ms. And one radar sweep over 100 aircraft, on the
// test's own module state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/null_model_object.h"

#include "objects/groundunit/ground_sensor_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/radar_signal.h"
#include "objects/rigid_body.h"
#include "support/interfaces/ground_types.h"
#include "testing/fake_obj.h"
#include "testing/straight_flyer.h"

namespace {

// The two sides of a sweep.
class BenchMsnSides final : public testkit::NoopMsn {
public:
    // The friendly flag is tested first, so an object that carries both flags is answered with the
    // enemy side. A null object, or one with neither flag, gets 0. Both masks must be filled in
    // first: while they are 0, every query answers 0.
    int32_t msnGetObjectEnemyAlignment(GameObject* object) override {
        const ObjectFlags f = object != nullptr ? object->getObjectFlags() : 0;
        return (f & friendly) != 0 ? static_cast<int32_t>(enemy)
                                   : ((f & enemy) != 0 ? static_cast<int32_t>(friendly) : 0);
    }
    int32_t msnLogEvent(const MissionEvent*) override { return -1; }
    // Masks of the two sides, not indices. They stay 0 until the benchmark fills them from the
    // object manager's flag names.
    ObjectFlags friendly = 0;
    ObjectFlags enemy = 0;
};

// A flat world: every line of sight clear.
class BenchClearSight final : public testkit::NoopWld {
public:
    int32_t wldTerrainQuery(const double[3], const double[3]) override { return 1; }
};

}  // namespace

#if defined(GROUND_BENCH_MODULES)
#include "objects/Landfixture/tests/modules/straight_flyer_params.h"

namespace {

constexpr int kUnits = 500;
constexpr int kAircraft = 100;
constexpr float kStep = 1.0f / 60.0f;

// Four components each: a base, a body, a mount and the part that carries the system.
std::string unitType(const char* system, const char* detect, const char* weapon) {
    // The three arguments are bodies of sections, pasted in right after the headers [Thing],
    // [DetectSystem] and [WeaponSystem]. Each must therefore hold whole key lines ending in a
    // newline and no header of its own; without the last newline the next header would run into
    // the final value. The std::string round the literals is what lets + join the plain character
    // pointers.
    return std::string(
               "[LandfixtureData]\nComponent[001]=Base\nComponent[002]=Body\nComponent[003]=Mount\n"
               "Component[004]=Top\n"
               "[Base]\nMaxExtentPosition=2,2,1\nMinExtentPosition=-2,-2,0\nDamageRating=DESTROYED\n"
               "[Body]\nParentComponentName=Base\nMaxExtentPosition=1.5,1.5,2\nMinExtentPosition=-1.5,-1.5,"
               "1\n"
               "[Mount]\nParentComponentName=Body\nMaxExtentPosition=1,1,3\nMinExtentPosition=-1,-1,2\n"
               "[Top]\nParentComponentName=Mount\nMaxExtentPosition=1,2,4\nMinExtentPosition=-1,-1,3\n"
               "SystemName[001]=Thing\n[Thing]\n") +
           system + "[DetectSystem]\n" + detect + "[WeaponSystem]\n" + weapon;
}

// The models every type loads: one source, an instance of nothing per unit.
class BenchGfx final : public testkit::NoopGfx {
public:
    // Every named model gets the same id 0, and an empty name gets -1, so a component without a
    // model file is told that nothing was loaded.
    int gfxLoadModel(const char* name, const char*, int) override { return strIsEmpty(name) ? -1 : 0; }
    ModelObject* gfxGetModel(int) override { return &source_; }
    // The instance is allocated here for the caller and is freed by gfxDeleteModelInstance below;
    // the source model, by contrast, is a member and must not be deleted.
    ModelObject* gfxCreateModelInstance(int) override { return new testkit::NullModelObject(); }
    // Takes the address of the caller's pointer so that it can be set to null after the delete,
    // which makes a second call with the same pointer harmless.
    void gfxDeleteModelInstance(ModelObject** model) override {
        if (model == nullptr) return;
        delete *model;
        *model = nullptr;
    }

private:
    testkit::NullModelObject source_;
};

// The two sides, and the events counted.
class BenchMsn final : public testkit::NoopMsn {
public:
    int32_t msnGetObjectEnemyAlignment(GameObject* object) override {
        const ObjectFlags f = object != nullptr ? object->getObjectFlags() : 0;
        return (f & friendly) != 0 ? static_cast<int32_t>(enemy)
                                   : ((f & enemy) != 0 ? static_cast<int32_t>(friendly) : 0);
    }
    // Answers a running number, 1 for the first event, and so doubles as the counter that the
    // benchmark reports.
    int32_t msnLogEvent(const MissionEvent*) override { return ++events; }
    ObjectFlags friendly = 0;
    ObjectFlags enemy = 0;
    int32_t events = 0;
};

// A whole running object manager with its units and aircraft. The constructor builds it and the
// destructor takes it down in the opposite order, so a benchmark needs only to keep one alive
// while it steps obj.
class GroundWorld {
public:
    // The order matters: module files and data files are put in place, the service doubles
    // registered, Entityhub loaded, the object list read and its types set up. Only then are
    // flags, types and groups looked up by name, and objects made from them.
    GroundWorld() {
        core.install(ENTITYHUB_MODULE, "Entityhub.so");
        core.install(LANDFIXTURE_MODULE, "Landfixture.so");
        core.install(STRAIGHTFLYER_MODULE, "Straightflyer.so");
        core.install(std::string(RECORDING_TYPES_DIR) + "/Roundmodel.so", "Roundmodel.so");
        core.install(std::string(RECORDING_TYPES_DIR) + "/Rocketmodel.so", "Rocketmodel.so");
        // The names here are the ones looked up further down: the flags FRIENDLY and ENEMY, the
        // types Landfixture and Straightflyer, the groups LandfixtureGroup and AircraftGroup. A
        // change of spelling must be made in both places.
        core.dir.write("Objects.ini",
                       "[StatusFlags]\nStatusFlag01=GROUND\nStatusFlag02=DETECTED\nStatusFlag03=IDENTIFIED\n"
                       "StatusFlag04=AIR\nStatusFlag05=FRIENDLY\nStatusFlag06=ENEMY\n"
                       "[Object001]\nObjectDLLName=Landfixture\n[Object002]\nObjectDLLName=Straightflyer\n"
                       "[Object003]\nObjectDLLName=Roundmodel\n[Object004]\nObjectDLLName=Rocketmodel\n"
                       "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=128\nObjectFlags=AIR\n"
                       "[ObjectGroup002]\nGroupName=LandfixtureGroup\nGroupSize=512\nObjectFlags=GROUND\n"
                       "[ObjectGroup003]\nGroupName=MissileGroup\nGroupSize=512\n"
                       "[ObjectGroup004]\nGroupName=BulletGroup\nGroupSize=16\n");
        // The gun name Flak is the one that Gun.ini asks for in GunTypeName; in the same way Arrow
        // in the next file answers to WeaponTypeName in Launcher.ini.
        core.dir.write("Roundmodel.ini", "[Gun001]\nName=Flak\nShotInterval=0.1\nFlak=TRUE\nAccuracy=70\n");
        core.dir.write("Rocketmodel.ini", "[Weapon001]\nName=Arrow\nClass=1\nSeekerType=3\nSeekerCone=30\n");
        core.dir.write("Landfixture.ini",
                       "[LandfixtureData]\nDataDirectory=.\nLandfixtureTypeList=Types.ini\n"
                       "[GameObjectData]\nVolumeStructurePoint=60\n"
                       "[WeaponAI]\nLeadAmount[05]=0.5\nAimOffset[05]=0.01\n");
        // The order of this list decides what p.groundType means below: 0 is the radar, 1 the
        // launcher and 2 the gun.
        core.dir.write("Types.ini", "[Object001]\nObjectName=RADAR\nObjectDataFile=Radar.ini\n"
                                    "[Object002]\nObjectName=LAUNCHER\nObjectDataFile=Launcher.ini\n"
                                    "[Object003]\nObjectName=GUN\nObjectDataFile=Gun.ini\n");
        // A radar has no weapon, so the last argument is empty and its [WeaponSystem] section
        // holds no keys.
        core.dir.write(
            "Radar.ini",
            unitType("SystemType=RADAR\nRadarType=SEARCH_AND_TRACK\n",
                     "TargetType=AIR\nRadarSearchTime=4\nRadarSearchRange=20000\nRadarSearchStrength=80\n"
                     "RadarTrackTime=2\nRadarTrackRange=15000\nRadarTrackStrength=80\nRadarPosition=0,0,5\n"
                     "RadarMinimumRange=300\nRadarMinimumAlt=50\nDataLink=TRUE\nMaxVisibleDistance=5000\n",
                     ""));
        core.dir.write(
            "Launcher.ini",
            unitType("SystemType=MISSILE\nWeaponTypeName=Arrow\nWeaponPosition=0,1,3\n",
                     "TargetType=AIR\nDataLink=TRUE\nMaxVisibleDistance=5000\n",
                     "PitchAngleRate=20\nMaxPitch=70\nMinPitch=5\nYawAngleRate=40\nMissileRange=15000\n"
                     "MinMissileRange=1000\nMissileLaunchTime=2\n"));
        core.dir.write(
            "Gun.ini",
            unitType("SystemType=GUN\nGunTypeName=Flak\nMaxAmmo=400\nBurstAmount=6\nMuzzlePosition=0,2,3\n",
                     "TargetType=AIR\nRadarTrackTime=1\nRadarTrackRange=6000\nRadarTrackStrength=50\n"
                     "VisualRange=4000\nViewportPosition=0,0,3\nMaxVisibleDistance=4000\n",
                     "PitchAngleRate=45\nMaxPitch=85\nYawAngleRate=90\nGunRange=3500\nGunMinAltitude=10\n"));
        // The casts pick the interface part of each double, so the address handed to the registry
        // is that of the interface and not of the derived object.
        reg("GFX", static_cast<GfxInterface*>(&gfx));
        reg("MSN", static_cast<MsnInterface*>(&msn));
        reg("WLD", static_cast<WldInterface*>(&wld));
        reg("ENV", static_cast<EnvInterface*>(&env));
        core.load("Entityhub");
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        obj->objLoadObjectList("Objects.ini");
        obj->objInitObjectTypes();
        // Read after the object list, since Objects.ini is what names the flags, and before any
        // object is made, since the create parameters and the side queries both use them.
        msn.friendly = obj->objGetStatusFlags("FRIENDLY");
        msn.enemy = obj->objGetStatusFlags("ENEMY");
        uint32_t seed = 2024;
        // A linear congruential generator with a fixed seed, so each run gets the same layout. The
        // product wraps at 32 bits by design. The low 8 bits are dropped and the other 24 divided
        // by 2 to the 24th, which gives a value from 0 up to but not including 1.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0;
        };
        const int32_t landfixture = obj->objFindObjectType("Landfixture");
        const int32_t ground = obj->objFindObjectGroup("LandfixtureGroup");
        GameObject* radar = nullptr;
        for (int i = 0; i < kUnits; ++i) {
            GroundUnitCreateParams p{};
            // Values in braces are evaluated from left to right, so x takes the earlier number and
            // y the later. Adding, removing or moving a call to next() shifts the whole layout
            // after it and makes timings hard to compare with earlier ones.
            p.head.position = DVec3{next() * 40000.0, next() * 40000.0, 0.0};
            p.head.heading = static_cast<float>(next() * 6.28);
            p.head.flags = msn.enemy;
            p.groundType = i % 3;
            const ObjectHandle h = obj->objCreateObject(landfixture, ground, &p);
            GameObject* u = h != kNoObject ? obj->objGetObject(h) : nullptr;
            // A unit that could not be made is passed over and not counted, which the check at the
            // start of BM_GroundUnitsStep then notices.
            if (u == nullptr) continue;
            // Remembers the latest radar for the launcher that comes next: unit 3 is a radar, and
            // unit 4, a launcher, is linked to it. Guns get no link, as they carry their own
            // tracking radar.
            if (i % 3 == 0) radar = u;
            void* order = nullptr;
            if (i % 3 == 1 && radar != nullptr && u->getInterface(kInterfaceAIOrder, &order))
                static_cast<AIOrderPart*>(order)->executeCommand(kGroundCommandDataLink, -1, radar);
            ++units;
        }
        const int32_t flyerType = obj->objFindObjectType("Straightflyer");
        const int32_t aircraftGroup = obj->objFindObjectGroup("AircraftGroup");
        for (int i = 0; i < kAircraft; ++i) {
            StraightFlyerParams p{};
            p.head.position = DVec3{next() * 40000.0, next() * 40000.0, 100.0 + next() * 4000.0};
            p.head.flags = msn.friendly;
            const double a = next() * 6.28;
            // 200 m/s level flight in a random direction, about 3.3 m a step; the vertical part
            // stays 0 from the braces above. Heights run from 100 to 4100 m.
            p.velocity[0] = static_cast<float>(200.0 * std::sin(a));
            p.velocity[1] = static_cast<float>(200.0 * std::cos(a));
            p.radarCrossSection = 5.0f;
            if (obj->objCreateObject(flyerType, aircraftGroup, &p) != kNoObject) ++aircraft;
        }
    }
    // Objects and types go first, while their modules and the doubles still work; then the
    // interface is given back and Entityhub unloaded. The doubles are unregistered last, when the
    // object manager can no longer call them.
    ~GroundWorld() {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
        for (const char* code : {"GFX", "MSN", "WLD", "ENV"}) core.im().imUnregisterInterface(code);
    }
    template <typename T>
    void reg(const char* code, T* service) {
        core.im().imRegisterInterface(code, service, nullptr);
    }

    // The doubles are declared before core and so are destroyed after it, which keeps every
    // registered pointer valid for as long as the core lives.
    BenchGfx gfx;
    BenchMsn msn;
    BenchClearSight wld;
    testkit::NoopEnv env;
    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    int units = 0;
    int aircraft = 0;
};

void BM_GroundUnitsStep(benchmark::State& state) {
    GroundWorld world;
    // A world with fewer objects would give a flattering time, so the run is given up instead of
    // reporting it.
    if (world.units != kUnits || world.aircraft != kAircraft) {
        state.SkipWithError("the units or aircraft were not all made");
        return;
    }
    // Ten seconds of simulated time first: every unit has decided, swept and aimed.
    for (int i = 0; i < 600; ++i) world.obj->objUpdateObjects(kStep);
    // Removing dead objects is part of the timed step: the units keep firing, and without it spent
    // rounds and missiles would pile up in their groups.
    for (auto _ : state) {
        world.obj->objUpdateObjects(kStep);
        world.obj->objRemoveDeadObjects();
    }
    state.counters["units"] = world.units;
    state.counters["aircraft"] = world.aircraft;
    // Counts from the building of the world on, so the 600 warm-up steps are included; it is a
    // total and not a figure per step.
    state.counters["events"] = world.msn.events;
}
BENCHMARK(BM_GroundUnitsStep)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // GROUND_BENCH_MODULES

namespace {

// One sweep of a search radar (20 km) over 100 aircraft spread within 25 km, on the benchmark's own
// module state: the object manager double walks them, each one is tested (range, return, low
// altitude, jamming, chance, line of sight) and the nearest taken.
void BM_RadarSweep(benchmark::State& state) {
    testkit::FakeObj obj;
    // The names must be registered before the lookups below and before statusFlagsInit, which runs
    // once the module state points at this object manager.
    for (const char* name : {"AIR", "GROUND", "DETECTED", "IDENTIFIED", "FRIENDLY", "ENEMY"})
        obj.objRegisterStatusFlag(name);
    BenchMsnSides msn;
    msn.friendly = obj.objGetStatusFlags("FRIENDLY");
    msn.enemy = obj.objGetStatusFlags("ENEMY");
    BenchClearSight wld;
    ObjectModuleState& s = objectModuleState();
    s.obj = &obj;
    s.msn = &msn;
    s.wld = &wld;
    // Must match the group number in objectHandleMake(1, i) below, under which the flyers are
    // added.
    s.aircraftGroup = 1;
    statusFlagsInit();
    // Each flyer has its own allocation because the object manager double is given raw pointers:
    // growth of the vector moves the unique_ptrs but leaves the flyers where they are.
    std::vector<std::unique_ptr<testkit::StraightFlyer>> flyers;
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 100; ++i) {
        flyers.push_back(std::make_unique<testkit::StraightFlyer>());
        testkit::StraightFlyer& f = *flyers.back();
        // Distances are even between 1 and 25 km, so roughly four flyers in five lie within the 20
        // km search range and the rest are there to be turned down by it.
        const double a = next() * 6.28, r = 1000.0 + next() * 24000.0;
        f.position = DVec3{r * std::sin(a), r * std::cos(a), 200.0 + next() * 5000.0};
        f.radarCrossSection = 5.0f;
        f.setObjectFlags(obj.objGetStatusFlags("AIR+FRIENDLY"));
        obj.add(objectHandleMake(1, i), &f);
    }
    testkit::StraightFlyer site;  // the radar's owner: any object of the other side
    site.setObjectFlags(obj.objGetStatusFlags("GROUND+ENEMY"));
    RigidBody body{};
    body.setOrientationMatrix(Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    ObjectState owner{};
    owner.object = &site;
    owner.body = &body;
    GroundDetectData detect{};
    // Filled by hand in place of a type file, with the same search time, range and strength as
    // Radar.ini above: 4 s, 20 km and 80.
    detect.flags = 1 | kDetectRadar | kDetectSearchRadar;
    detect.searchTime = 4.0f;
    detect.searchRange = 20000.0f;
    detect.searchStrength = radarStrengthForRange(20000.0f, 80.0f);
    detect.radarPosition[2] = 5.0f;
    GroundSensorControl sensor;
    sensor.init(&owner, &detect);
    sensor.setMode(kSensorSearch);
    int found = 0;
    for (auto _ : state) {
        // Forgets the contact of the previous pass, so that each iteration searches afresh and the
        // count below tells of this sweep alone.
        sensor.contact = nullptr;
        // 5 s lies beyond the search time of 4 s, so a sweep is due in each call of step()
        // although the step time is 0 and no simulated time passes.
        sensor.searchTimer = 5.0f;
        owner.stepTime = 0.0f;
        sensor.step();
        found += sensor.contact != nullptr ? 1 : 0;
    }
    // Divided by the number of iterations, this is the share of sweeps that ended with a contact,
    // from 0 to 1.
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    // The module state is global and holds pointers to the locals of this function, so it is
    // emptied before they go out of scope.
    objectModuleState() = ObjectModuleState{};
}
BENCHMARK(BM_RadarSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
