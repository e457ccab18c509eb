// Screenshots of a run continue after the highest number already in the folder, so a second run
// keeps the pictures of the first.
#include <gtest/gtest.h>

#include <string>

#include "host/airhost/host_program.h"
#include "testing/temp_dir.h"

namespace {

TEST(HostScreenshots, ASecondRunNumbersItsPicturesAfterTheFirstRuns) {
    testkit::TempDir game;
    game.write("Airhost.ini", "[Airhost]\r\nWindowWidth=160\r\nWindowHeight=120\r\n");
    game.write("Screenshots/shot00001.bmp", "an older picture");
    game.write("Screenshots/shot0000x.bmp", "not one of ours");
    HostOptions options;
    options.gameDir = game.path();
    options.headless = true;
    options.frames = 3;
    options.screenshotEvery = 1;
    ASSERT_EQ(runHost(options), 0);
    // Frames 1 to 3 were pictured, numbered after shot00001.
    EXPECT_EQ(game.read("Screenshots/shot00001.bmp"), "an older picture");
    for (const char* name : {"shot00002.bmp", "shot00003.bmp", "shot00004.bmp"})
        ASSERT_TRUE(game.exists(std::string("Screenshots/") + name)) << name;
    EXPECT_FALSE(game.exists("Screenshots/shot00000.bmp"));
    EXPECT_FALSE(game.exists("Screenshots/shot00005.bmp"));
    const std::string first = game.read("Screenshots/shot00004.bmp");
    EXPECT_EQ(first.substr(0, 2), "BM");

    ASSERT_EQ(runHost(options), 0);
    EXPECT_TRUE(game.read("Screenshots/shot00004.bmp") == first);
    EXPECT_TRUE(game.exists("Screenshots/shot00005.bmp"));
    EXPECT_TRUE(game.exists("Screenshots/shot00007.bmp"));
    EXPECT_EQ(game.read("Screenshots/shot0000x.bmp"), "not one of ours");
}

}  // namespace
