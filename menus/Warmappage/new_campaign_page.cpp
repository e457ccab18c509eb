// The new-campaign page: pilot, campaign, service, unit and the four levels, the unit's description
// and start date; its start hands the filled start record to the campaign engine.
#include <cstdio>
#include <cstring>

#include "menus/Warmappage/warmappage_pages.h"
#include "missions/core/pilot_names.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/pilot_roster.h"
#include "support/strings.h"

namespace {

// The four level lists must keep consecutive numbers in the order difficulty, length, aircraft
// supply, weapon supply, because collectChoices reaches them as kDifficultyList + i.
enum NewItem {
    kPilotList = 1,
    kCampaignList = 2,
    kServiceList = 3,
    kUnitList = 4,
    kDifficultyList = 5,
    kLengthList = 6,
    kAircraftSupplyList = 7,
    kWeaponSupplyList = 8,
    kDescriptionArea = 19,
    kStartDateText = 20
};

// Room for count names of up to 260 bytes.
bool allocate(PackedStringBuffer& buffer, int count) {
    // The upper bound keeps the size within an int. A count of zero or less is refused, and the
    // buffer is then left unallocated.
    return count > 0 && count < 100000 && buffer.strbufAllocate(count * 261 + 1) != 0;
}

// buildServices and buildUnits call this even when allocate refused, and rely on getting an empty
// vector from such a buffer.
std::vector<std::string> names(PackedStringBuffer& buffer) {
    std::vector<std::string> out;
    for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
        out.emplace_back(buffer.strbufCurrent());
    return out;
}

// The whole text of a file through the file manager; empty when it cannot be read.
std::string fileText(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || name == nullptr || name[0] == 0 || !fmg->fmgFileExists(name, 0)) return "";
    const int32_t size = fmg->fmgGetFileSize(name);
    // Files above 1,048,576 bytes are treated like unreadable ones, which bounds the allocation
    // below.
    if (size <= 0 || size > (1 << 20)) return "";
    const int32_t handle = fmg->fmgOpenFile(name, 0);
    if (handle < 0) return "";
    std::string text(static_cast<size_t>(size), '\0');
    const int32_t got = fmg->fmgReadFile(handle, text.data(), size);
    fmg->fmgCloseFile(handle);
    // Cut to the bytes really read, so a short read leaves no trailing zero bytes and a failed one
    // gives an empty text.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// Unlike the load page's readSelection, this empties out when there is no list or no selection, so
// the former text is not kept. out needs room for at least one byte.
void selectedText(MenuList* list, char* out, int size) {
    out[0] = 0;
    if (list != nullptr && list->GetSelection() >= 0) list->GetSelectedText(out, size);
}

}  // namespace

// Refreshes what the page takes from the current pilot. pilotNation matters to buildServices,
// which falls back to it when the wanted nation is not offered; it is -1 without s.msn.
void NewCampaignPage::readPilot() {
    SquadronPilotRecord record{};
    pilotGetCurrentRecord(&record);
    pilotFirstName = record.firstName;
    pilotNation = s.msn != nullptr ? s.msn->msnGetNationID(record.nationName) : -1;
    if (s.txt != nullptr)
        s.txt->txtJoinWords(record.lastName, record.firstName, start.pilotName, sizeof start.pilotName);
}

void NewCampaignPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    // Without an options file the names stay empty and the levels stay 0, which selects the first
    // row of each level list.
    std::memset(&start, 0, sizeof start);
    char service[260] = {};
    if (IniFile* o = s.options) {
        o->iniGetString(kCampaignSection, "CampaignName", "", start.campaignName, sizeof start.campaignName);
        o->iniGetString(kCampaignSection, "PlayerUnit", "", start.unitName, sizeof start.unitName);
        o->iniGetString(kCampaignSection, "PlayerService", "", service, sizeof service);
        // The options hold the levels as words, while start holds them as the row numbers later
        // given to SetSelection. Detach turns them back into words with the same tables.
        char word[64];
        o->iniGetString(kCampaignSection, "Difficulty", "", word, sizeof word);
        start.difficulty = campaignKeywordFind(kTableDifficulty, word);
        o->iniGetString(kCampaignSection, "Length", "", word, sizeof word);
        start.length = campaignKeywordFind(kTableLength, word);
        o->iniGetString(kCampaignSection, "AircraftSupply", "", word, sizeof word);
        start.aircraftSupply = campaignKeywordFind(kTableSupply, word);
        o->iniGetString(kCampaignSection, "WeaponSupply", "", word, sizeof word);
        start.weaponSupply = campaignKeywordFind(kTableSupply, word);
    }
    // Both this and pilotNation from readPilot must be set before buildServices runs, since it
    // matches the offered services against them.
    selectedNation = s.msn != nullptr ? s.msn->msnGetNationID(service) : -1;
    readPilot();
    ready = 0;
    started = 0;

    // Ties each level list to its texts and its starting row. The values are copied from start, so
    // the table has to be built after the options have been read.
    struct Levels {
        int id;
        const char* file;
        const char* pattern;
        int32_t value;
    };
    const Levels levels[] = {
        {kDifficultyList, kDifficultyTextFile, "TXT_MENU_DIFFICULTY_%d", start.difficulty},
        {kLengthList, kLengthTextFile, "TXT_MENU_CAMP_LENGTH_%d", start.length},
        {kAircraftSupplyList, kSupplyTextFile, "TXT_MENU_SUPPLY_LEVEL_%d", start.aircraftSupply},
        {kWeaponSupplyList, kSupplyTextFile, "TXT_MENU_SUPPLY_LEVEL_%d", start.weaponSupply}};
    for (const Levels& level : levels) {
        MenuList* list = pageList(*this, level.id);
        if (list == nullptr) continue;
        list->Clear();
        // Text keys count from 1 and rows from 0, so TXT_MENU_DIFFICULTY_1 lands in row 0. Without
        // s.txt an empty string is still inserted, which keeps three rows for the selection.
        for (int n = 1; n <= 3; ++n) {
            char key[64], text[260] = {};
            std::snprintf(key, sizeof key, level.pattern, n);
            if (s.txt != nullptr) s.txt->txtCopyText(level.file, key, text, sizeof text);
            list->InsertString(text, n - 1);
        }
    }
    // The order matters: the campaign name decides which services are offered, and the chosen
    // service decides which units are. ready stays 0 if there is no campaign.
    buildCampaigns();
    if (campaignsFound) {
        buildServices();
        buildUnits();
        ready = 1;
    }
    for (const Levels& level : levels)
        if (MenuList* list = pageList(*this, level.id)) list->SetSelection(level.value);
}

// Fills the campaign list and makes sure start.campaignName names one of its rows, keeping the
// name already there if it is found and otherwise taking the first in order.
void NewCampaignPage::buildCampaigns() {
    MenuList* list = pageList(*this, kCampaignList);
    if (list != nullptr) list->Clear();
    const int count = s.cpe != nullptr ? s.cpe->cmpGetCampaignList() : 0;
    PackedStringBuffer buffer;
    std::vector<std::string> found;
    if (count > 0 && allocate(buffer, count)) {
        s.cpe->cmpCopyCampaignNames(&buffer);
        found = names(buffer);
    }
    if (found.empty()) {
        // With campaignsFound at 0, collectChoices returns before reading the lists, so the
        // placeholder text added below does not become a campaign name through it.
        campaignsFound = ready = 0;
        dbgPrint("Warmappage: no campaign found");
        if (list != nullptr) {
            const char* none =
                s.txt != nullptr ? s.txt->txtGetTextByIndex(kCampaignMenuTextFile, kNoneText) : nullptr;
            list->AddString(none != nullptr ? none : "");
            list->SetEnabled(0);
        }
        return;
    }
    campaignsFound = 1;
    // Sorted by bytes; a name goes before the first greater one, so equal names keep their order.
    std::vector<std::string> sorted;
    // The comparison is by byte value, so capitals go before small letters: "Zulu" comes before
    // "alpha" because Z is 0x5A and a is 0x61.
    for (const std::string& name : found) {
        auto at = sorted.begin();
        while (at != sorted.end() && std::strcmp(at->c_str(), name.c_str()) <= 0) ++at;
        sorted.insert(at, name);
    }
    int entry = -1;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (list != nullptr) list->AddString(sorted[i].c_str());
        if (entry < 0 && strEqual(sorted[i].c_str(), start.campaignName, 0)) entry = static_cast<int>(i);
    }
    if (list != nullptr) list->SetEnabled(1);
    // The fallback is written back into start as well as selected, because buildServices passes
    // start.campaignName to the engine.
    if (entry < 0) {
        entry = 0;
        strCopy(start.campaignName, sorted[0].c_str(), sizeof start.campaignName);
    }
    if (list != nullptr) list->SetSelection(entry);
}

// Rebuilds the services of the campaign in start. nationIds runs parallel to the list rows, so a
// row number can be turned back into a nation; both must be filled together.
void NewCampaignPage::buildServices() {
    MenuList* list = pageList(*this, kServiceList);
    if (list != nullptr) list->Clear();
    nationIds.clear();
    if (s.cpe == nullptr) return;
    // The campaign has to be selected before its service count and names are asked for.
    s.cpe->cmpSelectCampaign(start.campaignName);
    PackedStringBuffer buffer;
    // The names the list holds: services naming no nation are left out of it.
    if (allocate(buffer, s.cpe->cmpGetServiceCount())) s.cpe->cmpGetServiceNames(&buffer);
    int entry = -1, pilotEntry = -1;
    for (const std::string& name : names(buffer)) {
        const int32_t id = s.msn != nullptr ? s.msn->msnGetNationID(name.c_str()) : -1;
        const char* display = s.msn != nullptr ? s.msn->msnGetNationDisplayName(id) : nullptr;
        if (list != nullptr) list->AddString(display != nullptr ? display : name.c_str());
        // The size before push_back is the row this service gets. The checks for a negative entry
        // keep the first match if an id occurs twice.
        if (entry < 0 && id == selectedNation) entry = static_cast<int>(nationIds.size());
        if (pilotEntry < 0 && id == pilotNation) pilotEntry = static_cast<int>(nationIds.size());
        nationIds.push_back(id);
    }
    // Leaves early with selectedNation, start.service and the music as they were.
    if (nationIds.empty()) {
        dbgPrint("Warmappage: campaign %s offers no service", start.campaignName);
        return;
    }
    // The previous nation wins, then the pilot's, then the first row. With ids 3, 7, 5, a previous
    // nation of 9 and a pilot nation of 7, entry is -1 and pilotEntry is 1, so row 1 is selected
    // and selectedNation becomes 7.
    if (entry < 0) entry = pilotEntry >= 0 ? pilotEntry : 0;
    if (list != nullptr) list->SetSelection(entry);
    selectedNation = nationIds[static_cast<size_t>(entry)];
    if (s.msn != nullptr) s.msn->msnGetNationName(selectedNation, start.service, sizeof start.service);
    followMusic();
}

// Plays the track named after the selected nation, so selectedNation must be up to date before the
// call.
void NewCampaignPage::followMusic() {
    if (mnu == nullptr || s.msn == nullptr) return;
    // The name may take 260 bytes including its terminator; the 12 bytes beyond leave room for the
    // ".wav" appended below.
    char music[272] = {};
    s.msn->msnGetNationName(selectedNation, music, 260);
    // An empty name would otherwise ask for a file called just ".wav".
    if (music[0] == 0) return;
    std::strcat(music, ".wav");
    mnu->mnuSetBackgroundMusic(music);
}

// Rebuilds the units of selectedNation, so it must run after the service is settled. It keeps
// start.unitName if that unit is offered, and finishes by refreshing the description and date.
void NewCampaignPage::buildUnits() {
    MenuList* list = pageList(*this, kUnitList);
    if (list != nullptr) list->Clear();
    PackedStringBuffer buffer;
    if (s.cpe != nullptr && allocate(buffer, s.cpe->cmpGetUnitCount(selectedNation)))
        s.cpe->cmpGetUnitNames(selectedNation, &buffer);
    const std::vector<std::string> units = names(buffer);
    int entry = -1;
    for (size_t i = 0; i < units.size(); ++i) {
        if (list != nullptr) list->AddString(units[i].c_str());
        if (entry < 0 && strEqual(units[i].c_str(), start.unitName, 0)) entry = static_cast<int>(i);
    }
    // With no match the first unit is taken. With no units at all the name becomes empty and
    // unitIndex is 0, with no row selected.
    if (entry < 0) {
        entry = 0;
        strCopy(start.unitName, units.empty() ? "" : units[0].c_str(), sizeof start.unitName);
    }
    unitIndex = entry;
    if (list != nullptr && !units.empty()) list->SetSelection(entry);
    showUnitDetails();
}

// Shows the description and start date of the unit at unitIndex. The old text is cleared first, so
// a unit without a readable description leaves the area empty.
void NewCampaignPage::showUnitDetails() {
    void* part = nullptr;
    MenuTextArea* area = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kDescriptionArea, kItemTextArea, &part) != 0)
        area = static_cast<MenuTextArea*>(part);
    if (area != nullptr) area->Clear();
    if (s.cpe == nullptr) return;
    char file[260] = {};
    // unitIndex counts rows from 0, while the engine is given numbers from 1: the third row has
    // unitIndex 2 and is asked for as 3. The start date below uses the same shift.
    s.cpe->cmpGetUnitDescriptionFile(selectedNation, unitIndex + 1, file, sizeof file);
    char folder[260] = {};
    if (s.mmg != nullptr) s.mmg->mmgGetCampaignDirectory(folder, sizeof folder);
    std::string text;
    // The description is read with the campaign folder as the current one. If the change of folder
    // fails the text stays empty, and dirPop still runs.
    if (file[0] != 0 && dirPush()) {
        if (folder[0] == 0 || pathChangeDirectory(folder)) text = fileText(file);
        dirPop();
    }
    // The message covers a missing, oversized, unreadable or empty file alike, but not a unit for
    // which no file name was given.
    if (text.empty() && file[0] != 0) dbgPrint("Warmappage: no unit description %s", file);
    if (area != nullptr && !text.empty()) area->AddText(text.c_str(), 2);

    const char* label =
        s.txt != nullptr ? s.txt->txtGetText(kScreenTextFile, "TXT_MENU_UNIT_START_DATE") : nullptr;
    char line[300];
    std::snprintf(line, sizeof line, "%s %d", label != nullptr ? label : "",
                  s.cpe->cmpGetUnitStartDate(selectedNation, unitIndex + 1));
    pageSetText(*this, kStartDateText, line);
    if (subMenu != nullptr && subMenu->GetItemInterface(kStartDateText, kItemText, &part) != 0 &&
        part != nullptr)
        static_cast<MenuText*>(part)->SetVisible(1);
}

// Brings start in line with what the controls show, for starting a campaign and for leaving the
// page. The pilot is refreshed even without campaigns; the rest is skipped then, because the list
// holds just a placeholder.
void NewCampaignPage::collectChoices() {
    SquadronPilotRecord record{};
    pilotGetCurrentRecord(&record);
    if (s.txt != nullptr)
        s.txt->txtJoinWords(record.lastName, record.firstName, start.pilotName, sizeof start.pilotName);
    pilotFirstName = record.firstName;
    if (!campaignsFound) return;
    selectedText(pageList(*this, kCampaignList), start.campaignName, sizeof start.campaignName);
    MenuList* services = pageList(*this, kServiceList);
    const int service = services != nullptr ? services->GetSelection() : -1;
    // The row is checked against nationIds because the list and the vector are separate; with no
    // valid row the earlier nation and service name stay.
    if (service >= 0 && static_cast<size_t>(service) < nationIds.size()) {
        selectedNation = nationIds[static_cast<size_t>(service)];
        if (s.msn != nullptr) s.msn->msnGetNationName(selectedNation, start.service, sizeof start.service);
    }
    MenuList* units = pageList(*this, kUnitList);
    if (units != nullptr && units->GetSelection() >= 0) {
        units->GetSelectedText(start.unitName, sizeof start.unitName);
        unitIndex = units->GetSelection();
    }
    // This order must match the list numbers from kDifficultyList on: i = 2 reads list 7, the
    // aircraft supply, into start.aircraftSupply. A list without a selection leaves its level
    // unchanged.
    int32_t* levels[] = {&start.difficulty, &start.length, &start.aircraftSupply, &start.weaponSupply};
    for (int i = 0; i < 4; ++i) {
        MenuList* list = pageList(*this, kDifficultyList + i);
        if (list != nullptr && list->GetSelection() >= 0) *levels[i] = list->GetSelection();
    }
}

// A change in one list rebuilds those that depend on it: a campaign renews services and units, a
// service renews units, and a unit renews just its details.
void NewCampaignPage::Notify(int value) {
    switch (value) {
    case kPilotList:
        // The selection changes the current pilot, which readPilot then reads back. The services
        // are not rebuilt here, so a new pilotNation counts from the next buildServices on.
        pilotSelectFromList(pageList(*this, kPilotList));
        readPilot();
        break;
    case kCampaignList:
        selectedText(pageList(*this, kCampaignList), start.campaignName, sizeof start.campaignName);
        // selectedNation is carried over, so the same nation stays selected if the new campaign
        // offers it too.
        buildServices();
        buildUnits();
        ready = campaignsFound;
        break;
    case kServiceList: {
        MenuList* list = pageList(*this, kServiceList);
        const int entry = list != nullptr ? list->GetSelection() : -1;
        if (entry >= 0 && static_cast<size_t>(entry) < nationIds.size()) {
            selectedNation = nationIds[static_cast<size_t>(entry)];
            if (s.msn != nullptr)
                s.msn->msnGetNationName(selectedNation, start.service, sizeof start.service);
        }
        // Both calls work from selectedNation, so they must follow its update above.
        followMusic();
        buildUnits();
        ready = campaignsFound;
        break;
    }
    case kUnitList: {
        MenuList* list = pageList(*this, kUnitList);
        selectedText(list, start.unitName, sizeof start.unitName);
        unitIndex = list != nullptr && list->GetSelection() >= 0 ? list->GetSelection() : 0;
        showUnitDetails();
        break;
    }
    case kNotifyStart:
        // Reads the controls once more, so the engine gets the choices as they stand when the
        // start is requested.
        collectChoices();
        // The condition covers both the engine and ready; if either is missing, started is 0 and
        // the engine is not called.
        started = s.cpe != nullptr && ready ? s.cpe->cmpStartNewCamapign(&start) : 0;
        break;
    default: break;
    }
}

void NewCampaignPage::Show() {
    // Filled on each showing rather than in Attach, so the list is renewed whenever the page
    // appears.
    pilotFillList(pageList(*this, kPilotList));
    campaignSetItemShown(mnu, kCampaignAcceptItem, 1, ready);
    ScreenPage::Show();
    void* part = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kStartDateText, kItemText, &part) != 0 &&
        part != nullptr)
        static_cast<MenuText*>(part)->SetVisible(1);
    // Cleared so that the text item's pointer from the query above cannot be mistaken for a text
    // area.
    part = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kDescriptionArea, kItemTextArea, &part) != 0 &&
        part != nullptr)
        static_cast<MenuTextArea*>(part)->SetActive(1);
    // The load page shows this item for deleting saves, so it is switched off here; that page sets
    // it again in its own Show.
    campaignSetItemShown(mnu, kDeleteItem, 0, 0);
}

void NewCampaignPage::Hide() {
    // Detach stores members without reading the lists, so the final choices have to be collected
    // here.
    collectChoices();
    ScreenPage::Hide();
}

// Writes the same keys Attach reads, so the page opens with these choices next time. Without an
// options file nothing is kept.
void NewCampaignPage::Detach() {
    IniFile* o = s.options;
    if (o == nullptr) return;
    o->iniSetString(kCampaignSection, "CampaignName", start.campaignName);
    o->iniSetString(kCampaignSection, "PlayerUnit", start.unitName);
    char service[260] = {};
    // The service is stored as the name of selectedNation, because Attach turns it back into a
    // number with msnGetNationID. The translated display name from the list would not fit that
    // purpose.
    if (s.msn != nullptr) s.msn->msnGetNationName(selectedNation, service, sizeof service);
    o->iniSetString(kCampaignSection, "PlayerService", service);
    o->iniSetString(kCampaignSection, "Difficulty", campaignKeywordAt(kTableDifficulty, start.difficulty));
    o->iniSetString(kCampaignSection, "Length", campaignKeywordAt(kTableLength, start.length));
    o->iniSetString(kCampaignSection, "AircraftSupply",
                    campaignKeywordAt(kTableSupply, start.aircraftSupply));
    o->iniSetString(kCampaignSection, "WeaponSupply", campaignKeywordAt(kTableSupply, start.weaponSupply));
}
