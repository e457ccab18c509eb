// The sample's anti-aircraft guns in a flight of the real program: Gull Strip's gun, laid by its fire
// control on an aircraft flying along the island's north coast past the strip, fires its bursts of
// rounds, every fourth a tracer; the tracers are drawn in the flight's frames and the last
// screenshot shows one streaking up from the strip, as the golden picture does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "testing/core_log.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// A lone Swift 200 m up, flying east 800 m north of Gull Strip's gun; the enemy's air defences on.
const char* kGunRun =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/2026\r\nMissionType=CAS\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
    "PlayerPositionID=1\r\nFriendlyAirDefenseActivity=2\r\nEnemyAirDefenseActivity=3\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\n"
    "AircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAS\r\n"
    "Size=1\r\nPosition=15200,18050,200\r\nHeading=90\r\nSpeed=150\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=19000,18050,200\r\n";

}  // namespace

// `Airhost --headless --flight --frames 900 --screenshot-every 280` of that flight: the last
// screenshot, at frame 840, is taken as a tracer of the seeded flight's bursts is in the air.
TEST(HostGun, GullStripsGunFiresBurstsWithTracersAtTheAircraft) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"GunRun.MSN", kGunRun}});
    withoutHeadUpDisplay(dir);  // the tracers, not the display's lines over them
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 900);
    options.screenshotEvery = 280;
    options.mission = "GunRun";
    // The world, not the cockpit model; the pilot looks right, to the strip south of the track.
    dir.write("nocockpit.txt", "frame 1 key tap F1\nframe 600 key down NUMPAD6\n");
    options.inputFile = dir.file("nocockpit.txt");
    ASSERT_EQ(runHost(options), 0);
    int rounds = 0, tracers = 0, frames = 0;
    for (const std::string& line : log.lines)
        std::sscanf(
            line.c_str(),
            "Roundmodel: %d rounds fired in the flight, %d of them tracers, tracers drawn in %d frames",
            &rounds, &tracers, &frames);
    // Bursts of eight from each of its two barrels, every fourth round of a barrel a tracer.
    EXPECT_GE(rounds, 16);
    EXPECT_NEAR(4 * tracers, rounds, 8);
    EXPECT_GT(frames, 300) << "tracers in the air for much of the flight";
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    testkit::Picture shot;
    ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00002.bmp", &shot));
    testkit::expectGoldenPicture(shot, std::string(GUN_GOLDEN_DIR) + "/gull_strip_tracers.bmp");
}
