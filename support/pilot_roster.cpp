/*
 * Adds pilots to the pilot list, shows them in a menu and makes the chosen one current. The state
 * the routines share is the list's INI file, opened through a PilotList for the length of a call,
 * together with the profile files its sections name. Creation runs through pilotCreate, which
 * gathers interfaces and a record, into createPilot, which picks an id and a free file name,
 * writes the profile and then the list. Filling the menu and selecting from it must skip the same
 * unnamed sections, because a menu position is turned back into a section by counting the named
 * ones.
 */
#include "support/pilot_roster.h"

#include <climits>
#include <cstdio>
#include <string>

#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "support/paths.h"
#include "support/pilot_list.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/strings.h"

namespace {

constexpr const char* kMenuTextFile = "MenuText.str";
constexpr int kNewPilotText = 32;          // the new-pilot entry of the menu text file
// The pattern's three digits are a minimum width, so the search runs on past Pilot999 to Pilot1000
// and beyond.
constexpr int32_t kFileNameTries = 10000;  // "Pilot%03d.plt" names looked at for a free one

void sectionName(int32_t n, char* out, int size) { formatChecked(out, size, kPilotSectionPattern, "d", n); }

// A text cut to the 63 characters a profile field holds.
void fieldText(const char* text, char* out) { strCopy(out, text != nullptr ? text : "", kPilotTextSize); }

// [Pilot] key of the option file ("" without it or without OPT).
void pilotOption(const char* key, char* out, int size) {
    // Emptied first, so that the return without OPT or its options still leaves a valid text in
    // out.
    strCopy(out, "", size);
    ScopedInterface<OptInterface> opt("OPT");
    IniFile* options = nullptr;
    if (!opt || !opt->optGetOptions(&options)) return;
    options->iniGetString("Pilot", key, "", out, size);
    opt->optReleaseOptions(&options);
}

// Whether a file name of the pilot folder is taken: a file (whatever it holds) or a section's
// Filename.
bool fileNameTaken(const PilotList& list, FmgInterface* fmg, const char* fileName, int32_t sections) {
    char folder[kPilotPathSize];
    list.mmg()->mmgGetPilotDirectory(folder, sizeof folder);
    char path[kPilotPathSize];
    pathMakeFileName(folder, fileName, "plt", path, sizeof path);
    int64_t size = 0;
    // Any state but kMissing counts as taken, so a profile that no section names is not
    // overwritten by a new pilot.
    if (pilotFileState(fmg, path, &size) != PilotFileState::kMissing) return true;
    char section[32];
    char listed[kPilotPathSize];
    // A section keeps its file name reserved even when the file is gone; otherwise two sections
    // could come to share one profile.
    for (int32_t n = 1; n <= sections; ++n) {
        sectionName(n, section, sizeof section);
        list.sectionFile(section, listed);
        if (listed[0] != 0 && strEqual(listed, path, 0)) return true;
    }
    return false;
}

// The first free "Pilot%03d.plt" from the new section's number on; false when none is free.
bool nextFreeFileName(const PilotList& list, FmgInterface* fmg, int32_t sections, char* out, int size) {
    // With 3 sections the names tried run from Pilot004 to Pilot10003. Starting after the last
    // section usually makes the file number match the section number, but nothing relies on that:
    // the Filename key links the two.
    for (int32_t n = sections + 1; n <= sections + kFileNameTries; ++n) {
        char base[32];
        sectionName(n, base, sizeof base);
        pathSetDefaultExtension(base, "plt", out, size);
        // out holds the bare file name, as fileNameTaken adds the folder itself. After a failed
        // search it still holds the last name tried, so only the return value tells whether it can
        // be used.
        if (!fileNameTaken(list, fmg, out, sections)) return true;
    }
    return false;
}

}  // namespace

// A section that exists but has no PilotID also gives -1, the same as a missing section or list.
int32_t pilotGetIdOfSection(int32_t n) {
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!mmg) return -1;
    PilotList list(mmg.get());
    if (list.ini() == nullptr) return -1;
    char section[32];
    sectionName(n, section, sizeof section);
    if (!list.ini()->iniSectionExists(section)) return -1;
    return list.ini()->iniGetInt(section, "PilotID", -1);
}

// Gaps are not filled at first: ids 1, 2 and 7 give 8. A section without a PilotID reads as -1 and
// cannot raise the maximum, which starts at 0, so a list without ids gives 1.
int32_t pilotNextFreeId(IniFile* list) {
    if (list == nullptr) return 1;
    const int32_t count = list->iniCountSections(kPilotSectionPattern);
    int32_t largest = 0;
    char section[32];
    for (int32_t n = 1; n <= count; ++n) {
        sectionName(n, section, sizeof section);
        const int32_t id = list->iniGetInt(section, "PilotID", -1);
        if (id > largest) largest = id;
    }
    if (largest < INT_MAX) return largest + 1;
    // Ids up to the largest int: the smallest one no section has.
    for (int32_t id = 1; id < INT_MAX; ++id) {
        bool used = false;
        for (int32_t n = 1; n <= count && !used; ++n) {
            sectionName(n, section, sizeof section);
            used = list->iniGetInt(section, "PilotID", -1) == id;
        }
        if (!used) return id;
    }
    return 1;
}

int32_t pilotSectionAtPosition(IniFile* list, int32_t position) {
    if (list == nullptr || position < 1) return 0;
    const int32_t count = list->iniCountSections(kPilotSectionPattern);
    char section[32];
    char name[2 * kPilotTextSize];
    int32_t listed = 0;
    for (int32_t n = 1; n <= count; ++n) {
        sectionName(n, section, sizeof section);
        list->iniGetString(section, "DisplayName", "", name, sizeof name);
        // The name test must come first, because the counter may advance only for a named section.
        // With names "A", "" and "B" in sections 1 to 3, position 2 gives section 3.
        if (name[0] != 0 && ++listed == position) return n;
    }
    return 0;
}

namespace {

// pilotCreate on an open list with a zero-filled record.
int createPilot(PilotList& list, TxtInterface* txt, FmgInterface* fmg, PilotProfile& profile,
                const char* lastName, const char* firstName, const char* callsign) {
    IniFile* ini = list.ini();
    fieldText(lastName, profile.lastName);
    fieldText(firstName, profile.firstName);
    fieldText(callsign, profile.callsign);
    pilotOption("Service", profile.service, sizeof profile.service);
    // Room for two cut names of 63 characters, a blank between them and the ending zero: 128 in
    // all.
    char displayName[2 * kPilotTextSize];
    txt->txtJoinWords(profile.lastName, profile.firstName, displayName, sizeof displayName);

    const int32_t count = ini->iniCountSections(kPilotSectionPattern);
    // The id and the section number are independent: when the only pilot has id 7, the new one
    // gets section Pilot002 and id 8.
    const int32_t id = pilotNextFreeId(ini);
    char section[32];
    sectionName(count + 1, section, sizeof section);
    char fileName[kPilotPathSize];
    if (!nextFreeFileName(list, fmg, count, fileName, sizeof fileName)) {
        dbgPrint("...unable to create a pilot: no free pilot file name!");
        return 0;
    }
    char folder[kPilotPathSize];
    list.mmg()->mmgGetPilotDirectory(folder, sizeof folder);
    char path[kPilotPathSize];
    pathMakeFileName(folder, fileName, "plt", path, sizeof path);

    // The profile first: a pilot is listed only with a file.
    if (!pilotWriteFile(fmg, path, profile)) {
        dbgPrint("...unable to create pilot %s: the pilot list is kept as it was!", displayName);
        return 0;
    }
    ini->iniSetString(section, "DisplayName", displayName);
    ini->iniSetString(section, "Filename", fileName);
    ini->iniSetInt(section, "PilotID", id);
    // [CurrentPilot] refers to the id, not to the section number. It goes out in the same write as
    // the new section, so the file does not name the new pilot as current without listing it.
    ini->iniSetInt("CurrentPilot", "PilotID", id);
    if (ini->iniWriteFile(nullptr)) return 1;
    // The list was not written, so the new profile is deleted again; left behind, it would make
    // its name count as taken at the next attempt. fileDelete gets the path joined to the root
    // directory, and nothing is deleted when that join fails.
    char root[kPilotPathSize];
    char local[kPilotPathSize];
    fmg->fmgGetRootDirectory(root, sizeof root);
    if (pathJoinPlain(root, path, local, sizeof local)) fileDelete(local);
    dbgPrint("...unable to write the pilot list, pilot %s is not created!", displayName);
    return 0;
}

}  // namespace

int pilotCreate(const char* lastName, const char* firstName, const char* callsign) {
    FmgInterface* fmg = moduleGlobals().fmg;
    ScopedInterface<TxtInterface> txt("TXT");
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!txt || !mmg || fmg == nullptr) {
        dbgPrint("...unable to create a pilot: no text manager, mission manager or file manager!");
        return 0;
    }
    // Declared after mmg, so it is destroyed before the interface it was built on is released.
    PilotList list(mmg.get());
    if (list.ini() == nullptr) {
        dbgPrint("...unable to create a pilot: the pilot list cannot be opened!");
        return 0;
    }
    // One record of 23,812 bytes, zero-filled.
    auto* profile = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
    if (profile == nullptr) {
        dbgPrint("...unable to create a pilot: out of memory!");
        return 0;
    }
    *profile = PilotProfile{};
    const int created = createPilot(list, txt.get(), fmg, *profile, lastName, firstName, callsign);
    // createPilot returns here on success and on failure alike, so this one call frees the record
    // in both cases.
    modFree(profile);
    return created;
}

void pilotNewRecord(const char* displayName, PilotProfile& record) {
    record = PilotProfile{};
    ScopedInterface<TxtInterface> txt("TXT");
    const std::string name = displayName != nullptr ? displayName : "";
    // The names split at the last blank whose two sides join to the name again, as the list shows it.
    bool joined = false;
    // "Anna van Berg" is tried as "Anna van" and "Berg", then as "Anna" and "van Berg". A part
    // longer than 63 characters is cut by fieldText, no longer joins to the same name and so moves
    // the search to an earlier blank. A blank at index 0 has to end the loop: at - 1 would wrap
    // around and start the search from the end again.
    for (size_t at = name.rfind(' '); at != std::string::npos && !joined;
         at = at == 0 ? std::string::npos : name.rfind(' ', at - 1)) {
        fieldText(name.substr(0, at).c_str(), record.firstName);
        fieldText(name.substr(at + 1).c_str(), record.lastName);
        char again[2 * kPilotTextSize];
        pilotDisplayName(txt.get(), record, again, sizeof again);
        joined = name == again;
    }
    // The fields still hold the last split that failed, so both are set anew. This branch also
    // takes names without a blank and the empty name.
    if (!joined) {
        fieldText("", record.firstName);
        fieldText(name.c_str(), record.lastName);
    }
    pilotOption("Service", record.service, sizeof record.service);
}

// Without options the three texts are empty, and pilotCreate is called all the same.
int pilotCreateDefault() {
    char lastName[kPilotTextSize];
    char firstName[kPilotTextSize];
    char callsign[kPilotTextSize];
    pilotOption("LastName", lastName, sizeof lastName);
    pilotOption("FirstName", firstName, sizeof firstName);
    pilotOption("Callsign", callsign, sizeof callsign);
    return pilotCreate(lastName, firstName, callsign);
}

void pilotFillList(MenuList* menuList) {
    if (menuList == nullptr) return;
    ScopedInterface<TxtInterface> txt("TXT");
    ScopedInterface<MmgInterface> mmg("MMG");
    menuList->Clear();
    char entry[2 * kPilotTextSize] = {};
    if (txt) {
        txt->txtLoadTextFile(kMenuTextFile);
        // entry keeps its own copy, so the text file can be unloaded straight away.
        strCopy(entry, txt->txtGetTextByIndex(kMenuTextFile, kNewPilotText), sizeof entry);
        txt->txtUnloadTextFile(kMenuTextFile);
    }
    // Inserted even when the text is empty, because pilotSelectFromList takes position 0 for the
    // new-pilot entry and counts pilots from 1.
    menuList->InsertString(entry, 0);
    if (!mmg) return;

    bool empty = false;
    {
        PilotList list(mmg.get());
        if (list.ini() == nullptr) return;
        empty = list.ini()->iniCountSections(kPilotSectionPattern) == 0;
    }
    // The list is closed while the default pilot is written into it.
    if (empty) pilotCreateDefault();
    // Opened afresh, so that a default pilot just written is among the sections counted below.
    PilotList list(mmg.get());
    IniFile* ini = list.ini();
    if (ini == nullptr) return;
    const int32_t count = ini->iniCountSections(kPilotSectionPattern);
    char current[32];
    const int found = pilotFindCurrentSection(ini, current, sizeof current);
    int32_t selected = 0;
    char section[32];
    char name[2 * kPilotTextSize];
    for (int32_t n = 1; n <= count; ++n) {
        sectionName(n, section, sizeof section);
        ini->iniGetString(section, "DisplayName", "", name, sizeof name);
        // This must skip exactly what pilotSectionAtPosition skips, or a later selection would
        // land on another pilot.
        if (name[0] == 0) continue;
        menuList->InsertString(name, menuList->GetCount());
        // The entry just inserted is the last one: for the second pilot GetCount() is 3, so
        // position 2 is selected.
        if (found && strEqual(section, current, 0)) selected = menuList->GetCount() - 1;
    }
    menuList->SetSelection(selected);
}

void pilotSelectFromList(MenuList* menuList) {
    if (menuList == nullptr) return;
    const int position = menuList->GetSelection();
    if (position < 0) return;
    if (position == 0) {
        ScopedInterface<MnuInterface> mnu("MNU");
        if (!mnu) return;
        mnu->mnuSetDefaultMenu("Recruitbox");
        mnu->mnuPostMessage(MENU_OPEN, -1);
        return;
    }
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!mmg) return;
    PilotList list(mmg.get());
    IniFile* ini = list.ini();
    if (ini == nullptr) return;
    // The position is resolved against the list as it is on this opening, not as it was when the
    // menu was filled, so it may no longer match a pilot.
    const int32_t n = pilotSectionAtPosition(ini, position);
    if (n == 0) {
        dbgPrint("...no pilot is listed at position %d!", position);
        return;
    }
    char section[32];
    sectionName(n, section, sizeof section);
    // The id is copied from the section; one without a PilotID makes the current id -1.
    ini->iniSetInt("CurrentPilot", "PilotID", ini->iniGetInt(section, "PilotID", -1));
    ini->iniWriteFile(nullptr);
}
