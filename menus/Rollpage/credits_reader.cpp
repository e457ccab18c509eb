/*
 * Lays out the credits in a text area, either from a source or from built-in lines, and returns
 * the height in rows. LineReader cuts the source into lines; creditsAddFile adds them as text,
 * except those starting with '#', which set the column, line offset or page and move the cursor.
 * Both layouts end with a page of blank rows.
 */
#include "menus/Rollpage/credits_reader.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/c_locale.h"
#include "support/interfaces/menu_item.h"

namespace {

constexpr float kDefaultColumn = 0.5f;
constexpr float kMaxLineOffset = 1000.0f;  // rows; keeps the cursor well inside an int

// Lines from the source through a 500-byte buffer.
class LineReader {
public:
    explicit LineReader(CreditsSource& source) : source_(source) {}

    // The next line without its end; false once nothing is left.
    bool next(std::string& line) {
        line.clear();
        int c = get();
        // False needs an end before the first byte; a last line without a terminator is still
        // returned by the code below.
        if (c < 0) return false;
        while (c >= 0) {
            if (c == '\r') {
                get();  // the line feed (or whatever follows the carriage return)
                return true;
            }
            if (c == '\f') return true;
            // Bytes beyond the limit are dropped, but reading goes on to the line's end, so the
            // rest does not appear as a line of its own.
            if (line.size() < static_cast<size_t>(kCreditsLineBuffer - 1)) line += static_cast<char>(c);
            c = get();
        }
        return true;
    }

private:
    int get() {
        if (pos_ == fill_) {
            if (end_) return -1;
            const int32_t got = source_.read(buffer_, kCreditsLineBuffer);
            if (got <= 0) {
                end_ = true;
                return -1;
            }
            // Keeps pos_ inside the buffer even if the source reports more than was asked for.
            fill_ = got > kCreditsLineBuffer ? kCreditsLineBuffer : got;
            pos_ = 0;
        }
        // Without the cast a byte of 0x80 or above could come out negative and look like the end
        // of the source.
        return static_cast<unsigned char>(buffer_[pos_++]);
    }

    CreditsSource& source_;
    char buffer_[kCreditsLineBuffer];
    int32_t fill_ = 0, pos_ = 0;
    bool end_ = false;
};

float argumentNumber(const std::string& argument, float fallback) {
    const double value = parseDoubleC(argument.c_str(), nullptr);
    // NaN has to be caught here: it passes through clampFloat, whose comparisons are all false,
    // and would then be converted to int.
    return std::isnan(value) ? fallback : static_cast<float>(value);
}

float clampFloat(float value, float low, float high) {
    return value < low ? low : value > high ? high : value;
}

}  // namespace

int creditsAddFile(CreditsSource& source, MenuTextArea& area) {
    area.SetClearOnRedraw(0);
    // 412 is the default column 0.5 times the width of 824 used below.
    area.SetCursor(412, 0);
    float column = kDefaultColumn, lineOffset = 0.0f;
    int page = 0;
    int rows = 0;
    LineReader reader(source);
    std::string line;
    while (reader.next(line)) {
        if (!line.empty() && line[0] == '#') {
            const char letter = line.size() > 1 ? line[1] : 0;
            const std::string argument = line.size() > 2 ? line.substr(2) : std::string();
            switch (letter) {
            case 'C':
            case 'c': column = clampFloat(argumentNumber(argument, kDefaultColumn), 0.0f, 1.0f); break;
            case 'L':
            case 'l':
                lineOffset = clampFloat(argumentNumber(argument, 0.0f), -kMaxLineOffset, kMaxLineOffset);
                break;
            case 'P':
            case 'p': {
                const size_t at = argument.find_first_not_of(" \t");
                if (at != std::string::npos && argument[at] == '+') {
                    ++page;
                } else {
                    const float value = argumentNumber(argument, 0.0f);
                    // The limits are compared as floats before the cast, so a huge number cannot
                    // overflow the int.
                    page = value <= 0.0f              ? 0
                           : value >= kCreditsMaxPage ? kCreditsMaxPage
                                                      : static_cast<int>(value);
                }
                if (page > kCreditsMaxPage) page = kCreditsMaxPage;
                // A new page starts from the default position, so '#C' and '#L' have to follow the
                // '#P' they belong to.
                column = kDefaultColumn;
                lineOffset = 0.0f;
                break;
            }
            default: break;
            }
            // Runs after every '#' line, even one with an unknown letter. A row is 20 units high:
            // on page 0, '#C 0.25' with '#L 2.5' puts the cursor at 206, 50.
            area.SetCursor(
                static_cast<int>(column * 824.0f),
                static_cast<int>((static_cast<float>(page * kCreditsPageRows) + lineOffset) * 20.0f));
            continue;
        }
        if (line.empty())
            area.NewLine();
        else
            area.AddText(line.c_str(), 1);
        ++rows;
    }
    for (int i = 0; i < kCreditsPageRows; ++i) area.NewLine();
    int rowCount = rows + kCreditsPageRows;
    // Once a page is set, the row count no longer matters. The last page chosen decides, so '#P 4'
    // followed by '#P 2' gives two pages.
    if (page != 0) rowCount = page * kCreditsPageRows;
    return rowCount < kCreditsPageRows ? kCreditsPageRows : rowCount;
}

int creditsAddBuiltIn(MenuTextArea& area) {
    static const char* const kLines[] = {
        "AIRHOST",
        "",
        "Flight model, world and weapons",
        "The flight team",
        "",
        "Menus, missions and campaigns",
        "The front-end team",
        "",
        "Pictures, sounds and the sample theatre",
        "Made by the sample-data generators",
        "",
        "Thank you for flying with us.",
    };
    area.SetClearOnRedraw(0);
    area.SetCursor(212, 0);
    for (const char* text : kLines) {
        if (text[0] == 0)
            area.NewLine();
        else
            area.AddText(text, 1);
    }
    for (int i = 0; i < kCreditsPageRows; ++i) area.NewLine();
    // A fixed height, not counted from kLines, so adding lines there does not raise it.
    return 2 * kCreditsPageRows;
}
