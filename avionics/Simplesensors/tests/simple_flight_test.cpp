// A headless flight of the host on a copy of the sample game whose Options.ini sets the gameplay
// option Avionics to 0: the player's Swift loads Simplesensors with the picture-style file that
// Planemodel.ini names, in place of its type's full radar; an input script raises the range, picks
// the enemy pair's first aircraft and locks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/im.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

int lineOf(const testkit::CoreLog& log, const std::string& text) {
    const auto it = std::find(log.lines.begin(), log.lines.end(), text);
    return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
}

// The player flying north at 600 m, an enemy pair 25 km ahead flying towards it at 1500 m.
const char* kPairMission =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/1956\r\nMissionType=CAP\r\n"
    "[MissionData]\r\nPlayerMissionID=1\r\nPlayerPositionID=1\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Stand-in\r\n"
    "MissionType=CAP\r\nSize=1\r\nPosition=16000,8000,600\r\nHeading=0\r\nSpeed=120\r\n"
    "Alignment=FRIENDLY\r\nWaypoint[01].Position=16000,40000,600\r\n"
    "[AircraftMission002]\r\nAircraftType=Swift\r\nNation=Skerry Republic Air Force\r\nName=Raider\r\n"
    "MissionType=SWEEP\r\nSize=2\r\nFormationType=Pair\r\nPosition=16750,33000,1500\r\nHeading=180\r\n"
    "Speed=120\r\nAlignment=ENEMY\r\nWaypoint[01].Position=16750,0,1500\r\n";

// The radar's mode and locked target in every frame, read through AVN.
struct RadarTrace {
    std::vector<int> modes, targets;
};

void traceRadar(void* context, ImInterface* im, int64_t) {
    auto* trace = static_cast<RadarTrace*>(context);
    AvnInterface* avn = nullptr;
    if (!imGet(im, "AVN", &avn) || avn == nullptr) {
        trace->modes.push_back(-1);
        trace->targets.push_back(-1);
        return;
    }
    trace->modes.push_back(avn->avnGetRadarMode());
    trace->targets.push_back(avn->avnGetTargetID());
    imRelease(im, "AVN", &avn);
}

TEST(SimplesensorsFlight, WithAvionicsOffTheSimplifiedRadarLocksTheEnemyPair) {
    testkit::TempDir dir;
    testkit::linkGameWithMissions(AIRHOST_GAME_DIR, dir.path(), {{"PairAhead.MSN", kPairMission}});
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Options.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string options = text.str();
    const size_t at = options.find("Avionics=1");
    ASSERT_NE(at, std::string::npos);
    options.replace(at, 10, "Avionics=0");
    std::filesystem::remove(std::filesystem::path(dir.path()) / "Options.ini");
    dir.write("Options.ini", options);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
    // The range up to 20 NM, then (the pair over the terrain's edge) the first enemy and its lock.
    dir.write("radar.txt",
              "frame 80 key tap J\nframe 84 key tap J\nframe 220 key tap N\nframe 226 key tap L\n");

    testkit::CoreLog log(false);
    HostOptions run;
    run.gameDir = dir.path();
    run.headless = true;
    run.flight = true;
    run.mission = "PairAhead";
    run.frames = 260;
    run.inputFile = dir.file("radar.txt");
    RadarTrace trace;
    HostHooks hooks;
    hooks.frame = traceRadar;
    hooks.context = &trace;
    ASSERT_EQ(runHost(run, hooks), 0);

    const int loaded = lineOf(log, "Simplesensors DLL Initialized...");
    const int freed = lineOf(log, "Simplesensors DLL Deinitialized...");
    EXPECT_GE(loaded, 0);
    EXPECT_GT(freed, loaded);
    EXPECT_EQ(lineOf(log, "Duredazu60 DLL Initialized..."), -1) << "the full radar is not loaded";
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("has reference count"), std::string::npos) << line;
        EXPECT_EQ(line.find("Unable to load Avionics"), std::string::npos) << line;
    }
    ASSERT_GE(trace.modes.size(), 260u);
    EXPECT_EQ(trace.modes[70], kRadarSearch) << "the simplified radar starts in its air search";
    EXPECT_EQ(trace.modes.back(), kRadarTrack) << "locked (mode 3) at the end";
    EXPECT_GE(trace.targets.back(), 0);
    EXPECT_EQ(trace.targets[200], -1) << "no target before the selection";
}

}  // namespace
