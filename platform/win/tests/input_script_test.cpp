/*
 * Feeds short scripts, held as string literals, to parseInputScript and compares what comes back
 * with literal values. A result carries three lists: events in playing order, controllers declared
 * without a frame, and errors with the number of the line they came from. A bad line adds an error
 * and no event, and the lines after it are still read. Nothing is played back here, and the tests
 * share no state, so they can run in any order. The key lookup scriptKeyCode is also checked by
 * itself.
 */
#include "platform/win/input_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat::win {
namespace {

using K = RawInputEvent;

// One script line and the raw event it must turn into. A press has value 1 and a release 0. For a
// lost device, code tells what was lost (0 keyboard, 1 mouse, 2 controller) and device holds the
// controller's index, so "lose joy 4" gives device 4 and code 2.
struct RawCase {
    const char* line;
    uint32_t frame;
    int32_t kind;
    int32_t device;
    int32_t code;
    int32_t value;
};

TEST(InputScript, EventLinesBecomeRawEvents) {
    // Several rows sit on the last accepted value, such as controller 15, axis 7 and angle 35999.
    // The table of malformed lines further down holds the refused neighbours 16, 8 and 36000, so a
    // changed limit needs both tables edited. A centred hat is -1, which lies outside the angles.
    const RawCase cases[] = {
        {"frame 10 key down 0x1C", 10, K::kKey, 0, 0x1C, 1},
        {"frame 10 key up return", 10, K::kKey, 0, 0x1C, 0},
        {"frame 3 key down RCONTROL", 3, K::kKey, 0, 157, 1},
        {"frame 3 key down 1", 3, K::kKey, 0, 2, 1},  // the key "1", not code 1
        {"frame 3 key down 0xFF", 3, K::kKey, 0, 255, 1},
        {"frame 4 mouse down 3", 4, K::kMouseButton, 0, 3, 1},
        {"frame 4 mouse wheel -240", 4, K::kMouseWheel, 0, 0, -240},
        {"frame 20 joy 0 axis 1 -32768", 20, K::kJoyAxis, 0, 1, -32768},
        {"frame 20 joy 15 axis 7 32767", 20, K::kJoyAxis, 15, 7, 32767},
        {"frame 20 joy 2 button 31 down", 20, K::kJoyButton, 2, 31, 1},
        {"frame 20 joy 1 hat 3 35999", 20, K::kJoyHat, 1, 3, 35999},
        {"frame 20 joy 1 hat 0 center", 20, K::kJoyHat, 1, 0, -1},
        {"frame 31 lose keyboard", 31, K::kDeviceLost, 0, 0, 0},
        {"frame 31 lose mouse", 31, K::kDeviceLost, 0, 1, 0},
        {"frame 31 lose joy 4", 31, K::kDeviceLost, 4, 2, 0},
        {"  FRAME 7 KEY DOWN a   # comment", 7, K::kKey, 0, 0x1E, 1},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript s = parseInputScript(c.line);
        // The message is evaluated only when the check fails, and then errors has at least one
        // entry, so errors[0] exists.
        ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
        // Has to be an ASSERT: it leaves the test before events[0] is read from an empty list.
        ASSERT_EQ(s.events.size(), 1u);
        const ScriptEvent& e = s.events[0];
        EXPECT_EQ(e.kind, ScriptEvent::kInput);
        EXPECT_EQ(e.frame, c.frame);
        EXPECT_EQ(e.raw.kind, c.kind);
        EXPECT_EQ(e.raw.device, c.device);
        EXPECT_EQ(e.raw.code, c.code);
        EXPECT_EQ(e.raw.value, c.value);
    }
}

TEST(InputScript, WindowAndControllerEvents) {
    // The # inside the quoted name belongs to the name, whereas a bare # starts a comment. Both
    // mouse lines are on frame 5 and must come out in the order written.
    InputScript s = parseInputScript("frame 5 mouse move 5 -3\n"
                                     "frame 5 mouse pos 320 -5\n"
                                     "frame 6 focus off\n"
                                     "frame 7 focus on\n"
                                     "frame 8 close\n"
                                     "frame 9 quit -2\n"
                                     "frame 10 quit\n"
                                     "frame 11 joy 3 add name \"Pad # 2\" axes 8 buttons 32 hats 4 ffb\n"
                                     "frame 12 joy 3 remove\n");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.events.size(), 9u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::kMouseMove);
    EXPECT_EQ(s.events[0].x, 5);
    EXPECT_EQ(s.events[0].y, -3);
    EXPECT_EQ(s.events[1].kind, ScriptEvent::kMousePlace);
    EXPECT_EQ(s.events[1].frame, 5u);
    EXPECT_EQ(s.events[1].x, 320);
    EXPECT_EQ(s.events[1].y, -5);
    // Drops the mouse pos event once it is checked, so from here each index is one lower than the
    // script line's place: "focus off" is 1 and "joy 3 add" is 6. The erase must come before the
    // reference add is taken, because it invalidates references to later elements.
    s.events.erase(s.events.begin() + 1);
    EXPECT_EQ(s.events[1].kind, ScriptEvent::kFocus);
    EXPECT_EQ(s.events[1].value, 0);
    EXPECT_EQ(s.events[2].value, 1);
    EXPECT_EQ(s.events[3].kind, ScriptEvent::kClose);
    EXPECT_EQ(s.events[4].kind, ScriptEvent::kQuit);
    EXPECT_EQ(s.events[4].value, -2);
    // A quit without a number carries the value 0.
    EXPECT_EQ(s.events[5].value, 0);
    const ScriptEvent& add = s.events[6];
    EXPECT_EQ(add.kind, ScriptEvent::kControllerAdd);
    EXPECT_EQ(add.device, 3);
    EXPECT_STREQ(add.controller.name, "Pad # 2");
    EXPECT_EQ(add.controller.axes, 8);
    EXPECT_EQ(add.controller.buttons, 32);
    EXPECT_EQ(add.controller.hats, 4);
    EXPECT_TRUE(add.controller.forceFeedback);
    EXPECT_EQ(s.events[7].kind, ScriptEvent::kControllerRemove);
}

TEST(InputScript, TapsRelativeFramesAndOrder) {
    // A tap becomes a press on its frame and a release one frame later. "+2" counts from the frame
    // written on the line before, 10, and not from that tap's release at 11, so the mouse press
    // lands on 12.
    InputScript s = parseInputScript("frame 10 key tap ESCAPE\n"
                                     "frame +2 mouse tap 1\n"        // frame 12
                                     "frame 5 joy 0 button 0 tap\n"  // earlier frame: sorted before
                                     "frame +1 key down A\n");       // relative to the line before: 6
    ASSERT_TRUE(s.errors.empty());
    // Three taps give two events each and the single key press gives one.
    ASSERT_EQ(s.events.size(), 7u);
    // Sorted result: button press 5, button release 6, key A 6, ESCAPE 10 and 11, mouse 12 and 13.
    // Frame 6 occurs twice, and the order of the script decides between the two, which is why its
    // values read 0 and then 1.
    const uint32_t frames[] = {5, 6, 6, 10, 11, 12, 13};
    const int32_t values[] = {1, 0, 1, 1, 0, 1, 0};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.events[i].frame, frames[i]) << i;
        EXPECT_EQ(s.events[i].raw.value, values[i]) << i;
    }
    EXPECT_EQ(s.events[1].raw.kind, K::kJoyButton);  // the tap's release keeps its place after the press
    EXPECT_EQ(s.events[2].raw.kind, K::kKey);
}

TEST(InputScript, ControllerDeclarations) {
    // A joystick line has no frame and fills controllers instead of events. The second line gives
    // only an index, so its name must be the default one.
    InputScript s =
        parseInputScript("joystick 0 name \"Flight Stick\" axes 4 buttons 12 hats 1\njoystick 1\n");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.controllers.size(), 2u);
    EXPECT_STREQ(s.controllers[0].info.name, "Flight Stick");
    EXPECT_EQ(s.controllers[0].info.axes, 4);
    EXPECT_EQ(s.controllers[0].info.buttons, 12);
    EXPECT_EQ(s.controllers[0].info.hats, 1);
    EXPECT_FALSE(s.controllers[0].info.forceFeedback);
    EXPECT_EQ(s.controllers[1].index, 1);
    EXPECT_STREQ(s.controllers[1].info.name, "Joystick");
    EXPECT_TRUE(s.events.empty());
}

// An unknown key name is answered with the script's name of a key a keyboard prints so (ENTER is
// RETURN), then the names that begin with it, or else hold it.
TEST(InputScript, AnUnknownKeyNameNamesTheKeysItMayHaveMeant) {
    // The message repeats the word in the letter case it was typed in, and the order of the
    // suggestions is part of what is checked.
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"frame 1 key tap UP", "unknown key 'UP' (did you mean UPARROW?)"},
        {"frame 1 key tap down", "unknown key 'down' (did you mean DOWNARROW?)"},
        {"frame 1 key tap ARROW",
         "unknown key 'ARROW' (did you mean UPARROW, LEFTARROW, RIGHTARROW, DOWNARROW?)"},
        {"frame 1 key tap ENTER", "unknown key 'ENTER' (did you mean RETURN, NUMPADENTER?)"},
        {"frame 1 key tap ctrl", "unknown key 'ctrl' (did you mean LCONTROL, RCONTROL?)"},
        {"frame 1 key tap PageDown", "unknown key 'PageDown' (did you mean PGDN?)"},
        {"frame 1 key tap NOSUCHKEY", "unknown key 'NOSUCHKEY'"},
    };
    for (const auto& c : cases) {
        const InputScript s = parseInputScript(c.line);
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_NE(s.errors[0].message.find(c.says), std::string::npos) << s.errors[0].message;
        // The search above is for a part of the message, so the NOSUCHKEY row would pass even with
        // a suggestion after it. Rows without a bracket therefore also check that none is offered.
        if (std::string(c.says).find('(') == std::string::npos) {
            EXPECT_EQ(s.errors[0].message.find("did you mean"), std::string::npos) << s.errors[0].message;
        }
    }
}

TEST(InputScript, MalformedLinesAreReportedAndSkipped) {
    // Each row must be a single line that causes exactly one error, since the checks below pair
    // bad[i] with errors[i] by position.
    const char* bad[] = {
        "key down A",                    // no frame
        "frame",                         // no number
        "frame x key down A",            // bad number
        "frame -1 key down A",           // negative frame
        "frame 010 key down A",          // leading zero
        "frame 1 key press A",           // unknown action
        "frame 1 key down NOSUCHKEY",    // unknown key
        "frame 1 key down 0x100",        // code out of range
        "frame 1 key down A extra",      // trailing word
        "frame 1 mouse down 4",          // button out of range
        "frame 1 mouse move 5",          // missing y
        "frame 1 joy 16 axis 0 0",       // controller out of range
        "frame 1 joy 0 axis 8 0",        // axis out of range
        "frame 1 joy 0 axis 0 40000",    // value out of range
        "frame 1 joy 0 hat 0 36000",     // hat out of range
        "frame 1 joy 0 add axes 9",      // too many axes
        "frame 1 joy 0 add colour red",  // unknown property
        "frame 1 focus maybe",
        "frame 1 lose printer",
        "frame 1 teleport",
        "joystick 0 name \"unterminated",
        "bogus line",
        "wait onlyfile",        // no text
        "wait \"\" text",       // empty file name
        "wait file \"\"",       // empty text
        "wait file text more",  // trailing word
    };
    // Good lines stand before and after the bad ones to show that reading goes on past errors.
    std::string text = "frame 1 key down A\n";
    for (const char* line : bad) text += std::string(line) + "\n";
    text += "frame 2 key up A";  // last line without a newline
    InputScript s = parseInputScript(text);
    ASSERT_EQ(s.errors.size(), sizeof(bad) / sizeof(bad[0]));
    for (size_t i = 0; i < s.errors.size(); ++i) {
        EXPECT_EQ(s.errors[i].line, static_cast<int>(i) + 2) << bad[i];
        EXPECT_FALSE(s.errors[i].message.empty());
    }
    // Only the two good lines leave events. A line that goes wrong at its last word, such as "key
    // down A extra", must not leave a key press behind.
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].frame, 2u);
}

TEST(InputScript, WaitLinesHoldAtTheLatestFrameBefore) {
    // A wait has no frame of its own and takes the latest one reached so far, here 6 from the
    // tap's release. It then acts as a barrier: "+2" counts from it and gives 8, and "frame 3" is
    // raised to 6 and placed after the wait, not sorted ahead of it.
    InputScript s = parseInputScript("frame 5 key tap A\n"                                // 5 and 6
                                     "wait \"/tmp/a log.txt\" \"Network: joined # x\"\n"  // holds at 6
                                     "frame +2 key down B\n"                              // 2 after the wait
                                     "frame 3 quit 0\n");                                 // right after it
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    ASSERT_EQ(s.events.size(), 5u);
    const int32_t kinds[] = {ScriptEvent::kInput, ScriptEvent::kInput, ScriptEvent::kWait, ScriptEvent::kQuit,
                             ScriptEvent::kInput};
    const uint32_t frames[] = {5, 6, 6, 6, 8};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
        EXPECT_EQ(s.events[i].frame, frames[i]) << i;
    }
    // The quotes are taken off, while the blanks and the # between them stay.
    EXPECT_EQ(s.events[2].file, "/tmp/a log.txt");
    EXPECT_EQ(s.events[2].text, "Network: joined # x");
    EXPECT_EQ(s.events[2].line, 2);
}

// A token is either a key name, in any letter case, or a code written with 0x. Anything else gives
// -1.
TEST(InputScript, KeyTokens) {
    EXPECT_EQ(scriptKeyCode("ESCAPE"), 1);
    EXPECT_EQ(scriptKeyCode("escape"), 1);
    EXPECT_EQ(scriptKeyCode("0x01"), 1);
    // A single digit is the name of a key, so "0" is the key with code 11 and not code 0.
    EXPECT_EQ(scriptKeyCode("0"), 11);
    EXPECT_EQ(scriptKeyCode("APPS"), 221);
    EXPECT_EQ(scriptKeyCode("0x"), -1);
    EXPECT_EQ(scriptKeyCode(""), -1);
    // Decimal codes are refused: code 28 has to be written 0x1C or RETURN.
    EXPECT_EQ(scriptKeyCode("28"), -1);
}

}  // namespace
}  // namespace plat::win
