/*
 * Turns dates and times of day into text for each language build. formatDate picks a pattern by
 * kind and language and expands its fields; formatTime prints digits directly or builds a clock
 * time or a duration from words. Month names, words and duration patterns are read from the
 * time/date table by position. Both functions compose in a work buffer of fixed size and cut the
 * result to the caller's size only at the end, so anything that cannot be formatted comes out as
 * an empty text.
 */
#include "services/Lexicon/text_formats.h"

#include <cstdio>
#include <cstring>

#include "services/Lexicon/text_table.h"
#include "support/checked_format.h"
#include "support/dates.h"
#include "support/strings.h"

namespace {

// The helpers below take no buffer size and assume this one, so each buffer passed to them must
// have this many bytes.
constexpr int kWorkSize = 256;

// Time/date table entries.
constexpr int kSecondMonthList = 12;
// These are positions, not names: entries 0 to 11 and 12 to 23 are the two month lists, and a file
// in another order would give wrong words without an error.
constexpr int kMorning = 24;
constexpr int kAfternoon = 25;
constexpr int kHourWord = 26;    // + 1 for the plural
constexpr int kMinuteWord = 28;  // + 1 for the plural
constexpr int kSecondWord = 30;  // + 1 for the plural
constexpr int kPartPatternFirst = 32;
constexpr int kPartPatternMiddle = 33;
constexpr int kPartPatternLast = 34;

// Date patterns by kind and column (British English and French, Spanish, German, US English).
// Fields: {D} day "%02d", {d} day "%d", {M} month "%02d", {m} month "%d", {y} year modulo 100
// "%02d", {Y} year "%04d", {1} month name of the first list, {2} of the second.
constexpr const char* kDatePatterns[11][4] = {
    {"{D}/{M}/{y}", "{D}/{M}/{y}", "{D}.{M}.{y}", "{m}/{d}/{y}"},
    {"{D}/{M}", "{D}/{M}", "{D}.{M}.", "{m}/{d}/"},
    {"{D} {2} {y}", "{D} de {2} {y}", "{D}. {2} {y}", "{2} {d}, {y}"},
    {"{D} {2}", "{D} de {2}", "{D}. {2}", "{2} {d}"},
    {"{D} {1} {Y}", "{D} de {1} de {Y}", "{D}. {1} {Y}", "{1} {D}, {Y}"},
    {"{D} {1}", "{D} de {1}", "{D}. {1}", "{1} {D}"},
    {"{D} {1} {Y}", "{D} de {1} de {Y}", "{D}. {1} {Y}", "{D} {1} {Y}"},
    {"{2}", "{2}", "{2}", "{2}"},
    {"{1} {Y}", "{1} de {Y}", "{1} {Y}", "{1} {Y}"},
    {"{2} {Y}", "{2} de {Y}", "{2} {Y}", "{2} {Y}"},
    {"{M}/{y}", "{M}/{y}", "{M}.{y}", "{m}/{y}"},
};

// British English and French share column 0, which also serves any other value.
int dateColumn(Language language) {
    switch (language) {
    case Language::kSpanish: return 1;
    case Language::kGerman: return 2;
    case Language::kAmerican: return 3;
    default: return 0;
    }
}

// Makes a missing entry read as empty, so that the callers can append or print it without a null
// check.
const char* entry(const TextTable* table, int index) {
    const char* text = textTableText(table, index);
    return text ? text : "";
}

// Month 1..12 of a list; an empty text for other months.
const char* monthName(const TextTable* table, int listStart, int month) {
    return month >= 1 && month <= 12 ? entry(table, listStart + month - 1) : "";
}

// Sixteen bytes are enough for any 32-bit number in the formats used here, sign included.
void appendNumber(char* out, const char* format, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    strAppend(out, digits, kWorkSize);
}

// Expands a date pattern's fields into out (kWorkSize bytes).
void expandDate(const char* pattern, const TextTable* table, const CalendarDate& date, char* out) {
    // The remainder of a negative year is negative in C++, so 100 is added and the remainder taken
    // again: -1 becomes 99, while 1999 stays 99.
    const int yy = ((date.year % 100) + 100) % 100;
    *out = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '{') {
            const char one[2] = {*p, 0};
            strAppend(out, one, kWorkSize);
            continue;
        }
        switch (p[1]) {
        case 'D': appendNumber(out, "%02d", date.day); break;
        case 'd': appendNumber(out, "%d", date.day); break;
        case 'M': appendNumber(out, "%02d", date.month); break;
        case 'm': appendNumber(out, "%d", date.month); break;
        case 'y': appendNumber(out, "%02d", yy); break;
        case 'Y': appendNumber(out, "%04d", date.year); break;
        case '1': strAppend(out, monthName(table, 0, date.month), kWorkSize); break;
        case '2': strAppend(out, monthName(table, kSecondMonthList, date.month), kWorkSize); break;
        default: break;
        }
        // Lands on "}", which the loop's own step then passes. This relies on each field being
        // exactly one letter in braces.
        p += 2;  // the field letter and "}"
    }
}

// One duration part: the table's pattern with an integer and a word.
void durationPart(const TextTable* table, int pattern, int value, int word, char* out) {
    // The pattern comes from a file, so it is checked against "ds", an integer and then a word,
    // before it is used as a format.
    formatChecked(out, kWorkSize, entry(table, pattern), "ds", value, entry(table, word));
}

// Joins the parts present: directly one after the other in British English, with one space
// between them in the other builds.
void joinParts(Language language, const char* const* parts, int count, char* out) {
    *out = 0;
    // Tracks the first part present, not index 0: with the hours missing, "45 minutes" must not
    // start with a space.
    bool first = true;
    for (int i = 0; i < count; ++i) {
        if (parts[i] == nullptr) continue;
        if (!first && language != Language::kBritish) strAppend(out, " ", kWorkSize);
        strAppend(out, parts[i], kWorkSize);
        first = false;
    }
}

// Maps hours 0 to 23 to the 12-hour clock: 0:05 gives 12:05 with the morning word, 12:30 keeps its
// 12 but takes the afternoon word, and 13:30 becomes 1:30.
void clockTime(const TextTable* table, const TimeOfDay& time, char* out) {
    const int h = time.hours;
    const int n = time.minutes;
    if (h == 0)
        std::snprintf(out, kWorkSize, "%02d:%02d %s", 12, n, entry(table, kMorning));
    else if (h < 12)
        std::snprintf(out, kWorkSize, "%d:%02d %s", h, n, entry(table, kMorning));
    else if (h == 12)
        std::snprintf(out, kWorkSize, "%d:%02d %s", 12, n, entry(table, kAfternoon));
    else
        std::snprintf(out, kWorkSize, "%d:%02d %s", h - 12, n, entry(table, kAfternoon));
}

// Leaves out the hours when they are 0 but always prints the minutes, so a zero duration reads "0
// minute" and not nothing.
void hoursAndMinutes(Language language, const TextTable* table, const TimeOfDay& time, char* out) {
    char hours[kWorkSize];
    char minutes[kWorkSize];
    const char* parts[2] = {nullptr, minutes};
    if (time.hours > 0) {
        // Hours take the middle pattern, as just one part follows; the first pattern, which can
        // carry a comma, is for three parts.
        durationPart(table, kPartPatternMiddle, time.hours, kHourWord + (time.hours == 1 ? 0 : 1), hours);
        parts[0] = hours;
    }
    durationPart(table, kPartPatternLast, time.minutes, kMinuteWord + (time.minutes <= 1 ? 0 : 1), minutes);
    joinParts(language, parts, 2, out);
}

// Leaves out hours and minutes that are 0 and always prints the seconds. With the patterns "%d
// %s,", "%d %s" and "%d %s", 2:05:10 gives "2 hours, 5 minutes 10 seconds" outside the British
// build.
void hoursMinutesAndSeconds(Language language, const TextTable* table, const TimeOfDay& time, char* out) {
    char hours[kWorkSize];
    char minutes[kWorkSize];
    char seconds[kWorkSize];
    const char* parts[3] = {nullptr, nullptr, seconds};
    const int h = time.hours;
    const int n = time.minutes;
    const int s = time.seconds;
    if (h > 0) {
        // The first pattern is right only when minutes follow; at 1:00:01 the hours are next to
        // last and take the middle one.
        durationPart(table, n > 0 ? kPartPatternFirst : kPartPatternMiddle, h, kHourWord + (h == 1 ? 0 : 1),
                     hours);
        parts[0] = hours;
    }
    if (n > 0) {
        durationPart(table, kPartPatternMiddle, n, kMinuteWord + (n == 1 ? 0 : 1), minutes);
        parts[1] = minutes;
    }
    // Zero takes the singular word here, unlike the hours and minutes above, which are not printed
    // at all when 0.
    durationPart(table, kPartPatternLast, s, kSecondWord + (s <= 1 ? 0 : 1), seconds);
    joinParts(language, parts, 3, out);
}

}  // namespace

// 'B' has no case of its own: it gets British English through the default, like any unknown
// letter.
Language languageFromLetter(char letter) {
    switch (letter) {
    case 'A': return Language::kAmerican;
    case 'D': return Language::kGerman;
    case 'E': return Language::kSpanish;
    case 'F': return Language::kFrench;
    default: return Language::kBritish;
    }
}

// The letters are upper case, like the virtual keys of letters in the keyboard layout.
char languageYesLetter(Language language) {
    switch (language) {
    case Language::kGerman: return 'J';
    case Language::kSpanish: return 'S';
    case Language::kFrench: return 'O';
    default: return 'Y';
    }
}

// Writes an empty text for a kind outside 0 to 10, or when the pattern needs a month name and
// there is no table.
void formatDate(Language language, const TextTable* timeDate, const CalendarDate& date, int kind, char* out,
                int size) {
    char text[kWorkSize] = {};
    if (kind >= 0 && kind <= 10) {
        const char* pattern = kDatePatterns[kind][dateColumn(language)];
        // Digits occur in the patterns only as the field letters 1 and 2, so looking for the bare
        // digit is enough. A pattern with a literal 1 or 2 would wrongly ask for the table.
        const bool needsTable = std::strchr(pattern, '1') != nullptr || std::strchr(pattern, '2') != nullptr;
        if (timeDate != nullptr || !needsTable) expandDate(pattern, timeDate, date, text);
    }
    strCopy(out, text, size);
}

// Kinds 1 and 2 are digits only and work without a table; kinds 0, 3 and 4 take words from it and
// stay empty when it is null, as does any other kind.
void formatTime(Language language, const TextTable* timeDate, const TimeOfDay& time, int kind, char* out,
                int size) {
    char text[kWorkSize] = {};
    switch (kind) {
    case 0:
        if (timeDate) clockTime(timeDate, time, text);
        break;
    case 1: std::snprintf(text, sizeof text, "%02d:%02d", time.hours, time.minutes); break;
    case 2: std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours, time.minutes, time.seconds); break;
    case 3:
        if (timeDate) hoursAndMinutes(language, timeDate, time, text);
        break;
    case 4:
        if (timeDate) hoursMinutesAndSeconds(language, timeDate, time, text);
        break;
    default: break;
    }
    strCopy(out, text, size);
}
