// The parts of a menu item that the menu system and the menu screens use. Every item is a MenuItem;
// an item hands out its further parts by ItemInterfaceKind (support/interfaces/mnu.h) through
// GetInterface, the first operation of every part, so any part leads to any other. Screens reach the
// parts of the current menu's items through mnuGetItemInterface(id, kind, &part).
//
// Items belong to their menu: nobody but the menu deletes one (Destroy), so the destructors are not
// public.
#pragma once

#include "support/interfaces/input_records.h"

// Kind 0: what every item is. Operations in slot order.
class MenuItem {
public:
    // The part of that kind in *out and non-zero; null and 0 when the item has none.
    virtual int GetInterface(int kind, void** out) = 0;
    // Deletes the item.
    virtual void Destroy() = 0;
    // Shown at all.
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    // Reacts to the user.
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;
    // Saves the enabled flag and clears it while a popup covers the menu; RestoreEnabled gives it back.
    virtual void SuspendEnabled() = 0;
    virtual void RestoreEnabled() = 0;
    // Non-zero while the item holds the input (an edit field, list or slider being used, an embedded
    // menu one of whose items holds it).
    virtual int WantsInput() = 0;
    // The per-frame state, drawing and events.
    virtual void Update(int elapsedMs) = 0;
    // The item's id (the menu sets the 1-based item number); -1 before it was set.
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() = 0;
    // After the menu's background changed.
    virtual void RefreshSurfaces() = 0;
    // Brings the item's surfaces to the top.
    virtual void RaiseSurfaces() = 0;

protected:
    virtual ~MenuItem() = default;
};

// Kind 1: the part of items that react to the mouse and the keyboard. Operations in slot order.
class MenuControl {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    // Relative to the menu's origin.
    virtual void SetMousePosition(int x, int y) = 0;
    virtual int IsMouseOver() = 0;
    // 1 handled, 0 not handled (the menu resets its states), -1 on to the next tab-selectable item.
    virtual int HandleInput(const InputMessage* message) = 0;
    virtual int IsTabSelectable() = 0;
    // The control stays selected while it is its menu's selected item.
    virtual int IsSticky() = 0;
    // The states the menu sets every frame.
    virtual void SetMouseOver(int flag) = 0;
    virtual void SetMouseDown(int flag) = 0;
    virtual void SetSelected(int flag) = 0;
    virtual void SetShowHelp(int flag) = 0;
    virtual void SetShowInfo(int flag) = 0;
    virtual void SetShowDisabledInfo(int flag) = 0;
    virtual int IsSelected() = 0;
    virtual void PlaySelectionSound() = 0;
    // Replace the Help and Info texts (nothing for an empty text or without their text settings).
    virtual void SetHelpText(const char* text) = 0;
    virtual void SetInfoText(const char* text) = 0;

protected:
    virtual ~MenuControl() = default;
};

// Kind 2: the menu an item leads to. Operations in slot order.
class MenuDestination {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    // The DestinationMenu key; null when it is empty.
    virtual const char* GetDestinationMenu() = 0;

protected:
    virtual ~MenuDestination() = default;
};
