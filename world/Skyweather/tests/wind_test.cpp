// The wind: the vector of a base wind, and the file's wind changes driven by a scripted random
// source, so that every draw and every gust is known.
#include <gtest/gtest.h>

#include <cmath>

#include "support/interfaces/rnd.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"
#include "world/Skyweather/tests/sky_fixture.h"
#include "world/Skyweather/wind.h"

namespace skytest {
namespace {

constexpr float kPi = 3.14159265f;

using WindTest = SkyweatherTest;

TEST_F(WindTest, TheBaseWindBlowsTowardItsDirection) {
    struct Case {
        float direction, speed;
        float x, y;
    } cases[] = {
        {0.0f, 10.0f, 0.0f, 10.0f},
        {kPi / 2, 10.0f, 10.0f, 0.0f},
        {kPi, 5.0f, 0.0f, -5.0f},
        {-kPi / 2, 4.0f, -4.0f, 0.0f},  // wrapped to 270 degrees
    };
    for (const Case& c : cases) {
        ienv.envSetWind(c.direction, c.speed, 0.0f);
        float v[3] = {9, 9, 9};
        ienv.envGetWindVelocity(v, nullptr);
        EXPECT_NEAR(v[0], c.x, 1e-4) << c.direction;
        EXPECT_NEAR(v[1], c.y, 1e-4) << c.direction;
        EXPECT_EQ(v[2], 0.0f);
        const float wrapped = std::fmod(c.direction + 2 * kPi, 2 * kPi);
        EXPECT_NEAR(ienv.envGetWindDirection(), wrapped, 1e-5) << c.direction;
    }
    // A wind that is not a number changes nothing.
    ienv.envSetWind(NAN, 3.0f, 0.0f);
    ienv.envSetWind(0.0f, INFINITY, 0.0f);
    ienv.envSetWind(0.0f, 3.0f, NAN);
    EXPECT_NEAR(env.wind().speed(), 4.0f, 1e-6);
    EXPECT_NEAR(env.wind().direction(), 270.0f, 1e-4);
}

// One wind change of the given values on a base wind, stepped directly.
class WindChangeTest : public ::testing::Test {
protected:
    // ChangeTime, ChangeChance, SpeedRate, SpeedAmount, DirectionRate, DirectionAmount.
    struct FileValues {
        float time, chance, speedRate, speedAmount, directionRate, directionAmount;
    };
    WindChange& setUp(float speed, float degrees, const FileValues& v) {
        WindChange* c = wind.load(speed, degrees, 1);
        c->ChangeTime = v.time;
        c->ChangeChance = v.chance;
        c->SpeedRate = v.speedRate;
        c->SpeedAmount = v.speedAmount;
        c->DirectionRate = v.directionRate;
        c->DirectionAmount = v.directionAmount;
        return *c;
    }
    testkit::CountingMem mem;  // the changes' block comes from the module's memory
    testkit::ScriptedRnd rnd;
    WindState wind;
};

TEST_F(WindChangeTest, ChanceZeroNeverChangesAndChanceHundredChangesAtEveryChangeTime) {
    WindChange& c = setUp(10.0f, 0.0f, {2.0f, 0.0f, 100.0f, 5.0f, 100.0f, 30.0f});
    wind.set(0.0f, 10.0f, 1.0f, &rnd);
    rnd.push({0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f});
    for (int i = 0; i < 10; ++i) wind.step(1.0f, &rnd);
    // Fired at 3, 6, 9 s (the timer must exceed ChangeTime): one draw of 100 each, never below 0.
    EXPECT_EQ(rnd.draws.size(), 3u);
    EXPECT_EQ(wind.speed(), 10.0f);
    EXPECT_EQ(wind.direction(), 0.0f);

    c.ChangeChance = 100.0f;
    c.timer = 0.0f;
    rnd.draws.clear();
    rnd.script.clear();
    rnd.push({0.99f, 0.75f, 1.0f - 1.0f / 3.0f, 0.99f, 0.5f, 0.5f});
    wind.step(1.0f, &rnd);
    wind.step(1.0f, &rnd);
    EXPECT_TRUE(rnd.draws.empty()) << "nothing fires before ChangeTime has passed";
    wind.step(1.0f, &rnd);  // fires: r = 0.75 gives +2.5 m/s, s = 2/3 gives +10 degrees
    ASSERT_EQ(rnd.draws.size(), 3u);
    EXPECT_EQ(rnd.draws[0].scale, 100.0f);
    EXPECT_EQ(rnd.draws[1].scale, 1.0f);
    EXPECT_EQ(rnd.draws[2].scale, 1.0f);
    EXPECT_NEAR(wind.speed(), 12.5f, 1e-5);
    EXPECT_NEAR(wind.direction(), 10.0f, 1e-4);
}

TEST_F(WindChangeTest, AGustRisesAtSpeedRateAndDiesAwayWhileTheVeerIsKept) {
    // ChangeTime 0.5 fires at every 1 s step; 50 % chance. The first firing draws r = 0.875 (a gust
    // of +3 m/s, reached at 1 m/s per second, then let go back to 0) and s = 0.625 (a veer of +10
    // degrees, reached at 5 degrees a second and kept); the later draws of 0.9 fail.
    setUp(10.0f, 340.0f, {0.5f, 50.0f, 1.0f, 4.0f, 5.0f, 40.0f});
    wind.set(340.0f * kPi / 180.0f, 10.0f, 1.0f, &rnd);
    rnd.push({0.0f, 0.875f, 0.625f});
    const float speeds[] = {11, 12, 13, 12, 11, 10, 10};
    const float directions[] = {345, 350, 350, 350, 350, 350, 350};
    for (size_t i = 0; i < std::size(speeds); ++i) {
        if (i > 0) rnd.push({0.9f});
        wind.step(1.0f, &rnd);
        EXPECT_NEAR(wind.speed(), speeds[i], 1e-4) << i;
        EXPECT_NEAR(wind.direction(), directions[i], 1e-3) << i;
    }
    EXPECT_EQ(rnd.draws.size(), 3u + 6u);

    // A veer past north wraps the direction, and the base turns with it, so the offset is kept.
    rnd.push({0.0f, 0.5f, 0.9375f});  // no gust, a veer to +35 degrees: 375 is 15
    for (int i = 0; i < 5; ++i) {
        wind.step(1.0f, &rnd);
        rnd.push({0.9f});
    }
    EXPECT_NEAR(wind.direction(), 15.0f, 1e-3);
    EXPECT_NEAR(wind.baseDirection(), 340.0f - 360.0f, 1e-3);
    wind.step(1.0f, &rnd);
    EXPECT_NEAR(wind.direction(), 15.0f, 1e-3);
}

TEST_F(WindChangeTest, GustsNeedTheGustingFactorAndTheSpeedNeverFallsBelowZero) {
    // The file's base wind alone: gusting 0, so the gust changes nothing but the veer turns it.
    setUp(2.0f, 0.0f, {0.5f, 100.0f, 10.0f, 6.0f, 100.0f, 8.0f});
    rnd.push({0.0f, 0.0f, 1.0f - 1.0f / 4.0f});  // a gust of -6 m/s, a veer of +4 degrees
    wind.step(1.0f, &rnd);
    EXPECT_EQ(wind.speed(), 2.0f);
    EXPECT_NEAR(wind.direction(), 4.0f, 1e-4);
    // With the mission's wind the same gust would blow backwards: the speed stops at 0.
    wind.set(0.0f, 2.0f, 1.0f, &rnd);
    rnd.push({0.0f, 0.0f, 0.5f});
    wind.step(1.0f, &rnd);
    EXPECT_EQ(wind.speed(), 0.0f);
    const float* v = wind.vector();
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
}

TEST_F(WindChangeTest, DirectionsOfAnySizeWrapAtOnce) {
    struct Case {
        float base;
        float expected;
    } cases[] = {{-10.0f, 350.0f}, {-360.0f, 0.0f}, {720.0f, 360.0f}, {725.0f, 5.0f},
                 {1e30f, -1.0f},   {-1e30f, -1.0f}, {360.0f, 360.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        wind.load(1.0f, c.base, 0);
        wind.step(0.1f, &rnd);
        if (c.expected >= 0.0f) {
            EXPECT_NEAR(wind.direction(), c.expected, 1e-3) << c.base;
        }
        EXPECT_GE(wind.direction(), 0.0f) << c.base;
        EXPECT_LE(wind.direction(), 360.0f) << c.base;
    }
    // A direction that is no number is left alone rather than turned for ever.
    wind.load(1.0f, NAN, 0);
    wind.step(0.1f, &rnd);
    EXPECT_TRUE(std::isnan(wind.direction()));
}

}  // namespace
}  // namespace skytest
