// The load page: the mission files of the mission folder whose aircraft type and theatre are
// installed, the header of the chosen one, and its loading.
#include <cstdio>
#include <string>
#include <vector>

#include "menus/Solosortiepage/solosortie_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/player_notice.h"
#include "support/strings.h"

namespace {

// Item ids within the page's own sub-menu; they must match the ids the menu gives these items.
enum LoadItem {
    kYearText = 1,
    kFileList = 2,
    kTypeText = 3,
    kMissionTypeText = 4,
    kTheatreText = 5,
    kHiddenText = 14
};

// The names of the files matching the pattern in the folder, in the listing's order.
std::vector<std::string> missionFiles(const char* folder) {
    std::vector<std::string> names;
    // From here on the directory is changed, so every path has to reach dirPop. An empty or null
    // folder lists the current directory, while a named one that cannot be entered gives no names.
    if (!dirPush()) return names;
    if (pathChangeDirectory(folder) || folder == nullptr || folder[0] == 0) {
        const int count = pathCountFiles("*.MSN");
        PackedStringBuffer buffer;
        // Room for 261 bytes per file and one more: 3 files reserve 784.
        if (count > 0 && buffer.strbufAllocate(count * 261 + 1) && pathListFiles(&buffer, "*.MSN", 0) > 0) {
            for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
                names.emplace_back(buffer.strbufCurrent());
        }
    }
    dirPop();
    return names;
}

// What in a mission file of the folder keeps it from the list, as its reader finds it: bytes no text
// holds, no [MissionHeader], a header without an aircraft type or theatre; empty when nothing.
std::string missionFileFault(const char* folder, const std::string& name) {
    char path[260];
    pathMakeFileName(folder, name.c_str(), "MSN", path, sizeof path);
    IniFile file(path, 0, 0, kIniReadReserve);
    // The checks run from the coarsest fault to the finest, and the first one found is the one
    // reported.
    if (file.readFaults().binary) return "it holds bytes that are no text";
    if (!file.iniSectionExists("MissionHeader")) {
        if (file.readFaults().lines > 0)
            return "it has no [MissionHeader]; line " + std::to_string(file.readFaults().firstLine) +
                   " is not understood";
        return "it has no [MissionHeader]";
    }
    char text[64] = {};
    if (file.iniGetString("MissionHeader", "AircraftType", "", text, sizeof text)[0] == 0)
        return "its [MissionHeader] names no AircraftType";
    if (file.iniGetString("MissionHeader", "MissionMap", "", text, sizeof text)[0] == 0)
        return "its [MissionHeader] names no MissionMap";
    return {};
}

// A key of the [MissionHeader] of a mission file of the folder as the file writes it (the mission
// reader gives the aircraft type and theatre in capitals); the reader's text when the file gives none.
std::string missionHeaderText(const char* folder, const std::string& name, const char* key,
                              const char* read) {
    char path[260];
    pathMakeFileName(folder, name.c_str(), "MSN", path, sizeof path);
    IniFile file(path, 0, 0, kIniReadReserve);
    char text[260] = {};
    file.iniGetString("MissionHeader", key, "", text, sizeof text);
    return text[0] != 0 ? text : read;
}

}  // namespace

void MissionLoadPage::setAcceptEnabled(int flag) {
    void* part = nullptr;
    // The accept item is looked up through mnu rather than the page's sub-menu, unlike the page's
    // own texts and list.
    if (mnu != nullptr && mnu->mnuGetItemInterface(kAcceptItem, kItemMenuItem, &part) != 0 && part != nullptr)
        static_cast<MenuItem*>(part)->SetEnabled(flag);
}

// Fills the list and chooses the entry to start with. Entry i of the list is fileNames[i], which
// rememberSelection relies on, so a file is added to both or to neither. Files that are left out
// are collected with their reasons and told to the player in one notice.
void MissionLoadPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    haveMissions = 0;
    headerShown = 0;
    fileNames.clear();
    MenuList* list = pageList(*this, kFileList);
    if (list != nullptr) list->Clear();

    char folder[260] = {};
    if (s.mmg != nullptr) s.mmg->mmgGetMissionDirectory(folder, sizeof folder);
    std::vector<std::string> broken;  // "name (why)" of the files left out: unreadable, or not flyable here
    for (const std::string& name : missionFiles(folder)) {
        MissionParams read{};
        // Started afresh for each file, so that nothing of the previous header remains when a read
        // fails.
        missionParamsInit(&read);
        if (s.msn == nullptr) continue;
        // A header without an aircraft type or theatre is a file that could not be read as a mission.
        if (!s.msn->msnReadMissionHeader(name.c_str(), &read) || read.aircraftTypeName[0] == 0 ||
            read.mapName[0] == 0) {
            std::string fault = missionFileFault(folder, name);
            // The reader refused the file although the closer look found nothing wrong, so a
            // general reason stands in.
            if (fault.empty()) fault = "its header cannot be read";
            dbgPrint("Solosortiepage: %s cannot be read (%s); not listed", name.c_str(), fault.c_str());
            broken.push_back(name + " (" + fault + ")");
            continue;
        }
        // Without the type or terrain interface nothing counts as installed, and the file is left
        // out.
        const bool knownType = s.types != nullptr && s.types->findType(read.aircraftTypeName) >= 0;
        const bool knownMap = s.ter != nullptr && s.ter->terFindTerrain(read.mapName) >= 0;
        if (!knownType || !knownMap) {
            dbgPrint("Solosortiepage: %s names an aircraft type or theatre that is not installed; not listed",
                     name.c_str());
            // Said as an unreadable file is: the player sees why a mission of the folder is missing.
            const std::string type =
                "its aircraft type " + missionHeaderText(folder, name, "AircraftType", read.aircraftTypeName);
            const std::string map =
                "its theatre " + missionHeaderText(folder, name, "MissionMap", read.mapName);
            // Reads, for example, "name (its aircraft type A and its theatre B are not
            // installed)", with "is" when just one of them is missing.
            broken.push_back(name + " (" +
                             (!knownType && !knownMap ? type + " and " + map + " are"
                              : !knownType            ? type + " is"
                                                      : map + " is") +
                             " not installed)");
            continue;
        }
        fileNames.push_back(name);
        if (list != nullptr) list->AddString(name.c_str());
    }
    if (!broken.empty()) {
        std::string files, names;
        for (const std::string& file : broken) {
            files += (files.empty() ? "" : "; ") + file;
            // Cuts the reason off again at the first " (", so "A.MSN (why)" becomes "A.MSN".
            names += (names.empty() ? "" : ", ") + file.substr(0, file.find(" ("));
        }
        // The first text gives the folder and every reason. The second is shorter: a single file
        // keeps its reason, several are only named.
        tellPlayer(PlayerNotice::kNotice,
                   "the single-mission list leaves out mission files of " + std::string(folder) +
                       " that cannot be flown: " + files,
                   broken.size() == 1 ? "the mission file " + broken[0] + " is not listed"
                                      : "these mission files cannot be flown and are not listed: " + names);
    }

    if (!fileNames.empty()) {
        haveMissions = 1;
        char stored[260] = {};
        if (IniFile* o = s.options) {
            // Switched on for this one read; the former setting is put back right after it.
            const int addMissing = o->iniSetAddMissing(1);
            o->iniGetString(kSolosortieSection, "LoadMissionFilename", fileNames[0].c_str(), stored,
                            sizeof stored);
            o->iniSetAddMissing(addMissing);
        }
        // Stays 0, the first file, when the remembered mission is no longer in the list or there
        // are no options to read it from.
        size_t entry = 0;
        for (size_t i = 0; i < fileNames.size(); ++i)
            if (strEqual(fileNames[i].c_str(), stored, 0)) {
                entry = i;
                break;
            }
        // Must be set before showHeader, which reads the file named here.
        strCopy(selectedName, fileNames[entry].c_str(), sizeof selectedName);
        if (list != nullptr) list->SetSelection(static_cast<int>(entry));
        showHeader();
    } else {
        // The list now shows one line of text while fileNames is empty. haveMissions stays 0,
        // which keeps that line from being taken for a mission.
        selectedName[0] = 0;
        if (list != nullptr) {
            const char* none = nullptr;
            if (s.txt != nullptr) {
                s.txt->txtLoadTextFile(kMenuTextFile);
                none = s.txt->txtGetTextByIndex(kMenuTextFile, kNoMissionsText);
            }
            list->AddString(none != nullptr ? none : "");
            // Unloaded only after AddString, because the text comes from this file.
            if (s.txt != nullptr) s.txt->txtUnloadTextFile(kMenuTextFile);
            list->SetEnabled(0);
        }
    }
    void* part = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kFileList, kItemMenuItem, &part) != 0 &&
        part != nullptr)
        static_cast<MenuItem*>(part)->SetUserValue(kNotifySelectionChanged);
}

// Reads the header of selectedName and fills the page's texts from it. headerShown becomes 1 only
// at the end; if the header cannot be read it stays 0, the texts are not touched, and callers pass
// it on to disable the accept item.
void MissionLoadPage::showHeader() {
    headerShown = 0;
    missionParamsInit(&header);
    if (s.msn == nullptr || !s.msn->msnReadMissionHeader(selectedName, &header)) return;
    const int32_t type = s.types != nullptr ? s.types->findType(header.aircraftTypeName) : -1;
    // A type of 0 or more can only come from s.types, so the pointer needs no second check here;
    // the terrain below works the same way.
    pageSetText(*this, kTypeText, type >= 0 ? s.types->getTypeFullName(type) : "");
    char text[64];
    std::snprintf(text, sizeof text, "%d", header.startDate.year);
    pageSetText(*this, kYearText, text);
    // The text's name is made from the number: mission type 3 looks up TXT_MENU_MISSION_TYPE_3.
    std::snprintf(text, sizeof text, "TXT_MENU_MISSION_TYPE_%d", header.missionType);
    pageSetText(*this, kMissionTypeText,
                s.txt != nullptr ? s.txt->txtGetText(kMissionTypeTextFile, text) : "");
    const int32_t terrain = s.ter != nullptr ? s.ter->terFindTerrain(header.mapName) : -1;
    pageSetText(*this, kTheatreText, terrain >= 0 ? s.ter->terGetTerrainFullName(terrain) : "");
    headerShown = 1;
    hideNote();
}

void MissionLoadPage::hideNote() {
    void* part = nullptr;
    if (subMenu != nullptr && subMenu->GetItemInterface(kHiddenText, kItemText, &part) != 0 &&
        part != nullptr)
        static_cast<MenuText*>(part)->SetVisible(0);
}

void MissionLoadPage::rememberSelection() {
    // Without missions the list holds only the note, whose entry stands for no file.
    if (!haveMissions) return;
    MenuList* list = pageList(*this, kFileList);
    const int entry = list != nullptr ? list->GetSelection() : -1;
    // With no entry selected the name chosen before is kept.
    if (entry >= 0 && static_cast<size_t>(entry) < fileNames.size())
        strCopy(selectedName, fileNames[static_cast<size_t>(entry)].c_str(), sizeof selectedName);
}

void MissionLoadPage::Detach() {
    // Without missions selectedName is empty, and the stored name is left as it was. The list is
    // not asked here; the name is the one last taken over by Hide or Notify.
    if (haveMissions && s.options != nullptr)
        s.options->iniSetString(kSolosortieSection, "LoadMissionFilename", selectedName);
    fileNames.clear();
    fileNames.shrink_to_fit();
}

void MissionLoadPage::Show() {
    // headerShown comes from Attach or the last selection change, so accept is offered only for a
    // mission whose header was read.
    setAcceptEnabled(headerShown);
    ScreenPage::Show();
    // Showing the page shows every item of it again, the "no missions" note among them.
    if (headerShown) hideNote();
}

void MissionLoadPage::Hide() {
    // Taken before the base hides the page, so that a later Detach stores the current choice.
    rememberSelection();
    ScreenPage::Hide();
}

void MissionLoadPage::Notify(int value) {
    if (value == kNotifySelectionChanged) {
        // The name has to be taken over first, since showHeader reads the file it names. Accept is
        // set afterwards from the result, so choosing an unreadable file disables it.
        rememberSelection();
        if (haveMissions) showHeader();
        setAcceptEnabled(headerShown);
        if (mnu != nullptr) mnu->mnuPostMessage(MENU_REDRAW, 0);
    } else if (value == kNotifyAccept) {
        // Loads the name taken over at the last selection change; the list itself is not read
        // again.
        if (headerShown && s.msn != nullptr) s.msn->msnLoadMission(selectedName);
    }
}
