// Mission files and the theatre's per-frame update. Loading reads through the core's file manager:
// the sample strike of the build's game folder with its theatre (released before every load, so each
// load reads the theatre's files again), and a generated mission of 32 flights of aircraft and 32
// ground groups of 16 waypoints each over a generated theatre of 200 areas. The update is tamUpdate
// over 500 areas of ground units, the player among them, awake areas counting their air defences.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "missions/core/tests/mission_harness.h"
#include "missions/core/tests/theatre_builder.h"
#include "missions/core/theatre/area_state.h"
#include "support/interfaces/game_object.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"

namespace {

// Times mission loading from real files on disk and the theatre update on records built in memory.
// The loading benchmarks set the working folder, start the file manager, and only then make the
// harness, whose mission control they use to release the theatre and load again in each iteration.
// Both check record counts after a load and stop with an error if these differ. The update
// benchmark needs no files: it links units to areas, sets the global module values for its run and
// puts them back afterwards.
constexpr int kAreas = 200;
constexpr int kFlights = 32;
constexpr int kWaypoints = 16;

// Every argument is a double, so whole numbers are printed with patterns such as %03.0f, which
// turns 7 into 007. Arguments the pattern does not use are ignored, and text beyond 159 characters
// is cut off.
std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Takes the path by value, so the caller's string keeps its slashes.
std::string backslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The core's file manager for the scope.
class FileManagerScope {
public:
    FileManagerScope() {
        fileManagerStart();
        // The module globals are how other code finds the manager, so the pointer is set only once
        // it has started.
        moduleGlobals().fmg = &fileManager();
    }
    ~FileManagerScope() {
        fileManagerStop();
        // Cleared so that no later code finds a pointer to a stopped manager.
        moduleGlobals().fmg = nullptr;
    }
};

void BM_LoadSampleMission(benchmark::State& state) {
    const std::string game = AIRHOST_GAME_DIR;
    testkit::ScopedWorkingDir cwd(game);
    FileManagerScope files;
    missiontest::MissionHarness h("SELKIE", backslashes(game + "/Terrain/Selkie"), "Selkie", "Swift",
                                  backslashes(game + "/Models/Swift"), "SwiftLoadouts.ini");
    // The harness is made in the game folder, while the mission is loaded from its Missions
    // folder. The two folder scopes end in reverse order, the inner one first.
    testkit::ScopedWorkingDir missions(game + "/Missions");
    for (auto _ : state) {
        h.control.targetModel.tamReleaseTheater();
        h.control.msnLoadMission("SelkieStrike");
        // Five aircraft missions and six areas are what the sample holds. Without the check, a
        // load that failed early would be timed as a very fast one.
        if (h.control.missionData.aircraftMissions.count() != 5 ||
            h.control.targetModel.tamGetAreaCount() != 6) {
            state.SkipWithError("the sample mission did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadSampleMission)->Unit(benchmark::kMillisecond);

// A theatre of 200 areas in a grid 3 km apart, every tenth an airfield of the sides in turn, and a
// mission of 32 flights and 32 groups over it.
class GeneratedMission {
public:
    // The working folder is built from the temporary one, so dir_ must stay declared before cwd_.
    GeneratedMission() : cwd_(dir_.path()) {
        // The areas below refer to these types by name, so Runway, Gun and Depot must match in
        // both places.
        std::string types = "[TargetType001]\r\nName=Runway\r\nTargetType=LARGE_RUNWAY\r\nTargetValue=50\r\n"
                            "[TargetType002]\r\nName=Gun\r\nTargetType=AAA\r\nTargetValue=20\r\n"
                            "[TargetType003]\r\nName=Depot\r\nTargetType=WAREHOUSE\r\nTargetValue=30\r\n";
        std::string areas;
        for (int a = 0; a < kAreas; ++a) {
            // Sections are numbered from 1 and laid out in rows of 20. Index 45 becomes
            // TargetArea046 at (16000, 7000). With 3,000 between centres, the radius of 800 keeps
            // areas from overlapping.
            areas += format("[TargetArea%03.0f]\r\nName=Area %.0f\r\n", a + 1, a + 1) +
                     format("Position=%.0f,%.0f\r\nRadius=800\r\n", 1000.0 + 3000.0 * (a % 20),
                            1000.0 + 3000.0 * (a / 20)) +
                     (a % 2 ? "Alignment=ENEMY\r\n" : "Alignment=FRIENDLY\r\n");
            // Indices 0, 10, 20 and so on to 190 make 20 airfields, which all name the same
            // Field.ini.
            const bool airfield = a % 10 == 0;
            if (airfield) areas += "AirfieldDataFile=Field.ini\r\n";
            // Five targets in a line, 50 apart. Odd ones are guns and even ones depots, except
            // that the first target of an airfield is its runway.
            for (int t = 0; t < 5; ++t)
                areas += format("Target[%03.0f].Type=", t + 1) +
                         (airfield && t == 0 ? "Runway"
                          : t % 2            ? "Gun"
                                             : "Depot") +
                         format("\r\nTarget[%03.0f].Offset=%.0f,0\r\n", t + 1, 50.0 * t);
        }
        dir_.write("Theatre/TargetTypes.ini", types);
        dir_.write("Theatre/Targets.ini", areas);
        // The front line runs at y = 30000, just beyond the last row of areas at 28000, and spans
        // their whole width.
        dir_.write("Theatre/Movement.ini",
                   "[FrontLine]\r\nPosition[001]=0,30000\r\nPosition[002]=60000,30000\r\n");
        dir_.write("Theatre/Field.ini",
                   "[Runway001]\r\nHeading=0\r\nLength=1000\r\nWidth=30\r\nTakeOffTail=0,-950\r\n"
                   "TaxiTail[01].Heading=0\r\nTaxiTail[01].Offset=-40,-980\r\n");
        // This file names the formation and nation files, which are written below under the same
        // names.
        dir_.write("MissionControl.ini",
                   "[MissionControl]\r\nFormationFile=Formations.ini\r\nNationList=Nations.ini\r\n"
                   "[Waypoint]\r\nTaxiTime=120\r\nTakeoffTime=60\r\nInitialClimbDist=9000\r\n"
                   "[Callsign]\r\nCallsignPerSet=4\r\n");
        dir_.write("Formations.ini",
                   "[FormationType001]\r\nName=Pair\r\nLevel[01].Size=2\r\nLevel[01].Formation[01]=P\r\n"
                   "[P]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=40,-40,0\r\n");
        // Both nations use the list Calls, written next as Calls.lst. It holds the callsign Two
        // that every flight carries.
        dir_.write("Nations.ini", "[Nation001]\r\nName=Blue\r\nAlignment=FRIENDLY\r\nCallsignList=Calls\r\n"
                                  "[Nation002]\r\nName=Red\r\nAlignment=ENEMY\r\nCallsignList=Calls\r\n");
        dir_.write("Calls.lst", "[DefaultCallsign]\r\nOne\r\n[CallsignSet001]\r\nTwo\r\nThree\r\n");
        dir_.write("Jet/Jet.ini", "[TextureSet001]\r\nDirectory=\r\n");
        dir_.write("Jet/Loadouts.ini",
                   "[AirToAir]\r\nLoadout[01].WeaponType=Dart\r\nLoadout[02].WeaponType=Dart\r\n"
                   "[Strike]\r\nLoadout[03].WeaponType=B250\r\nLoadout[03].Quantity=2\r\n");
        std::string mission =
            "[MissionHeader]\r\nAircraftType=Jet\r\nMissionMap=Generated\r\nStartDate=1/1/1990\r\n"
            "[MissionData]\r\nFriendlyAirDefenseActivity=2\r\nEnemyAirDefenseActivity=3\r\n"
            "[Weather]\r\nWeatherType=CLEAR\r\n";
        // Odd indices are enemy patrols, even ones friendly strikes that start on the ground. The
        // 6,000 step is two areas wide, so each flight starts at an area's centre: flight index 23
        // is at (19000, 7000), the same place as area index 46.
        for (int f = 0; f < kFlights; ++f) {
            mission +=
                format("[AircraftMission%03.0f]\r\nAircraftType=Jet\r\n", f + 1) +
                (f % 2
                     ? "Nation=Red\r\nAlignment=ENEMY\r\nMissionType=CAP\r\n"
                     : "Nation=Blue\r\nAlignment=FRIENDLY\r\nMissionType=STRIKE\r\nStartOnGround=TRUE\r\n") +
                "Name=Two\r\nSize=4\r\nFormationType=Pair\r\nSpeed=200\r\n" +
                format("Position=%.0f,%.0f,0\r\n", 1000.0 + 6000.0 * (f % 10), 1000.0 + 3000.0 * (f / 10));
            // Only the ninth waypoint gets a command, the objective point; the others have just a
            // position.
            for (int w = 0; w < kWaypoints; ++w)
                mission +=
                    format("Waypoint[%02.0f].Position=%.0f,%.0f,2000\r\n", w + 1, 2000.0 * w, 1500.0 * f) +
                    (w == 8 ? format("Waypoint[%02.0f].Command=OBJECTIVE_POINT\r\n", w + 1) : "");
        }
        // The ground groups reuse kFlights as their number, so changing it scales both kinds of
        // mission and the check after loading.
        for (int g = 0; g < kFlights; ++g) {
            mission +=
                format("[GroundMission%03.0f]\r\nName=Group %.0f\r\nSize=4\r\nSpeed=10\r\n", g + 1, g + 1) +
                (g % 2 ? "Alignment=ENEMY\r\n" : "Alignment=FRIENDLY\r\n");
            for (int w = 0; w < kWaypoints; ++w)
                mission += format("Waypoint[%02.0f].Position=%.0f,%.0f,0\r\n", w + 1, 500.0 * w, 900.0 * g) +
                           format("Waypoint[%02.0f].Command=WAYPOINT\r\n", w + 1);
        }
        // The base name must match the one passed to msnLoadMission, which is given without the
        // extension.
        dir_.write("Generated.MSN", mission);
    }
    std::string folder(const char* relative) const { return backslashes(dir_.path() + "/" + relative); }

private:
    testkit::TempDir dir_;
    testkit::ScopedWorkingDir cwd_;
};

void BM_LoadGeneratedMission(benchmark::State& state) {
    // The order matters: this object writes the files and enters their folder, then the manager
    // starts, then the harness can read. Destruction runs the other way.
    GeneratedMission files;
    FileManagerScope manager;
    missiontest::MissionHarness h("GENERATED", "Theatre", "", "Jet", files.folder("Jet"), "Loadouts.ini");
    for (auto _ : state) {
        h.control.targetModel.tamReleaseTheater();
        h.control.msnLoadMission("Generated");
        // Compares with the generator's own constants, so the check follows when they change.
        if (h.control.missionData.aircraftMissions.count() != kFlights ||
            h.control.missionData.groundMissions.count() != kFlights ||
            h.control.targetModel.tamGetAreaCount() != kAreas) {
            state.SkipWithError("the generated mission did not load");
            break;
        }
    }
    // Aircraft and ground missions both count as items, 64 per iteration.
    state.SetItemsProcessed(state.iterations() * 2 * kFlights);
}
BENCHMARK(BM_LoadGeneratedMission)->Unit(benchmark::kMillisecond);

// 500 areas of four ground units each (a gun among them), 1 km apart in rows of 25; the player in the
// middle wakes those within 50 km, the others sleep.
void BM_TamUpdate500Areas(benchmark::State& state) {
    constexpr int kUpdateAreas = 500;
    TargetAreaModel model;
    // The outer vector is filled with 500 copies of one list of four targets.
    std::vector<std::vector<theatretest::TargetSetup>> areas(
        kUpdateAreas, {{kKindAaa}, {kKindWarehouse}, {kKindWarehouse}, {kKindSamRadar}});
    theatretest::buildTheatre(model, areas);
    for (TargetTypeRecord* type = model.types.begin(); type != model.types.end(); ++type)
        type->useLandfixture = 1;
    // Sized once and never grown, because the targets keep pointers to its elements. Area 10 owns
    // units 40 to 43.
    std::vector<GameObject> units(kUpdateAreas * 4);
    for (int a = 0; a < kUpdateAreas; ++a) {
        TargetAreaRecord& area = *model.areas.record(a);
        // Columns and rows are 4,000 apart, so the grid reaches x = 96000 and y = 76000. Index 262
        // is column 12, row 10, at (48000, 40000), exactly where the player is placed below.
        area.position[0] = 4000.0 * (a % 25);
        area.position[1] = 4000.0 * (a / 25);
        for (int t = 0; t < 4; ++t) {
            GameObject& unit = units[static_cast<size_t>(a * 4 + t)];
            unit.setActive(1);
            area.targets.items[t]->groundObject = &unit;
        }
    }
    MissionModuleValues& values = missionModule();
    // A copy, not a reference, as the values are global and other benchmarks in the same program
    // would see the changes.
    const MissionModuleValues saved = values;
    // The mask is set by hand, since no status flags are registered in this benchmark.
    values.flags.asleep = 0x20;
    values.playerPosition[0] = 48000.0;
    values.playerPosition[1] = 40000.0;
    // The player stays put, so each update measures the same distances to the areas.
    for (auto _ : state) tamUpdate(model, 0.02f);
    values = saved;
    // Counts areas, so the reported rate is areas updated per second.
    state.SetItemsProcessed(state.iterations() * kUpdateAreas);
}
BENCHMARK(BM_TamUpdate500Areas)->Unit(benchmark::kMicrosecond);

}  // namespace
