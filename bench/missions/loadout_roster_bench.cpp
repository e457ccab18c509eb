// Arming and manning: the fitting of 30 flights of four (eight stations in four groups, two of them
// with racks) over a weapon list of 300 records with stock for every weapon, then a roster of 32 with
// names drawn from a nation's lists and its placing in a flight of eight, with the core's random
// numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/random_table.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/nation_list.h"
#include "missions/core/roster/squadron_roster.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/temp_dir.h"
#include "testing/weapon_lists_double.h"

namespace {

// Times one full round of fitting weapons to flights and filling a squadron roster. The setup
// writes a name list to a temporary folder, starts the file manager and random table there, and
// builds weapons, one aircraft type and the flights once. Each iteration then refills the
// planner's stock, points the planner at one flight after another, and generates and assigns a
// roster. The services are reached through module globals, so they must be in place before the
// loop and stay until the inner block has released its objects.
constexpr int kWeapons = 300;
constexpr int kFlights = 30;
constexpr int kStations = 8;

void BM_ArmAndManFlights(benchmark::State& state) {
    testkit::TempDir dir;
    // The folder becomes the current one before the file manager starts, as the name list is
    // referred to by a bare name.
    testkit::ScopedWorkingDir cwd(dir.path());
    std::string names = "[MaleFirstNames]\r\n";
    for (int i = 0; i < 40; ++i) names += "Male" + std::to_string(i) + "\r\n";
    names += "[FemaleFirstNames]\r\n";
    for (int i = 0; i < 40; ++i) names += "Female" + std::to_string(i) + "\r\n";
    names += "[LastNames]\r\n";
    for (int i = 0; i < 200; ++i) names += "Last" + std::to_string(i) + "\r\n";
    dir.write("Names.lst", names);
    fileManagerStart();
    moduleGlobals().fmg = &fileManager();
    RndInterface* savedRnd = moduleGlobals().rnd;
    moduleGlobals().rnd = &randomTable();
    // A fixed seed makes the sequence of drawn numbers the same from run to run.
    randomTable().rndSetSeed(11);
    {
        testkit::FakeWeaponTypes weapons;
        for (int i = 0; i < kWeapons; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "W%03d", i);
            // Every fifteenth weapon is a rack, from 0 to 285, which makes 20 of them.
            const bool rack = i % 15 == 0;
            WeaponRecord& w = weapons.add(name, rack ? 6 : i % 3);
            // One bit out of four, so each weapon falls inside the 0xF mask the stations allow.
            w.storeKind = 1 << (i % 4);
            w.attachmentMask = 1;
            // Masses run from 50 to 290, so the stations' limit of 600 is just above two of the
            // heaviest.
            w.mass = 50.0f + static_cast<float>(i % 7) * 40.0f;
            w.serviceStartYear = static_cast<int16_t>(1960 + i % 40);
            w.stock = 2;
            if (rack) {
                w.rack.mountCount = 4;
                const float x[4] = {-0.45f, -0.15f, 0.15f, 0.45f};
                for (int k = 0; k < 4; ++k) w.rack.mountPositions[k][0] = x[k];
            }
        }
        AircraftTypeRecord type;
        type.components.allocate(1);
        std::vector<std::unique_ptr<WeaponStationData>> stations;
        for (int s = 0; s < kStations; ++s) {
            // Each station is allocated on its own, so the address pushed into the component's
            // systems stays valid when the vector grows.
            stations.push_back(std::make_unique<WeaponStationData>());
            WeaponStationData& st = *stations.back();
            st.systemType = kSystemWeaponStation;
            st.stationId = static_cast<int16_t>(s);
            // Neighbours share a group: stations 0 and 1 are group 0, stations 6 and 7 group 3.
            st.stationGroupId = static_cast<int16_t>(s / 2);
            st.allowedWeaponClass = 0xF;
            st.attachmentType = -1;
            st.loadLimit = 600.0f;
            st.bayPositionCount = s == 7 ? 4 : 1;
            // Stations 2 and 3 form group 1, so the two opposite rack rules meet within one group.
            st.stationFlags = s == 2 ? kStationRackOutsideOnly : s == 3 ? kStationRackInsideOnly : 0;
            type.components.record(0)->systems.arrPush(&st);
        }
        std::vector<AircraftMissionRecord*> flights;
        for (int f = 0; f < kFlights; ++f) {
            flights.push_back(aircraftMissionCreate());
            flights.back()->size = 4;
        }
        NationRecord nation{};
        nation.pilotNameList = strDuplicate("Names");
        nation.genderRatio = 20;
        SquadronRoster roster;
        AircraftMissionRecord* player = aircraftMissionCreate();
        LoadoutPlanner planner;
        planner.type = &type;
        planner.weapons = &weapons;

        for (auto _ : state) {
            planner.loadoutClear();
            // Stocks the 150 odd indices only, with 40 to 48 of each. The loads below are always
            // odd too: flight 1, station 2 gives 1 + 2 * 20 = 41, of which there are 45.
            for (int i = 1; i < kWeapons; i += 2) planner.loadoutAddWeapon(i, 40 + i % 9);
            for (int f = 0; f < kFlights; ++f) {
                AircraftMissionRecord& r = *flights[static_cast<size_t>(f)];
                for (int s = 0; s < kStations; ++s)
                    r.loads[s] = {1 + 2 * ((f * 7 + s / 2 * 13) % (kWeapons / 2)), -1,
                                  static_cast<int16_t>(1 + s % 3), 0};
                // The planner holds one flight at a time, so the flight is set before its groups
                // are built and its default load is chosen.
                planner.flight = &r;
                planner.loadoutBuildStationGroups();
                planner.loadoutBuildDefault();
            }
            roster.rosterGenerate(&nation, 32);
            player->size = 8;
            roster.rosterAssignFlight(*player, 3, 4, 2);
            benchmark::DoNotOptimize(roster.pilots.data());
        }
        // The records are held by plain pointers, so the vector would not destroy them.
        for (AircraftMissionRecord* r : flights) missionRecordDestroy(r);
        missionRecordDestroy(player);
        roster.rosterClear();
        nationFree(nation);
        type.components.release();
    }
    // Put back only after the inner block, whose objects may still draw on the table.
    moduleGlobals().rnd = savedRnd;
    fileManagerStop();
}
BENCHMARK(BM_ArmAndManFlights)->Unit(benchmark::kMicrosecond);

}  // namespace
