#include "devices/Inputdev/input_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inputdev {
namespace {

TEST(InputRules, HatAnglesToDirections) {
    const struct {
        uint32_t value;
        int32_t direction;
    } cases[] = {
        {0xFFFFFFFFu, 0}, {65535, 0}, {0x1FFFF, 0},  // low 16 bits all set: centred
        {0, 1},           {2249, 1},  {2250, 2},    {6749, 2},  {6750, 3},  {11249, 3}, {11250, 4},
        {15749, 4},       {15750, 5}, {20249, 5},   {20250, 6}, {24749, 6}, {24750, 7}, {29249, 7},
        {29250, 8},       {33749, 8}, {33750, 1},   {35999, 1}, {36000, 1}, {65534, 1},  // out of range
                                                                                         // angles fall in the
                                                                                         // sector around
                                                                                         // north
    };
    for (const auto& c : cases) EXPECT_EQ(hatDirection(c.value), c.direction) << c.value;
}

TEST(InputRules, AxisMovementStartsBeyondTheThresholdAndStopsOnTheFirstQuietPoll) {
    // (value, expected change) in order, threshold 3000, starting at rest at 0.
    const struct {
        int32_t value;
        int change;
        int32_t last;
    } steps[] = {
        {1000, -1, 0},    {2999, -1, 0},    {3000, -1, 0},  // drifting up to the threshold: nothing
        {3001, 1, 3001},                                    // beyond it: started moving
        {3001, 0, 3001},                                    // one quiet poll: came to rest
        {3001, -1, 3001}, {5000, -1, 3001},                 // within the threshold of the last report
        {-100, 1, -100},  {-90, 0, -90},                    // a quiet poll also takes the new value
        {-90, -1, -90},
    };
    AxisMotion motion;
    for (const auto& s : steps) {
        EXPECT_EQ(axisMovement(motion, s.value, 3000), s.change) << s.value;
        EXPECT_EQ(motion.last, s.last) << s.value;
    }
    // Extreme values do not overflow the distance.
    AxisMotion extreme;
    extreme.last = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(axisMovement(extreme, std::numeric_limits<int32_t>::max(), 3000), 1);
}

TEST(InputRules, ModifiersOfTheKeyStates) {
    const struct {
        int key;
        int32_t bits;
    } cases[] = {{42, 0x10}, {54, 0x10}, {29, 0x20}, {157, 0x20}, {56, 0x40}, {184, 0x40}, {30, 0}, {0, 0}};
    for (const auto& c : cases) {
        uint8_t keys[256] = {};
        keys[c.key] = 1;
        EXPECT_EQ(modifierBits(keys), c.bits) << c.key;
        EXPECT_EQ(ownModifierBit(c.key), c.bits) << c.key;
    }
    uint8_t all[256] = {};
    all[54] = all[157] = all[56] = 1;
    EXPECT_EQ(modifierBits(all), 0x70);
}

TEST(InputRules, NumberConversionsStayInRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(saturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(saturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(saturatingAdd(-5, 3), -2);
    EXPECT_EQ(truncateToInt32(-100.9f), -100);
    EXPECT_EQ(truncateToInt32(50.7f), 50);
    EXPECT_EQ(truncateToInt32(1e20f), kMax);
    EXPECT_EQ(truncateToInt32(-1e20f), kMin);
    EXPECT_EQ(truncateToInt32(std::nanf("")), 0);
}

}  // namespace
}  // namespace inputdev
