// The menu manager's run: the messages of a frame, the run's result, the frame time, the fades and the
// music around navigation, the stack and the history, and the run's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/Shellui/tests/shellui_fixture.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"

namespace shelluitest {
namespace {

// Matches whole recorded lines, so a call has to be given with its arguments exactly as the
// recorder wrote it, as in "sndPlayStream Music\\Main.wav 1".
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case is a complete run that starts in Main and posts its messages together at Main's update
// 2; update 1 belongs to the opening of the menu. The recorded screen calls show which menus were
// started and ended, and the result tells quitting (1) from flying (0).
TEST_F(ShelluiTest, TheMessagesOfAFrame) {
    struct Case {
        const char* what;
        std::vector<MenuMessage> posts;  // posted together by Main's first frame
        const char* defaultMenu;
        bool close;  // the window is closed instead
        int result;
        Calls calls;
        const char* logLine;
    };
    // In the first case the switch ends Main and starts Page, the notify is delivered to Page as
    // "Page notify 5", and no third menu is ever started. After an exit with 2 the switch queued
    // behind it has no effect either, since Page gets no init. An exit with 1 or 7 gives result 0,
    // while closing the window gives 1, the same as an exit with 2.
    const Case cases[] = {
        {"two switches with a notify between them: the first switches, the notify reaches the new menu",
         {msg(MENU_SWITCH, 2), msg(MENU_NOTIFY, 5), msg(MENU_SWITCH, 3)},
         "",
         false,
         1,
         {"Main init 0", "Main exit 0", "Page init 0", "Page notify 5", "Page exit 0"},
         nullptr},
        {"exit with 2 quits",
         {msg(MENU_EXIT, 2), msg(MENU_SWITCH, 2)},
         "",
         false,
         1,
         {"Main init 0", "Main exit 0"},
         nullptr},
        {"exit with 1 flies", {msg(MENU_EXIT, 1)}, "", false, 0, {"Main init 0", "Main exit 0"}, nullptr},
        {"exit with 7 flies", {msg(MENU_EXIT, 7)}, "", false, 0, {"Main init 0", "Main exit 0"}, nullptr},
        {"exit with 0 changes nothing",
         {msg(MENU_EXIT, 0), msg(MENU_EXIT, 2)},
         "",
         false,
         1,
         {"Main init 0", "Main exit 0"},
         nullptr},
        {"open naming no item, no default menu",
         {msg(MENU_OPEN, 9)},
         "",
         false,
         1,
         {"Main init 0", "Main exit 0"},
         "...destination menu name not specified! - Exiting out of menu system instead..."},
        {"open naming no item with a default menu",
         {msg(MENU_OPEN, 9)},
         "Popup",
         false,
         1,
         {"Main init 0", "Main activate 0", "Popup init 0", "Popup exit 0", "Main exit 0"},
         "...destination menu name not specified...  using Popup isntead..."},
        {"switch to the default menu without one changes nothing",
         {msg(MENU_SWITCH, -1)},
         "",
         false,
         1,
         {"Main init 0", "Main exit 0"},
         nullptr},
        {"back with an empty history",
         {msg(MENU_BACK)},
         "",
         false,
         1,
         {"Main init 0", "Main exit 0"},
         "...last menu name not specified! - Exiting out of menu system instead..."},
        {"the window closed", {}, "", true, 1, {"Main init 0", "Main exit 0"}, nullptr},
    };
    // The menu files are written once for all cases; what differs per case is set on the manager
    // inside the loop.
    writeMenus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        log.clear();
        // The default menu is kept in the manager, so it is set for every case, also to the empty
        // name. Otherwise the "Popup" of one case would still be there for the next, which expects
        // that no default exists.
        manager.mnuSetDefaultMenu(c.defaultMenu);
        // Each case starts afresh: the last run's menu remembered nothing.
        manager.mnuSetRememberMenu(0);
        // The start value -1 means that Main never came to update 3. The check for 1 below
        // therefore also demands that Main went on for another frame after the exit with 0.
        int inputAfterExit0 = -1;
        // The callback holds references to this iteration's case and to inputAfterExit0, so it has
        // to be set anew before each run.
        onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
            if (menu == "Main" && update == 2) {
                posts = c.posts;
                if (c.close) inject("close");
            } else if (menu == "Main" && update == 3) {
                inputAfterExit0 = manager.inputEnabled;
            } else if (update == (menu == "Main" ? 8 : 2)) {
                posts.push_back(msg(MENU_EXIT, 2));  // the end of every case that goes on
            }
        };
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(calls, c.calls);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(logged(c.logLine));
        }
        // Picks the "exit with 0" case by its messages: it is the one with two posts of which the
        // first is an exit with value 0.
        if (c.posts.size() == 2 && c.posts[0].type == MENU_EXIT && c.posts[0].value == 0) {
            EXPECT_EQ(inputAfterExit0, 1) << "input stays off after an exit with 0";
        }
        // The run leaves no menu on the stack. The history is emptied by hand because leaving Main
        // can put its name there, and the case "back with an empty history" would then find a menu
        // to go back to.
        EXPECT_EQ(manager.menuCount(), 0);
        manager.mnuClearMenuHistory();
    }
    EXPECT_FALSE(pumpLimitHit);
}

// Frames longer than 200 ms reach the menu as 200 ms (the cursor animation advances by that much);
// the fade waits get the whole frame time.
TEST_F(ShelluiTest, LongFramesAreCappedOutsideTheFadeWaits) {
    std::string frames;
    // Writes Cursor01.bmp to Cursor20.bmp, the numbered pictures behind
    // AnimationFilename=Cursor.bmp with NumFrames=20.
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Cursor%02d.bmp", i);
        dir.write(name, bmp24(8, 8, 0xFFFFFF));
    }
    writeMenus(
        "[Timed]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMouseAnimation=Cursor\n"
        "[Cursor]\nAnimationFilename=Cursor.bmp\nNumFrames=20\nTicksPerFrame=30\nLoopingAnimation=TRUE\n");
    // With 500 ms per frame each frame is well above the 200 ms limit, so a capped and an uncapped
    // time give clearly different cursor steps.
    setClockStep(500);
    std::vector<int> cursorFrames;
    onUpdate = [&](const std::string&, int update, std::vector<MenuMessage>& posts) {
        // A failed ASSERT only leaves this callback, not the test; the check on the number of
        // samples after the run catches that case.
        ASSERT_NE(top()->cursor, nullptr);
        if (update >= 2 && update <= 6) cursorFrames.push_back(top()->cursor->getCurrentFrame());
        if (update == 6) posts.push_back(msg(MENU_EXIT, 2));
    };
    EXPECT_EQ(run("Timed"), 1);
    ASSERT_EQ(cursorFrames.size(), 5u);
    for (size_t i = 1; i < cursorFrames.size(); ++i) {
        // Adding 20 before the remainder handles the wrap of the looping animation: from frame 18
        // to frame 4 gives (4 - 18 + 20) % 20 = 6. At 30 ms per picture, 200 ms are 6.67 pictures,
        // so 6 or 7 per frame. An uncapped 500 ms would give 16 or 17, which the 20 pictures still
        // keep apart.
        const int advanced = (cursorFrames[i] - cursorFrames[i - 1] + 20) % 20;
        EXPECT_TRUE(advanced == 6 || advanced == 7) << "frames advanced: " << advanced;
    }
    const std::vector<std::string> waits = fad.callsOf("fadUpdate");
    // all_of is true for an empty list, so without this check a run that never waited for a fade
    // would pass.
    ASSERT_FALSE(waits.empty());
    EXPECT_TRUE(
        std::all_of(waits.begin(), waits.end(), [](const std::string& c) { return c == "fadUpdate 500"; }));
}

// Navigation step by step: what each message leaves on the stack and in the history, and which
// fades it runs. Only Main has music: leaving it (or covering it) waits for the fade and stops the
// stream; a menu without music shows at once.
TEST_F(ShelluiTest, StackHistoryAndFadesOfNavigation) {
    // The stack, the history and the fades are what the message leaves behind. They are read when
    // the next step is about to be posted, so those of the last step, which ends the run, are
    // never compared.
    struct Step {
        const char* menu;     // where the message is posted
        MenuMessage message;  // what is posted
        std::vector<std::string> stack;
        std::vector<std::string> history;
        std::vector<std::string> fades;  // starts and completions, fadUpdate left out
        bool waited;                     // fadUpdate ran during the step
    };
    // This call stands in the lists where a fade is brought to its end at once instead of being
    // waited for with fadUpdate.
    const std::string half = "fadAdvance 0.1";
    // Opening Popup over Main waits for the fade-out because of Main's music, then finishes the
    // fade-in at once, so only one fadAdvance is listed. Between Page and Popup, neither with
    // music, both fades are finished at once and nothing waits. Switches and back use the full
    // fades and wait in every step here, also from Quiet to Page. That step leaves only Main in
    // the history, so the following back goes to Main and not to Quiet.
    const std::vector<Step> steps = {
        {"Main",
         msg(MENU_OPEN, 1),
         {"Main", "Popup"},
         {"Main"},
         {"fadFadeOutSecondary 0", "fadFadeInSecondary 0", half},
         true},
        {"Popup",
         msg(MENU_CLOSE),
         {"Main"},
         {},
         {"fadFadeOutSecondary 0", half, "fadFadeInSecondary 0"},
         true},
        {"Main", msg(MENU_SWITCH, 2), {"Page"}, {"Main"}, {"fadFadeOut 0", "fadFadeIn 0"}, true},
        {"Page",
         msg(MENU_OPEN, 1),
         {"Page", "Popup"},
         {"Main", "Page"},
         {"fadFadeOutSecondary 0", half, "fadFadeInSecondary 0", half},
         false},
        {"Popup",
         msg(MENU_CLOSE),
         {"Page"},
         {"Main"},
         {"fadFadeOutSecondary 0", half, "fadFadeInSecondary 0", half},
         false},
        {"Page", msg(MENU_BACK), {"Main"}, {}, {"fadFadeOut 0", "fadFadeIn 0"}, true},
        {"Main", msg(MENU_SWITCH, 3), {"Quiet"}, {"Main"}, {"fadFadeOut 0", "fadFadeIn 0"}, true},
        {"Quiet", msg(MENU_SWITCH, 1), {"Page"}, {"Main"}, {"fadFadeOut 0", "fadFadeIn 0"}, true},
        {"Page", msg(MENU_BACK), {"Main"}, {}, {"fadFadeOut 0", "fadFadeIn 0"}, true},
        {"Main", msg(MENU_EXIT, 2), {}, {}, {}, false},
    };
    writeMenus();
    size_t next = 0;
    // The marks are the lengths of the fader's and the sound recorder's lists at the moment a step
    // is posted; what lies behind them belongs to that step.
    size_t fadeMark = 0;
    size_t streamMark = 0;
    std::vector<std::vector<std::string>> stacks, histories, fades;
    std::vector<bool> waited;
    std::vector<std::vector<std::string>> streams;
    onUpdate = [&](const std::string& menu, int, std::vector<MenuMessage>& posts) {
        // Only in a frame of its own, not in the update that opening a menu runs.
        if (next >= steps.size() || menu != steps[next].menu || manager.loading ||
            manager.queue.pending() != 0)
            return;
        // The first step has nothing before it to record. From then on each entry describes the
        // step with index next - 1, so stacks[0] belongs to steps[0].
        if (next > 0) {
            // What the previous step left.
            stacks.push_back(stackNames());
            histories.push_back(historyNames());
            std::vector<std::string> slice(fad.calls.begin() + static_cast<std::ptrdiff_t>(fadeMark),
                                           fad.calls.end());
            // Whether the step waited has to be read before the erase below, which takes the
            // fadUpdate lines out of the same slice. Their number depends on the frame time and is
            // not compared.
            waited.push_back(std::any_of(slice.begin(), slice.end(),
                                         [](const std::string& c) { return c.rfind("fadUpdate", 0) == 0; }));
            slice.erase(std::remove_if(slice.begin(), slice.end(),
                                       [](const std::string& c) { return c.rfind("fadUpdate", 0) == 0; }),
                        slice.end());
            fades.push_back(slice);
            streams.emplace_back(snd.calls.begin() + static_cast<std::ptrdiff_t>(streamMark),
                                 snd.calls.end());
        }
        // Both marks are moved before the message is posted, so that its own fades and stream
        // calls fall into the next slice.
        fadeMark = fad.calls.size();
        streamMark = snd.calls.size();
        posts.push_back(steps[next].message);
        ++next;
    };
    EXPECT_EQ(run(), 1);
    // If a menu was not reached, the callback stops posting and next stays short. These two checks
    // stop the test before the loop below reads entries that were never recorded.
    ASSERT_EQ(next, steps.size());
    ASSERT_EQ(stacks.size(), steps.size() - 1);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        SCOPED_TRACE(std::string("step ") + std::to_string(i + 1) + " in " + steps[i].menu);
        EXPECT_EQ(stacks[i], steps[i].stack);
        EXPECT_EQ(histories[i], steps[i].history);
        EXPECT_EQ(fades[i], steps[i].fades);
        EXPECT_EQ(waited[i], steps[i].waited);
    }
    // Covering Main stops its music and closing the popup starts it again.
    EXPECT_TRUE(contains(streams[0], "sndStopStream"));
    EXPECT_TRUE(contains(streams[1], "sndPlayStream Music\\Main.wav 1"));
    // No slice covers the exit, because no step follows it. The last call being a fadUpdate with
    // the 16 ms frame time shows that the exit, too, ended in a fade wait.
    EXPECT_EQ(fad.calls.back(), "fadUpdate 16");
    EXPECT_TRUE(contains(fad.calls, "fadSetFadeTime 0.1"));
}

// Checks that a wait is bounded by time and does not rely on the fader reporting its end, and that
// the menus still change in the normal order after each wait has run out.
TEST_F(ShelluiTest, AFaderThatNeverCompletes) {
    writeMenus();
    // Each wait ends 1 s after the fade time.
    fad.neverComplete = true;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (menu == "Main" && update == 2) posts.push_back(msg(MENU_SWITCH, 2));
        if (menu == "Page" && update == 2) posts.push_back(msg(MENU_EXIT, 2));
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(calls, (Calls{"Main init 0", "Main exit 0", "Page init 0", "Page exit 0"}));
    const int waits = static_cast<int>(std::count(fad.calls.begin(), fad.calls.end(), "fadFadeOut 0") +
                                       std::count(fad.calls.begin(), fad.calls.end(), "fadFadeIn 0"));
    EXPECT_EQ(waits, 4);  // in at the start, out and in of the switch, out at the end
    const int passes = static_cast<int>(fad.callsOf("fadUpdate").size());
    // A wait lasts the fade time of 0.1 s plus 1 s, 1100 ms, which at 16 ms a frame is 68 whole
    // passes. Four waits therefore need at least 272 passes; two more per wait are allowed for the
    // frames at its edges, so at most 280.
    EXPECT_GE(passes, waits * (1100 / 16));
    EXPECT_LE(passes, waits * (1100 / 16 + 2));

    // Closing the window during a wait ends the wait and the run.
    fad.calls.clear();
    calls.clear();
    // Without the callback the screens post no messages, so only the closed window can end this
    // second run.
    onUpdate = nullptr;
    bool closed = false;
    // Five fadUpdate calls put the close well inside the first wait, which would otherwise last
    // about 68 passes. The flag keeps later pumps from injecting the close again.
    onPump = [&](int) {
        if (!closed && fad.callsOf("fadUpdate").size() >= 5) {
            inject("close");
            closed = true;
        }
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(calls, (Calls{"Main init 0", "Main exit 0"}));
    // Two waits run to their time limit would take at least 136 passes, so a smaller number shows
    // that the close cut the waiting short.
    EXPECT_LT(fad.callsOf("fadUpdate").size(), 2u * (1100 / 16));
    EXPECT_FALSE(pumpLimitHit);
}

TEST_F(ShelluiTest, WithoutAFaderFadesEndAtOnce) {
    writeMenus();
    // The manager is shut down and initialized again around the removal, so that it starts up with
    // no FAD interface registered.
    manager.Shutdown();
    im->imUnregisterInterface("FAD");
    manager.Initialize();
    // Starts at -1 so that the expected 0 can only come from Main having reached update 2.
    int pumpsAtFirstFrame = -1;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (menu == "Main" && update == 2) {
            pumpsAtFirstFrame = pumps;
            posts.push_back(msg(MENU_SWITCH, 2));
        }
        if (menu == "Page" && update == 2) posts.push_back(msg(MENU_EXIT, 2));
    };
    EXPECT_EQ(run(), 1);
    // The recorder is still alive but no longer registered; an empty list shows that the manager
    // kept no pointer to it from its first start.
    EXPECT_TRUE(fad.calls.empty());
    EXPECT_EQ(pumpsAtFirstFrame, 0) << "the first frame came after the fade-in without a pump";
    EXPECT_EQ(calls, (Calls{"Main init 0", "Main exit 0", "Page init 0", "Page exit 0"}));
    EXPECT_FALSE(pumpLimitHit);
}

// Every refusal returns 1, the same as a normal quit, so the result alone proves little. The log
// lines, the pump count and the empty list of screen calls tell how far each run came.
TEST_F(ShelluiTest, RefusedRuns) {
    // No start-up file: the run ends at once.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(loggedContaining("...menu system start-up file "), 1);
    EXPECT_EQ(loggedContaining("Menus.ini not found!."), 1);

    // A display mode the display refuses.
    writeMenus("", "[Shellui]\nWidth=0\nHeight=-4\nStartMenu=Main\n");
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(logged("...unable to set the menu display mode 0 x -4 x 16!"));
    // The start-up file had already been read to get the refused mode, so the run has to let go of
    // it on this path too.
    EXPECT_EQ(manager.startupIni, nullptr);
    EXPECT_EQ(pumps, 0);

    // A start menu whose name is too long: no menu, so the first frame quits.
    writeMenus();
    // The name has 300 characters. Unlike the refusals above, this run gets past the start-up file
    // and the display mode and fails only at the menu itself.
    const std::string longName(300, 'M');
    EXPECT_EQ(run(longName.c_str()), 1);
    EXPECT_TRUE(logged("Unable to loead Menu Surface !"));
    EXPECT_TRUE(calls.empty());

    // Without the display or the input manager there is no run.
    DspInterface* dsp = manager.dsp;
    manager.dsp = nullptr;
    EXPECT_EQ(run(), 1);
    // The display is put back before the checks, so that the manager is complete again whatever
    // their outcome.
    manager.dsp = dsp;
    EXPECT_TRUE(logged("...the menu system needs the display (DSP) and input (INP) managers!"));
    EXPECT_TRUE(calls.empty());
}

// The manager's operations on the current menu, the texts of the menu text file and the history.
// A normal menu opened on top of a normal one takes the display's one background: the menu below
// gives its own up and hides its items, so nothing of it shows through; closing the top menu makes
// the lower one's background again and shows its items.
TEST_F(ShelluiTest, ANormalMenuOnTopHidesTheOneBelowUntilItCloses) {
    writeMenus();
    // The values start at -1, which is neither of the expected 0 and 1, so a state that was never
    // looked at fails the checks after the run.
    struct Seen {
        int32_t active = -1, hidden = -1, itemActive = -1;
        bool ownBackground = false;  // the menu's background is the display's
    };
    Seen covered, again;
    // Copies the values out while the run is going on, because the menus no longer exist when they
    // are compared. The background test is by pointer: only one menu at a time can hold the
    // display's surface.
    auto look = [this](MenuSurface* menu) {
        Seen s;
        s.active = menu->active;
        s.hidden = menu->hiddenUnder;
        s.itemActive = menu->itemAt(0)->IsActive();
        s.ownBackground =
            menu->background != nullptr && menu->background == manager.dsp->dspGetBackgroundSurface();
        return s;
    };
    // Counts the stages: 0 opens Page, 1 looks at both menus and closes Page, 2 looks at Main
    // again and exits. Each stage is tied to its menu, so every message is posted once however
    // many frames pass.
    int step = 0;
    onUpdate = [&](const std::string& menu, int, std::vector<MenuMessage>& posts) {
        // Skips updates made while a menu is still being opened or a message is waiting, when the
        // stack is between two states.
        if (manager.loading || manager.queue.pending() != 0) return;
        if (menu == "Main" && step == 0) {
            posts.push_back(msg(MENU_OPEN, 2));  // Page on top
            step = 1;
        } else if (menu == "Page" && step == 1) {
            ASSERT_EQ(manager.menuCount(), 2);
            covered = look(manager.menuAt(0));
            EXPECT_TRUE(look(manager.menuAt(1)).ownBackground);
            posts.push_back(msg(MENU_CLOSE));
            step = 2;
        } else if (menu == "Main" && step == 2) {
            again = look(manager.menuAt(0));
            posts.push_back(msg(MENU_EXIT, 2));
            step = 3;
        }
    };
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(step, 3);
    EXPECT_EQ(covered.active, 0);
    EXPECT_EQ(covered.hidden, 1);
    EXPECT_EQ(covered.itemActive, 0);
    EXPECT_FALSE(covered.ownBackground);
    EXPECT_EQ(again.active, 1);
    EXPECT_EQ(again.hidden, 0);
    EXPECT_EQ(again.itemActive, 1);
    EXPECT_TRUE(again.ownBackground) << "Main's background made again";
    // This message would mean that a menu tried to give up a background that was not the display's
    // current one, for example if Main's were released only after Page had made its own.
    EXPECT_FALSE(logged("DestroyBackgroundSurface called with surface other than the current background!"));
}

TEST_F(ShelluiTest, OperationsOnTheCurrentMenu) {
    writeMenus();
    // Outside a run there is no menu.
    void* part = &part;
    EXPECT_EQ(manager.mnuGetItemInterface(1, kItemMenuItem, &part), 0);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(manager.mnuGetMouseOverItem(), -1);
    EXPECT_EQ(manager.mnuGetClickedItem(), -1);
    EXPECT_EQ(manager.mnuGetFocusItem(), -1);
    EXPECT_EQ(manager.mnuSetMenuBackground("Back.bmp"), 0);
    EXPECT_EQ(manager.mnuGetMenuIni(0), nullptr);

    std::string text;
    int width = 0, height = 0;
    IniFile* startup = nullptr;
    bool noMenuIni = false;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (menu != "Main" || update != 2) return;
        char buffer[64] = "x";
        manager.mnuGetMenuString("TXT_MENU_QUIT", buffer, sizeof buffer);
        text = buffer;
        manager.mnuGetScreenSize(&width, &height);
        startup = manager.mnuGetMenuIni(0);
        // With 0 the call gives the start-up file, with 1 the file the menu brought itself, which
        // is null for Main because its section stands in the start-up file.
        noMenuIni = manager.mnuGetMenuIni(1) == nullptr;
        EXPECT_EQ(manager.mnuGetItemInterface(2, kItemDestination, &part), 1);
        // The pointer comes back as void*, so the cast has to name the type that belongs to the
        // requested kind, here kItemDestination.
        EXPECT_STREQ(static_cast<MenuDestination*>(part)->GetDestinationMenu(), "Page");
        // Item 2 exists, as the call above shows, but it has no text part, so asking for that kind
        // gives 0.
        EXPECT_EQ(manager.mnuGetItemInterface(2, kItemText, &part), 0);
        EXPECT_EQ(manager.mnuGetItemInterface(5, kItemMenuItem, &part), 0);
        manager.mnuFocusItem(3);
        EXPECT_EQ(manager.mnuGetFocusItem(), 3);
        manager.mnuSetSelectedItem(9);  // no such item: ignored
        EXPECT_EQ(manager.mnuGetFocusItem(), 3);
        manager.mnuSetSelectedItem(1);
        EXPECT_EQ(manager.mnuGetFocusItem(), 1);
        // Selecting an item moves the focus but does not count as pressing it, so no item is left
        // in the pressed state.
        EXPECT_EQ(top()->pressedIndex, -1);
        EXPECT_EQ(manager.mnuSetMenuBackground("Back.bmp"), 1);
        posts.push_back(msg(MENU_EXIT, 2));
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(text, "Quit");
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // The pointer is only compared with null, not followed, since the run that it came from is
    // over.
    EXPECT_NE(startup, nullptr);
    EXPECT_TRUE(noMenuIni) << "every menu is in the start-up file";

    // The history can be used without a running menu. Popping takes the newest name, leaving "A",
    // and popping an empty history leaves it empty.
    manager.mnuPushMenuHistory("A");
    manager.mnuPushMenuHistory("B");
    manager.mnuPopMenuHistory();
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"A"}));
    manager.mnuClearMenuHistory();
    manager.mnuPopMenuHistory();
    EXPECT_TRUE(historyNames().empty());
}

}  // namespace
}  // namespace shelluitest

namespace shelluitest {
namespace {

// The wait cursor over the menu's cursor and back, a changed menu music with its fades, and a
// normal menu on the shared background.
TEST_F(ShelluiTest, CursorsMusicAndTheSharedBackground) {
    for (const char* name : {"Arrow01.bmp", "Arrow02.bmp", "Busy01.bmp", "Busy02.bmp"})
        dir.write(name, bmp24(8, 8, 0xFF00FF));
    dir.write("Shared.bmp", bmp24(100, 80, 0x405060));
    // Shared names a picture that was never written. The menu can only get a background if
    // UseSetBackground makes it take the shared one set below, and 100 x 80 is a size no
    // full-screen picture of the 320 x 240 display would have.
    writeMenus("[Shared]\nUseSetBackground=TRUE\nBackgroundImage=Missing.bmp\nMouseAnimation=Arrow\n"
               "MenuCodeDLL=Probemenucode.so\n"
               "[Arrow]\nAnimationFilename=Arrow.bmp\nNumFrames=2\nTicksPerFrame=50\nLoopingAnimation=TRUE\n"
               "[Busy]\nAnimationFilename=Busy.bmp\nNumFrames=2\nTicksPerFrame=50\nLoopingAnimation=TRUE\n",
               kShellui + "WaitMouseCursor=Busy\n");
    manager.mnuSetSharedBackground("Shared.bmp");
    // Main's switch with -1 goes to this menu; the log line checked at the end comes from the same
    // step.
    manager.mnuSetDefaultMenu("Shared");
    std::vector<std::string> seen;
    size_t musicMark = 0, fadeMark = 0;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (menu == "Main" && update == 2) {
            // The same music in other letters changes nothing; another one fades the old one out
            // and the new one in.
            musicMark = snd.calls.size();
            fadeMark = fad.calls.size();
            manager.mnuSetBackgroundMusic("music\\MAIN.wav");
            seen.push_back(std::to_string(snd.calls.size() - musicMark) + " calls for the same music");
            manager.mnuSetBackgroundMusic("Music\\Other.wav");
            // The slice begins before both music calls, yet it holds only the stop and the start
            // of the new stream, because the first call added nothing.
            seen.insert(seen.end(), snd.calls.begin() + static_cast<std::ptrdiff_t>(musicMark),
                        snd.calls.end());
            std::vector<std::string> fades(fad.calls.begin() + static_cast<std::ptrdiff_t>(fadeMark),
                                           fad.calls.end());
            seen.push_back(std::to_string(std::count(fades.begin(), fades.end(), "fadFadeOutSecondary 0")) +
                           " " +
                           std::to_string(std::count(fades.begin(), fades.end(), "fadFadeInSecondary 0")));
            posts.push_back(msg(MENU_SWITCH, -1));
        } else if (menu == "Shared" && update == 2) {
            seen.push_back("shared " + std::to_string(top()->width) + " x " + std::to_string(top()->height));
            ASSERT_NE(top()->cursor, nullptr);
            ASSERT_NE(manager.waitCursor, nullptr);
            // The two digits are the menu's cursor and the wait cursor, 1 for running. "10" turns
            // to "01" when the wait cursor is shown and back to "10" when it is hidden, so just
            // one of them runs at a time.
            seen.push_back("cursors " + std::to_string(top()->cursor->isRunning()) +
                           std::to_string(manager.waitCursor->isRunning()));
            manager.mnuShowWaitCursor();
            seen.push_back("wait shown " + std::to_string(top()->cursor->isRunning()) +
                           std::to_string(manager.waitCursor->isRunning()));
            // The mouse is moved only after the wait cursor is shown. The position is read one
            // update later, which checks that the visible wait cursor follows the mouse from frame
            // to frame.
            const int position[2] = {30, 40};
            manager.inp->inpSetMousePosition(position);
        } else if (menu == "Shared" && update == 3) {
            int x = 0, y = 0;
            manager.waitCursor->getPosition(&x, &y);
            seen.push_back("wait at " + std::to_string(x) + "," + std::to_string(y));
            manager.mnuHideWaitCursor();
            seen.push_back("wait hidden " + std::to_string(top()->cursor->isRunning()) +
                           std::to_string(manager.waitCursor->isRunning()));
            manager.mnuHideMenuCursor();
            seen.push_back("menu cursor " + std::to_string(top()->cursor->isRunning()));
            // The message box returns -1 and the input box 0 with no answer given. The buffer is
            // preset to "x" to show that the input box leaves it untouched.
            EXPECT_EQ(manager.mnuMessageBox("Sure?", 3), -1);
            char out[8] = "x";
            EXPECT_EQ(manager.mnuInputBox("Name", "", out, sizeof out, nullptr), 0);
            EXPECT_STREQ(out, "x");
            posts.push_back(msg(MENU_EXIT, 2));
        }
    };
    EXPECT_EQ(run(), 1);
    // The entries stand in the order of the updates: Main's music first, then Shared's size and
    // cursors. Comparing the whole list also catches an extra or missing stream call.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 calls for the same music", "sndStopStream",
                                              "sndPlayStream Music\\Other.wav 1", "1 1", "shared 100 x 80",
                                              "cursors 10", "wait shown 01", "wait at 30,40",
                                              "wait hidden 10", "menu cursor 0"}));
    EXPECT_TRUE(logged("...destination menu name not specified...  using Shared isntead..."));
}

}  // namespace
}  // namespace shelluitest
