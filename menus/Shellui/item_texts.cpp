/*
 * Turns text ids and settings sections into text surfaces for menu items. readItemText loads the
 * settings, fixes the position, looks up the string and hands over to remakeItemText, which also
 * serves later text changes; freeItemText ends the surface's life. Display, text files and origin
 * are reached through the menu manager, and without one the lookups give no text, no display and a
 * zero origin.
 */
#include "menus/Shellui/item_texts.h"

#include <cstdio>
#include <cstring>

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

bool lookupItemText(const char* key, char* out, int size) {
    if (out == nullptr || size <= 0) return false;
    // Emptied first, so a failure below leaves a valid empty string.
    out[0] = 0;
    if (strIsEmpty(key)) return false;
    if (std::strlen(key) > static_cast<size_t>(kTextIdMaxLength)) {
        dbgPrint("...text string id %s is longer than %d characters, not used!", logText(key),
                 kTextIdMaxLength);
        return false;
    }
    MenuManager* manager = menuManager();
    if (manager == nullptr) return false;
    if (manager->txt != nullptr && manager->itemTextFile != nullptr &&
        manager->txt->txtGetText(manager->itemTextFile, key) != nullptr)
        manager->txt->txtCopyText(manager->itemTextFile, key, out, size);
    // The test is on the copied text, not on whether the key was found, so an empty text in the
    // first file also leads to the menu text file.
    if (out[0] == 0) manager->mnuGetMenuString(key, out, size);
    return out[0] != 0;
}

DspInterface* itemDisplay() {
    MenuManager* manager = menuManager();
    return manager != nullptr ? manager->dsp : nullptr;
}

void itemOffset(int* x, int* y) {
    MenuManager* manager = menuManager();
    *x = manager != nullptr ? manager->itemOffsetX : 0;
    *y = manager != nullptr ? manager->itemOffsetY : 0;
}

bool readItemText(IniFile* ini, const char* section, const char* prefix, bool withOffset, ItemText* out) {
    char key[64];
    char setting[kMenuNameSize];
    // The prefix is joined to fixed key endings: a prefix of Title reads TitleTextSetting, an
    // empty one TextSetting.
    std::snprintf(key, sizeof key, "%sTextSetting", prefix);
    DspInterface* dsp = itemDisplay();
    if (!readMenuName(ini, section, key, "", setting, sizeof setting) || setting[0] == 0 || dsp == nullptr)
        return false;
    if (!dsp->dspReadTextSettings(&out->settings, ini, setting)) {
        dbgPrint("...unable to find text settings %s of %s!", setting, logText(section));
        return false;
    }
    out->defined = 1;
    std::snprintf(key, sizeof key, "%sTextPosition", prefix);
    // The override replaces the position of the settings before the origin is added: 10, 20 with
    // an origin of 100, 50 ends at 110, 70.
    if (ini->iniKeyExists(section, key)) ini->iniGetIntPair(section, key, out->settings.x, out->settings.y);
    if (withOffset) {
        int ox = 0, oy = 0;
        itemOffset(&ox, &oy);
        out->settings.x += ox;
        out->settings.y += oy;
    }
    std::snprintf(key, sizeof key, "%sTextStringID", prefix);
    char id[kMenuNameSize];
    if (readMenuName(ini, section, key, "", id, sizeof id)) lookupItemText(id, out->text, sizeof out->text);
    remakeItemText(out, out->text);
    return true;
}

void remakeItemText(ItemText* text, const char* newText) {
    DspInterface* dsp = itemDisplay();
    const int visible = text->surface != nullptr ? text->surface->isVisible() : 0;
    int x = text->settings.x, y = text->settings.y;
    // A live surface may have been moved since it was made, so its own position wins over the one
    // in the settings.
    if (text->surface != nullptr) text->surface->getPosition(&x, &y);
    // readItemText passes the item's own buffer as the new text; it must not be copied onto
    // itself.
    if (newText != text->text) strCopy(text->text, newText, sizeof text->text);
    if (text->surface != nullptr && dsp != nullptr) dsp->dspDestroyTextSurface(&text->surface);
    text->surface = nullptr;
    if (dsp == nullptr || !text->defined || text->text[0] == 0 || text->settings.fontName[0] == 0) return;
    // A copy takes the text pointer and the current position, so the stored settings keep the
    // configured position.
    TextSettings settings = text->settings;
    settings.text = text->text;
    settings.x = x;
    settings.y = y;
    text->surface = dsp->dspCreateTextSurface(&settings);
    if (text->surface == nullptr) {
        dbgPrint("...unable to create text surface %s!", logText(text->text));
        return;
    }
    text->surface->setVisible(visible);
}

void freeItemText(ItemText* text) {
    DspInterface* dsp = itemDisplay();
    if (text->surface != nullptr && dsp != nullptr) dsp->dspDestroyTextSurface(&text->surface);
    text->surface = nullptr;
}
