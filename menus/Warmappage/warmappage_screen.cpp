// The screen object of the campaign screen: two pages on tabs 2 and 3, back, accept (with the save
// name of a new campaign), delete, and the [Campaign] keyword tables.
#include <cstdio>
#include <string>

#include "menus/Warmappage/warmappage_pages.h"
#include "support/checked_format.h"
#include "support/file_names.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kFirstTab = 2;
constexpr int kLastTab = 3;
constexpr int kNewPageItem = 6;
constexpr int kLoadPageItem = 7;
constexpr int kOpenItem = 1;
constexpr int kBackItem = 4;
constexpr int kNoticeBox = 2;

constexpr const char* kTables[3][3] = {
    {"EASY", "NORMAL", "HARD"}, {"SHORT", "NORMAL", "LONG"}, {"LIMITED", "NORMAL", "UNLIMITED"}};

}  // namespace

int32_t campaignKeywordFind(CampaignKeywordTable table, const char* word) {
    if (word == nullptr) return 0;
    for (int32_t i = 0; i < 3; ++i)
        if (std::string(word) == kTables[table][i]) return i;
    return 0;
}

const char* campaignKeywordAt(CampaignKeywordTable table, int32_t value) {
    return kTables[table][value < 1 ? 0 : value > 1 ? 2 : 1];
}

void campaignSetItemShown(MnuInterface* mnu, int id, int shown, int enabled) {
    void* part = nullptr;
    if (mnu == nullptr || mnu->mnuGetItemInterface(id, kItemMenuItem, &part) == 0 || part == nullptr) return;
    auto* item = static_cast<MenuItem*>(part);
    item->SetActive(shown);
    item->SetEnabled(enabled);
}

void WarmappageClass::InitMenuCode() {
    TabbedScreen::InitMenuCode();
    // The page shown first; the campaign engine writes TRUE when the campaign it saved goes on.
    int32_t loadFirst = 0;
    if (s.options != nullptr) {
        char text[32] = {};
        s.options->iniGetString(kCampaignSection, "LoadCampaign", "0", text, sizeof text);
        loadFirst = strEqual(text, "TRUE", 0) ? 1 : s.options->iniGetInt(kCampaignSection, "LoadCampaign", 0);
    }
    initialTab = loadFirst;
    SetTabRange(kFirstTab, kLastTab);
    AddPage(&fresh, kNewPageItem);
    AddPage(&load, kLoadPageItem);
    StartPages();
    if (loadFirst == 1) fresh.Hide();
}

std::string WarmappageClass::defaultSaveName() {
    const char* pattern =
        s.txt != nullptr ? s.txt->txtGetText(kSavePopupTextFile, "CAMPAIGN_SAVENAME_FORMAT") : nullptr;
    char base[260];
    formatChecked(base, sizeof base, pattern != nullptr ? pattern : "%s", "s", fresh.pilotFirstName.c_str());
    char folder[260] = {};
    if (s.mmg != nullptr) s.mmg->mmgGetPilotDirectory(folder, sizeof folder);
    for (int n = 1; n < 100000; ++n) {
        char name[280], file[560];
        std::snprintf(name, sizeof name, "%s %d", base, n);
        pathMakeFileName(folder, name, "SAV", file, sizeof file);
        if (!fileExists(file, 0)) return name;
    }
    return base;
}

void WarmappageClass::refuse(const char* why) {
    dbgPrint("Warmappage: %s; staying", why);
    if (mnu == nullptr) return;
    char text[260] = {};
    mnu->mnuGetMenuString("TXT_MENU_CAMPAIGN_NOT_READY", text, sizeof text);
    mnu->mnuMessageBox(text, kNoticeBox);
}

void WarmappageClass::accept() {
    ScreenPage* page = currentPage();
    if (page == nullptr) return;
    page->Notify(kNotifyStart);
    if (page == &fresh) {
        if (!fresh.started) return refuse("the campaign could not be started");
        const char* title =
            s.txt != nullptr ? s.txt->txtGetText(kSavePopupTextFile, "TXT_MENU_CAMPAIGNSAVETITLE") : nullptr;
        const char* info =
            s.txt != nullptr ? s.txt->txtGetText(kSavePopupTextFile, "TXT_MENU_CAMP_FILENAME_INFO") : nullptr;
        const std::string suggested = defaultSaveName();
        char name[260] = {};
        if (mnu->mnuInputBox(title != nullptr ? title : "", suggested.c_str(), name, sizeof name,
                             info != nullptr ? info : "") == 0)
            return;
        if (!pathCleanFileName(name)) return refuse("the save name is no file name");
        if (s.cpe != nullptr) s.cpe->cmpSetCampaignName(name);
        dbgPrint("Warmappage: new campaign %s, saved as %s", fresh.start.campaignName, name);
    } else if (!load.loaded) {
        return refuse("the saved campaign could not be loaded");
    }
    if (page == &load) dbgPrint("Warmappage: campaign %s loaded", load.selectedName);
    if (s.cpe != nullptr) s.cpe->cmpCreateNextMission();
    mnu->mnuPostMessage(MENU_SWITCH, kCampaignAcceptItem);
}

int WarmappageClass::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kOpenItem)
        mnu->mnuPostMessage(MENU_OPEN, 1);
    else if (item == kBackItem)
        mnu->mnuPostMessage(MENU_SWITCH, kBackItem);
    else if (item == kDeleteItem && currentPage() == &load)
        load.Notify(kNotifyDelete);
    else if (item == kCampaignAcceptItem)
        accept();
    return item;
}

void WarmappageClass::ExitMenuCode() {
    if (s.options != nullptr)
        s.options->iniSetInt(kCampaignSection, "LoadCampaign", current < 0 ? 0 : current);
    ExitPages();
    TabbedScreen::ExitMenuCode();
}
