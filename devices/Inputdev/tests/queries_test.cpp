// Availability, values and names by descriptor: descriptors from control files are checked before
// they index anything.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/Inputdev/tests/inputdev_host.h"

namespace inputdev::testing {
namespace {

// The highest valid codes follow from these counts: axis 3, button 11 and hat 0 on device 0, axis
// 1 and button 3 on device 1, which has no hat. The tables below test the last valid code and the
// one after it.
constexpr const char* kDevices = "joystick 0 name \"Flight Stick\" axes 4 buttons 12 hats 1\n"
                                 "joystick 1 name \"Pad\" axes 2 buttons 4\n";

// Fixes the mouse at three buttons, so code 2 is the last that exists and code 3 must be refused.
HostOptions threeButtonMouse(const std::string& script) {
    HostOptions o;
    o.script = script;
    o.window.mouseButtons = 3;
    return o;
}

TEST(InputQueries, AvailabilityForKeysAndTrackerAxesAlwaysElseOnlyForElementsThatExist) {
    InputdevHost host(threeButtonMouse(kDevices));
    // A descriptor holds type, device, code and flags. The types are 1 key, 2 mouse axis, 3 mouse
    // button, 4 controller axis, 5 controller button, 6 hat and 7 tracker axis; 0, 8 and -1 are no
    // type.
    const struct {
        ControlDescriptor control;
        int available;
    } cases[] = {
        {{1, 0, 30, 1}, 1}, {{1, 0, 255, 1}, 1}, {{1, 0, 256, 1}, 1},  {{1, 0, -1, 1}, 1},
        {{2, 0, 0, 0}, 1},  {{2, 0, 2, 0}, 1},   {{2, 0, 3, 0}, 0},    {{2, 0, -1, 0}, 0},
        {{3, 0, 2, 1}, 1},  {{3, 0, 3, 1}, 0},   {{3, 0, -1, 1}, 0},  // three buttons
        {{4, 0, 3, 0}, 1},  {{4, 0, 4, 0}, 0},   {{4, 0, 8, 0}, 0},    {{4, 0, -1, 0}, 0},
        {{4, 1, 1, 0}, 1},  {{4, 1, 2, 0}, 0},   {{4, 2, 0, 0}, 0},    {{4, -1, 0, 0}, 0},
        {{5, 0, 11, 1}, 1}, {{5, 0, 12, 1}, 0},  {{5, 0, -1, 1}, 0},   {{5, 1, 3, 1}, 1},
        {{6, 0, 0, 1}, 1},  {{6, 0, 0, 8}, 1},   {{6, 0, 0, 0x18}, 1}, {{6, 0, 0, 0}, 0},
        {{6, 0, 0, 9}, 0},  {{6, 0, 1, 1}, 0},   {{6, 0, -1, 1}, 0},   {{6, 1, 0, 1}, 0},
        {{7, 0, 0, 0}, 1},  {{7, 0, 1, 0}, 1},   {{7, 0, 2, 0}, 0},    {{7, 0, -1, 0}, 0},  // no tracker
        {{0, 0, 0, 0}, 0},  {{8, 0, 0, 0}, 0},   {{-1, 0, 0, 0}, 0},
    };
    // For a hat the low four bits of the flags are the direction, 1 to 8, with the modifiers above
    // them. So 0x18 is direction 8 with SHIFT and is available, while 0 and 9 name no direction.
    for (const auto& c : cases) {
        const ControlDescriptor& d = c.control;
        EXPECT_EQ(host.inp->inpIsControlAvailable(&d), c.available)
            << d.type << " " << d.device << " " << d.code << " " << d.flags;
    }
    EXPECT_EQ(host.inp->inpIsControlAvailable(nullptr), 0);
    // Keys outside the key table and tracker axes without a tracker may be bound but read nothing.
    for (const ControlDescriptor d :
         {ControlDescriptor{1, 0, 256, 1}, ControlDescriptor{1, 0, -1, 1}, ControlDescriptor{7, 0, 1, 0}})
        EXPECT_EQ(host.inp->inpGetControlValue(&d), 0) << d.type << " " << d.code;
    // Texts naming element -1 or a hat without a direction name nothing available.
    for (const char* text : {"MOUSE_BUTTON00", "JOYSTICK01_BUTTON00", "JOYSTICK00_X-AXIS", "JOYSTICK01_POV01",
                             "JOYSTICK01_POV01_CENTER", "JOYSTICK01_POV00_UP", "MOUSE_BUTTON"}) {
        // Numbers in texts count from 1 and codes from 0, so BUTTON00 becomes code -1 and
        // JOYSTICK00 device -1. The descriptor starts zeroed, with type 0, so nothing is carried
        // over from the text before.
        ControlDescriptor d{};
        host.inp->inpTextToControl(&d, text);
        EXPECT_EQ(host.inp->inpIsControlAvailable(&d), 0) << text;
        EXPECT_EQ(host.inp->inpGetControlValue(&d), 0) << text;
    }
    // A disabled controller is skipped by queries; enabling it again brings it back.
    const ControlDescriptor button{5, 0, 11, 1};
    // Disabling hides the controller from queries but keeps its place in the list, which is why
    // the same descriptor works again once it is enabled.
    host.inp->inpEnableJoystick(0, 0);
    EXPECT_EQ(host.inp->inpIsJoystickEnabled(0), 0);
    EXPECT_EQ(host.inp->inpIsControlAvailable(&button), 0);
    host.inp->inpEnableJoystick(0, 1);
    EXPECT_EQ(host.inp->inpIsControlAvailable(&button), 1);
    host.inp->inpEnableJoystick(7, 1);  // outside the list: nothing
    EXPECT_EQ(host.inp->inpIsJoystickEnabled(7), 0);
}

TEST(InputQueries, ValuesOfElements) {
    // kDevices is made a std::string first because two character pointers cannot be added; the
    // literals after it are already joined by the compiler.
    InputdevHost host(threeButtonMouse(std::string(kDevices) + "frame 2 key down A\n"
                                                               "frame 2 mouse down 2\n"
                                                               "frame 2 joy 0 button 11 down\n"
                                                               "frame 2 joy 0 hat 0 9000\n"
                                                               "frame 2 joy 0 axis 3 -32768\n"
                                                               "frame 2 joy 1 button 3 down\n"));
    // The scripted input starts in frame 2, so after this one the hat is still centred.
    host.frames(1);
    // A centred hat matches no descriptor: a direction of 0 names nothing.
    const ControlDescriptor centred{6, 0, 0, 0};
    EXPECT_EQ(host.inp->inpGetControlValue(&centred), 0);
    host.frames(1);
    // The hat at 9000 hundredths of a degree is 90 degrees, which is direction 1 + 90 / 45 = 3.
    // Flags 0x13 ask for the same direction with SHIFT, which is not held, so they read 0. The
    // axis at its lowest raw value, -32768, reads -10000, and the mouse axes read the position,
    // still the screen centre.
    const struct {
        ControlDescriptor control;
        int value;
    } cases[] = {
        {{1, 0, 30, 1}, 1}, {{1, 0, 31, 1}, 0},   {{1, 0, 256, 1}, 0},    {{3, 0, 2, 1}, 1},
        {{3, 0, -1, 1}, 0}, {{3, 0, 3, 1}, 0},    {{2, 0, 0, 0}, 511},    {{2, 0, 1, 0}, 383},
        {{5, 0, 11, 1}, 1}, {{5, 0, -1, 1}, 0},   {{5, 0, 12, 1}, 0},     {{5, 1, 3, 1}, 1},
        {{5, 2, 3, 1}, 0},  {{5, -1, 3, 1}, 0},   {{6, 0, 0, 3}, 1},      {{6, 0, 0, 2}, 0},
        {{6, 0, 0, 0}, 0},  {{6, 0, 0, 0x13}, 0}, {{4, 0, 3, 0}, -10000}, {{4, 0, -1, 0}, 0},
        {{4, 0, 7, 0}, 0},  {{4, 1, 0, 0}, 0},    {{7, 0, 0, 0}, 0},      {{0, 0, 30, 1}, 0},
    };
    for (const auto& c : cases) {
        const ControlDescriptor& d = c.control;
        EXPECT_EQ(host.inp->inpGetControlValue(&d), c.value)
            << d.type << " " << d.device << " " << d.code << " " << d.flags;
    }
    // Button 3 of the pad is still held in the script: its value drops to 0 only because the
    // controller is disabled.
    host.inp->inpEnableJoystick(1, 0);
    const ControlDescriptor padButton{5, 1, 3, 1};
    EXPECT_EQ(host.inp->inpGetControlValue(&padButton), 0);
    EXPECT_EQ(host.inp->inpGetJoystickButton(1, 3), 0);
    int xy[2] = {5, 5};
    // The 5s must be overwritten: a disabled controller gives 0, 0 and does not leave the array
    // alone.
    host.inp->inpGetJoystickXY(xy, 1);
    EXPECT_EQ(xy[0], 0);
    EXPECT_EQ(xy[1], 0);
}

TEST(InputQueries, DeviceAndElementNames) {
    InputdevHost host(threeButtonMouse(kDevices));
    // The device name depends on type and device alone, so key 256 still gives "Keyboard" although
    // its element is refused. Names count from 1: device 1 is "Pad [2]" and button code 11 is
    // "Button 12". A hat direction becomes (direction - 1) * 45 degrees, so 8 gives 315; modifiers
    // are ignored, and direction 0 leaves the angle out.
    const struct {
        ControlDescriptor control;
        const char* device;   // null: refused
        const char* element;  // null: refused
    } cases[] = {
        {{1, 0, 30, 1}, "Keyboard", "A"},
        {{1, 0, 256, 1}, "Keyboard", nullptr},
        {{2, 0, 2, 0}, "Mouse", "Wheel"},
        {{3, 0, 1, 1}, "Mouse", "Right Button"},
        {{3, 0, 3, 1}, "Mouse", nullptr},  // the mouse has three buttons
        {{3, 0, -1, 1}, "Mouse", nullptr},
        {{4, 0, 3, 0}, "Flight Stick [1]", "X Rotation"},
        {{4, 0, 6, 0}, "Flight Stick [1]", nullptr},
        {{5, 0, 11, 1}, "Flight Stick [1]", "Button 12"},
        {{5, 0, -1, 1}, "Flight Stick [1]", nullptr},
        {{5, 1, 0, 1}, "Pad [2]", "Button 1"},
        {{6, 0, 0, 1}, "Flight Stick [1]", "Hat Switch:0"},
        {{6, 0, 0, 2}, "Flight Stick [1]", "Hat Switch:45"},
        {{6, 0, 0, 0x18}, "Flight Stick [1]", "Hat Switch:315"},
        {{6, 0, 0, 0}, "Flight Stick [1]", "Hat Switch"},
        {{6, 0, 4, 1}, "Flight Stick [1]", nullptr},
        {{4, 2, 0, 0}, nullptr, nullptr},
        {{4, -1, 0, 0}, nullptr, nullptr},
        {{7, 0, 0, 0}, nullptr, nullptr},  // no tracker
        {{0, 0, 0, 0}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const ControlDescriptor& d = c.control;
        char name[64] = "unchanged";
        // The result alone tells whether a name was found; the text is compared only when one is
        // expected.
        EXPECT_EQ(host.inp->inpGetControlName(&d, name, sizeof name), c.device ? 1 : 0)
            << d.type << " " << d.code;
        if (c.device) {
            EXPECT_STREQ(name, c.device);
        }
        char element[64] = "unchanged";
        EXPECT_EQ(host.inp->inpGetElementName(&d, element, sizeof element), c.element ? 1 : 0)
            << d.type << " " << d.code;
        if (c.element) {
            EXPECT_STREQ(element, c.element);
        }
    }
    // Names are cut to the buffer and always terminated.
    const ControlDescriptor hat{6, 0, 0, 8};
    char small[6];
    // Filled with x so that the terminator found below must have been written by the call: "Hat
    // Switch:315" is cut to five characters and a zero.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(host.inp->inpGetElementName(&hat, small, sizeof small), 1);
    EXPECT_STREQ(small, "Hat S");
    char one[1] = {'x'};
    // A buffer of one byte has room for the terminator only and still counts as success, while
    // size 0 or a null buffer is refused.
    EXPECT_EQ(host.inp->inpGetControlName(&hat, one, 1), 1);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(host.inp->inpGetControlName(&hat, small, 0), 0);
    EXPECT_EQ(host.inp->inpGetControlName(&hat, nullptr, 6), 0);
    EXPECT_EQ(host.inp->inpGetElementName(nullptr, small, 6), 0);
}

TEST(InputQueries, TextConversionsThroughTheInterface) {
    InputdevHost host(threeButtonMouse(""));
    // Flags 0x11 are direction 1, up, with SHIFT (0x10); device 0 and code 0 are both written as
    // 01.
    const ControlDescriptor hat{6, 0, 0, 0x11};
    EXPECT_STREQ(host.inp->inpControlToText(&hat), "SHIFT+JOYSTICK01_POV01_UP");
    ControlDescriptor back{};
    // Lower case is accepted, and the descriptor passed in is also the result, which makes the
    // null case below return null.
    EXPECT_EQ(host.inp->inpTextToControl(&back, "shift+joystick01_pov01_up"), &back);
    EXPECT_EQ(back.type, 6);
    EXPECT_EQ(back.flags, 0x11);
    EXPECT_EQ(host.inp->inpTextToControl(nullptr, "A"), nullptr);
}

}  // namespace
}  // namespace inputdev::testing
