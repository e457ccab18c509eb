/*
 * Turns a citation template into positioned text in one pass and keeps nothing between calls.
 * citationWrite cuts the bytes into lines, holds the position and alignment that tags change, and
 * sends the other lines through citationExpandLine, which gets the text for a placeholder from
 * citationValue. The template needs no closing zero byte, since lengths bound the reading. After a
 * written line the area's own cursor decides the next y.
 */
#include "menus/Medalpage/citation_writer.h"

#include "support/interfaces/menu_item.h"
#include "support/strings.h"

namespace {

constexpr int kAlignCentre = 1;
constexpr int kAlignLeft = 2;
constexpr int kAlignRight = 4;

}  // namespace

// The pointer leads into values, so it is good only as long as that object lives and is not
// changed.
const char* citationValue(const CitationValues& values, char letter) {
    switch (strUpperCase(letter)) {
    case 'A': return values.aircraft;
    case 'B': return values.base;
    case 'D': return values.date;
    case 'M': return values.medal;
    case 'P': return values.pilot;
    case 'S': return values.nation;
    case 'T': return values.target;
    case 'U': return values.unit;
    default: return nullptr;
    }
}

void citationExpandLine(const char* line, size_t length, const CitationValues& values, char* out,
                        size_t size) {
    if (size == 0) return;
    size_t at = 0;
    auto put = [&](char c) {
        // One byte is kept for the closing zero: with size 4, three characters are stored and the
        // rest are dropped.
        if (at + 1 < size) out[at++] = c;
    };
    for (size_t i = 0; i < length && line[i] != 0; ++i) {
        if (line[i] != '#') {
            put(line[i]);
            continue;
        }
        // "#" and its letter; a "#" ending the line is dropped.
        if (i + 1 >= length || line[i + 1] == 0) break;
        const char letter = line[++i];
        const char* value = citationValue(values, letter);
        if (value == nullptr) continue;
        const bool upper = letter >= 'A' && letter <= 'Z';
        // The limit of 255 characters ends the copy even if a value has lost its closing zero.
        for (int k = 0; k < kCitationValueSize - 1 && value[k] != 0; ++k)
            put(upper ? strUpperCase(value[k]) : value[k]);
    }
    out[at] = 0;
}

void citationWrite(const char* text, size_t size, const CitationValues& values, MenuTextArea& area) {
    int width = 0, height = 0;
    area.GetSize(&width, &height);
    int x = 0, y = 0, flag = kAlignLeft;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
        const size_t length = end - start;
        const char* line = text + start;
        // A CR LF pair leaves an empty line between its two bytes, which the next test skips, so
        // the pair acts as one line end.
        start = end + 1;
        if (length == 0) continue;
        if (line[0] == '<') {
            // A lone "<" has no second character; the 0 leads to default and the line is ignored.
            switch (length > 1 ? strUpperCase(line[1]) : 0) {
            case 'B':
                area.NewLine();
                y += area.GetLineHeight();
                break;
            case 'C':
                flag = kAlignCentre;
                x = width / 2;
                break;
            case 'L':
                flag = kAlignLeft;
                x = 0;
                break;
            case 'R':
                flag = kAlignRight;
                x = width;
                break;
            default: break;
            }
            continue;
        }
        char expanded[kCitationLineSize];
        citationExpandLine(line, length, values, expanded, sizeof expanded);
        area.AddTextAt(expanded, x, y, flag);
        int cursor[2] = {0, 0};
        area.GetCursor(cursor);
        y = cursor[1];
    }
}
