// EDIT: a one-line text field that holds the input while its control is selected. Keys of the item:
// EditFieldSetting, GenerateEventMessage, TextBufferSize (256: a buffer of that many characters plus
// one byte, at least 1 and at most 256 bytes, so at most 255 characters), DefaultTextStringID,
// NumberOnly (typed texts must begin with "1" to "9"), TabSelectable; of the setting section (which
// also gives the common control keys and SelectionSound): TextSetting, SelectedColor,
// MouseOverColor, InvertedColor, DisabledColor, CursorColor, HasBackground, Spacing (1), RepeatDelay
// (500), RepeatRate (75), CursorFlashRate (400), CursorLineSize (2), InsertMode (TRUE),
// MouseScrollRate (20). It gives the input back by answering 0 (Enter, Escape, a click outside, the
// right button) or -1 (Tab). Parts: kinds 0, 1 and 7 (MenuEdit).
#pragma once

#include <string>
#include <vector>

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class EditItem final : public MenuItemBase, public MenuControlBase, public MenuEdit {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override {
        MenuItemBase::SetEnabled(flag);
        dirty = 1;
    }
    void Clear() override;
    void SetText(const char* text) override;
    void GetText(char* buffer, int size) override;
    int WantsInput() override { return selected; }
    int IsTabSelectable() override { return tabSelectable; }
    // Starts editing (the text kept for Escape, the cursor at the end) or ends it.
    void SetSelected(int flag) override;
    int HandleInput(const InputMessage* message) override;
    void Update(int elapsedMs) override;
    void RefreshSurfaces() override;
    void RaiseSurfaces() override;

    int maxChars() const { return bufferBytes - 1; }
    int selectionStart() const { return anchor < cursor ? anchor : cursor; }
    int selectionEnd() const { return anchor < cursor ? cursor : anchor; }
    // The character boundary nearest to x (relative to the field).
    int boundaryAt(int x);
    void typeText(const char* typed);
    void pressKey(const InputMessage& message);
    // Ends editing; 0, or -1 for Tab.
    int confirm(int answer);
    void draw();

    TextSettings settings{};
    int32_t hasSettings = 0;
    DspRect field{0, 0, 0, 0};  // on the screen
    DspBitmapSurface* surface = nullptr;
    DspBitmapSurface* restore = nullptr;
    int32_t hasBackground = 0;
    PanelSettings panel{};
    uint32_t selectedColor = 0, mouseOverColor = 0, invertedColor = 0, disabledColor = 0, cursorColor = 0;
    int32_t margin = 1;
    int32_t repeatDelay = 500, repeatRate = 75, cursorFlashRate = 400, cursorLineSize = 2;
    int32_t insertMode = 1, mouseScrollRate = 20;
    int32_t bufferBytes = 257;
    int32_t generateEvent = 0, numberOnly = 0, tabSelectable = 0;
    std::string text;
    std::string saved;  // the text when editing began
    int32_t cursor = 0, anchor = 0, firstVisible = 0;
    int32_t blinkOn = 1, blinkTimer = 0;
    int32_t dragging = 0, dragTimer = 0;
    InputMessage repeatEvent{};
    int32_t repeatHeld = 0, repeatTimer = 0, repeating = 0;
    int32_t dirty = 1;
    uint32_t drawnColor = 0;

private:
    friend MenuItem* createEditItem(const ItemSource& source);
    EditItem() = default;
    ~EditItem() override;
};

// "Unable to allocate memory for edit field %s!" and null when it cannot be allocated.
MenuItem* createEditItem(const ItemSource& source);
