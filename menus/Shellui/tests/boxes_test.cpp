// The message box and the input box through the real manager: opened by the screen of the menu Main
// from its second update, answered by input events of the window's script delivered while the box's
// own loop pumps the window, with golden pictures of a type 7 box and of the input box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "menus/Shellui/edit_item.h"
#include "menus/Shellui/tests/shellui_fixture.h"
#include "support/interfaces/inp.h"
#include "testing/golden_picture.h"

namespace shelluitest {
namespace {

// The box sections: a 200 x 100 box at 60,70 with a border of 4; buttons 1 to 7 are OK, Abort,
// Retry, Ignore, Yes, No, Cancel (button 1 with a selection sound); the input box with its edit
// field, okay and cancel buttons.
const char* const kBoxes = R"(
[MessageBox]
TextSetting=BoxText
Position=60,70
Width=200
Height=100
BorderSize=4
Transparency=0.3
BorderThickness=2
Buttons=BoxButton%d

[BoxText]
TextFontName=Arial
TextSize=12
ForegroundColor=255,255,255
TransparentBackground=TRUE

[BoxLabel]
TextFontName=Arial
TextSize=11
ForegroundColor=220,220,160
TransparentBackground=TRUE

[BoxButtons]
MouseOverColor=0,255,0
MouseDownColor=0,0,255
DisabledColor=90,90,90

[BoxButton1]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_OK
TextPosition=0,0
SelectionSound=Click.wav
[BoxButton2]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_ABORT
[BoxButton3]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_RETRY
[BoxButton4]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_IGNORE
[BoxButton5]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_YES
[BoxButton6]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_NO
[BoxButton7]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_CANCEL

[InputBox]
TextSetting=BoxText
Position=60,60
Width=200
Height=120
Transparency=0.3
EditField=BoxEdit
MessageTextOffset=20
OkayButton=BoxOkay
CancelButton=BoxCancel

[BoxEditStyle]
TextSetting=BoxLabel
SelectedColor=255,255,255
InvertedColor=0,0,0
CursorColor=255,255,0
HasBackground=TRUE
[InfoStyle]
Position=160,225
TextFontName=Arial
TextSize=10
ForegroundColor=0,255,255
TransparentBackground=TRUE
[BoxEdit]
MenuItemType=EDIT
Position=80,110
Width=160
Height=18
EditFieldSetting=BoxEditStyle
InfoTextSetting=InfoStyle
[BoxOkay]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_OK
TextPosition=110,150
[BoxCancel]
MenuItemType=TEXTBUTTON
ButtonSetting=BoxButtons
TextSetting=BoxLabel
TextStringID=TXT_MENU_CANCEL
TextPosition=190,150
)";

// Centre of the k-th (from 1) visible button of a 200-wide box at 60,70 with divisor d.
int buttonX(int k, int divisor) { return 60 + k * (200 / divisor); }
constexpr int kButtonY = 70 + 100 - 100 / 3 + 2;

class BoxesTest : public ShelluiTest {
protected:
    using Step = std::function<void()>;

    // Runs Main; at its second update opens what open does, feeding steps one per window pump while a
    // box is open, then ends the run. The run's result.
    int runBox(const std::function<void()>& open, std::vector<Step> steps) {
        writeMenus(kBoxes);
        dir.write("Click.wav", std::string(64, '\0'));
        size_t next = 0;
        onPump = [&](int) {
            const bool boxOpen = manager.messageBox.open || manager.inputBoxState.open;
            if (boxOpen && next < steps.size()) steps[next++]();
        };
        onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
            if (menu != "Main" || update != 2) return;
            updatesBefore = updates["Main"];
            inputsBefore = inputs.size();
            open();
            updatesAfter = updates["Main"];
            inputsAfter = inputs.size();
            posts.push_back(MenuMessage{MENU_EXIT, 2});
        };
        return run();
    }
    Step key(const std::string& name) {
        return [this, name] { inject("key tap " + name); };
    }
    Step mouseTo(int x, int y) {
        return [this, x, y] {
            const int position[2] = {x, y};
            manager.inp->inpSetMousePosition(position);
        };
    }
    Step press() {
        return [this] { inject("mouse down 0"); };
    }
    Step release() {
        return [this] { inject("mouse up 0"); };
    }
    // Moves there, waits a frame, presses and releases.
    std::vector<Step> click(int x, int y) {
        return {mouseTo(x, y), [] {}, press(), [] {}, release()};
    }

    testkit::Picture frame() {
        const plat::win::Frame f = window->lastFrame();
        testkit::Picture p;
        p.width = f.width;
        p.height = f.height;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                p.pixels.push_back(f.pixels[static_cast<size_t>(y) * (f.pitchBytes / 4) + x] & 0xFFFFFF);
        return p;
    }
    static void expectGolden(const testkit::Picture& picture, const char* name) {
        expectGoldenPicture(picture, std::string(SHELLUI_GOLDEN_DIR) + "/" + name,
                            std::getenv("AIRHOST_SHELLUI_DUMP"));
    }

    int updatesBefore = 0, updatesAfter = 0;
    size_t inputsBefore = 0, inputsAfter = 0;
};

struct BoxCase {
    const char* name;
    int type;
    std::vector<std::string> keys;  // tapped one per pump
    int clickK;                     // the k-th visible button clicked (0: none)
    int divisor;
    int expected;
};

TEST_F(BoxesTest, EveryTypeAnswersEnterEscapeItsLettersAndClicksOnItsButtons) {
    const std::vector<BoxCase> cases = {
        {"2 enter", 2, {"RETURN"}, 0, 2, 0},
        {"2 escape", 2, {"ESCAPE"}, 0, 2, 0},
        {"2 click OK", 2, {}, 1, 2, 0},
        {"3 enter", 3, {"RETURN"}, 0, 3, 0},
        {"3 escape", 3, {"ESCAPE"}, 0, 3, 6},
        {"3 click OK", 3, {}, 1, 3, 0},
        {"3 click Cancel", 3, {}, 2, 3, 6},
        {"4 enter", 4, {"RETURN"}, 0, 3, 2},
        {"4 escape", 4, {"ESCAPE"}, 0, 3, 6},
        {"4 click Retry", 4, {}, 1, 3, 2},
        {"4 click Cancel", 4, {}, 2, 3, 6},
        {"5 enter", 5, {"RETURN"}, 0, 4, 1},
        {"5 escape", 5, {"ESCAPE"}, 0, 4, 3},
        {"5 click Abort", 5, {}, 1, 4, 1},
        {"5 click Retry", 5, {}, 2, 4, 2},
        {"5 click Ignore", 5, {}, 3, 4, 3},
        {"6 enter", 6, {"RETURN"}, 0, 3, 4},
        {"6 escape", 6, {"ESCAPE"}, 0, 3, 5},
        {"6 Y", 6, {"Y"}, 0, 3, 4},
        {"6 other key, then N", 6, {"A", "N"}, 0, 3, 5},
        {"6 click Yes", 6, {}, 1, 3, 4},
        {"6 click No", 6, {}, 2, 3, 5},
        {"7 enter", 7, {"RETURN"}, 0, 4, 4},
        {"7 escape", 7, {"ESCAPE"}, 0, 4, 6},
        {"7 N", 7, {"N"}, 0, 4, 5},
        {"7 click Yes", 7, {}, 1, 4, 4},
        {"7 click No", 7, {}, 2, 4, 5},
        {"7 click Cancel", 7, {}, 3, 4, 6},
        {"4 letters ignored", 4, {"Y", "N", "ESCAPE"}, 0, 3, 6},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps;
        for (const std::string& k : c.keys) steps.push_back(key(k));
        if (c.clickK != 0) steps = click(buttonX(c.clickK, c.divisor), kButtonY);
        int result = -2;
        const size_t soundsBefore = snd.callsOf("sndPlaySound").size();
        EXPECT_EQ(runBox([&] { result = manager.mnuMessageBox("Are you sure?", c.type); }, steps), 1);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(pumpLimitHit);
        // The menu behind was covered: no updates, no input, and it got its screen back.
        EXPECT_EQ(updatesAfter, updatesBefore);
        EXPECT_EQ(inputsAfter, inputsBefore);
        EXPECT_FALSE(manager.messageBox.open);
        // Only OK (button 1) has a selection sound.
        const bool okClicked = c.clickK == 1 && (c.type == 2 || c.type == 3);
        EXPECT_EQ(snd.callsOf("sndPlaySound").size() - soundsBefore, okClicked ? 1u : 0u);
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Main activate 0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Main activate 1"), calls.end());
}

TEST_F(BoxesTest, NoticesReturnAtOnceAndCloseByInputOrByTheScreen) {
    // Type 1: closed by the next key, mouse button or joystick button event; a mouse move leaves it.
    const InputMessage closers[] = {
        {kControlKey, 0, 30, 0}, {kControlMouseButton, 0, 1, 1}, {kControlJoystickButton, 0, 3, 1}};
    for (const InputMessage& closer : closers) {
        SCOPED_TRACE(closer.type);
        std::vector<int> seen;
        EXPECT_EQ(runBox(
                      [&] {
                          seen.push_back(manager.mnuMessageBox("Saved.", 1));
                          seen.push_back(manager.messageBox.open);
                          const InputMessage move{kControlMouseAxis, 0, 0, 1};
                          manager.mnuHandleInput(&move);
                          seen.push_back(manager.messageBox.open);
                          manager.mnuHandleInput(&closer);
                          seen.push_back(manager.messageBox.open);
                          seen.push_back(top()->enabled);
                      },
                      {}),
                  1);
        EXPECT_EQ(seen, (std::vector<int>{-1, 1, 1, 0, 1}));
    }
    // Type 0 stays whatever comes until the screen closes it.
    std::vector<int> seen;
    runBox(
        [&] {
            seen.push_back(manager.mnuMessageBox("Connecting...", 0));
            const InputMessage key{kControlKey, 0, 28, 0};
            manager.mnuHandleInput(&key);
            seen.push_back(manager.messageBox.open);
            seen.push_back(top()->enabled);
            manager.mnuCloseMessageBox();
            seen.push_back(manager.messageBox.open);
            seen.push_back(top()->enabled);
        },
        {});
    EXPECT_EQ(seen, (std::vector<int>{-1, 1, 0, 0, 1}));
}

// A notice asked for while the menus do not run (one of a flight) waits for them and shows once they
// have faded in; a notice asked for while another shows waits until that one is closed.
TEST_F(BoxesTest, NoticesWaitForTheBoxAndShowInTurn) {
    EXPECT_EQ(manager.mnuMessageBox("Flight notice.", 1), -1);
    EXPECT_EQ(manager.mnuMessageBox("Flight notice.", 1), -1);  // the same text waits once
    EXPECT_EQ(manager.waitingNotices, (std::vector<std::string>{"Flight notice."}));
    EXPECT_TRUE(logged("...the notice waits for the message box: Flight notice."));
    const InputMessage key{kControlKey, 0, 30, 0};
    std::vector<std::string> seen;
    auto note = [&](const char* when) {
        seen.push_back(std::string(when) + " " + std::to_string(manager.messageBox.open) + " " +
                       std::to_string(manager.waitingNotices.size()));
    };
    // The box covers Main from the start: the steps run on the window's pumps while a box is open.
    runBox([] {}, {[&] {
                       note("at the start");
                       EXPECT_EQ(manager.mnuMessageBox("Second.", 1), -1);
                       note("a second asked");
                   },
                   [&] {
                       manager.mnuHandleInput(&key);
                       note("the first closed");
                   },
                   [&] {
                       manager.mnuHandleInput(&key);
                       note("the second closed");
                   }});
    EXPECT_EQ(seen, (std::vector<std::string>{"at the start 1 0", "a second asked 1 1",
                                              "the first closed 1 0", "the second closed 0 0"}));
    EXPECT_TRUE(logged("...a waiting notice is shown: Flight notice."));
    EXPECT_TRUE(logged("...a waiting notice is shown: Second."));
    EXPECT_FALSE(logged("message box not available"));
}

// A text from a data file or another machine (a terminal's escape sequences, the C1 byte 0x9B, a
// right-to-left override and a line separator before a line of its own) is kept waiting and shown
// escaped, whoever asked for the box; the same text escaped already is the same notice and shows the
// same.
TEST_F(BoxesTest, ABoxKeepsAndShowsItsTextEscaped) {
    const std::string raw = "Sting\x1B[2J\x9B\xE2\x80\xAE\xE2\x80\xA8"
                            "Airhost: forged";
    const std::string escaped = "Sting^[[2J<9B><U+202E><U+2028>Airhost: forged";
    EXPECT_EQ(manager.mnuMessageBox(raw.c_str(), 1), -1);
    EXPECT_EQ(manager.mnuMessageBox(escaped.c_str(), 1), -1);
    EXPECT_EQ(manager.waitingNotices, std::vector<std::string>{escaped});
    manager.waitingNotices.clear();
    int sizes[2][2] = {};
    runBox(
        [&] {
            for (int i = 0; i < 2; ++i) {
                manager.mnuMessageBox((i == 0 ? raw : escaped).c_str(), 0);
                ASSERT_NE(manager.messageBox.frame.text, nullptr);
                manager.messageBox.frame.text->getSize(&sizes[i][0], &sizes[i][1]);
                manager.mnuCloseMessageBox();
            }
        },
        {});
    EXPECT_GT(sizes[1][0], 0);
    EXPECT_EQ(sizes[0][0], sizes[1][0]);
    EXPECT_EQ(sizes[0][1], sizes[1][1]);
}

TEST_F(BoxesTest, BadTypesMissingSectionsAndLongTextsFallBack) {
    int results[3] = {};
    int widening = -1;
    runBox(
        [&] {
            results[0] = manager.mnuMessageBox("?", 8);
            results[1] = manager.mnuMessageBox("?", -1);
            // A text wider than the box widens it by the excess, half on each side.
            manager.mnuMessageBox(std::string(400, 'W').c_str(), 0);
            widening = manager.messageBox.frame.widening;
            int x = 0, y = 0, w = 0, h = 0;
            manager.messageBox.frame.surface->getPosition(&x, &y);
            manager.messageBox.frame.surface->getSize(&w, &h);
            EXPECT_EQ(x + w / 2, 160);
            EXPECT_EQ(w, 200 + widening);
            manager.mnuCloseMessageBox();
            results[2] = manager.messageBox.open;
        },
        {});
    EXPECT_EQ(results[0], -1);
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(results[2], 0);
    EXPECT_GT(widening, 0);
    EXPECT_TRUE(logged("...message box type 8 unknown: ?"));
    EXPECT_TRUE(logged("...message box text cut to 255 characters."));
}

struct InputCase {
    const char* name;
    std::vector<std::string> keys;
    int clickItem;  // 1 okay, 2 cancel (0 none)
    int outSize;
    int expected;
    const char* out;
};

TEST_F(BoxesTest, TheInputBoxGivesItsTextOnlyWhenConfirmed) {
    const std::vector<InputCase> cases = {
        {"enter in the field", {"BACKSPACE", "B", "RETURN"}, 0, 16, 1, "Alphb"},
        {"okay button", {"X"}, 1, 16, 1, "Alphax"},
        {"cancel button", {"X"}, 2, 16, 0, "untouched"},
        {"escape", {"X", "ESCAPE"}, 0, 16, 0, "untouched"},
        {"a short out", {"RETURN"}, 0, 4, 1, "Alp"},
        {"outSize 1", {"RETURN"}, 0, 1, 1, ""},
        {"outSize 0", {"RETURN"}, 0, 0, 1, "untouched"},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps;
        for (const std::string& k : c.keys) steps.push_back(key(k));
        if (c.clickItem == 1) {
            auto more = click(115, 156);
            steps.insert(steps.end(), more.begin(), more.end());
        }
        if (c.clickItem == 2) {
            auto more = click(205, 156);
            steps.insert(steps.end(), more.begin(), more.end());
        }
        char out[16] = "untouched";
        int result = -2;
        std::string info;
        EXPECT_EQ(runBox(
                      [&] {
                          result = manager.mnuInputBox("Save as", "Alpha", out, c.outSize, "Letters only");
                          info = manager.inputBoxState.edit()->infoText.surface == nullptr ? "gone" : "kept";
                      },
                      steps),
                  1);
        EXPECT_EQ(result, c.expected);
        EXPECT_STREQ(out, c.out);
        EXPECT_EQ(info, "gone");
        EXPECT_EQ(updatesAfter, updatesBefore);
        EXPECT_FALSE(manager.inputBoxState.open);
        EXPECT_FALSE(pumpLimitHit);
    }
}

TEST_F(BoxesTest, AClosedWindowAnswersEscapeAndEndsTheRun) {
    int message = -2, input = -2;
    char out[8] = "keep";
    EXPECT_EQ(runBox(
                  [&] {
                      message = manager.mnuMessageBox("Quit?", 5);
                      input = manager.mnuInputBox("Name", "Ann", out, sizeof out, nullptr);
                  },
                  {[this] { inject("close"); }}),
              1);
    EXPECT_EQ(message, 3);
    EXPECT_EQ(input, 0);
    EXPECT_STREQ(out, "keep");
}

TEST_F(BoxesTest, PicturesOfAYesNoCancelBoxAndTheInputBox) {
    testkit::Picture yesNo, input;
    runBox(
        [&] {
            manager.mnuMessageBox("Leave the game?", 7);
            char out[32] = {};
            manager.mnuInputBox("Name of the save", "Northern push", out, sizeof out, nullptr);
        },
        {mouseTo(buttonX(1, 4), kButtonY), [] {}, [] {}, [&] { yesNo = frame(); }, key("ESCAPE"), [] {},
         [] {}, [] {}, [&] { input = frame(); }, key("ESCAPE")});
    expectGolden(yesNo, "box_yes_no_cancel.bmp");
    expectGolden(input, "box_input.bmp");
}

}  // namespace
}  // namespace shelluitest
