/*
 * Fills the award screen once on opening and then waits for one input to leave it. InitMenuCode
 * gets mission control's data and status blocks, sets the medal's picture, has gatherValues fill
 * the values member and only then lets writeCitation expand the citation file with it. A missing
 * flight record or service leaves the values it would supply empty and does not stop the screen.
 * The MMG and OBJ services are acquired for a single lookup and released after it, while msn and
 * txt stay held by the module.
 */
#include "menus/Medalpage/medalpage_screen.h"

#include <cstdio>
#include <vector>

#include "missions/core/mission_records.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kNameSize = 260;

// The interface hands back an untyped pointer and the cast is unchecked, so Part has to be the
// class that kind stands for. Null covers both a missing menu and a failed fetch, which lets
// callers test the result alone.
template <typename Part>
Part* itemPart(MnuInterface* mnu, int id, int kind) {
    void* part = nullptr;
    if (mnu == nullptr || !mnu->mnuGetItemInterface(id, kind, &part)) return nullptr;
    return static_cast<Part*>(part);
}

// "area, nation" of a target area as mission control names it.
void areaText(MsnInterface* msn, int32_t area, int32_t ownName, char* out) {
    char name[kCitationValueSize] = {};
    char nation[kCitationValueSize] = {};
    msn->msnGetTargetAreaName(area, name, sizeof name, ownName);
    msn->msnGetTargetAreaNationName(area, nation, sizeof nation);
    // Both names are closed by hand, so the %s below stays within the buffers whatever the two
    // calls wrote.
    name[sizeof name - 1] = nation[sizeof nation - 1] = 0;
    // Two names of up to 255 characters can exceed out, and snprintf then cuts the joined text at
    // 255 characters and still ends it. Short names such as Alpha and Beta give "Alpha, Beta".
    std::snprintf(out, kCitationValueSize, "%s, %s", name, nation);
}

// The full name of the aircraft type through the aircraft type's list.
void aircraftName(int32_t type, char* out) {
    ObjInterface* obj = nullptr;
    ImInterface* im = moduleGlobals().im;
    // The early return leaves out as it was; for the member gatherValues passes in, that means
    // empty.
    if (type < 0 || !imGet(im, "OBJ", &obj) || obj == nullptr) return;
    void* list = nullptr;
    const int32_t planes = obj->objFindObjectType("Planemodel");
    if (planes >= 0) obj->objTypeCommand(planes, &list);
    // The name is copied while the service that supplied the list is still held.
    if (list != nullptr)
        strCopy(out, static_cast<ObjectTypeList*>(list)->getTypeFullName(type), kCitationValueSize);
    imRelease(im, "OBJ", &obj);
}

// DisplayName of [Squadron%03d] of "SquadronList.ini" in the pilot folder.
void unitName(int32_t squadron, char* out) {
    MmgInterface* mmg = nullptr;
    ImInterface* im = moduleGlobals().im;
    if (!imGet(im, "MMG", &mmg) || mmg == nullptr) return;
    char folder[kNameSize] = {};
    mmg->mmgGetPilotDirectory(folder, sizeof folder);
    imRelease(im, "MMG", &mmg);
    // The ini file is named without a path, so the working directory decides which one is read. It
    // is pushed first and popped at the end, because the rest of the program shares it. An empty
    // folder name means the current directory.
    const int pushed = dirPush();
    if (folder[0] == 0 || pathChangeDirectory(folder)) {
        IniFile list("SquadronList.ini", 0, 0, 0xF000);
        char section[32];
        // Squadron 7 gives the section Squadron007.
        formatChecked(section, sizeof section, "Squadron%03d", "d", squadron);
        list.iniGetString(section, "DisplayName", "", out, kCitationValueSize);
    }
    if (pushed) dirPop();
}

}  // namespace

// out needs room for at least the closing zero, since it is emptied before anything else is
// checked.
void medalpageStartMenu(MnuInterface* mnu, char* out, int size) {
    out[0] = 0;
    IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    if (ini != nullptr) ini->iniGetString("Shellui", "StartMenu", "", out, size);
}

void MedalpageScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    done = 0;
    // The module uses one static screen object, so done and the names of an earlier award are
    // reset ahead of the early returns below.
    values = CitationValues{};
    if (msn == nullptr) {
        dbgPrint("Medalpage: no mission control");
        return;
    }
    void* dataBlock = nullptr;
    void* statusBlock = nullptr;
    msn->msnGetMissionData(&dataBlock);
    msn->msnGetMissionStatus(&statusBlock);
    auto* data = static_cast<MissionData*>(dataBlock);
    const auto* status = static_cast<const MissionStatus*>(statusBlock);
    // The picture, the medal's name and the citation's file name come from status, so nothing can
    // be shown without it. A null data block is let through, as gatherValues checks for it.
    if (status == nullptr) {
        dbgPrint("Medalpage: no mission status");
        return;
    }
    if (MenuImage* picture = itemPart<MenuImage>(mnu, kPictureItem, kItemImage);
        picture != nullptr && !strIsEmpty(status->medalImage) && !picture->SetImage(status->medalImage))
        dbgPrint("Medalpage: the medal picture %s is missing", status->medalImage);
    dbgPrint("Medalpage: the award of %s", strIsEmpty(status->medalName) ? "(no name)" : status->medalName);
    gatherValues(data, status);
    writeCitation(status->medalCitation);
}

void MedalpageScreen::gatherValues(MissionData* data, const MissionStatus* status) {
    // The medal's name comes from the status block, so it is filled in even when there is no
    // mission data.
    if (!strIsEmpty(status->medalName)) strCopy(values.medal, status->medalName, kCitationValueSize);
    if (data == nullptr) return;
    const int32_t flight = data->playerMissionIndex;
    const int32_t member = data->playerPosition;
    msn->msnGetFlightMemberName(flight, member, values.pilot, kCitationValueSize);
    values.pilot[kCitationValueSize - 1] = 0;
    const AircraftMissionRecord* mission = missionListGetAircraft(data->aircraftMissions, flight);
    if (mission != nullptr) {
        // The position is checked before it indexes members. One outside 0 to kMissionMembers - 1
        // leaves nation and unit empty, while target and base, which belong to the whole mission,
        // are still filled in.
        const AircraftRecord* aircraft =
            member >= 0 && member < kMissionMembers ? &mission->members[member] : nullptr;
        if (aircraft != nullptr) {
            strCopy(values.nation, msn->msnGetNationDisplayName(aircraft->nationalMarking),
                    kCitationValueSize);
            unitName(aircraft->squadronMarking, values.unit);
        }
        areaText(msn, mission->targetArea, 0, values.target);
        areaText(msn, mission->departureArea, 1, values.base);
    }
    CalendarDate date{};
    msn->msnGetMissionDate(&date);
    if (txt != nullptr) txt->txtFormatDate(&date, values.date, kCitationValueSize, 6);
    values.date[kCitationValueSize - 1] = 0;
    aircraftName(data->playerAircraftType, values.aircraft);
}

void MedalpageScreen::writeCitation(const char* fileName) {
    MenuTextArea* area = itemPart<MenuTextArea>(mnu, kCitationItem, kItemTextArea);
    if (strIsEmpty(fileName) || area == nullptr) return;
    char folder[kNameSize] = {};
    MmgInterface* mmg = nullptr;
    ImInterface* im = moduleGlobals().im;
    if (imGet(im, "MMG", &mmg) && mmg != nullptr) {
        mmg->mmgGetMissionDirectory(folder, sizeof folder);
        imRelease(im, "MMG", &mmg);
    }
    FmgInterface* fmg = moduleGlobals().fmg;
    const int pushed = dirPush();
    if ((folder[0] == 0 || pathChangeDirectory(folder)) && fmg != nullptr && fileExists(fileName, 0)) {
        int32_t size = fileGetSize(fileName);
        if (size > static_cast<int32_t>(kCitationMaxBytes)) {
            dbgPrint("Medalpage: the citation %s is longer than %d bytes; read up to there", fileName,
                     static_cast<int>(kCitationMaxBytes));
            size = static_cast<int32_t>(kCitationMaxBytes);
        }
        // A size of 0 or less skips the open, and the -1 then skips the reading too.
        const int32_t handle = size > 0 ? fmg->fmgOpenFile(fileName, 0) : -1;
        if (handle != -1) {
            std::vector<char> text(static_cast<size_t>(size));
            const int32_t got = fmg->fmgReadFile(handle, text.data(), size);
            fmg->fmgCloseFile(handle);
            // Fewer bytes than asked for may arrive; only those count as template text, not the
            // zeros left in the rest of the vector.
            if (got > 0) citationWrite(text.data(), static_cast<size_t>(got), values, *area);
        }
    } else {
        dbgPrint("Medalpage: the citation %s is missing", fileName);
    }
    if (pushed) dirPop();
}

void MedalpageScreen::ExitMenuCode() { MenuScreen::ExitMenuCode(); }

int MedalpageScreen::InputEvent(const InputMessage* message) {
    if (message == nullptr) return 0;
    if (message->type == kControlKey || message->type == kControlMouseButton ||
        message->type == kControlJoystickButton)
        Continue();
    return 0;
}

void MedalpageScreen::Continue() {
    // Without a menu interface done stays 0, because no switch has been posted.
    if (done || mnu == nullptr) return;
    done = 1;
    char next[kNameSize] = {};
    if (msn != nullptr) msn->msnGetNextScreenName(next, sizeof next);
    next[sizeof next - 1] = 0;
    if (next[0] == 0) {
        // No menu to go on to would never leave the screen: the menus start again.
        medalpageStartMenu(mnu, next, sizeof next);
        dbgPrint("Medalpage: no next screen; going to the start menu %s", next);
    }
    // The name has to be set before the message is posted, since the message carries -1 and no
    // menu of its own.
    mnu->mnuSetDefaultMenu(next);
    mnu->mnuPostMessage(MENU_SWITCH, -1);
}
