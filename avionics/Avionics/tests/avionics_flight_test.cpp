// A headless flight of the host on a copy of the sample game whose aircraft type is the test type
// Radarplane (in place of the aircraft type), so that the player's aircraft carries the Avionics
// module with the sample aircraft's radar data; an input script of the test raises the range, picks
// the next target, locks it and breaks the lock, through radar keys the test adds to the control map.
// The mission is the test's own (flight names come out in capitals): the player flying north at 600 m, a
// friendly aircraft abeam of it and an enemy pair 25 km ahead flying towards it at 1500 m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/airhost/host_program.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

int lineOf(const testkit::CoreLog& log, const std::string& text, int from = 0) {
    const auto it = std::find(log.lines.begin() + from, log.lines.end(), text);
    return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
}

const char* kRadarMission =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/1956\r\nMissionType=CAP\r\n"
    "[MissionData]\r\nPlayerMissionID=1\r\nPlayerPositionID=1\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air "
    "Arm\r\nName=Stand-in\r\nMissionType=CAP\r\nSize=1\r\n"
    "Position=16000,8000,600\r\nHeading=0\r\nSpeed=120\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=16000,40000,600\r\n"
    "[AircraftMission002]\r\nAircraftType=Swift\r\nNation=Northern Air "
    "Arm\r\nName=Wingman\r\nMissionType=CAP\r\nSize=1\r\n"
    "Position=16600,8000,600\r\nHeading=0\r\nSpeed=120\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=16600,40000,600\r\n"
    "[AircraftMission003]\r\nAircraftType=Swift\r\nNation=Skerry Republic Air "
    "Force\r\nName=Raider\r\nMissionType=SWEEP\r\nSize=2\r\n"
    "FormationType=Pair\r\nPosition=16750,33000,1500\r\nHeading=180\r\nSpeed=120\r\nAlignment=ENEMY\r\n"
    "Waypoint[01].Position=16750,0,1500\r\n";

// The sample game as links, flown by the mission-control double, with Radarplane as a second object
// type that makes the mission's aircraft (the aircraft type's list names their types), a control map that
// adds four radar keys and the test's mission.
void makeGame(const testkit::TempDir& dir) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Controls" || name == "Missions" || name == "ObjectList.ini" ||
            name == "Standinmission.ini")
            continue;
        testkit::linkGameEntry(entry.path(), dir.path());
    }
    fs::create_symlink(RADARPLANE_MODULE, fs::path(dir.path()) / "Radarplane.so");
    std::ifstream list(std::string(AIRHOST_GAME_DIR) + "/ObjectList.ini", std::ios::binary);
    std::stringstream objects;
    objects << list.rdbuf();
    // Radarplane after the list's last object-type section.
    const std::string objectList = objects.str();
    int sections = 0;
    for (size_t at = objectList.find("[Object0"); at != std::string::npos;
         at = objectList.find("[Object0", at + 1))
        ++sections;
    char section[32];
    std::snprintf(section, sizeof section, "[Object%03d]", sections + 1);
    dir.write("ObjectList.ini", objectList + "\r\n" + section + "\r\nObjectDLLName=Radarplane\r\n");
    testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
    dir.write("Standinmission.ini", "[Standin]\r\nAircraftObjectType=Radarplane\r\n"
                                    "AircraftObjectGroup=AircraftGroup\r\n"
                                    "AircraftTypeListObjectType=Planemodel\r\n");
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Controls/Default.ini", std::ios::binary);
    std::stringstream controls;
    controls << in.rdbuf();
    std::string text = controls.str();
    const std::string set = "[ControlSet001]";
    const size_t at = text.find(set);
    ASSERT_NE(at, std::string::npos);
    const size_t lineEnd = text.find('\n', at);
    text.insert(lineEnd + 1,
                "RADAR_RANGE_UP=J\r\nRADAR_TARGET_NEXT=N\r\nRADAR_LOCK=L\r\nRADAR_BREAK_LOCK=B\r\n");
    dir.write("Controls/Default.ini", text);
    dir.write("Missions/RadarPatrol.MSN", kRadarMission);
}

TEST(AvionicsFlight, ThePlayerLocksAnEnemyOfTheSampleFlightAndBreaksTheLock) {
    testkit::TempDir dir;
    makeGame(dir);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
    // Time compression 8 (the flight begins near frame 60), the range up to 20 NM; the enemies come
    // over the terrain's edge after 8.3 s and into the beam's bar a few seconds later. Then the next
    // target, the lock (tapped a few times: a return that refreshes the contact sends the cursor
    // after it again for a frame), and the break.
    dir.write("radar.txt",
              "frame 80 key tap PGUP\nframe 82 key tap PGUP\nframe 84 key tap PGUP\n"
              "frame 88 key tap J\nframe 90 key tap J\n"
              "frame 230 key tap N\n"
              "frame 240 key tap L\nframe 243 key tap L\nframe 246 key tap L\nframe 249 key tap L\n"
              "frame 290 key tap B\n");
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.mission = "RadarPatrol";
    options.frames = 320;
    options.inputFile = dir.file("radar.txt");
    ASSERT_EQ(runHost(options), 0);

    const int loaded = lineOf(log, "Duredazu60 DLL Initialized...");
    const int searching = lineOf(log, "Radarplane: radar mode 1 target none");
    // The pair's formation names its aircraft by element and position.
    int tracking = lineOf(log, "Radarplane: radar mode 3 target RAIDER 11");
    if (tracking < 0) tracking = lineOf(log, "Radarplane: radar mode 3 target RAIDER 21");
    const int broken = tracking >= 0 ? lineOf(log, "Radarplane: radar mode 1 target none", tracking) : -1;
    const int freed = lineOf(log, "Duredazu60 DLL Deinitialized...");
    EXPECT_GE(loaded, 0);
    EXPECT_GT(searching, loaded);
    EXPECT_GT(tracking, searching) << "a track on an enemy of the sample flight";
    EXPECT_GT(broken, tracking) << "back to the search after the break";
    EXPECT_GT(freed, broken);
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("has reference count"), std::string::npos) << line;
        EXPECT_EQ(line.find("Register count for Interface"), std::string::npos) << line;
        EXPECT_EQ(line.find("Unable to load Avionics"), std::string::npos) << line;
        if (line.rfind("Radarplane: radar", 0) == 0) {
            EXPECT_EQ(line.find("WINGMAN"), std::string::npos)
                << "the friendly abeam is never tracked: " << line;
        }
    }
}

}  // namespace
