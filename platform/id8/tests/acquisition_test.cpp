/*
 * Checks when a device may be acquired, how it loses its input and how it gets it back. Most tests
 * write a short input script, open devices through Rig and play the script with pump(), one frame
 * per round, checking result codes between rounds. The order of set-up matters throughout: data
 * format, cooperative level and buffer size come before acquire() and are refused after it.
 * Devices are released by hand before the rig goes away.
 */
#include <gtest/gtest.h>

#include "platform/id8/tests/id8_test_rig.h"

namespace plat::id8 {
namespace {

using testing::Rig;

// Walks one keyboard through its set-up, so each step relies on the one before. The error changes
// on the way: without a format the state read says not initialized, with one it says not acquired.
TEST(Acquisition, NeedsAFormatAndTheForegroundForForegroundDevices) {
    Rig rig;
    Device* kb = nullptr;
    ASSERT_EQ(rig.input->createDevice(kSysKeyboard, &kb), kOk);
    EXPECT_EQ(kb->acquire(), kErrInvalidParam);  // no data format yet
    uint8_t state[256];
    EXPECT_EQ(kb->getDeviceState(sizeof(state), state), kErrNotInitialized);
    // A format of another device kind is refused and leaves the device without one.
    EXPECT_EQ(kb->setDataFormat(kFormatMouse), kErrInvalidParam);
    ASSERT_EQ(kb->setDataFormat(kFormatKeyboard), kOk);
    EXPECT_EQ(kb->getDeviceState(sizeof(state), state), kErrNotAcquired);
    ASSERT_EQ(kb->setCooperativeLevel(&rig.window, kCoopNonExclusive | kCoopForeground | kCoopNoWinKey), kOk);
    win::HeadlessOptions o;
    o.refuseForeground = -1;
    // This window does not hold the foreground, so the same device fails to acquire at the
    // foreground level and succeeds at the background level.
    win::HeadlessWindow behind(o);
    ASSERT_EQ(kb->setCooperativeLevel(&behind, kCoopNonExclusive | kCoopForeground), kOk);
    EXPECT_EQ(kb->acquire(), kErrOtherHasPriority);
    ASSERT_EQ(kb->setCooperativeLevel(&behind, kCoopNonExclusive | kCoopBackground), kOk);
    EXPECT_EQ(kb->acquire(), kOk);
    // A repeated acquire() or unacquire() is no error; it answers kNoEffect.
    EXPECT_EQ(kb->acquire(), kNoEffect);
    // Nothing about the set-up changes while acquired.
    EXPECT_EQ(kb->setDataFormat(kFormatKeyboard), kErrAcquired);
    EXPECT_EQ(kb->setCooperativeLevel(&rig.window, kCoopNonExclusive | kCoopForeground), kErrAcquired);
    EXPECT_EQ(kb->setProperty(kPropBufferSize, kHowDevice, 0, 16), kErrAcquired);
    EXPECT_EQ(kb->unacquire(), kOk);
    EXPECT_EQ(kb->unacquire(), kNoEffect);
    EXPECT_EQ(kb->release(), 0u);
}

TEST(Acquisition, CooperativeLevels) {
    // The flags need exactly one of exclusive and non-exclusive, exactly one of foreground and
    // background, and no unknown bit. Exclusive use in the background is refused for keyboard and
    // mouse but allowed for a controller.
    Rig rig("joystick 0\n");
    struct Case {
        uint32_t instance;
        uint32_t flags;
        Result expected;
    } cases[] = {
        {kSysKeyboard, kCoopNonExclusive | kCoopForeground, kOk},
        {kSysKeyboard, kCoopExclusive | kCoopForeground, kOk},
        {kSysKeyboard, kCoopExclusive | kCoopBackground, kErrUnsupported},
        {kSysMouse, kCoopExclusive | kCoopBackground, kErrUnsupported},
        {joystickInstance(0), kCoopExclusive | kCoopBackground, kOk},
        {kSysMouse, kCoopExclusive | kCoopNonExclusive | kCoopForeground, kErrInvalidParam},
        {kSysMouse, kCoopExclusive, kErrInvalidParam},
        {kSysMouse, kCoopExclusive | kCoopForeground | kCoopBackground, kErrInvalidParam},
        {kSysMouse, kCoopNonExclusive | kCoopForeground | 0x100, kErrInvalidParam},
    };
    for (const Case& c : cases) {
        Device* d = nullptr;
        ASSERT_EQ(rig.input->createDevice(c.instance, &d), kOk);
        EXPECT_EQ(d->setCooperativeLevel(&rig.window, c.flags), c.expected) << c.instance << " " << c.flags;
        // Valid flags, so the missing window alone causes the error.
        EXPECT_EQ(d->setCooperativeLevel(nullptr, kCoopNonExclusive | kCoopForeground), kErrInvalidParam);
        d->release();
    }
}

TEST(Acquisition, LostWithTheForegroundAndAcquiredAgain) {
    Rig rig("frame 2 focus off\n"
            "frame 2 key down A\n"  // typed while in the background: not buffered
            "frame 4 focus on\n"
            "frame 5 key down B\n");
    Device* kb = rig.open(kSysKeyboard, kFormatKeyboard);
    Device* back = rig.open(kSysMouse, kFormatMouse, 16, kCoopNonExclusive | kCoopBackground);
    // Two rounds reach frame 2, where the focus goes and A is pressed.
    rig.pump(2);
    uint8_t state[256];
    EXPECT_EQ(kb->getDeviceState(sizeof(state), state), kErrInputLost);
    uint32_t count = 10;
    EXPECT_EQ(kb->getDeviceData(nullptr, &count, 0), kErrInputLost);
    EXPECT_EQ(kb->poll(), kErrInputLost);
    EXPECT_EQ(back->poll(), kNoEffect);  // a background device keeps reading
    // The window is still behind, so the attempt fails and the device stays lost rather than
    // merely unacquired.
    EXPECT_EQ(kb->acquire(), kErrOtherHasPriority);
    EXPECT_EQ(kb->getDeviceState(sizeof(state), state), kErrInputLost);
    // Frame 4 brings the focus back, but the device returns only through the acquire() below.
    rig.pump(2);
    ASSERT_EQ(kb->acquire(), kOk);
    ASSERT_EQ(kb->getDeviceState(sizeof(state), state), kOk);
    EXPECT_EQ(state[0x1E], kPressed);  // the state is the keyboard's, held keys included
    EXPECT_TRUE(Rig::data(kb).empty());
    rig.pump();
    std::vector<DeviceObjectData> d = Rig::data(kb);
    // Only B from frame 5 is buffered; A shows in the state alone.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].offset, 0x30u);
    back->release();
    kb->release();
}

// Each loss must reach its own device and no other, so the devices are checked frame by frame.
TEST(Acquisition, InjectedLossOfEachDevice) {
    Rig rig("joystick 0\njoystick 1\n"
            "frame 2 lose keyboard\n"
            "frame 3 lose mouse\n"
            "frame 4 lose joy 1\n");
    Device* kb = rig.open(kSysKeyboard, kFormatKeyboard);
    Device* mouse = rig.open(kSysMouse, kFormatMouse);
    Device* j0 = rig.open(joystickInstance(0), kFormatJoystick);
    Device* j1 = rig.open(joystickInstance(1), kFormatJoystick);
    uint32_t count = 1;
    rig.pump(2);
    EXPECT_EQ(kb->getDeviceData(nullptr, &count, 0), kErrInputLost);
    EXPECT_EQ(mouse->getDeviceData(nullptr, &count, 0), kOk);
    rig.pump();
    EXPECT_EQ(mouse->getDeviceData(nullptr, &count, 0), kErrInputLost);
    rig.pump();
    // Both controllers get the same kind of loss event; the device index in it keeps joystick 0
    // running.
    EXPECT_EQ(j0->poll(), kOk);
    EXPECT_EQ(j1->poll(), kErrInputLost);
    // Taken away, but there: acquiring again works at once.
    EXPECT_EQ(kb->acquire(), kOk);
    EXPECT_EQ(mouse->acquire(), kOk);
    EXPECT_EQ(j1->acquire(), kOk);
    EXPECT_EQ(j1->poll(), kOk);
    EXPECT_EQ(kb->getDeviceData(nullptr, &count, 0), kOk);
    for (Device* d : {kb, mouse, j0, j1}) d->release();
}

TEST(Acquisition, ReferencesKeepTheDeviceAndTheInputObject) {
    Rig rig("frame 2 key down A\n");
    Device* kb = rig.open(kSysKeyboard, kFormatKeyboard);
    EXPECT_EQ(kb->addRef(), 2u);
    EXPECT_EQ(kb->release(), 1u);
    // The input object lives on while a device holds it.
    EXPECT_EQ(rig.input->release(), 1u);
    // Keeps the rig's destructor from releasing the input object a second time.
    rig.input = nullptr;
    rig.pump(2);
    EXPECT_EQ(Rig::data(kb).size(), 1u);
    EXPECT_EQ(kb->release(), 0u);
    // Would call into a deleted object if the listener were still registered.
    rig.pump(2);  // the released device no longer listens
}

}  // namespace
}  // namespace plat::id8
