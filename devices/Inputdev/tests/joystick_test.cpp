// Controllers driven by the headless input script: the axis-movement rule, flushing, hats at
// their boundaries, lost devices acquired again, and the axis properties.
#include <gtest/gtest.h>

#include <string>

#include "devices/Inputdev/tests/inputdev_host.h"

namespace inputdev::testing {
namespace {

constexpr const char* kSticks = "joystick 0 name \"Flight Stick\" axes 8 buttons 12 hats 2\n"
                                "joystick 1 name \"Pad\" axes 2 buttons 4\n";

// Raw axis values and what they read in the default range -10000..10000.
constexpr int kRaw2999 = 9827;
constexpr int kRaw3001 = 9833;

TEST(InputJoystick, AxisMovementRuleWithTheDefaultThreshold) {
    HostOptions o;
    o.script = std::string(kSticks) +
               "frame 2 joy 0 axis 2 3000\n"
               "frame 3 joy 0 axis 2 6000\n"
               "frame 4 joy 0 axis 2 " +
               std::to_string(kRaw2999) +
               "\n"
               "frame 6 joy 0 axis 2 " +
               std::to_string(kRaw3001) +
               "\n"
               "frame 8 key down LSHIFT\n"
               "frame 8 joy 0 axis 2 -32768\n"
               "frame 9 joy 1 axis 1 32767\n";
    InputdevHost host(o);
    const Messages expected[] = {
        {},
        {},
        {},
        {},
        {},                                  // frames 1..5: drifting from 0 to 2999 reports nothing
        {{4, 0, 2, 1}},                      // 6: 3001 is beyond the threshold: started moving
        {{4, 0, 2, 0}},                      // 7: one quiet poll: came to rest
        {{1, 0, 42, 1}},                     // 8: the key message goes to the event function...
        {{4, 0, 2, 0x10}, {4, 1, 1, 0x11}},  // 9: ...the axes carry the held modifier
        {{4, 1, 1, 0x10}},
    };
    int frame = 0;
    for (const Messages& m : expected) {
        ++frame;
        host.frames(1);
        Messages axes = InputdevHost::takeAxisEvents();
        Messages events = InputdevHost::takeEvents();
        if (frame == 4 || frame == 6) {
            EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 2), frame == 4 ? 2999 : 3001);
        }
        if (frame == 8) {
            EXPECT_EQ(events, m);
            // The axis moved a long way in frame 8 as well: started moving, with SHIFT held.
            EXPECT_EQ(axes, (Messages{{4, 0, 2, 0x11}}));
        } else {
            EXPECT_EQ(axes, m) << "frame " << frame;
            EXPECT_TRUE(events.empty()) << "frame " << frame;
        }
    }
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 2), -10000);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(1, 1), 10000);
    int xy[2] = {};
    EXPECT_EQ(host.inp->inpGetJoystickXY(xy, 1), xy);
    EXPECT_EQ(xy[1], 10000);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 8), 0);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(2, 0), 0);
}

TEST(InputJoystick, FlushStartsAFirstPollAndForgetsButtonsAndHats) {
    HostOptions o;
    o.script = std::string(kSticks) + "frame 2 joy 0 button 3 down\n"
                                      "frame 2 joy 0 hat 0 9000\n"
                                      "frame 2 joy 0 axis 1 20000\n"
                                      "frame 2 joy 1 button 0 down\n";
    InputdevHost host(o);
    host.frames(2);
    EXPECT_EQ(InputdevHost::takeEvents(), (Messages{{5, 0, 3, 1}, {6, 0, 0, 3}, {5, 1, 0, 1}}));
    EXPECT_EQ(InputdevHost::takeAxisEvents(), (Messages{{4, 0, 1, 1}}));
    host.inp->inpFlushInput();
    EXPECT_EQ(host.inp->inpGetJoystickButton(0, 3), 0);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 1), 0);
    host.frames(1);
    // Held through the flush: reported again; the axis is only looked at.
    EXPECT_EQ(InputdevHost::takeEvents(), (Messages{{5, 0, 3, 1}, {6, 0, 0, 3}, {5, 1, 0, 1}}));
    EXPECT_TRUE(InputdevHost::takeAxisEvents().empty());
    host.frames(2);
    EXPECT_TRUE(InputdevHost::takeEvents().empty());
    EXPECT_TRUE(InputdevHost::takeAxisEvents().empty());
    EXPECT_EQ(host.inp->inpGetJoystickButton(0, 3), 1);
    EXPECT_EQ(host.inp->inpGetJoystickButton(0, 12), 0);  // outside the button count
    EXPECT_EQ(host.inp->inpGetJoystickButton(0, -1), 0);
}

TEST(InputJoystick, HatDirectionsAtTheirBoundaries) {
    const struct {
        const char* value;
        int direction;
    } steps[] = {
        {"2249", 1},  {"2250", 2},  {"6750", 3},   {"6749", 2}, {"33749", 8}, {"33750", 1},
        {"29249", 7}, {"29250", 8}, {"center", 0}, {"0", 1},    {"35999", 1}, {"18000", 5},
    };
    std::string script = kSticks;
    int frame = 1;
    for (const auto& s : steps)
        script += "frame " + std::to_string(++frame) + " joy 0 hat 1 " + s.value + "\n";
    HostOptions o;
    o.script = script;
    InputdevHost host(o);
    host.frames(1);
    int previous = 0;
    for (const auto& s : steps) {
        host.frames(1);
        const Messages expected = s.direction == previous ? Messages{} : Messages{{6, 0, 1, s.direction}};
        EXPECT_EQ(InputdevHost::takeEvents(), expected) << s.value;
        EXPECT_EQ(host.inp->inpGetJoystickPOV(0, 1), s.direction) << s.value;
        EXPECT_EQ(host.inp->inpGetJoystickPOV(0, 0), 0);
        for (int d = 1; d <= 8; ++d) {
            const ControlDescriptor hat{kControlJoystickHat, 0, 1, d};
            EXPECT_EQ(host.inp->inpGetControlValue(&hat), d == s.direction ? 1 : 0) << s.value << " " << d;
        }
        previous = s.direction;
    }
    EXPECT_EQ(host.inp->inpGetJoystickPOV(0, 2), 0);  // outside the hat count
    EXPECT_EQ(host.inp->inpGetJoystickPOV(1, 0), 0);  // the pad has no hat
}

TEST(InputJoystick, LostDevicesAreAcquiredAgain) {
    HostOptions o;
    o.script = std::string(kSticks) + "frame 2 lose keyboard\n"
                                      "frame 2 lose mouse\n"
                                      "frame 2 lose joy 0\n"
                                      "frame 3 key down A\n"
                                      "frame 3 mouse down 0\n"
                                      "frame 3 joy 0 button 0 down\n"
                                      "frame 4 joy 0 remove\n"
                                      "frame 6 joy 0 add name \"Flight Stick\" axes 8 buttons 12 hats 2\n"
                                      "frame 7 joy 0 button 1 down\n";
    InputdevHost host(o);
    host.frames(2);
    const char* lost[] = {"...Keyboard Device is lost, attempting to re-aquire...",
                          "...Mouse Device is lost, attempting to re-acquire...",
                          "...Joystick Device 0 is lost!, attempting to re-aquire..."};
    for (const char* line : lost) EXPECT_EQ(host.log.countOf(line), 1) << line;
    EXPECT_TRUE(InputdevHost::takeEvents().empty());
    host.frames(1);
    EXPECT_EQ(InputdevHost::takeEvents(), (Messages{{1, 0, 30, 1}, {3, 0, 0, 1}, {5, 0, 0, 1}}));
    // Unplugged: every poll tries again and fails until the controller is back.
    host.frames(2);
    EXPECT_EQ(host.log.countOf("...failed to re-acquire Joystick Device 0! <HRESULT: -12>"), 2);
    host.frames(3);
    EXPECT_EQ(host.log.countOf("...failed to re-acquire Joystick Device 0! <HRESULT: -12>"), 2);
    EXPECT_EQ(InputdevHost::takeEvents(), (Messages{{5, 0, 1, 1}}));
    EXPECT_EQ(host.log.countOf("...Keyboard Device is lost, attempting to re-aquire..."), 1);
}

TEST(InputJoystick, AxisPropertiesReleaseTheDeviceAndSetTheThreshold) {
    HostOptions o;
    o.script = std::string(kSticks) +
               "frame 4 joy 0 axis 0 3277\n"   // 550 in the range 0..1000
               "frame 4 joy 0 axis 1 9830\n"   // 30 %: inside a dead zone of 50 %
               "frame 4 joy 0 axis 2 16384\n"  // 50 %: full deflection at a saturation of 50 %
               "frame 4 joy 0 axis 3 " +
               std::to_string(kRaw3001) +
               "\n"
               "frame 4 joy 1 axis 0 32767\n"
               "frame 5 joy 0 axis 0 3343\n";  // 551
    InputdevHost host(o);
    host.inp->inpSetJoystickAxisRange(0, 0, 0, 1000);  // threshold 50
    host.inp->inpSetJoystickDeadZone(0, 1, 5000);
    host.inp->inpSetJoystickSaturation(0, 2, 5000);
    host.inp->inpSetJoystickAxisRange(0, 3, 100, 100);  // refused: the threshold stays 3000
    host.inp->inpSetJoystickAxisRange(1, 6, 0, 10);     // the pad has no slider: nothing happens
    host.inp->inpSetJoystickAxisRange(5, 0, 0, 10);
    host.inp->inpSetJoystickDeadZone(-1, 0, 10);
    host.frames(1);
    EXPECT_EQ(host.log.countOf("...Joystick Device 0 is lost!, attempting to re-aquire..."), 1);
    EXPECT_EQ(host.log.countOf("...Joystick Device 1 is lost!, attempting to re-aquire..."), 0);
    host.frames(1);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 0), 500);  // the centre of the new range
    EXPECT_EQ(InputdevHost::takeAxisEvents(), (Messages{{4, 0, 0, 1}}));
    host.inp->inpFlushInput();
    host.frames(1);  // frame 3: the first poll after the flush only looks
    EXPECT_EQ(InputdevHost::takeAxisEvents(), Messages{});
    host.frames(1);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 0), 550);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 1), 0);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 2), 10000);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(0, 3), 3001);
    EXPECT_EQ(host.inp->inpGetJoystickAxis(1, 0), 10000);
    // X moved exactly the threshold of 50: nothing; Rx moved beyond the unchanged 3000.
    EXPECT_EQ(InputdevHost::takeAxisEvents(), (Messages{{4, 0, 2, 1}, {4, 0, 3, 1}, {4, 1, 0, 1}}));
    host.frames(1);
    EXPECT_EQ(InputdevHost::takeAxisEvents(),
              (Messages{{4, 0, 0, 1}, {4, 0, 2, 0}, {4, 0, 3, 0}, {4, 1, 0, 0}}));
}

}  // namespace
}  // namespace inputdev::testing
