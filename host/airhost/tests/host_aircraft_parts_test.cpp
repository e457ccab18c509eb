// What a player sees and feels of the sample aircraft's parts in a flight: the warning receiver's
// face on the Swift's panel with the Rubha site's lock on it, the lights flashing on the model in
// the chase view, the drop tank's fuel burnt first and the tank jettisoned on its key, the Wren's
// all-moving tailplane answering the stick, and the moving map on the Swift's panel.
#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "testing/core_log.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The screenshots of a run, in order.
std::vector<testkit::Picture> screenshots(const testkit::TempDir& dir, int count) {
    std::vector<testkit::Picture> shots(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
        EXPECT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shots[static_cast<size_t>(i)])) << name;
    }
    return shots;
}

// The pixels of a rectangle of the picture that pass the test.
int countPixels(const testkit::Picture& p, int x0, int y0, int x1, int y1,
                const std::function<bool(int r, int g, int b)>& test) {
    int n = 0;
    for (int y = y0; y < y1 && y < p.height; ++y)
        for (int x = x0; x < x1 && x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            n += test(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                      static_cast<int>(c & 0xFF))
                     ? 1
                     : 0;
        }
    return n;
}

// The sample's Ferry run: a Swift with its drop tank along the south coast, away from the Rubha site.
const char* const kFerryRun =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/1956\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\nPlayerPositionID=1\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\nAircraftType=Swift\r\n"
    "Nation=Northern Air Arm\r\nName=Merlin\r\nMissionType=CAP\r\nSize=1\r\nPosition=30000,2500,1500\r\n"
    "Heading=270\r\nSpeed=180\r\nAlignment=FRIENDLY\r\nLoadout=Ferry\r\n"
    "Waypoint[01].Position=2000,2500,1500\r\n";

}  // namespace

// RubhaPass in the cockpit view: the site's fire-control radar locks on the Swift as it closes, and
// the warning receiver's face on the panel (lower left) shows the lock's red symbol ahead of the
// aircraft, flashing; before the site's radar tracks the Swift, the face holds no symbol. When the
// lock comes depends on the run's random draws (the sample's store stocks draw from the same
// sequence), some 8 s into the seeded run: the flight lasts long enough to see it flash.
TEST(HostAircraftParts, TheWarningReceiverOnThePanelShowsTheSitesLock) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 700);
    options.mission = "RubhaPass";
    options.screenshotEvery = 20;
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;
    const std::vector<testkit::Picture> shots = screenshots(dir, 35);
    auto lockRed = [](int r, int g, int b) { return r > 200 && g < 100 && b < 100; };
    // The face: the whole square of the panel in the bottom-left corner, left of the first gauges.
    int before = 0, lit = 0, dark = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        const int n = countPixels(shots[i], 0, 420, 145, 562, lockRed);
        if (i * 20 < 250)
            before += n;
        else if (i * 20 >= 440)
            (n > 40 ? lit : dark) += 1;
    }
    EXPECT_EQ(before, 0) << "no threat before the site tracks";
    EXPECT_GE(lit, 2) << "the lock's symbol shows";
    EXPECT_GE(dark, 1) << "and flashes";
}

// A Swift over the west end of Selkie Field, 120 m up and flying east, in the cockpit view: the
// panel's moving map (between the dials' middle columns) shows the terrain's first map picture,
// which the terrain names by its folder. That folder is absolute whether the game folder is given as
// an absolute path or as "." from within it, and the map loads either way: no file goes missing, and
// the face shows the sea and the island's land round the aircraft, where the face's own dark
// material stood before.
TEST(HostAircraftParts, ThePanelsMovingMapShowsTheTerrainsMap) {
    const char* const mission =
        "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
        "StartDate=6/21/2026\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
        "PlayerPositionID=1\r\n[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\n"
        "AircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAP\r\nSize=1\r\n"
        "Position=14600,15350,120\r\nHeading=90\r\nSpeed=100\r\nAlignment=FRIENDLY\r\n"
        "Waypoint[01].Position=20000,15400,120\r\n";
    for (bool fromWithin : {false, true}) {
        SCOPED_TRACE(fromWithin ? "--game ." : "--game <absolute path>");
        testkit::TempDir dir;
        linkSampleGameWithMissions(dir, {{"MapRun.MSN", mission}});
        withoutHeadUpDisplay(dir);
        testkit::CoreLog log(false);
        HostOptions options = headlessFlight(dir, 31);
        options.screenshotEvery = 30;
        options.mission = "MapRun";
        // The host enters the game folder and stays there: the test's own folder comes back after.
        testkit::ScopedWorkingDir within(dir.path());
        if (fromWithin) options.gameDir = ".";
        ASSERT_EQ(runHost(options), 0);
        EXPECT_FALSE(anyHeld(log));
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("not found!"), std::string::npos) << line;
            EXPECT_EQ(line.find("Failed to load texture"), std::string::npos) << line;
        }
        testkit::CountingMem pictureMemory;
        const std::vector<testkit::Picture> shots = screenshots(dir, 1);
        // The face: 70 pixels square below the view's centre.
        auto sea = [](int r, int g, int b) { return b > 100 && b > r + 40 && b > g + 10; };
        auto land = [](int r, int g, int b) { return g > 100 && g > b + 20 && g > r; };
        EXPECT_GT(countPixels(shots[0], 370, 460, 432, 524, sea), 1000) << "the sea round the island";
        EXPECT_GT(countPixels(shots[0], 370, 460, 432, 524, land), 600) << "the island's land";
    }
}

// RubhaPass from the chase view (F3): Ctrl+L sets the lights flashing, the message says so, and the
// lamp on the Swift's fin glows in some screenshots and not in others; before the key, never. Under
// the canopy sit the pilot's and the gunner's figures, grey-blue through its glass and white.
TEST(HostAircraftParts, CtrlLFlashesTheLightsOnTheModel) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withoutHeadUpDisplay(dir);
    dir.write("lights.txt", "frame 5 key tap F3\nframe 20 key down LCONTROL\nframe 21 key tap L\n"
                            "frame 23 key up LCONTROL\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 120);
    options.mission = "RubhaPass";
    options.screenshotEvery = 10;
    options.inputFile = dir.file("lights.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;
    const std::vector<testkit::Picture> shots = screenshots(dir, 12);
    auto glow = [](int r, int g, int b) { return r > 200 && g < 140 && b > 90 && b < 200; };
    auto figureBehindGlass = [](int r, int g, int b) { return r > 110 && g > r && b > r + 15; };
    auto figureWhite = [](int r, int g, int b) { return r > 220 && g > 220 && b > 210; };
    int lit = 0, unlit = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        if (i >= 3) {
            EXPECT_GT(countPixels(shots[i], 330, 260, 430, 300, figureBehindGlass), 15) << "shot " << i;
            EXPECT_GT(countPixels(shots[i], 330, 260, 430, 300, figureWhite), 10) << "shot " << i;
        }
        const int n = countPixels(shots[i], 200, 150, 600, 450, glow);
        if (i < 2)
            EXPECT_EQ(n, 0) << "shot " << i << ": lights off before Ctrl+L";
        else
            (n > 200 ? lit : unlit) += 1;
    }
    EXPECT_GE(lit, 2);
    EXPECT_GE(unlit, 1) << "flashing";
}

// The Ferry run at full throttle: at Ctrl+J the drop tank goes with less than its 300 kg, while the
// Swift's own tanks still hold all their 1400 kg: its fuel is burnt first.
TEST(HostAircraftParts, TheDropTanksFuelGoesFirstAndCtrlJDropsIt) {
    testkit::TempDir dir;
    linkSampleGameWithMissions(dir, {{"FerryRun.MSN", kFerryRun}});
    withSmallDisplay(dir);
    dir.write("ferry.txt", "frame 5 key down EQUALS\nframe 300 key up EQUALS\nframe 400 key down LCONTROL\n"
                           "frame 401 key tap J\nframe 403 key up LCONTROL\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 410);
    options.mission = "FerryRun";
    options.inputFile = dir.file("ferry.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    int dropped = 0;
    for (const std::string& line : log.lines) {
        int aircraft = 0, station = 0;
        float fuel = 0, capacity = 0, own = 0;
        if (std::sscanf(
                line.c_str(),
                "Planemodel: aircraft %d jettisons the drop tank of station %d with %f of its %f kg of "
                "fuel (its own tanks %f kg)",
                &aircraft, &station, &fuel, &capacity, &own) != 5)
            continue;
        ++dropped;
        EXPECT_EQ(station, 2);
        EXPECT_EQ(capacity, 300.0f);
        EXPECT_LT(fuel, 299.0f) << "the tank fed the engine";
        EXPECT_GT(fuel, 250.0f);
        EXPECT_EQ(own, 1400.0f) << "the own tanks untouched";
    }
    EXPECT_EQ(dropped, 1);
}

// WrenTrial at each flight model: the stick held back for two seconds (the down arrow, or the first
// controller's stick pulled back, its Y axis positive as a pulled stick reads) pitches the Wren up, so
// it climbs above the same flight with the stick left alone and bleeds speed. At flight models 1 and
// 2 its whole tailplane does it (the tail section meets the air at its elevator's deflection; the
// elevator itself has no coefficients); the simple model of 0 turns the stick into a pitch rate of its
// own. Left alone the simple model holds its height.
struct WrenStickCase {
    int model;
    const char* held;  // the input script's lines that hold the stick back
};

void PrintTo(const WrenStickCase& c, std::ostream* os) {
    *os << "flight model " << c.model << ": " << c.held;
}

constexpr const char* kWrensStick = "joystick 0 name \"Flight Stick\" axes 6 buttons 12 hats 1\n";

class HostWrenStick : public ::testing::TestWithParam<WrenStickCase> {};

TEST_P(HostWrenStick, TheStickHeldBackPitchesTheWrenUp) {
    const WrenStickCase& c = GetParam();
    PlayerFix last[2];
    for (int pulled = 0; pulled < 2; ++pulled) {
        SCOPED_TRACE(pulled ? "stick back" : "stick alone");
        testkit::TempDir dir;
        linkSampleGame(dir);
        withSmallDisplay(dir);
        const int model = c.model;
        testkit::editOptions(AIRHOST_GAME_DIR, dir.path(), [model](std::string& options) {
            const size_t at = options.find("\nFlightModel=");
            ASSERT_NE(at, std::string::npos);
            options[at + 13] = static_cast<char>('0' + model);
        });
        dir.write("stick.txt", std::string(kWrensStick) + (pulled ? c.held : ""));
        testkit::CoreLog log(false);
        HostOptions options = headlessFlight(dir, 200);
        options.mission = "WrenTrial";
        options.inputFile = dir.file("stick.txt");
        ASSERT_EQ(runHost(options), 0);
        const std::vector<PlayerFix> fixes = playerFixes(log);
        ASSERT_GE(fixes.size(), 15u);
        last[pulled] = fixes.back();
    }
    if (c.model == 0) {
        EXPECT_NEAR(last[0].position[2], 1500.0, 0.1) << "level without the stick";
    }
    EXPECT_GT(last[1].position[2], last[0].position[2] + 20.0) << "climbs with it";
    EXPECT_LT(last[1].speed, last[0].speed - 3.0) << "nose up, it bleeds speed";
}

constexpr const char* kDownArrow = "frame 30 key down DOWNARROW\nframe 150 key up DOWNARROW\n";
INSTANTIATE_TEST_SUITE_P(
    FlightModels, HostWrenStick,
    ::testing::Values(WrenStickCase{0, kDownArrow}, WrenStickCase{1, kDownArrow},
                      WrenStickCase{2, kDownArrow},
                      WrenStickCase{1, "frame 30 joy 0 axis 1 20000\nframe 150 joy 0 axis 1 0\n"}));
