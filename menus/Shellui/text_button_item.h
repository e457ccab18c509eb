// TEXTBUTTON: a label that leads to another menu. Keys: the button keys (menu_button_base.h); of the
// ButtonSetting section also HasBackground (FALSE) with BackgroundImage (a picture centred on the
// label) or Width, Height and the panel settings (a plain panel centred on the label), and Spacing
// (1), by which the label's rectangle grows on every side when there is no background. Parts: kinds
// 0, 1, 2 and 9 (MenuTextButton). It posts no events: screens read clicks with mnuGetClickedItem.
#pragma once

#include "menus/Shellui/menu_button_base.h"

class TextButtonItem final : public MenuButtonBase {
public:
    void Update(int elapsedMs) override;
    void RaiseSurfaces() override;
    // Moves the button (label, background, rectangle) so that its rectangle is centred on x, y (the
    // message box places its buttons so).
    void moveCentreTo(int x, int y);

    DspBitmapSurface* background = nullptr;

private:
    friend MenuItem* createTextButtonItem(const ItemSource& source);
    TextButtonItem() { ownKind = kItemTextButton; }
    ~TextButtonItem() override;
};

// "Unable to allocate memory for text button %s!" and null when it cannot be allocated.
MenuItem* createTextButtonItem(const ItemSource& source);
