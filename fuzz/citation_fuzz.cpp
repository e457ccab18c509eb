// The award's citation templates (menus/Medalpage/citation_writer.h): whatever the file holds, every
// written text fits the line buffer, positions stay on the text area, and line breaks move down by
// one line each.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "menus/Medalpage/citation_writer.h"
#include "support/interfaces/menu_item.h"
#include "support/strings.h"

namespace {

// Feeds the input to citationWrite together with a text area that does no drawing but checks the
// calls it receives. The area keeps a cursor that the writer moves through the menu interface, and
// each placed text is compared with it. The width and line height here are what the area reports,
// so the expected columns and steps follow from them.
constexpr int kWidth = 560;
constexpr int kLine = 20;

class CheckingArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 15; }
    int GetLineHeight() override { return kLine; }
    void GetCursor(int out[2]) override { out[0] = 0, out[1] = cursorY; }
    void SetCursor(int, int y) override { cursorY = y; }
    void GetSize(int* w, int* h) override { *w = kWidth, *h = 300; }
    void Clear() override {}
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char*, int, const uint8_t*) override {}
    // The writer must place its texts itself, so a call without a position is a failure.
    void AddText(const char*, int) override { fuzz::fuzzCheck(false, "text written without a place"); }
    // Checks one placed text, then moves the cursor down a line as part of the call: a text at y 0
    // leaves it at 20. A NewLine after that adds another 20, so the next text must come at 40.
    void AddTextAt(const char* text, int x, int y, int flags) override {
        fuzz::fuzzCheck(std::strlen(text) < static_cast<size_t>(kCitationLineSize), "a line past its buffer");
        // Left, centre and right columns: 0, 280 and 560 for the width of 560.
        fuzz::fuzzCheck(x == 0 || x == kWidth / 2 || x == kWidth, "a column off the area");
        fuzz::fuzzCheck(flags == 1 || flags == 2 || flags == 4, "an unknown alignment");
        fuzz::fuzzCheck(y == cursorY, "a line not at the cursor");
        cursorY = y + kLine;
        ++lines;
    }
    void NewLine() override { cursorY += kLine; }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    int cursorY = 0;
    long lines = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size > kCitationMaxBytes) size = kCitationMaxBytes;  // the screen reads no more
    CitationValues values;
    std::memset(values.pilot, 'P', sizeof values.pilot);  // an unterminated value is cut at 255
    strCopy(values.unit, "Night Herons", sizeof values.unit);
    CheckingArea area;
    citationWrite(reinterpret_cast<const char*>(data), size, values, area);
    // Bounds the output by the input: an empty file may write no line, and no byte may give more
    // than one on average.
    fuzz::fuzzCheck(area.lines <= static_cast<long>(size), "more lines than bytes");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::addSourceFiles(seeds, "data/game/Missions", ".txt");
    seeds.emplace_back("tags.txt", "<c trailing\r\n#P #p #\r\n<R\n#u#x#\n<b\n<\n<L\r\n\r\nend#");
    // The explicit length keeps the NULs inside the text, which a plain literal would cut at its
    // first byte. It counts 11 written bytes and the literal's own closing NUL.
    seeds.emplace_back("binary.txt", std::string("\0\x01#\xff<\x80\r#P\0#", 12));
    seeds.emplace_back("long.txt", std::string(3000, '#') + "P\n" + std::string(2000, 'x'));
}
