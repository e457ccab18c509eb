// LIST: a field showing the selected string, with a drop-down list (on a scroll view) that opens
// while the control is selected. Keys of the item: ListFieldSetting, GenerateEventMessage,
// DropDownListSize (5), TabSelectable; of the setting section (which also gives the common control
// keys, SelectionSound and the scroll view keys): TextSetting, SelectedColor, MouseOverColor,
// InvertedColor, DisabledColor, ScrollBarWidth (16, the arrow area at the field's right), HasBackground,
// Spacing (1), DownArrowAnimation, ScrollBarSeparatorWidth and ScrollBarSeparatorColor. Parts: kinds
// 0, 1 and 8 (MenuList).
#pragma once

#include <string>
#include <vector>

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"
#include "menus/Shellui/scroll_view.h"

class ListItem final : public MenuItemBase, public MenuControlBase, public MenuList {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override;
    void Clear() override;
    int GetCount() override { return static_cast<int>(strings.size()); }
    void AddString(const char* text) override;
    void InsertString(const char* text, int index) override;
    int FindString(const char* text, int start, int caseSensitive) override;
    void RemoveString(int index) override;
    void SetSelection(int index) override;
    int GetSelection() override { return selection; }
    int GetSelectedText(char* buffer, int size) override;
    int WantsInput() override { return selected; }
    int IsTabSelectable() override { return tabSelectable; }
    // Opens the drop-down (1) or closes it (0).
    void SetSelected(int flag) override;
    int HandleInput(const InputMessage* message) override;
    void Update(int elapsedMs) override;
    void RaiseSurfaces() override;

    void openDropDown();
    void closeDropDown();
    // Chooses the row: selection, event, closed; the answer.
    int choose(int row, int answer);
    void drawField();
    void drawDropDown();

    TextSettings settings{};
    int32_t hasSettings = 0;
    DspRect field{0, 0, 0, 0};  // on the screen
    DspBitmapSurface* surface = nullptr;
    DspBitmapSurface* dropDown = nullptr;
    DspAnimationSurface* arrow = nullptr;
    DspRect dropRect{0, 0, 0, 0};
    int32_t hasBackground = 0;
    PanelSettings panel{};
    uint32_t selectedColor = 0, mouseOverColor = 0, invertedColor = 0, disabledColor = 0, separatorColor = 0;
    int32_t arrowWidth = 16, separatorWidth = 0, margin = 1, rowHeight = 1, dropDownSize = 5;
    int32_t generateEvent = 0, tabSelectable = 0;
    std::vector<std::string> strings;
    int32_t selection = -1;
    int32_t rowsPressed = 0;
    int32_t dirty = 1, dropDirty = 1;
    uint32_t drawnColor = 0;
    ScrollView scroll;

private:
    friend MenuItem* createListItem(const ItemSource& source);
    ListItem() = default;
    ~ListItem() override;
};

// "Unable to allocate memory for list field %s!" and null when it cannot be allocated.
MenuItem* createListItem(const ItemSource& source);
