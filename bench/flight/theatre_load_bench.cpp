// Loading a large theatre and drawing its airfields' lights at night. The theatre is written into a
// temporary folder: 200 areas of 50 targets, 20 of them airfields sharing one airfield data file of
// two runways and two light sets; the terrain double names the three files. Loading reads them
// through the core's file manager and is released after every load. The drawing is 20 airfields of
// 200 lights each on the recording graphics binding, one frame an iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "missions/core/airfield_drawing.h"
#include "missions/core/airfield_reader.h"
#include "missions/core/target_area_model.h"
#include "missions/core/tests/recording_airfield_graphics.h"
#include "support/ini_file.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "testing/temp_dir.h"
#include "testing/terrain_double.h"

namespace {

constexpr int kAreas = 200;
constexpr int kTargetsPerArea = 50;
constexpr int kAirfields = 20;
constexpr int kLightsPerAirfield = 200;

// Formats one or two numbers into a string. Both arguments are doubles, so a format must use %f
// conversions even for whole numbers: "%03.0f" with 1 gives "001". A format with one conversion
// ignores b. Text past 127 characters is cut off; the longest format here, the light set header,
// gives 74.
std::string line(const char* format, double a, double b = 0.0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string targetTypes() {
    // The two arrays pair by index, and the area file refers to these types by name, so a name
    // changed here must change in targetAreas too.
    const char* const names[] = {"Runway", "Hangar", "Tower", "Tank", "Shed", "Gun", "Radar", "Depot"};
    const char* const kinds[] = {"LARGE_RUNWAY", "HANGAR", "TOWER",    "FUEL_STORAGE",
                                 "WAREHOUSE",    "AAA",    "EW_RADAR", "ARMY_BASE"};
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += line("[TargetType%03.0f]\r\n", i + 1) + "Name=" + names[i] + "\r\nTargetType=" + kinds[i] +
                "\r\nModelName=" + names[i] +
                "\r\nDamagePoint=3\r\nTargetValue=50\r\nMaxVisibleDist=5000\r\n";
    }
    return text;
}

std::string targetAreas() {
    const char* const others[] = {"Hangar", "Tower", "Tank", "Shed", "Gun", "Radar", "Depot"};
    std::string text;
    for (int a = 0; a < kAreas; ++a) {
        // Areas stand 3,000 apart in rows of 20: area 0 at 1000,1000 and area 199 at 58000,28000.
        text += line("[TargetArea%03.0f]\r\n", a + 1) + line("Name=Area %.0f\r\n", a + 1) +
                line("Position=%.0f,%.0f\r\n", 1000.0 + 3000.0 * (a % 20), 1000.0 + 3000.0 * (a / 20)) +
                "Radius=600\r\nLocation=1\r\n";
        // 200 / 20 = 10, so areas 0, 10, ... 190 become airfields. The load benchmark checks that
        // count.
        const bool airfield = a % (kAreas / kAirfields) == 0;
        if (airfield) text += "AirfieldDataFile=Field.ini\r\nNumSquadrons=2\r\n";
        for (int t = 0; t < kTargetsPerArea; ++t) {
            text += line("Target[%03.0f].Type=", t + 1) + (airfield && t == 0 ? "Runway" : others[t % 7]) +
                    "\r\n" + line("Target[%03.0f].Offset=", t + 1) +
                    line("%.0f,%.0f\r\n", 10.0 * (t % 10), 10.0 * t) +
                    line("Target[%03.0f].Heading=90\r\n", t + 1);
        }
    }
    return text;
}

std::string airfieldFile() {
    std::string text = "[Runway001]\r\nHeading=0\r\nLength=1000\r\nWidth=30\r\n"
                       "Parking[01].Heading=90\r\nParking[01].Offset=-90,-300\r\n"
                       "[Runway002]\r\nHeading=60\r\nLength=600\r\nWidth=25\r\n"
                       "[DRMModel]\r\nHeading09=Field\r\n";
    // Each set is a line of 100 lights along its own side, x = -18 or 18, with y from -990 to 990
    // in steps of 20. Both sets can use the keys L1 to L100 because each has its own section.
    for (int set = 0; set < 2; ++set) {
        text +=
            line("[LightSet%03.0f]\r\nLightOn=0.4\r\nColor=1,0.9,0.6\r\nHeight=1\r\nSize=0.6\r\nPrefix=L\r\n",
                 set + 1);
        for (int i = 0; i < kLightsPerAirfield / 2; ++i)
            text += line("L%.0f=", i + 1) + line("%.0f,%.0f\r\n", set == 0 ? -18.0 : 18.0, -990.0 + 20.0 * i);
    }
    return text;
}

// The core's file manager in a folder holding the generated theatre.
class GeneratedTheatre {
public:
    // dir_ is declared before cwd_, so the folder exists before it becomes the working folder and
    // outlives cwd_ on destruction.
    GeneratedTheatre() : cwd_(dir_.path()) {
        dir_.write("Theatre/Types.ini", targetTypes());
        dir_.write("Theatre/Targets.ini", targetAreas());
        dir_.write("Theatre/Movement.ini", "[FrontLine]\r\nPosition[001]=0,0\r\nPosition[002]=60000,0\r\n");
        dir_.write("Theatre/Field.ini", airfieldFile());
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        terrain.entry.folder = folder_;
        terrain.entry.TargetFile = targets_;
        terrain.entry.TargetTypeFile = types_;
        terrain.entry.MovementFile = movement_;
    }
    ~GeneratedTheatre() {
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
    }
    testkit::FakeTerrain terrain;

private:
    testkit::TempDir dir_;
    testkit::ScopedWorkingDir cwd_;
    // Each array is sized for its text and the terminator; a longer name needs a larger array.
    char folder_[8] = "Theatre";
    char targets_[12] = "Targets.ini";
    char types_[10] = "Types.ini";
    char movement_[13] = "Movement.ini";
};

void BM_LoadTheatre(benchmark::State& state) {
    GeneratedTheatre files;
    TargetAreaModel model;
    // The model is declared after the files, so it is destroyed while the terrain double and the
    // file manager still exist.
    model.terrain = &files.terrain;
    for (auto _ : state) {
        // The airfield count is checked as well as the return value, so a load that drops areas
        // cannot pass as a fast one.
        if (model.tamLoadTheater("FAKE") != 1 || model.tamGetAirfieldCount() != kAirfields) {
            state.SkipWithError("the generated theatre did not load");
            break;
        }
        // The release is inside the timed loop, so the result covers a load and its release.
        model.tamReleaseTheater();
    }
    state.SetItemsProcessed(state.iterations() * kAreas * kTargetsPerArea);
}
BENCHMARK(BM_LoadTheatre)->Unit(benchmark::kMillisecond);

void BM_AirfieldDrawAtNight(benchmark::State& state) {
    GeneratedTheatre files;
    // Opened by its path from the temporary folder, so it must come before the directory change
    // below.
    IniFile area("Theatre/Targets.ini", 0, 0, kIniReadReserve);
    std::vector<AirfieldRecord> airfields(kAirfields);
    airfieldtest::RecordingAirfieldGraphics gfx;
    gfx.cameraPosition[2] = 300.0;
    dirPush();
    // The area names Field.ini without a folder, so the airfields are read with Theatre as the
    // current folder.
    pathChangeDirectory("Theatre");
    for (AirfieldRecord& airfield : airfields) {
        airfield = AirfieldRecord{};
        // Every record reads the first area, which is an airfield; the angle is a quarter turn in
        // radians.
        readAirfield(airfield, area, "TargetArea001", 1.5707964f);
        airfieldSetup(airfield, 20.0f, &gfx);
    }
    dirPop();
    testkit::RecordingEnv night = airfieldtest::atLightLevel(0.0f);
    for (auto _ : state) {
        // Light level 0 is below the sets' LightOn of 0.4. The airfields are spread from 0 to 9500
        // in steps of 500.
        for (int i = 0; i < kAirfields; ++i) airfieldDraw(airfields[i], 500.0f * i, 2000.0f, &gfx, &night);
    }
    for (AirfieldRecord& airfield : airfields) {
        airfieldRelease(airfield, &gfx);
        airfieldFree(airfield);
    }
    // One frame counts 20 * 200 = 4,000 lights.
    state.SetItemsProcessed(state.iterations() * kAirfields * kLightsPerAirfield);
}
BENCHMARK(BM_AirfieldDrawAtNight)->Unit(benchmark::kMicrosecond);

}  // namespace
