/*
 * Turns a single mission's choices into a year, a time, a date and activity levels by random
 * draws. The draws all go through drawWhole and advance the module's random sequence, so their
 * order affects the result. No state is kept here.
 */
#include "missions/Solosortie/mission_setup.h"

#include <algorithm>

#include "support/vector_math.h"

namespace {

// trunc(RND(x)), clamped into the int32 range.
int32_t drawWhole(float x) {
    const float value = randomFloat(x);
    // The negated test also catches NaN, which gives 0; casting a float outside the int32 range
    // would be undefined.
    if (!(value > -2.0e9f)) return value < 0.0f ? -2000000000 : 0;
    return static_cast<int32_t>(std::min(value, 2.0e9f));
}

}  // namespace

int32_t soloDrawYear(int32_t first, int32_t last, const YearPeriod& period) {
    int32_t low = first;
    // Service 1955 to 1975 in a period 1960 to 1970 is cut to 1960 and 1970; service 1940 to 1950,
    // wholly outside, keeps its own years.
    if (first < period.periodStart && last > period.periodStart) low = period.periodStart;
    int32_t high = last;
    if (last > period.periodEnd && first < period.periodEnd) high = period.periodEnd;
    int64_t span = static_cast<int64_t>(high) - low;
    if (span == 0) {
        if (first < low)
            --low;
        else if (last > high)
            span = 1;
    } else {
        span = std::min<int64_t>(span, period.maxServiceLife);
    }
    // A period that ends before it starts, or a longest service life of 0 or less, gives no years to
    // draw from rather than years before the first.
    span = std::max<int64_t>(span, 0);
    if (drawWhole(25.0f) != 0) return low;
    if (drawWhole(50.0f) != 0) return low + 1;
    return low + drawWhole(static_cast<float>(span));
}

TimeOfDay soloPeriodTime(int32_t missionTime) {
    const int32_t minutes = drawWhole(60.0f);
    const int32_t seconds = drawWhole(60.0f);
    int32_t hour = 0;
    switch (missionTime) {
    case 1: hour = 6; break;
    case 2: hour = 7 + drawWhole(3.0f); break;
    case 3: hour = 10 + drawWhole(2.0f); break;
    case 4: hour = 12 + drawWhole(2.0f); break;
    case 5: hour = 14 + drawWhole(2.0f); break;
    // RND(1) truncates to 0, so the hour is 16, but the draw still advances the random sequence.
    case 6: hour = 16 + drawWhole(1.0f); break;
    case 7: hour = 17 + drawWhole(9.0f); break;
    default: hour = drawWhole(24.0f); break;
    }
    TimeOfDay time{};
    time.timeSet(hour, minutes, seconds);
    return time;
}

CalendarDate soloRandomDate(int32_t year) {
    CalendarDate date{};
    date.year = year;
    date.month = 1 + drawWhole(12.0f);
    date.day = 1 + drawWhole(31.0f);
    date.dateNormalize();
    return date;
}

void soloShiftIntoService(CalendarDate& date, int32_t firstYear, int32_t lastYear) {
    if (date.year == firstYear) {
        date.month += 4 + drawWhole(8.0f);
        date.dateNormalize();
    }
    // This tests the year after the first move: with service 1960 to 1961, October 1960 plus 5
    // months is March 1961, which is then moved back.
    if (date.year == lastYear) {
        date.month -= 4 + drawWhole(8.0f);
        date.dateNormalize();
    }
}

int16_t soloActivityLevel(int32_t choice) {
    // Clamped before narrowing, so 40000 becomes 32767 instead of wrapping negative.
    if (choice != 0) return static_cast<int16_t>(std::clamp(choice, -32768, 32767));
    return static_cast<int16_t>(1 + drawWhole(2.0f));
}
