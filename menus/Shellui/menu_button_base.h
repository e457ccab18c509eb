// MenuButtonBase: the shared half of HOTSPOT and TEXTBUTTON: a control with a destination menu, the
// state colours of the ButtonSetting section (SelectedColor, MouseOverColor, MouseDownColor,
// DisabledColor; all the label's colour when the section is missing) and an optional label
// (TextSetting, TextStringID, TextPosition) drawn in the colour of the state.
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class MenuButtonBase : public MenuItemBase,
                       public MenuControlBase,
                       public MenuDestination,
                       public MenuHotSpot {
public:
    // Kinds 0, 1, 2 and the button's own kind.
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override { MenuItemBase::SetActive(flag); }
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override { MenuItemBase::SetEnabled(flag); }
    const char* GetDestinationMenu() override { return destination; }
    void RaiseSurfaces() override;

    // The colour of the label now: disabled, selected, pressed, hovered, else normal.
    uint32_t stateColor() const;
    // The label visible while active, in the state colour.
    void drawLabel();

    char* destination = nullptr;
    int32_t ownKind = kItemHotSpot;
    uint32_t selectedColor = 0;
    uint32_t mouseOverColor = 0;
    uint32_t mouseDownColor = 0;
    uint32_t disabledColor = 0;
    uint32_t normalColor = 0;
    ItemText label;

protected:
    ~MenuButtonBase() override;
    // DestinationMenu, ButtonSetting (name into setting, empty when none), the common keys, the label
    // and the colours.
    void readButton(IniFile* ini, const char* section, char* setting, int settingSize);
};
