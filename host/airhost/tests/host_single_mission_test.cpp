// The sample game's single-mission screen in the host program, headless, driven by an input script:
// the main menu leads to it (its menu code loads the single-mission module), the set-up page
// takes a mission type, time and weather, accept generates the mission and opens the hangar, and
// Fly flies it with the sample game's real flight engine. The choices stay in the option file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/airhost/tests/menu_walk.h"

namespace host_single_mission_test {
namespace {

using namespace menuwalk;
namespace fs = std::filesystem;
using menuwalk::fileText;
using menuwalk::logged;
using menuwalk::runWalk;
using menuwalk::sampleGameWithOwnOptions;
using menuwalk::Script;
using menuwalk::toTheScreen;
using menuwalk::Walk;
using menuwalk::withChoices;

TEST(HostSingleMission, TheSetupPageGeneratesAMissionThatIsFlown) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    Walk walk;
    walk.wanted = {220, 280, 380};  // the load page, the set-up page, the filled set-up page
    Script script = toTheScreen();
    withChoices(script).click(400, 660, 563).click(480, 660, 563);  // accept, the hangar's Fly
    ASSERT_EQ(runWalk(game, script.text(), 700, walk), 0);

    EXPECT_EQ(logged(walk, "Solosortie MissionControl DLL Initialized..."), 1u);
    EXPECT_EQ(logged(walk, "Solosortiepage: creating a mission: STRIKE over SELKIE flown in the Swift, "),
              1u);
    EXPECT_EQ(logged(walk, ", time NOON, weather CLEAR, "), 1u);
    EXPECT_EQ(logged(walk, "Solosortie: mission "), 1u);
    EXPECT_EQ(logged(walk, "Theatre SELKIE: "), 1u) << "the flight loaded";
    // The enemy's interceptors come as often as the mission's draws (seeded by the clock) send them.
    EXPECT_GE(logged(walk, "Flightgroup: formation "), 1u) << "with the player's flight";
    for (size_t i = 0; i < walk.pictures.size(); ++i)
        ASSERT_EQ(walk.pictures[i].width, 800) << "screenshot at frame " << walk.wanted[i];
    EXPECT_GT(testkit::countDifferentPixels(walk.pictures[0], walk.pictures[1], 24), 1000u)
        << "the tabs show different pages";
    testkit::expectGoldenPicture(walk.pictures[0], std::string(GOLDEN_DIR) + "/single_mission_load.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
    testkit::expectGoldenPicture(walk.pictures[2], std::string(GOLDEN_DIR) + "/single_mission_setup.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));

    const std::string options = fileText(game.file("Options.ini"));
    for (const char* line :
         {"MissionType=STRIKE", "MissionTime=NOON", "MissionWeather=CLEAR", "LoadMission=1"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
}

// The choices are left with Back; a second visit opens on the set-up page showing them.
TEST(HostSingleMission, ASecondVisitShowsTheStoredChoices) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    Walk first;
    first.wanted = {380};
    Script leave = toTheScreen();
    withChoices(leave).click(400, 140, 563);  // back
    ASSERT_EQ(runWalk(game, leave.text(), 480, first), 0);
    EXPECT_EQ(logged(first, "Solosortiepage: creating a mission"), 0u);
    fs::remove_all(game.file("Screenshots"));

    Walk second;
    second.wanted = {220};
    ASSERT_EQ(runWalk(game, toTheScreen().to(200, 790, 590).text(), 240, second), 0);
    ASSERT_EQ(first.pictures[0].width, 800);
    ASSERT_EQ(second.pictures[0].width, 800);
    EXPECT_LT(testkit::countDifferentPixels(first.pictures[0], second.pictures[0], 8), 800u * 600u / 200u)
        << "the set-up page shows the same choices";
}

// The load page lists the sample missions and selects the stored one; accept loads it and Fly flies
// it.
TEST(HostSingleMission, TheLoadPageFliesTheStoredMission) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game.path());  // only the menus' pictures are read
    Walk walk;
    const Script script = toTheScreen().click(240, 660, 563).click(320, 660, 563);  // accept, Fly
    ASSERT_EQ(runWalk(game, script.text(), 520, walk), 0);
    EXPECT_EQ(logged(walk, "Solosortiepage: creating a mission"), 0u);
    EXPECT_EQ(logged(walk, "Theatre SELKIE: "), 1u) << "the flight loaded the mission's theatre";
    EXPECT_GT(logged(walk, "Flightgroup: formation "), 1u) << "with the stored mission's several flights";
}

// Mission files of the folder whose aircraft type or theatre is not installed are left out of the
// list, and the player is told which file and why (a notice and the box), as of a file that cannot
// be read, the type and the theatre named as the files write them.
TEST(HostSingleMission, AMissionOfATypeOrTheatreNotInstalledIsNamedAsItsFileWritesIt) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    const fs::path missions = fs::path(game.path()) / "Missions";
    fs::remove(missions);
    fs::create_directory(missions);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), missions / entry.path().filename());
    std::string mission = fileText(game.file("Missions/SelkieStrike.MSN"));
    const size_t at = mission.find("AircraftType=Swift", mission.find("[MissionHeader]"));
    ASSERT_NE(at, std::string::npos);
    std::string elsewhere = mission;
    mission.replace(at, std::strlen("AircraftType=Swift"), "AircraftType=Zeppelin");
    game.write("Missions/Zeppelin.MSN", mission);
    const size_t map = elsewhere.find("MissionMap=Selkie", elsewhere.find("[MissionHeader]"));
    ASSERT_NE(map, std::string::npos);
    elsewhere.replace(map, std::strlen("MissionMap=Selkie"), "MissionMap=Atlantis");
    game.write("Missions/Atlantis.MSN", elsewhere);
    Walk walk;
    walk.wanted = {220};  // the load page with the box
    ASSERT_EQ(runWalk(game, toTheScreen().to(200, 790, 590).text(), 240, walk), 0);
    EXPECT_EQ(logged(walk, "Notice: the single-mission list leaves out mission files of Missions that cannot "
                           "be flown: "),
              1u);
    EXPECT_EQ(logged(walk, "Zeppelin.MSN (its aircraft type Zeppelin is not installed)"), 1u);
    EXPECT_EQ(logged(walk, "Atlantis.MSN (its theatre Atlantis is not installed)"), 1u);
    ASSERT_EQ(walk.pictures[0].width, 800);
    int line = 0;  // the brightest pixel of the box's line across the middle
    for (int y = 284; y < 306; ++y)
        for (int x = 150; x < 650; ++x) {
            const uint32_t p = walk.pictures[0].at(x, y);
            line = std::max(line, static_cast<int>(std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF})));
        }
    EXPECT_GT(line, 200) << "the box's line";
}

}  // namespace
}  // namespace host_single_mission_test
