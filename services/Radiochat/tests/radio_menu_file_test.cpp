// The radio data file read through the module: the lines an item shows, sub-menus linked by name,
// texts the table lacks, the window's layout and heights, the display time and the triple-wide
// mapping.
#include <gtest/gtest.h>

#include <cstdio>

#include "services/Lexicon/str_writer.h"
#include "services/Radiochat/tests/radio_host.h"
#include "testing/fixed_camera.h"

namespace radiotest {
namespace {

// A number as the recording graphics double writes it.
std::string text(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// Three items in the first menu: a link by name in another letter case, an item whose text the
// table lacks (with an empty line above it), and command 10 whose sub-menu does not exist.
const char* const kSmallFile = "[Font]\n"
                               "TextFontName=Arial\n"
                               "TextSize=24\n"
                               "[InfoDisplay]\n"
                               "BackgroundImage=Radio.tga\n"
                               "HorizontalBorder=0.02\n"
                               "VerticalBorder=0.01\n"
                               "DisplayWidth=0.3\n"
                               "DisplayHeight=0.9\n"
                               "TopLeftPosition=0.5,0.1\n"
                               "ActiveColor=1,1,0\n"
                               "DisabledColor=0.5,0.5,0.5,0.5\n"
                               "DisplayTime=0\n"
                               "[MenuText]\n"
                               "TextFile=Small.str\n"
                               "[Menu001]\n"
                               "Name=Top\n"
                               "Text=T_ABSENT\n"
                               "Item[001].Text=T_ONE\n"
                               "Item[001].Menu=SECOND\n"
                               "Item[002].Text=T_ABSENT\n"
                               "Item[002].ExtraSpace=TRUE\n"
                               "Item[003].Text=T_TEN\n"
                               "Item[003].CommandNum=10\n"
                               "Item[003].Menu=Nowhere\n"
                               "[Menu002]\n"
                               "Name=Second\n"
                               "Text=T_SECOND\n"
                               "Item[001].Text=T_ONE\n";

struct SmallMenu : ::testing::Test {
    void SetUp() override {
        host.writeFile("Radio.ini", kSmallFile);
        ASSERT_TRUE(strTableWriteFile(host.core.dir.file("Small.str").c_str(),
                                      {{"T_ONE", "One"}, {"T_TEN", "Ten"}, {"T_SECOND", "Second"}}));
    }
    RadioHost host;
};

TEST_F(SmallMenu, LinesLayoutAndHeightFollowTheFile) {
    host.playerFlight(4, 1);  // position 1: commands 1 to 6 of the root menu disabled
    host.load("Radio.ini");
    EXPECT_EQ(host.render(), std::vector<std::string>{}) << "closed: nothing drawn";
    host.com->comToggleMenu();
    // Line height 24/480 + 2 x 0.01 = 0.07; three items and one empty line: 5 lines tall.
    EXPECT_EQ(host.render("0.5,0.5,0.5,0.5"), (std::vector<std::string>{"", "-1. One", "-2. ", "0. Ten"}))
        << "a title or item text the table lacks is drawn empty; 10 shows the digit 0";
    const std::vector<std::string> expected = {
        "gfxDrawImageRel 0.5 0.1 0.3 0.35 0 1",
        "gfxSelectFont 0",
        "gfxSetTextColor 1,1,1,1",
        "gfxBeginText",
        "gfxDrawTextRel  0.52 0.11 0 0",
        "gfxSetTextColor 0.5,0.5,0.5,0.5",
        "gfxDrawTextRel 1. One 0.52 0.18 0 0",
        "gfxSetTextColor 0.5,0.5,0.5,0.5",
        "gfxDrawTextRel 2.  0.52 0.32 0 0",
        "gfxSetTextColor 1,1,0,1",
        "gfxDrawTextRel 0. Ten 0.52 0.39 0 0",
        "gfxEndText",
    };
    host.render();
    EXPECT_EQ(host.gfx.calls, expected);
    EXPECT_EQ(host.gfx.textures, std::vector<std::string>{"Radio.tga"});

    // A disabled item does nothing; the item whose sub-menu does not exist gives its order (none,
    // from the root menu) and closes the menu.
    host.com->comSelectItem(2);
    EXPECT_FALSE(host.render().empty()) << "still open";
    host.com->comSelectItem(11);
    EXPECT_TRUE(host.render().empty());
    EXPECT_TRUE(host.said().empty());
}

TEST_F(SmallMenu, SubMenusLinkByNameWithoutRegardToCase) {
    host.playerFlight(4, 0);
    host.load("Radio.ini");
    host.pick({1});
    EXPECT_EQ(host.render("0.5,0.5,0.5,0.5"), (std::vector<std::string>{"Second", "1. One"}));
}

TEST_F(SmallMenu, DisplayTimeZeroClosesAtTheFirstUpdate) {
    host.playerFlight(4, 0);
    host.load("Radio.ini");
    host.com->comToggleMenu();
    host.com->comUpdate(0.0f);
    EXPECT_FALSE(host.render().empty()) << "no time has passed";
    host.com->comUpdate(0.016f);
    EXPECT_TRUE(host.render().empty());
}

TEST_F(SmallMenu, TripleWideScreensPutTheWindowOnTheMiddleScreen) {
    testkit::FixedCamera camera;
    camera.params.tripleWide = 1;
    host.gfx.camera = &camera;
    host.playerFlight(4, 0);
    host.load("Radio.ini");
    host.com->comToggleMenu();
    host.render();
    ASSERT_GE(host.gfx.calls.size(), 5u);
    // left (0.5 + 1) x 0.333333, width 0.3 x 0.333333, border 0.02 x 0.333333.
    const float left = (0.5f + 1.0f) * 0.333333f;
    EXPECT_EQ(host.gfx.calls[0],
              "gfxDrawImageRel " + text(left) + " 0.1 " + text(0.3f * 0.333333f) + " 0.35 0 1");
    EXPECT_EQ(host.gfx.calls[4], "gfxDrawTextRel  " + text(left + 0.02f * 0.333333f) + " 0.11 0 0");
    host.gfx.camera = nullptr;
}

TEST(RadioMenuFile, NoPlayerOrNoMenusKeepsTheMenuShut) {
    RadioHost host;
    host.writeFile("Empty.ini", "[InfoDisplay]\nDisplayTime=5\n");
    host.playerFlight(4, 0);
    host.load("Empty.ini");
    host.com->comToggleMenu();
    EXPECT_TRUE(host.render().empty()) << "no menus";

    host.load();
    host.member(0).setActive(0);
    host.com->comToggleMenu();
    EXPECT_TRUE(host.render().empty()) << "the player is inactive";
    host.member(0).setActive(1);
    host.com->comToggleMenu();
    EXPECT_FALSE(host.render().empty());
    host.obj.playerObject = kNoObject;
    host.com->comUpdate(0.0f);
    EXPECT_TRUE(host.render().empty()) << "the player object is gone: the menu closes";
}

}  // namespace
}  // namespace radiotest
