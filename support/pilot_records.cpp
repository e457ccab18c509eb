#include "support/pilot_records.h"

#include <cstring>

#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/pilot_profile.h"
#include "support/strings.h"

namespace {

constexpr int kPathSize = 260;
constexpr const char* kPilotSection = "Pilot%03d";

// The pilot list of the mission manager, open for one routine.
class PilotList {
public:
    explicit PilotList(MmgInterface* mmg) : mmg_(mmg) {
        if (mmg_->mmgOpenPilotList(&ini_) == 0) ini_ = nullptr;
    }
    ~PilotList() {
        if (ini_ != nullptr) mmg_->mmgReleasePilotList(&ini_);
    }
    PilotList(const PilotList&) = delete;
    PilotList& operator=(const PilotList&) = delete;
    IniFile* ini() const { return ini_; }

    // The current pilot's section (the first one when none matches) and its file path; the result of
    // the section search.
    int currentFile(char* section, char* path) {
        int found = pilotFindCurrentSection(ini_, section, kPathSize);
        char folder[kPathSize];
        char fileName[kPathSize];
        mmg_->mmgGetPilotDirectory(folder, sizeof folder);
        ini_->iniGetString(section, "Filename", "", fileName, sizeof fileName);
        pathMakeFileName(folder, fileName, "plt", path, kPathSize);
        return found;
    }

private:
    MmgInterface* mmg_;
    IniFile* ini_ = nullptr;
};

// An interface of the module's interface manager for the scope; null when it is not registered.
template <typename T>
class Acquired {
public:
    explicit Acquired(const char* code) : code_(code) { imGet(moduleGlobals().im, code_, &pointer_); }
    ~Acquired() {
        if (pointer_ != nullptr) imRelease(moduleGlobals().im, code_, &pointer_);
    }
    Acquired(const Acquired&) = delete;
    Acquired& operator=(const Acquired&) = delete;
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    const char* code_;
    T* pointer_ = nullptr;
};

// The file manager's own path of a file it creates (its root folder joined as fmgCreateFile joins it).
bool localPath(FmgInterface* fmg, const char* name, char* out) {
    char root[kPathSize];
    fmg->fmgGetRootDirectory(root, sizeof root);
    return pathJoinPlain(root, name, out, kPathSize) != 0;
}

// A zero-terminated copy of a 64-byte text field.
void copyName(char* out, const char* field) {
    std::memcpy(out, field, kPilotTextSize - 1);
    out[kPilotTextSize - 1] = 0;
}

}  // namespace

int pilotFindCurrentSection(IniFile* list, char* out, int size) {
    const int32_t current = list->iniGetInt("CurrentPilot", "PilotID", 1);
    const int count = list->iniCountSections(kPilotSection);
    char section[32];
    for (int i = 1; i <= count; ++i) {
        formatChecked(section, sizeof section, kPilotSection, "d", i);
        if (list->iniSectionExists(section) && list->iniGetInt(section, "PilotID", -1) == current) {
            strCopy(out, section, size);
            return 1;
        }
    }
    formatChecked(section, sizeof section, kPilotSection, "d", 1);
    strCopy(out, section, size);
    return 0;
}

int pilotLoadCurrent(PilotProfile* record) {
    FmgInterface* fmg = moduleGlobals().fmg;
    Acquired<MmgInterface> mmg("MMG");
    if (!mmg || fmg == nullptr || record == nullptr) {
        dbgPrint("...unable to read the current pilot: no mission manager or file manager!");
        return 0;
    }
    PilotList list(mmg.get());
    if (list.ini() == nullptr) return 0;
    char section[kPathSize];
    char path[kPathSize];
    list.currentFile(section, path);
    const int32_t file = fmg->fmgOpenFile(path, 0);
    if (file == -1) return 0;
    // Read into scratch first: a short file leaves the caller's record as it was.
    auto* bytes = static_cast<uint8_t*>(modAlloc(kPilotProfileSize));
    int result = 0;
    if (bytes == nullptr) {
        dbgPrint("...unable to read pilot file %s: out of memory!", path);
    } else if (fmg->fmgReadFile(file, bytes, kPilotProfileSize) != static_cast<int32_t>(kPilotProfileSize)) {
        dbgPrint("...pilot file %s is too short, pilot record not read!", path);
    } else {
        pilotProfileDecode(bytes, *record);
        result = 1;
    }
    modFree(bytes);
    fmg->fmgCloseFile(file);
    return result;
}

int pilotSaveCurrent(const PilotProfile* record) {
    FmgInterface* fmg = moduleGlobals().fmg;
    Acquired<TxtInterface> txt("TXT");
    Acquired<MmgInterface> mmg("MMG");
    if (!txt || !mmg || fmg == nullptr || record == nullptr) {
        dbgPrint("...unable to save the current pilot: no text manager, mission manager or file manager!");
        return 0;
    }
    PilotList list(mmg.get());
    if (list.ini() == nullptr) return 0;
    char section[kPathSize];
    char path[kPathSize];
    if (list.currentFile(section, path) == 0) return 0;
    if (path[0] == 0) {
        dbgPrint("...pilot section %s names no file, pilot record not saved!", section);
        return 0;
    }

    // The record goes into a file beside the pilot's file, which is replaced only when all of it was
    // written.
    char temporary[kPathSize];
    strCopy(temporary, path, sizeof temporary);
    strAppend(temporary, ".new", sizeof temporary);
    char temporaryPath[kPathSize];
    char finalPath[kPathSize];
    auto* bytes = static_cast<uint8_t*>(modAlloc(kPilotProfileSize));
    bool written = false;
    if (bytes != nullptr && localPath(fmg, temporary, temporaryPath) && localPath(fmg, path, finalPath)) {
        pilotProfileEncode(*record, bytes);
        const int32_t file = fmg->fmgCreateFile(temporary);
        if (file != -1) {
            written =
                fmg->fmgWriteFile(file, bytes, kPilotProfileSize) == static_cast<int32_t>(kPilotProfileSize);
            fmg->fmgCloseFile(file);
            if (written) written = fileReplace(finalPath, temporaryPath) != 0;
            if (!written) fileDelete(temporaryPath);
        }
    }
    modFree(bytes);
    if (!written) {
        dbgPrint("...unable to write pilot file %s, the old file is kept!", path);
        return 0;
    }

    char lastName[kPilotTextSize];
    char firstName[kPilotTextSize];
    char displayName[2 * kPilotTextSize];
    copyName(lastName, record->lastName);
    copyName(firstName, record->firstName);
    txt->txtJoinWords(lastName, firstName, displayName, sizeof displayName);
    list.ini()->iniSetString(section, "DisplayName", displayName);
    list.ini()->iniWriteFile(nullptr);
    return 1;
}
