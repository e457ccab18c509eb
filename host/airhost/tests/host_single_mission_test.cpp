// The sample game's single-mission screen in the host program, headless, driven by an input script:
// the main menu leads to it (the sample menu code loads the single-mission module), the set-up page
// takes a mission type, time and weather, accept generates the mission and opens the briefing, and
// Fly flies it with the sample game's real flight engine. The choices stay in the option file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/core/debug_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kShotEvery = 20;

// The sample game linked into a folder of its own, with a copy of the option file (the screen saves
// it) and of the pilot folder.
void sampleGameWithOwnOptions(const testkit::TempDir& game) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots") continue;
        if (name == "Options.ini")
            fs::copy_file(entry.path(), fs::path(game.path()) / name);
        else
            testkit::linkGameEntry(entry.path(), game.path());
    }
}

struct Walk {
    std::string shots;            // the screenshot folder
    std::vector<int64_t> wanted;  // frames whose screenshots are read while the core runs
    std::vector<testkit::Picture> pictures;
    std::vector<std::string> log;
    int64_t frames = 0;
};

std::string shotAt(const Walk& walk, int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/shot%05d.bmp", static_cast<int>(frame / kShotEvery) - 1);
    return walk.shots + name;
}

void keepLine(void* context, const char* line) { static_cast<Walk*>(context)->log.emplace_back(line); }

// Pictures are read while the core runs: their memory comes from its memory manager.
void onFrame(void* context, ImInterface*, int64_t frame) {
    auto* walk = static_cast<Walk*>(context);
    walk->frames = frame + 1;
    for (size_t i = 0; i < walk->wanted.size(); ++i)
        if (frame == walk->wanted[i] + 2)
            testkit::readGoldenPicture(shotAt(*walk, walk->wanted[i]), &walk->pictures[i]);
}

int runWalk(const testkit::TempDir& game, const std::string& script, int64_t frames, Walk& walk) {
    testkit::TempDir dir;
    dir.write("walk.txt", script);
    HostOptions options;
    options.gameDir = game.path();
    options.headless = true;
    options.frames = frames;
    options.screenshotEvery = kShotEvery;
    options.inputFile = dir.file("walk.txt");
    walk.shots = game.file("Screenshots");
    walk.pictures.resize(walk.wanted.size());
    HostHooks hooks;
    hooks.frame = onFrame;
    hooks.context = &walk;
    debugLogSetSink(keepLine, &walk);
    const int code = runHost(options, hooks);
    debugLogSetSink(nullptr, nullptr);
    return code;
}

size_t logged(const Walk& walk, const std::string& part) {
    return static_cast<size_t>(
        std::count_if(walk.log.begin(), walk.log.end(),
                      [&part](const std::string& line) { return line.find(part) != std::string::npos; }));
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An input script whose mouse moves are relative: the menus' cursor starts at 387,287 of the
// 800 x 600 menus, and `to` moves it onto a point.
class Script {
public:
    Script& line(int frame, const std::string& event) {
        text_ += "frame " + std::to_string(frame) + " " + event + "\n";
        return *this;
    }
    Script& to(int frame, int x, int y) {
        line(frame, "mouse move " + std::to_string(x - x_) + " " + std::to_string(y - y_));
        x_ = x;
        y_ = y;
        return *this;
    }
    Script& click(int frame, int x, int y) { return to(frame, x, y).line(frame + 2, "mouse tap 0"); }
    // A drop-down list: opened by a click on its field, then Home, Down steps and Return (scan codes).
    Script& choose(int frame, int x, int y, int downs) {
        click(frame, x, y).line(frame + 6, "key tap 0xC7");
        for (int i = 0; i < downs; ++i) line(frame + 8 + 2 * i, "key tap 0xD0");
        return line(frame + 8 + 2 * downs, "key tap 0x1C");
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    int x_ = 387, y_ = 287;
};

// The way to the single-mission screen: the splash ends on a key, the main menu's single-mission
// button.
Script toTheScreen() {
    Script s;
    s.line(45, "key tap SPACE").click(110, 410, 508);
    return s;
}

// On the set-up page: the mission type (STRIKE, the Swift's second), noon, clear weather; then the
// mouse off the items for the picture.
Script& withChoices(Script& s) {
    return s
        .click(240, 370, 91)  // the set-up tab
        .choose(300, 200, 347, 1)
        .choose(330, 560, 167, 3)
        .choose(360, 560, 247, 1)
        .to(375, 790, 590);
}

TEST(HostSingleMission, TheSetupPageGeneratesAMissionThatIsFlown) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    Walk walk;
    walk.wanted = {220, 280, 380};  // the load page, the set-up page, the filled set-up page
    Script script = toTheScreen();
    withChoices(script).click(400, 660, 563).click(480, 400, 460);  // accept, the briefing's Fly
    ASSERT_EQ(runWalk(game, script.text(), 700, walk), 0);

    EXPECT_EQ(logged(walk, "Solosortie MissionControl DLL Initialized..."), 1u);
    EXPECT_EQ(logged(walk, "Solosortiepage: creating a mission: STRIKE over SELKIE flown in the Swift, "),
              1u);
    EXPECT_EQ(logged(walk, ", time NOON, weather CLEAR, "), 1u);
    EXPECT_EQ(logged(walk, "Solosortie: mission "), 1u);
    EXPECT_EQ(logged(walk, "Theatre SELKIE: "), 1u) << "the flight loaded";
    EXPECT_EQ(logged(walk, "Flightgroup: formation "), 1u) << "with the player's flight";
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
    Walk walk;
    const Script script = toTheScreen().click(240, 660, 563).click(320, 400, 460);  // accept, Fly
    ASSERT_EQ(runWalk(game, script.text(), 520, walk), 0);
    EXPECT_EQ(logged(walk, "Solosortiepage: creating a mission"), 0u);
    EXPECT_EQ(logged(walk, "Theatre SELKIE: "), 1u) << "the flight loaded the mission's theatre";
    EXPECT_GT(logged(walk, "Flightgroup: formation "), 1u) << "with the stored mission's several flights";
}

}  // namespace
