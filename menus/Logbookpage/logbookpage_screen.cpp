/*
 * Shows one pilot's record on a menu screen and writes edits back to the pilot's file. The member
 * record is the shared state: Show fills it from disk and pushes it into the items, while Save and
 * the name branch of Notify pull field texts back into it before writing. recordLoaded gates both
 * writes. InitMenuCode must run before Save can do anything, because it keeps the two item
 * pointers that Save reads, and ExitMenuCode saves before it drops them. Other items are looked up
 * by id at each use, and one that does not answer is skipped.
 */
#include "menus/Logbookpage/logbookpage_screen.h"

#include <cstdio>

#include "menus/Logbookpage/pilot_rating.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/pilot_records.h"
#include "support/pilot_roster.h"
#include "support/strings.h"

namespace {

constexpr const char* kTextFile = "Logbookpage.str";
// Unlike kTextFile, this table is not loaded or unloaded by the screen; menuText expects it to be
// loaded already.
constexpr const char* kMenuTextFile = "MenuText.str";
constexpr const char* kSection = "PilotRecordData";

// Part must be the class that belongs to kind (MenuEdit with kItemEdit, for example), since the
// void pointer is cast without a check. The result is null without a menu manager or when the item
// has no such part, so callers test it.
template <typename Part>
Part* itemPart(MnuInterface* mnu, int id, int kind) {
    void* part = nullptr;
    if (mnu == nullptr || !mnu->mnuGetItemInterface(id, kind, &part)) return nullptr;
    return static_cast<Part*>(part);
}

// "%d / %d (%.0f%%)" of a count and its successes, or the zero-rating text in brackets.
void shareText(int32_t total, int32_t part, const std::string& zeroText, char* out, int size) {
    // A total of 0 takes the other branch and so never becomes the divisor. 20 flights with 15
    // successes give "20 / 15 (75%)".
    if (total > 0)
        std::snprintf(out, static_cast<size_t>(size), "%d / %d (%.0f%%)", total, part, 100.0 * part / total);
    else
        std::snprintf(out, static_cast<size_t>(size), "%d / %d (%s)", total, part, zeroText.c_str());
}

}  // namespace

void LogbookpageScreen::InitMenuCode() {
    // The base class goes first: mnu is used right afterwards, and the module entry fills only
    // txt, msn, obj and mmg.
    TabbedScreen::InitMenuCode();
    // The module keeps one static screen for every opening, so values of an earlier one are
    // cleared in case there is no menu definition to read.
    noPhotoText[0] = noPhotoImage[0] = 0;
    IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    if (ini != nullptr) {
        ini->iniGetString(kSection, "NoPhotoImage", "", noPhotoImage, sizeof noPhotoImage);
        ini->iniGetString(kSection, "NoPhotoText", "", noPhotoText, sizeof noPhotoText);
    }
    multiplayerPage = 0;
    // Nothing may be written until Show has read a record.
    recordLoaded = 0;
    callsignField_ = itemPart<MenuEdit>(mnu, kCallsignItem, kItemEdit);
    photoList_ = itemPart<MenuList>(mnu, kPhotoListItem, kItemList);
    refillRoster();
    Show();
}

void LogbookpageScreen::ExitMenuCode() {
    // Saving needs the two kept pointers, so it comes before they are cleared. A further call
    // finds callsignField_ null and writes nothing.
    Save();
    callsignField_ = nullptr;
    photoList_ = nullptr;
    MenuScreen::ExitMenuCode();
}

// The page follows the focus. Comparing with multiplayerPage redraws only on a change of tab, not
// at each call, and the pages come from the record in memory without reading the file again.
void LogbookpageScreen::Update() {
    if (mnu == nullptr) return;
    const int focus = mnu->mnuGetFocusItem();
    if (focus == kRecordPageItem && multiplayerPage == 1) {
        multiplayerPage = 0;
        ShowPage(record.statistics, 0);
    } else if (focus == kMultiplayerPageItem && multiplayerPage == 0) {
        multiplayerPage = 1;
        ShowPage(record.multiplayer, 1);
    } else if (focus == -1) {
        // With nothing focused, the button of the page being shown is selected again. Focus on
        // some other item changes neither page nor button.
        mnu->mnuSetSelectedItem(multiplayerPage ? kMultiplayerPageItem : kRecordPageItem);
    }
}

void LogbookpageScreen::Activate(int flag) {
    if (flag == 0) return;
    refillRoster();
    Show();
}

void LogbookpageScreen::Notify(int value) {
    switch (value) {
    case kRosterItem:
        // Saving must come before the selection: pilotSaveCurrent writes to the current pilot, so
        // after the switch the old record would land in the new pilot's file.
        Save();
        pilotSelectFromList(itemPart<MenuList>(mnu, kRosterItem, kItemList));
        Show();
        break;
    case kPhotoListItem:
        ShowPhoto();
        raiseFrame();
        break;
    case kLastNameItem:
    // Either name item saves both names. The callsign and photo written here are those already in
    // the record, not what their items show now; Save collects these.
    case kFirstNameItem: {
        if (!recordLoaded) {
            dbgPrint("Logbookpage: the pilot's record was not read; the names are not saved");
            break;
        }
        if (MenuEdit* edit = itemPart<MenuEdit>(mnu, kLastNameItem, kItemEdit))
            edit->GetText(record.lastName, kPilotTextSize);
        if (MenuEdit* edit = itemPart<MenuEdit>(mnu, kFirstNameItem, kItemEdit))
            edit->GetText(record.firstName, kPilotTextSize);
        record.lastName[kPilotTextSize - 1] = record.firstName[kPilotTextSize - 1] = 0;
        if (!pilotSaveCurrent(&record)) dbgPrint("Logbookpage: the pilot's record was not written");
        // The roster shows names built from the two fields, so it is filled again after the write.
        refillRoster();
        break;
    }
    default: break;
    }
}

int LogbookpageScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kOpenItem)
        mnu->mnuPostMessage(MENU_OPEN, kOpenItem);
    else if (item == kBackItem)
        mnu->mnuPostMessage(MENU_BACK, 0);
    // The clicked item is returned even when it posted no message.
    return item;
}

void LogbookpageScreen::Save() {
    MenuEdit* callsign = callsignField_;
    // Null before the opening, after the closing, or when the menu has no callsign item: nothing
    // is saved then.
    if (callsign == nullptr) return;
    if (!recordLoaded) {
        // Writing a record that was never read would replace the pilot's file with an empty one.
        dbgPrint("Logbookpage: the pilot's record was not read; nothing saved");
        return;
    }
    callsign->GetText(record.callsign, kPilotTextSize);
    record.callsign[kPilotTextSize - 1] = 0;
    record.photo[0] = 0;
    // With the first entry selected, its own text is stored as the photo name. ShowPhoto finds no
    // file of that name and falls back to the no-photo picture.
    if (photoList_ != nullptr && !photoList_->GetSelectedText(record.photo, kPilotTextSize))
        record.photo[0] = 0;
    record.photo[kPilotTextSize - 1] = 0;
    if (!pilotSaveCurrent(&record)) dbgPrint("Logbookpage: the pilot's record was not written");
}

void LogbookpageScreen::Show() {
    recordLoaded = pilotLoadCurrent(&record);
    if (!recordLoaded) {
        dbgPrint("Logbookpage: the current pilot's record cannot be read; showing an empty record");
        // A failed read may have left part of a record behind, so all fields are reset before they
        // are shown. recordLoaded stays 0, which keeps this blank record from being written.
        record = PilotProfile{};
    }
    // The list comes before the photo, because ShowPhoto takes the name from the list's selection,
    // and that is set from record.photo here.
    fillPhotoList();
    ShowPhoto();
    if (MenuEdit* edit = itemPart<MenuEdit>(mnu, kLastNameItem, kItemEdit)) edit->SetText(record.lastName);
    if (MenuEdit* edit = itemPart<MenuEdit>(mnu, kFirstNameItem, kItemEdit)) edit->SetText(record.firstName);
    if (MenuEdit* edit = itemPart<MenuEdit>(mnu, kCallsignItem, kItemEdit)) edit->SetText(record.callsign);
    char rank[kLogbookNameSize] = {};
    // Without mission control the rank stays an empty text.
    if (msn != nullptr) msn->msnGetRankName(record.service, record.rank, rank, sizeof rank);
    rank[sizeof rank - 1] = 0;
    setText(kRankItem, rank);
    char score[32];
    std::snprintf(score, sizeof score, "%d", record.totalScore);
    setText(kScoreItem, score);
    ShowPage(multiplayerPage ? record.multiplayer : record.statistics, multiplayerPage);
    if (mnu != nullptr) {
        mnu->mnuSetSelectedItem(multiplayerPage ? kMultiplayerPageItem : kRecordPageItem);
        mnu->mnuPostMessage(MENU_REDRAW, 0);
    }
    raiseFrame();
}

void LogbookpageScreen::ShowPage(const PilotStatistics& s, int multiplayer) {
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    const std::string na = menuText("TXT_MENU_NA");
    const std::string zero = menuText("TXT_MENU_NEWPILOT_ZERO_RATING");
    char text[kLogbookNameSize];
    std::snprintf(text, sizeof text, "%.0f%%", pilotRating(s, multiplayer));
    setText(kRatingItem, text);
    const int32_t kills = s.airKills + s.groundKills + s.groundTargets;
    // The order must match the item ids from kKillsItem up: 17 all kills, 18 air, 19 ground, 20
    // targets, 21 friendly, 22 flights with losses. Offsets 6 to 10 below continue the row.
    const int32_t counts[] = {kills,           s.airKills,      s.groundKills,
                              s.groundTargets, s.friendlyKills, s.flightsWithLosses};
    for (int i = 0; i < 6; ++i) {
        std::snprintf(text, sizeof text, "%d", counts[i]);
        setText(kKillsItem + i, text);
    }
    char a[32], b[32];
    // Both buffers must have the size passed once here. 7 kills and 2 flights with losses give
    // "3.5" and "1".
    if (pilotKillRatio(kills, s.flightsWithLosses, a, b, sizeof a)) {
        // The pattern is a data text: only its two text fields are filled.
        formatChecked(text, sizeof text, menuText("TXT_MENU_RATIO_FORMAT").c_str(), "ss", a, b);
        setText(kKillsItem + 6, text);
    } else {
        setText(kKillsItem + 6, na.c_str());
    }
    std::snprintf(text, sizeof text, "%01d:%02d:%02d", s.flightHours, s.flightMinutes, s.flightSeconds);
    setText(kKillsItem + 7, text);
    char type[kPilotTextSize];
    strCopy(type, s.lastAircraft, sizeof type);
    // No flights, no aircraft name and a name unknown to the object manager all end as an empty
    // string, shown as not applicable.
    const std::string fullName = s.flights > 0 && type[0] != 0 ? aircraftFullName(type) : std::string();
    setText(kKillsItem + 8, fullName.empty() ? na.c_str() : fullName.c_str());
    shareText(s.flights, s.successfulFlights, zero, text, sizeof text);
    setText(kKillsItem + 9, text);
    // Multiplayer flights have no campaign figures; pilotRating leaves that term out for them too.
    if (multiplayer) {
        setText(kKillsItem + 10, na.c_str());
    } else {
        shareText(s.campaignsStarted, s.campaignsCompleted, zero, text, sizeof text);
        setText(kKillsItem + 10, text);
    }
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
}

void LogbookpageScreen::ShowPhoto() {
    MenuImage* photo = itemPart<MenuImage>(mnu, kPhotoItem, kItemImage);
    if (photo == nullptr) return;
    char name[kLogbookNameSize] = {};
    MenuList* photos = itemPart<MenuList>(mnu, kPhotoListItem, kItemList);
    if (photos != nullptr && !photos->GetSelectedText(name, sizeof name)) name[0] = 0;
    char folder[kLogbookNameSize] = {};
    pilotFolder(folder, sizeof folder);
    char path[kLogbookNameSize] = {};
    // An empty name leaves the path empty, which leads to the no-photo picture below.
    if (name[0] != 0) pathMakeFileName(folder, name, "bmp", path, sizeof path);
    if (path[0] != 0 && fileExists(path, 0) && photo->SetImage(path)) return;
    // Entry 0 is the no-photo text and never a file, so only later entries are reported as
    // missing.
    if (name[0] != 0 && photos != nullptr && photos->GetSelection() > 0)
        dbgPrint("Logbookpage: the photo %s is missing", name);
    photo->SetImage(noPhotoImage);
}

void LogbookpageScreen::fillPhotoList() {
    MenuList* photos = itemPart<MenuList>(mnu, kPhotoListItem, kItemList);
    if (photos == nullptr) return;
    photos->Clear();
    if (txt != nullptr) txt->txtLoadTextFile(kTextFile);
    char first[kLogbookNameSize] = {};
    if (txt != nullptr && noPhotoText[0] != 0) txt->txtCopyText(kTextFile, noPhotoText, first, sizeof first);
    if (txt != nullptr) txt->txtUnloadTextFile(kTextFile);
    // Added even when the text is empty, so that photos start at index 1, as ShowPhoto assumes.
    photos->AddString(first);
    char folder[kLogbookNameSize] = {};
    pilotFolder(folder, sizeof folder);
    std::vector<std::string> names;
    // The file functions work on the current directory, so it is put aside here and brought back
    // once the names are copied out.
    const int pushed = dirPush();
    if (folder[0] == 0 || pathChangeDirectory(folder)) {
        const int count = pathCountFiles("*.bmp");
        PackedStringBuffer buffer;
        if (count > 0 && buffer.strbufAllocate(count * 261 + 1) && pathListFiles(&buffer, "*.bmp", 0) > 0)
            for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
                names.emplace_back(buffer.strbufCurrent());
    }
    if (pushed) dirPop();
    for (const std::string& name : names) {
        // The record keeps 63 characters of a photo's name: a longer one could never be found again.
        if (name.size() >= static_cast<size_t>(kPilotTextSize)) {
            dbgPrint("Logbookpage: the photo name %s is too long to be kept; not listed", name.c_str());
            continue;
        }
        photos->AddString(name.c_str());
    }
    // The search runs over the entries just added, so it has to come last.
    photos->SetSelection(photos->FindString(record.photo, 0, 0));
}

void LogbookpageScreen::refillRoster() { pilotFillList(itemPart<MenuList>(mnu, kRosterItem, kItemList)); }

void LogbookpageScreen::raiseFrame() {
    if (MenuItem* frame = itemPart<MenuItem>(mnu, kFrameItem, kItemMenuItem)) frame->RaiseSurfaces();
}

void LogbookpageScreen::setText(int id, const char* text) {
    if (MenuText* part = itemPart<MenuText>(mnu, id, kItemText)) part->SetText(text);
}

void LogbookpageScreen::pilotFolder(char* out, int size) {
    out[0] = 0;
    if (mmg != nullptr) mmg->mmgGetPilotDirectory(out, size);
    // The text is ended here whatever the manager wrote; size must be at least 1.
    out[size - 1] = 0;
}

std::string LogbookpageScreen::aircraftFullName(const char* shortName) {
    if (obj == nullptr) return {};
    void* list = nullptr;
    const int32_t planes = obj->objFindObjectType("Planemodel");
    if (planes >= 0) obj->objTypeCommand(planes, &list);
    if (list == nullptr) return {};
    auto* types = static_cast<ObjectTypeList*>(list);
    const int32_t type = types->findType(shortName);
    const char* fullName = type >= 0 ? types->getTypeFullName(type) : nullptr;
    return fullName != nullptr ? fullName : "";
}

std::string LogbookpageScreen::menuText(const char* key) {
    char text[kLogbookNameSize] = {};
    if (txt != nullptr) txt->txtCopyText(kMenuTextFile, key, text, sizeof text);
    return text;
}
