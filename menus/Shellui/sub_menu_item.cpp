/*
 * Lets a whole menu act as one item of another menu by passing calls on to an embedded
 * MenuSurface. The holding menu reaches it through the item's control methods, other callers
 * through the MenuSubMenu part, which forwards to the item or straight to the menu. Creation may
 * leave the menu null, so each use of it is guarded.
 */
#include "menus/Shellui/sub_menu_item.h"

#include "menus/Shellui/menu_surface.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"

// The sub menu kind hands out the member part, not a base of this object, so its address stays
// valid only as long as the item lives.
int SubMenuItem::GetInterface(int kind, void** out) {
    void* p = kind == kItemMenuItem  ? static_cast<void*>(static_cast<MenuItem*>(this))
              : kind == kItemControl ? static_cast<void*>(static_cast<MenuControl*>(this))
              : kind == kItemSubMenu ? static_cast<void*>(static_cast<MenuSubMenu*>(&part))
                                     : nullptr;
    if (out != nullptr) *out = p;
    return p != nullptr ? 1 : 0;
}

int SubMenuItem::IsActive() { return menu != nullptr ? menu->active : 0; }
// The item's own flag is set too, but IsActive answers from the menu, and gives 0 without one.
void SubMenuItem::SetActive(int flag) {
    active = flag;
    if (menu != nullptr) menu->setActive(flag);
}
int SubMenuItem::IsEnabled() { return menu != nullptr ? menu->enabled : 0; }
void SubMenuItem::SetEnabled(int flag) {
    enabled = flag;
    if (menu != nullptr) menu->setEnabled(flag);
}
void SubMenuItem::SuspendEnabled() {
    if (menu != nullptr) menu->cover();
}
void SubMenuItem::RestoreEnabled() {
    if (menu != nullptr) menu->uncover();
}

// When the input item is itself a sub menu, the question travels on down to the innermost one.
int SubMenuItem::WantsInput() {
    return menu != nullptr && menu->inputItem != nullptr && menu->inputItem->WantsInput() ? 1 : 0;
}

void SubMenuItem::Update(int elapsedMs) {
    if (menu != nullptr) menu->update(elapsedMs);
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

int SubMenuItem::IsMouseOver() {
    if (menu == nullptr) return 0;
    // The mouse is relative to the holding menu while the embedded menu has a screen position, so
    // the parent's origin is added: mouse 30 in a menu at 50 is 80 on screen, still outside a menu
    // starting at 80.
    const int sx = mouseX + parentX;
    const int sy = mouseY + parentY;
    return sx > menu->x && sx < menu->x + menu->width && sy > menu->y && sy < menu->y + menu->height ? 1 : 0;
}

// Without a menu the answer is 1, unlike the 0 of the other queries.
int SubMenuItem::HandleInput(const InputMessage* message) {
    return menu != nullptr ? menu->handleInput(message) : 1;
}

SubMenuItem::~SubMenuItem() {
    // The item owns the embedded menu and ends it through destroy.
    if (menu != nullptr) menu->destroy();
    freeControl();
}

int SubMenuPart::GetInterface(int kind, void** out) { return item->GetInterface(kind, out); }
int SubMenuPart::IsActive() { return item->IsActive(); }
void SubMenuPart::SetActive(int flag) { item->SetActive(flag); }
int SubMenuPart::IsEnabled() { return item->IsEnabled(); }
void SubMenuPart::SetEnabled(int flag) { item->SetEnabled(flag); }
// -1 stands for no menu here and in the two queries below.
int SubMenuPart::GetMouseOverItem() { return item->menu != nullptr ? item->menu->mouseOverItem() : -1; }
int SubMenuPart::GetClickedItem() { return item->menu != nullptr ? item->menu->clickedItem() : -1; }
int SubMenuPart::GetFocusItem() { return item->menu != nullptr ? item->menu->focusItem() : -1; }
void SubMenuPart::SetSelectedItem(int id) {
    if (item->menu != nullptr) item->menu->select(id);
}
void SubMenuPart::HandleInput(const InputMessage* message) {
    if (item->menu != nullptr) item->menu->handleInput(message);
}
int SubMenuPart::GetItemInterface(int id, int kind, void** out) {
    // Cleared first, so an unknown id or a missing menu leaves the caller with null and not a
    // stale pointer.
    if (out != nullptr) *out = nullptr;
    MenuItem* target = item->menu != nullptr ? item->menu->item(id) : nullptr;
    return target != nullptr ? target->GetInterface(kind, out) : 0;
}

MenuItem* createSubMenuItem(const ItemSource& source) {
    auto* item = new SubMenuItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for sub menu %s!", logText(source.section));
        return nullptr;
    }
    itemOffset(&item->parentX, &item->parentY);
    // The item's own section doubles as the menu's section, and the nesting depth grows by one per
    // level.
    item->menu = MenuSurface::create(source.section, source.ini, source.nesting + 1);
    item->readFlags(source.ini, source.section);
    return item;
}
