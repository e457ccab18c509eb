// One flight without the menus (--flight), in-process: a copy of the sample game whose Airhost.ini
// names the single-mission module as the mission control and a list of mission modules ending with a small
// flight engine of the test's. The host loads the mission control through the mission manager, then the
// mission modules in order, flies, frees the modules in reverse and the mission control last; a
// missing flight engine or mission control is said and ends the run with 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The sample game's files as links, the test's flight engine beside them and an Airhost.ini of
// the test's.
void makeGame(const testkit::TempDir& dir, const std::string& missions, const std::string& missionModules,
              const std::string& startup) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Airhost.ini" || name == "Screenshots") continue;
        testkit::linkGameEntry(entry.path(), dir.path());
    }
    fs::create_symlink(TEST_FLIGHT_MODULE, fs::path(dir.path()) / "Testflight.so");
    dir.write("Airhost.ini",
              "[Airhost]\r\nFlightStartup=" + startup +
                  "\r\nTerrainFolder=Terrain\r\nSpeechFolder=Speech\r\n"
                  "[Missions]\r\nMissionControlList=MissionControlList\r\n" +
                  missions +
                  "[Modules]\r\nModule001=Sortiebook\r\nModule002=LexiconA\r\nModule003=Inputdev\r\n"
                  "Module004=Surfacedev\r\nModule005=Landscape\r\nModule006=Audiodev\r\n"
                  "Module007=Entityhub\r\nModule008=Voiceover\r\nModule009=Skyweather\r\n"
                  "Module010=Rendercore\r\n"
                  "[MissionModules]\r\n" +
                  missionModules + "[Objects]\r\nObjectList=ObjectList.ini\r\n");
}

// Sand, grass and hills are redder or greener than they are blue, which no sky or sea colour is.
bool landColoured(uint32_t c) {
    const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return r > b + 4 || g > b + 4;
}

// The numbers of the test engine's line "Testflight: WHAT x y z [speed s]" (the view has no speed).
bool testflightFix(const testkit::CoreLog& log, const std::string& what, double* out) {
    const std::string head = "Testflight: " + what + " ";
    for (const std::string& line : log.lines) {
        if (line.compare(0, head.size(), head) != 0) continue;
        const int n = std::sscanf(line.c_str() + head.size(), "%lf %lf %lf speed %lf", &out[0], &out[1],
                                  &out[2], &out[3]);
        return what == "view" ? n >= 3 : n == 4;
    }
    return false;
}

// The sample game's patrol: the player's aircraft in the air at (16000, 8000, 600), flying north at
// 120 m/s.
const char* kSoloMission = "FlightMissionControl=Solosortie\r\nFlightMission=SouthernPatrol\r\n";
const char* kAllModules = "Module001=Sparkfx\r\nModule002=Camerahub\r\nModule003=Testflight\r\n";

TEST(HostFlight, TheFlightRunsBetweenItsModulesUntilTheFrameLimit) {
    testkit::TempDir dir;
    makeGame(dir, kSoloMission, kAllModules, "Flight.ini");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 5);
    ASSERT_EQ(runHost(options), 0);

    // Loaded in order, the flight engine with mission control held; freed in reverse.
    const int mission = lineOf(log, "Solosortie MissionControl DLL Initialized...");
    const int particles = lineOf(log, "Sparkfx DLL Initialized...");
    const int views = lineOf(log, "Camerahub DLL Initialized...");
    const int held = lineOf(log, "Testflight: mission control held");  // its start, before the line below
    const int engine = lineOf(log, "Testflight DLL Initialized...");
    const int flight = lineOf(log, "Testflight: flight .\\ Flight.ini");
    const int frames = lineOf(log, "Testflight: 5 frames");
    const int engineGone = lineOf(log, "Testflight DLL Deinitialized...");
    const int viewsGone = lineOf(log, "Camerahub DLL Deinitialized...");
    const int particlesGone = lineOf(log, "Sparkfx DLL Deinitialized...");
    const int missionGone = lineOf(log, "Solosortie MissionControl DLL Deinitialized...");
    const std::vector<int> order = {mission, particles,  views,     held,          engine,     flight,
                                    frames,  engineGone, viewsGone, particlesGone, missionGone};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_GE(order[i], 0) << "step " << i << " is missing";
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << "step " << i;
    EXPECT_FALSE(anyHeld(log));
}

// The stand-ins serve a flight on the single-mission module: the mission control read the sample settings
// (the event log holds MaxEventLog records) and the flight's speech concepts without a missing file, created
// the player's vehicle, which flies north at its creation speed and height, and the view follows it from
// behind.
TEST(HostFlight, TheStandinsServeTheFlight) {
    testkit::TempDir dir;
    makeGame(dir, kSoloMission, kAllModules, "Probe.ini");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 20);
    ASSERT_EQ(runHost(options), 0);
    EXPECT_GE(lineOf(log, "Testflight: graphics 1"), 0);
    EXPECT_GE(lineOf(log, "Testflight: event log 512"), 0);
    EXPECT_GE(lineOf(log, "Testflight: mission objects 1"), 0);
    EXPECT_GE(lineOf(log, "Testflight: 20 frames"), 0);
    // 20 steps of 0.05 s north at its own airspeed (120 m/s at the start), level; the view 30 m
    // behind and 8 m above.
    double start[4], end[4], view[3];
    ASSERT_TRUE(testflightFix(log, "start", start));
    ASSERT_TRUE(testflightFix(log, "end", end));
    ASSERT_TRUE(testflightFix(log, "view", view));
    EXPECT_DOUBLE_EQ(start[0], 16000.0);
    EXPECT_DOUBLE_EQ(start[1], 8000.0);
    EXPECT_DOUBLE_EQ(start[2], 600.0);
    EXPECT_DOUBLE_EQ(start[3], 120.0);
    EXPECT_DOUBLE_EQ(end[0], 16000.0);
    EXPECT_DOUBLE_EQ(end[2], 600.0);
    EXPECT_NEAR(end[1] - start[1], 0.5 * (start[3] + end[3]) * 1.0, 0.01 * 120.0);
    EXPECT_LE(end[3], start[3]) << "the throttle at rest: no thrust";
    EXPECT_NEAR(view[0], end[0], 0.051);
    EXPECT_NEAR(view[1], end[1] - 30.0, 0.051);
    EXPECT_NEAR(view[2], end[2] + 8.0, 0.051);
    const int from = lineOf(log, "Testflight: concepts");
    const int to = lineOf(log, "Testflight: concepts loaded");
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    for (int i = from + 1; i < to; ++i) ADD_FAILURE() << "while the concepts load: " << log.lines[i];
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        EXPECT_EQ(line.find("stand-in"), std::string::npos) << line;
    }
    EXPECT_FALSE(anyHeld(log));
}

TEST(HostFlight, ItsOwnEndDecidesTheExitCode) {
    struct Case {
        const char* startup;  // the test engine reads "ExitN"/"QuitN" as an end after N frames
        int exitCode;
    } cases[] = {{"Exit3.ini", 0}, {"Quit3.ini", 1}};
    for (const Case& c : cases) {
        testkit::TempDir dir;
        makeGame(dir, kSoloMission, kAllModules, c.startup);
        testkit::CoreLog log(false);
        HostOptions options = headlessFlight(dir, 50);
        EXPECT_EQ(runHost(options), c.exitCode) << c.startup;
        EXPECT_GE(lineOf(log, "Testflight: 3 frames"), 0) << c.startup;
        EXPECT_FALSE(anyHeld(log));
    }
}

TEST(HostFlight, NoFlightWithoutItsEngineOrMissionControl) {
    struct Case {
        const char* missions;
        const char* modules;
        const char* line;
    } cases[] = {
        {kSoloMission, "Module001=Sparkfx\r\nModule002=Camerahub\r\n",
         "Airhost: no flight engine (FLT) is loaded: [MissionModules] of Airhost.ini names none that "
         "registers "
         "it"},
        {"", kAllModules,
         "Airhost: Airhost.ini names no mission-control module for a flight ([Missions] "
         "FlightMissionControl)"},
        {"FlightMissionControl=Nosuchmission\r\n", kAllModules,
         "Airhost: the mission-control module Nosuchmission cannot be loaded"},
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        makeGame(dir, c.missions, c.modules, "Flight.ini");
        testkit::CoreLog log(false);
        HostOptions options = headlessFlight(dir, 5);
        EXPECT_EQ(runHost(options), 1) << c.line;
        EXPECT_GE(lineOf(log, c.line), 0) << c.line;
        EXPECT_LT(lineOf(log, "Testflight: flight .\\ Flight.ini"), 0);
        EXPECT_FALSE(anyHeld(log));
    }
}

}  // namespace

// The sample game as it ships: its own Airhost.ini and mission modules, the real flight engine and
// world manager. The flight loads, flies to the frame limit, takes its screenshots and unloads with
// no interface still held.
TEST(HostFlight, TheSampleGameFliesWithItsRealFlightEngine) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    const std::string swift = dir.file("Models/Swift/Swift.ini");
    const std::string swiftText = dir.read("Models/Swift/Swift.ini");
    const fs::file_time_type swiftTime = fs::last_write_time(swift);
    testkit::CoreLog log(false);
    // By frame 150 the view has moved to where a gap between the depth slices would show.
    HostOptions options = headlessFlight(dir, 150);
    options.screenshotEvery = 50;
    options.mission = "SouthernPatrol";
    ASSERT_EQ(runHost(options), 0);
    for (const char* line :
         {"Theatre DLL Initialized...", "Aerodyn DLL Initialized...", "Radiochat DLL Initialized...",
          "Planemodel DLL Initialized...", "Aerodyn DLL Deinitialized...",
          "Solosortie MissionControl DLL Deinitialized...", "Planemodel DLL Deinitialized...",
          "Cannonround DLL Initialized...", "Decoymodel DLL Initialized...",
          "Fragmentmodel DLL Initialized...", "Hulkmodel DLL Initialized...",
          "Cannonround DLL Deinitialized...", "Decoymodel DLL Deinitialized...",
          "Fragmentmodel DLL Deinitialized...", "Hulkmodel DLL Deinitialized..."})
        EXPECT_GE(lineOf(log, line), 0) << line;
    // The aircraft type read its main file, which was in step with its paint schemes: not rewritten.
    EXPECT_EQ(dir.read("Models/Swift/Swift.ini"), swiftText);
    EXPECT_TRUE(fs::last_write_time(swift) == swiftTime) << "Swift.ini was rewritten";
    // The single-mission module loaded the patrol's theatre, whose targets stand in its 10 areas; no
    // theatre, nation, list or formation file is missing (nor the screenshot sound's optional settings
    // file, which is not looked for when it is not there), and every sound of the list loaded.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) {
                                return l.rfind("Theatre SELKIE: ", 0) == 0 &&
                                       l.find(" targets placed in 10 areas") != std::string::npos;
                            }),
              1);
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("Unable to load sound"), std::string::npos) << line;
        EXPECT_EQ(line.find("theatre SELKIE not"), std::string::npos) << line;
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    EXPECT_FALSE(anyHeld(log));
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "Screenshots"));
    EXPECT_GE(
        std::distance(fs::directory_iterator(fs::path(dir.path()) / "Screenshots"), fs::directory_iterator{}),
        3);
    // The screenshots show ground under the sky, whatever the hour: below the horizon, above the
    // vehicle, the island's sand, grass and hills are redder or greener than they are blue, which
    // no sky or sea colour is; and the three pictures differ.
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shots[3];
    for (int i = 0; i < 3; ++i) {
        const std::string file = dir.path() + "/Screenshots/shot0000" + std::to_string(i) + ".bmp";
        ASSERT_TRUE(testkit::readGoldenPicture(file, &shots[i])) << file;
        const testkit::Picture& p = shots[i];
        int land = 0, counted = 0;
        for (int y = p.height / 2; y < p.height * 72 / 100; y += 2)
            for (int x = 0; x < p.width; x += 2) {
                land += landColoured(p.at(x, y)) ? 1 : 0;
                ++counted;
            }
        EXPECT_GT(land * 50, counted) << "screenshot " << i << " shows land below the horizon";
        // The ground goes on down to the picture's bottom edge: the nearest ground, drawn by the
        // terrain's detail window in the near slice and its far meshes in the far slice, leaves no
        // band of the pale blue the picture is cleared with. Every bottom pixel is land (redder or
        // greener than blue) or the dark sea.
        int pale = 0;
        for (int y = p.height - 8; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.at(x, y);
                const int sum = ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
                pale += (landColoured(c) || sum < 400) ? 0 : 1;
            }
        EXPECT_EQ(pale, 0) << "screenshot " << i << ": pale pixels along the bottom edge";
    }
    EXPECT_GT(testkit::countDifferentPixels(shots[0], shots[1]), 0u);
    EXPECT_GT(testkit::countDifferentPixels(shots[1], shots[2]), 0u);
}

// The sample flight towards Selkie Field, as `Airhost --headless --flight --frames 300
// --screenshot-every 100` runs it: the static ground module starts with the sample's ground types, the
// theatre's targets are placed with every model and type file found, and the second screenshot (frame
// 200) shows the field's hangars, tower and windsock as the golden picture does.
TEST(HostFlight, TheSampleFlightReachesSelkieFieldsTargets) {
    testkit::TempDir dir;
    // A lone aircraft off the south shore, 1 km south of Selkie Field's hangars and 60 m up, flying
    // north at 120 m/s on 21 June 2026.
    linkSampleGameWithMissions(
        dir, {{"FieldRun.MSN",
               "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
               "StartDate=6/21/2026\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
               "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\n"
               "AircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAP\r\n"
               "Size=1\r\nPosition=15850,14550,60\r\nHeading=0\r\nSpeed=120\r\nAlignment=FRIENDLY\r\n"
               "Waypoint[01].Position=15850,40000,60\r\n"}});
    withoutHeadUpDisplay(dir);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 300);
    options.screenshotEvery = 100;
    options.mission = "FieldRun";
    dir.write("nocockpit.txt", "frame 1 key tap F1\n");  // the world, not the cockpit model
    options.inputFile = dir.file("nocockpit.txt");
    ASSERT_EQ(runHost(options), 0);
    auto logged = [&log](const std::string& part) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&part](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_GE(lineOf(log, "Landfixture DLL Initialized..."), 0);
    EXPECT_EQ(logged("Landfixture: 12 ground types from"), 1);
    // The targets of the six areas that the theatre's state for the mission's year leaves standing; the
    // air defences' ground units are not made yet.
    EXPECT_EQ(logged("Theatre SELKIE: 26 targets placed in 10 areas"), 1);
    EXPECT_GE(lineOf(log, "Landfixture DLL Deinitialized..."), 0);
    for (const char* missing : {"not loaded", "not found", "names no component", "Unable to load"})
        EXPECT_EQ(logged(missing), 0) << missing;
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00001.bmp", &shot));
    testkit::expectGoldenPicture(shot, std::string(FLIGHT_GOLDEN_DIR) + "/selkie_field_flight.bmp");
}

// The sample strike from the chase view (F3) at frame 60: the Swift waits at the west end of Selkie
// Field's runway, and the runway looks like one, as the golden picture shows: grey asphalt with the
// white threshold bars to the left, the near edge line and a dash of the centre line ahead. The
// runway target's model is a flat object (drawn at once, after what was queued before it, and without
// depth writes); nothing opaque of the airfield is drawn over it afterwards.
TEST(HostFlight, TheChaseViewShowsTheRunwayWithItsMarkings) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withoutHeadUpDisplay(dir);
    dir.write("chase.txt", "frame 5 key tap F3\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 61);
    options.screenshotEvery = 60;
    options.mission = "SelkieStrike";
    options.inputFile = dir.file("chase.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00000.bmp", &shot));
    auto count = [&shot](int x0, int y0, int x1, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = shot.at(x, y);
                n += test(static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255),
                          static_cast<int>(c & 255))
                         ? 1
                         : 0;
            }
        return n;
    };
    auto paint = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    auto asphalt = [](int r, int g, int b) {
        return r > 50 && r < 110 && std::abs(r - g) < 8 && std::abs(b - r) < 12;
    };
    // The threshold bars at the left, between the taxiway's far edge and the aircraft's nose.
    EXPECT_GT(count(0, 265, 200, 400, paint), 4000) << "the threshold bars";
    EXPECT_GT(count(0, 265, 200, 400, asphalt), 8000) << "the asphalt between them";
    // The near edge line across the picture's lower part, under the aircraft.
    EXPECT_GT(count(250, 480, 800, 520, paint), 3000) << "the edge line";
    testkit::expectGoldenPicture(shot, std::string(FLIGHT_GOLDEN_DIR) + "/runway_chase_view.bmp");
}

// The Rubha missile site stands on the island as ground units: `Airhost --headless --flight --frames
// 600 --screenshot-every 200` of a lone aircraft coming in low from the south-west, to pass the site
// 120 m to its left (the mission's air defences on, as the sample strike has them). The theatre makes
// its units (the site's radar, two launchers and gun, and the guns of the two airfields), the radar
// finds the player at its first sweep, still beyond its 500 m minimum range (the frame lines say
// DETECTED), no interface is left held, and the last screenshot shows the site 270 m ahead, the
// guidance radar's dish turned by its antenna, as the golden picture does.
TEST(HostFlight, TheRubhaSiteStandsAsUnitsAndFindsThePlayer) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(
        dir, {{"RubhaRun.MSN",
               "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
               "StartDate=6/21/2026\r\nMissionType=CAS\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
               "PlayerPositionID=1\r\nFriendlyAirDefenseActivity=2\r\nEnemyAirDefenseActivity=3\r\n"
               "[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\n"
               "AircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAS\r\n"
               "Size=1\r\nPosition=16690,14720,80\r\nHeading=45\r\nSpeed=150\r\nAlignment=FRIENDLY\r\n"
               "Waypoint[01].Position=20000,18030,80\r\n"}});
    withoutHeadUpDisplay(dir);  // the site, not the display's lines over it
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 600);
    options.screenshotEvery = 200;
    options.mission = "RubhaRun";
    dir.write("nocockpit.txt", "frame 1 key tap F1\n");  // the world, not the cockpit model
    options.inputFile = dir.file("nocockpit.txt");
    ASSERT_EQ(runHost(options), 0);
    auto logged = [&log](const std::string& part) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&part](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(logged("Landfixture: 6 ground units made in the flight"), 1);
    EXPECT_GT(logged(", DETECTED"), 0) << "the site's radar found the player";
    for (const char* missing : {"not loaded", "not found", "names no component", "Unable to load"})
        EXPECT_EQ(logged(missing), 0) << missing;
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00002.bmp", &shot));
    testkit::expectGoldenPicture(shot, std::string(FLIGHT_GOLDEN_DIR) + "/rubha_site_flight.bmp");
}

// The Rubha site at war: its radar finds the player flying toward it, its launcher fires the
// sample's active-radar missile at the player, which flies to it and detonates beside it. The run
// ends well, with no interface held and every module freed. The launchers fire near frames 770 and
// 860 and both missiles detonate near frame 1070: the flight ends at 1200.
TEST(HostFlight, TheRubhaSiteFiresItsMissileAtThePlayer) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(
        dir, {{"RubhaFire.MSN",
               "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
               "StartDate=6/21/2026\r\nMissionType=CAS\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
               "PlayerPositionID=1\r\nFriendlyAirDefenseActivity=2\r\nEnemyAirDefenseActivity=3\r\n"
               "[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\n"
               "AircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAS\r\n"
               "Size=1\r\nPosition=15000,13000,1000\r\nHeading=45\r\nSpeed=150\r\nAlignment=FRIENDLY\r\n"
               "Waypoint[01].Position=20000,18360,1000\r\n"}});
    withSmallDisplay(dir);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 1200);
    options.screenshotEvery = 150;
    options.mission = "RubhaFire";
    ASSERT_EQ(runHost(options), 0);
    auto logged = [&log](const std::string& part) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&part](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_GT(logged("Rocketmodel: weapon 0 launched by"), 0) << "the launcher fired its missile";
    EXPECT_GT(logged("Rocketmodel: weapon 0 detonated at"), 0) << "the missile detonated";
    for (const char* missing : {"Unable to open", "Error while reading"})
        EXPECT_EQ(logged(missing), 0) << missing;
    EXPECT_FALSE(anyHeld(log));
    // The missile that found its target held the avionics interface; the flight's end gives it back
    // before the aircraft type frees the avionics module, so every module of the flight is freed.
    EXPECT_EQ(logged("unable to free DLL library"), 0);
}

// The sample game flown headless with an input script through its control map: at first the
// aircraft flies at its own airspeed; the pause key (P) holds it where it is; P again lets it go on;
// the compression key (PGUP) doubles the simulated time, so it covers twice the distance per second of
// frame time. A headless flight's frames are all of the host's frame period, so the run repeats
// itself exactly.
TEST(HostFlight, AnInputScriptPausesTheSampleFlightAndDoublesItsTimeCompression) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    dir.write("pause_and_compress.txt", "frame 150 key tap P\nframe 210 key tap P\nframe 270 key tap PGUP\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 340);
    options.mission = "SouthernPatrol";
    options.inputFile = dir.file("pause_and_compress.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));

    // Pairs of fixes with the same simulated time: the time of the frames between them. The frame
    // time is the simulated time at compression 1, the smallest one above 0.
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_GE(fixes.size(), 20u);
    double frameTime = 0;
    for (const PlayerFix& f : fixes)
        if (f.time > 0 && (frameTime == 0 || f.time < frameTime)) frameTime = f.time;
    ASSERT_GT(frameTime, 0);
    struct Regime {
        double compression;
        int pairs = 0;
        int firstFrame = -1;
    } regimes[] = {{1.0}, {0.0}, {2.0}};
    for (size_t i = 1; i < fixes.size(); ++i) {
        const PlayerFix& a = fixes[i - 1];
        const PlayerFix& b = fixes[i];
        if (a.time != b.time) continue;
        const double dx = b.position[0] - a.position[0], dy = b.position[1] - a.position[1],
                     dz = b.position[2] - a.position[2];
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double perFrameSecond = distance / ((b.frame - a.frame) * frameTime);
        bool known = false;
        for (Regime& r : regimes) {
            if (std::fabs(a.time - r.compression * frameTime) > 1e-6) continue;
            known = true;
            ++r.pairs;
            if (r.firstFrame < 0) r.firstFrame = a.frame;
            if (r.compression == 0) {
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(a.position[k], b.position[k]) << "paused, frame " << b.frame;
            } else {
                // North, level, at its own airspeed at compression 1; twice that per second of frame
                // time at 2.
                const double airspeed = 0.5 * (a.speed + b.speed) * r.compression;
                EXPECT_GT(a.speed, 100.0);
                EXPECT_NEAR(perFrameSecond, airspeed, 0.01 * airspeed)
                    << "frames " << a.frame << " to " << b.frame;
                EXPECT_NEAR(dx, 0.0, 1e-3);
                EXPECT_NEAR(dz, 0.0, 1e-3);
            }
        }
        EXPECT_TRUE(known) << "simulated time " << a.time << " at frame " << a.frame;
    }
    for (const Regime& r : regimes) EXPECT_GE(r.pairs, 2) << "compression " << r.compression;
    // In the script's order: compression 1, paused, compression 2.
    EXPECT_LT(regimes[0].firstFrame, regimes[1].firstFrame);
    EXPECT_LT(regimes[1].firstFrame, regimes[2].firstFrame);
}

// The time-of-day key (Shift+T, a quarter of an hour a press) pressed 96 times through the sample
// flight, an hour between screenshots: the sky turns through a whole day. The sky's top rows darken
// in the night's shots and brighten again toward the next morning; the night's shots hold stars,
// points brighter than the sky around them; the particle data and its effects load with nothing
// missing.
TEST(HostFlight, ThePressesOfTheTimeKeyTurnTheSkyThroughADay) {
    testkit::TempDir dir;
    // A lone aircraft flying north over the sea at 600 m on 21 June, under scattered clouds.
    linkSampleGameWithMissions(
        dir,
        {{"SkyDay.MSN", "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
                        "StartDate=6/21/2026\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
                        "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=SCATTERED\r\nWeatherAlt=2500\r\n"
                        "WeatherThickness=400\r\n[AircraftMission001]\r\nAircraftType=Swift\r\n"
                        "Nation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAP\r\nSize=1\r\n"
                        "Position=16000,8000,600\r\nHeading=0\r\nSpeed=120\r\nAlignment=FRIENDLY\r\n"
                        "Waypoint[01].Position=16000,60000,600\r\n"}});
    withoutHeadUpDisplay(dir);
    std::string script = "# Shift+T every fourth round from round 20, a screenshot every sixteenth\n";
    for (int press = 0; press < 96; ++press) {
        const int frame = 20 + 4 * press;
        script += "frame " + std::to_string(frame) + " key down LSHIFT\nframe " + std::to_string(frame + 1) +
                  " key tap T\nframe " + std::to_string(frame + 3) + " key up LSHIFT\n";
    }
    dir.write("day.txt", script);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 20 + 4 * 96 + 24);
    options.screenshotEvery = 16;
    options.inputFile = dir.file("day.txt");
    options.mission = "SkyDay";
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("...Particle System"), std::string::npos) << line;
        EXPECT_EQ(line.find("not found!"), std::string::npos) << line;
    }
    EXPECT_GE(lineOf(log, "Sparkfx DLL Initialized..."), 0);

    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    struct Shot {
        double top = 0;  // mean of r + g + b over the top 16 rows
        int stars = 0;   // points of the upper third far brighter than the sky 4 pixels around them
    };
    auto brightness = [](const testkit::Picture& p, int x, int y) {
        const uint32_t c = p.at(x, y);
        return static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255));
    };
    std::vector<Shot> shots;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
        testkit::Picture p;
        if (!testkit::readGoldenPicture(dir.path() + name, &p)) break;
        Shot shot;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.at(x, y);
                shot.top += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            }
        shot.top /= 16.0 * p.width;
        // Right of the flight's messages (the top-left corner).
        for (int y = 4; y < p.height / 3; ++y)
            for (int x = p.width * 11 / 40; x < p.width - 4; ++x) {
                const int around = (brightness(p, x - 4, y) + brightness(p, x + 4, y) +
                                    brightness(p, x, y - 4) + brightness(p, x, y + 4)) /
                                   4;
                shot.stars += brightness(p, x, y) > around + 60 ? 1 : 0;
            }
        shots.push_back(shot);
    }
    ASSERT_GE(shots.size(), 24u) << "an hour a shot through the day";
    double brightest = 0;
    for (const Shot& s : shots) brightest = std::max(brightest, s.top);
    // The night's shots: the top rows at less than a fifth of the day's brightest. (The first shot is
    // darker too: the flight fades in from black.)
    std::vector<size_t> night;
    for (size_t i = 0; i < shots.size(); ++i) {
        if (shots[i].top < brightest / 5.0) night.push_back(i);
        if (shots[i].top > brightest / 2.0) {
            EXPECT_EQ(shots[i].stars, 0) << "no stars by day, shot " << i;
        }
    }
    ASSERT_GE(night.size(), 2u) << "the sky darkens at night";
    EXPECT_EQ(night.back() - night.front() + 1, night.size()) << "one night, in one piece";
    EXPECT_GT(night.front(), 2u) << "the flight starts in the morning";
    EXPECT_LT(night.back() + 3, shots.size()) << "and the day comes back";
    EXPECT_GT(shots.back().top, brightest / 2.0);
    // The stars twinkle by the shared random numbers, which every particle emitter of the flight
    // (the aircraft's exhaust) also draws: the first night's shot, at dusk, shows the fewest.
    for (size_t i : night)
        EXPECT_GE(shots[i].stars, i == night.front() ? 1 : 3) << "stars in the night's shot " << i;
}

// The map key (M) in the sample flight: the terrain draws its tiles flat, seen from above through
// the map camera, so the map screenshot shows the sea and the island's land, not an empty picture.
TEST(HostFlight, TheMapViewShowsTheTerrainsTiles) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    dir.write("map.txt", "frame 120 key tap M\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 160);
    options.mission = "SouthernPatrol";
    options.screenshotEvery = 150;
    options.inputFile = dir.file("map.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture map;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00000.bmp", &map));
    int sea = 0, land = 0, counted = 0;
    for (int y = 0; y < map.height; y += 2)
        for (int x = 0; x < map.width; x += 2) {
            const uint32_t c = map.at(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            sea += (b > r + 16 && b > g) ? 1 : 0;
            land += landColoured(c) ? 1 : 0;
            ++counted;
        }
    EXPECT_GT(sea * 2, counted) << "the map shows the sea around the island";
    EXPECT_GT(land, 0) << "the map shows the island's land";
}

// The prepared mission of a --flight: the sample strike (--mission SelkieStrike)
// stands the player's aircraft on Selkie Field's runway; its air-start copy puts it on its route; a
// mission that cannot be found or has no player flight ends the run with 1 and a message.
namespace {

// The sample game as it ships, with a mission folder of its own holding the sample's missions and
// the test's.
// The line the mission-control double logs for the player's aircraft it created.
struct PlayerStart {
    double position[3] = {};
    double heading = 0;
    double speed = 0;
};
bool playerStart(const testkit::CoreLog& log, PlayerStart* out) {
    for (const std::string& line : log.lines) {
        char name[64];
        int member = 0;
        if (std::sscanf(line.c_str(),
                        "Stand-in mission: player %63s member %d at %lf %lf %lf heading %lf speed %lf", name,
                        &member, &out->position[0], &out->position[1], &out->position[2], &out->heading,
                        &out->speed) == 7)
            return true;
    }
    return false;
}

}  // namespace

// The mission-control double flies it: its line of the player's aircraft as the formation made it
// tells the start's heading, which no frame line does.
TEST(HostFlight, TheSampleMissionStandsThePlayerOnTheRunway) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 200);
    options.screenshotEvery = 100;
    options.mission = "SelkieStrike";  // the runway start (the game's default starts in the air)
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    EXPECT_GE(lineOf(log, "Airhost: mission SelkieStrike loaded"), 0);
    EXPECT_GE(
        lineOf(
            log,
            "Stand-in mission: mission SelkieStrike, 6 aircraft flights, 2 ground flights, player flight 1"),
        0);
    // Every flight of aircraft appears, each made by its formation with all its members, and the two
    // ground flights with all their units.
    for (const char* line : {"Convoygroup: formation Red Column with 4 of 4 units",
                             "Convoygroup: formation Harbour Guns with 2 of 2 units",
                             "Flightgroup: formation FALCON with 2 of 2 aircraft",
                             "Flightgroup: formation HOBBY with 2 of 2 aircraft",
                             "Flightgroup: formation STORM with 2 of 2 aircraft",
                             "Flightgroup: formation KESTREL with 1 of 1 aircraft",
                             "Flightgroup: formation HARRIER with 2 of 2 aircraft",
                             "Flightgroup: formation PETREL with 1 of 1 aircraft"})
        EXPECT_GE(lineOf(log, line), 0) << line;
    // The escort, already in the air 2 km short of the point where its route starts, wakes with the
    // mission and passes that point within the run; the next one is far ahead.
    EXPECT_GE(lineOf(log, "Formation HOBBY: awake at 0.0 s"), 0);
    auto passed = [&log](const std::string& start) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&start](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(passed("Formation HOBBY: waypoint 2 passed at "), 1);
    EXPECT_EQ(passed("Formation HOBBY: waypoint 3 passed at "), 0);
    // The wind blows towards the west, so the main runway is used eastwards: the runway target of
    // Selkie Field (16200, 15400) lies at 90 degrees and the runway's take-off tail point is 950 m
    // behind its centre, at (15250, 15400); the aircraft stands there facing east, at rest.
    PlayerStart start;
    ASSERT_TRUE(playerStart(log, &start));
    EXPECT_NEAR(start.position[0], 15250.0, 0.01);
    EXPECT_NEAR(start.position[1], 15400.0, 0.01);
    EXPECT_GT(start.position[2], 0.0) << "on the island's ground";
    EXPECT_NEAR(start.heading, 1.5708, 1e-3);
    EXPECT_EQ(start.speed, 0.0);
    // It stands on its wheels with its centre of gravity 1.855 m above the ground: the line through
    // its wheels' contact points (the nose wheel's node 3.3 m ahead of the centre of gravity and
    // 1.8306 m below it, the main wheels' 1.1 m behind and 1.6 m below, less their rolling radius of
    // 0.2 m) lies 1.858 m below the centre of gravity at its place, tilted by the 3 degrees of the
    // data file's standing pitch.
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_GE(fixes.size(), 10u);
    for (const PlayerFix& f : fixes) {
        EXPECT_NEAR(f.position[0], start.position[0], 0.01) << "frame " << f.frame;
        EXPECT_NEAR(f.position[1], start.position[1], 0.01) << "frame " << f.frame;
        EXPECT_NEAR(f.position[2], start.position[2] + 1.855, 0.01) << "frame " << f.frame;
        // Held by its brakes: the simple flight model keeps the wheels' push along the tilted body
        // without the weight's share that would balance it, which leaves a creep of millimetres a
        // second.
        EXPECT_LT(std::fabs(f.speed), 0.01) << "frame " << f.frame;
    }
    EXPECT_EQ(
        std::distance(fs::directory_iterator(fs::path(dir.path()) / "Screenshots"), fs::directory_iterator{}),
        2);
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
}

// The sample strike's player flight made three aircraft, the player second: the leader stands at the
// take-off point, the player waits on Selkie Field's first taxiway point and the third member on the
// second, 20 m ahead and 20 m to the right, in the shoulder view (F4) 22 m behind the player. The same
// frame of a one-aircraft player flight standing where the player stood differs where the wingman
// stands, to the right of the player's heading, and little elsewhere.
TEST(HostFlight, ThePlayersWingmanStandsInTheFirstScreenshot) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Missions/SelkieStrike.MSN", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string strike = text.str();
    auto edited = [&strike](std::vector<std::pair<std::string, std::string>> changes) {
        std::string mission = strike;
        // PlayerPositionID stands in [MissionData]; the other keys are the player flight's.
        const size_t flight = mission.find("[AircraftMission001]");
        for (const auto& [from, to] : changes) {
            const size_t at = mission.find(from, from.rfind("Player", 0) == 0 ? 0 : flight);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) mission.replace(at, from.size(), to);
        }
        return mission;
    };
    auto fly = [](const std::string& name, const std::string& mission, testkit::CoreLog& log,
                  testkit::Picture* shot) {
        testkit::TempDir dir;
        linkSampleGameWithMissions(dir, {{name + ".MSN", mission}});
        testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(),
                                          STANDIN_MISSION_MODULE);  // its line of the player's start
        withoutHeadUpDisplay(dir);
        // The picture is taken early, before anything moves.
        dir.write("shoulder.txt", "frame 2 key tap F4\n");
        HostOptions options = headlessFlight(dir, 16);
        options.screenshotEvery = 16;
        options.mission = name;
        options.inputFile = dir.file("shoulder.txt");
        ASSERT_EQ(runHost(options), 0) << name;
        EXPECT_FALSE(anyHeld(log));
        testkit::CountingMem pictureMemory;
        ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00000.bmp", shot));
    };
    testkit::Picture three, alone;
    PlayerStart player;
    {
        testkit::CoreLog log(false);
        fly("SelkieThree", edited({{"PlayerPositionID=1", "PlayerPositionID=2"}, {"Size=2", "Size=3"}}), log,
            &three);
        EXPECT_GE(lineOf(log, "Flightgroup: formation FALCON with 3 of 3 aircraft"), 0);
        ASSERT_TRUE(playerStart(log, &player));
        EXPECT_NE(player.position[0], 15250.0) << "not at the take-off point";
    }
    {
        char place[96];
        std::snprintf(place, sizeof place, "Position=%.3f,%.3f,0", player.position[0], player.position[1]);
        char heading[32];
        std::snprintf(heading, sizeof heading, "Heading=%.4f", player.heading * 180.0 / std::acos(-1.0));
        testkit::CoreLog log(false);
        fly("SelkieAlone",
            edited({{"Size=2", "Size=1"}, {"Position=15250,15400,0", place}, {"Heading=90", heading}}), log,
            &alone);
        EXPECT_GE(lineOf(log, "Flightgroup: formation FALCON with 1 of 1 aircraft"), 0);
        PlayerStart lone;
        ASSERT_TRUE(playerStart(log, &lone));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(lone.position[k], player.position[k], 0.01);
    }
    ASSERT_EQ(three.width, alone.width);
    ASSERT_EQ(three.height, alone.height);
    // The wingman stands at the right edge, a little below the horizon.
    size_t wingman = 0, all = 0;
    for (int y = 0; y < three.height; ++y)
        for (int x = 0; x < three.width; ++x) {
            const uint32_t a = three.at(x, y), b = alone.at(x, y);
            bool differs = false;
            for (int shift = 0; shift < 24; shift += 8)
                differs |=
                    std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 3;
            if (!differs) continue;
            ++all;
            if (x >= three.width * 8 / 10 && y >= three.height * 55 / 100 && y <= three.height * 70 / 100)
                ++wingman;
        }
    EXPECT_GT(wingman, 1000u) << "the wingman stands ahead to the right";
    EXPECT_LT(all * 50, three.pixels.size()) << "little changes elsewhere";
}

// The air start flown by the mission-control double, whose line of the player's start tells its heading.
TEST(HostFlight, TheAirStartCopyFliesFromItsPlaceOnTheRoute) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 60);
    options.mission = "SelkieStrikeAir";
    ASSERT_EQ(runHost(options), 0);
    EXPECT_GE(lineOf(log, "Airhost: mission SelkieStrikeAir loaded"), 0);
    // Two minutes (ArrivalTimeDiff) before the initial point: the route's times from TaxiTime 120,
    // TakeoffTime 60, InitialClimbDist 9000 and the legs' lengths and speeds put the initial point at
    // 475.548 s, so the flight starts at 355.548 s, 92.58 percent along the climb-out from the runway
    // (15250, 15400, 0) to the DEPART point (17150, 15400, 600), at its 150 m/s, turned towards the
    // objective (17800, 16000).
    PlayerStart start;
    ASSERT_TRUE(playerStart(log, &start));
    const double along = (475.548 - 120.0 - 300.0) / 60.0;
    EXPECT_NEAR(start.position[0], 15250.0 + 1900.0 * along, 1.0);
    EXPECT_NEAR(start.position[1], 15400.0, 1e-6);
    // Below 2000 m a flight's altitude counts from the ground under it: the island's, tens of metres.
    EXPECT_GT(start.position[2], 600.0 * along + 1.0);
    EXPECT_LT(start.position[2], 600.0 * along + 100.0);
    EXPECT_EQ(start.speed, 150.0);
    EXPECT_NEAR(start.heading, std::atan2(17800.0 - start.position[0], 16000.0 - start.position[1]), 1e-3);
    // It flies on from there at its speed, along its heading, level.
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_GE(fixes.size(), 3u);
    const PlayerFix& a = fixes.front();
    const PlayerFix& b = fixes.back();
    const double dx = b.position[0] - a.position[0], dy = b.position[1] - a.position[1];
    EXPECT_NEAR(std::atan2(dx, dy), start.heading, 1e-3);
    EXPECT_NEAR(b.position[2], a.position[2], 1e-3);
    EXPECT_NEAR(std::hypot(dx, dy), 150.0 * (b.frame - a.frame) * a.time, 1.0)
        << "150 m/s over the frames between";
    EXPECT_FALSE(anyHeld(log));
}

TEST(HostFlight, AMissionThatCannotBeFlownEndsTheRun) {
    struct Case {
        const char* mission;
        const char* line;
    } cases[] = {
        {"Nowhere", "Airhost: the mission Nowhere cannot be found in the mission folder Missions"},
        {"Headless", "Airhost: the mission Headless has no player flight to fly"},
        {"Typeless", "Airhost: the mission Typeless has no player flight to fly"},
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        linkSampleGameWithMissions(
            dir, {{"Headless.MSN", "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\n"},
                  {"Typeless.MSN", "[MissionHeader]\r\nMissionMap=Selkie\r\n[AircraftMission001]\r\n"
                                   "AircraftType=Glider\r\nNation=Northern Air Arm\r\n"}});
        testkit::CoreLog log(false);
        HostOptions options = headlessFlight(dir, 5);
        options.mission = c.mission;
        EXPECT_EQ(runHost(options), 1) << c.mission;
        EXPECT_GE(lineOf(log, c.line), 0) << c.line;
        EXPECT_LT(lineOf(log, "Aerodyn DLL Initialized..."), 0) << "no flight engine loaded";
        EXPECT_FALSE(anyHeld(log));
    }
    // A FlightMission of Airhost.ini with a folder is refused before it is looked for.
    testkit::TempDir dir;
    makeGame(dir, "FlightMissionControl=Solosortie\r\nFlightMission=..\\Flight\r\n", kAllModules,
             "Flight.ini");
    testkit::CoreLog log(false);
    EXPECT_EQ(runHost(headlessFlight(dir, 5)), 1);
    EXPECT_GE(lineOf(log, "Airhost: the mission ..\\Flight is no file name of the mission folder ([Missions] "
                          "FlightMission)"),
              0);
    EXPECT_LT(lineOf(log, "Testflight DLL Initialized..."), 0);
}

namespace {

// The share of a picture's pixels that are sea or sky blue (bluer than red and green).
double blueShare(const testkit::Picture& p) {
    int blue = 0, counted = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            const uint32_t c = p.at(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            blue += (b > r + 16 && b > g) ? 1 : 0;
            ++counted;
        }
    return static_cast<double>(blue) / counted;
}

}  // namespace

// The sample patrol with every view key pressed in turn, a screenshot 5 frames after each: cockpit
// (F2), chase (F3), shoulder (F4), fly-by (F5), tower (F6), padlock (F7), tactical (F8), target (F9),
// free (F10) and moving (F11) cameras, pairwise different pictures, every view found; then the map
// (M), whose picture is the sea from above, left by a view key (F3) for the chase camera again.
TEST(HostFlight, EachViewKeyShowsItsView) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    const char* keys[] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11"};
    std::string script;
    for (int i = 0; i < 10; ++i)
        script += "frame " + std::to_string(35 + 20 * i) + " key tap " + keys[i] + "\n";
    script += "frame 235 key tap M\nframe 255 key tap F3\n";
    dir.write("views.txt", script);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 260);
    options.mission = "SouthernPatrol";
    options.screenshotEvery = 20;
    options.inputFile = dir.file("views.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("View name"), std::string::npos) << line;
        EXPECT_EQ(line.find("View Data"), std::string::npos) << line;
        EXPECT_EQ(line.find("Camerahub: without"), std::string::npos) << line;
    }
    EXPECT_GE(lineOf(log, "Flightgroup: formation BANDIT with 1 of 1 aircraft"), 0) << "the enemy ahead";
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    // Shots at frames 20, 40, ... 260: shot k + 1 shows the view of the key at frame 35 + 20 k.
    std::vector<testkit::Picture> shots(13);
    for (int i = 0; i < 13; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
        ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shots[i])) << name;
    }
    for (int i = 1; i <= 10; ++i)
        for (int j = i + 1; j <= 10; ++j)
            EXPECT_GT(testkit::countDifferentPixels(shots[i], shots[j]), 1000u)
                << keys[i - 1] << " and " << keys[j - 1];
    EXPECT_GT(blueShare(shots[11]), 0.5) << "the map";
    EXPECT_LT(testkit::countDifferentPixels(shots[12], shots[2]),
              testkit::countDifferentPixels(shots[12], shots[11]))
        << "the chase camera again, not the map";
}

// The sample strike's runway start flown by a script at four times the time: the player releases
// the brakes (the period key), opens the throttle, rolls down Selkie Field's runway on the Swift's
// wheels, lifts the nose, leaves the ground and raises the gear (G); every aircraft of the mission
// standing on the ground stands on its gear. The chase view's pictures show the wheels on the
// runway (frame 150) and the aircraft in the air with its gear up (frame 600).
TEST(HostFlight, TheSwiftRollsDownTheRunwayAndLiftsOff) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Missions/SelkieStrike.MSN", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"SelkieRunway.MSN", text.str()}});
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(),
                                      STANDIN_MISSION_MODULE);  // its line of the player's start
    dir.write("takeoff.txt",
              "frame 5 key tap F3\nframe 20 key tap PERIOD\nframe 22 key down EQUALS\n"
              "frame 30 key tap PGUP\nframe 32 key tap PGUP\nframe 260 key up EQUALS\n"
              "frame 330 key down DOWNARROW\nframe 345 key up DOWNARROW\nframe 420 key tap G\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 600);
    options.mission = "SelkieRunway";
    options.screenshotEvery = 150;
    options.inputFile = dir.file("takeoff.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    PlayerStart start;
    ASSERT_TRUE(playerStart(log, &start));
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_GE(fixes.size(), 55u);
    double lastX = start.position[0], liftOff = -1;
    for (const PlayerFix& f : fixes) {
        // Eastwards along the runway's centre line, never backwards.
        EXPECT_NEAR(f.position[1], start.position[1], 0.05) << "frame " << f.frame;
        EXPECT_GE(f.position[0], lastX - 1e-3) << "frame " << f.frame;
        lastX = f.position[0];
        // On its wheels until it is fast enough to fly (the stall speed, 62 m/s).
        if (f.speed < 60.0) {
            EXPECT_NEAR(f.position[2], start.position[2] + 1.855, 0.02) << "frame " << f.frame;
        }
        if (liftOff < 0 && f.position[2] > start.position[2] + 3.0) liftOff = f.speed;
    }
    EXPECT_GT(liftOff, 60.0) << "lifted off at flying speed";
    const PlayerFix& last = fixes.back();
    EXPECT_GT(last.position[2], start.position[2] + 60.0) << "climbing away";
    EXPECT_GT(last.speed, 120.0);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(fs::path(dir.path()) / "Screenshots"), fs::directory_iterator{}),
        4);
}

// The sample patrol's air start over the sea, the stick pushed (the up arrow) until the Swift dives into
// the water: it crashes with a splash (the aircraft is lost: its place is no longer logged) and the
// flight goes on to its frame limit; the picture taken 10 to 40 frames after the crash shows the splash's
// white rings on the dark sea (they fade as they spread, so the picture follows the crash, whenever the dive
// ends).
TEST(HostFlight, ADiveIntoTheSeaEndsInASplash) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Missions/SouthernPatrol.MSN", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"SeaDive.MSN", text.str()}});
    withoutHeadUpDisplay(dir);
    dir.write("dive.txt", "frame 5 key tap F3\nframe 20 key tap PGUP\nframe 22 key tap PGUP\n"
                          "frame 24 key down UPARROW\nframe 120 key up UPARROW\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 400);
    options.mission = "SeaDive";
    options.screenshotEvery = 20;
    options.inputFile = dir.file("dive.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    const std::vector<PlayerFix> fixes = playerFixes(log);
    // The pushed nose takes the Swift down along it: in the water some 150 frames in.
    ASSERT_GE(fixes.size(), 10u);
    EXPECT_GT(fixes.front().position[2], 500.0);
    // The log says where the player is every tenth frame until the aircraft is lost: the last fix is
    // at most ten frames above the sea, and none follows in the frames after the crash.
    const PlayerFix& last = fixes.back();
    EXPECT_LT(last.position[2], last.speed * last.time * 10 + 2.0) << "within ten frames of the sea";
    EXPECT_LE(last.frame, 380) << "lost in the sea, no longer logged";
    // The crash comes within ten frames of the last fix; shot k is taken at frame 20 (k + 1): the first
    // shot at least ten frames after the crash.
    const int shotFrame = (last.frame + 20 + 19) / 20 * 20;
    ASSERT_LE(shotFrame, 400) << "crashed by frame " << last.frame + 10;
    char name[40];
    std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", shotFrame / 20 - 1);
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shot)) << name;
    // The rings are pale blue, far lighter than the sea; the aircraft's grey is no longer there.
    int rings = 0;
    for (int y = shot.height / 2; y < shot.height; ++y)
        for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
            const int r = (shot.at(x, y) >> 16) & 255, g = (shot.at(x, y) >> 8) & 255,
                      b = shot.at(x, y) & 255;
            rings += r > 90 && g > 120 && b > 150 && b > r + 30 ? 1 : 0;
        }
    EXPECT_GT(rings, 500) << "the splash's rings";
}

// An AI pair on a route of four points over Selkie: in the air at 2,500 m flying north, a climb
// ahead, two turns (east of north, then west of north) and a descent over the hills. The leader's
// pilot flies it with the real dynamics (its stick moves the control surfaces): the formation passes
// waypoints 1, 2 and 3 in order, each once, near the height the leg asks for. The last point finishes
// the route and logs no pass. A leader followed by its wingman keeps a tenth of its power back, so the
// pair passes the third near frame 3,960: the flight ends at 4,300.
TEST(HostFlight, TheAIPairFliesItsRoute) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(
        dir, {{"AIPair.MSN",
               "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
               "StartDate=6/21/1956\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
               "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\n"
               "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\n"
               "MissionType=CAP\r\nSize=1\r\nPosition=6000,6000,3000\r\nHeading=270\r\nSpeed=150\r\n"
               "Alignment=FRIENDLY\r\nWaypoint[01].Position=1000,6000,3000\r\n"
               "[AircraftMission002]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Merlin\r\n"
               "MissionType=CAP\r\nSize=2\r\nFormationType=Pair\r\nPosition=20000,6000,2500\r\n"
               "Heading=0\r\nSpeed=200\r\nAlignment=FRIENDLY\r\n"
               "Waypoint[01].Position=20000,11000,3000\r\nWaypoint[01].Size=1500\r\n"
               "Waypoint[02].Position=21500,16000,3000\r\nWaypoint[02].Size=1500\r\n"
               "Waypoint[03].Position=21000,21000,2500\r\nWaypoint[03].Size=1500\r\n"
               "Waypoint[04].Position=19000,23000,1500\r\nWaypoint[04].Size=1500\r\n"}});
    withSmallDisplay(dir);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 4300);
    options.mission = "AIPair";
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    EXPECT_GE(lineOf(log, "Flightgroup: formation MERLIN with 2 of 2 aircraft"), 0);
    // The passes in the order logged: the waypoint, where and how high.
    struct Pass {
        int waypoint;
        double x, y, z;
    };
    std::vector<Pass> passes;
    for (const std::string& line : log.lines) {
        Pass p{};
        if (std::sscanf(line.c_str(), "Formation MERLIN: waypoint %d passed at %lf %lf, %lf m", &p.waypoint,
                        &p.x, &p.y, &p.z) == 4)
            passes.push_back(p);
    }
    const double height[3] = {3000.0, 3000.0, 2500.0};
    ASSERT_EQ(passes.size(), 3u) << "waypoints 1, 2 and 3 passed, each once";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(passes[i].waypoint, i + 1);
        EXPECT_NEAR(passes[i].z, height[i], 400.0) << "waypoint " << i + 1;
    }
    EXPECT_GT(passes[1].x, passes[0].x + 500.0) << "the turn east of north";
}

// The AI pair in the picture: the pair flies 300 m ahead of the player and 60 m higher, in the world's
// area north of its southern margin, at the player's speed and heading; the chase view looks past the
// player's aircraft without the head-up display. The screenshot at frame 30 differs from the same frame
// of the same mission without the pair where the pair flies, above the player's aircraft, and nowhere
// else but in the player's own exhaust trail (its smoke's particles are drawn at random).
TEST(HostFlight, TheAIPairShowsAheadOfThePlayer) {
    const std::string player =
        "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
        "StartDate=6/21/1956\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
        "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\n"
        "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\n"
        "MissionType=CAP\r\nSize=1\r\nPosition=20000,9700,2500\r\nHeading=0\r\nSpeed=200\r\n"
        "Alignment=FRIENDLY\r\nWaypoint[01].Position=20000,23000,2500\r\n";
    const std::string pair =
        "[AircraftMission002]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Merlin\r\n"
        "MissionType=CAP\r\nSize=2\r\nFormationType=Pair\r\nPosition=20000,10000,2560\r\n"
        "Heading=0\r\nSpeed=200\r\nAlignment=FRIENDLY\r\n"
        "Waypoint[01].Position=20000,15000,3000\r\nWaypoint[01].Size=1500\r\n"
        "Waypoint[02].Position=21500,19000,3000\r\nWaypoint[02].Size=1500\r\n"
        "Waypoint[03].Position=21000,22000,2500\r\nWaypoint[03].Size=1500\r\n"
        "Waypoint[04].Position=19000,23000,1500\r\nWaypoint[04].Size=1500\r\n";
    auto fly = [](const std::string& mission, testkit::CoreLog& log, testkit::Picture* shot) {
        testkit::TempDir dir;
        linkSampleGameWithMissions(dir, {{"PairView.MSN", mission}});
        withoutHeadUpDisplay(dir);
        dir.write("chase.txt", "frame 2 key tap F4\n");  // behind the player's aircraft
        HostOptions options = headlessFlight(dir, 30);
        options.screenshotEvery = 30;
        options.mission = "PairView";
        options.inputFile = dir.file("chase.txt");
        ASSERT_EQ(runHost(options), 0);
        EXPECT_FALSE(anyHeld(log));
        testkit::CountingMem pictureMemory;
        ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00000.bmp", shot));
    };
    testkit::Picture with, without;
    {
        testkit::CoreLog log(false);
        fly(player + pair, log, &with);
        EXPECT_GE(lineOf(log, "Flightgroup: formation MERLIN with 2 of 2 aircraft"), 0);
    }
    {
        testkit::CoreLog log(false);
        fly(player, log, &without);
        EXPECT_LT(lineOf(log, "Flightgroup: formation MERLIN with 2 of 2 aircraft"), 0);
    }
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);
    size_t pairRegion = 0, trail = 0, elsewhere = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const uint32_t a = with.at(x, y), b = without.at(x, y);
            bool differs = false;
            for (int shift = 0; shift < 24; shift += 8)
                differs |=
                    std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 3;
            if (!differs) continue;
            if (x >= with.width * 3 / 10 && x <= with.width * 7 / 10 && y >= with.height / 10 &&
                y <= with.height / 2)
                ++pairRegion;
            else if (x >= with.width * 4 / 10 && x <= with.width * 6 / 10 && y >= with.height * 2 / 3)
                ++trail;
            else
                ++elsewhere;
        }
    std::printf("pixels that differ: %zu where the pair flies, %zu in the trail, %zu elsewhere\n", pairRegion,
                trail, elsewhere);
    EXPECT_GT(pairRegion, 200u) << "the pair ahead and above";
    EXPECT_LT(elsewhere, 20u) << "nothing else changes";
}
