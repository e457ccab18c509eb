// Time of day and calendar date records with their normalisation, comparisons and file transfer.
// Both are plain records of int32 fields (they are kept inside mission and campaign data).
#pragma once

#include <cstdint>

struct TimeOfDay {
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
    int32_t days;  // the day carry of the last normalisation

    // All four fields 0.
    void timeInit();
    // Stores the three values and normalises; returns the day carry.
    int32_t timeSet(int32_t h, int32_t m, int32_t s);
    // seconds + n, normalised; returns the day carry.
    int32_t timeAddSeconds(int32_t n);
    // Seconds into 0..59, minutes into 0..59, hours into 0..23 (negative values borrow); the
    // whole days carried out of the hours become days, which is also returned.
    int32_t timeNormalize();
};

struct CalendarDate {
    int32_t year;
    int32_t month;  // 1..12
    int32_t day;    // 1..31

    // Year 0, month 1, day 1.
    void dateInit();
    // A year of 0 or less is never a leap year; every fourth year before 1582; the Gregorian rule after.
    static int dateIsLeapYear(int32_t year);
    // Days of a month (1..12) of a year.
    static int32_t dateMonthLength(int32_t year, int32_t month);
    // Brings the month into 1..12, carrying into the year.
    void dateNormalizeMonth();
    // Brings month and day into range (day 0 is the last day of the previous month); returns the
    // length of the resulting month.
    int32_t dateNormalize();
    // day + n (or + 1), normalised; returns the length of the resulting month.
    int32_t datePlusDays(int32_t n);
    int32_t dateNextDay() { return datePlusDays(1); }
};

// out = a - b field by field, normalised (a negative result borrows: negative day carry).
void timeSubtract(const TimeOfDay& a, const TimeOfDay& b, TimeOfDay& out);

// Comparisons of the first three fields in order (hours, minutes, seconds / year, month, day): the
// first difference decides. dateGreater: a after b; dateGreaterEqual: a not before b; dateLess: a
// before b; dateLessEqual: a not after b. A time's day carry takes no part.
int dateGreater(const TimeOfDay& a, const TimeOfDay& b);
int dateGreaterEqual(const TimeOfDay& a, const TimeOfDay& b);
int dateLess(const TimeOfDay& a, const TimeOfDay& b);
int dateLessEqual(const TimeOfDay& a, const TimeOfDay& b);
int dateGreater(const CalendarDate& a, const CalendarDate& b);
int dateGreaterEqual(const CalendarDate& a, const CalendarDate& b);
int dateLess(const CalendarDate& a, const CalendarDate& b);
int dateLessEqual(const CalendarDate& a, const CalendarDate& b);

// Read or write the first three fields as three little-endian int32 through the module's file
// manager; 1 only when all 12 bytes were transferred (0 without FMG). A short read leaves the
// record as it was.
int timeRead(TimeOfDay& time, int32_t handle);
int timeWrite(const TimeOfDay& time, int32_t handle);
int timeRead(CalendarDate& date, int32_t handle);
int timeWrite(const CalendarDate& date, int32_t handle);
