// The aircraft's sensors: the step of 100 AI aircraft with their radars searching (one sweep per
// aircraft per 2 s search time) over 64 hostile aircraft, with 256 ground objects in their own
// group, averaged over one search period at 50 steps a second; and the reading of the Swift's
// cockpit data file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"

namespace {

// These group numbers go into the object handles, and ListObj compares them with the group a query
// asks for, so ground objects never reach an air query's filter.
constexpr int32_t kAirGroup = 1, kGroundGroup = 2;
constexpr ObjectFlags kFriendly = 0x20, kEnemy = 0x40, kDetected = 0x100;

class ListObj final : public testkit::NoopObj {
public:
    GameObject* objGetObject(ObjectHandle handle) override {
        const auto it = objects.find(handle);
        return it != objects.end() ? it->second : nullptr;
    }
    // This walks the whole map in handle order on each call and ignores the first two arguments,
    // so a search always restarts at the lowest handle. A filter that returns 0 moves the walk on
    // to the next object, so one that returns 0 for every object visits all the matches and the
    // result is kNoObject.
    ObjectHandle objFindObject(ObjectHandle, int32_t, const ObjectQuery* query) override {
        if (query == nullptr) return kNoObject;
        for (const auto& [handle, object] : objects) {
            if (objectHandleGroup(handle) != query->group) continue;
            // All bits of the mask must be set, not just one of them; a mask of 0 lets every
            // object of the group through.
            if ((object->getObjectFlags() & query->statusMask) != query->statusMask) continue;
            if (query->filter == nullptr || query->filter(object, query->userValue) != 0) return handle;
        }
        return kNoObject;
    }
    std::map<ObjectHandle, GameObject*> objects;
};

class SidesMsn final : public testkit::NoopMsn {
public:
    // The answer is a flag mask, not a yes or no: a friendly object gets the bit that the hostile
    // flyers carry, and any other object gets 0.
    int32_t msnGetObjectEnemyAlignment(GameObject* object) override {
        return (object->getObjectFlags() & kFriendly) != 0 ? static_cast<int32_t>(kEnemy) : 0;
    }
};

class AlwaysClearWld final : public testkit::NoopWld {
public:
    int32_t wldTerrainQuery(const double[3], const double[3]) override { return 1; }
};

// Module state holds plain pointers to this struct's members, so the world must outlive every
// radarStep and only one may exist at a time.
struct SensorWorld {
    SensorWorld() {
        moduleGlobals().rnd = &rnd;
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.msn = &msn;
        s.wld = &wld;
        s.aircraftGroup = kAirGroup;
        s.landfixtureGroup = kGroundGroup;
        s.status.detected = kDetected;
        detect.radarFlags = kRadarAirIntercept;
        detect.azimuthLimit = detect.elevationLimit = 1.0f;
        detect.searchTime = 2.0f;
        detect.searchRange = 40000.0f;
        detect.searchStrength = 1.0e18f;
        detect.trackTime = 1.0f;
        detect.trackRange = 25000.0f;
        detect.trackStrength = 1.0e18f;
        for (int i = 0; i < 100; ++i) {
            // Each host is allocated separately, so its address stays valid while the vector
            // grows; the object map and the sensor setup both take pointers into it.
            auto& h = *hosts.emplace_back(std::make_unique<planetest::PilotHost>());
            const ObjectHandle handle = objectHandleMake(kAirGroup, i);
            h.setObjectID(handle);
            h.setObjectFlags(kFriendly);
            obj.objects[handle] = &h;
            // The friendly aircraft form a 10 by 10 grid with 300 between neighbours: i = 37
            // stands in column 7, row 3, offset by 2100 and 900.
            h.body.position =
                DVec3{planetest::kX + 300.0 * (i % 10), planetest::kY + 300.0 * (i / 10), 2000.0};
            h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
            // With 0.02 s a step, the 100 steps of one benchmark iteration add up to the 2 s of
            // searchTime; change one and the others must follow.
            h.state.stepTime = 0.02f;
            auto& sensor = *sensors.emplace_back(std::make_unique<AircraftSensorState>());
            sensor.radarInit(&h.state, &detect);
            sensor.radarSetMode(2);
        }
        for (int i = 0; i < 64 + 256; ++i) {
            auto& f = *flyers.emplace_back(std::make_unique<testkit::StraightFlyer>());
            const bool air = i < 64;
            // Indices start at 100 because the friendly aircraft hold 0 to 99 of the same air
            // group. The first hostile aircraft is index 100, and the first ground object is index
            // 164 in its own group.
            const ObjectHandle handle = objectHandleMake(air ? kAirGroup : kGroundGroup, 100 + i);
            f.setObjectID(handle);
            f.setObjectFlags(kEnemy);
            // Rows of 64 start 20000 ahead of the grid's first row. The aircraft fill row 0 and
            // the ground objects rows 1 to 4, so i = 319 lies at 9450 across and 22000 ahead, well
            // inside the searchRange of 40000.
            f.position = DVec3{planetest::kX + 150.0 * (i % 64), planetest::kY + 20000.0 + 500.0 * (i / 64),
                               air ? 3000.0 : 0.0};
            obj.objects[handle] = &f;
        }
    }
    // The body runs before the members are destroyed, so the module pointers are gone before the
    // doubles they point to.
    ~SensorWorld() {
        objectModuleState() = ObjectModuleState{};
        moduleGlobals().rnd = nullptr;
    }

    testkit::ScriptedRnd rnd{0.5f};
    ListObj obj;
    SidesMsn msn;
    AlwaysClearWld wld;
    DetectSystemData detect{};
    std::vector<std::unique_ptr<planetest::PilotHost>> hosts;
    // Declared after hosts and detect, so the sensors are destroyed before the state and radar
    // data they were set up with.
    std::vector<std::unique_ptr<AircraftSensorState>> sensors;
    std::vector<std::unique_ptr<testkit::StraightFlyer>> flyers;
};

// One step of the 100 sensors; each iteration is a whole search period (100 steps), so the time per
// item is the average step.
void BM_AircraftSensors100Step(benchmark::State& state) {
    // The world is built once, outside the timed loop, and the radars carry their state from one
    // iteration into the next.
    SensorWorld world;
    for (auto _ : state)
        for (int step = 0; step < 100; ++step)
            for (auto& s : world.sensors) s->radarStep();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AircraftSensors100Step)->Unit(benchmark::kMicrosecond);

// The Swift's cockpit file read into a record and freed.
void BM_ReadSwiftCockpitData(benchmark::State& state) {
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    std::ifstream file(std::string(AIRHOST_GAME_DIR) + "/Models/Swift/SwiftCockpit.ini");
    std::stringstream text;
    text << file.rdbuf();
    // The copy into the core's own folder and the opening of the IniFile stay outside the loop, so
    // only the parse into the record and its release are timed.
    core.dir.write("Cockpit.ini", text.str());
    IniFile ini("Cockpit.ini", 0, 0, 4096);
    CockpitData cockpit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readCockpitData(ini, &cockpit));
        freeCockpitData(&cockpit);
    }
}
BENCHMARK(BM_ReadSwiftCockpitData)->Unit(benchmark::kMicrosecond);

}  // namespace
