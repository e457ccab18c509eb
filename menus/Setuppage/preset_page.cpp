// The item helpers of the option pages and the preset pages' custom values.
#include "menus/Setuppage/setup_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"

namespace {}  // namespace

MenuSlider* pageSlider(ScreenPage& page, int id) { return pagePart<MenuSlider>(page, id, kItemSlider); }
MenuTextList* pageTextList(ScreenPage& page, int id) {
    return pagePart<MenuTextList>(page, id, kItemTextList);
}

void fillList(MenuList* list, TxtInterface* txt, const char* file, const char* const* keys, int count) {
    if (list == nullptr) return;
    list->Clear();
    for (int i = 0; i < count; ++i) {
        char text[260] = {};
        if (txt == nullptr || !txt->txtCopyText(file, keys[i], text, sizeof text) || text[0] == '\0')
            list->AddString(keys[i]);
        else
            list->AddString(text);
    }
}

const char* setupText(const SetupServices& s, int32_t index) {
    const char* text =
        s.txt != nullptr && index >= 0 ? s.txt->txtGetTextByIndex(kSetupTextFile, index) : nullptr;
    return text != nullptr ? text : "";
}

int listSelection(MenuList* list, int fallback) {
    if (list == nullptr) return fallback;
    const int selection = list->GetSelection();
    return selection < 0 ? fallback : selection;
}

PresetPage::PresetPage(SetupServices& services, const char* sectionName, int presetItemId,
                       const CustomKey* table, int tableCount)
    : customs(static_cast<size_t>(tableCount), 0), s(services), section(sectionName),
      presetItem(presetItemId), keys(table), count(tableCount) {}

void PresetPage::customsFromLevel(int32_t level) {
    for (int i = 0; i < count; ++i)
        customs[static_cast<size_t>(i)] = keys[i].flag ? (level == 2 ? 1 : 0) : level;
}

void PresetPage::showCustoms() {
    const int shown = preset == kCustomPreset ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        if (MenuList* list = pageList(*this, keys[i].item)) list->SetActive(shown);
        if (MenuText* label = pageText(*this, keys[i].label)) label->SetVisible(shown);
    }
}

void PresetPage::setCustomLists() {
    for (int i = 0; i < count; ++i)
        if (MenuList* list = pageList(*this, keys[i].item))
            list->SetSelection(customs[static_cast<size_t>(i)]);
}

void PresetPage::readCustomLists() {
    for (int i = 0; i < count; ++i)
        customs[static_cast<size_t>(i)] =
            listSelection(pageList(*this, keys[i].item), customs[static_cast<size_t>(i)]);
}

void PresetPage::readCustomKeys() {
    for (int i = 0; i < count; ++i)
        customs[static_cast<size_t>(i)] =
            s.options != nullptr ? s.options->iniGetInt(section, keys[i].key, 0) : 0;
}

void PresetPage::writeCustomKeys() {
    // Below customize, every custom key follows the preset.
    if (preset < kCustomPreset) customsFromLevel(preset);
    if (s.options == nullptr) return;
    for (int i = 0; i < count; ++i)
        s.options->iniSetInt(section, keys[i].key, customs[static_cast<size_t>(i)]);
}

void PresetPage::Notify(int value) {
    if (value != kNotifyPreset) return;
    const int32_t chosen = listSelection(pageList(*this, presetItem), preset);
    if (chosen != preset && chosen == kCustomPreset) {
        customsFromLevel(preset);
        setCustomLists();
    }
    preset = chosen;
    showCustoms();
}
