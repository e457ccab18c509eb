// The 16-bit codecs of network state.
#include "objects/state_packing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The scale is 32767: 0.5 gives 16383.5 and packs to 16384, 0.0001 gives 3.28 and packs to 3.
// Values beyond the range stop at the int16_t ends, so -2 reaches -32768 although -1 packs to
// -32767; NaN becomes 0.
TEST(StatePackingTest, UnitValuesRoundHalvesAwayFromZeroAndLimit) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int16_t packed;
    } cases[] = {
        {1.0f, 32767},  {-1.0f, -32767}, {0.0f, 0},          {0.5f, 16384},  {-0.5f, -16384},
        {2.0f, 32767},  {-2.0f, -32768}, {0.0001f, 3},       {-0.0001f, -3}, {inf, 32767},
        {-inf, -32768}, {1e30f, 32767},  {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(packInt16(c.value), c.packed) << c.value;
    EXPECT_FLOAT_EQ(unpackInt16(-32768), -1.0000305f);
    EXPECT_NEAR(unpackInt16(32767), 1.0f, 1e-6f);
}

TEST(StatePackingTest, AnglesCoverPlusMinusPi) {
    const float pi = static_cast<float>(M_PI);
    EXPECT_EQ(packAngle16(pi), 32767);
    EXPECT_EQ(packAngle16(-pi), -32767);
    EXPECT_EQ(packAngle16(10.0f), 32767);
    EXPECT_EQ(packAngle16(std::nanf("")), 0);
    // One packed step is pi / 32767, about 0.000096 rad, so a rounded angle comes back well within
    // the tolerance.
    EXPECT_NEAR(unpackAngle16(packAngle16(1.0f)), 1.0f, 1e-4f);
    EXPECT_NEAR(unpackAngle16(packAngle16(-2.5f)), -2.5f, 1e-4f);
}

}  // namespace
