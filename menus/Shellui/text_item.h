// TEXT: a line of text (TextSetting, TextStringID, TextPosition), placed at its position plus the
// menu's origin and raised. The item's active flag is the surface's visibility. Parts: kinds 0 and 4
// (MenuText).
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class TextItem final : public MenuItemBase, public MenuText {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int IsVisible() override { return active; }
    void SetVisible(int flag) override { SetActive(flag); }
    void SetText(const char* text) override;
    void RaiseSurfaces() override;

    ItemText text;

private:
    friend MenuItem* createTextItem(const ItemSource& source);
    TextItem() = default;
    ~TextItem() override { freeItemText(&text); }
};

// "Unable to allocate memory for static text %s!" and null when it cannot be allocated.
MenuItem* createTextItem(const ItemSource& source);
