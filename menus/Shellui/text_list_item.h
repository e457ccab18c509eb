// TEXTLIST: rows of cells in columns, with hover, press and selection colours, scrolled by a scroll
// view (ScrollBarSetting) when there are more rows than fit. Keys: the common control keys,
// TextSetting, Position, Width, Height, "ColumnOffset[01]", "WidthLimit[01]", ... (as many columns
// as consecutive ColumnOffset keys, at least one; limit -1 none), Spacing (0), SelectedColor,
// MouseOverColor, MouseDownColor, DisabledColor, ScrollBarSetting, GenerateEventMessage. Only rows
// with a selectable cell can be hovered. Parts: kinds 0, 1 and 14 (MenuTextList).
#pragma once

#include <vector>

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"
#include "menus/Shellui/scroll_view.h"
#include "menus/Shellui/text_store.h"

class TextListItem final : public MenuItemBase, public MenuControlBase, public MenuTextList {
public:
    struct Cell {
        int32_t x, limit, selectable, align, text;
    };
    struct Column {
        int32_t x, limit;
    };
    static constexpr int kMaxRows = 0xFFFE;

    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override;
    void Clear() override;
    void SetRowCell(int row, int column, const char* text, int alignFlags, int selectable) override;
    void SetCellText(int row, int column, const char* text, int alignFlags, int selectable) override;
    // A row outside the rows counts as no selection.
    void SetSelectedRow(int row) override;
    int GetSelectedRow() override { return selectedRow; }
    int GetSelectedCellText(int column, char* buffer, int size) override;
    int GetHoverRow() override { return hoverRow; }
    int HandleInput(const InputMessage* message) override;
    void Update(int elapsedMs) override;

    bool rowSelectable(int row) const;
    void draw();

    TextSettings settings{};
    int32_t hasSettings = 0;
    DspRect area{0, 0, 0, 0};
    DspBitmapSurface* surface = nullptr;
    int32_t spacing = 0, rowHeight = 1, visibleRows = 0;
    uint32_t selectedColor = 0, mouseOverColor = 0, mouseDownColor = 0, disabledColor = 0;
    int32_t generateEvent = 0;
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    int32_t hoverRow = -1, pressedRow = -1, selectedRow = -1;
    int32_t lastNotifiedSelection = -1;
    int32_t leftWasDown = 0;
    int32_t dirty = 1;
    ScrollView scroll;
    TextStore store;

private:
    friend MenuItem* createTextListItem(const ItemSource& source);
    TextListItem() = default;
    ~TextListItem() override;
    void setCell(int row, int column, const char* text, int alignFlags, int selectable, bool append);
};

// "Unable to allocate memory for text list %s!" and null when it cannot be allocated.
MenuItem* createTextListItem(const ItemSource& source);
