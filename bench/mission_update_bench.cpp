// Mission control's frame: msnUpdate of a mission-control object on the core over 64 flights (32
// made as formations of four on the test aircraft type, through the real Entityhub and
// Flightgroup.so; 32 never made) and a theatre of 500 areas (target: under 0.2 ms a frame); and
// msnLogEvent with every other event merged into the one before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/outcome/flight_objectives.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/obj.h"
#include "testing/core_bringup.h"
#include "testing/noop_services.h"
#include "testing/planemodel/formation_row.h"

namespace {

// Times two paths of a mission-control object. UpdateWorld loads the object modules and builds
// theatre, missions and flights once, outside the timing, so the frame loop measures msnUpdate
// alone and each frame starts from the state the last one left. The event benchmark needs none of
// that world and calls msnLogEvent on a bare control with a fixed block of event records.
constexpr int kFormations = 32;
constexpr int kFlights = 64;
constexpr int kMembers = 4;
constexpr int kAreas = 500;

class UpdateWorld {
public:
    UpdateWorld() {
        obj = testkit::loadFlightObjects(core, ENTITYHUB_MODULE, FLIGHTGROUP_MODULE, TEST_PLANEMODEL_MODULE,
                                         &control, &wld);
        control.obj = obj;
        // 500 areas of a few targets each.
        std::vector<std::vector<theatretest::TargetSetup>> areas(kAreas);
        for (int a = 0; a < kAreas; ++a) areas[a] = {{kKindAaa}, {kKindHangar}, {kKindSamLauncher}};
        theatretest::buildTheatre(control.targetModel, areas);
        const int32_t type = obj->objFindObjectType("Flightgroup");
        const int32_t group = obj->objFindObjectGroup("FlightgroupGroup");
        const ObjectFlags side = obj->objGetStatusFlags("FRIENDLY+AIR");
        control.status.flights.blockArrayAlloc(kFlights);
        control.status.firstGroundFlight = kFlights;
        for (int f = 0; f < kFlights; ++f) {
            FlightRecord& flight = *control.status.flights.record(f);
            flightRecordInit(flight);
            AircraftMissionRecord* r = aircraftMissionCreate();
            control.missionData.aircraftMissions.listAppend(r);
            r->flightIndex = static_cast<int16_t>(f);
            // Flights 32 to 63 keep an initialised record and a mission that names them by
            // flightIndex, but get no formation, members or objective set-up.
            if (f >= kFormations) continue;
            testkit::fillRowFormation(*r, f, kMembers, side);
            r->waypoints[3].objective = 1;
            // Every kind the frame decides: flights against each other, targets, areas, waypoints.
            const int16_t types[] = {kMissionTypeCap,    kMissionTypeIntercept, kMissionTypeEscort,
                                     kMissionTypeStrike, kMissionTypeSead,      kMissionTypeTraining};
            r->missionType = types[f % 6];
            // The id's meaning depends on the mission type. Flight 3 is a strike and gets
            // 0x40000003, the flag bit with area 3; flight 0 is a CAP and gets flight 1. The
            // remainder wraps flight 31, an intercept, to flight 0, so no flight is pointed at one
            // without a formation.
            r->objectiveId = r->missionType == kMissionTypeStrike     ? 0x40000000 | (f % kAreas)
                             : r->missionType == kMissionTypeTraining ? 6
                                                                      : (f + 1) % kFormations;
            r->targetArea = f % kAreas;
            r->ratingForSuccess = 100;
            // Starts null so that the members are copied only if the query fills it in.
            void* part = nullptr;
            flight.formation = obj->objCreateObject(type, group, r);
            obj->objGetObjectInterface(flight.formation, kInterfaceFormation, &part);
            if (auto* members = static_cast<GroupMembersPart*>(part)) members->copyMembers(flight.members);
            // Comes last because it is given only the control and the flight's index, so the
            // mission and members filled in above reach it through the control.
            flightObjectiveSetupAircraft(control, f);
        }
        obj->objSetGroupUpdate(obj->objFindObjectGroup("AircraftGroup"), 0);
        obj->objRenderObjects(0.0f);
        obj->objUpdateObjects(0.02f);  // every formation awake
        control.running = 1;
    }
    ~UpdateWorld() {
        // The control's own records go first, while the core and the object modules are still up.
        // The object types are then released before the modules are unloaded.
        control.status.flights.blockArrayFree();
        control.msnClearMissions();
        control.targetModel.tamFreeAll();
        control.obj = nullptr;
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
        core.unload("Entityhub");
        core.im().imUnregisterInterface("MSN");
        core.im().imUnregisterInterface("WLD");
    }
    // Members are destroyed in reverse order, so control goes before core, and wld, whose address
    // the module loader was given, outlives both. Keep this order.
    testkit::NoopWld wld;
    testkit::CoreBringup core;
    MissionControlBase control;
    ObjInterface* obj = nullptr;
};

void BM_MissionUpdate(benchmark::State& state) {
    UpdateWorld world;
    // Counted before the first frame, so the counter shows how many of the 32 formations start
    // with status 0, not how many are left at the end.
    int pending = 0;
    for (int f = 0; f < kFormations; ++f)
        pending += world.control.status.flights.record(f)->status == 0 ? 1 : 0;
    for (auto _ : state) world.control.msnUpdate(0.02f);
    state.counters["flights"] = kFlights;
    state.counters["pending"] = pending;
}
BENCHMARK(BM_MissionUpdate)->Unit(benchmark::kMicrosecond);

void BM_LogEventWithMerging(benchmark::State& state) {
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    MissionControlBase control;
    control.status.events.blockArrayAlloc(512);
    MissionEvent e{};
    e.kind = kMissionEventBulletHit;
    e.count = 1;
    e.object = 5;
    e.other = 9;
    int64_t n = 0;
    for (auto _ : state) {
        // Every other event repeats the last one in the same frame; the log starts again when full.
        e.mergeFlag = static_cast<int16_t>(n & 1);
        // Time moves only on even calls, so calls 0 and 1 share one time and calls 2 and 3 the
        // next; the odd call of each pair carries the merge flag.
        if ((n & 1) == 0) control.missionTime += 0.02f;
        benchmark::DoNotOptimize(control.msnLogEvent(&e));
        // 512 is the size allocated above. Setting the count back reuses the same records, so no
        // allocation enters the timing.
        if (control.status.eventCount >= 512) control.status.eventCount = 0;
        ++n;
    }
}
BENCHMARK(BM_LogEventWithMerging);

}  // namespace
