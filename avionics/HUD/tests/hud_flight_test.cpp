// Headless flights of the host on copies of the sample game (the air-start strike), 120 frames with a
// screenshot every 40 (at frame 20 the player's box is not drawn yet, at frame 40 it is):
// as it ships (the head-up display module named by Flight.ini) and with HUDDLL left empty. The
// display's module logs its start and end and gives every interface back; each screenshot shows the
// player's box and the radar picture where the data file puts them, which the flight without the
// display does not, and the display leaves the cockpit panel's warning receiver uncovered.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

namespace fs = std::filesystem;

// The sample game as links; with hud false, Flight.ini names no head-up display module.
void makeGame(const testkit::TempDir& dir, bool hud) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || (!hud && name == "Flight.ini")) continue;
        testkit::linkGameEntry(entry.path(), dir.path());
    }
    if (hud) return;
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Flight.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string flight = text.str();
    const size_t at = flight.find("HUDDLL=HUD");
    ASSERT_NE(at, std::string::npos);
    flight.replace(at, 10, "HUDDLL=");
    dir.write("Flight.ini", flight);
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Pixels of a region (fractions of the picture) near the colour.
int countNear(const testkit::Picture& p, float x0, float y0, float x1, float y1, uint32_t rgb) {
    int n = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
            const uint32_t c = p.at(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d +=
                    std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF));
            n += d < 90 ? 1 : 0;
        }
    return n;
}

// Pixels of a region that differ between two pictures of the same size.
int countDifferent(const testkit::Picture& a, const testkit::Picture& b, float x0, float y0, float x1,
                   float y1) {
    int n = 0;
    for (int y = static_cast<int>(y0 * a.height); y < static_cast<int>(y1 * a.height); ++y)
        for (int x = static_cast<int>(x0 * a.width); x < static_cast<int>(x1 * a.width); ++x)
            n += a.at(x, y) != b.at(x, y) ? 1 : 0;
    return n;
}

struct Flight {
    testkit::TempDir dir;
    std::vector<std::string> log;
    int result = -1;
};

void fly(Flight& run, bool hud) {
    testkit::CoreLog log(false);
    makeGame(run.dir, hud);
    HostOptions options;
    options.gameDir = run.dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 120;
    options.screenshotEvery = 40;
    // In the air: the radar stays off while the aircraft's wheels touch the ground.
    options.mission = "SelkieStrikeAir";
    run.result = runHost(options);
    run.log = log.lines;
}

TEST(HudFlight, TheSampleFlightShowsThePlayersBoxAndTheRadarPicture) {
    Flight withHud, without;
    fly(withHud, true);
    fly(without, false);
    ASSERT_EQ(withHud.result, 0);
    ASSERT_EQ(without.result, 0);
    EXPECT_TRUE(contains(withHud.log, "HUD DLL Initialized..."));
    EXPECT_TRUE(contains(withHud.log, "HUD DLL Deinitialized..."));
    EXPECT_FALSE(contains(without.log, "HUD DLL Initialized..."));
    for (const std::string& line : withHud.log) {
        EXPECT_EQ(line.find("has reference count"), std::string::npos) << line;
        EXPECT_EQ(line.find("Register count for Interface"), std::string::npos) << line;
        EXPECT_EQ(line.find("Unable to load HUD DLL"), std::string::npos) << line;
        EXPECT_EQ(line.find("Unable to load new model"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed to load texture"), std::string::npos) << line;
    }
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    const uint32_t normal = 0x59FF73;    // HUD.ini NormalColor
    for (int i = 0; i < 3; ++i) {
        const std::string name = "/Screenshots/shot0000" + std::to_string(i) + ".bmp";
        testkit::Picture a, b;
        ASSERT_TRUE(testkit::readGoldenPicture(withHud.dir.path() + name, &a)) << name;
        ASSERT_TRUE(testkit::readGoldenPicture(without.dir.path() + name, &b)) << name;
        ASSERT_EQ(a.width, b.width);
        // The player's box at the left under the message window: the name and flight lines in
        // NormalColor.
        EXPECT_GT(countNear(a, 0.01f, 0.225f, 0.28f, 0.37f, normal), 60) << name;
        EXPECT_GT(countDifferent(a, b, 0.01f, 0.225f, 0.28f, 0.37f), 500) << name;
        // Nothing of the display over the cockpit panel's warning receiver in the bottom-left corner:
        // its whole face shows, the lower half too, where the threats behind the aircraft are drawn.
        EXPECT_EQ(countDifferent(a, b, 0.01f, 0.71f, 0.17f, 0.925f), 0) << name;
        // The radar picture in the top-right corner.
        EXPECT_GT(countDifferent(a, b, 0.745f, 0.015f, 0.985f, 0.335f), 2000) << name;
    }
}

}  // namespace
