// The load page: the saved campaigns of the pilot folder, the header of the chosen save, its load and
// its deletion after a yes.
#include <string>

#include "menus/Warmappage/warmappage_pages.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// Item numbers on the page's menu. kSaveList is also the value Notify compares against to
// recognise a change in the list.
enum LoadItem {
    kSaveList = 1,
    kPilotText = 2,
    kCampaignText = 3,
    kServiceText = 4,
    kUnitText = 5,
    kDateText = 6,
    kTypeText = 7
};

constexpr int kAnswerYes = 4;
constexpr int kYesNoBox = 6;

}  // namespace

// pilotFolder is emptied first, so without s.mmg it stays empty and listSaves searches the current
// folder instead of changing to another.
void CampaignLoadPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    pilotFolder[0] = 0;
    if (s.mmg != nullptr) s.mmg->mmgGetPilotDirectory(pilotFolder, sizeof pilotFolder);
    loaded = 0;
    listSaves();
}

void CampaignLoadPage::listSaves() {
    MenuList* list = pageList(*this, kSaveList);
    if (list != nullptr) list->Clear();
    saveNames.clear();
    // The file patterns below work on the current folder, so the folder is changed first. dirPop
    // runs even if that change fails, which keeps each successful dirPush paired.
    if (dirPush()) {
        if (pilotFolder[0] == 0 || pathChangeDirectory(pilotFolder)) {
            const int count = pathCountFiles("*.SAV");
            PackedStringBuffer buffer;
            // Each name gets 261 bytes. The bound on count keeps the product within an int: 99999
            // names need 26,099,740 bytes.
            if (count > 0 && count < 100000 && buffer.strbufAllocate(count * 261 + 1) &&
                pathListFiles(&buffer, "*.SAV", 1) > 0)
                for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
                    saveNames.emplace_back(buffer.strbufCurrent());
        }
        dirPop();
    }
    // Cleared before the outcome is known; showHeader sets it again once there is a save and a
    // campaign engine to load it with.
    ready = 0;
    if (saveNames.empty()) {
        filesFound = 0;
        selectedName[0] = 0;
        // The placeholder row is disabled, and filesFound at 0 keeps readSelection from taking its
        // text for a save name.
        if (list != nullptr) {
            const char* none =
                s.txt != nullptr ? s.txt->txtGetTextByIndex(kCampaignMenuTextFile, kNoneText) : nullptr;
            list->AddString(none != nullptr ? none : "");
            list->SetEnabled(0);
            list->SetSelection(0);
        }
        return;
    }
    filesFound = 1;
    char stored[260] = {};
    if (s.options != nullptr)
        s.options->iniGetString(kCampaignSection, "CampaignSavename", saveNames[0].c_str(), stored,
                                sizeof stored);
    else
        strCopy(stored, saveNames[0].c_str(), sizeof stored);
    // The size serves as "not found yet". With three saves and the stored name in the second,
    // entry goes from 3 to 1; with no match, for example after that save was deleted, it stays 3
    // and falls back to 0.
    size_t entry = saveNames.size();
    for (size_t i = 0; i < saveNames.size(); ++i) {
        if (list != nullptr) list->AddString(saveNames[i].c_str());
        if (entry == saveNames.size() && strEqual(saveNames[i].c_str(), stored, 0)) entry = i;
    }
    if (entry == saveNames.size()) entry = 0;
    strCopy(selectedName, saveNames[entry].c_str(), sizeof selectedName);
    if (list != nullptr) {
        list->SetEnabled(1);
        list->SetSelection(static_cast<int>(entry));
    }
    showHeader();
}

void CampaignLoadPage::showHeader() {
    if (!filesFound || s.cpe == nullptr) return;
    // A blank record first, so no field of the previously shown save can remain in the texts.
    header = CampaignStartRecord{};
    if (dirPush()) {
        // The engine opens saves in the pilot folder by their plain names.
        s.cpe->cmpReadSaveHeader(selectedName, &header);
        dirPop();
    }
    pageSetText(*this, kPilotText, header.pilotName);
    pageSetText(*this, kCampaignText, header.campaignName);
    const char* service = nullptr;
    if (s.msn != nullptr) service = s.msn->msnGetNationDisplayName(s.msn->msnGetNationID(header.service));
    pageSetText(*this, kServiceText, service != nullptr ? service : "");
    pageSetText(*this, kUnitText, header.unitName);
    char date[128] = {};
    if (s.txt != nullptr) s.txt->txtFormatDate(&header.date, date, sizeof date, 4);
    pageSetText(*this, kDateText, date);
    // A missing type table gives -1, the same as any negative result, and the type text is then
    // left empty.
    const int32_t type = s.types != nullptr ? s.types->findType(header.aircraftType) : -1;
    const char* typeName = type >= 0 ? s.types->getTypeFullName(type) : nullptr;
    pageSetText(*this, kTypeText, typeName != nullptr ? typeName : "");
    ready = 1;
}

// Copies the highlighted row into selectedName, which the header, load, deletion and Detach all
// use. With no row selected the earlier name stays.
void CampaignLoadPage::readSelection() {
    MenuList* list = pageList(*this, kSaveList);
    if (filesFound && list != nullptr && list->GetSelection() >= 0)
        list->GetSelectedText(selectedName, sizeof selectedName);
}

void CampaignLoadPage::deleteSelected() {
    if (!filesFound || mnu == nullptr) return;
    const char* pattern =
        s.txt != nullptr ? s.txt->txtGetText(kScreenTextFile, "TXT_CAMP_DELETE_CONFIRM") : nullptr;
    char question[600];
    // Without a translated text the question is just the save name.
    formatChecked(question, sizeof question, pattern != nullptr ? pattern : "%s", "s", selectedName);
    if (mnu->mnuMessageBox(question, kYesNoBox) != kAnswerYes) return;
    char file[300] = {};
    // The path is built from pilotFolder because this method does not change the current folder.
    pathMakeFileName(pilotFolder, selectedName, "SAV", file, sizeof file);
    if (!fileDelete(file)) dbgPrint("Warmappage: the save %s could not be deleted", file);
    // Rebuilding the list also picks another save and recomputes ready, so both items must be
    // refreshed afterwards.
    listSaves();
    campaignSetItemShown(mnu, kDeleteItem, 1, ready);
    campaignSetItemShown(mnu, kCampaignAcceptItem, 1, ready);
}

void CampaignLoadPage::Notify(int value) {
    if (value == kSaveList) {
        readSelection();
        showHeader();
        campaignSetItemShown(mnu, kCampaignAcceptItem, 1, ready);
        if (mnu != nullptr) mnu->mnuPostMessage(MENU_REDRAW, 0);
    } else if (value == kNotifyStart) {
        readSelection();
        loaded = 0;
        if (filesFound && s.cpe != nullptr && dirPush()) {
            // Any result other than 1 counts as not loaded.
            loaded = s.cpe->cmpLoadCampaign(selectedName) == 1 ? 1 : 0;
            dirPop();
        }
    } else if (value == kNotifyDelete) {
        readSelection();
        deleteSelected();
    }
}

void CampaignLoadPage::Show() {
    campaignSetItemShown(mnu, kCampaignAcceptItem, 1, ready);
    ScreenPage::Show();
    // The new-campaign page passes 0, 0 for this same item in its Show, so it has to be set again
    // whenever this page appears.
    campaignSetItemShown(mnu, kDeleteItem, 1, ready);
}

void CampaignLoadPage::Hide() {
    readSelection();
    ScreenPage::Hide();
}

void CampaignLoadPage::Detach() {
    // Nothing is written when no save was found, so the remembered name survives an empty folder.
    if (filesFound && s.options != nullptr)
        s.options->iniSetString(kCampaignSection, "CampaignSavename", selectedName);
    saveNames.clear();
}
