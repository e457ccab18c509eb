// Dates and times in the language of a build. The month names, the morning and afternoon markers,
// the words and the patterns of durations come from the time/date table (a .str table read by
// index: 0-11 month names of the first list, 12-23 of the second, 24 morning, 25 afternoon, 26/27
// hour, 28/29 minute, 30/31 second (singular/plural), 32-34 patterns of one duration part, an
// integer and then a word). A text the table does not hold reads as an empty text.
#pragma once

struct CalendarDate;
struct TimeOfDay;
struct TextTable;

enum class Language { kAmerican, kBritish, kGerman, kSpanish, kFrench };

// The build letters: A US English, B British English, D German, E Spanish, F French; any other
// letter gives British English.
Language languageFromLetter(char letter);
// The letter of the "yes" key: Y, Y, J, S, O.
char languageYesLetter(Language language);

// Kinds 0..10 (see the table in the source); other kinds, and kinds that need a month name while
// no time/date table is given, give an empty text. Built in 256 bytes, then copied to out.
void formatDate(Language language, const TextTable* timeDate, const CalendarDate& date, int kind, char* out,
                int size);
// Kinds 0 (12-hour clock), 1 "hh:mm", 2 "hh:mm:ss", 3 (hours and minutes) and 4 (hours, minutes and
// seconds); 0, 3 and 4 need the time/date table. Other kinds give an empty text.
void formatTime(Language language, const TextTable* timeDate, const TimeOfDay& time, int kind, char* out,
                int size);
