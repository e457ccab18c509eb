// The ground groups in the sample game, as `Airhost --headless --flight --frames N --screenshot-every
// M` flies them: the vehicle and group modules start, mission control's ground missions become
// groups with their members, and a column of trucks drives its route, its lead passing each route
// point (within its 10 m Size) in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// A column of four trucks on the road from Gull Camp, its route turning south after 30 m and on
// south after 60 m; the player's aircraft 1.2 km south of it, 150 m up, flying north towards it.
const char* kConvoyMission =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/2026\r\nMissionType=CAS\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
    "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\n"
    "MissionType=CAS\r\nSize=1\r\nPosition=16330,15600,150\r\nHeading=0\r\nSpeed=120\r\n"
    "Alignment=FRIENDLY\r\nWaypoint[01].Position=16330,18000,150\r\n"
    "[GroundMission001]\r\nLandfixtureType=Truck\r\nName=Red Column\r\nSize=4\r\nFormationType=Column\r\n"
    "Position=16300,16850,0\r\nHeading=160\r\nSpeed=8\r\nAlignment=ENEMY\r\n"
    "Waypoint[01].Position=16300,16850,0\r\nWaypoint[01].Command=WAYPOINT\r\nWaypoint[01].Size=10\r\n"
    "Waypoint[02].Position=16310,16822,0\r\nWaypoint[02].Command=WAYPOINT\r\nWaypoint[02].Size=10\r\n"
    "Waypoint[03].Position=16310,16792,0\r\nWaypoint[03].Command=WAYPOINT\r\nWaypoint[03].Size=10\r\n"
    "Waypoint[04].Position=16310,16700,0\r\nWaypoint[04].Command=WAYPOINT\r\nWaypoint[04].Size=10\r\n"
    "[GroundMission002]\r\nLandfixtureType=AAAGun\r\nName=Harbour Guns\r\nSize=2\r\nMobileObject=FALSE\r\n"
    "Position=15450,14900,0\r\nHeading=180\r\nAlignment=FRIENDLY\r\n";

int logged(const testkit::CoreLog& log, const std::string& part) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&part](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

TEST(HostGround, TheConvoyDrivesItsRoute) {
    testkit::TempDir dir;
    testkit::linkGameWithMissions(AIRHOST_GAME_DIR, dir.path(), {{"ConvoyRun.MSN", kConvoyMission}});
    testkit::withoutSubtitles(AIRHOST_GAME_DIR, dir.path());  // the golden picture shows the ground
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 480;  // the golden shot at frame 400, the third point passed near 410
    options.screenshotEvery = 200;
    options.mission = "ConvoyRun";
    dir.write("nocockpit.txt", "frame 1 key tap F1\n");  // the world, not the cockpit model
    options.inputFile = dir.file("nocockpit.txt");
    ASSERT_EQ(runHost(options), 0);
    for (const char* line : {"Landvehicle DLL Initialized...", "Convoygroup DLL Initialized...",
                             "Convoygroup: formation Red Column with 4 of 4 units",
                             "Convoygroup: formation Harbour Guns with 2 of 2 units",
                             "Landvehicle: 4 vehicles made in the flight", "Landvehicle DLL Deinitialized...",
                             "Convoygroup DLL Deinitialized..."})
        EXPECT_EQ(logged(log, line), 1) << line;
    // The lead passes its route points in order (the last one ends the route, which no line marks).
    int previous = -1;
    for (int n = 1; n <= 3; ++n) {
        const std::string head = "Formation Red Column: waypoint " + std::to_string(n) + " passed at ";
        const auto it = std::find_if(log.lines.begin(), log.lines.end(),
                                     [&head](const std::string& l) { return l.rfind(head, 0) == 0; });
        ASSERT_NE(it, log.lines.end()) << head;
        const int at = static_cast<int>(it - log.lines.begin());
        EXPECT_GT(at, previous) << head;
        previous = at;
    }
    for (const char* missing : {"model not loaded", "not found", "Unable to load", "has reference count"})
        EXPECT_EQ(logged(log, missing), 0) << missing;
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00001.bmp", &shot));
    testkit::expectGoldenPicture(shot, std::string(GROUND_GOLDEN_DIR) + "/convoy_flight.bmp");
}

}  // namespace
