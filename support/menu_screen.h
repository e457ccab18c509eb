// The base class of every menu screen. A menu-code module hands the menu system one screen object
// (through its InitMenuCode export); the menu system calls the seven operations below. The base
// acquires the menu interface when the screen starts, turns clicks on items that lead to other menus
// into menu messages, and shows the module's version and banner texts through a VersionOverlay.
//
// A menu-code module's exports, in outline:
//
//     AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
//         modInitGlue("MAIN", im); *slot = &g_screen; g_screen.InitMenuCode();
//     }
//     AIRHOST_EXPORT void ExitMenuCode() { g_screen.ExitMenuCode(); modExitGlue("MAIN"); }
#pragma once

#include <cstddef>

#include "support/interfaces/im.h"
#include "support/interfaces/input_records.h"

class MnuInterface;
struct VersionOverlay;

// Operations in slot order; a derived screen overrides those it needs.
class MenuScreen {
public:
    MenuScreen() = default;
    MenuScreen(const MenuScreen&) = delete;
    MenuScreen& operator=(const MenuScreen&) = delete;

    // Each frame after the menu's items were updated and drawn.
    virtual void Update() {}
    // 1 when its menu becomes the active one again, 0 when it is covered or left.
    virtual void Activate(int) {}
    // The value of a MENU_NOTIFY message.
    virtual void Notify(int) {}
    // Posts (MENU_OPEN, 1) for item 1 and (MENU_SWITCH, item) for another item that leads to a menu;
    // returns the item (0 or below: nothing posted).
    virtual int InputEvent(const InputMessage* message);
    virtual ~MenuScreen() = default;
    // From the module's InitMenuCode: acquires MNU and creates the overlay (none without memory or DSP).
    virtual void InitMenuCode();
    // From the module's ExitMenuCode: releases MNU and destroys the overlay.
    virtual void ExitMenuCode();

    // The item whose destination a message asks for: a release of mouse button 0 gives the clicked
    // item, a press of Escape item 1; 0 when that item has no destination part or nothing was clicked.
    int GetClickedDestinationItem(const InputMessage* message);

    // Screens created on the heap come from the module's allocator (null when it has no memory).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    MnuInterface* mnu = nullptr;
    VersionOverlay* overlay = nullptr;
};

// The exports of a menu-code module (extern "C" InitMenuCode and ExitMenuCode).
using InitMenuCodeFunction = void (*)(ImInterface* im, MenuScreen** slot);
using ExitMenuCodeFunction = void (*)();
