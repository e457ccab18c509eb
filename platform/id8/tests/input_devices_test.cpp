/*
 * Checks what the input object lists and what keyboard and mouse deliver. Scripted events pass
 * through the headless window to the devices and are read back in two ways, as a whole state and
 * as buffered records, which must agree without disturbing each other. The last test replaces the
 * headless window with a minimal one and hands an event straight to the registered listener.
 * Scripts count in frames, and each pump() round plays one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/id8/tests/id8_test_rig.h"

namespace plat::id8 {
namespace {

using testing::Rig;

// Stops at ten names, so a listing that never ended would still finish; the tests expect four at
// most.
int collectDevice(const DeviceInstance& d, void* context) {
    auto* names = static_cast<std::vector<std::string>*>(context);
    names->push_back(d.productName);
    return names->size() >= 10 ? kEnumStop : kEnumContinue;
}

int stopAtOnce(const DeviceInstance&, void* context) {
    ++*static_cast<int*>(context);
    return kEnumStop;
}

TEST(Input, CreationNeedsTheVersionAndAWindow) {
    win::HeadlessWindow w;
    // Starts as a non-null value that is never used as an object, to show that a failed creation
    // resets the pointer to nullptr.
    Input* input = reinterpret_cast<Input*>(&w);
    EXPECT_EQ(createInput(&w, 0x0700, &input), kErrBadVersion);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(createInput(nullptr, kVersion, &input), kErrInvalidParam);
    EXPECT_EQ(createInput(&w, kVersion, nullptr), kErrInvalidParam);
    ASSERT_EQ(createInput(&w, kVersion, &input), kOk);
    EXPECT_EQ(input->release(), 0u);
}

// The script leaves out joystick 1 on purpose: the places keep their numbers, so the gap is listed
// with an empty name unless only attached devices are asked for.
TEST(Input, EnumeratesKeyboardMouseAndControllersInOrder) {
    Rig rig("joystick 0 name \"Stick\"\n"
            "joystick 2 name \"Wheel\" ffb\n"
            "frame 2 joy 0 remove\n");
    struct Case {
        uint32_t deviceClass;
        uint32_t flags;
        std::vector<std::string> names;
    } cases[] = {
        {kClassAll, kEnumAttachedOnly, {"Keyboard", "Mouse", "Stick", "Wheel"}},
        {kClassKeyboard, 0, {"Keyboard"}},
        {kClassPointer, 0, {"Mouse"}},
        {kClassGameController, 0, {"Stick", "", "Wheel"}},  // index 1 is an empty, unplugged place
        {kClassGameController, kEnumAttachedOnly, {"Stick", "Wheel"}},
        {kClassAll, kEnumForceFeedback, {"Wheel"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(rig.input->enumDevices(c.deviceClass, collectDevice, &names, c.flags), kOk);
        EXPECT_EQ(names, c.names) << c.deviceClass << " " << c.flags;
    }
    int calls = 0;
    // Stopping early is the callback's choice and no error, so the result is still kOk.
    EXPECT_EQ(rig.input->enumDevices(kClassAll, stopAtOnce, &calls, 0), kOk);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig.input->enumDevices(kClassAll, nullptr, nullptr, 0), kErrInvalidParam);
    // Class 9 must be refused before the callback runs, as calls is not the list of names that
    // collectDevice expects.
    EXPECT_EQ(rig.input->enumDevices(9, collectDevice, &calls, 0), kErrInvalidParam);

    EXPECT_EQ(rig.input->getDeviceStatus(kSysMouse), kOk);
    // An empty place below the last controller is known but not attached; index 3 lies past the
    // end and is not found.
    EXPECT_EQ(rig.input->getDeviceStatus(joystickInstance(1)), kNoEffect);
    EXPECT_EQ(rig.input->getDeviceStatus(joystickInstance(3)), kErrDeviceNotFound);
    Device* d = nullptr;
    EXPECT_EQ(rig.input->createDevice(joystickInstance(1), &d), kErrDeviceNotFound);
    EXPECT_EQ(rig.input->createDevice(0x1234, &d), kErrDeviceNotFound);
    // Neither failed creation leaves a device behind.
    EXPECT_EQ(d, nullptr);
    ASSERT_EQ(rig.input->createDevice(joystickInstance(2), &d), kOk);
    DeviceInstance info;
    ASSERT_EQ(d->getDeviceInfo(&info), kOk);
    EXPECT_EQ(info.controllerIndex, 2);
    EXPECT_EQ(info.type, static_cast<uint32_t>(kTypeJoystick));
    d->release();
    // Frame 2 unplugs joystick 0, which turns its status into that of an empty place.
    rig.pump(2);
    EXPECT_EQ(rig.input->getDeviceStatus(joystickInstance(0)), kNoEffect);
}

// Six script lines give five records, since the repeated press of A changes nothing. The state is
// read after frame 2 and again after frame 3, to show that it follows the events while the records
// wait in the buffer.
TEST(Keyboard, BufferedKeysAndState) {
    Rig rig("frame 2 key down LSHIFT\n"
            "frame 2 key down A\n"
            "frame 2 key down A\n"  // auto-repeat: no change
            "frame 3 key up A\n"
            "frame 3 key down RALT\n"
            "frame 3 key up LSHIFT\n");
    Device* kb = rig.open(kSysKeyboard, kFormatKeyboard);
    rig.pump(2);
    uint8_t state[256];
    ASSERT_EQ(kb->getDeviceState(sizeof(state), state), kOk);
    EXPECT_EQ(state[0x2A], kPressed);
    EXPECT_EQ(state[0x1E], kPressed);
    // Right Alt is an 0xE0 key, so its scan code 0x38 becomes 0x38 + 0x80 = 0xB8. It is pressed
    // only in frame 3.
    EXPECT_EQ(state[0xB8], 0);
    // Peeking leaves the records; the sizes must match the format.
    DeviceObjectData peek[1];
    uint32_t count = 1;
    EXPECT_EQ(kb->getDeviceData(peek, &count, kDataPeek), kOk);
    EXPECT_EQ(count, 1u);
    // One byte short of the 256 the keyboard format needs.
    EXPECT_EQ(kb->getDeviceState(255, state), kErrInvalidParam);
    rig.pump();
    std::vector<DeviceObjectData> d = Rig::data(kb);
    struct Expect {
        uint32_t offset, data, time;
    } expected[] = {{0x2A, 0x80, 32}, {0x1E, 0x80, 32}, {0x1E, 0, 48}, {0xB8, 0x80, 48}, {0x2A, 0, 48}};
    ASSERT_EQ(d.size(), 5u);
    for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].offset, expected[i].offset) << i;
        EXPECT_EQ(d[i].data, expected[i].data) << i;
        EXPECT_EQ(d[i].timeStamp, expected[i].time) << i;
        if (i > 0) {
            EXPECT_GT(d[i].sequence, d[i - 1].sequence);
        }
    }
    // The record seen by peeking is still first in line, so the peek took nothing away.
    EXPECT_EQ(peek[0].sequence, d[0].sequence);
    ASSERT_EQ(kb->getDeviceState(sizeof(state), state), kOk);
    EXPECT_EQ(state[0xB8], kPressed);
    EXPECT_EQ(state[0x2A], 0);
    EXPECT_TRUE(Rig::data(kb).empty());
    kb->release();
}

// A tap is a press in its frame and a release in the next, so two taps in frame 2 make four
// changes for a buffer of three.
TEST(Keyboard, BufferSizeOverflowAndDiscard) {
    Rig rig("frame 2 key tap A\nframe 2 key tap B\nframe 5 key tap C\n");
    Device* kb = rig.open(kSysKeyboard, kFormatKeyboard, 3);
    rig.pump(3);  // A down, B down, A up, B up: the last one does not fit
    Result r = kOk;
    std::vector<DeviceObjectData> d = Rig::data(kb, &r);
    EXPECT_EQ(r, kBufferOverflow);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[2].offset, 0x1Eu);  // the oldest changes stay
    // The overflow is reported once; reading the data clears it.
    Rig::data(kb, &r);
    EXPECT_EQ(r, kOk);
    // Plays frames 4 to 6, which hold the press and release of C. One of the two records is
    // discarded below and the other stays for the read after it.
    rig.pump(3);
    // Discarding: a null record pointer takes the records away.
    uint32_t count = 1;
    EXPECT_EQ(kb->getDeviceData(nullptr, &count, 0), kOk);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Rig::data(kb).size(), 1u);
    EXPECT_EQ(kb->getDeviceData(nullptr, nullptr, 0), kErrInvalidParam);
    // Without a buffer there is no buffered data.
    kb->unacquire();
    // The size can be set only while not acquired, hence the unacquire() before and the acquire()
    // after.
    EXPECT_EQ(kb->setProperty(kPropBufferSize, kHowDevice, 0, 0), kOk);
    kb->acquire();
    count = 5;
    EXPECT_EQ(kb->getDeviceData(nullptr, &count, 0), kErrNotBuffered);
    kb->release();
}

// Movement within a frame is summed in the state, 5 + 2 = 7 for X, but stays as separate steps in
// the records.
TEST(Mouse, RelativeAxesButtonsAndWheel) {
    Rig rig("frame 2 mouse move 5 -3\n"
            "frame 2 mouse move 2 0\n"
            "frame 2 mouse wheel -240\n"
            "frame 2 mouse down 3\n"
            "frame 2 mouse down 0\n"
            "frame 3 mouse up 3\n");
    Device* mouse = rig.open(kSysMouse, kFormatMouse, 256, kCoopExclusive | kCoopForeground);
    rig.pump(2);
    MouseState s;
    ASSERT_EQ(mouse->getDeviceState(sizeof(s), &s), kOk);
    EXPECT_EQ(s.x, 7);
    EXPECT_EQ(s.y, -3);
    EXPECT_EQ(s.z, -240);
    EXPECT_EQ(s.buttons[0], kPressed);
    EXPECT_EQ(s.buttons[3], kPressed);
    ASSERT_EQ(mouse->getDeviceState(sizeof(s), &s), kOk);
    EXPECT_EQ(s.x, 0);  // movement since the last read
    EXPECT_EQ(s.buttons[0], kPressed);
    rig.pump();
    // The two state reads took nothing from the buffer, so all six script lines are there; the
    // first move gives two records, one for each axis, which makes seven.
    std::vector<DeviceObjectData> d = Rig::data(mouse);
    const uint32_t offsets[] = {kMouseX,           kMouseY,       kMouseX,          kMouseZ,
                                kMouseButton0 + 3, kMouseButton0, kMouseButton0 + 3};
    const int32_t values[] = {5, -3, 2, -240, 0x80, 0x80, 0};
    ASSERT_EQ(d.size(), 7u);
    for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].offset, offsets[i]) << i;
        // Movement is stored unsigned, so it is cast back to compare the negative steps.
        EXPECT_EQ(static_cast<int32_t>(d[i].data), values[i]) << i;
    }
    Capabilities caps;
    ASSERT_EQ(mouse->getCapabilities(&caps), kOk);
    EXPECT_EQ(caps.axes, 3u);
    EXPECT_EQ(caps.buttons, 4u);
    EXPECT_EQ(caps.flags & kCapsPolled, 0u);
    // The mouse reports by events, so polling it has nothing to do.
    EXPECT_EQ(mouse->poll(), kNoEffect);
    ObjectInstance o;
    ASSERT_EQ(mouse->getObjectInfo(&o, kMouseZ), kOk);
    EXPECT_STREQ(o.name, "Wheel");
    ASSERT_EQ(mouse->getObjectInfo(&o, kMouseButton0 + 1), kOk);
    EXPECT_STREQ(o.name, "Right Button");
    // Lies just past the fourth button.
    EXPECT_EQ(mouse->getObjectInfo(&o, 16), kErrObjectNotFound);
    // The mouse takes no axis settings, so its movement cannot be given a range.
    EXPECT_EQ(mouse->setRangeProperty(kHowDevice, 0, -10, 10), kErrUnsupported);
    mouse->release();
}

// A window that offers only what every window must; the rest keeps its defaults.
class PlainWindow : public win::Window {
public:
    void presentFrame(const win::Frame&) override {}
    void addInputListener(win::InputListener* l) override { listener = l; }
    void removeInputListener(win::InputListener* l) override {
        // Holds a single listener and clears it only for the one that registered, so a stray
        // removal changes nothing.
        if (listener == l) listener = nullptr;
    }
    int clientWidth() const override { return 320; }
    int clientHeight() const override { return 200; }
    win::InputListener* listener = nullptr;
};

TEST(Input, WorksOverAPlainWindow) {
    PlainWindow w;
    Input* input = nullptr;
    ASSERT_EQ(createInput(&w, kVersion, &input), kOk);
    std::vector<std::string> names;
    input->enumDevices(kClassAll, collectDevice, &names, 0);
    // A window that describes no controllers still gives the two system devices.
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard", "Mouse"}));
    Device* kb = nullptr;
    ASSERT_EQ(input->createDevice(kSysKeyboard, &kb), kOk);
    ASSERT_EQ(kb->setDataFormat(kFormatKeyboard), kOk);
    ASSERT_EQ(kb->setCooperativeLevel(&w, kCoopNonExclusive | kCoopForeground), kOk);
    ASSERT_EQ(kb->acquire(), kOk);
    ASSERT_NE(w.listener, nullptr);
    win::RawInputEvent e;
    e.kind = win::RawInputEvent::kKey;
    e.code = 0x39;
    e.value = 1;
    // Stands in for the script: the event reaches the device directly, and its code 0x39 is the
    // index checked in the state.
    w.listener->onRawInput(e);
    uint8_t state[256];
    ASSERT_EQ(kb->getDeviceState(sizeof(state), state), kOk);
    EXPECT_EQ(state[0x39], kPressed);
    kb->release();
    // The device takes its listener away on its own release, before the input object is released.
    EXPECT_EQ(w.listener, nullptr);
    input->release();
}

}  // namespace
}  // namespace plat::id8
