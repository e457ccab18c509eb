// Item parts that write down what a screen sets, for tests of menu screens with the recording MNU:
// a text list (cells by row and column, the selected row), an edit field (its text), a slider, a
// text and an embedded menu whose items are parts a test hands it. Header only.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "support/interfaces/menu_item.h"

namespace testkit {

// Cells live in a map keyed by row and column, so a row may have gaps. The setters keep `selected`
// at -1 or at a row below `rowCount`. The fields are public, and a test that writes them directly
// bypasses that rule.
class NotedTextList final : public MenuTextList {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void Clear() override {
        cells.clear();
        rowCount = 0;
        selected = -1;
    }
    // A row outside 0..rowCount-1 means "append": with two rows, both -1 and 7 write to row 2 and
    // raise `rowCount` to 3. Further columns of that row need its real index, since a second -1
    // would start another row.
    void SetRowCell(int row, int column, const char* text, int, int) override {
        if (row < 0 || row >= rowCount) row = rowCount++;
        cells[{row, column}] = text != nullptr ? text : "";
    }
    // Unlike SetRowCell this never grows the list; a row that does not exist yet is ignored.
    void SetCellText(int row, int column, const char* text, int, int) override {
        if (row >= 0 && row < rowCount) cells[{row, column}] = text != nullptr ? text : "";
    }
    // The check uses the current `rowCount`, so rows must be added before one is selected; an
    // index out of range drops the earlier selection.
    void SetSelectedRow(int row) override { selected = row >= 0 && row < rowCount ? row : -1; }
    int GetSelectedRow() override { return selected; }
    int GetSelectedCellText(int column, char* buffer, int size) override {
        // Without a selection the key has row -1, which SetRowCell never stores, so the lookup
        // fails and the buffer stays untouched.
        const auto it = cells.find({selected, column});
        if (it == cells.end() || buffer == nullptr || size <= 0) return 0;
        // One byte is kept for the terminator: "Hello" with size 4 gives "Hel", and size 1 gives
        // an empty string, still answered with 1.
        const std::string text = it->second.substr(0, static_cast<size_t>(size - 1));
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
        return 1;
    }
    int GetHoverRow() override { return -1; }

    // A cell never set and a cell set to empty text read the same here; look in `cells` to tell
    // them apart.
    std::string cell(int row, int column) const {
        const auto it = cells.find({row, column});
        return it != cells.end() ? it->second : std::string();
    }

    std::map<std::pair<int, int>, std::string> cells;
    int rowCount = 0;
    int selected = -1;
};

class NotedEdit final : public MenuEdit {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void Clear() override { text.clear(); }
    void SetText(const char* t) override { text = t != nullptr ? t : ""; }
    void GetText(char* buffer, int size) override {
        if (buffer == nullptr || size <= 0) return;
        const std::string cut = text.substr(0, static_cast<size_t>(size - 1));
        // std::string::copy writes no terminator, hence the separate line after it.
        cut.copy(buffer, cut.size());
        buffer[cut.size()] = '\0';
    }

    std::string text;
};

class NotedSlider final : public MenuSlider {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    void SetRange(int, int) override {}
    void SetStepCount(int) override {}
    int GetValue() override { return value; }
    // The range and step count are dropped, so the value is neither clamped nor rounded.
    void SetValue(int v) override { value = v; }
    int value = 0;
};

class NotedText final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override { visible = flag; }
    void SetText(const char* t) override { text = t != nullptr ? t : ""; }
    std::string text;
    int visible = 1;
};

// An embedded menu (SUBMENU part) whose items are parts by id and kind.
class NotedSubMenu final : public MenuSubMenu {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    int GetMouseOverItem() override { return -1; }
    int GetClickedItem() override { return -1; }
    int GetFocusItem() override { return -1; }
    void SetSelectedItem(int) override {}
    void HandleInput(const InputMessage*) override {}
    // A failed lookup leaves `*out` as it was, so callers must go by the result.
    int GetItemInterface(int id, int kind, void** out) override {
        const auto it = parts.find({id, kind});
        if (it == parts.end() || out == nullptr) return 0;
        *out = it->second;
        return 1;
    }
    // The pointer is borrowed: the part must outlive its use through this menu. void* drops the
    // type, so pass the part already converted to the interface pointer the screen will cast back
    // to. Setting the same id and kind again replaces the entry.
    void set(int id, int kind, void* part) { parts[{id, kind}] = part; }

    std::map<std::pair<int, int>, void*> parts;
    int active = 0;
};

}  // namespace testkit
