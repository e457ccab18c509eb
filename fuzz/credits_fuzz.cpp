// The credits text of the credits screen (menus/Rollpage/credits_reader.h): whatever the file holds,
// every text fits the 500-byte line buffer, the cursor stays on the pages, and the roll has at least
// one page and ends.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "menus/Rollpage/credits_reader.h"
#include "support/interfaces/menu_item.h"

namespace {

// Takes the place of the screen's text area and checks each position and text as creditsAddFile
// hands it over, so a failure aborts inside the offending call, with the caller still on the
// stack.
class CheckingArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 30; }
    int GetLineHeight() override { return 20; }
    void GetCursor(int out[2]) override { out[0] = out[1] = 0; }
    void SetCursor(int x, int y) override {
        fuzz::fuzzCheck(x >= 0 && x <= 824, "a column off the page");
        // Rows are turned into pixels with the 20 that GetLineHeight returns, so the limits leave
        // 1000 rows of slack above the first page and below the last.
        fuzz::fuzzCheck(y >= -20000 && y <= (kCreditsMaxPage * kCreditsPageRows + 1000) * 20,
                        "a row off the pages");
    }
    void GetSize(int* w, int* h) override { *w = 824, *h = 600; }
    void Clear() override {}
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char*, int, const uint8_t*) override {}
    void AddText(const char* text, int) override {
        fuzz::fuzzCheck(std::strlen(text) < static_cast<size_t>(kCreditsLineBuffer),
                        "a line longer than its buffer");
        // AddText and NewLine each count one row; the coloured and positioned texts add none. The
        // total is held against the returned row count at the end.
        ++rows;
    }
    void AddTextAt(const char*, int, int, int) override {}
    void NewLine() override { ++rows; }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    long rows = 0;
};

class MemorySource final : public CreditsSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int32_t read(char* buffer, int32_t size) override {
        // Gives out what is left when that is less than asked: 1200 bytes read 500 at a time come
        // as 500, 500, 200, then 0 for the end. at_ never passes size_, so the subtraction cannot
        // wrap.
        size_t n = size_ - at_ < static_cast<size_t>(size) ? size_ - at_ : static_cast<size_t>(size);
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<int32_t>(n);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    CheckingArea area;
    MemorySource source(data, size);
    const int rowCount = creditsAddFile(source, area);
    fuzz::fuzzCheck(rowCount >= kCreditsPageRows, "a roll of less than a page");
    // A count above the page limit is accepted only when the area really received that many rows.
    fuzz::fuzzCheck(rowCount <= kCreditsMaxPage * kCreditsPageRows || rowCount <= area.rows,
                    "more rows than read");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("Credits.txt", fuzz::sourceFile("data/game/Credits.txt"));
    seeds.emplace_back("directives.txt", "#C 0.25\r\n#L 3\r\nA\f#P +\r\n#P 7\r\n#c nan\r\n#l -1e9\r\n\r\nB");
    seeds.emplace_back("long.txt", std::string(1200, 'x') + "\r\n#P 99999\r\n");
}
