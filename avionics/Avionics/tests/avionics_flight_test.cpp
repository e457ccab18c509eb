// A headless flight of the host on a copy of the sample game whose aircraft type is the test type
// Radarplane (in place of the stand-in vehicle), so that the player's aircraft carries the Avionics
// module with the sample aircraft's radar data; an input script of the test raises the range, picks
// the next target, locks it and breaks the lock, through radar keys the test adds to the control map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/airhost/host_program.h"
#include "testing/core_log.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

int lineOf(const testkit::CoreLog& log, const std::string& text, int from = 0) {
    const auto it = std::find(log.lines.begin() + from, log.lines.end(), text);
    return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
}

// The sample game as links, with Radarplane standing in for the stand-in vehicle and a control map
// that adds four radar keys.
void makeGame(const testkit::TempDir& dir) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Controls" || name == "Standinvehicle.so") continue;
        fs::create_symlink(entry.path(), fs::path(dir.path()) / name);
    }
    fs::create_symlink(RADARPLANE_MODULE, fs::path(dir.path()) / "Standinvehicle.so");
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
}

TEST(AvionicsFlight, ThePlayerLocksAnEnemyOfTheSampleFlightAndBreaksTheLock) {
    testkit::TempDir dir;
    makeGame(dir);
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
    options.frames = 320;
    options.inputFile = dir.file("radar.txt");
    ASSERT_EQ(runHost(options), 0);

    const int loaded = lineOf(log, "Duredazu60 DLL Initialized...");
    const int searching = lineOf(log, "Radarplane: radar mode 1 target none");
    int tracking = lineOf(log, "Radarplane: radar mode 3 target Raider 1");
    if (tracking < 0) tracking = lineOf(log, "Radarplane: radar mode 3 target Raider 2");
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
        EXPECT_EQ(line.find("Wingman"), std::string::npos) << "the friendly abeam is never tracked: " << line;
    }
}

}  // namespace
