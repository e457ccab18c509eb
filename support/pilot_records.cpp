/*
 * Finds the current pilot through the mission manager's list, and checks, reads and replaces that
 * pilot's file. Loading and saving each open the list anew, match the PilotID to a section and
 * turn its Filename into a path. The file's state then decides what happens: a missing file may be
 * created, a whole one is read or replaced, and a damaged one is left alone and reported. Saving
 * writes the file first and the list's DisplayName after it, so the list does not change when the
 * file could not be written.
 */
#include "support/pilot_records.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/os/file.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/pilot_list.h"
#include "support/pilot_profile.h"
#include "support/pilot_roster.h"
#include "support/player_notice.h"
#include "support/strings.h"

namespace {

// The file manager's own path of a file it creates (its root folder joined as fmgCreateFile joins it).
bool localPath(FmgInterface* fmg, const char* name, char* out) {
    // The file manager's routines take the name as it is, while the stat, open, replace and delete
    // calls in these routines need the joined path. False when the two parts cannot be joined.
    char root[kPilotPathSize];
    fmg->fmgGetRootDirectory(root, sizeof root);
    return pathJoinPlain(root, name, out, kPilotPathSize) != 0;
}

// The file-name part of a pilot file's path, as the player's message box names the file.
std::string fileNameOf(const char* path) {
    char name[kPilotPathSize];
    return pathGetFileName(path, name, sizeof name);
}

// A zero-terminated copy of a 64-byte text field.
void copyName(char* out, const char* field) {
    // Only 63 bytes are copied, so a field filled to its last byte still ends in a zero and loses
    // that one character.
    std::memcpy(out, field, kPilotTextSize - 1);
    out[kPilotTextSize - 1] = 0;
}

}  // namespace

// A failed open leaves ini() null, and callers must test it before sectionFile or currentFile,
// which use the list without a test.
PilotList::PilotList(MmgInterface* mmg) : mmg_(mmg) {
    if (mmg_->mmgOpenPilotList(&ini_) == 0) ini_ = nullptr;
}

PilotList::~PilotList() {
    // The release needs the mission manager still alive, so the interface must outlive this
    // object; callers declare it before the list.
    if (ini_ != nullptr) mmg_->mmgReleasePilotList(&ini_);
}

void PilotList::sectionFile(const char* section, char* path) const {
    char folder[kPilotPathSize];
    char fileName[kPilotPathSize];
    mmg_->mmgGetPilotDirectory(folder, sizeof folder);
    ini_->iniGetString(section, "Filename", "", fileName, sizeof fileName);
    // Tested before the join, which would otherwise make a path out of the folder and the
    // extension alone.
    if (fileName[0] == 0) {
        path[0] = 0;
        return;
    }
    pathMakeFileName(folder, fileName, "plt", path, kPilotPathSize);
}

// Both buffers must hold kPilotPathSize bytes. The path is filled even when the result is 0, then
// from the first section, so a caller that must not touch another pilot's file has to look at the
// result.
int PilotList::currentFile(char* section, char* path) const {
    const int found = pilotFindCurrentSection(ini_, section, kPilotPathSize);
    sectionFile(section, path);
    return found;
}

PilotFileState pilotFileState(FmgInterface* fmg, const char* path, int64_t* size, std::string* why) {
    *size = 0;
    char local[kPilotPathSize];
    plat::os::FileStatus status;
    if (!localPath(fmg, path, local) || !plat::os::fileStat(local, status)) return PilotFileState::kMissing;
    // The state starts as damaged and becomes whole only when everything below succeeds. A folder
    // of that name, or a file that does not open, skips the reading and keeps this text.
    std::string problem = "it cannot be read";
    PilotFileState state = PilotFileState::kDamaged;
    // There: readable and a whole record of what the game writes, or damaged.
    const int fd = (status.attributes & plat::os::kAttrSubdir) != 0
                       ? -1
                       : plat::os::fileOpen(local, plat::os::kOpenRead);
    if (fd >= 0) {
        const int64_t length = plat::os::fileSize(fd);
        *size = length < 0 ? 0 : length;
        // A size that could not be found counts as 0 and lands here as well. A file longer than a
        // record passes, and only its first kPilotProfileSize bytes are judged.
        if (*size < static_cast<int64_t>(kPilotProfileSize)) {
            problem = "it is cut short: " + std::to_string(*size) + " bytes of " +
                      std::to_string(kPilotProfileSize);
        } else {
            std::string record(kPilotProfileSize, '\0');
            // The check runs only after a full read, and then replaces the text in problem with
            // its own finding; after a short read the starting text stands.
            if (plat::os::fileRead(fd, record.data(), kPilotProfileSize) ==
                    static_cast<int64_t>(kPilotProfileSize) &&
                pilotProfileCheck(reinterpret_cast<const uint8_t*>(record.data()), &problem))
                state = PilotFileState::kWhole;
            else if (problem.empty())
                problem = "it cannot be read";
        }
        plat::os::fileClose(fd);
    }
    // A missing file returned earlier, so *why is left as it was in that case.
    if (why != nullptr) *why = state == PilotFileState::kWhole ? std::string() : problem;
    return state;
}

int pilotWriteFile(FmgInterface* fmg, const char* path, const PilotProfile& record) {
    int64_t size = 0;
    std::string why;
    // Only a damaged file stops the save. A missing one goes on, and the replace below then puts
    // the first file there.
    if (pilotFileState(fmg, path, &size, &why) == PilotFileState::kDamaged) {
        dbgPrint("...pilot file %s is damaged (%lld bytes), it is not written over!", path,
                 static_cast<long long>(size));
        tellPlayer(PlayerNotice::kNotSaved,
                   std::string("the pilot record was not saved: its file ") + path + " could not be read (" +
                       why + ") and is kept as it was",
                   "the pilot record was not saved: its file " + fileNameOf(path) + " could not be read");
        return 0;
    }
    // The temporary file lies in the same folder as the real one, so putting it in place is a
    // rename and not a copy.
    char temporary[kPilotPathSize];
    strCopy(temporary, path, sizeof temporary);
    strAppend(temporary, ".new", sizeof temporary);
    char temporaryPath[kPilotPathSize];
    char finalPath[kPilotPathSize];
    auto* bytes = static_cast<uint8_t*>(modAlloc(kPilotProfileSize));
    bool written = false;
    int error = 0;
    // Both paths are worked out before anything is created. A failure here leaves error at 0, and
    // the message then gives no reason.
    if (bytes != nullptr && localPath(fmg, temporary, temporaryPath) && localPath(fmg, path, finalPath)) {
        pilotProfileEncode(record, bytes);
        // Cleared so that an error left by some earlier call is not reported as the reason for
        // this one.
        errno = 0;
        const int32_t file = fmg->fmgCreateFile(temporary);
        if (file != -1) {
            written =
                fmg->fmgWriteFile(file, bytes, kPilotProfileSize) == static_cast<int32_t>(kPilotProfileSize);
            // Kept at once, because closing the file may change errno.
            error = errno;
            fmg->fmgCloseFile(file);
            // The replace comes after the close and only after a complete write; until it
            // succeeds, the old file has not been touched.
            if (written) written = fileReplace(finalPath, temporaryPath) != 0;
            // The error of the write comes first; errno is read again only when there was none,
            // which is how a failed replace gets its reason.
            if (!written && error == 0) error = errno;
            // No half-written ".new" file is left beside the record.
            if (!written) fileDelete(temporaryPath);
        } else {
            error = errno;
        }
    }
    modFree(bytes);
    if (!written) {
        dbgPrint("...unable to write pilot file %s, the old file is kept!", path);
        tellPlayer(PlayerNotice::kNotSaved,
                   std::string("the pilot record could not be saved in ") + path +
                       (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "") +
                       "; the previous record is kept",
                   "the pilot record could not be saved in " + fileNameOf(path) +
                       ": the previous record is kept");
    }
    return written ? 1 : 0;
}

int pilotReadFile(FmgInterface* fmg, const char* path, PilotProfile& record, std::string* why) {
    int64_t size = 0;
    std::string problem;
    const PilotFileState state = pilotFileState(fmg, path, &size, &problem);
    if (state != PilotFileState::kWhole) {
        if (why != nullptr) *why = state == PilotFileState::kMissing ? "it is not there" : problem;
        return 0;
    }
    char local[kPilotPathSize];
    std::string bytes(kPilotProfileSize, '\0');
    // Opened anew, since the state check hands back no bytes. The file can change between the two,
    // so this read is tested on its own.
    const int fd = localPath(fmg, path, local) ? plat::os::fileOpen(local, plat::os::kOpenRead) : -1;
    const bool read = fd >= 0 && plat::os::fileRead(fd, bytes.data(), kPilotProfileSize) ==
                                     static_cast<int64_t>(kPilotProfileSize);
    if (fd >= 0) plat::os::fileClose(fd);
    if (!read) {
        if (why != nullptr) *why = "it cannot be read";
        return 0;
    }
    // The only place where the caller's record changes, reached after a full read.
    pilotProfileDecode(reinterpret_cast<const uint8_t*>(bytes.data()), record);
    return 1;
}

void pilotDisplayName(TxtInterface* txt, const PilotProfile& record, char* out, int size) {
    char lastName[kPilotTextSize];
    char firstName[kPilotTextSize];
    copyName(lastName, record.lastName);
    copyName(firstName, record.firstName);
    // Without a text manager the names are joined first name first with one space: "Smith" and
    // "John" give "John Smith".
    if (txt != nullptr)
        txt->txtJoinWords(lastName, firstName, out, size);
    else
        strCopy(out, (std::string(firstName) + " " + lastName).c_str(), size);
}

int pilotFindCurrentSection(IniFile* list, char* out, int size) {
    const int32_t current = list->iniGetInt("CurrentPilot", "PilotID", 1);
    const int count = list->iniCountSections(kPilotSectionPattern);
    char section[32];
    for (int i = 1; i <= count; ++i) {
        formatChecked(section, sizeof section, kPilotSectionPattern, "d", i);
        // The match is on the PilotID stored in the section, not on the section's number: with a
        // current ID of 3, Pilot001 is chosen when its PilotID is 3. The first match wins. The
        // default of -1 keeps a section without an ID from matching the usual current ID of 1.
        if (list->iniSectionExists(section) && list->iniGetInt(section, "PilotID", -1) == current) {
            strCopy(out, section, size);
            return 1;
        }
    }
    // The name is formed without looking whether that section exists; the result 0 tells the
    // caller that it is only a fallback.
    formatChecked(section, sizeof section, kPilotSectionPattern, "d", 1);
    strCopy(out, section, size);
    return 0;
}

namespace {

// The current pilot's file is gone (deleted, or lost on a move): the pilot keeps the list's section,
// and a new record under the name the list shows is written to the file its Filename names, so that
// the flights from now on are recorded. The player is told as of a damaged file (a notice and a box
// naming the file). A section without a name is no pilot and gets none. 1 when the new record was
// written (and is the caller's).
int startRecordAgain(FmgInterface* fmg, const PilotList& list, const char* section, const char* path,
                     PilotProfile* record) {
    char displayName[2 * kPilotTextSize] = {};
    list.ini()->iniGetString(section, "DisplayName", "", displayName, sizeof displayName);
    if (displayName[0] == 0) return 0;
    // Built in scratch memory, so the caller's record changes only once the new file is written.
    auto* fresh = static_cast<PilotProfile*>(modAlloc(sizeof(PilotProfile)));
    if (fresh == nullptr) return 0;
    pilotNewRecord(displayName, *fresh);
    // This goes through the same state check and rename as any save. When it fails, pilotWriteFile
    // has already told the player, and the notice below adds that flights are not recorded.
    const int written = pilotWriteFile(fmg, path, *fresh);
    if (written) {
        *record = *fresh;
        tellPlayer(PlayerNotice::kNotice,
                   std::string("the pilot file ") + path + " of " + displayName +
                       " is not there: a new record was started in it, and the flights from now on are "
                       "recorded there",
                   "the pilot file " + fileNameOf(path) + " is not there: a new record was started in it");
    } else {
        tellPlayer(PlayerNotice::kNotice,
                   std::string("the pilot file ") + path + " of " + displayName +
                       " is not there, and a new one could not be written: flights are not recorded",
                   "the pilot file " + fileNameOf(path) + " is not there: flights are not recorded");
    }
    modFree(fresh);
    return written;
}

}  // namespace

int pilotLoadCurrent(PilotProfile* record) {
    FmgInterface* fmg = moduleGlobals().fmg;
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!mmg || fmg == nullptr || record == nullptr) {
        dbgPrint("...unable to read the current pilot: no mission manager or file manager!");
        return 0;
    }
    // Declared after mmg, so it is destroyed first and releases the list while the interface is
    // still held.
    PilotList list(mmg.get());
    if (list.ini() == nullptr) return 0;
    char section[kPilotPathSize];
    char path[kPilotPathSize];
    // The result is not needed: without a current pilot, the first section's file is read.
    list.currentFile(section, path);
    if (path[0] == 0) return 0;
    int64_t size = 0;
    std::string why;
    // The state is settled before the file is opened for reading, so only a whole file gets past
    // the switch.
    switch (pilotFileState(fmg, path, &size, &why)) {
    case PilotFileState::kMissing: return startRecordAgain(fmg, list, section, path, record);
    case PilotFileState::kDamaged:
        dbgPrint("...pilot file %s is damaged (%lld bytes): %s, pilot record not read!", path,
                 static_cast<long long>(size),
                 size < static_cast<int64_t>(kPilotProfileSize) ? "it is too short" : why.c_str());
        tellPlayer(PlayerNotice::kNotice,
                   std::string("the pilot file ") + path + " could not be read (" + why +
                       "): it is kept as it was, and flights are not recorded in it",
                   "the pilot file " + fileNameOf(path) +
                       " could not be read: it is kept, and flights are not recorded in it");
        return 0;
    case PilotFileState::kWhole: break;
    }
    const int32_t file = fmg->fmgOpenFile(path, 0);
    if (file == -1) return 0;
    // Read into scratch first: a short read leaves the caller's record as it was. A longer file is
    // read up to the record's size.
    auto* bytes = static_cast<uint8_t*>(modAlloc(kPilotProfileSize));
    int result = 0;
    if (bytes == nullptr) {
        dbgPrint("...unable to read pilot file %s: out of memory!", path);
    } else if (fmg->fmgReadFile(file, bytes, kPilotProfileSize) != static_cast<int32_t>(kPilotProfileSize)) {
        dbgPrint("...pilot file %s is too short, pilot record not read!", path);
    } else {
        // Reached only when the full size was read; decoding replaces every field of the record.
        pilotProfileDecode(bytes, *record);
        result = 1;
    }
    // All three outcomes meet here, so the buffer and the file are given back on failure too.
    modFree(bytes);
    fmg->fmgCloseFile(file);
    return result;
}

int64_t pilotFileWrittenAt(FmgInterface* fmg, const char* path) {
    char local[kPilotPathSize];
    plat::os::FileStatus status;
    if (fmg == nullptr || !localPath(fmg, path, local) || !plat::os::fileStat(local, status)) return 0;
    return status.modifiedTime;
}

int pilotCurrentFileDamaged(char* path) {
    // Emptied first, so that each early return leaves an empty path.
    path[0] = 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!mmg || fmg == nullptr) return 0;
    PilotList list(mmg.get());
    if (list.ini() == nullptr) return 0;
    char section[kPilotPathSize];
    list.currentFile(section, path);
    int64_t size = 0;
    // A missing file does not count as damaged and gives 0.
    if (path[0] != 0 && pilotFileState(fmg, path, &size) == PilotFileState::kDamaged) return 1;
    // currentFile has filled the path by now, so it is emptied again for a file that is not
    // damaged.
    path[0] = 0;
    return 0;
}

int pilotSaveCurrent(const PilotProfile* record) {
    FmgInterface* fmg = moduleGlobals().fmg;
    ScopedInterface<TxtInterface> txt("TXT");
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!txt || !mmg || fmg == nullptr || record == nullptr) {
        dbgPrint("...unable to save the current pilot: no text manager, mission manager or file manager!");
        return 0;
    }
    PilotList list(mmg.get());
    if (list.ini() == nullptr) return 0;
    char section[kPilotPathSize];
    char path[kPilotPathSize];
    // Stricter than loading, which accepts the fallback: with a current ID of 7 that no section
    // has, pilotLoadCurrent reads the first section's file, but saving stops here instead of
    // writing over that pilot's record.
    if (list.currentFile(section, path) == 0) return 0;
    if (path[0] == 0) {
        dbgPrint("...pilot section %s names no file, pilot record not saved!", section);
        return 0;
    }
    // The file comes before the list: a refused or failed write returns here with the DisplayName
    // unchanged.
    if (!pilotWriteFile(fmg, path, *record)) return 0;

    char displayName[2 * kPilotTextSize];
    pilotDisplayName(txt.get(), *record, displayName, sizeof displayName);
    list.ini()->iniSetString(section, "DisplayName", displayName);
    // The list object lasts only for this routine, so the new name has to be written out before it
    // is released.
    list.ini()->iniWriteFile(nullptr);
    return 1;
}
