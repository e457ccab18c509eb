/*
 * Holds the behaviour the menu items share: the active and enabled flags with their redraw mark,
 * and the control part with its rectangle, mouse test, texts and sound. readFlags and readControl
 * fill an item from the ini file. During a frame the show flags are set from outside; endFrame
 * turns them into visible or hidden texts, reports these to the manager and clears the flags for
 * the next frame.
 */
#include "menus/Shellui/menu_item_base.h"

#include <algorithm>
#include <climits>

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Keeps a 64-bit sum within int32_t: a Position x of 2147483647 with a Width of 10 gives a right
// edge of 2147483647 where a 32-bit addition would overflow.
int32_t clampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

int MenuItemBase::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem ? static_cast<void*>(static_cast<MenuItem*>(this)) : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void MenuItemBase::SetActive(int flag) {
    active = flag;
    redraw = 1;
}

void MenuItemBase::SetEnabled(int flag) {
    enabled = flag;
    redraw = 1;
}

// There is one saved value, so calls must be paired with RestoreEnabled: a second suspend in a row
// would save the 0 set by the first, and the item would stay disabled.
void MenuItemBase::SuspendEnabled() {
    savedEnabled = enabled;
    enabled = 0;
    redraw = 1;
}

void MenuItemBase::RestoreEnabled() {
    enabled = savedEnabled;
    redraw = 1;
}

void MenuItemBase::readFlags(IniFile* ini, const char* section) {
    SetActive(ini->iniGetBool(section, "Active", 1));
    SetEnabled(ini->iniGetBool(section, "Enabled", 1));
    // A RestoreEnabled with no suspend before it then gives back the value from the file.
    savedEnabled = enabled;
}

// Because this operator is noexcept, a null from modAlloc makes the new expression yield null
// without running a constructor, so whoever creates an item must test the result.
void* MenuItemBase::operator new(size_t size) noexcept { return modAlloc(size); }

void MenuItemBase::operator delete(void* block) { modFree(block); }

void MenuControlBase::SetMousePosition(int x, int y) {
    mouseX = x;
    mouseY = y;
}

int MenuControlBase::IsMouseOver() {
    // With left 10 and right 20, x counts from 11 to 19; a rectangle of width 0 or 1 can never be
    // hit.
    return mouseX > rect.left && mouseX < rect.right && mouseY > rect.top && mouseY < rect.bottom ? 1 : 0;
}

void MenuControlBase::PlaySelectionSound() {
    MenuManager* manager = menuManager();
    if (selectionSound == -1 || manager == nullptr || manager->snd == nullptr) return;
    int handle = -1;
    manager->snd->sndPlaySound(&handle, selectionSound, 0);
}

const char* MenuControlBase::keySection(IniFile* ini, const char* section, const char* settingSection,
                                        const char* key) {
    // When neither section has the key, the item's own section is returned and the reader's
    // default applies.
    if (ini->iniKeyExists(section, key) || settingSection == nullptr) return section;
    return ini->iniKeyExists(settingSection, key) ? settingSection : section;
}

void MenuControlBase::readControl(IniFile* ini, const char* section, const char* settingSection) {
    // The rectangle stays relative to the menu's origin, as the mouse positions the menu hands over;
    // only the surfaces an item places on the screen get the origin added.
    int32_t x = 0, y = 0;
    ini->iniGetIntPair(keySection(ini, section, settingSection, "Position"), "Position", x, y);
    const int64_t w = ini->iniGetInt(keySection(ini, section, settingSection, "Width"), "Width", 0);
    const int64_t h = ini->iniGetInt(keySection(ini, section, settingSection, "Height"), "Height", 0);
    rect = DspRect{x, y, clampToInt(x + w), clampToInt(y + h)};
    sticky =
        ini->iniGetBool(keySection(ini, section, settingSection, "StickySelection"), "StickySelection", 0);
    // Help, Info and DisabledInfo texts stand at their own screen positions (no menu origin).
    readItemText(ini, keySection(ini, section, settingSection, "HelpTextSetting"), "Help", false, &helpText);
    readItemText(ini, keySection(ini, section, settingSection, "InfoTextSetting"), "Info", false, &infoText);
    readItemText(ini, keySection(ini, section, settingSection, "DisabledInfoTextSetting"), "DisabledInfo",
                 false, &disabledInfoText);
    MenuManager* manager = menuManager();
    char sound[kMenuNameSize];
    // keySection is not used here because this choice may be null: with no key in the item's
    // section and no setting section there is no sound to read, and selectionSound keeps its -1.
    const char* from = ini->iniKeyExists(section, "SelectionSound") ? section : settingSection;
    if (from != nullptr && readMenuName(ini, from, "SelectionSound", "", sound, sizeof sound) &&
        sound[0] != 0 && manager != nullptr && manager->snd != nullptr) {
        int id = -1;
        if (manager->snd->sndCreateSoundType(&id, sound)) selectionSound = id;
    }
}

void MenuControlBase::clearStates() {
    // The DisabledInfo flag stays: it is set for a disabled item, which would otherwise never show
    // that text (the frame's end clears it).
    mouseOver = mouseDown = selected = 0;
    showHelp = showInfo = 0;
}

namespace {

// Shows or hides a control text; true when it is shown.
bool showText(ItemText& text, int flag) {
    if (text.surface == nullptr) return false;
    // The flag is reduced to 0 or 1 before the comparison, so any nonzero flag means shown and
    // setVisible is called only on a change.
    if (text.surface->isVisible() != (flag ? 1 : 0)) text.surface->setVisible(flag ? 1 : 0);
    if (flag) text.surface->bringToFront();
    return flag != 0;
}

}  // namespace

void MenuControlBase::endFrame() {
    MenuManager* manager = menuManager();
    // showText stands first in the condition so that the text is shown or hidden even when there
    // is no manager.
    if (showText(helpText, showHelp) && manager != nullptr) manager->helpShown = 1;
    // Both results are stored before they are combined; calling showText inside the || would skip
    // the DisabledInfo text whenever the Info text is shown.
    const bool info = showText(infoText, showInfo);
    const bool disabledInfo = showText(disabledInfoText, showDisabledInfo);
    if ((info || disabledInfo) && manager != nullptr) manager->infoShown = 1;
    // selected is not cleared with the others, so a selection lasts from frame to frame.
    mouseOver = mouseDown = 0;
    showHelp = showInfo = showDisabledInfo = 0;
}

void MenuControlBase::hideControlTexts() {
    showText(helpText, 0);
    showText(infoText, 0);
    showText(disabledInfoText, 0);
}

void MenuControlBase::SetHelpText(const char* text) {
    if (!strIsEmpty(text) && helpText.defined) remakeItemText(&helpText, text);
}

void MenuControlBase::SetInfoText(const char* text) {
    if (!strIsEmpty(text) && infoText.defined) remakeItemText(&infoText, text);
}

void MenuControlBase::freeControl() {
    freeItemText(&helpText);
    freeItemText(&infoText);
    freeItemText(&disabledInfoText);
}
