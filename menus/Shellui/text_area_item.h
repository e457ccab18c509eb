// TEXTAREA: formatted text added by screens or loaded from a text file, word-wrapped into rows of one
// line height (text height + 2 x margin) and scrolled by a scroll view (ScrollBarSetting) when it is
// taller than the area. Keys: TextSetting, Position, Width, Height, HasBackground (the panel settings
// of the section drawn behind the text; otherwise the area is transparent), Spacing (0, plus the
// panel border), ScrollBarSetting, HtmlFile (a text file loaded when the item is made). Texts live in a
// packed buffer of 0x40000 bytes. Parts: kinds 0, 1 and 10 (MenuTextArea).
#pragma once

#include <vector>

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"
#include "menus/Shellui/scroll_view.h"
#include "menus/Shellui/text_store.h"

class TextAreaItem final : public MenuItemBase, public MenuControlBase, public MenuTextArea {
public:
    struct Row {
        int32_t text;
        int32_t x, y;
        int32_t flags;
        uint32_t color;
    };

    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int GetVisibleLineCount() override { return visibleLines; }
    int GetLineHeight() override { return lineHeight; }
    void GetCursor(int out[2]) override;
    void SetCursor(int x, int y) override;
    void GetSize(int* width, int* height) override;
    void Clear() override;
    void SetClearOnRedraw(int flag) override { skipClear = flag ? 0 : 1; }
    void AddColouredText(const char* text, int flags, const uint8_t rgb[3]) override;
    void AddText(const char* text, int flags) override;
    void AddTextAt(const char* text, int x, int y, int flags) override;
    void NewLine() override;
    void LoadTextFile(const char* name) override;
    void ScrollToRow(int row) override;
    // Every event to the scroll view while the bar is attached; 0.
    int HandleInput(const InputMessage* message) override;
    void Update(int elapsedMs) override;
    void RefreshSurfaces() override;

    // Word-wraps one line of text at (x, y); the number of rows it made.
    int wrap(const char* text, int length, int x, int y, int flags);
    void redrawArea();
    void updateBar();

    TextSettings settings{};
    int32_t hasSettings = 0;
    DspRect area{0, 0, 0, 0};  // on the screen
    DspBitmapSurface* surface = nullptr;
    DspBitmapSurface* clearCopy = nullptr;
    int32_t hasBackground = 0;
    PanelSettings panel{};
    int32_t margin = 0;
    int32_t lineHeight = 1;
    int32_t visibleLines = 0;
    int32_t cursorX = 0, cursorY = 0;
    uint32_t textColor = 0;
    int32_t dirty = 1;
    int32_t skipClear = 0;
    int32_t drawnFirst = -1;
    ScrollView scroll;
    TextStore store;
    std::vector<Row> rows;

private:
    friend MenuItem* createTextAreaItem(const ItemSource& source);
    TextAreaItem() = default;
    ~TextAreaItem() override;
};

// "Unable to allocate memory for text area %s!" and null when it cannot be allocated.
MenuItem* createTextAreaItem(const ItemSource& source);

// The left button through INP.
bool leftButtonDown();
// The mouse position on the screen through INP.
void screenMouse(int* x, int* y);
// The colour key of item surfaces.
inline constexpr uint32_t kMagenta = 0xFF00FF;
