// The mission's weather: the stored type and level, the cloud-layer queries for every type above,
// at and below the layer, lines through it, and blocks that change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "world/Skyweather/tests/sky_fixture.h"

namespace skytest {
namespace {

using WeatherTest = SkyweatherTest;

TEST_F(WeatherTest, TypesGiveTheirLevelAndCloudQueriesAboveAtAndBelowTheLayer) {
    struct Case {
        int32_t type;
        float fog;
        int32_t storedType, level;
        // envIsAboveCloudLayer / envIsBelowCloudLayer at 2500, 2000 (the layer) and 1500 m.
        int above[3], below[3];
    } cases[] = {
        {0, 0.3f, -1, 0, {1, 1, 1}, {1, 1, 1}},  // RANDOM with little fog: no weather
        {0, 0.6f, 0, 0, {1, 1, 1}, {1, 1, 1}},   // fog alone is weather, without a layer
        {1, 0.0f, 1, 1, {1, 1, 1}, {1, 1, 1}},   {2, 0.0f, 2, 2, {1, 1, 1}, {1, 1, 1}},
        {3, 0.0f, 3, 3, {1, 0, 0}, {0, 0, 1}},   {4, 0.0f, 4, 4, {1, 0, 0}, {0, 0, 1}},
        {5, 0.0f, 5, 4, {1, 0, 0}, {0, 0, 1}},  // INCLEMENT is level 4
        {-3, 0.0f, -1, 0, {1, 1, 1}, {1, 1, 1}}, {9, 0.0f, 9, 4, {1, 0, 0}, {0, 0, 1}},
    };
    const float heights[3] = {2500.0f, 2000.0f, 1500.0f};
    for (const Case& c : cases) {
        setWeather(c.type, 2000.0f, 300.0f, c.fog);
        EXPECT_EQ(env.weather().type(), c.storedType) << c.type;
        EXPECT_EQ(env.weather().level(), c.level) << c.type;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ienv.envIsAboveCloudLayer(heights[i]), c.above[i]) << c.type << " at " << heights[i];
            EXPECT_EQ(ienv.envIsBelowCloudLayer(heights[i]), c.below[i]) << c.type << " at " << heights[i];
        }
    }
}

TEST_F(WeatherTest, LinesAreBlockedOnlyWhenTheLayerLiesStrictlyBetweenTheirEnds) {
    struct Case {
        int32_t type;
        double z0, z1;
        int32_t clear;
    } cases[] = {
        {4, 1000, 3000, 0}, {4, 3000, 1000, 0}, {3, 1999, 2001, 0}, {4, 2000, 3000, 1},
        {4, 1000, 2000, 1}, {4, 2100, 3000, 1}, {4, 100, 1900, 1},  {2, 1000, 3000, 1},
        {1, 1000, 3000, 1}, {0, 1000, 3000, 1}, {5, 2500, 1500, 0},
    };
    for (const Case& c : cases) {
        setWeather(c.type);
        const double p0[3] = {10, 20, c.z0}, p1[3] = {-30, 40, c.z1};
        EXPECT_EQ(ienv.envIsLineClearOfClouds(p0, p1), c.clear) << c.type << " " << c.z0 << " " << c.z1;
    }
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(ienv.envIsLineClearOfClouds(nullptr, p), 1);
}

TEST_F(WeatherTest, BlocksThatCannotBeUsedChangeNothingAndAThicknessBelowAMetreCountsAsOne) {
    setWeather(4, 2000.0f, 300.0f);
    env.envSetOptions(nullptr);
    setWeather(1, NAN);
    setWeather(1, 1000.0f, INFINITY);
    setWeather(1, 1000.0f, 200.0f, NAN);
    EXPECT_EQ(env.weather().level(), 4);
    EXPECT_EQ(env.weather().altitude(), 2000.0f);
    for (float thickness : {0.0f, -50.0f}) {
        setWeather(3, 1000.0f, thickness);
        EXPECT_EQ(env.weather().thickness(), 1.0f) << thickness;
    }
}

TEST_F(WeatherTest, TheContrailAltitudeIsKept) {
    ienv.envSetContrailAltitude(8500.0f);
    ienv.envSetContrailAltitude(NAN);
    EXPECT_EQ(ienv.envGetContrailAltitude(), 8500.0f);
}

TEST_F(WeatherTest, CrossingOrEnteringTheLayerRecomputesTheLighting) {
    setWeather(3, 2000.0f, 300.0f);
    const TimeOfDay noon{12, 0, 0, 0};
    ienv.envSetTime(&noon);
    ienv.envUpdate(0.0f);  // first side: below
    EXPECT_FALSE(env.clock().recomputeRequested());
    struct Step {
        double z;
        float dt;
        int32_t side;
        int secondsAfter;  // the clock's seconds after the frame: it moves only at a recomputation
    } steps[] = {
        {1000, 0.6f, kCloudSideBelow, 0},  // same side: 0.6 s kept
        {1500, 0.6f, kCloudSideBelow, 0},
        {1800, 0.6f, kCloudSideNone, 1},   // within 300 m of the layer: recomputed, 1.8 s -> 1 s
        {1900, 0.6f, kCloudSideNone, 2},   // inside: every frame
        {2400, 0.6f, kCloudSideAbove, 3},  // out on the other side: recomputed once more
        {2600, 0.6f, kCloudSideAbove, 3},
        {900, 0.6f, kCloudSideBelow, 4},  // straight through: a change of side
    };
    for (const Step& s : steps) {
        placeCamera(0, 0, s.z);
        ienv.envUpdate(s.dt);
        TimeOfDay t{};
        ienv.envGetTime(&t);
        EXPECT_EQ(env.weather().side(), s.side) << s.z;
        EXPECT_EQ(t.seconds, s.secondsAfter) << s.z;
    }
}

}  // namespace
}  // namespace skytest
