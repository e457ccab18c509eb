// The draws of a generated mission: start time, weather and callsign set, then 30 flights (a type
// drawn from 200 aircraft types, altitude class, the generated route, its times both ways, callsign)
// and 10 ground groups (a type drawn from 40, attack route or defence, formation, units), over a
// theatre of 20 areas built in memory, with the core's random numbers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "missions/core/generation/generation.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/tests/mission_harness.h"
#include "missions/core/tests/theatre_builder.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/dates.h"
#include "support/module_globals.h"
#include "testing/ground_types_double.h"
#include "testing/temp_dir.h"

namespace {

// Times the drawing of one whole generated mission per iteration. Setup writes small configuration
// files to a temporary folder, starts the file manager, puts a seeded random table in the module
// globals, and fills a mission harness with areas, aircraft types and ground types. The timed loop
// begins a mission, draws its general conditions, then takes each flight and ground group through
// a fixed order of steps, the later ones working on the record that the earlier ones filled. The
// harness is destroyed before the file manager stops.
constexpr int kTypes = 200;
constexpr int kGenFlights = 30;
constexpr int kGroups = 10;
constexpr int kGenAreas = 20;

void BM_GenerateMissionDraws(benchmark::State& state) {
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd(dir.path());
    // The files refer to one another by name: this one names Formations.ini and Nations.ini, each
    // nation names the Calls list and the formation type Column, and NumCallsignSet=2 matches the
    // two CallsignSet sections. Renaming one means changing the others.
    dir.write(
        "MissionControl.ini",
        "[MissionControl]\r\nFormationFile=Formations.ini\r\nNationList=Nations.ini\r\n"
        "[Altitude]\r\nNormal=4500\r\nLow=600\r\nVeryLow=150\r\nHigh=7500\r\nVeryHigh=10500\r\n"
        "[Waypoint]\r\nTaxiTime=120\r\nTakeoffTime=60\r\nInitialClimbDist=9000\r\nInitialClimbAlt=1500\r\n"
        "IPDist=18000\r\nIPAngle=45\r\nIPTime=90\r\nAttackAlt=900\r\nLandApproachDist=18000\r\n"
        "LandApproachAlt=900\r\nLandLineupDist=7500\r\nLandLineupAlt=450\r\nStackAltDiff=300\r\n"
        "AircraftWaypointSize=1500\r\nLandfixtureWaypointSize=200\r\n"
        "[Callsign]\r\nNumCallsignSet=2\r\nCallsignPerSet=8\r\n");
    dir.write("Formations.ini",
              "[FormationType001]\r\nName=Column\r\nLevel[01].Name=Unit\r\nLevel[01].Size=8\r\n"
              "Level[01].Formation[01]=Road\r\n[Road]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=0,-"
              "30,0\r\n");
    // The generic name Everyone is also the nation of every third aircraft type below, so the two
    // spellings must agree.
    dir.write("Nations.ini", "[NationData]\r\nGenericNationName=Everyone\r\n"
                             "[Nation001]\r\nName=Blue\r\nAlignment=FRIENDLY\r\nCallsignList=Calls\r\n"
                             "Formation.Tank=Column\r\n"
                             "[Nation002]\r\nName=Red\r\nAlignment=ENEMY\r\nCallsignList=Calls\r\n"
                             "Formation.Tank=Column\r\n");
    dir.write("Calls.lst", "[DefaultCallsign]\r\nOne\r\n[CallsignSet001]\r\nTwo\r\nThree\r\n"
                           "[CallsignSet002]\r\nFour\r\nFive\r\n");
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    // The globals outlive this benchmark, so the previous random interface is kept and put back at
    // the end. The seed is set once, before the loop, to give each run the same starting point.
    RndInterface* savedRnd = moduleGlobals().rnd;
    moduleGlobals().rnd = &randomTable();
    randomTable().rndSetSeed(5);
    {
        missiontest::MissionHarness h("GENERATED", "Theatre", "", "Jet", "Jet", "");
        MissionControlBase& control = h.control;
        std::vector<std::vector<theatretest::TargetSetup>> areas(kGenAreas, {{kKindWarehouse}});
        theatretest::buildTheatre(control.targetModel, areas);
        for (int a = 0; a < kGenAreas; ++a) {
            // Five columns by four rows; the integer division picks the row, so area 7 stands at
            // 30000, 20000.
            control.targetModel.areas.record(a)->position[0] = 15000.0 * (a % 5);
            control.targetModel.areas.record(a)->position[1] = 20000.0 * (a / 5);
        }
        // 200 aircraft types of four roles and both nations, years spread over 1970..2010.
        h.types.types.clear();
        // The type list holds plain pointers to these records. Each is allocated separately, so
        // its address stays the same when the vector grows, and the vector has to outlive the
        // timed loop.
        std::vector<std::unique_ptr<AircraftTypeRecord>> records;
        for (int i = 0; i < kTypes; ++i) {
            records.push_back(std::make_unique<AircraftTypeRecord>());
            AircraftTypeRecord& r = *records.back();
            AircraftMissionData& m = r.missionData;
            strCopy(m.nationName, i % 3 == 0 ? "Everyone" : (i % 2 ? "Red" : "Blue"), sizeof m.nationName);
            m.role = static_cast<int16_t>(i % 4);
            m.capability = static_cast<int16_t>(i % 3);
            m.ceiling = static_cast<int16_t>(9000 + 30 * i);
            m.rating = static_cast<int16_t>(40 + i % 50);
            // Start years run from 1970 to 1994 and end years from 2000 to 2009, so the mission
            // year 1995 falls inside the service span of every type. Export start years reach
            // 1999, so for some types 1995 comes before export begins.
            m.serviceStartYear = static_cast<int16_t>(1970 + i % 25);
            m.serviceEndYear = static_cast<int16_t>(2000 + i % 10);
            m.availability = static_cast<int16_t>(1 + i % 4);
            m.exportStartYear = static_cast<int16_t>(1980 + i % 20);
            m.exportEndYear = 2010;
            m.exportAvailability = static_cast<int16_t>(i % 3);
            r.flightControl = FlightControlData{};
            r.flightControl.stallSpeed = 60.0f;
            r.flightControl.cruiseSpeed = 200.0f + static_cast<float>(i % 7);
            r.flightControl.climbSpeed = 150.0f;
            testkit::FakeAircraftTypes::Type t;
            t.name = "Type" + std::to_string(i);
            // One bit per type, from bit 0 to bit 11. As 12 is a multiple of 4, a bit goes with
            // one role only: types 2 and 14 both have bit 2 and role 2.
            t.primaryRoles = 1u << (i % 12);
            t.record = &r;
            h.types.types.push_back(t);
        }
        testkit::FakeGroundTypes ground;
        // Five entries for each value of i % 8. That value and the nation share the parity of i,
        // so even values are Blue only and odd ones Red only; value 1 comes from entries 1, 9, 17,
        // 25 and 33.
        for (int i = 0; i < 40; ++i)
            ground.add("Unit", static_cast<int16_t>(i % 8), i % 2 ? "Red" : "Blue",
                       static_cast<int16_t>(1970 + i), 2010, 3, 100, static_cast<int16_t>(1980 + i), 2);
        missionModule().groundTypes = &ground;
        control.missionData.header.startDate = CalendarDate{1995, 6, 1};

        std::vector<AircraftMissionRecord*> flights;
        for (int f = 0; f < kGenFlights; ++f) flights.push_back(aircraftMissionCreate());
        std::vector<GroundMissionRecord*> groups;
        for (int g = 0; g < kGroups; ++g) groups.push_back(groundMissionCreate());
        for (auto _ : state) {
            msnBeginGeneratedMission(control);
            missionRandomStartTime(control, 1, &control.missionData.header.startTime);
            missionGenerateWeather(control, 1, 0);
            msnPickRandomCallsignSet(control);
            for (int f = 0; f < kGenFlights; ++f) {
                AircraftMissionRecord& r = *flights[static_cast<size_t>(f)];
                r.nationId = static_cast<int16_t>(1 + f % 2);
                r.missionType = static_cast<int16_t>(f % 12);
                r.departureArea = f % kGenAreas;
                // 7 and 20 share no factor, so the first twenty flights aim at twenty different
                // areas. Departure and target never coincide, since they differ by 6f + 3, which
                // is odd and so no multiple of 20: flight 1 goes from area 1 to area 10.
                r.targetArea = (f * 7 + 3) % kGenAreas;
                r.size = 4;
                r.type = msnPickAircraftType(control, f % 4, 0, 0, 1995, 0, r.nationId);
                aircraftMissionPickAltitude(control, r);
                aircraftMissionBuildWaypoints(control, r);
                // Needs the waypoints and their count from the step before. The next call works on
                // the same waypoints with a time that rises by 60 per flight, from 1800 to 3540.
                waypointsComputeTimes(control.waypoints, r.waypointCount, r.waypoints, r.position);
                waypointsTimeFromObjective(control.waypoints, r.waypointCount, r.waypoints,
                                           1800.0f + 60.0f * f);
                aircraftMissionAssignCallsign(control, r);
            }
            for (int g = 0; g < kGroups; ++g) {
                GroundMissionRecord& r = *groups[static_cast<size_t>(g)];
                r.nationId = static_cast<int16_t>(1 + g % 2);
                // The parity of g sets both the nation and the unit type asked for, matching how
                // the ground types were paired above; change the two together.
                r.type = msnPickGroundUnitType(control, g % 8, 0, r.nationId, 1);
                r.position[0] = 1000.0 * g;
                r.position[1] = 500.0 * g;
                if (g % 2)
                    groundMissionBuildRoute(control, r, g % kGenAreas);
                else
                    groundMissionSetupObjectType(control, r, g % kGenAreas);
                groundMissionSetupFormation(control, r, kGroundGroupUnits, 50);
                groundMissionSetupObjects(control, r);
            }
            benchmark::DoNotOptimize(flights[0]->waypoints[4].arrivalTime);
        }
        // These records were never added to the control's lists, so they are freed here by hand,
        // while the harness still exists.
        for (AircraftMissionRecord* r : flights) missionRecordDestroy(r);
        for (GroundMissionRecord* r : groups) missionRecordDestroy(r);
        state.SetItemsProcessed(state.iterations() * (kGenFlights + kGroups));
    }
    moduleGlobals().rnd = savedRnd;
    fileManagerStop();
    moduleGlobals().fmg = nullptr;
}
BENCHMARK(BM_GenerateMissionDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
