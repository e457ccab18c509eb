// The citation of an award: a small text template written into a text area with the names of the
// pilot, the aircraft, the unit, the places and the date filled in.
//
// Lines end at a carriage return or a line feed; empty lines are skipped. A line starting with "<" is
// a tag, judged by its second character in either case: B a line break (the area's new line, and the
// line position one line height down), C centred (x half the area's width), L left (x 0), R right
// (x the area's width); other characters and the rest of a tag line are ignored. Every other line is
// written at (x, y) with the current alignment after its placeholders are replaced, and y becomes
// the area's cursor line after it. Start: x 0, y 0, left.
//
// A placeholder is "#" and a letter: A aircraft, B base area, D date, M medal, P pilot, S nation,
// T target area, U unit. An upper-case letter inserts the value in upper case, a lower-case one as it
// stands; any other letter inserts nothing, and a "#" ending a line is dropped.
#pragma once

#include <cstddef>

class MenuTextArea;

inline constexpr int kCitationValueSize = 256;          // a value: at most 255 characters
inline constexpr int kCitationLineSize = 1024;          // a written line, cut there
inline constexpr size_t kCitationMaxBytes = 64 * 1024;  // a template is read up to this size

struct CitationValues {
    char aircraft[kCitationValueSize] = {};
    char base[kCitationValueSize] = {};
    char date[kCitationValueSize] = {};
    char medal[kCitationValueSize] = {};
    char pilot[kCitationValueSize] = {};
    char nation[kCitationValueSize] = {};
    char target[kCitationValueSize] = {};
    char unit[kCitationValueSize] = {};
};

// The value a placeholder letter stands for (either case); null for a letter that names none.
const char* citationValue(const CitationValues& values, char letter);

// The line's length characters (ending earlier at a zero byte) with the placeholders replaced, into
// out (size bytes, zero-ended, cut at its end).
void citationExpandLine(const char* line, size_t length, const CitationValues& values, char* out,
                        size_t size);

// Writes the template's size bytes into the area as described above.
void citationWrite(const char* text, size_t size, const CitationValues& values, MenuTextArea& area);
