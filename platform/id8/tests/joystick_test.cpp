/*
 * Drives joystick devices from text scripts and checks what a caller reads back: the state block,
 * buffered events, properties, capabilities, object lists and the loss of an unplugged controller.
 * A script names the controllers and then gives input tagged with a frame number; pumping the rig
 * plays the frames, and the opened device reports the result. Input tagged frame 2 is therefore
 * checked only after two frames were pumped. Each test builds its own rig, so no device setting
 * carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/id8/tests/id8_test_rig.h"

namespace plat::id8 {
namespace {

using testing::Rig;

// Controller 0 has 8 axes, 32 buttons and 4 hats, so every element of the joystick format is
// present. Controller 1 is small on purpose: tests use it to address axes, hats and buttons that
// it does not have.
constexpr const char* kFullStick = "joystick 0 name \"Flight Stick\" axes 8 buttons 32 hats 4\n"
                                   "joystick 1 name \"Pad\" axes 2 buttons 3 hats 1\n";

// Copies the bytes instead of casting the pointer, because a byte buffer need not be aligned for
// an int32_t and may not be read through one.
int32_t readInt(const uint8_t* state, uint32_t offset) {
    int32_t v;
    std::memcpy(&v, state + offset, 4);
    return v;
}

// Reads the state as raw bytes, so the offsets themselves are tested and not just the fields of a
// struct. Scripted axes 6 and 7 must land in the two slider slots.
TEST(Joystick, StateLayoutOfAxesHatsAndButtons) {
    std::string script = std::string(kFullStick) +
                         "frame 2 joy 0 axis 0 32767\n"
                         "frame 2 joy 0 axis 1 -32768\n"
                         "frame 2 joy 0 axis 6 16384\n"
                         "frame 2 joy 0 axis 7 -16384\n"
                         "frame 2 joy 0 hat 1 9000\n"
                         "frame 2 joy 0 hat 3 4500\n"
                         "frame 2 joy 0 button 0 down\n"
                         "frame 2 joy 0 button 31 down\n"
                         "frame 2 joy 1 button 2 down\n"  // another controller: not this one
                         "frame 2 joy 1 axis 0 -32768\n";
    Rig rig(script.c_str());
    Device* stick = rig.open(joystickInstance(0), kFormatJoystick);
    // Sets one range for all axes through kHowDevice. With -10000..10000, raw 32767 reads 10000
    // and raw 16384, half the travel, reads 5000.
    ASSERT_EQ(stick->setRangeProperty(kHowDevice, 0, -10000, 10000), kOk);
    rig.pump(2);
    ASSERT_EQ(stick->poll(), kOk);
    // 8 axes and 4 hats of 4 bytes each plus 32 buttons of 1 byte: 32 + 16 + 32 = 80.
    uint8_t raw[80];
    ASSERT_EQ(stick->getDeviceState(sizeof(raw), raw), kOk);
    EXPECT_EQ(readInt(raw, kJoyX), 10000);
    EXPECT_EQ(readInt(raw, kJoyY), -10000);
    // No input moved this axis, so it rests at the middle of the range, which is 0 here.
    EXPECT_EQ(readInt(raw, kJoyZ), 0);
    EXPECT_EQ(readInt(raw, kJoySlider0), 5000);
    EXPECT_EQ(readInt(raw, kJoySlider1), -5000);
    EXPECT_EQ(static_cast<uint32_t>(readInt(raw, kJoyPov0)), kPovCentred);
    // Hats lie 4 bytes apart, so hat 1 is at + 4 and hat 3 at + 12.
    EXPECT_EQ(readInt(raw, kJoyPov0 + 4), 9000);
    EXPECT_EQ(readInt(raw, kJoyPov0 + 12), 4500);
    EXPECT_EQ(raw[kJoyButton0], kPressed);
    EXPECT_EQ(raw[kJoyButton0 + 1], 0);
    EXPECT_EQ(raw[kJoyButton0 + 31], kPressed);

    // Buffered: offsets by element, axis data in the range, hats in hundredths.
    std::vector<DeviceObjectData> d = Rig::data(stick);
    // Four axis, two hat and two button lines for controller 0 make eight events, in script order.
    // The two lines for controller 1 must add none.
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(d[0].offset, kJoyX);
    // Event data is unsigned, so a negative axis value has to be cast back before it is compared.
    EXPECT_EQ(static_cast<int32_t>(d[1].data), -10000);
    EXPECT_EQ(d[2].offset, kJoySlider0);
    EXPECT_EQ(d[3].offset, kJoySlider1);
    EXPECT_EQ(d[4].offset, kJoyPov0 + 4);
    EXPECT_EQ(d[4].data, 9000u);
    EXPECT_EQ(d[7].offset, kJoyButton0 + 31);
    EXPECT_EQ(d[7].data, kPressed);
    stick->release();
}

// Input for elements the pad lacks must leave neither a changed state nor a buffered event, and a
// hat must return to kPovCentred when it is let go.
TEST(Joystick, AbsentElementsAndCentredHats) {
    Rig rig(std::string(std::string(kFullStick) +
                        "frame 2 joy 1 axis 2 30000\n"  // the pad has two axes: ignored
                        "frame 2 joy 1 hat 0 27000\n"
                        "frame 3 joy 1 hat 0 center\n"
                        "frame 3 joy 1 button 5 down\n")  // the pad has three buttons
                .c_str());
    Device* pad = rig.open(joystickInstance(1), kFormatJoystick);
    rig.pump(2);
    JoystickState s;
    ASSERT_EQ(pad->getDeviceState(sizeof(s), &s), kOk);
    // An absent axis reads 0, not the middle of the range as the present but unmoved x axis does.
    EXPECT_EQ(s.z, 0);
    EXPECT_EQ(s.x, 32768);  // the default range 0..65535, centred
    EXPECT_EQ(s.povs[0], 27000u);
    // The pad has a single hat; the slots of the others read as centred, not as 0, which would be
    // a direction.
    EXPECT_EQ(s.povs[1], kPovCentred);
    rig.pump();
    ASSERT_EQ(pad->getDeviceState(sizeof(s), &s), kOk);
    EXPECT_EQ(s.povs[0], kPovCentred);
    EXPECT_EQ(s.buttons[5], 0);
    std::vector<DeviceObjectData> d = Rig::data(pad);
    // Only the two hat changes are buffered, 27000 and then the centring; the lines for axis 2 and
    // button 5 leave no event.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].data, kPovCentred);
    pad->release();
}

// Dead zone and saturation are in ten-thousandths of the travel from the centre. Up to the dead
// zone the axis reads as centred, from the saturation on it reads full, and between them it is
// scaled linearly. Raw 9830 is about 3000 of 10000; with dead zone 1000 and saturation 10000 that
// gives (3000 - 1000) / 9000 of the range, or 2222.
TEST(Joystick, DeadZoneAndSaturation) {
    struct Case {
        int32_t raw;
        int32_t deadZone;
        int32_t saturation;
        int32_t expected;  // in -10000..10000
    } cases[] = {
        {0, 0, 10000, 0},          {32767, 0, 10000, 10000},   {-32768, 0, 10000, -10000},
        {16384, 0, 10000, 5000},   {3276, 1000, 10000, 0},     {-3276, 1000, 10000, 0},
        {9830, 1000, 10000, 2222}, {29490, 1000, 9000, 10000}, {-31000, 1000, 9000, -10000},
        {16384, 2000, 8000, 5000}, {8000, 5000, 5000, 0},      {20000, 5000, 5000, 10000},
    };
    for (const Case& c : cases) {
        // A new rig and device for each row keep the dead zone and saturation of one row out of
        // the next. Scripted axis 3 is the one read back as rx.
        std::string script = std::string(kFullStick) + "frame 2 joy 0 axis 3 " + std::to_string(c.raw) + "\n";
        Rig rig(script.c_str());
        Device* stick = rig.open(joystickInstance(0), kFormatJoystick);
        ASSERT_EQ(stick->setRangeProperty(kHowByOffset, kJoyRx, -10000, 10000), kOk);
        ASSERT_EQ(stick->setProperty(kPropDeadZone, kHowByOffset, kJoyRx, c.deadZone), kOk);
        ASSERT_EQ(stick->setProperty(kPropSaturation, kHowByOffset, kJoyRx, c.saturation), kOk);
        rig.pump(2);
        JoystickState s;
        ASSERT_EQ(stick->getDeviceState(sizeof(s), &s), kOk);
        // The tolerance of 1 allows for rounding, as the raw travel is not symmetric: -32768 to
        // 32767.
        EXPECT_NEAR(s.rx, c.expected, 1) << c.raw << " dz " << c.deadZone << " sat " << c.saturation;
        stick->release();
    }
}

TEST(Joystick, PropertiesCapabilitiesAndObjects) {
    Rig rig(kFullStick);
    Device* pad = rig.open(joystickInstance(1), kFormatJoystick);
    // The rows run in order on one pad, and the accepted ones stay in force: dead zone 500 for the
    // device and saturation 9000 on Y are read back further down. The limits are 0 and 10000, so
    // -1 and 10001 are refused. Offset 2 lies inside the first axis and names no object, and 7 is
    // no known way of addressing.
    struct Case {
        uint32_t property, how, object;
        int32_t value;
        Result expected;
    } cases[] = {
        {kPropDeadZone, kHowDevice, 0, 500, kOk},
        {kPropDeadZone, kHowDevice, 0, 10001, kErrInvalidParam},
        {kPropSaturation, kHowDevice, 0, -1, kErrInvalidParam},
        {kPropSaturation, kHowByOffset, kJoyY, 9000, kOk},
        {kPropSaturation, kHowByOffset, kJoyZ, 9000, kErrObjectNotFound},  // the pad has two axes
        {kPropSaturation, kHowByOffset, 2, 9000, kErrObjectNotFound},
        {kPropDeadZone, kHowByOffset, kJoyButton0, 1, kErrObjectNotFound},
        {kPropDeadZone, 7, 0, 1, kErrInvalidParam},
        {kPropJoystickId, kHowDevice, 0, 3, kErrUnsupported},
        {kPropRange, kHowDevice, 0, 3, kErrInvalidParam},
        {99, kHowDevice, 0, 3, kErrInvalidParam},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pad->setProperty(c.property, c.how, c.object, c.value), c.expected)
            << c.property << " " << c.value;
    // A range needs a minimum below its maximum; equal ends are refused.
    EXPECT_EQ(pad->setRangeProperty(kHowDevice, 0, 5, 5), kErrInvalidParam);
    EXPECT_EQ(pad->setRangeProperty(kHowByOffset, kJoyX, -1, 1), kOk);
    int32_t a = 0, b = 0;
    ASSERT_EQ(pad->getRangeProperty(kHowByOffset, kJoyX, &a, &b), kOk);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 1);
    ASSERT_EQ(pad->getRangeProperty(kHowByOffset, kJoyY, &a, &b), kOk);
    // Setting the range of X alone must leave Y at the default 0..65535.
    EXPECT_EQ(b, 65535);
    ASSERT_EQ(pad->getProperty(kPropSaturation, kHowByOffset, kJoyY, &a), kOk);
    EXPECT_EQ(a, 9000);
    ASSERT_EQ(pad->getProperty(kPropDeadZone, kHowByOffset, kJoyX, &a), kOk);
    // The dead zone was set for the whole device, yet it can be read from a single axis.
    EXPECT_EQ(a, 500);
    ASSERT_EQ(pad->getProperty(kPropJoystickId, kHowDevice, 0, &a), kOk);
    EXPECT_EQ(a, 1);
    ASSERT_EQ(pad->getProperty(kPropBufferSize, kHowDevice, 0, &a), kOk);
    EXPECT_EQ(a, 256);

    Capabilities caps;
    ASSERT_EQ(pad->getCapabilities(&caps), kOk);
    EXPECT_EQ(caps.type, static_cast<uint32_t>(kTypeJoystick));
    EXPECT_EQ(caps.axes, 2u);
    EXPECT_EQ(caps.buttons, 3u);
    EXPECT_EQ(caps.povs, 1u);
    // Masks out the two flags of interest, so other capability bits may be set without failing the
    // test.
    EXPECT_EQ(caps.flags & (kCapsAttached | kCapsPolled), kCapsAttached | kCapsPolled);
    pad->release();
}

// Enumeration callback: context must point to a vector of ObjectInstance. Returning kEnumContinue
// keeps the enumeration going, so the vector receives each matching object.
int collectObject(const ObjectInstance& o, void* context) {
    static_cast<std::vector<ObjectInstance>*>(context)->push_back(o);
    return kEnumContinue;
}

TEST(Joystick, ObjectsByKindOffsetAndName) {
    Rig rig(kFullStick);
    Device* stick = nullptr;
    // Created directly and not through rig.open: this test sets no data format and does not
    // acquire the device before it asks for objects.
    ASSERT_EQ(rig.input->createDevice(joystickInstance(0), &stick), kOk);
    std::vector<ObjectInstance> axes;
    ASSERT_EQ(stick->enumObjects(collectObject, &axes, kObjAxes), kOk);
    ASSERT_EQ(axes.size(), 8u);
    const uint32_t kinds[8] = {kObjXAxis,  kObjYAxis,  kObjZAxis,  kObjRxAxis,
                               kObjRyAxis, kObjRzAxis, kObjSlider, kObjSlider};
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(axes[i].kind, kinds[i]);
        EXPECT_EQ(axes[i].offset, i * 4);
    }
    // Instances count from 0 within a kind, so the axis at index 7 is slider number 1.
    EXPECT_EQ(axes[7].instance, 1u);  // the second slider
    std::vector<ObjectInstance> all;
    stick->enumObjects(collectObject, &all, kObjAll);
    EXPECT_EQ(all.size(), 8u + 4u + 32u);
    std::vector<ObjectInstance> some;
    stick->enumObjects(collectObject, &some, kObjPovs | kObjButtons);
    // The kind flags combine: 4 hats and 32 buttons.
    EXPECT_EQ(some.size(), 36u);
    // The first hat has no number in its name, while later ones count from 1: offset + 12 is the
    // fourth hat, "Hat Switch 4". Buttons are numbered from the first on.
    struct Name {
        uint32_t offset;
        const char* name;
    } names[] = {{kJoyX, "X Axis"},
                 {kJoyRz, "Z Rotation"},
                 {kJoySlider1, "Slider 2"},
                 {kJoyPov0, "Hat Switch"},
                 {kJoyPov0 + 12, "Hat Switch 4"},
                 {kJoyButton0, "Button 1"},
                 {kJoyButton0 + 31, "Button 32"}};
    for (const Name& n : names) {
        ObjectInstance o;
        ASSERT_EQ(stick->getObjectInfo(&o, n.offset), kOk) << n.offset;
        EXPECT_STREQ(o.name, n.name);
    }
    stick->release();
}

// The same Device object is kept through removal and return. While the controller is away poll and
// acquire fail with different codes, and once it is back acquire succeeds again.
TEST(Joystick, UnpluggedControllerIsLostUntilItComesBack) {
    Rig rig(std::string(std::string(kFullStick) +
                        "frame 2 joy 0 remove\n"
                        "frame 4 joy 0 add name \"Flight Stick\" axes 8 buttons 32 hats 4\n"
                        "frame 5 joy 0 button 1 down\n")
                .c_str());
    Device* stick = rig.open(joystickInstance(0), kFormatJoystick);
    rig.pump(2);
    EXPECT_EQ(stick->poll(), kErrInputLost);
    EXPECT_EQ(stick->acquire(), kErrUnplugged);
    Capabilities caps;
    stick->getCapabilities(&caps);
    EXPECT_EQ(caps.flags & kCapsAttached, 0u);
    // Frames 3 and 4 pass here, so the controller is back before acquire is tried; the press in
    // frame 5 comes after that.
    rig.pump(2);
    EXPECT_EQ(stick->acquire(), kOk);
    rig.pump();
    JoystickState s;
    ASSERT_EQ(stick->getDeviceState(sizeof(s), &s), kOk);
    EXPECT_EQ(s.buttons[1], kPressed);
    stick->release();
}

}  // namespace
}  // namespace plat::id8
