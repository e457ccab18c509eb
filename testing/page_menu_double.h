// Doubles of menu items for tests of menu screens: a TEXT part that notes its text and visibility, a
// TEXTAREA part that writes down what is drawn into it, and an embedded menu (a page of a tabbed
// screen) that hands out LIST items of the menu system's own code (testkit::ListField), noted texts
// and areas by item id. Header only; a test that uses it links shellui_core.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menus/Shellui/list_item.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "testing/list_field.h"

namespace testkit {

class NotedText final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override { visible = flag; }
    void SetText(const char* t) override { text = t != nullptr ? t : "(null)"; }
    std::string text;
    int visible = 1;
};

// A text area: `shown` is what the area holds since the last Clear; as in the menu system's area,
// each text added ends its row ("\n" after it) and a new line adds an empty row ("\n"); texts placed
// at a position show as "@x,y:" before the text. `ops` holds every call in order.
class NotedTextArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int GetVisibleLineCount() override { return 20; }
    int GetLineHeight() override { return 10; }
    void GetCursor(int out[2]) override {
        out[0] = x;
        out[1] = y;
    }
    void SetCursor(int cx, int cy) override {
        x = cx;
        y = cy;
    }
    void GetSize(int* width, int* height) override {
        if (width != nullptr) *width = 400;
        if (height != nullptr) *height = 200;
    }
    void Clear() override {
        ops.push_back(clearOnRedraw ? "clear with background" : "clear");
        shown.clear();
        x = y = 0;
    }
    void SetClearOnRedraw(int flag) override { clearOnRedraw = flag; }
    void AddColouredText(const char* text, int flags, const uint8_t*) override { AddText(text, flags); }
    void AddText(const char* text, int) override {
        shown += std::string(text != nullptr ? text : "") + "\n";
        ops.push_back(std::string("text ") + (text != nullptr ? text : ""));
        y += 10;
    }
    void AddTextAt(const char* text, int ax, int ay, int) override {
        shown +=
            "@" + std::to_string(ax) + "," + std::to_string(ay) + ":" + (text != nullptr ? text : "") + "\n";
        ops.push_back("text at");
        x = ax;
        y = ay + 10;
    }
    void NewLine() override {
        shown += "\n";
        ops.push_back("new line");
        x = 0;
        y += 10;
    }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    std::string shown;
    std::vector<std::string> ops;
    int active = 1;
    int clearOnRedraw = 1;
    int x = 0, y = 0;
};

// A page's embedded menu: lists, texts and text areas by item id.
class PageMenu final : public MenuSubMenu {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    // As a real embedded menu does, activating it shows its texts again.
    void SetActive(int flag) override {
        active = flag;
        for (auto& [id, text] : texts) text.visible = flag;
    }
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    int GetMouseOverItem() override { return -1; }
    int GetClickedItem() override { return -1; }
    int GetFocusItem() override { return -1; }
    void SetSelectedItem(int) override {}
    void HandleInput(const InputMessage*) override {}
    int GetItemInterface(int id, int kind, void** out) override {
        if (lists.count(id) != 0) return (*lists[id])->GetInterface(kind, out);
        if (texts.count(id) != 0 && kind == kItemText) {
            *out = static_cast<MenuText*>(&texts[id]);
            return 1;
        }
        if (areas.count(id) != 0 && kind == kItemTextArea) {
            *out = static_cast<MenuTextArea*>(&areas[id]);
            return 1;
        }
        return 0;
    }
    ListItem& list(int id) { return *lists[id]->get(); }
    std::vector<std::string> entries(int id) {
        ListItem& l = list(id);
        return std::vector<std::string>(l.strings.begin(), l.strings.end());
    }
    // The selected entry's text, or "(none)".
    std::string chosen(int id) {
        ListItem& l = list(id);
        return l.selection >= 0 && l.selection < static_cast<int>(l.strings.size())
                   ? l.strings[static_cast<size_t>(l.selection)]
                   : "(none)";
    }
    std::map<int, std::unique_ptr<ListField>> lists;
    std::map<int, NotedText> texts;
    std::map<int, NotedTextArea> areas;
    int active = 0;
};

}  // namespace testkit
