// HOTSPOT: a region of the menu that leads to another menu. It is hovered through its rectangle, or,
// with UseHotSpotImage, only through the menu's hot-spot image. Keys read: the common control keys
// (SelectionSound falls back to the ButtonSetting section), DestinationMenu, UseHotSpotImage, Active,
// Enabled. Parts: kinds 0 (MenuItem), 1 (MenuControl) and 2 (MenuDestination).
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class HotSpotItem final : public MenuItemBase, public MenuControlBase, public MenuDestination {
public:
    int GetInterface(int kind, void** out) override;
    // 0 with UseHotSpotImage: such an item is found only through the menu's hot-spot image.
    int IsMouseOver() override;
    // An inactive or disabled item shows no state; the per-frame states are cleared after the frame.
    void Update(int elapsedMs) override;
    const char* GetDestinationMenu() override { return destination; }

    char* destination = nullptr;
    int32_t useHotSpotImage = 0;

private:
    friend MenuItem* createHotSpotItem(const ItemSource& source);
    HotSpotItem() = default;
    ~HotSpotItem() override;
};

// "Unable to allocate memory for hotspot %s!" and null when it cannot be allocated.
MenuItem* createHotSpotItem(const ItemSource& source);
