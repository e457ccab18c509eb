/*
 * Tests the clock and calendar arithmetic: carrying out-of-range fields into the next larger unit,
 * leap years, adding days, comparing, and storing records through the module's file interface.
 * Normalisation returns a value that callers use: the days carried for a time, the length of the
 * resulting month for a date. The fast date routine is checked both against fixed results and
 * against a plain walk from month to month. The storage test replaces a pointer shared by the
 * whole module and puts it back at its end.
 */
#include "support/dates.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/module_globals.h"
#include "support/tests/fake_services.h"

namespace {

TEST(Dates, TimeNormalisationCarriesIntoDays) {
    // Input hours, minutes and seconds, then the expected fields and day carry. Carries go from
    // seconds upwards and round down: for 25:61:-1 the seconds become 59 and take a minute, 60
    // minutes become 0 and an hour, and 26 hours become 2 and one day. For -25 hours two days are
    // borrowed, -25 + 48 = 23.
    struct Case {
        int32_t h, m, s;
        int32_t eh, em, es, days;
    } cases[] = {
        {25, 0, 0, 1, 0, 0, 1},
        {25, 61, -1, 2, 0, 59, 1},
        {0, 0, -1, 23, 59, 59, -1},
        {0, 61, 61, 1, 2, 1, 0},
        {-25, 0, 0, 23, 0, 0, -2},
        {23, 59, 60, 0, 0, 0, 1},
        {12, -30, 0, 11, 30, 0, 0},
        {0, 0, 86400 * 3, 0, 0, 0, 3},
        {INT_MAX, INT_MAX, INT_MAX, 12, 21, 7, 90994648},  // no field overflows on the way
    };
    // In the row of largest values the carry from the seconds is 35,791,394, which makes
    // 2,183,275,041 minutes, more than 32 signed bits hold; the sums need a wider type than the
    // fields.
    for (const Case& c : cases) {
        TimeOfDay t;
        EXPECT_EQ(t.timeSet(c.h, c.m, c.s), c.days);
        EXPECT_EQ(t.hours, c.eh);
        EXPECT_EQ(t.minutes, c.em);
        EXPECT_EQ(t.seconds, c.es);
        EXPECT_EQ(t.days, c.days) << c.h << ":" << c.m << ":" << c.s;
    }
    TimeOfDay t;
    t.timeInit();
    // One second before midnight is 23:59:59 of the day before, so the carry is -1; the next
    // second returns to midnight with a carry of 1.
    EXPECT_EQ(t.timeAddSeconds(-1), -1);
    EXPECT_EQ(t.seconds, 59);
    EXPECT_EQ(t.hours, 23);
    EXPECT_EQ(t.minutes, 59);
    EXPECT_EQ(t.timeAddSeconds(1), 1);  // the carry of this normalisation only
    EXPECT_EQ(t.timeAddSeconds(3600), 0);
    EXPECT_EQ(t.hours, 1);

    TimeOfDay a{}, b{}, out{};
    a.timeSet(1, 0, 0);
    b.timeSet(2, 30, 15);
    // The difference is -1:30:15; as the clock fields may not be negative, it is stored as
    // 22:29:45 with -1 day.
    timeSubtract(a, b, out);
    EXPECT_EQ(out.hours, 22);
    EXPECT_EQ(out.minutes, 29);
    EXPECT_EQ(out.seconds, 45);
    EXPECT_EQ(out.days, -1);
    a.timeSet(1, 0, 0);
    b.timeSet(1, 0, 1);
    timeSubtract(a, b, out);
    EXPECT_TRUE(out.hours == 23 && out.minutes == 59 && out.seconds == 59 && out.days == -1);
}

TEST(Dates, LeapYears) {
    struct Case {
        int32_t year;
        int leap;
    } cases[] = {{1900, 0}, {2000, 1}, {1500, 1}, {1300, 1}, {2004, 1}, {2003, 0}, {1600, 1},
                 {1700, 0}, {1582, 0}, {1584, 1}, {4, 1},    {0, 0},    {-4, 0}};
    // The rule changes with the year: 1300 and 1500 are leap years as in the Julian calendar, 1700
    // and 1900 are not while 1600 and 2000 are, as in the Gregorian one, and years of 0 or less
    // are never leap.
    for (const Case& c : cases) EXPECT_EQ(CalendarDate::dateIsLeapYear(c.year), c.leap) << c.year;
}

TEST(Dates, DateNormalisationWalksMonths) {
    // The length is that of the month reached, not of the month given. Day 0 means the last day of
    // the month before, and -30 in January 2004 gives -30 + 31 = 1 December 2003. Month 0 is
    // likewise December of the year before.
    struct Case {
        CalendarDate in;
        CalendarDate out;
        int32_t length;
    } cases[] = {
        {{2004, 3, 0}, {2004, 2, 29}, 29},   {{2003, 3, 0}, {2003, 2, 28}, 28},
        {{2004, 1, 32}, {2004, 2, 1}, 29},   {{2004, 13, 1}, {2005, 1, 1}, 31},
        {{2004, 0, 1}, {2003, 12, 1}, 31},   {{2004, -11, 5}, {2003, 1, 5}, 31},
        {{2004, 1, -30}, {2003, 12, 1}, 31}, {{2003, 2, 29}, {2003, 3, 1}, 31},
        {{2004, 25, 1}, {2006, 1, 1}, 31},   {{2004, 12, 31}, {2004, 12, 31}, 31},
    };
    for (const Case& c : cases) {
        CalendarDate d = c.in;
        EXPECT_EQ(d.dateNormalize(), c.length);
        EXPECT_EQ(d.year, c.out.year);
        EXPECT_EQ(d.month, c.out.month);
        EXPECT_EQ(d.day, c.out.day) << c.in.year << "-" << c.in.month << "-" << c.in.day;
    }
    CalendarDate d;
    d.dateInit();
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    d = {2003, 12, 31};
    EXPECT_EQ(d.dateNextDay(), 31);  // the length of the month it lands in
    EXPECT_TRUE(d.year == 2004 && d.month == 1 && d.day == 1);
    d = {2000, 2, 28};
    EXPECT_EQ(d.dateNextDay(), 29);
    EXPECT_TRUE(d.year == 2000 && d.month == 2 && d.day == 29);
    // The 366 days take in 29 February 2004, which is why the same day of the next year is reached
    // exactly.
    d = {2004, 2, 28};
    d.datePlusDays(366);
    EXPECT_TRUE(d.year == 2005 && d.month == 2 && d.day == 28);
    d = {2004, 3, 1};
    d.datePlusDays(-1);
    EXPECT_TRUE(d.year == 2004 && d.month == 2 && d.day == 29);
}

// The month-by-month walk the normalisation must agree with (slow for large counts).
int32_t walkNormalize(CalendarDate& d) {
    // The day is counted in a 64-bit copy and put back only at the end, so the steps between
    // change just month and year.
    int64_t day = d.day;
    // The month has to be within 1 to 12 before its length can be asked for.
    d.dateNormalizeMonth();
    int32_t length = CalendarDate::dateMonthLength(d.year, d.month);
    // Going back, the length added is that of the month just entered: day 0 of March 2004 moves to
    // February and becomes 0 + 29 = 29. The loop ends with a day that fits the month, so the
    // second loop then has nothing to do.
    while (day < 1) {
        --d.month;
        d.dateNormalizeMonth();
        length = CalendarDate::dateMonthLength(d.year, d.month);
        day += length;
    }
    // Going forward, the length of the month being left is taken off first: day 32 of January
    // becomes 32 - 31 = 1, then February begins.
    while (day > length) {
        day -= length;
        ++d.month;
        d.dateNormalizeMonth();
        length = CalendarDate::dateMonthLength(d.year, d.month);
    }
    d.day = static_cast<int32_t>(day);
    return length;
}

TEST(Dates, DateNormalisationAgreesWithTheMonthWalkAcrossCalendarChanges) {
    // The years lie around 0, where leap years begin, around 1582, where the rule changes, and on
    // centuries; the days lie around month and year lengths, with 1461 for four years including a
    // leap day. All combinations are tried.
    const int32_t years[] = {-401, -5, 0, 1, 3, 4, 100, 1580, 1581, 1582, 1599, 1600, 1700, 1900, 2000, 2100};
    const int32_t months[] = {-25, -13, -1, 0, 1, 2, 3, 12, 13, 14, 25};
    const int32_t days[] = {-1500, -366, -365, -31, -1, 0, 1, 28, 29, 30, 31, 32, 60, 365, 366, 1461, 5000};
    for (int32_t year : years)
        for (int32_t month : months)
            for (int32_t day : days) {
                CalendarDate fast{year, month, day};
                CalendarDate slow{year, month, day};
                const int32_t length = fast.dateNormalize();
                // ASSERT stops the test at the first date that differs, so one mistake does not
                // print thousands of lines.
                ASSERT_EQ(length, walkNormalize(slow)) << year << "/" << month << "/" << day;
                ASSERT_TRUE(fast.year == slow.year && fast.month == slow.month && fast.day == slow.day)
                    << year << "/" << month << "/" << day << " gives " << fast.year << "/" << fast.month
                    << "/" << fast.day << ", the walk " << slow.year << "/" << slow.month << "/" << slow.day;
            }
}

TEST(Dates, HugeDayAndMonthCountsNormaliseAtOnce) {
    // 400 Gregorian years are 146,097 days: a huge count is that many cycles and a small rest.
    const int64_t cycles = (INT32_MAX - 1) / 146097;
    // Here 14,699 cycles fit, which leaves day 3,844 of January 1998, few enough to walk.
    // Subtracting 1 before the division keeps the rest at 1 or more. The shortcut holds because
    // all dates from 1998 on follow the Gregorian rule.
    CalendarDate huge{1998, 1, INT32_MAX};
    CalendarDate rest{1998, 1, static_cast<int32_t>(INT32_MAX - cycles * 146097)};
    huge.dateNormalize();
    walkNormalize(rest);
    EXPECT_EQ(huge.year, rest.year + cycles * 400);
    EXPECT_EQ(huge.month, rest.month);
    EXPECT_EQ(huge.day, rest.day);
    CalendarDate months{1998, INT32_MAX, 1};  // 178,956,970 years on, month 7
    months.dateNormalize();
    EXPECT_TRUE(months.year == 1998 + 178956970 && months.month == 7 && months.day == 1);
    CalendarDate back{0, 1, INT32_MIN};  // every year before 1 has 365 days
    back.dateNormalize();
    // Day 1 is the first of year 0, so day 0 lies one day before it and INT32_MIN lies
    // 2,147,483,649 days before. The cast comes first because the negated value does not fit 32
    // bits. Adding 364 rounds up: 1 to 365 days before is year -1, 366 is year -2.
    const int64_t before = -static_cast<int64_t>(INT32_MIN) + 1;  // days before 0/01/01, counted down
    EXPECT_EQ(back.year, -((before + 364) / 365));
}

TEST(Dates, Comparisons) {
    struct Case {
        CalendarDate a, b;
        int order;  // -1 before, 0 same, 1 after
    } cases[] = {{{2004, 1, 1}, {2004, 1, 1}, 0},
                 {{2004, 1, 2}, {2004, 1, 1}, 1},
                 {{2003, 12, 31}, {2004, 1, 1}, -1},
                 {{2004, 2, 1}, {2004, 1, 31}, 1}};
    // The larger unit decides: 1 February comes after 31 January although its day is smaller.
    for (const Case& c : cases) {
        EXPECT_EQ(dateGreater(c.a, c.b), c.order > 0);
        EXPECT_EQ(dateGreaterEqual(c.a, c.b), c.order >= 0);
        EXPECT_EQ(dateLess(c.a, c.b), c.order < 0);
        EXPECT_EQ(dateLessEqual(c.a, c.b), c.order <= 0);
        // The same three numbers serve as hours, minutes and seconds without being normalised; the
        // differing days, 0 and 5, must not affect the order.
        TimeOfDay ta{c.a.year, c.a.month, c.a.day, 0}, tb{c.b.year, c.b.month, c.b.day, 5};  // days ignored
        EXPECT_EQ(dateGreater(ta, tb), c.order > 0);
        EXPECT_EQ(dateGreaterEqual(ta, tb), c.order >= 0);
        EXPECT_EQ(dateLess(ta, tb), c.order < 0);
        EXPECT_EQ(dateLessEqual(ta, tb), c.order <= 0);
    }
}

TEST(Dates, ReadAndWriteThreeLittleEndianFields) {
    fakes::FakeFmg fmg;
    // Saved because the pointer is shared by the module, and the test sets it to a local object.
    FmgInterface* saved = moduleGlobals().fmg;
    TimeOfDay t{};
    EXPECT_EQ(timeWrite(t, 3), 0);  // no FMG
    moduleGlobals().fmg = &fmg;

    // The seconds are stored as they stand, -2 as FE FF FF FF, not normalised. Three fields of
    // four bytes make 12 bytes a record, 24 in all, and the 9 days are left out.
    t = {13, 45, -2, 9};
    CalendarDate d{1999, 12, 31};
    EXPECT_EQ(timeWrite(t, 3), 1);
    EXPECT_EQ(timeWrite(d, 3), 1);
    EXPECT_EQ(fmg.data,
              std::string("\x0D\0\0\0\x2D\0\0\0\xFE\xFF\xFF\xFF\xCF\x07\0\0\x0C\0\0\0\x1F\0\0\0", 24));

    // The 7 days must survive the reading, as that field is not among the three stored.
    TimeOfDay t2{1, 1, 1, 7};
    CalendarDate d2{};
    EXPECT_EQ(timeRead(t2, 3), 1);
    EXPECT_TRUE(t2.hours == 13 && t2.minutes == 45 && t2.seconds == -2 && t2.days == 7);
    // One byte less than the 12 that a record needs.
    fmg.readLimit = 11;  // a short read fails and leaves the record alone
    EXPECT_EQ(timeRead(d2, 3), 0);
    EXPECT_TRUE(d2.year == 0 && d2.month == 0 && d2.day == 0);
    // Reached even after a failed check, since EXPECT goes on; an ASSERT above would return early
    // and leave the module with a pointer to a destroyed object.
    moduleGlobals().fmg = saved;
}

}  // namespace
