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

// The month walk of the normalisation, with the day in 64 bits so that adding days cannot overflow.
int32_t normalizeDate(CalendarDate& d, int64_t day) {
    d.dateNormalizeMonth();
    int32_t length = CalendarDate::dateMonthLength(d.year, d.month);
    while (day < 1) {
        --d.month;
        d.dateNormalizeMonth();
        length = CalendarDate::dateMonthLength(d.year, d.month);
        day += length;
    }
    while (day > length) {
        day -= length;
        ++d.month;
        d.dateNormalizeMonth();
        length = CalendarDate::dateMonthLength(d.year, d.month);
    }
    d.day = static_cast<int32_t>(day);
    return length;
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
