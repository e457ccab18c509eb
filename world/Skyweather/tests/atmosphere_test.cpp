// The standard atmosphere: the built-in table against the U.S. Standard Atmosphere 1976 (geometric
// altitude up to 18 km, geopotential above, where the table's upper rows come from), linear
// interpolation between rows, the ends held, and the tables' memory.
#include "world/Skyweather/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "testing/module_doubles.h"
#include "world/Skyweather/tests/sky_fixture.h"

namespace skytest {
namespace {

using AtmosphereTest = SkyweatherTest;

TEST_F(AtmosphereTest, MatchesTheStandardAtmosphere) {
    EXPECT_FALSE(core.log.contains("Skyweather: no memory for the atmosphere tables"));
    struct Case {
        float altitude;
        double density, temperature, speedOfSound;  // reference values
        double densityTolerance;                    // relative
        double temperatureTolerance, speedTolerance;
    } cases[] = {
        // The rows, within 0.01 %, 0.02 K and 0.01 m/s.
        {0.0f, 1.2250, 288.15, 340.29, 1e-4, 0.02, 0.01},
        {3000.0f, 0.90925, 268.66, 328.58, 1e-4, 0.02, 0.01},
        {6000.0f, 0.66011, 249.19, 316.45, 1e-4, 0.02, 0.01},
        {9000.0f, 0.46706, 229.73, 303.85, 1e-4, 0.02, 0.01},
        {12000.0f, 0.31194, 216.65, 295.07, 1e-4, 0.02, 0.01},
        {18000.0f, 0.12165, 216.65, 295.07, 1e-4, 0.02, 0.01},
        // Between rows the straight line stays within 0.5 % of the density curve, 0.05 K and 0.05 m/s.
        {750.0f, 1.1392, 283.28, 337.40, 5e-3, 0.05, 0.05},
        {10000.0f, 0.41351, 223.25, 299.53, 5e-3, 0.05, 0.05},
        // From 19.5 km the rows are the geopotential altitude's, densities to three figures.
        {30000.0f, 0.01801, 226.65, 301.80, 1e-3, 0.02, 0.01},
    };
    for (const Case& c : cases) {
        const float rho = ienv.envGetAirDensity(c.altitude);
        const float c0 = ienv.envGetSpeedOfSound(c.altitude);
        EXPECT_NEAR(rho, c.density, c.density * c.densityTolerance) << c.altitude;
        EXPECT_NEAR(ienv.envGetAirTemperature(c.altitude), c.temperature, c.temperatureTolerance)
            << c.altitude;
        EXPECT_NEAR(c0, c.speedOfSound, c.speedTolerance) << c.altitude;
    }
    // At the rows the derived tables are the inverse of the speed of sound and the density ratio's root.
    for (float altitude : {0.0f, 1500.0f, 9000.0f, 21000.0f, 36000.0f}) {
        const float rho = ienv.envGetAirDensity(altitude);
        EXPECT_FLOAT_EQ(ienv.envGetInverseSpeedOfSound(altitude), 1.0f / ienv.envGetSpeedOfSound(altitude))
            << altitude;
        EXPECT_FLOAT_EQ(ienv.envGetDensityRatioRoot(altitude), std::sqrt(rho / 1.225f)) << altitude;
    }
    EXPECT_FLOAT_EQ(ienv.envGetDensityRatioRoot(0.0f), 1.0f);
}

TEST_F(AtmosphereTest, InterpolatesBetweenRowsAndHoldsTheEnds) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float altitude;
        float density, temperature, speedOfSound, inverse, root;
    } cases[] = {
        {750.0f, (1.225f + 1.0581f) / 2, (288.16f + 278.41f) / 2, (340.29f + 334.49f) / 2,
         (1 / 340.29f + 1 / 334.49f) / 2, (1.0f + std::sqrt(1.0581f / 1.225f)) / 2},
        {35000.0f, 0.0089f + (0.007f - 0.0089f) / 3, 235.65f + (239.85f - 235.65f) / 3,
         307.74f + (310.47f - 307.74f) / 3, 1 / 307.74f + (1 / 310.47f - 1 / 307.74f) / 3,
         std::sqrt(0.0089f / 1.225f) + (std::sqrt(0.007f / 1.225f) - std::sqrt(0.0089f / 1.225f)) / 3},
        // Below 0 m and for an altitude that is not a number: the sea-level row.
        {-500.0f, 1.225f, 288.16f, 340.29f, 1 / 340.29f, 1.0f},
        {-inf, 1.225f, 288.16f, 340.29f, 1 / 340.29f, 1.0f},
        {std::nanf(""), 1.225f, 288.16f, 340.29f, 1 / 340.29f, 1.0f},
        // From 36,000 m: the last row, never extrapolated.
        {36000.0f, 0.007f, 239.85f, 310.47f, 1 / 310.47f, std::sqrt(0.007f / 1.225f)},
        {50000.0f, 0.007f, 239.85f, 310.47f, 1 / 310.47f, std::sqrt(0.007f / 1.225f)},
        {inf, 0.007f, 239.85f, 310.47f, 1 / 310.47f, std::sqrt(0.007f / 1.225f)},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ienv.envGetAirDensity(c.altitude), c.density) << c.altitude;
        EXPECT_FLOAT_EQ(ienv.envGetAirTemperature(c.altitude), c.temperature) << c.altitude;
        EXPECT_FLOAT_EQ(ienv.envGetSpeedOfSound(c.altitude), c.speedOfSound) << c.altitude;
        EXPECT_FLOAT_EQ(ienv.envGetInverseSpeedOfSound(c.altitude), c.inverse) << c.altitude;
        EXPECT_FLOAT_EQ(ienv.envGetDensityRatioRoot(c.altitude), c.root) << c.altitude;
    }
}

TEST(AtmosphereMemory, WithoutMemoryTheTablesAnswerSeaLevel) {
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    Atmosphere air;
    mem.failAllocations(true);
    EXPECT_EQ(air.build(), 0);
    EXPECT_EQ(mem.liveBlocks(), 0u);
    mem.failAllocations(false);
    // No speed of sound of 0 for a caller to divide by.
    for (float altitude : {0.0f, 10000.0f}) {
        EXPECT_EQ(air.density(altitude), 1.225f);
        EXPECT_EQ(air.temperature(altitude), 288.16f);
        EXPECT_EQ(air.speedOfSound(altitude), 340.29f);
        EXPECT_FLOAT_EQ(air.inverseSpeedOfSound(altitude), 1.0f / 340.29f);
        EXPECT_FLOAT_EQ(air.densityRatioRoot(altitude), 1.0f);
    }
    // Built twice, the tables are replaced, not leaked; free gives every block back.
    ASSERT_EQ(air.build(), 1);
    ASSERT_EQ(air.build(), 1);
    EXPECT_EQ(mem.liveBlocks(), 5u);
    EXPECT_FLOAT_EQ(air.density(10000.0f), 0.46706f + (0.38857f - 0.46706f) * 2 / 3);
    air.free();
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
}  // namespace skytest
