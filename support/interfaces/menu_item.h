// The parts of a menu item that the menu system and the menu screens use. Every item is a MenuItem;
// an item hands out its further parts by ItemInterfaceKind (support/interfaces/mnu.h) through
// GetInterface, the first operation of every part, so any part leads to any other. Screens reach the
// parts of the current menu's items through mnuGetItemInterface(id, kind, &part).
//
// Items belong to their menu: nobody but the menu deletes one (Destroy), so the destructors are not
// public.
#pragma once

#include <cstdint>

#include "support/interfaces/input_records.h"

class DspBitmapSurface;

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

// The further parts of the item types, kinds 3 to 14. Every part's first operation is the item's
// GetInterface. Operations in slot order.

// Kind 3 (HOTSPOT) and kind 9 (TEXTBUTTON): the item's flags.
class MenuHotSpot {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;

protected:
    virtual ~MenuHotSpot() = default;
};

// Kind 4 (TEXT).
class MenuText {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsVisible() = 0;
    virtual void SetVisible(int flag) = 0;
    // Nothing for the current text; otherwise a new surface with the same settings, place and
    // visibility (none for an empty text).
    virtual void SetText(const char* text) = 0;

protected:
    virtual ~MenuText() = default;
};

// Kind 5 (ANIMATION).
class MenuAnimation {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;
    virtual void SetPosition(int x, int y) = 0;
    // Frame n of the animation, clamped to its frames.
    virtual void SetFrame(int frame) = 0;

protected:
    virtual ~MenuAnimation() = default;
};

// Kind 6 (SUBMENU): the MNU operations of the same names, applied to the embedded menu.
class MenuSubMenu {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;
    virtual int GetMouseOverItem() = 0;
    virtual int GetClickedItem() = 0;
    virtual int GetFocusItem() = 0;
    virtual void SetSelectedItem(int id) = 0;
    virtual void HandleInput(const InputMessage* message) = 0;
    virtual int GetItemInterface(int id, int kind, void** out) = 0;

protected:
    virtual ~MenuSubMenu() = default;
};

// Kind 7 (EDIT).
class MenuEdit {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;
    // Empty text, cursor 0.
    virtual void Clear() = 0;
    // Replaces the text (cut to the buffer; null clears), cursor 0.
    virtual void SetText(const char* text) = 0;
    virtual void GetText(char* buffer, int size) = 0;

protected:
    virtual ~MenuEdit() = default;
};

// Kind 8 (LIST).
class MenuList {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() = 0;
    // The first string added becomes the selection.
    virtual void AddString(const char* text) = 0;
    // Before index (appended when the list is empty or index >= count); the selection stays on its
    // string.
    virtual void InsertString(const char* text, int index) = 0;
    // From start (0 when start <= 0); -1 when not found or start >= count.
    virtual int FindString(const char* text, int start, int caseSensitive) = 0;
    virtual void RemoveString(int index) = 0;
    // Clamped to the strings; -1 for an empty list.
    virtual void SetSelection(int index) = 0;
    virtual int GetSelection() = 0;
    // 1 and the selected string, 0 when none is selected.
    virtual int GetSelectedText(char* buffer, int size) = 0;

protected:
    virtual ~MenuList() = default;
};

// Kind 9 (TEXTBUTTON): as kind 3.
using MenuTextButton = MenuHotSpot;

// Kind 10 (TEXTAREA). Flags of every text: 1 centred, 2 left, 4 right; 0x10 and 0x40 move the line
// up by half or one line height.
class MenuTextArea {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int GetVisibleLineCount() = 0;
    virtual int GetLineHeight() = 0;
    virtual void GetCursor(int out[2]) = 0;
    virtual void SetCursor(int x, int y) = 0;
    virtual void GetSize(int* width, int* height) = 0;
    virtual void Clear() = 0;
    virtual void SetClearOnRedraw(int flag) = 0;
    virtual void AddColouredText(const char* text, int flags, const uint8_t rgb[3]) = 0;
    virtual void AddText(const char* text, int flags) = 0;
    virtual void AddTextAt(const char* text, int x, int y, int flags) = 0;
    virtual void NewLine() = 0;
    virtual void LoadTextFile(const char* name) = 0;
    virtual void ScrollToRow(int row) = 0;

protected:
    virtual ~MenuTextArea() = default;
};

// Kind 11 (IMAGE).
class MenuImage {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsVisible() = 0;
    virtual void SetVisible(int flag) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int* x, int* y) = 0;
    virtual void SetSourceRect(int left, int top, int right, int bottom) = 0;
    // 0 when the file does not exist.
    virtual int SetImage(const char* bmpFile) = 0;
    virtual int SetOverlayImage(const char* bmpFile) = 0;
    virtual DspBitmapSurface* GetSurface() = 0;

protected:
    virtual ~MenuImage() = default;
};

// Kind 12 (AMBIENTNOISE): as kind 3.
using MenuAmbientNoise = MenuHotSpot;

// Kind 13 (SLIDER).
class MenuSlider {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual void SetRange(int min, int max) = 0;
    // Ignored below 2.
    virtual void SetStepCount(int count) = 0;
    virtual int GetValue() = 0;
    virtual void SetValue(int value) = 0;

protected:
    virtual ~MenuSlider() = default;
};

// Kind 14 (TEXTLIST).
class MenuTextList {
public:
    virtual int GetInterface(int kind, void** out) = 0;
    virtual int IsActive() = 0;
    virtual void SetActive(int flag) = 0;
    virtual int IsEnabled() = 0;
    virtual void SetEnabled(int flag) = 0;
    virtual void Clear() = 0;
    // A row outside the rows appends one.
    virtual void SetRowCell(int row, int column, const char* text, int alignFlags, int selectable) = 0;
    // An existing row only.
    virtual void SetCellText(int row, int column, const char* text, int alignFlags, int selectable) = 0;
    virtual void SetSelectedRow(int row) = 0;
    virtual int GetSelectedRow() = 0;
    // 1 and the cell's text; 0 for no selection or a bad column.
    virtual int GetSelectedCellText(int column, char* buffer, int size) = 0;
    virtual int GetHoverRow() = 0;

protected:
    virtual ~MenuTextList() = default;
};
