// The draws of a generated single mission's set-up: the year within the aircraft type's service, the
// time of a period of the day, the date, the month moved into the type's first or last year of
// service, and the activity levels. Draws come from the module's random numbers: RND(x) is a float from
// 0 up to but not including x, cut to a whole number where the table says trunc.
#pragma once

#include <cstdint>

#include "support/dates.h"

// [Years] of the module's settings file.
struct YearPeriod {
    int32_t periodStart = 0;
    int32_t periodEnd = 9999;
    int32_t maxServiceLife = 10;
};

// A year for a type in service from first to last: the first year that the period allows 24 times in
// 25, the year after most of the other times, else a year up to the span (at most the longest service
// life, never below 0) later.
int32_t soloDrawYear(int32_t first, int32_t last, const YearPeriod& period);

// The time of a period of the day (1 dawn .. 7 night; any other value: any hour): minutes and
// seconds drawn first, then the hour; normalised (24 or 25 o'clock become 0 or 1 of the next day, the
// day carried in the record).
TimeOfDay soloPeriodTime(int32_t missionTime);

// A date of the year: month 1 + trunc(RND(12)), day 1 + trunc(RND(31)), normalised.
CalendarDate soloRandomDate(int32_t year);

// A date in the first year of service moves 4 to 11 months on; then a date in the last year of
// service moves 4 to 11 months back (both tests are made); normalised.
void soloShiftIntoService(CalendarDate& date, int32_t firstYear, int32_t lastYear);

// The activity level of a choice: the choice itself when not 0, else 1 or 2.
int16_t soloActivityLevel(int32_t choice);
