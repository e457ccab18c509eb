/*
 * Keeps the numbered texture set sections of a type's main file in step with the TextureSet.ini
 * files in its subfolders. syncTextureSets first copies values for each listed set, then drops
 * sets whose folder is gone, closes the gaps in the numbering and adds sections for folders not
 * yet listed. Folder names and file names are relative, so the current directory must be the
 * type's folder on entry, and each visit to a subfolder is enclosed in dirPush and dirPop. The
 * helpers return 1 when the main file changed, and it is written once at the end.
 */
#include "objects/Planemodel/typedata/texture_sets.h"

#include <cmath>
#include <cstring>

#include "objects/Planemodel/plane_shared.h"
#include "platform/os/file.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/packed_string_buffer.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

using planeshared::kValueSize;
constexpr const char* kSetFile = "TextureSet.ini";
constexpr const char* kSetSection = "TextureSet";
// Directory is not among the copied keys, because it exists only in the main file's section and
// says where the folder is.
const char* const kTextKeys[] = {"Name", "Nation", "Squadron"};
const char* const kFloatKeys[] = {"Specular", "Glossiness", "Reflection"};

// The number is padded to three digits, so 7 gives TextureSet007.
void sectionName(char* out, int size, int number) { formatChecked(out, size, "TextureSet%03d", "d", number); }

// A Directory must name a subfolder of the type folder: no separator, drive or "." / ".." name.
bool plainFolderName(const char* name) {
    if (strIsEmpty(name) || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

// The folder's TextureSet.ini values into the main file's section, or the other way round when the
// folder's file has no [TextureSet] (that file is then written). 1 when the main file changed.
int syncFromFolder(IniFile& mainFile, const char* section) {
    // The name has no path, so the caller must already have entered the set's folder. A missing
    // file and one without the section both lead to the write below.
    IniFile setFile(kSetFile, 0, fileExists(kSetFile, 1) ? 0 : 1, kIniReadReserve);
    if (setFile.iniSectionExists(kSetSection))
        return copyTextureSetValues(mainFile, section, setFile, kSetSection);
    copyTextureSetValues(setFile, kSetSection, mainFile, section);
    if (setFile.iniWriteFile(kSetFile) == 0)
        dbgPrint("...texture set %s: %s not written!", section, kSetFile);
    // Only the folder's file was written, so the main file counts as unchanged.
    return 0;
}

// Whether a remaining set names the folder.
bool folderListed(IniFile& mainFile, int sets, const char* folder) {
    char section[32], directory[kValueSize];
    // Only the numbers 1 to sets are looked at, so the gaps must have been closed before this is
    // called.
    for (int i = 1; i <= sets; ++i) {
        sectionName(section, sizeof section, i);
        mainFile.iniGetString(section, "Directory", "", directory, sizeof directory);
        if (strEqual(directory, folder, 0)) return true;
    }
    return false;
}

// Sections for the subfolders that no set names and that hold a TextureSet.ini with [TextureSet].
int addUnlistedFolders(IniFile& mainFile, int sets) {
    const int folders = dirCountSubdirectories();
    // The names are listed only when there are more subfolders than sets.
    if (folders <= sets) return 0;
    PackedStringBuffer names;
    if (names.strbufAllocate(folders * kValueSize) == 0) return 0;
    dirListSubdirectories(&names);
    int changed = 0;
    int next = sets + 1;
    for (names.strbufRewind(); names.strbufHasMore(); names.strbufNext()) {
        const char* folder = names.strbufCurrent();
        if (folderListed(mainFile, sets, folder)) continue;
        dirPush();
        // The result is carried in a flag instead of leaving the loop body early, so that dirPop
        // runs on every path after dirPush.
        bool added = false;
        if (pathChangeDirectory(folder) && fileExists(kSetFile, 1)) {
            IniFile setFile(kSetFile, 0, 0, kIniReadReserve);
            if (setFile.iniSectionExists(kSetSection)) {
                char section[32];
                // Numbers already in use are skipped. With 3 sets the first try is 4, and if that
                // section exists, 5.
                do sectionName(section, sizeof section, next++);
                while (mainFile.iniSectionExists(section));
                mainFile.iniSetString(section, "Directory", folder);
                copyTextureSetValues(mainFile, section, setFile, kSetSection);
                added = true;
            }
        }
        dirPop();
        if (added) changed = 1;
    }
    return changed;
}

}  // namespace

// Copies one way and tells whether dst differed. Text missing from both sides is skipped and
// creates no key, while the float keys are always written, as 0 when src lacks them.
int copyTextureSetValues(IniFile& dst, const char* dstSection, IniFile& src, const char* srcSection) {
    int changed = 0;
    for (const char* key : kTextKeys) {
        char from[kValueSize], to[kValueSize];
        src.iniGetString(srcSection, key, "", from, sizeof from);
        const bool had = dst.iniKeyExists(dstSection, key) != 0;
        dst.iniGetString(dstSection, key, "", to, sizeof to);
        if (strEqual(from, to, 0)) continue;
        if (!had || std::strcmp(from, to) != 0) changed = 1;
        dst.iniSetString(dstSection, key, from);
    }
    for (const char* key : kFloatKeys) {
        float value = src.iniGetFloat(srcSection, key, 0.0f);
        // NaN compares unequal to everything, so without this the set would be reported as changed
        // on each run.
        if (!std::isfinite(value)) value = 0.0f;
        const bool had = dst.iniKeyExists(dstSection, key) != 0;
        if (!had || dst.iniGetFloat(dstSection, key, 0.0f) != value) changed = 1;
        dst.iniSetFloat(dstSection, key, value);
    }
    return changed;
}

int syncTextureSets(IniFile& mainFile) {
    const int listed = mainFile.iniCountSections("TextureSet%03d");
    int remaining = listed;
    int changed = 0;
    char section[32], directory[kValueSize];
    for (int i = 1; i <= listed; ++i) {
        sectionName(section, sizeof section, i);
        mainFile.iniGetString(section, "Directory", "", directory, sizeof directory);
        // Such a name is refused before any directory change, so the sync cannot be led out of the
        // type's folder. The set still counts as remaining.
        if (!strIsEmpty(directory) && !plainFolderName(directory)) {
            dbgPrint("...texture set %s: %s is not a folder of the type, the set is kept as it is!", section,
                     directory);
            continue;
        }
        dirPush();
        const bool entered = pathChangeDirectory(directory) != 0;
        if (entered) changed |= syncFromFolder(mainFile, section);
        // The return to the type's folder must come before dirExists below, which takes a name
        // relative to it.
        dirPop();
        if (entered) continue;
        // A folder that exists but cannot be entered keeps its set. Only a missing folder or an
        // empty name goes on to the removal.
        if (!strIsEmpty(directory) && plat::os::dirExists(directory)) {
            dbgPrint("...texture set %s: folder %s cannot be entered, the set is kept as it is!", section,
                     directory);
            continue;
        }
        dbgPrint("...texture set %s: folder %s not found, the set is removed!", section, logText(directory));
        mainFile.iniRemoveSection(section);
        --remaining;
        changed = 1;
    }
    // Each gap takes the next later section, which keeps the order. If set 2 of 4 was removed, 3
    // becomes 2 and then 4 becomes 3.
    if (remaining < listed && remaining > 0) {
        for (int i = 1; i <= remaining; ++i) {
            sectionName(section, sizeof section, i);
            if (mainFile.iniSectionExists(section)) continue;
            for (int j = i + 1; j <= listed; ++j) {
                char later[32];
                sectionName(later, sizeof later, j);
                if (mainFile.iniSectionExists(later)) {
                    mainFile.iniRenameSection(later, section);
                    break;
                }
            }
        }
    }
    changed |= addUnlistedFolders(mainFile, remaining);
    // A failed write is only logged, and the caller still gets 1 because the values in memory have
    // changed.
    if (changed && mainFile.iniWriteFile(nullptr) == 0)
        dbgPrint("...the texture sets of %s could not be written back!", mainFile.path());
    return changed;
}
