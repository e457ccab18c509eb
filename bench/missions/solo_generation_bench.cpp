// The flights of generated single missions over a theatre of 200 areas (20 of them airfields, both
// sides) and 30 aircraft types built in memory, with the core's random numbers: a whole mission of
// each mission type (the player's flight, the flights of its type and the balance), and one weighted
// choice of type and base (30 types x 200 areas).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "missions/Solosortie/solo_generator.h"
#include "missions/core/generation/generation.h"
#include "missions/core/tests/mission_harness.h"
#include "missions/core/tests/theatre_builder.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"

namespace {

// Both benchmarks build their own SoloBench before the timing loop, so the set-up stays out of the
// measured time. It writes small formation and nation files to a temporary folder, puts the file
// manager and random table into the module globals, and fills a mission harness with areas and
// aircraft types. A SoloGenerator then works on that harness's mission control. One benchmark
// makes a whole mission each pass and has to clear the previous one first; the other repeats a
// single choice on one record it owns. The globals belong to the whole process and the destructor
// resets them, so two SoloBench objects must not be alive together.
constexpr int kAreas = 200;
// Has to match the areas picked by a % 10 == 0 in the constructor: 200 / 10 = 20. If kAreas
// changes, this changes with it, or the airfield index a / 10 runs past the allocated records.
constexpr int kAirfields = 20;
constexpr int kSoloTypes = 30;

// The theatre, types and settings of the benchmarks, on the core's random numbers.
class SoloBench {
public:
    SoloBench() : cwd(dir.path()) {
        dir.write(
            "Formations.ini",
            "[FormationType001]\r\nName=Four\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
            "Level[01].Formation[01]=Wide\r\nLevel[02].Name=Element\r\nLevel[02].Size=2\r\n"
            "Level[02].Formation[01]=Wide\r\n[FormationType002]\r\nName=Column\r\nLevel[01].Name=Unit\r\n"
            "Level[01].Size=8\r\nLevel[01].Formation[01]=Wide\r\n"
            "[Wide]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=50,0,0\r\n");
        dir.write("Nations.ini",
                  "[Nation001]\r\nName=Blue\r\nAlignment=FRIENDLY\r\nFormation.Fighter=Four\r\n"
                  "Formation.Attack=Four\r\nFormation.Tank=Column\r\n"
                  "[Nation002]\r\nName=Red\r\nAlignment=ENEMY\r\nFormation.Fighter=Four\r\n"
                  "Formation.Attack=Four\r\nFormation.Tank=Column\r\n");
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        savedRnd = moduleGlobals().rnd;
        moduleGlobals().rnd = &randomTable();
        // Seeded once for each SoloBench, not for each pass: every run starts from the same point,
        // but successive passes draw different numbers.
        randomTable().rndSetSeed(7);
        h = std::make_unique<missiontest::MissionHarness>("SOLO", "Theatre", "", "Jet", "Jet", "");
        MissionControlBase& c = h->control;
        // Formations come before nations, because the nation list is read against them: its
        // entries name Four and Column.
        c.formations.readFormationFile("Formations.ini");
        c.nations.readNationList("Nations.ini", &c.formations);
        c.waypoints.taxiTime = 120.0f;
        c.waypoints.takeoffTime = 60.0f;
        c.waypoints.initialClimbDist = 9000.0f;
        c.waypoints.ipDist = 18000.0f;
        c.waypoints.ipTime = 90.0f;
        c.waypoints.landApproachDist = 18000.0f;
        c.waypoints.landLineupDist = 7500.0f;
        c.waypoints.stackAltDiff = 300.0f;
        c.waypoints.escortTimeDiff = 30.0f;
        c.waypoints.arrivalTimeDiff = 120.0f;
        c.waypoints.minBaseRange = 40;
        c.waypoints.minFacRange = 15;
        c.altitudes.normal = 4500.0;
        c.altitudes.low = 600.0;

        // 200 areas on a 20 x 10 grid 15 km apart, the south half friendly; every tenth an airfield.
        std::vector<std::vector<theatretest::TargetSetup>> areas(kAreas);
        for (int a = 0; a < kAreas; ++a)
            areas[static_cast<size_t>(a)] = a % 10 == 0
                                                ? std::vector<theatretest::TargetSetup>{{kKindLargeRunway}}
                                                : std::vector<theatretest::TargetSetup>{
                                                      {kKindWarehouse}, {kKindPowerPlant}, {kKindEwRadar}};
        TargetAreaModel& model = c.targetModel;
        theatretest::buildTheatre(model, areas);
        const int32_t friendly = static_cast<int32_t>(missionModule().friendly);
        const int32_t enemy = static_cast<int32_t>(missionModule().enemy);
        // Allocated at full size before the loop, since each airfield area keeps a pointer into
        // this array.
        model.airfields.blockArrayAlloc(kAirfields);
        for (int a = 0; a < kAreas; ++a) {
            TargetAreaRecord& area = *model.areas.record(a);
            // The column is a % 20 and the row a / 20. Area 121 is column 1, row 6, so it lies at
            // (15000, 90000).
            area.position[0] = 15000.0 * (a % 20);
            area.position[1] = 15000.0 * (a / 20);
            // Rows 0 to 4 are friendly, so area 99 is the last friendly one and area 100 the first
            // enemy one.
            area.alignment = area.alignmentAsRead = a / 20 < 5 ? friendly : enemy;
            if (a % 10 == 0) {
                // Area 130 gets airfield record 13; the link is kept both ways, by ownerArea here
                // and by the area's pointer below.
                AirfieldRecord& airfield = *model.airfields.record(a / 10);
                airfield.ownerArea = a;
                airfield.parentArea = -1;
                airfield.runwayCount = 1;
                area.airfield = &airfield;
            }
        }
        // The year is set in both the target model and the mission header, and lies inside the
        // 1980 to 2010 service span given to every type below.
        model.currentYear = 1995;
        c.missionData.header.startDate.year = 1995;
        c.missionData.header.startTime.hours = 12;

        // 30 types, both sides, each flying a few of the offered roles.
        h->types.types.clear();
        for (int i = 0; i < kSoloTypes; ++i) {
            // Each record has its own allocation, so the address stored in t.record stays valid
            // while the vector grows.
            records.push_back(std::make_unique<AircraftTypeRecord>());
            AircraftTypeRecord& r = *records.back();
            AircraftMissionData& m = r.missionData;
            // The names must be those in Nations.ini. Even types are Blue with role 0, odd types
            // Red with role 1, 15 of each.
            strCopy(m.nationName, i % 2 ? "Red" : "Blue", sizeof m.nationName);
            m.role = static_cast<int16_t>(i % 2);
            m.ceiling = 12000;
            m.rating = static_cast<int16_t>(40 + i);
            m.serviceStartYear = 1980;
            m.serviceEndYear = 2010;
            m.availability = static_cast<int16_t>(1 + i % 4);
            // Bits 0 to 4 are set for every type, and two more vary with i. Type 6 adds bits 6 and
            // 11, giving 0x85F; type 7 adds bits 7 and 0, giving 0x9F, as bit 0 was already set.
            m.primaryRoles = (1u << (i % 12)) | (1u << ((i + 5) % 12)) | 0x1Fu;
            m.secondaryRoles = 0xFFFu;
            m.normalMissionRadius = 200;
            m.maxMissionRadius = 500;
            r.flightControl = FlightControlData{};
            r.flightControl.stallSpeed = 60.0f;
            r.flightControl.cruiseSpeed = 200.0f;
            r.flightControl.climbSpeed = 150.0f;
            testkit::FakeAircraftTypes::Type t;
            t.name = "Type" + std::to_string(i);
            t.nationName = m.nationName;
            // The list entry repeats the record's values, so a role or radius changed in one must
            // be changed in the other.
            t.role = m.role;
            t.primaryRoles = m.primaryRoles;
            t.secondaryRoles = m.secondaryRoles;
            t.normalMissionRadius = 200;
            t.maxMissionRadius = 500;
            t.record = &r;
            h->types.types.push_back(t);
        }
    }
    ~SoloBench() {
        // The harness goes first, while the file manager and random table it was built with are
        // still in place and the type records it points to still exist.
        h.reset();
        moduleGlobals().rnd = savedRnd;
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
    }

    // Declared before cwd, which is constructed from its path and is destroyed before it.
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd;
    RndInterface* savedRnd = nullptr;
    std::unique_ptr<missiontest::MissionHarness> h;
    std::vector<std::unique_ptr<AircraftTypeRecord>> records;
};

void BM_SoloGeneratedMission(benchmark::State& state) {
    SoloBench b;
    MissionControlBase& c = b.h->control;
    SoloGenerator g(c);
    g.minStrikeTargetValue = 10;
    g.normalStrikeValue = 50;
    g.heavyStrikeValue = 100;
    c.enemyAirActivity = 3;
    c.enemyAirDefenseActivity = 2;
    const int32_t type = static_cast<int32_t>(state.range(0));
    const int32_t friendly = static_cast<int32_t>(missionModule().friendly);
    int64_t flights = 0;
    for (auto _ : state) {
        // Without this the missions of earlier passes would stay in the list and be counted again
        // below. The resets are part of the measured time.
        c.msnClearMissions();
        g.friendlyCount() = 0;
        g.enemyCount() = 0;
        c.targetModel.tamMarkAllAirfields();
        msnBeginGeneratedMission(c);
        // A target among the enemy areas near the front, flown from a friendly airfield.
        g.soloDispatchMissionType(type, type == 1 ? 41 : 121, 40, friendly, 0);
        g.soloBalanceForces();
        flights += c.missionData.aircraftMissions.count();
    }
    state.counters["flights"] =
        benchmark::Counter(static_cast<double>(flights), benchmark::Counter::kAvgIterations);
    c.msnClearMissions();
}
BENCHMARK(BM_SoloGeneratedMission)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(11)
    ->Unit(benchmark::kMicrosecond);

void BM_SoloSelectAircraft(benchmark::State& state) {
    SoloBench b;
    MissionControlBase& c = b.h->control;
    SoloGenerator g(c);
    c.targetModel.tamMarkAllAirfields();
    // This record is never added to the mission list, so clearing the missions would not free it;
    // it is destroyed by hand after the loop.
    AircraftMissionRecord* r = aircraftMissionCreate();
    r->missionType = 4;
    r->alignment = static_cast<int32_t>(missionModule().friendly);
    r->targetArea = 121;
    for (auto _ : state) {
        // The selection gets the record itself, so the type is put back to -1 to start every pass
        // from the same state.
        r->type = -1;
        benchmark::DoNotOptimize(g.soloSelectAircraft(*r, 12, 40));
    }
    missionRecordDestroy(r);
}
BENCHMARK(BM_SoloSelectAircraft)->Unit(benchmark::kMicrosecond);

}  // namespace
