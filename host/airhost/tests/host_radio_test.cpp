// The radio of the sample game in a real headless flight: the tower and the wingman's check-in are
// composed and their speech files all exist, and the time skip of the transit mission jumps ahead to
// the objective, where the permission check stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The sample game as links, with the test's missions beside the game's own.
void linkGameWithMission(const testkit::TempDir& dir, const std::string& name, const std::string& text) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string entryName = entry.path().filename().string();
        if (entryName != "Screenshots" && entryName != "Missions")
            testkit::linkGameEntry(entry.path(), dir.path());
    }
    fs::create_directory(fs::path(dir.path()) / "Missions");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), fs::path(dir.path()) / "Missions" / entry.path().filename());
    if (!name.empty()) dir.write("Missions/" + name, text);
}

std::string gameFile(const std::string& relative) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countStarting(const testkit::CoreLog& log, const std::string& start) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                          [&start](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

bool anyContains(const testkit::CoreLog& log, const std::string& part) {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&part](const std::string& l) { return l.find(part) != std::string::npos; });
}

int16_t sampleAt(const std::string& wav, size_t i) {
    return static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
}

// The runway start of the sample strike with the player's pair flying as one element of a finger
// four, so that its wingman is in the player's element and checks in.
TEST(HostRadio, TheGroundStartHearsTheTowerAndTheWingmansCheckIn) {
    testkit::TempDir dir;
    std::string mission = gameFile("Missions/SelkieStrike.MSN");
    const size_t at = mission.find("FormationType=Pair");
    ASSERT_NE(at, std::string::npos);
    mission.replace(at, 18, "FormationType=Finger Four");
    linkGameWithMission(dir, "RadioCheck.MSN", mission);
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 900;
    options.screenshotEvery = 150;
    options.mission = "RadioCheck";
    options.soundWav = dir.file("radio.wav");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_EQ(countStarting(log, "Radio call 65: speaker "), 1) << "the wingman checks in once";
    EXPECT_GE(countStarting(log, "Radio call 21: ") + countStarting(log, "Radio call 22: "), 1);
    EXPECT_FALSE(anyContains(log, "Unable to open audio stream file"));
    EXPECT_FALSE(anyContains(log, "has reference count"));
    // The mix holds sound: the engines and the radio.
    const std::string wav = dir.read("radio.wav");
    ASSERT_GT(wav.size(), 44u);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(sampleAt(wav, i))));
    EXPECT_GT(peak, 1000);
}

// The tower's taxi call is shown as a subtitle: the same runway start flown twice, with and without
// the radio's subtitles, gives the same screenshots but for text in the message lines at the top.
TEST(HostRadio, TheTowersCallIsSeenAsASubtitle) {
    std::vector<testkit::Picture> shots[2];
    for (int subtitles = 0; subtitles < 2; ++subtitles) {
        testkit::TempDir dir;
        linkGameWithMission(dir, "", "");
        if (subtitles == 0) testkit::withoutSubtitles(AIRHOST_GAME_DIR, dir.path());
        testkit::CoreLog log(false);
        HostOptions options;
        options.gameDir = dir.path();
        options.headless = true;
        options.flight = true;
        options.frames = 240;
        options.screenshotEvery = 40;
        options.mission = "SelkieStrike";
        ASSERT_EQ(runHost(options), 0);
        ASSERT_GE(countStarting(log, "Radio call 21: ") + countStarting(log, "Radio call 22: "), 1);
        testkit::CountingMem pictureMemory;
        for (int i = 0; i < 6; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
            testkit::Picture shot;
            ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shot)) << name;
            shots[subtitles].push_back(shot);
        }
    }
    size_t differing = 0;
    for (size_t i = 0; i < shots[0].size(); ++i) {
        const testkit::Picture& plain = shots[0][i];
        const testkit::Picture& titled = shots[1][i];
        ASSERT_EQ(plain.pixels.size(), titled.pixels.size());
        for (size_t p = 0; p < plain.pixels.size(); ++p) {
            if (plain.pixels[p] == titled.pixels[p]) continue;
            ++differing;
            EXPECT_LT(static_cast<int>(p) / plain.width, plain.height / 3)
                << "screenshot " << i << ": not text";
        }
    }
    EXPECT_GT(differing, 100u) << "the subtitle's text";
}

// The transit: Ctrl+N skips the quiet legs in steps of a minute until the permission check refuses at
// the objective waypoint.
TEST(HostRadio, TheTransitSkipsToItsObjective) {
    testkit::TempDir dir;
    linkGameWithMission(dir, "", "");
    dir.write("skip.txt", "frame 30 key down LCONTROL\nframe 31 key tap N\nframe 33 key up LCONTROL\n");
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 600;
    options.mission = "Transit";
    options.inputFile = dir.file("skip.txt");
    ASSERT_EQ(runHost(options), 0);
    ASSERT_EQ(countStarting(log, "Time skip: "), 1);
    const auto line = std::find_if(log.lines.begin(), log.lines.end(),
                                   [](const std::string& l) { return l.rfind("Time skip: ", 0) == 0; });
    float from = 0.0f, to = 0.0f;
    int steps = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "Time skip: %f s -> %f s, %d steps", &from, &to, &steps), 3)
        << *line;
    EXPECT_GT(steps, 1);
    EXPECT_NEAR(to - from, 60.0f * steps, 0.5f);
    // The skip stopped at the objective: the player's pair flies on from short of Gull Camp's
    // objective point (16300, 16700), some 40 km along its route from where it started.
    const auto after = std::find_if(line, log.lines.end(), [](const std::string& l) {
        return l.rfind("Mission control: frame ", 0) == 0 && l.find("player at") != std::string::npos;
    });
    ASSERT_NE(after, log.lines.end());
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(after->c_str() + after->find("player at"), "player at %lf %lf %lf", &x, &y, &z), 3);
    EXPECT_LT(std::hypot(x - 16300.0, y - 16700.0), 3000.0) << *after;
    EXPECT_FALSE(anyContains(log, "has reference count"));
}

}  // namespace
