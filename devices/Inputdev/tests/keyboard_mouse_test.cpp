// Keyboard and mouse driven by the headless input script through the loaded module.
#include <gtest/gtest.h>

#include "devices/Inputdev/tests/inputdev_host.h"

namespace inputdev::testing {
namespace {

// Runs frames 1..n and compares the messages of each frame with the expected ones.
struct FrameMessages {
    // Entries must stand in ascending frame order: expectFrames looks only at the next unmatched
    // entry, so one that is out of order or lies beyond lastFrame is never compared.
    int frame;
    Messages events;
    Messages axisEvents;
};

// Frames that are not listed are compared with empty messages, so a test also fails on a message
// that comes too early, too late or twice.
void expectFrames(InputdevHost& host, const std::vector<FrameMessages>& expected, int lastFrame) {
    size_t next = 0;
    for (int frame = 1; frame <= lastFrame; ++frame) {
        host.frames(1);
        // Both lists are taken on every frame, listed or not, so that the messages of one frame
        // are not counted for the next.
        Messages events = InputdevHost::takeEvents(), axes = InputdevHost::takeAxisEvents();
        // The bound is tested first because next stands one past the end once the last entry has
        // matched.
        const bool listed = next < expected.size() && expected[next].frame == frame;
        EXPECT_EQ(events, listed ? expected[next].events : Messages{}) << "frame " << frame;
        EXPECT_EQ(axes, listed ? expected[next].axisEvents : Messages{}) << "frame " << frame;
        if (listed) ++next;
    }
}

TEST(InputKeyboard, BufferedKeysCarryTheModifiersHeldAtTheirTime) {
    HostOptions o;
    o.script = "frame 2 key down LSHIFT\n"
               "frame 2 key down A\n"
               "frame 3 key down RSHIFT\n"
               "frame 3 key up LSHIFT\n"
               "frame 4 key up A\n"
               "frame 4 key up RSHIFT\n"
               "frame 5 key down RCONTROL\n"
               "frame 5 key down RALT\n"
               "frame 5 key down F1\n"
               "frame 6 key down E\n"  // pressed and released within one frame: both reported
               "frame 6 key up E\n"
               "frame 7 key tap Q\n";  // down in frame 7, up in frame 8
    InputdevHost host(o);
    // A message holds type, device, code and flags. In the flags 0x01 means pressed, 0x10 SHIFT,
    // 0x20 CTRL and 0x40 ALT. In frame 5 RCONTROL gives 0x01, RALT then 0x01 + 0x20 = 0x21, and F1
    // with both held 0x01 + 0x20 + 0x40 = 0x61.
    const std::vector<FrameMessages> expected = {
        {2, {{1, 0, 42, 0x01}, {1, 0, 30, 0x11}}, {}},  // own pair left out; A carries SHIFT
        {3, {{1, 0, 54, 0x01}, {1, 0, 42, 0x00}}, {}},  // both shift keys leave the SHIFT bit out
        {4, {{1, 0, 30, 0x10}, {1, 0, 54, 0x00}}, {}},
        {5, {{1, 0, 157, 0x01}, {1, 0, 184, 0x21}, {1, 0, 59, 0x61}}, {}},
        {6, {{1, 0, 18, 0x61}, {1, 0, 18, 0x60}}, {}},
        {7, {{1, 0, 16, 0x61}}, {}},
        {8, {{1, 0, 16, 0x60}}, {}},
    };
    // The ninth frame has no entry: it shows that nothing follows the release of Q.
    expectFrames(host, expected, 9);
    // RCONTROL (157) is never released by the script, while A (30) went up in frame 4. Codes 256
    // and -1 lie outside the key table and read 0.
    EXPECT_EQ(host.inp->inpIsKeyDown(157), 1);
    EXPECT_EQ(host.inp->inpIsKeyDown(30), 0);
    EXPECT_EQ(host.inp->inpIsKeyDown(256), 0);
    EXPECT_EQ(host.inp->inpIsKeyDown(-1), 0);
}

TEST(InputKeyboard, ADescriptorCountsOnlyWithExactlyItsModifiersHeld) {
    HostOptions o;
    o.script = "frame 1 key down LSHIFT\n"
               "frame 1 key down A\n"
               "frame 2 key down LCONTROL\n"
               "frame 3 key up LSHIFT\n"
               "frame 3 key up LCONTROL\n";
    InputdevHost host(o);
    // A stays down from frame 1 on, so only the modifiers change: SHIFT in frame 1, SHIFT and CTRL
    // in frame 2, none in frame 3. CTRL+A stays 0 because CTRL is never held without SHIFT, and
    // SHIFT+B because B is never pressed.
    const struct {
        const char* text;
        int values[3];  // after frames 1, 2, 3
    } cases[] = {
        {"SHIFT+A", {1, 0, 0}}, {"CTRL+SHIFT+A", {0, 1, 0}}, {"A", {0, 0, 1}},
        {"CTRL+A", {0, 0, 0}},  {"SHIFT+B", {0, 0, 0}},
    };
    for (int frame = 0; frame < 3; ++frame) {
        host.frames(1);
        for (const auto& c : cases) {
            ControlDescriptor d{};
            // The text is converted again into a zeroed descriptor each time, so a changed value
            // can come only from the keys held in that frame.
            host.inp->inpTextToControl(&d, c.text);
            EXPECT_EQ(host.inp->inpGetControlValue(&d), c.values[frame]) << c.text << " frame " << frame + 1;
        }
    }
    EXPECT_EQ(host.inp->inpGetControlValue(nullptr), 0);
}

TEST(InputMouse, SwappedButtonsAndModifiersInButtonMessages) {
    HostOptions o;
    // The swap exchanges buttons 0 and 1 only; buttons 2 and 3 keep their numbers in the messages
    // and in inpGetMouseButton.
    o.window.swapButtons = true;
    o.script = "frame 2 mouse down 0\n"  // the left button counts as button 1
               "frame 2 mouse down 2\n"
               "frame 3 key down LCONTROL\n"
               "frame 3 mouse up 0\n"
               "frame 3 mouse down 1\n"  // the right button counts as button 0
               "frame 3 mouse tap 3\n";
    InputdevHost host(o);
    host.frames(2);
    EXPECT_EQ(InputdevHost::takeEvents(), (Messages{{3, 0, 1, 1}, {3, 0, 2, 1}}));
    EXPECT_EQ(host.inp->inpGetMouseButton(1), 1);
    EXPECT_EQ(host.inp->inpGetMouseButton(0), 0);
    // Frames 3 and 4 run together because the tap of button 3 needs both: its press comes in frame
    // 3 and its release in frame 4. LCONTROL goes down first, so each later mouse message carries
    // 0x20, the releases without the 0x01.
    host.frames(2);
    EXPECT_EQ(InputdevHost::takeEvents(),
              (Messages{{1, 0, 29, 1}, {3, 0, 1, 0x20}, {3, 0, 0, 0x21}, {3, 0, 3, 0x21}, {3, 0, 3, 0x20}}));
    EXPECT_EQ(host.inp->inpGetMouseButton(0), 1);
    EXPECT_EQ(host.inp->inpGetMouseButton(4), 0);
    EXPECT_EQ(host.inp->inpGetMouseButton(-1), 0);
}

TEST(InputMouse, PositionStaysInTheAreaWheelAccumulatesAndMovementFollowsTheThreshold) {
    HostOptions o;
    o.script = "frame 2 mouse move 10 0\n"  // exactly the threshold: nothing
               "frame 3 mouse move 1 0\n"   // beyond it: x starts moving
               "frame 5 mouse wheel 120\n"
               "frame 6 mouse move -1000 -1000\n"
               "frame 7 mouse wheel 32767\n"
               "frame 7 mouse wheel 32767\n"
               "frame 8 mouse move 5000 5000\n";
    InputdevHost host(o);
    // Left, top, right and bottom. The right and bottom edges are inclusive: the move by 5000 in
    // frame 8 ends exactly on 639, 479.
    const int area[4] = {40, 30, 639, 479};
    host.inp->inpSetMouseArea(area);
    const int start[2] = {100, 100};
    host.inp->inpSetMousePosition(start);
    // An axis message is sent when a movement starts (1) and in the first frame without it (0),
    // not for each step. The wheel sum after frame 7 is 120 + 32767 + 32767 = 65654.
    const struct {
        Messages axisEvents;
        int x, y, wheel;  // after the frame
    } frames[] = {
        {{}, 100, 100, 0},                                            // 1: the first poll only looks
        {{}, 110, 100, 0},                                            // 2
        {{{2, 0, 0, 1}}, 111, 100, 0},                                // 3
        {{{2, 0, 0, 0}}, 111, 100, 0},                                // 4
        {{{2, 0, 2, 1}}, 111, 100, 120},                              // 5
        {{{2, 0, 0, 1}, {2, 0, 1, 1}, {2, 0, 2, 0}}, 40, 30, 120},    // 6: held at the top left
        {{{2, 0, 0, 0}, {2, 0, 1, 0}, {2, 0, 2, 1}}, 40, 30, 65654},  // 7: the wheel is not held
        {{{2, 0, 0, 1}, {2, 0, 1, 1}, {2, 0, 2, 0}}, 639, 479, 65654},
    };
    int frame = 0;
    for (const auto& f : frames) {
        ++frame;
        host.frames(1);
        EXPECT_EQ(InputdevHost::takeAxisEvents(), f.axisEvents) << "frame " << frame;
        int p[2] = {};
        // The call fills the caller's array and returns the same pointer.
        EXPECT_EQ(host.inp->inpGetMousePosition(p), p);
        EXPECT_EQ(p[0], f.x) << "frame " << frame;
        EXPECT_EQ(p[1], f.y) << "frame " << frame;
        EXPECT_EQ(host.inp->inpGetMouseAxis(0), f.x);
        EXPECT_EQ(host.inp->inpGetMouseAxis(2), f.wheel) << "frame " << frame;
    }
    EXPECT_TRUE(InputdevHost::takeEvents().empty());
    EXPECT_EQ(host.inp->inpGetMouseAxis(3), 0);
    int half[2] = {};
    host.inp->inpGetMouseHalfArea(half);
    // Half the extent is 299 by 224, whereas the centre below is 339, 254, because the area does
    // not begin at 0, 0.
    EXPECT_EQ(half[0], (639 - 40) / 2);
    EXPECT_EQ(half[1], (479 - 30) / 2);
    // Centring also sets the wheel back to 0, from the 65654 it had gathered.
    host.inp->inpCenterMouse();
    int p[2] = {};
    host.inp->inpGetMousePosition(p);
    EXPECT_EQ(p[0], (40 + 639) / 2);
    EXPECT_EQ(p[1], (30 + 479) / 2);
    EXPECT_EQ(host.inp->inpGetMouseAxis(2), 0);
    // A flush also ends the movement: the jump to the centre is never reported.
    host.inp->inpFlushInput();
    host.frames(2);
    EXPECT_TRUE(InputdevHost::takeAxisEvents().empty());
}

}  // namespace
}  // namespace inputdev::testing
