#include "support/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(Strings, EqualFollowsTheEmptyAndCaseRules) {
    struct Case {
        const char* a;
        const char* b;
        int caseSensitive;
        int expected;
    } cases[] = {
        {"Alpha", "alpha", 0, 1}, {"Alpha", "alpha", 1, 0}, {"", "", 0, 0},      {nullptr, "a", 0, 0},
        {"a", nullptr, 1, 0},     {"abc", "abcd", 0, 0},    {"\xC4", "\xE4", 0, 1},  // Latin-1 letters fold
        {"\x8A", "\x9A", 0, 1},   {"\xD7", "\xF7", 0, 0},   // multiplication and division signs do not
    };
    for (const Case& c : cases)
        EXPECT_EQ(strEqual(c.a, c.b, c.caseSensitive), c.expected)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(Strings, EqualNComparesAPrefix) {
    EXPECT_EQ(strEqualN("JOYSTICK01", "joystick", 8, 0), 1);
    EXPECT_EQ(strEqualN("JOYSTICK01", "joystick", 8, 1), 0);
    EXPECT_EQ(strEqualN("ab", "abc", 3, 1), 0);
    EXPECT_EQ(strEqualN("ab", "ab", 5, 1), 1);
    EXPECT_EQ(strEqualN("ab", "ab", 0, 1), 0);
}

}  // namespace
