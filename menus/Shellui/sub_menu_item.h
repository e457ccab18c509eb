// SUBMENU: a menu of type SUB_MENU embedded in its menu, read from the item's own section (Position
// as a screen position, BackgroundImage or Width, Height and HasBackground, HotSpotImage,
// MenuItem%03d, DefaultSelection, AlwaysFocusItem). The item's flags, cover and uncover, input and
// update are the embedded menu's; it is hovered while the mouse lies strictly inside that menu.
// Parts: kinds 0, 1 and 6 (MenuSubMenu).
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class MenuSurface;
class SubMenuItem;

// The MenuSubMenu part: a member of the item, since its HandleInput answers nothing while the
// control's answers an int.
class SubMenuPart final : public MenuSubMenu {
public:
    explicit SubMenuPart(SubMenuItem* owner) : item(owner) {}
    int GetInterface(int kind, void** out) override;
    int IsActive() override;
    void SetActive(int flag) override;
    int IsEnabled() override;
    void SetEnabled(int flag) override;
    int GetMouseOverItem() override;
    int GetClickedItem() override;
    int GetFocusItem() override;
    void SetSelectedItem(int id) override;
    void HandleInput(const InputMessage* message) override;
    int GetItemInterface(int id, int kind, void** out) override;

    SubMenuItem* item;
};

class SubMenuItem final : public MenuItemBase, public MenuControlBase {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override;
    void SetActive(int flag) override;
    int IsEnabled() override;
    void SetEnabled(int flag) override;
    void SuspendEnabled() override;
    void RestoreEnabled() override;
    int WantsInput() override;
    void Update(int elapsedMs) override;
    int IsMouseOver() override;
    int HandleInput(const InputMessage* message) override;

    MenuSurface* menu = nullptr;
    int32_t parentX = 0, parentY = 0;  // origin of the menu holding the item
    SubMenuPart part{this};

private:
    friend MenuItem* createSubMenuItem(const ItemSource& source);
    SubMenuItem() = default;
    ~SubMenuItem() override;
};

// "Unable to allocate memory for sub menu %s!" and null when it cannot be allocated.
MenuItem* createSubMenuItem(const ItemSource& source);
