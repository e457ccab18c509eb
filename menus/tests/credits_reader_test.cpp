// The credits reader over byte fixtures, into a text area that writes its calls down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/Rollpage/credits_reader.h"
#include "support/interfaces/menu_item.h"

namespace {

class NotingArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    // Thirty rows of 20 pixels make the 600-pixel page that the expected row counts and cursor
    // positions are built on.
    int GetVisibleLineCount() override { return 30; }
    int GetLineHeight() override { return 20; }
    void GetCursor(int out[2]) override { out[0] = out[1] = 0; }
    void SetCursor(int x, int y) override {
        // Cursor moves are recorded in order among the texts, so a test can check that a directive
        // took effect before the line after it.
        calls.push_back("cursor " + std::to_string(x) + " " + std::to_string(y));
    }
    // Half of 824 is the 412 at which the roll's column starts, and a column directive is a
    // fraction of this width.
    void GetSize(int* w, int* h) override { *w = 824, *h = 600; }
    void Clear() override {}
    void SetClearOnRedraw(int flag) override { calls.push_back("clear " + std::to_string(flag)); }
    void AddColouredText(const char*, int, const uint8_t*) override {}
    void AddText(const char* text, int flags) override {
        calls.push_back("text " + std::to_string(flags) + " " + text);
    }
    void AddTextAt(const char*, int, int, int) override {}
    void NewLine() override { calls.push_back("newline"); }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}

    std::vector<std::string> calls;
    // The calls without the 30 empty rows at the end.
    std::vector<std::string> body() const {
        // The minimum keeps the end iterator from moving before the beginning when fewer than 30
        // calls were made; the result is then empty.
        return std::vector<std::string>(calls.begin(), calls.end() - std::min<size_t>(30, calls.size()));
    }
};

// Hands out the bytes in pieces of a given size.
class BytesSource final : public CreditsSource {
public:
    BytesSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    int32_t read(char* buffer, int32_t size) override {
        // The smallest of what is left, the piece size and the caller's buffer. Once all bytes are
        // handed out this is 0, which tells the reader that the file has ended.
        const size_t n = std::min({bytes_.size() - at_, piece_, static_cast<size_t>(size)});
        // At the end at_ equals the string's size, which copy still accepts; a position past it
        // would throw.
        bytes_.copy(buffer, n, at_);
        at_ += n;
        return static_cast<int32_t>(n);
    }

private:
    std::string bytes_;
    size_t piece_;
    size_t at_ = 0;
};

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Name " + std::to_string(i) + "\r\n";
    return text;
}

TEST(CreditsReader, RowCountsOfTheRoll) {
    struct Case {
        const char* what;
        std::string text;
        int rowCount;
    };
    // With the last page at 0 the count is the rows plus 30 empty ones: 45 lines give 75. With a
    // later page it is the page times 30, whatever follows it: page 3 with 100 lines gives 90.
    // Negative pages count as 0, pages above 999 as 999, and "nan" leaves the page as it was. An
    // empty line is a row, a directive is not.
    const Case cases[] = {
        {"45 lines", lines(45), 75},
        {"empty file", "", 30},
        {"last page 3", "#P 3\r\n" + lines(100), 90},
        {"pages counted with +", "#P+\r\nA\r\n#P +\r\nB\r\n#p+\r\n", 90},
        {"back on page 0", "#P 2\r\nA\r\n#P 0\r\nB\r\n", 32},
        {"negative page", "#P -4\r\n" + lines(3), 33},
        {"huge page", "#P 1e30\r\nA\r\n", 999 * 30},
        {"page past the last with +", "#P 999\r\n#P +\r\n", 999 * 30},
        {"not a number", "#P nan\r\nA\r\n", 31},
        {"directives are no rows", "#C 0.2\r\n#L 3\r\n#X\r\n#\r\nA\r\n\r\n", 32},
    };
    for (const Case& c : cases) {
        NotingArea area;
        // Seven bytes are fewer than "Name 10" with its line end takes, so lines are split between
        // reads and must be joined again.
        BytesSource source(c.text, 7);
        EXPECT_EQ(creditsAddFile(source, area), c.rowCount) << c.what;
        EXPECT_EQ(area.calls.front(), "clear 0") << c.what;
        EXPECT_EQ(area.calls[1], "cursor 412 0") << c.what;
    }
}

TEST(CreditsReader, DirectivesPlaceTheCursor) {
    struct Case {
        const char* line;
        const char* cursor;
    };
    // Columns are fractions of 824 held between 0 and 1: 0.25 gives 206, 7 gives 824. Offsets are
    // lines of 20 pixels, 2.5 giving 50, and stop at 1000 lines. Pages are whole, so 1.9 becomes
    // page 1 at 600. The unknown Q still sets the cursor, at its unchanged place.
    const Case cases[] = {
        {"#C 0.25", "cursor 206 0"}, {"#c1", "cursor 824 0"},      {"#C 7", "cursor 824 0"},
        {"#C -1", "cursor 0 0"},     {"#C inf", "cursor 824 0"},   {"#C nan", "cursor 412 0"},
        {"#L 2.5", "cursor 412 50"}, {"#l -3", "cursor 412 -60"},  {"#L 1e9", "cursor 412 20000"},
        {"#P 2", "cursor 412 1200"}, {"#P 1.9", "cursor 412 600"}, {"#P 9999", "cursor 412 599400"},
        {"#Q 5", "cursor 412 0"},
    };
    for (const Case& c : cases) {
        NotingArea area;
        BytesSource source(std::string(c.line) + "\r\n", 500);
        creditsAddFile(source, area);
        // Guards the index below: calls 0 and 1 are the opening clear flag and cursor, call 2 the
        // directive's own.
        ASSERT_GE(area.calls.size(), 3u);
        EXPECT_EQ(area.calls[2], c.cursor) << c.line;
    }
    // A page resets column and offset; the offset counts from the page's top.
    NotingArea area;
    // Column 206 and offset 40 are dropped by the page directive, which goes to 412 and 600; the
    // next offset of one line then gives 620.
    BytesSource source("#C 0.25\r\n#L 2\r\n#P 1\r\n#L 1\r\nText\r\n", 3);
    creditsAddFile(source, area);
    EXPECT_EQ(area.body(),
              (std::vector<std::string>{"clear 0", "cursor 412 0", "cursor 206 0", "cursor 206 40",
                                        "cursor 412 600", "cursor 412 620", "text 1 Text"}));
}

TEST(CreditsReader, LinesEndAtCarriageReturnsAndFormFeedsAndLongOnesAreCut) {
    NotingArea area;
    const std::string longLine(700, 'x');
    // A carriage return ends a line and takes the next byte with it, whatever it is, so
    // "After\rXcut" leaves "cut". A form feed takes nothing more. Of the 700 characters 499 are
    // kept and the rest is dropped, not carried to another row. "Last" counts although no line end
    // follows it.
    BytesSource source("One\r\nTwo\fThree\r\n\r\n" + longLine + "\r\nAfter\rXcut\r\nLast", 11);
    EXPECT_EQ(creditsAddFile(source, area), 8 + 30);
    EXPECT_EQ(area.body(),
              (std::vector<std::string>{"clear 0", "cursor 412 0", "text 1 One", "text 1 Two", "text 1 Three",
                                        "newline", "text 1 " + std::string(499, 'x'), "text 1 After",
                                        "text 1 cut", "text 1 Last"}));
    EXPECT_EQ(area.calls.size(), area.body().size() + 30);
}

TEST(CreditsReader, TheBuiltInTextIsTwoPages) {
    NotingArea area;
    // Two pages of 30 rows. The built-in text starts at column 212, not at the 412 used for a
    // file.
    EXPECT_EQ(creditsAddBuiltIn(area), 60);
    EXPECT_EQ(area.calls[0], "clear 0");
    EXPECT_EQ(area.calls[1], "cursor 212 0");
    EXPECT_EQ(area.calls[2].rfind("text 1 ", 0), 0u);
}

}  // namespace
