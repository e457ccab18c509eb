// The in-flight map of a real headless flight: `M` turns the map view on and the mission control
// draws its overlay over the map of the island, as the golden picture shows: the 10 km grid with its
// labels, both airfields (Selkie Field friendly, Gull Strip hostile), the player's route on from its
// current waypoint with the waypoint, initial point and objective icons, the friendly pair west of
// the player, the hostile pair to the east (identified by then) and the player's own icon.
#include <gtest/gtest.h>

#include <string>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "testing/core_log.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

const char* const kMapMission =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\nStartDate=6/21/"
    "1956\r\n"
    "MissionType=STRIKE\r\n[MissionData]\r\nPlayerMissionID=1\r\nPlayerPositionID=1\r\nAdjustStartPosition="
    "FALSE\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air "
    "Arm\r\nName=Falcon\r\nMissionType=STRIKE\r\n"
    "TargetArea=Gull "
    "Strip\r\nSize=1\r\nPosition=14000,11000,2000\r\nHeading=0\r\nSpeed=180\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=14000,14000,2000\r\nWaypoint[01].Size=800\r\n"
    "Waypoint[02].Position=19000,15500,1500\r\nWaypoint[02].Command=INITIAL_POINT\r\nWaypoint[02].Size="
    "800\r\n"
    "Waypoint[03].Position=16700,17000,800\r\nWaypoint[03].Command=OBJECTIVE_POINT\r\nWaypoint[03].Objective="
    "TRUE\r\n"
    "Waypoint[04].Position=11000,17000,2000\r\n"
    "[AircraftMission002]\r\nAircraftType=Swift\r\nNation=Northern Air "
    "Arm\r\nName=Hobby\r\nMissionType=SWEEP\r\n"
    "Size=2\r\nFormationType=Pair\r\nPosition=10500,12000,3000\r\nHeading=0\r\nSpeed=180\r\nAlignment="
    "FRIENDLY\r\n"
    "Waypoint[01].Position=10500,30000,3000\r\n"
    "[AircraftMission003]\r\nAircraftType=Swift\r\nNation=Skerry Republic Air "
    "Force\r\nName=Storm\r\nMissionType=CAP\r\n"
    "Size=2\r\nFormationType=Pair\r\nPosition=19000,13000,4000\r\nHeading=270\r\nSpeed=150\r\nAlignment="
    "ENEMY\r\n"
    "Waypoint[01].Position=12000,13000,4000\r\n";

TEST(HostMap, TheMapShowsTheGridAirfieldsRouteAndFlights) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"MapView.MSN", kMapMission}});
    dir.write("map.txt", "frame 10 key tap M\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 60);
    options.screenshotEvery = 60;
    options.mission = "MapView";
    options.inputFile = dir.file("map.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(".tga not found"), std::string::npos) << line;  // every icon of the map found
        EXPECT_EQ(line.find("Unable to load texture"), std::string::npos) << line;
    }
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00000.bmp", &shot));
    testkit::expectGoldenPicture(shot, std::string(FLIGHT_GOLDEN_DIR) + "/map_view_flight.bmp");
}

}  // namespace
