// The splash, credits, system menu and campaign end screens in menu runs: when they move on, what they
// post, how the credits turn their pages, and what the campaign end shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/text_area_item.h"
#include "menus/tests/screens_fixture.h"
#include "platform/os/file.h"

namespace screenstest {
namespace {

using Notes = std::vector<std::string>;

// Each pilot takes one line with a CR LF ending, so credits(45) is a file of 45 text lines.
std::string credits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Pilot " + std::to_string(i) + "\r\n";
    return text;
}

// The entry must match in full, menu count included: "Next/1" is not found when Next was seen only
// below another menu.
bool reached(const std::vector<std::string>& menus, const std::string& menu) {
    return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

// Runs the same splash with different timeouts, frame lengths and input, and reads the moment of
// the switch from the tick in the "post" note. A run that switches must post once, name Next as
// the default menu and then really show it.
TEST_F(ScreensTest, TheSplashMovesOnOnceAtItsTimeoutOrOnInput) {
    struct Case {
        const char* what;
        const char* timeout;
        std::vector<float> frames;
        std::vector<std::string> input;  // at pump 6
        // -1 stands for the tick after the one at which the input arrived, which is known only
        // during the run.
        int tick;                        // of the switch; 0 for none
    };
    // The first three cases switch at the first frame that is longer than zero: the fifth, the
    // third and the second. A missing or negative timeout therefore behaves like 0.
    const std::vector<Case> cases = {
        {"timeout 0: the first frame that takes time", "0", {0, 0, 0, 0, 0.02f}, {}, 5},
        {"no timeout key", nullptr, {0, 0, 0.02f}, {}, 3},
        {"negative timeout", "-5", {0, 0.02f}, {}, 2},
        {"2 seconds of 0.1 s frames", "2", {0.1f}, {}, 21},
        {"a click at once, once", "60", {0.1f}, {"mouse tap 0", "key tap A", "mouse tap 1"}, -1},
        {"a huge timeout never ends", "999999999", {10.0f}, {}, 0},
    };
    writeMenus();
    for (const Case& c : cases) {
        std::string splash =
            "[Splash]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Intropage.so\n[Navigation]\nNextScreen=Next\n";
        if (c.timeout != nullptr) splash += std::string("Timeout=") + c.timeout + "\n";
        dir.write("Splash.ini", splash);
        mnu.notes.clear();
        actions.clear();
        // A fresh clock brings ticks() back to 0, which the expected tick numbers count from. It
        // is assigned in place because the forwarding MNU and the core hold on to this same
        // object.
        clk = testkit::ScriptedClk{};
        clk.frameTimes = c.frames;
        int inputTick = 0;
        if (!c.input.empty())
            at(6, [&] {
                // Read before the events go in, so that the expected post is one tick later: input
                // at tick 5 means "post 3 -1 tick 6".
                inputTick = ticks();
                for (const std::string& line : c.input) inject(line);
            });
        pumpLimit = 40;
        run("Splash");
        const Notes posts = notesOf("post");
        // Without a switch the run ends at the pump limit, and there is no post or default menu
        // left to compare.
        if (c.tick == 0) {
            EXPECT_TRUE(posts.empty()) << c.what;
            EXPECT_FALSE(reached(menusAtPump, "Next/1")) << c.what;
            continue;
        }
        // The click case sends three inputs in one pump, and still a single post may come out.
        ASSERT_EQ(posts.size(), 1u) << c.what << ": " << ::testing::PrintToString(mnu.notes);
        const std::string expected = "post 3 -1 tick " + std::to_string(c.tick > 0 ? c.tick : inputTick + 1);
        EXPECT_EQ(posts[0], expected) << c.what;
        EXPECT_EQ(notesOf("default"), Notes{"default Next"}) << c.what;
        EXPECT_TRUE(reached(menusAtPump, "Next/1"))
            << c.what << ": " << ::testing::PrintToString(menusAtPump);
    }
}

// A page is 30 rows. Every turn moves on by 30 and starts again at 0 once that would reach the row
// count: with 75 rows the turns go to 30, 60, 0, 30, since 90 is past the end. The row count is
// the lines of the file plus 30, so 45 lines give 75. At 8 seconds a page, the 33 seconds spent in
// the credits allow four turns.
TEST_F(ScreensTest, TheCreditsTurnAPageEveryEightSecondsAndGoBackOnce) {
    struct Case {
        const char* what;
        std::string file;  // none when empty
        std::vector<int> scrolls;
    };
    const std::vector<Case> cases = {
        {"45 lines: 75 rows", credits(45), {30, 60, 0, 30}},
        {"100 lines: 130 rows", credits(100), {30, 60, 90, 120}},
        {"last page 3: 90 rows", "#P 3\r\n" + credits(100), {30, 60, 0, 30}},
        {"no credits file: 60 rows", "", {30, 0, 30, 0}},
    };
    writeMenus();
    clk.frameTimes = {1.0f};
    for (const Case& c : cases) {
        // The folder is shared by the cases, so the file of the case before has to go for this one
        // to run without credits.
        if (c.file.empty())
            std::remove(dir.file("Credits.txt").c_str());
        else
            dir.write("Credits.txt", c.file);
        mnu.notes.clear();
        mnu.area.scrolls.clear();
        actions.clear();
        // To the credits (item 2 of Next), 33 frames of a second each there, then two keys.
        at(2, [&] { mouseTo(110, 110); });
        // The pointer was placed one pump earlier at 110,110, inside the ToCredits hotspot that
        // covers 100 to 140 both ways.
        at(3, [&] { inject("mouse tap 0"); });
        int creditsFrom = 0;
        at(5, [&] { creditsFrom = ticks(); });
        // Two keys on neighbouring pumps check that leaving happens once; the post count below
        // expects a single "post 4".
        at(38, [&] { inject("key tap A"); });
        at(39, [&] { inject("key tap B"); });
        pumpLimit = 48;
        run("Next");
        ASSERT_TRUE(reached(menusAtPump, "Credits/1"))
            << c.what << ": " << ::testing::PrintToString(menusAtPump);
        // The list holds the turns alone, in order; an extra scroll to row 0 on opening would fail
        // here too.
        EXPECT_EQ(mnu.area.scrolls, c.scrolls) << c.what;
        EXPECT_EQ(notesOf("post 4").size(), 1u) << c.what << ": " << ::testing::PrintToString(mnu.notes);
        EXPECT_EQ(menusAtPump.back(), "Next/1") << c.what << ": back where the credits came from";
    }
}

TEST_F(ScreensTest, TheCreditsFileIsRead) {
    writeMenus();
    // The "#C" line is a setting and adds no row, which leaves two names and an empty line as
    // text.
    dir.write("Credits.txt", "#C 0.5\r\nThe Sample Squadron\r\n\r\nKestrel Flight\r\n");
    at(2, [&] { mouseTo(110, 110); });
    at(3, [&] { inject("mouse tap 0"); });
    TextAreaItem* item = nullptr;
    size_t rows = 0;
    // The row count is copied while the credits are open, because the item belongs to the menu and
    // may be gone after the run. Afterwards the pointer is only compared with null.
    at(8, [&] {
        item = static_cast<TextAreaItem*>(mnu.area.real);
        rows = item != nullptr ? item->rows.size() : 0;
    });
    pumpLimit = 10;
    run("Next");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(rows, 2u) << "two texts; the empty line and the 30 at the end are no rows";
}

// Opens the system menu with Escape, then sends one input to it. The pointer's y of 180 is the
// middle of the menu's band from 160 to 200, and x picks the 40-pixel item: 60 is item 2, 180 item
// 5, 220 item 6, and 300 lies past the menu's 240 pixels.
TEST_F(ScreensTest, TheSystemMenuClosesQuitsAndLeads) {
    struct Case {
        const char* what;
        std::vector<std::string> input;  // at pump 10, after Escape opened the menu at pump 3
        int x;                           // pointer before the input
        const char* post;
        int result;  // of the run: 1 quit (also when the window closes)
        // The menu on top at the last pump; null means that the run must end by itself before the
        // pump limit.
        const char* last;
    };
    const std::vector<Case> cases = {
        {"Escape closes it", {"key tap ESCAPE"}, 300, "post 1 0", 1, "Next/1"},
        {"item 5 quits", {"mouse tap 0"}, 180, "post 0 2", 1, nullptr},
        {"item 6 closes it", {"mouse tap 0"}, 220, "post 1 0", 1, "Next/1"},
        {"item 2 leads to the credits", {"mouse tap 0"}, 60, "post 3 2", 1, "Credits/1"},
        {"a click on no item does nothing", {"mouse tap 0"}, 300, nullptr, 1, "SystemMenu/2"},
    };
    writeMenus();
    for (const Case& c : cases) {
        mnu.notes.clear();
        actions.clear();
        at(3, [&] { inject("key tap ESCAPE"); });
        // The pointer moves after the menu has opened and two pumps before the click.
        at(8, [&] { mouseTo(c.x, 180); });
        at(10, [&] {
            for (const std::string& line : c.input) inject(line);
        });
        pumpLimit = 30;
        // run() leaves this flag as it was, so a case that reached the limit would otherwise spoil
        // the quit case after it.
        pumpLimitHit = false;
        EXPECT_EQ(run("Next"), c.result) << c.what;
        ASSERT_TRUE(reached(menusAtPump, "SystemMenu/2"))
            << c.what << ": " << ::testing::PrintToString(menusAtPump);
        // The main screen's Escape opened the system menu; then the system menu's own posts.
        Notes posts = notesOf("post");
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts[0].rfind("post 2 1 ", 0), 0u) << c.what;
        // The opening post was made by the screen below and is dropped, so what remains comes from
        // the input under test.
        posts.erase(posts.begin());
        if (c.post == nullptr) {
            EXPECT_TRUE(posts.empty()) << c.what << ": " << ::testing::PrintToString(posts);
        } else {
            ASSERT_EQ(posts.size(), 1u) << c.what << ": " << ::testing::PrintToString(posts);
            // Compared without the tick, which does not matter here.
            EXPECT_EQ(posts[0].substr(0, std::string(c.post).size()), c.post) << c.what;
        }
        if (c.last == nullptr)
            EXPECT_FALSE(pumpLimitHit) << c.what << ": the quit ended the run";
        else
            EXPECT_EQ(menusAtPump.back(), c.last) << c.what << ": " << ::testing::PrintToString(menusAtPump);
    }
}

// Runs the campaign end screen with its own ini and a picture in the campaign's folder. The engine
// double is set up by each test before runEnd(), and the text area is sampled during the run.
class CampaignEndTest : public ScreensTest {
protected:
    void runEnd() {
        writeMenus();
        dir.write(
            "CampaignEnd.ini",
            "[CampaignEnd]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Finalepage.so\nMenuItem001=EndText\n"
            "[EndText]\nMenuItemType=TEXTAREA\nPosition=10,10\nWidth=300\nHeight=200\nTextSetting=EndLabel\n"
            "[EndLabel]\nTextFontName=Arial\nTextSize=12\nForegroundColor=200,200,200\n"
            "TransparentBackground=TRUE\n[Navigation]\nNextScreen=Next\n");
        // The picture is a copy of Back.bmp's bytes, which gives the campaign folder a file that
        // the manager can load.
        std::string picture;
        ASSERT_TRUE(plat::os::readWholeFile(dir.file("Back.bmp").c_str(), picture));
        dir.write("Campaigns/Northern/Victory.bmp", picture);
        at(6, [&] {
            // Sampled before the keys go in, as they make the screen move on; -1 and 0 stand for
            // no text area.
            auto* item = static_cast<TextAreaItem*>(mnu.area.real);
            rows = item != nullptr ? item->rows.size() : 0;
            cursorAfter = item != nullptr ? item->cursorY : -1;
            inject("key tap SPACE");
            inject("key tap A");
        });
        pumpLimit = 20;
        run("CampaignEnd");
    }
    size_t rows = 0;
    int cursorAfter = -1;
};

TEST_F(CampaignEndTest, ShowsTheClosingPictureAndText) {
    // The folder is given with a backslash, while the note expected below has it with forward
    // slashes.
    cpe.setState("Campaigns\\Northern", "Victory.bmp", "The islands are free. Squadron stood down.");
    runEnd();
    const Notes backgrounds = notesOf("background");
    ASSERT_EQ(backgrounds.size(), 1u);
    // The note holds the current folder, so this also checks that the campaign's folder was
    // current while the picture was set.
    EXPECT_EQ(backgrounds[0], "background Victory.bmp in " + dir.path() + "/Campaigns/Northern = 1");
    EXPECT_EQ(rows, 1u);
    EXPECT_GT(cursorAfter, 0) << "the text ended its line";
    ASSERT_EQ(notesOf("post").size(), 1u) << "one switch for two keys";
    EXPECT_EQ(notesOf("post")[0].rfind("post 3 -1 tick ", 0), 0u);
    EXPECT_EQ(notesOf("default"), Notes{"default Next"});
    EXPECT_TRUE(reached(menusAtPump, "Next/1"));
    // The whole call list is compared: the screen may ask the engine for its state once and call
    // nothing else.
    EXPECT_EQ(cpe.calls, (std::vector<std::string>{"cmpGetCampaignState"}));
}

// Takes away the engine, the state record or the picture name in turn. No background may be set,
// but the keys must still lead to Next with one post.
TEST_F(CampaignEndTest, WithoutTheEngineOrItsStateItShowsNothingAndStillMovesOn) {
    struct Case {
        const char* what;
        bool engine;
        bool state;
        const char* screen;
    };
    const Case cases[] = {
        {"no engine", false, true, "Victory.bmp"},
        {"no state record", true, false, "Victory.bmp"},
        {"no picture", true, true, ""},
    };
    for (const Case& c : cases) {
        // Registered again at the end of this pass, so that the next case and TearDown find the
        // engine in place.
        if (!c.engine) core.im().imUnregisterInterface("CPE");
        cpe.stateMissing = !c.state;
        cpe.setState("Campaigns\\Northern", c.screen, "");
        mnu.notes.clear();
        actions.clear();
        runEnd();
        EXPECT_TRUE(notesOf("background").empty()) << c.what;
        EXPECT_EQ(notesOf("post").size(), 1u) << c.what;
        EXPECT_TRUE(reached(menusAtPump, "Next/1")) << c.what;
        if (!c.engine) {
            ASSERT_EQ(core.im().imRegisterInterface("CPE", static_cast<CpeInterface*>(&cpe), nullptr), 1);
        }
    }
}

}  // namespace
}  // namespace screenstest
