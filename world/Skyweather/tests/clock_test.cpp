// The environment's date and time through ENV: set and read back, advanced across days, months,
// years and leap days, and moved on by frames only when the lighting is recomputed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "world/Skyweather/tests/sky_fixture.h"

namespace skytest {
namespace {

std::string text(const TimeOfDay& t, const CalendarDate& d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hours,
                  t.minutes, t.seconds);
    return buffer;
}

class ClockTest : public SkyweatherTest {
protected:
    void set(int y, int mo, int d, int h, int mi, int s) {
        const CalendarDate date{y, mo, d};
        TimeOfDay time{h, mi, s, 0};
        ienv.envSetDate(&date);
        ienv.envSetTime(&time);
    }
    std::string now() {
        TimeOfDay t{};
        CalendarDate d{};
        EXPECT_EQ(ienv.envGetTime(&t), &t);
        EXPECT_EQ(ienv.envGetDate(&d), &d);
        return text(t, d);
    }
};

TEST_F(ClockTest, SetAndAdvancedAcrossDaysMonthsYearsAndLeapDays) {
    struct Case {
        int y, mo, d, h, mi, s;
        int seconds;  // envAdvanceTime
        int days;     // envAdvanceDate
        const char* expected;
    } cases[] = {
        {2001, 7, 14, 9, 30, 15, 0, 0, "2001-07-14 09:30:15"},
        {2001, 7, 14, 9, 30, 15, 86400, 0, "2001-07-15 09:30:15"},
        {2001, 7, 14, 0, 0, 0, -1, 0, "2001-07-13 23:59:59"},
        {2001, 1, 1, 0, 0, 0, -1, 0, "2000-12-31 23:59:59"},
        {2001, 7, 31, 23, 59, 59, 1, 0, "2001-08-01 00:00:00"},
        {2001, 12, 31, 23, 59, 59, 1, 0, "2002-01-01 00:00:00"},
        {2023, 2, 28, 12, 0, 0, 86400, 0, "2023-03-01 12:00:00"},
        {2024, 2, 28, 12, 0, 0, 86400, 0, "2024-02-29 12:00:00"},
        {1900, 2, 28, 12, 0, 0, 86400, 0, "1900-03-01 12:00:00"},
        {2000, 2, 28, 12, 0, 0, 86400, 0, "2000-02-29 12:00:00"},
        {2024, 3, 1, 0, 30, 0, -3600, 0, "2024-02-29 23:30:00"},
        {2001, 6, 15, 8, 0, 0, 0, 400, "2002-07-20 08:00:00"},
        {2001, 6, 15, 8, 0, 0, 0, -400, "2000-05-11 08:00:00"},
        {2024, 1, 31, 8, 0, 0, 0, 29, "2024-02-29 08:00:00"},
        {2001, 6, 15, 8, 0, 0, 3 * 86400 + 7200, 0, "2001-06-18 10:00:00"},
    };
    for (const Case& c : cases) {
        set(c.y, c.mo, c.d, c.h, c.mi, c.s);
        if (c.seconds) ienv.envAdvanceTime(c.seconds);
        if (c.days) ienv.envAdvanceDate(c.days);
        EXPECT_EQ(now(), c.expected) << c.y << "-" << c.mo << "-" << c.d << " +" << c.seconds << "s +"
                                     << c.days << "d";
    }
}

TEST_F(ClockTest, FramesMoveTheClockByWholeSecondsOnlyWhenTheLightingIsRecomputed) {
    // UpdateRate 60 (no file): the lighting is recomputed after a set and then every 60 s.
    set(2001, 6, 15, 12, 0, 0);
    ienv.envUpdate(0.3f);  // recomputation (after the set): 0 whole seconds, 0.3 kept
    EXPECT_EQ(now(), "2001-06-15 12:00:00");
    EXPECT_NEAR(env.clock().fractionalSeconds(), 0.3, 1e-6);
    for (int i = 0; i < 199; ++i) ienv.envUpdate(0.3f);  // 59.7 s since: not yet due
    EXPECT_EQ(now(), "2001-06-15 12:00:00");
    EXPECT_NEAR(env.clock().fractionalSeconds(), 60.0, 1e-4);
    ienv.envUpdate(0.3f);  // a little over 60 s: the time takes 60 whole seconds, keeps 0.3
    EXPECT_EQ(now(), "2001-06-15 12:01:00");
    EXPECT_NEAR(env.clock().fractionalSeconds(), 0.3, 1e-4);
    EXPECT_NEAR(env.clock().secondsSinceRecompute(), 0.0, 1e-9);

    // A change of the date or time recomputes at the next frame and drops the fraction.
    ienv.envUpdate(0.3f);
    const CalendarDate date{2001, 6, 16};
    ienv.envSetDate(&date);
    EXPECT_EQ(env.clock().fractionalSeconds(), 0.0);
    ienv.envUpdate(1.7f);
    EXPECT_EQ(now(), "2001-06-16 12:01:01");
    EXPECT_NEAR(env.clock().fractionalSeconds(), 0.7, 1e-6);
    // Advancing the time keeps the fraction and recomputes.
    ienv.envAdvanceTime(10);
    ienv.envUpdate(0.4f);
    EXPECT_EQ(now(), "2001-06-16 12:01:12");
}

TEST_F(ClockTest, ACarryPastMidnightFromFramesMovesTheDate) {
    set(2001, 12, 31, 23, 59, 30);
    ienv.envUpdate(0.0f);
    ienv.envUpdate(61.5f);  // due: 61 s past 23:59:30
    EXPECT_EQ(now(), "2002-01-01 00:00:31");
}

TEST_F(ClockTest, FrameTimesThatWouldCorruptTheClockAreIgnoredOrClamped) {
    set(2001, 6, 15, 12, 0, 0);
    ienv.envUpdate(0.5f);
    for (float bad : {-1.0f, -INFINITY, INFINITY, NAN}) {
        ienv.envUpdate(bad);
        EXPECT_EQ(now(), "2001-06-15 12:00:00") << bad;
        EXPECT_NEAR(env.clock().fractionalSeconds(), 0.5, 1e-9) << bad;
    }
    // Whole seconds beyond the int range: at most the largest int is taken at once, the clock stays
    // a valid date and time.
    ienv.envUpdate(FLT_MAX);
    TimeOfDay t{};
    CalendarDate d{};
    ienv.envGetTime(&t);
    ienv.envGetDate(&d);
    EXPECT_EQ(text(t, d), "2069-07-03 15:14:07");  // 2^31 - 1 s after 2001-06-15 12:00:00
    EXPECT_GE(env.clock().fractionalSeconds(), 0.0);
    EXPECT_LT(env.clock().fractionalSeconds(), 1.0);
}

TEST_F(ClockTest, NullRecordsChangeNothing) {
    set(2001, 6, 15, 12, 0, 0);
    ienv.envSetTime(nullptr);
    ienv.envSetDate(nullptr);
    EXPECT_EQ(ienv.envGetTime(nullptr), nullptr);
    EXPECT_EQ(ienv.envGetDate(nullptr), nullptr);
    EXPECT_EQ(now(), "2001-06-15 12:00:00");
}

}  // namespace
}  // namespace skytest
