// The force-feedback classes on the headless window, whose recording motors write down every
// call: devices found with and without an input device, effects created from a project, started,
// stopped and scaled together, and the motors kept open while effects need them.
#include "platform/ffb/force_feedback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/id8/input.h"
#include "platform/win/headless_window.h"

namespace plat::ffb {
namespace {

using win::HapticRecord;

// Buffet has two parts with different gains, so the tests can tell them apart; Kick has one part
// with a finite duration that can be traced to the motors.
const char kProject[] = "FFPROJECT 1\n"
                        "EFFECTS 2\n"
                        "effect Buffet 2\n"
                        "  sine magnitude 4000 period 60\n"
                        "  constant magnitude -2000 direction 9000 gain 5000\n"
                        "effect Kick 1\n"
                        "  constant duration 120\n";

// Three controllers, the first without motors, so a search for the first one with motors must give
// index 1 and not 0. The window is a member of the fixture and so outlives the devices and
// projects that the test bodies hold as locals.
class FfbRig : public ::testing::Test {
protected:
    void SetUp() override {
        win::InputScript s = win::parseInputScript("joystick 0 name \"Pad\"\n"
                                                   "joystick 1 name \"Wheel\" ffb\n"
                                                   "joystick 2 name \"Stick\" ffb\n");
        // A script that does not parse stops the test here, before its missing controllers could
        // show up as misleading failures further on.
        ASSERT_TRUE(s.errors.empty());
        window.loadScript(s);
        ASSERT_EQ(id8::createInput(&window, id8::kVersion, &input), id8::kOk);
    }
    void TearDown() override {
        // Releases the input devices before the input object that created them.
        for (id8::Device* d : devices) d->release();
        input->release();
    }
    // Devices made here go on the fixture's list and are released in TearDown, so tests must not
    // release them themselves.
    id8::Device* controller(int index) {
        id8::Device* d = nullptr;
        EXPECT_EQ(input->createDevice(id8::joystickInstance(index), &d), id8::kOk);
        devices.push_back(d);
        return d;
    }
    // Reduces the records to their operation codes, in call order, so a whole sequence can be
    // compared at once.
    std::vector<int32_t> ops() const {
        std::vector<int32_t> out;
        for (const HapticRecord& r : window.hapticRecords()) out.push_back(r.op);
        return out;
    }

    win::HeadlessWindow window;
    id8::Input* input = nullptr;
    std::vector<id8::Device*> devices;
};

TEST_F(FfbRig, ADeviceOpensTheMotorsOfItsControllerOrOfTheFirstThatHasThem) {
    Device device;
    EXPECT_FALSE(device.ready());
    // Without a controller: the first one with motors.
    EXPECT_TRUE(device.initialize(&window, &window, nullptr, nullptr));
    EXPECT_EQ(device.controller(), 1);
    // A controller given: its own motors, or none.
    EXPECT_TRUE(device.initialize(&window, &window, input, controller(2)));
    EXPECT_EQ(device.controller(), 2);
    // Controller 0 has no motors. The call fails, yet the motors of controller 2 are closed by
    // then, which is why the index becomes -1.
    EXPECT_FALSE(device.initialize(&window, &window, input, controller(0)));
    EXPECT_EQ(device.controller(), -1);
    // A device initialised again closes its motors first.
    const std::vector<int32_t> expected = {HapticRecord::kOpen, HapticRecord::kClose, HapticRecord::kOpen,
                                           HapticRecord::kClose};
    // The second initialize closes the first pair of motors and the failed third closes the
    // second; the failure itself opens nothing.
    EXPECT_EQ(ops(), expected);
    // No controller with motors at all.
    win::HeadlessWindow bare;
    // No script was loaded into this window, so it has no controllers to search.
    Device none;
    EXPECT_FALSE(none.initialize(&bare, &bare, nullptr, nullptr));
}

TEST_F(FfbRig, CompoundEffectsStartStopAndScaleEveryPart) {
    Device device;
    ASSERT_TRUE(device.initialize(&window, &window, input, controller(1)));
    Project project;
    // The size leaves out the literal's terminating NUL. Counted in, it would form one more line
    // after the last newline and be refused as a control character.
    ASSERT_TRUE(project.loadFromMemory(kProject, sizeof kProject - 1, &device));
    ASSERT_EQ(project.numEffects(), 2);
    EXPECT_STREQ(project.effectName(0), "Buffet");
    EXPECT_STREQ(project.effectName(1), "Kick");
    EXPECT_EQ(project.effectName(2), nullptr);
    // Index 2 equals the number of effects, the first value past the valid range.
    EXPECT_EQ(project.createEffectByIndex(2, &device, 0), nullptr);
    CompoundEffect* buffet = project.createEffectByIndex(0, &device, 0);
    ASSERT_NE(buffet, nullptr);
    ASSERT_EQ(buffet->containedCount(), 2);
    EXPECT_EQ(buffet->containedEffect(2), nullptr);
    EXPECT_EQ(buffet->containedEffect(1)->gain(), 5000);
    // Drops the open and create records, so that r[0] below is the first start.
    window.clearHapticRecords();

    EXPECT_TRUE(buffet->start(kRepeatForever, 0));
    EXPECT_TRUE(buffet->containedEffect(0)->changeGain(12000));  // clamped
    EXPECT_EQ(buffet->containedEffect(0)->gain(), 10000);
    EXPECT_TRUE(buffet->stop());
    const std::vector<HapticRecord>& r = window.hapticRecords();
    // Two starts, one gain change and two stops: starting and stopping reach both parts, while
    // changeGain touches a single one.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].op, HapticRecord::kStart);
    // The project's repeat-forever count arrives as the window layer's own constant; the cast
    // compares it as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(r[0].value), win::kHapticRepeatForever);
    EXPECT_EQ(r[1].op, HapticRecord::kStart);
    // The two parts are separate effects on the motors, with ids of their own.
    EXPECT_NE(r[0].effect, r[1].effect);
    EXPECT_EQ(r[2].op, HapticRecord::kGain);
    // The motors receive the clamped 10000, not the 12000 asked for.
    EXPECT_EQ(r[2].value, 10000);
    EXPECT_EQ(r[3].op, HapticRecord::kStop);
    EXPECT_EQ(r[4].op, HapticRecord::kStop);

    // A start the motors refuse leaves no part playing.
    window.clearHapticRecords();
    window.refuseHapticStarts(true);
    EXPECT_FALSE(buffet->start(3, 0));
    // The refusal of the first part ends the attempt: no start is recorded for the second part,
    // and a stop still follows.
    const std::vector<int32_t> refused = {HapticRecord::kStart, HapticRecord::kStop};
    EXPECT_EQ(ops(), refused);
    // A finite iteration count is handed on unchanged.
    EXPECT_EQ(window.hapticRecords()[0].value, 3);
}

TEST_F(FfbRig, EffectsKeepTheirMotorsWhenTheDeviceGoesFirst) {
    auto device = std::make_unique<Device>();
    ASSERT_TRUE(device->initialize(&window, &window, nullptr, nullptr));
    Project project;
    ASSERT_TRUE(project.loadFromMemory(kProject, sizeof kProject - 1, device.get()));
    CompoundEffect* kick = project.createEffectByIndex(1, device.get(), 0);
    ASSERT_NE(kick, nullptr);
    // The effect shares ownership of the motors, so deleting the device must not close them; the
    // start below still has to work.
    device.reset();
    EXPECT_TRUE(kick->start(1, 0));
    project.close();
    const std::vector<int32_t> expected = {HapticRecord::kOpen, HapticRecord::kCreate, HapticRecord::kStart,
                                           HapticRecord::kDestroy, HapticRecord::kClose};
    // There is no close between create and start, where the device was deleted. The motors close
    // after project.close() has destroyed the last effect using them.
    EXPECT_EQ(ops(), expected);
    // Record 1 is the create call, which carries the shape; 120 is the duration written for Kick.
    EXPECT_EQ(window.hapticRecords()[1].shape.durationMs, 120);
    EXPECT_EQ(project.numEffects(), 0);
}

TEST_F(FfbRig, AProjectNeedsAReadyDeviceAndAWellFormedText) {
    Project project;
    // Never initialized, so it counts as not ready; a null device is refused in the same way
    // below.
    Device closed;
    EXPECT_FALSE(project.loadFromMemory(kProject, sizeof kProject - 1, &closed));
    EXPECT_FALSE(project.loadFromMemory(kProject, sizeof kProject - 1, nullptr));
    Device device;
    ASSERT_TRUE(device.initialize(&window, &window, nullptr, nullptr));
    const std::string broken = "FFPROJECT 1\nEFFECTS 3\n";
    EXPECT_FALSE(project.loadFromMemory(broken.data(), broken.size(), &device));
    EXPECT_EQ(project.lastError().line, 2);
    EXPECT_EQ(project.numEffects(), 0);
    // The failed load left no effects, so index 0 is out of range, and the device is not ready
    // either.
    EXPECT_EQ(project.createEffectByIndex(0, &closed, 0), nullptr);
}

}  // namespace
}  // namespace plat::ffb
