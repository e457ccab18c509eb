// Ranged controls of the sample map driven by a scripted controller and keys: dead zone, saturation
// and limits on controller axes, the one-sided throttle, keys that raise, lower and centre a value,
// the key-only rudder drifting back, and what removing a control leaves behind.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/Bindings/tests/bindings_host.h"

namespace bindings_test {
namespace {

constexpr const char* kStick = "joystick 0 name \"Stick\" axes 3 buttons 4\n";

// Runs the host frame by frame up to each row's frame and checks the ranged value of one axis
// control there.
struct Row {
    int frame;
    float value;
};
void expectValues(BindingsHost& host, const char* axisControl, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        host.runTo(r.frame);
        EXPECT_FLOAT_EQ(host.ctl->ctlGetRangedValue(host.id(axisControl)), r.value)
            << axisControl << " at frame " << r.frame;
    }
}

TEST(BindingsRanged, ControllerAxesKeepTheirDeadZoneSaturationAndLimits) {
    BindingsHost host(std::string(kStick) + "frame 2 joy 0 axis 2 -32768\n"
                                            "frame 3 joy 0 axis 2 32767\n"
                                            "frame 4 joy 0 axis 1 1600\n"
                                            "frame 5 joy 0 axis 1 -32768\n"
                                            "frame 6 joy 0 axis 1 16384\n");
    // The throttle's range is 0 .. 1000: the axis at one end gives 0, at the other 1083.3, held at
    // 1000. Pitch (-1000 .. 1000, its axis reversed: the stick pulled back pulls the nose up) gives 0
    // inside its dead zone of 500 units and 1000 beyond 9500.
    expectValues(host, "THROTTLE", {{2, 0.0f}, {3, 1000.0f}});
    expectValues(host, "PITCH", {{4, 0.0f}, {5, 1000.0f}});
    host.frames(1);
    const float axis = static_cast<float>(host.inp->inpGetJoystickAxis(0, 1));
    EXPECT_NEAR(host.ctl->ctlGetRangedValue(host.id("PITCH")), -(axis - 500.0f) * (1000.0f / 9000.0f), 0.01f);

    host.ctl->ctlActivate(0);
    EXPECT_EQ(host.ctl->ctlGetRangedValue(host.id("THROTTLE")), 0.0f) << "0 while inactive";
}

TEST(BindingsRanged, KeysRaiseLowerAndCentreAValue) {
    BindingsHost host(std::string(kStick) + "frame 2 key down UPARROW\n"  // PITCH_DOWN raises it
                                            "frame 5 key tap NUMPAD5\n"   // CENTER_PITCH
                                            "frame 6 key up UPARROW\n"
                                            "frame 8 key down DOWNARROW\n");  // PITCH_UP lowers it
    // 1000 units a second with the keys; back towards 0 at 2000 a second.
    expectValues(host, "PITCH",
                 {{2, 125.0f}, {3, 250.0f}, {4, 375.0f}, {5, 125.0f}, {6, 0.0f}, {8, -125.0f}, {9, -250.0f}});
    host.frames(1, std::nanf(""));  // a frame time that is no number moves nothing
    EXPECT_FLOAT_EQ(host.ctl->ctlGetRangedValue(host.id("PITCH")), -250.0f);
    host.frames(1);
    EXPECT_FLOAT_EQ(host.ctl->ctlGetRangedValue(host.id("PITCH")), -375.0f);
}

TEST(BindingsRanged, AKeyOnlyControlMovesWhileHeldAndDriftsBack) {
    // RUDDER is bound to a key first, so it has no axis: the keys alone move it, 2000 units a second,
    // limited to 1000, and it drifts back at 1000 a second without passing 0.
    BindingsHost host(std::string(kStick) + "frame 2 key down X\nframe 7 key up X\n"
                                            "frame 16 key down Z\nframe 17 key up Z\n");
    expectValues(host, "RUDDER",
                 {{2, 250.0f},
                  {4, 750.0f},
                  {6, 1000.0f},
                  {7, 875.0f},
                  {8, 750.0f},
                  {14, 0.0f},
                  {15, 0.0f},
                  {16, -250.0f},
                  {17, -125.0f},
                  {18, 0.0f}});
}

TEST(BindingsRanged, ASaturationAtTheDeadZoneGivesFullDeflectionNotInfinity) {
    BindingsHost host(std::string(kStick) + "frame 2 joy 0 axis 0 32767\n"
                                            "frame 3 joy 0 axis 0 -32768\n"
                                            "frame 4 joy 0 axis 0 0\n",
                      false);
    host.ctl->ctlSetControlFolder("Controls");
    ASSERT_EQ(host.ctl->ctlLoadBindings("Default.ini", 0), 1);  // without a reserve: room for more
    const int32_t axis = host.ctl->ctlAddControl("TEST_AXIS");
    const ControlDescriptor stickX{kControlJoystickAxis, 0, 0, 0};
    ASSERT_EQ(host.ctl->ctlAddBinding(axis, &stickX), 1);
    RangedControlParams p{};
    p.axisControl = axis;
    p.maxValue = 1000.0f;
    p.minValue = -1000.0f;
    p.deadZone = 10.0f;
    p.saturation = 10.0f;  // no travel left between dead zone and saturation
    p.increaseControl = p.decreaseControl = p.centerControl = -1;
    host.ctl->ctlAddRangedControl(&p);
    host.ctl->ctlActivate(1);
    expectValues(host, "TEST_AXIS", {{2, 1000.0f}, {3, -1000.0f}, {4, 0.0f}});
}

TEST(BindingsRanged, RemovingAControlRenumbersTheRestAndLeavesNoStaleReference) {
    BindingsHost host(std::string(kStick) + "frame 2 key down MINUS\nframe 3 key up MINUS\n"
                                            "frame 4 key down X\n");
    const int32_t throttleUp = host.id("THROTTLE_UP");
    host.ctl->ctlRemoveControl(3);  // RUDDER, the axis control of the key-only ranged control
    EXPECT_STREQ(host.ctl->ctlGetControlName(3), "PITCH_UP") << "the control that had id 4";
    RangedControlParams pitch{}, rudder{};
    ASSERT_EQ(host.ctl->ctlGetRangedParams(0, &pitch), 1);
    EXPECT_STREQ(host.ctl->ctlGetControlName(pitch.decreaseControl), "PITCH_UP");
    EXPECT_STREQ(host.ctl->ctlGetControlName(pitch.centerControl), "CENTER_PITCH");
    ASSERT_EQ(host.ctl->ctlGetRangedParams(-1, &rudder), 1) << "its axis control is gone";
    EXPECT_STREQ(host.ctl->ctlGetControlName(rudder.increaseControl), "RUDDER_RIGHT");

    // The throttle's increase control goes too; the decrease control and the rudder keys still work.
    host.ctl->ctlRemoveControl(throttleUp - 1);
    RangedControlParams throttle{};
    ASSERT_EQ(host.ctl->ctlGetRangedParams(host.id("THROTTLE"), &throttle), 1);
    EXPECT_EQ(throttle.increaseControl, -1);
    EXPECT_STREQ(host.ctl->ctlGetControlName(throttle.decreaseControl), "THROTTLE_DOWN");
    host.frames(5);
    EXPECT_FLOAT_EQ(host.ctl->ctlGetRangedValue(-1), 500.0f);
}

}  // namespace
}  // namespace bindings_test
