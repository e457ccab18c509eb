#include "support/dates.h"

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace {

constexpr int32_t kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Splits a number of seconds into a normalised time; the whole days go to the day carry. The
// arithmetic is done in 64 bits so that no field can overflow on its way.
int32_t normalizeSeconds(TimeOfDay& t, int64_t total) {
    int64_t days = floorDiv(total, 86400);
    int64_t rest = total - days * 86400;
    t.hours = static_cast<int32_t>(rest / 3600);
    t.minutes = static_cast<int32_t>(rest / 60 % 60);
    t.seconds = static_cast<int32_t>(rest % 60);
    t.days = static_cast<int32_t>(days);
    return t.days;
}

int64_t totalSeconds(int64_t h, int64_t m, int64_t s) { return (h * 60 + m) * 60 + s; }

int compareFields(const int32_t (&a)[3], const int32_t (&b)[3]) {
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

int compareTime(const TimeOfDay& a, const TimeOfDay& b) {
    return compareFields({a.hours, a.minutes, a.seconds}, {b.hours, b.minutes, b.seconds});
}

int compareDate(const CalendarDate& a, const CalendarDate& b) {
    return compareFields({a.year, a.month, a.day}, {b.year, b.month, b.day});
}

int writeFields(const int32_t (&fields)[3], int32_t handle) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr) return 0;
    unsigned char bytes[12];
    for (int i = 0; i < 3; ++i) {
        auto v = static_cast<uint32_t>(fields[i]);
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<unsigned char>(v >> (8 * b));
    }
    return fmg->fmgWriteFile(handle, bytes, 12) == 12 ? 1 : 0;
}

int readFields(int32_t (&fields)[3], int32_t handle) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr) return 0;
    unsigned char bytes[12] = {};
    if (fmg->fmgReadFile(handle, bytes, 12) != 12) return 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
        fields[i] = static_cast<int32_t>(v);
    }
    return 1;
}

}  // namespace

void TimeOfDay::timeInit() { hours = minutes = seconds = days = 0; }

int32_t TimeOfDay::timeSet(int32_t h, int32_t m, int32_t s) {
    hours = h;
    minutes = m;
    seconds = s;
    return timeNormalize();
}

int32_t TimeOfDay::timeAddSeconds(int32_t n) {
    return normalizeSeconds(*this, totalSeconds(hours, minutes, static_cast<int64_t>(seconds) + n));
}

int32_t TimeOfDay::timeNormalize() { return normalizeSeconds(*this, totalSeconds(hours, minutes, seconds)); }

void timeSubtract(const TimeOfDay& a, const TimeOfDay& b, TimeOfDay& out) {
    normalizeSeconds(out, totalSeconds(static_cast<int64_t>(a.hours) - b.hours,
                                       static_cast<int64_t>(a.minutes) - b.minutes,
                                       static_cast<int64_t>(a.seconds) - b.seconds));
}

void CalendarDate::dateInit() {
    year = 0;
    month = 1;
    day = 1;
}

int CalendarDate::dateIsLeapYear(int32_t y) {
    if (y <= 0 || y % 4 != 0) return 0;
    if (y < 1582) return 1;
    return (y % 100 != 0 || y % 400 == 0) ? 1 : 0;
}

int32_t CalendarDate::dateMonthLength(int32_t y, int32_t m) {
    if (m < 1 || m > 12) return 0;
    return m == 2 && dateIsLeapYear(y) ? 29 : kMonthLength[m - 1];
}

void CalendarDate::dateNormalizeMonth() {
    int64_t m = static_cast<int64_t>(month) - 1;
    int64_t carry = floorDiv(m, 12);
    year = static_cast<int32_t>(year + carry);
    month = static_cast<int32_t>(m - carry * 12 + 1);
}

namespace {

// Leap years in 1..y: every fourth year before 1582, the Gregorian rule from 1582 on (the first
// century it drops is 1700); none at or before year 0.
int64_t leapYearsThrough(int64_t y) {
    if (y <= 0) return 0;
    int64_t count = y / 4;
    if (y >= 1600) count -= (y / 100 - 15) - (y / 400 - 3);
    return count;
}

// Days from the first day of year 1 to the first day of year y (negative before it).
int64_t daysBeforeYear(int64_t y) { return 365 * (y - 1) + leapYearsThrough(y - 1); }

bool isLeap(int64_t y) {
    if (y <= 0 || y % 4 != 0) return false;
    return y < 1582 || y % 100 != 0 || y % 400 == 0;
}

int32_t monthLength(int64_t y, int32_t month) {
    return month == 2 && isLeap(y) ? 29 : kMonthLength[month - 1];
}

int64_t daysBeforeMonth(int64_t y, int32_t month) {
    int64_t days = 0;
    for (int32_t m = 1; m < month; ++m) days += monthLength(y, m);
    return days;
}

// The normalisation: the month first carries into the year, then the day (day 0 is the last day
// of the previous month) is counted from the start of year 1 and turned back into a date. Constant
// time for any month and day count; years beyond the int32 range wrap as the field does.
int32_t normalizeDate(CalendarDate& d, int64_t day) {
    const int64_t months = static_cast<int64_t>(d.month) - 1;
    const int64_t yearCarry = floorDiv(months, 12);
    int64_t year = static_cast<int64_t>(d.year) + yearCarry;
    int32_t month = static_cast<int32_t>(months - yearCarry * 12 + 1);
    const int64_t number = daysBeforeYear(year) + daysBeforeMonth(year, month) + day - 1;
    // Years up to 0 have 365 days; from year 1 the mean year is 365.2425 days, which the estimate
    // uses and the two corrections below put right (by a few years at most).
    year = number < 0 ? floorDiv(number, 365) + 1 : number * 400 / 146097 + 1;
    while (daysBeforeYear(year) > number) --year;
    while (daysBeforeYear(year + 1) <= number) ++year;
    int64_t rest = number - daysBeforeYear(year);
    month = 1;
    for (;; ++month) {
        const int32_t length = monthLength(year, month);
        if (rest < length || month == 12) break;
        rest -= length;
    }
    d.year = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(year)));
    d.month = month;
    d.day = static_cast<int32_t>(rest + 1);
    return monthLength(year, month);
}

}  // namespace

int32_t CalendarDate::dateNormalize() { return normalizeDate(*this, day); }

int32_t CalendarDate::datePlusDays(int32_t n) { return normalizeDate(*this, static_cast<int64_t>(day) + n); }

int dateGreater(const TimeOfDay& a, const TimeOfDay& b) { return compareTime(a, b) > 0; }
int dateGreaterEqual(const TimeOfDay& a, const TimeOfDay& b) { return compareTime(a, b) >= 0; }
int dateLess(const TimeOfDay& a, const TimeOfDay& b) { return compareTime(a, b) < 0; }
int dateLessEqual(const TimeOfDay& a, const TimeOfDay& b) { return compareTime(a, b) <= 0; }
int dateGreater(const CalendarDate& a, const CalendarDate& b) { return compareDate(a, b) > 0; }
int dateGreaterEqual(const CalendarDate& a, const CalendarDate& b) { return compareDate(a, b) >= 0; }
int dateLess(const CalendarDate& a, const CalendarDate& b) { return compareDate(a, b) < 0; }
int dateLessEqual(const CalendarDate& a, const CalendarDate& b) { return compareDate(a, b) <= 0; }

int timeRead(TimeOfDay& time, int32_t handle) {
    int32_t f[3];
    if (!readFields(f, handle)) return 0;
    time.hours = f[0];
    time.minutes = f[1];
    time.seconds = f[2];
    return 1;
}

int timeWrite(const TimeOfDay& time, int32_t handle) {
    return writeFields({time.hours, time.minutes, time.seconds}, handle);
}

int timeRead(CalendarDate& date, int32_t handle) {
    int32_t f[3];
    if (!readFields(f, handle)) return 0;
    date.year = f[0];
    date.month = f[1];
    date.day = f[2];
    return 1;
}

int timeWrite(const CalendarDate& date, int32_t handle) {
    return writeFields({date.year, date.month, date.day}, handle);
}
