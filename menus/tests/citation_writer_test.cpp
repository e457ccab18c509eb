// The award's citation template written into a text area: placeholders, tags and bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus/Medalpage/citation_writer.h"
#include "support/interfaces/menu_item.h"
#include "support/strings.h"

namespace {

// Notes every text with its place and alignment; each text moves the cursor one 20-pixel line down.
class PlaceNotingArea final : public MenuTextArea {
public:
    // GetInterface answers 0 and the area counts as active. The empty overrides leave no note, so
    // calls to them cannot show up in a comparison.
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 10; }
    int GetLineHeight() override { return 20; }
    // The column is reported as 0, so a left-aligned text placed at x 0 sits at the cursor's own
    // column; only the row is tracked.
    void GetCursor(int out[2]) override { out[0] = 0, out[1] = cursorY; }
    void SetCursor(int, int y) override { cursorY = y; }
    // The width of 400 gives the columns expected below: 200 for a centred text and 400 for a
    // right-aligned one.
    void GetSize(int* w, int* h) override { *w = 400, *h = 300; }
    void Clear() override {}
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char*, int, const uint8_t*) override {}
    // The prefix keeps an unplaced text apart from a placed one: writing through here instead of
    // AddTextAt would match none of the expected notes.
    void AddText(const char* text, int) override { notes.push_back(std::string("text ") + text); }
    void AddTextAt(const char* text, int x, int y, int flags) override {
        // A note reads "text @x,y fN". In the expectations f2 goes with the left edge, f1 with the
        // centre and f4 with the right edge.
        notes.push_back(std::string(text) + " @" + std::to_string(x) + "," + std::to_string(y) + " f" +
                        std::to_string(flags));
        // The next row follows from the y passed in, not from the old cursor: a text placed at 20
        // leaves the cursor at 40.
        cursorY = y + 20;
    }
    void NewLine() override {
        notes.push_back("newline");
        cursorY += 20;
    }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    std::vector<std::string> notes;
    int cursorY = 0;
};

CitationValues sampleValues() {
    CitationValues v;
    strCopy(v.aircraft, "Kestrel Mk II", sizeof v.aircraft);
    strCopy(v.base, "Gull Strip, Northern Isles", sizeof v.base);
    strCopy(v.date, "21 June 2001", sizeof v.date);
    strCopy(v.medal, "Silver Wing", sizeof v.medal);
    strCopy(v.pilot, "Ann Hale", sizeof v.pilot);
    strCopy(v.nation, "Northern Isles", sizeof v.nation);
    strCopy(v.target, "Rubha Point, Skerry", sizeof v.target);
    strCopy(v.unit, "Sea Eagles", sizeof v.unit);
    return v;
}

// The length is passed along with the pointer, so a zero byte inside the template reaches the
// writer instead of ending the string here.
std::vector<std::string> written(const std::string& text, const CitationValues& values = sampleValues()) {
    PlaceNotingArea area;
    citationWrite(text.data(), text.size(), values, area);
    return area.notes;
}

using Notes = std::vector<std::string>;

TEST(CitationWriter, FillsPlaceholdersAndFollowsTheTags) {
    struct Case {
        const char* what;
        std::string text;
        Notes notes;
    };
    // Rows follow from the area's 20-pixel step: in the line break case A moves the cursor to 20,
    // the B tag's newline to 40, so B lands at 0,40. The zero byte case gives its length, 5,
    // because a plain literal would stop at the zero.
    const std::vector<Case> cases = {
        {"upper-case letter: value in upper case", "#P", {"ANN HALE @0,0 f2"}},
        {"lower-case letter: value as it stands", "#p", {"Ann Hale @0,0 f2"}},
        {"two placeholders and text between on one line",
         "To #p of the #u, for #m.",
         {"To Ann Hale of the Sea Eagles, for Silver Wing. @0,0 f2"}},
        {"every letter",
         "#a|#b|#d|#s|#t",
         {"Kestrel Mk II|Gull Strip, Northern Isles|21 June 2001|"
          "Northern Isles|Rubha Point, Skerry @0,0 f2"}},
        {"unknown letter inserts nothing, a trailing # is dropped", "x#Qy#zw#", {"xyw @0,0 f2"}},
        {"a C tag with trailing text centres what follows",
         "<Centre please\r\nA\r\n<r\nB\n<l\nC",
         {"A @200,0 f1", "B @400,20 f4", "C @0,40 f2"}},
        {"a line break moves one line down, empty lines are skipped",
         "A\r\n\r\n\n<B\r\nB",
         {"A @0,0 f2", "newline", "B @0,40 f2"}},
        {"unknown and bare tags do nothing", "<X\n<\nA", {"A @0,0 f2"}},
        {"a zero byte ends the line's text", std::string("A\0B\nC", 5), {"A @0,0 f2", "C @0,20 f2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(written(c.text), c.notes) << c.what;
}

TEST(CitationWriter, LongValuesAndLinesAreCutAtTheirBuffers) {
    CitationValues values = sampleValues();
    std::string pilot(400, 'p');
    strCopy(values.pilot, pilot.c_str(), sizeof values.pilot);
    char out[kCitationLineSize];
    // Six copies of the cut pilot name overfill the line buffer, so the cut falls inside an
    // inserted value. The result must still end in a zero, which takes the last byte and leaves
    // kCitationLineSize - 1 characters.
    const std::string line = "#p#p#p#p#p#p";
    citationExpandLine(line.data(), line.size(), values, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(kCitationLineSize - 1, 'p'));
    // The same limit for text copied straight from the template, with no placeholder involved.
    const std::string plain(3000, 'x');
    citationExpandLine(plain.data(), plain.size(), values, out, sizeof out);
    EXPECT_EQ(std::string(out).size(), static_cast<size_t>(kCitationLineSize - 1));
    // A value is at most 255 characters, whatever its buffer holds.
    std::memset(values.unit, 'u', sizeof values.unit);
    // The unit's buffer was filled to its last byte and has no terminator, so the expansion must
    // stop by its own limit instead of searching for a zero.
    citationExpandLine("#u", 2, values, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(kCitationValueSize - 1, 'u'));
}

}  // namespace
