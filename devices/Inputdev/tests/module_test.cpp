// The module loaded for real: start, registration, devices found, and a start without a window.
#include <gtest/gtest.h>

#include "devices/Inputdev/tests/inputdev_host.h"

namespace inputdev::testing {
namespace {

TEST(InputdevModule, StartsWithTheWindowsDevicesAndEndsCleanly) {
    HostOptions o;
    // The second controller gets only a name, so its axes and buttons are left to the defaults of
    // the script.
    o.script = "joystick 0 name \"Flight Stick\" axes 4 buttons 12 hats 1\n"
               "joystick 1 name \"Pad\"\n";
    // Keeps the host from calling inpInitialize, so that the state between loading and
    // initializing can be looked at.
    o.initialize = false;
    InputdevHost host(o);
    InpInterface* inp = host.inp;
    ASSERT_NE(inp, nullptr);
    EXPECT_TRUE(host.log.contains("InputManager DLL (Inputdev) Initialized..."));
    EXPECT_EQ(inp->inpIsInitialized(), 0);
    // The devices are already found when the module is loaded: these queries answer although
    // inpIsInitialized is still 0.
    EXPECT_EQ(inp->inpHasKeyboard(), 1);
    EXPECT_EQ(inp->inpHasMouse(), 1);
    EXPECT_EQ(inp->inpGetNumJoysticks(), 2);
    EXPECT_EQ(inp->inpIsJoystickEnabled(0), 1);
    EXPECT_EQ(inp->inpIsJoystickEnabled(1), 1);
    EXPECT_EQ(inp->inpIsJoystickEnabled(2), 0);
    EXPECT_EQ(inp->inpIsJoystickEnabled(-1), 0);
    EXPECT_EQ(inp->inpHasTrackIR(), 0);  // no Tracker.ini
    // The mouse area is the screen; the position starts at its centre.
    int half[2] = {}, position[2] = {};
    EXPECT_EQ(inp->inpGetMouseHalfArea(half), half);
    // The area ends at the last pixel of a 1024 x 768 screen, so the halves are 511 and 383, the
    // same as the centre because the area starts at 0, 0.
    EXPECT_EQ(half[0], 1023 / 2);
    EXPECT_EQ(half[1], 767 / 2);
    inp->inpGetMousePosition(position);
    EXPECT_EQ(position[0], 511);
    EXPECT_EQ(position[1], 383);
    // Nothing is polled before inpInitialize.
    host.frames(2);
    EXPECT_TRUE(InputdevHost::takeEvents().empty());
    EXPECT_EQ(inp->inpInitialize(1), 1);
    EXPECT_EQ(inp->inpIsInitialized(), 1);
    // The closing message is written while the module unloads. The log belongs to the host and can
    // still be read, but inp must not be used after this line.
    host.unload();
    EXPECT_TRUE(host.log.contains("InputManager DLL (Inputdev) Deinitialized..."));
}

TEST(InputdevModule, WithoutAWindowEveryDeviceIsAbsentAndQueriesAnswerZero) {
    HostOptions o;
    // A controller and a key press are scripted on purpose: the zeros below then come from the
    // missing window and not from an idle script.
    o.script = "joystick 0\nframe 2 key down A\n";
    o.withWindow = false;
    InputdevHost host(o);
    InpInterface* inp = host.inp;
    ASSERT_NE(inp, nullptr);
    EXPECT_TRUE(host.log.contains("Unable to create Inputdev8 Object! <HRESULT: -2>"));
    // With the application set active, inactivity cannot be the reason for the missing messages.
    host.app.appSetActive(1);
    host.frames(3);
    EXPECT_TRUE(InputdevHost::takeEvents().empty());
    EXPECT_EQ(inp->inpHasKeyboard(), 0);
    EXPECT_EQ(inp->inpHasMouse(), 0);
    EXPECT_EQ(inp->inpGetNumJoysticks(), 0);
    const ControlDescriptor key{kControlKey, 0, 30, 1};
    EXPECT_EQ(inp->inpIsControlAvailable(&key), 1);  // a key may always be bound
    EXPECT_EQ(inp->inpGetControlValue(&key), 0);
    char name[32] = "unchanged";
    EXPECT_EQ(inp->inpGetControlName(&key, name, sizeof name), 0);
    EXPECT_EQ(inp->inpGetElementName(&key, name, sizeof name), 0);
    // Starting from 7 shows that the call writes zeros even when there is no controller.
    int xy[2] = {7, 7};
    inp->inpGetJoystickXY(xy, 0);
    EXPECT_EQ(xy[0], 0);
    EXPECT_EQ(xy[1], 0);
    // The text conversions need no device.
    EXPECT_STREQ(inp->inpControlToText(&key), "A");
}

TEST(InputdevModule, DevicesAreReleasedWhileTheApplicationIsInactive) {
    HostOptions o;
    o.script = "frame 2 focus off\n"
               "frame 3 key down B\n"  // typed while another window is in front
               "frame 4 focus on\n"
               "frame 5 key down C\n";
    InputdevHost host(o);
    host.frames(3);
    EXPECT_EQ(host.app.appIsActive(), 0);
    EXPECT_TRUE(InputdevHost::takeEvents().empty());
    // Frames 4 and 5 bring the focus back and press C. B is still held in the script at that
    // point, yet its press is not reported afterwards.
    host.frames(2);
    EXPECT_EQ(InputdevHost::takeEvents(), (Messages{{kControlKey, 0, 46, 1}}));
    EXPECT_EQ(host.inp->inpIsKeyDown(48), 0);  // B never reached the manager
    // Giving up and regaining the devices is normal, so no log line may speak of a lost device; a
    // failing line is printed in full.
    for (const std::string& line : host.log.lines) EXPECT_EQ(line.find("lost"), std::string::npos) << line;
}

}  // namespace
}  // namespace inputdev::testing
