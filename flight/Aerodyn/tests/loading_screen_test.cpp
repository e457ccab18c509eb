// The loading screen, screenshots and cockpit mirrors: the bar's progress over a whole load, bar
// rectangles that cannot be drawn, patterns from the data, fades without a fader, screenshot
// numbering and folders, aircraft without mirrors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight/Aerodyn/tests/flight_rig.h"
#include "testing/fake_player.h"

namespace aerodyntest {
namespace {

// The given keys go last, so they land inside the [LoadingScreen] section and a test can leave out
// or vary the bar, image and fade keys. The text file and both text IDs fixed here must match the
// table that writeLoadingTexts writes.
std::string loadingSection(const std::string& keys) {
    return "[LoadingScreen]\r\nTextFile=Loading.str\r\nLoadingTextStringID=LOADING\r\n"
           "PercentTextStringID=PERCENT\r\nTextFontName=Arial\r\nTextSize=12\r\n" +
           keys;
}

// Has to run before rig.run, because the flight reads Loading.str while it starts. The percent
// pattern is a parameter, so a test can supply one that does not suit a number. The ASSERT ends
// this helper alone; the calling test carries on and fails later.
void writeLoadingTexts(FlightRig& rig, const char* percent) {
    ASSERT_TRUE(strTableWriteFile(rig.core.dir.file("Loading.str").c_str(),
                                  {{"LOADING", "Loading"}, {"PERCENT", percent}}));
}

// The right edge of every filled bar, in drawing order.
std::vector<std::string> fills(const FlightRig& rig) {
    std::vector<std::string> out;
    for (const std::string& c : rig.gfx.callsOf("gfxFillRectangleRel ")) {
        // The searched call name with its space is 20 characters long, so index 20 is where the
        // arguments start. The next space ends the left,top pair, and the text from there up to
        // the following comma is the right edge. A change in how the fake writes rectangles breaks
        // this cut.
        const size_t second = c.find(' ', 20);
        out.push_back(c.substr(second + 1, c.find(',', second) - second - 1));
    }
    return out;
}

// The bar runs from 10 to 90 on an image 100 wide, so its edges are 0.1 and 0.9 and each 10
// percent adds 0.08. The first step therefore ends at 0.1 + 0.08 = 0.18.
TEST(LoadingScreen, AWholeLoadFillsTheBarInTenSteps) {
    FlightRig rig;
    writeLoadingTexts(rig, "%.0f%%");
    rig.endAfterUpdates(1);
    rig.clk.frameTimes = {0.05f};
    EXPECT_EQ(rig.run(flightText("", loadingSection("BackgroundImageSize=100,50\r\nProgressBarRange=100\r\n"
                                                    "ProgressBarRect=10,40,90,45\r\nFadeTime=0.25\r\n"))),
              0);
    // Drawn twice each: the start, then ten steps of 10 percent.
    const std::vector<std::string> right = fills(rig);
    // Eleven states (0 to 100 percent) drawn twice make 22 fills. State n sits at indices 2n and
    // 2n + 1, so index 2 is 10 percent and index 20 is 100 percent.
    ASSERT_EQ(right.size(), 22u);
    EXPECT_EQ(right[0], "0.1");
    EXPECT_EQ(right[2], "0.18");
    EXPECT_EQ(right[20], "0.9");
    const std::vector<std::string> texts = rig.gfx.callsOf("gfxDrawTextRel 100%");
    EXPECT_EQ(texts.size(), 2u);
    // The caption belongs to each of the 22 draws. Its x is 0.008 left of the bar's left edge: 0.1
    // - 0.008 = 0.092.
    EXPECT_EQ(rig.gfx.callsOf("gfxDrawTextRel Loading 0.092").size(), 22u);
    // The fades took their time from the screen's setting.
    EXPECT_EQ(rig.fad.callsOf("fadSetFadeTime"), (std::vector<std::string>{"fadSetFadeTime 0.25"}));
    EXPECT_EQ(rig.fad.callsOf("fadFadeOut").size(), 1u);
}

// The percent text stands 0.008 right of the bar at its middle height: 90/100 + 0.008 = 0.908 and
// (40 + 45)/2/50 = 0.85. With three numbers in the rectangle all four count as 0, which moves the
// text to 0.008 and 0, yet the 22 fills are still issued. The pattern with %s and %n must come out
// unchanged, since the value to print is a number and not a string.
TEST(LoadingScreen, BarsThatCannotBeDrawnAndPatternsThatDoNotFit) {
    struct Case {
        const char* what;
        std::string keys;
        const char* percent;
        size_t fills;
        const char* firstPercentText;  // null: none drawn
    };
    const Case cases[] = {
        {"no image size: no bar", "ProgressBarRange=100\r\nProgressBarRect=10,40,90,45\r\n", "%.0f%%", 0,
         nullptr},
        {"three numbers: a bar of no size",
         "BackgroundImageSize=100,50\r\nProgressBarRange=100\r\n"
         "ProgressBarRect=10,40,90\r\n",
         "%.0f%%", 22, "gfxDrawTextRel 0% 0.008 0 0 18"},
        {"range 0: percent 0", "BackgroundImageSize=100,50\r\nProgressBarRect=10,40,90,45\r\n", "%.0f%%", 22,
         "gfxDrawTextRel 0% 0.908 0.85 0 18"},
        {"a pattern asking for text",
         "BackgroundImageSize=100,50\r\nProgressBarRange=100\r\n"
         "ProgressBarRect=10,40,90,45\r\n",
         "%s%s%n", 22, "gfxDrawTextRel %s%s%n 0.908 0.85 0 18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case starts with empty call records, so the fill counts are not added
        // up over the cases.
        FlightRig rig;
        writeLoadingTexts(rig, c.percent);
        rig.endAfterUpdates(1);
        EXPECT_EQ(rig.run(flightText("", loadingSection(c.keys))), 0);
        EXPECT_EQ(fills(rig).size(), c.fills);
        if (c.firstPercentText != nullptr) {
            const std::vector<std::string> drawn = rig.gfx.callsOf("gfxDrawTextRel ");
            // In each draw the caption comes first and the percent text second, so index 1 is the
            // first percent text. The ASSERT guards that index.
            ASSERT_GE(drawn.size(), 2u);
            EXPECT_EQ(drawn[1], c.firstPercentText);
        }
    }
}

// With FAD left out, the flight must still load and end with 0 instead of waiting for a fade that
// nobody carries out. With the fader present, a negative or non-finite time must reach it as 0.
TEST(LoadingScreen, FadesEndAtOnceWithoutAFaderAndABadFadeTimeCountsAsNone) {
    {
        FlightRig rig(false, {"FAD"});
        rig.endAfterUpdates(1);
        EXPECT_EQ(rig.run(flightText("", loadingSection("FadeTime=2\r\n"))), 0);
        EXPECT_TRUE(rig.fad.calls.empty());
    }
    for (const char* time : {"-1", "nan", "inf"}) {
        SCOPED_TRACE(time);
        FlightRig rig;
        rig.endAfterUpdates(1);
        EXPECT_EQ(rig.run(flightText("", loadingSection(std::string("FadeTime=") + time + "\r\n"))), 0);
        EXPECT_EQ(rig.fad.callsOf("fadSetFadeTime"), (std::vector<std::string>{"fadSetFadeTime 0"}));
    }
}

// Numbers 1 to 3 are taken on disk, so the two commands on frames 1 and 2 give 4 and 5, and 5 is
// the maximum. The recorded names carry no folder.
TEST(Screenshots, NumberingSkipsTakenNamesAndStopsAtTheMaximum) {
    FlightRig rig;
    for (int i = 1; i <= 3; ++i) rig.core.dir.write("Shots/Shot00" + std::to_string(i) + ".bmp", "x");
    rig.flt->fltSetScreenShotFolder("Shots");
    rig.endAfterUpdates(3);
    rig.onFrame = [&](int n) {
        if (n <= 2) rig.fire("SCREEN_SHOT");
    };
    EXPECT_EQ(rig.run(flightText("", "[ScreenShot]\r\nFilenameFormat=Shot%03d.bmp\r\nMaxScreenShot=5\r\n")),
              0);
    EXPECT_EQ(rig.gfx.callsOf("gfxTakeScreenShot"),
              (std::vector<std::string>{"gfxTakeScreenShot Shot004.bmp", "gfxTakeScreenShot Shot005.bmp"}));
    // The counter runs on into the next flight, and the maximum holds.
    for (const std::string& name : kCommandNames) rig.ctl.controls.push_back({name});
    // The second flight runs on the same rig with the same onFrame handler, so the update count
    // goes back to 0 and the recorded calls are emptied. Otherwise the first flight's two shots
    // would still be found by the last check.
    rig.ctlUpdates = 0;
    rig.gfx.calls.clear();
    EXPECT_EQ(rig.run(flightText("", "[ScreenShot]\r\nFilenameFormat=Shot%03d.bmp\r\nMaxScreenShot=5\r\n")),
              0);
    EXPECT_TRUE(rig.gfx.callsOf("gfxTakeScreenShot").empty());
}

// The pattern has no place for a number and asks for arguments that do not exist, so it must be
// used as a plain name. The shot is requested by a direct call here, not by the command.
TEST(Screenshots, PatternsThatAskForMoreThanANumberAreUsedAsTheyStand) {
    FlightRig rig;
    rig.endAfterUpdates(2);
    rig.onFrame = [&](int n) {
        if (n == 1) rig.flt->fltTakeScreenShot();
    };
    EXPECT_EQ(rig.run(flightText("", "[ScreenShot]\r\nFilenameFormat=Shot%s%n.bmp\r\nMaxScreenShot=3\r\n")),
              0);
    EXPECT_EQ(rig.gfx.callsOf("gfxTakeScreenShot"),
              (std::vector<std::string>{"gfxTakeScreenShot Shot%s%n.bmp"}));
}

TEST(Screenshots, AnEmptyFolderIsTheCurrentOne) {
    FlightRig rig;
    rig.flt->fltSetScreenShotFolder("");
    rig.endAfterUpdates(2);
    rig.onFrame = [&](int n) {
        if (n == 1) rig.flt->fltTakeScreenShot();
    };
    EXPECT_EQ(rig.run(flightText("", "[ScreenShot]\r\nFilenameFormat=Shot%03d.bmp\r\nMaxScreenShot=9\r\n")),
              0);
    EXPECT_EQ(rig.gfx.callsOf("gfxTakeScreenShot"),
              (std::vector<std::string>{"gfxTakeScreenShot Shot001.bmp"}));
    char folder[260] = {};
    rig.flt->fltGetFlightFolder(folder, sizeof folder);
    EXPECT_FALSE(std::string(folder).empty());
}

// A third camera is created only when property 27 is set and property 28 gives a texture other
// than -1. The first two cases each break one of these conditions, with the mirror option switched
// on in all three.
TEST(CockpitMirrors, AnAircraftWithoutMirrorsSwitchesThemOff) {
    struct Case {
        int hasMirrors;
        int texture;
        int cameras;
    };
    for (const Case c : {Case{0, 3, 2}, Case{1, -1, 2}, Case{1, 3, 3}}) {
        SCOPED_TRACE(c.hasMirrors * 10 + c.texture);
        FlightRig rig;
        testkit::FakePlayer player;
        player.properties[27] = c.hasMirrors;
        player.properties[28] = c.texture;
        rig.obj.add(7, &player);
        rig.msn.playerObject = 7;
        rig.gfx.textureWidth = rig.gfx.textureHeight = 128;
        rig.vmg.views[0].insideView = 1;
        rig.options("[GraphicsOptions]\r\nCockpitMirrors=1\r\n");
        rig.endAfterUpdates(1);
        EXPECT_EQ(rig.run(flightText("ShowCockpit=TRUE\r\n")), 0);
        EXPECT_EQ(rig.gfx.count("gfxCreateCamera"), c.cameras);
        if (c.cameras == 3) {
            // The viewport covers the whole texture, and its right edge is inclusive: 128 - 1 =
            // 127.
            EXPECT_EQ(rig.mirrorCamera.params.viewportRight, 127);
            EXPECT_FLOAT_EQ(rig.mirrorCamera.params.fieldOfView, 45.0f);
            // Every frame drew the mirror into its texture, then went back to the screen.
            EXPECT_EQ(rig.gfx.callsOf("gfxSetRenderTarget"),
                      (std::vector<std::string>{"gfxSetRenderTarget 3", "gfxSetRenderTarget -1",
                                                "gfxSetRenderTarget 3", "gfxSetRenderTarget -1",
                                                "gfxSetRenderTarget 3", "gfxSetRenderTarget -1"}));
            // It looks backwards.
            EXPECT_FLOAT_EQ(rig.mirrorCamera.orientation[4], -1.0f);
        } else {
            EXPECT_TRUE(rig.gfx.callsOf("gfxSetRenderTarget").empty());
        }
        // The player is declared after the rig and so is destroyed before it. Taking it out of the
        // object table here keeps the rig from holding a pointer to a dead object during its own
        // teardown.
        rig.obj.add(7, nullptr);
    }
}

}  // namespace
}  // namespace aerodyntest
