// The graphics page: adapter, display mode, lens flare and the detail preset with its eleven custom
// values, section [GraphicsOptions].
#include <initializer_list>
#include <iterator>
#include <string>

#include "menus/Setuppage/setup_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/d3d.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kGraphicsSection = "GraphicsOptions";
enum GraphicsItem { kAdapterItem = 1, kModeItem = 2, kLensFlareItem = 3, kDetailItem = 4, kHiddenItem = 16 };
constexpr int kHiddenLabel = 34;

constexpr CustomKey kGraphicsCustoms[] = {{5, 23, "ObjectDetail", false},
                                          {6, 24, "ObjectTexture", false},
                                          {7, 25, "CockpitTexture", false},
                                          {8, 26, "CockpitMirrors", true},
                                          {9, 27, "CockpitReflection", true},
                                          {10, 28, "EffectsDetail", false},
                                          {11, 29, "TerrainDetail", false},
                                          {12, 30, "TerrainTexture", false},
                                          {13, 31, "HorizonDistance", false},
                                          {14, 32, "LandfixtureDensity", false},
                                          {15, 33, "Shadow", true}};

constexpr const char* kLensFlares[] = {"TXT_LENSFLARE_ALWAYS_ON", "TXT_LENSFLARE_EXTERNAL",
                                       "TXT_LENSFLARE_ALWAYS_OFF"};
constexpr const char* kDetails[] = {"TXT_MENU_LOW_DETAIL", "TXT_MENU_NORMAL_DETAIL", "TXT_MENU_HIGH_DETAIL"};
constexpr const char* kHorizons[] = {"TXT_MENU_NEAR_HORIZON", "TXT_MENU_NORMAL_HORIZON",
                                     "TXT_MENU_FAR_HORIZON"};

void fillTexts(MenuList* list, std::initializer_list<const char*> texts) {
    if (list == nullptr) return;
    list->Clear();
    for (const char* t : texts) list->AddString(t);
}

const char* keyText(const SetupServices& s, const char* key) {
    const char* text = s.txt != nullptr ? s.txt->txtGetText(kSetupTextFile, key) : nullptr;
    return text != nullptr ? text : key;
}

}  // namespace

GraphicsPage::GraphicsPage(SetupServices& services)
    : PresetPage(services, kGraphicsSection, kDetailItem, kGraphicsCustoms,
                 static_cast<int>(std::size(kGraphicsCustoms))) {}

void GraphicsPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    if (s.txt != nullptr) s.txt->txtLoadTextFile(kDetailTextFile);
    fillList(pageList(*this, kLensFlareItem), s.txt, kSetupTextFile, kLensFlares, 3);
    if (MenuList* detail = pageList(*this, kDetailItem)) {
        fillList(detail, s.txt, kDetailTextFile, kDetails, 3);
        detail->AddString(setupText(s, s.customizeText));
    }
    for (const CustomKey& c : kGraphicsCustoms) {
        MenuList* list = pageList(*this, c.item);
        if (c.item == 15)
            fillTexts(list, {setupText(s, s.off2Text), keyText(s, "TXT_MENU_AIRCRAFT_ONLY"),
                             setupText(s, s.on2Text)});
        else if (c.flag)
            fillTexts(list, {setupText(s, s.offText), setupText(s, s.onText)});
        else if (c.item == 13)
            fillList(list, s.txt, kSetupTextFile, kHorizons, 3);
        else
            fillList(list, s.txt, kDetailTextFile, kDetails, 3);
    }
    if (s.txt != nullptr) s.txt->txtUnloadTextFile(kDetailTextFile);

    IniFile* o = s.options;
    deviceId = o != nullptr ? o->iniGetInt(kGraphicsSection, "DisplayDeviceID", 0) : 0;
    width = o != nullptr ? o->iniGetInt(kGraphicsSection, "DisplayWidth", 0) : 0;
    height = o != nullptr ? o->iniGetInt(kGraphicsSection, "DisplayHeight", 0) : 0;
    depth = o != nullptr ? o->iniGetInt(kGraphicsSection, "DisplayDepth", 0) : 0;
    lensFlare = o != nullptr ? o->iniGetInt(kGraphicsSection, "LensFlare", 0) : 0;
    preset = o != nullptr ? o->iniGetInt(kGraphicsSection, "DetailLevel", 0) : 0;
    readCustomKeys();

    adapters.clear();
    MenuList* adapterList = pageList(*this, kAdapterItem);
    if (adapterList != nullptr) adapterList->Clear();
    const int count = s.d3d != nullptr ? s.d3d->d3dGetAdapterCount() : 0;
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        const AdapterInfo* info = s.d3d->d3dGetAdapterInfo(i);
        if (adapterList != nullptr) adapterList->InsertString(info != nullptr ? info->description : "", i);
        adapters.push_back(i);
        if (i == deviceId) selected = i;
    }
    if (adapterList != nullptr) adapterList->SetSelection(selected);
}

void GraphicsPage::Detach() {
    if (IniFile* o = s.options) {
        o->iniSetInt(kGraphicsSection, "DisplayDeviceID", deviceId);
        o->iniSetInt(kGraphicsSection, "DisplayWidth", width);
        o->iniSetInt(kGraphicsSection, "DisplayHeight", height);
        o->iniSetInt(kGraphicsSection, "DisplayDepth", depth);
        o->iniSetInt(kGraphicsSection, "LensFlare", lensFlare);
        o->iniSetInt(kGraphicsSection, "DetailLevel", preset);
    }
    writeCustomKeys();
    adapters.clear();
}

void GraphicsPage::Show() {
    ScreenPage::Show();
    const int entry = listSelection(pageList(*this, kAdapterItem), -1);
    const int adapter =
        entry >= 0 && entry < static_cast<int>(adapters.size()) ? adapters[static_cast<size_t>(entry)] : 0;
    if (MenuList* modes = pageList(*this, kModeItem)) {
        modes->Clear();
        const int count = s.d3d != nullptr ? s.d3d->d3dGetModeCount(adapter) : 0;
        int selection = 0;
        for (int i = 0; i < count; ++i) {
            DisplayMode mode{0, 0, 0};
            s.d3d->d3dGetMode(adapter, i, &mode);
            const std::string text = std::to_string(mode.width) + " x " + std::to_string(mode.height) +
                                     " x " + std::to_string(mode.bitsPerPixel);
            modes->InsertString(text.c_str(), i);
            if (mode.width == width && mode.height == height &&
                (selection == 0 || mode.bitsPerPixel == depth))
                selection = i;
        }
        modes->SetSelection(selection);
    }
    if (MenuList* l = pageList(*this, kLensFlareItem)) l->SetSelection(lensFlare);
    if (MenuList* l = pageList(*this, kDetailItem)) l->SetSelection(preset);
    setCustomLists();
    showCustoms();
    void* hidden = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kHiddenItem, kItemMenuItem, &hidden) &&
        hidden != nullptr)
        static_cast<MenuItem*>(hidden)->SetActive(0);
    if (MenuText* label = pageText(*this, kHiddenLabel)) label->SetVisible(0);
}

void GraphicsPage::Hide() {
    const int entry = listSelection(pageList(*this, kAdapterItem), -1);
    if (entry >= 0 && entry < static_cast<int>(adapters.size()))
        deviceId = adapters[static_cast<size_t>(entry)];
    // An adapter without modes selects none: the stored mode stays.
    const int mode = pageList(*this, kModeItem) != nullptr ? pageList(*this, kModeItem)->GetSelection() : -1;
    if (mode >= 0 && s.d3d != nullptr && mode < s.d3d->d3dGetModeCount(deviceId)) {
        DisplayMode m{depth, width, height};
        s.d3d->d3dGetMode(deviceId, mode, &m);
        width = m.width;
        height = m.height;
        depth = m.bitsPerPixel;
    } else if (mode < 0) {
        dbgPrint("Setuppage: no display mode is selected; the stored mode %d x %d x %d stays", width, height,
                 depth);
    }
    lensFlare = listSelection(pageList(*this, kLensFlareItem), lensFlare);
    preset = listSelection(pageList(*this, kDetailItem), preset);
    readCustomLists();
    ScreenPage::Hide();
}
