// Aim steps of turrets, seats and heads, and the radar signal routines.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/aiming.h"
#include "objects/module_state.h"
#include "objects/radar_signal.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "testing/module_doubles.h"

namespace {

// The target 1.0 lies outside the window of -0.5 to 0.5, so the limit becomes the goal: five steps
// of 0.1 end at 0.5, and only the fifth reports 1, although 1.0 itself is never attained.
TEST(AimingTest, PitchStepsTowardsTheWindowLimit) {
    AimAngles aim{0.0f, 0.0f};
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 5; ++i) {
        const int reached = aimStepPitch(aim, 1.0f, 0.1f, -0.5f, 0.5f);
        EXPECT_NEAR(aim.pitch, expected[i], 1e-6f) << i;
        EXPECT_EQ(reached, i == 4 ? 1 : 0) << i;
    }
    // A further step must neither pass the limit nor drop the reached result.
    EXPECT_EQ(aimStepPitch(aim, 1.0f, 0.1f, -0.5f, 0.5f), 1) << "held at the limit";
    EXPECT_NEAR(aim.pitch, 0.5f, 1e-6f);
    EXPECT_EQ(aim.yaw, 0.0f);
}

// Angles and targets that differ by whole turns must be compared in the window's own turn. In the
// row across pi, -3.0 becomes about 3.283, which lies within 2.0 to 4.5, so the step goes up from
// 3.0 to 3.1 and not down through zero.
TEST(AimingTest, YawStepsUnwrapAroundTheWindowCentre) {
    const float pi = static_cast<float>(M_PI);
    struct Case {
        float yaw, target, step, min, max, centre;
        float expectedYaw;
        int reached;
        const char* why;
    };
    const Case cases[] = {
        {0, 0.05f, 0.1f, -1, 1, 0, 0.05f, 1, "within one step"},
        {0, -0.5f, 0.1f, -1, 1, 0, -0.1f, 0, "one step down"},
        {0, 2 * pi + 0.05f, 0.1f, -1, 1, 0, 0.05f, 1, "the target unwrapped first"},
        {3.0f, -3.0f, 0.1f, 2.0f, 4.5f, 3.25f, 3.1f, 0, "a window across pi"},
        {2 * pi, 0.0f, 0.1f, -1, 1, 0, 0.0f, 1, "the angle unwrapped and stored so"},
    };
    for (const Case& c : cases) {
        AimAngles aim{0.0f, c.yaw};
        // A centre of 0 selects the call without a centre argument, so a new row meant for the
        // centred call needs a nonzero centre.
        const int reached = c.centre == 0 ? aimStepYaw(aim, c.target, c.step, c.min, c.max)
                                          : aimStepYawCentred(aim, c.target, c.step, c.min, c.max, c.centre);
        EXPECT_NEAR(aim.yaw, c.expectedYaw, 1e-5f) << c.why;
        EXPECT_EQ(reached, c.reached) << c.why;
    }
    // Free yaw turns the short way: from 3.0 to -3.0 is up through pi.
    AimAngles free{0.0f, 3.0f};
    // The plain difference is -6.0, but the short way is about +0.283. One step of 0.1 leaves
    // about 0.183, which the next step of 0.3 covers.
    EXPECT_EQ(aimStepYawFree(free, -3.0f, 0.1f), 0);
    EXPECT_NEAR(free.yaw, 3.1f, 1e-6f);
    EXPECT_EQ(aimStepYawFree(free, -3.0f, 0.3f), 1);
    // The last step stores the target as given, not the equivalent 3.283, hence the exact
    // comparison.
    EXPECT_EQ(free.yaw, -3.0f);
}

// The raw return is a x b, divided by the range squared from range 1 upwards: 30 x 10 / 4 = 75.
// The result is then held between 0 and 120, so 200 gives 120 and -5 gives 0.
TEST(RadarSignalTest, ReturnsAreDividedByRangeAndLimited) {
    struct Case {
        float range, a, b, expected, raw;
    };
    const Case cases[] = {
        {0.5f, 10, 20, 120.0f, 200.0f},  // no division below range 1, then limited
        {100.0f, 10, 20, 0.02f, 0.02f},
        {1.0f, -1, 5, 0.0f, -5.0f},
        {2.0f, 30, 10, 75.0f, 75.0f},
    };
    // Nonzero presets show that the call itself clears the clutter share and the shared value.
    radarSignalState() = RadarSignalState{1, 2, 3};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(radarReturnStrength(c.range, c.a, c.b), c.expected) << c.range;
        // The raw value is kept from before the limiting, so it may be negative or above 120.
        EXPECT_FLOAT_EQ(radarSignalState().lastRawReturn, c.raw) << c.range;
        EXPECT_EQ(radarSignalState().clutterShare, 0.0f);
        EXPECT_EQ(radarSignalState().sharedValue, 0.0f);
    }
    EXPECT_FLOAT_EQ(radarStrengthForRange(10.0f, 100.0f), 10000.0f * 0.25f * 1.0f);
}

// A target object with an information part answering its height above the ground.
class Target final : public GameObject, public ObjectInfo {
public:
    explicit Target(float height) : height_(height) {}
    // The cast matters because the result leaves as void*: with two bases, the ObjectInfo part
    // need not lie at the address of the object itself.
    int getInterface(int32_t kind, void** out) override {
        if (kind != kInterfaceObjectInfo) return GameObject::getInterface(kind, out);
        *out = static_cast<ObjectInfo*>(this);
        return 1;
    }
    const char* getName() override { return "target"; }
    const char* getTypeFullName() override { return nullptr; }
    int32_t getInfoId() override { return -1; }
    void getTypeRecord(void**) override {}
    float getForwardSpeed() override { return 0; }
    float getHeading() override { return 0; }
    // Only id 1 answers the height; other ids give -1, which matches neither height used in the
    // test.
    float getFloatValue(int32_t id) override { return id == 1 ? height_ : -1.0f; }
    int32_t getProperty(int32_t) override { return 0; }
    int32_t queryValue(int32_t) override { return 0; }
    int32_t queryPair(int32_t, int32_t) override { return 0; }

private:
    float height_;
};

// The loss needs three things together: a target, a flag shared with the module's air mask, and a
// low height. At 250 a quarter of the 80 remains, 20, and the lost share 0.75 is recorded; at 2000
// nothing is lost.
TEST(RadarSignalTest, LowTargetsOfTheAirLoseTheirReturnInClutter) {
    objectModuleState().status.air = 0x4;
    Target low(250.0f), high(2000.0f);
    low.setObjectFlags(0x4);
    high.setObjectFlags(0x4);
    radarSignalState().clutterShare = 0.0f;
    EXPECT_FLOAT_EQ(radarLowAltitudeFactor(80.0f, 1000.0f, &low), 20.0f);
    EXPECT_FLOAT_EQ(radarSignalState().clutterShare, 0.75f);
    EXPECT_FLOAT_EQ(radarLowAltitudeFactor(80.0f, 1000.0f, &high), 80.0f);
    low.setObjectFlags(0);
    EXPECT_FLOAT_EQ(radarLowAltitudeFactor(80.0f, 1000.0f, &low), 80.0f) << "not an AIR object";
    // With an empty mask no flags can match, even though the target carries 0x4 again. This also
    // leaves the shared module state cleared for later tests.
    objectModuleState().status.air = 0;
    low.setObjectFlags(0x4);
    EXPECT_FLOAT_EQ(radarLowAltitudeFactor(80.0f, 1000.0f, &low), 80.0f) << "no AIR flag in the list";
    EXPECT_FLOAT_EQ(radarLowAltitudeFactor(80.0f, 1000.0f, nullptr), 80.0f);
}

// A sensor double: a state word and a search signal that counts its calls.
class Sensor final : public RadarSensor {
public:
    int32_t sensorStateWord() const override { return state; }
    // Answering the point's x lets the test see that the point arrives unchanged.
    float sensorSearchSignal(const DVec3& point) override {
        ++asked;
        return static_cast<float>(point.x);
    }
    int32_t state = 0;
    int asked = 0;
};

// States 1 to 3 pass through as the track state. State 4 gives track 0 yet still yields a signal,
// so the two routines apply different conditions to the same word.
TEST(RadarSignalTest, TrackStateAndSignalOfASensor) {
    Sensor sensor;
    const struct {
        int32_t state;
        int32_t track;
        float signal;
    } cases[] = {{-1, 0, 0.0f}, {0, 0, 0.0f}, {1, 1, 7.0f}, {2, 2, 7.0f}, {3, 3, 7.0f}, {4, 0, 7.0f}};
    for (const auto& c : cases) {
        sensor.state = c.state;
        sensor.asked = 0;
        EXPECT_EQ(radarGetTrackState(sensor), c.track) << c.state;
        EXPECT_EQ(radarGetSignalAt(sensor, DVec3{7, 0, 0}), c.signal) << c.state;
        // The count covers both calls above, so it also shows that reading the track state does
        // not ask for a signal.
        EXPECT_EQ(sensor.asked, c.state > 0 ? 1 : 0) << "the signal is not asked without a state";
    }
}

}  // namespace
