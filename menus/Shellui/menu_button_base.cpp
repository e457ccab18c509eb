/*
 * Reads a button from its ini section, hands out its parts by kind and colours its label by state.
 * readButton fills the control part, the destination and the label before the colours, which can
 * fall back on the label's own. drawLabel then picks one of them through stateColor, from the
 * flags of both base halves. The destructor frees the destination, the label and the control's
 * texts.
 */
#include "menus/Shellui/menu_button_base.h"

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/strings.h"

// Each part is a base at its own place in the object, so the cast comes before the pointer turns
// into void*; the caller may cast it back only to the type of the kind it asked for.
int MenuButtonBase::GetInterface(int kind, void** out) {
    void* part = nullptr;
    if (kind == kItemMenuItem)
        part = static_cast<MenuItem*>(this);
    else if (kind == kItemControl)
        part = static_cast<MenuControl*>(this);
    else if (kind == kItemDestination)
        part = static_cast<MenuDestination*>(this);
    else if (kind == ownKind)
        part = static_cast<MenuHotSpot*>(this);
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

MenuButtonBase::~MenuButtonBase() {
    strFree(&destination);
    freeItemText(&label);
    freeControl();
}

void MenuButtonBase::readButton(IniFile* ini, const char* section, char* setting, int settingSize) {
    if (!readMenuName(ini, section, "ButtonSetting", "", setting, settingSize)) setting[0] = 0;
    const char* settingSection = setting[0] != 0 ? setting : nullptr;
    readControl(ini, section, settingSection);
    destination = ini->iniGetStringDup(section, "DestinationMenu");
    // An empty name is turned into null, so callers have one value to test for no destination.
    if (destination != nullptr && destination[0] == 0) strFree(&destination);
    readItemText(ini, section, "", true, &label);
    normalColor = label.settings.foregroundColor;
    if (settingSection != nullptr && ini->iniSectionExists(settingSection)) {
        selectedColor = iniGetColorBytes(ini, settingSection, "SelectedColor");
        mouseOverColor = iniGetColorBytes(ini, settingSection, "MouseOverColor");
        mouseDownColor = iniGetColorBytes(ini, settingSection, "MouseDownColor");
        disabledColor = iniGetColorBytes(ini, settingSection, "DisabledColor");
    } else {
        selectedColor = mouseOverColor = mouseDownColor = disabledColor = normalColor;
    }
}

uint32_t MenuButtonBase::stateColor() const {
    // The first match wins: a disabled button that is also selected gets disabledColor.
    if (!enabled) return disabledColor;
    if (selected) return selectedColor;
    if (mouseDown) return mouseDownColor;
    if (mouseOver) return mouseOverColor;
    return normalColor;
}

void MenuButtonBase::drawLabel() {
    if (label.surface == nullptr) return;
    if (label.surface->isVisible() != active) label.surface->setVisible(active);
    label.surface->setTextColor(stateColor());
}

void MenuButtonBase::RaiseSurfaces() {
    if (label.surface != nullptr) label.surface->bringToFront();
}
