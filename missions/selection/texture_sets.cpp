/*
 * Reads the texture sets of an aircraft type from the type's main ini file and turns what they
 * name into set indices, nation ids and squadron numbers. TypeMainFile finds the file, makes its
 * folder the working folder and holds the ini open until it is destroyed, so the searches keep it
 * in a narrow scope. A set is counted from 0 in the code and from 1 in the section names. Searches
 * answer -1 when nothing matches or the file cannot be opened. Cutting numbers.lst into lines
 * stands apart and works on a buffer in memory.
 */
#include "missions/selection/texture_sets.h"

#include <cstdio>
#include <new>

#include "missions/selection/picker_services.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/msn.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// Size of the path and value buffers here. typeFolder writes up to this many bytes through plain
// pointers, so its callers must pass folder and mainFile buffers at least this large.
constexpr int kPath = 260;

bool fileThere(const char* folder, const char* file) {
    char path[kPath];
    return pathJoinPlain(folder, file, path, sizeof path) && fileExists(path, 1);
}

// The type's folder and main file ("<folder's name>.INI"). The record names the folder; a list that
// hands out no records names it through the type's hangar image, loadout file and loading screen (each
// joined to the folder): the first whose folder holds "<type name>.INI".
bool typeFolder(ObjectTypeList& list, int32_t type, char* folder, char* mainFile) {
    AircraftTypeRecord* record = nullptr;
    if (list.getType(type, &record) && record != nullptr) {
        strCopy(folder, record->folder, kPath);
        char name[kPath];
        pathGetFileName(folder, name, sizeof name);
        // snprintf returns the length it needed, so a result of kPath or more means the name was
        // cut. The folder Models\Kite gives Kite.INI.
        if (name[0] == 0 || std::snprintf(mainFile, kPath, "%s.INI", name) >= kPath) return false;
        return fileThere(folder, mainFile);
    }
    const char* name = list.getTypeName(type);
    if (strIsEmpty(name) || std::snprintf(mainFile, kPath, "%s.INI", name) >= kPath) return false;
    const char* (ObjectTypeList::*paths[])(int32_t) = {
        &ObjectTypeList::getTypePathA, &ObjectTypeList::getTypePathB, &ObjectTypeList::getTypePathC};
    for (auto path : paths) {
        char joined[kPath];
        strCopy(joined, (list.*path)(type), sizeof joined);
        // A type without this path, or a path without a folder part, moves on to the next of the
        // three.
        if (joined[0] == 0 || pathGetDirectory(joined, folder, kPath)[0] == 0) continue;
        if (fileThere(folder, mainFile)) return true;
    }
    return false;
}

// Set 0 is section TextureSet001.
void setSection(int32_t set, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "TextureSet%03d", set + 1);
}

}  // namespace

// Each step may fail and simply returns, leaving ini_ unset; the destructor then undoes only what
// was reached.
TypeMainFile::TypeMainFile(int32_t type, ObjectTypeList* list) {
    if (list == nullptr) list = pickerTypeList();
    char folder[kPath];
    char mainFile[kPath];
    if (list == nullptr || !typeFolder(*list, type, folder, mainFile)) return;
    if (!dirPush()) return;
    // Set before the folder change, so the saved folder is popped even when that change fails.
    pushed_ = true;
    if (!pathChangeDirectory(folder)) return;
    void* block = modAlloc(sizeof(IniFile));
    if (block != nullptr) ini_ = new (block) IniFile(mainFile, 0, 0, kIniReadReserve);
}

TypeMainFile::~TypeMainFile() {
    // The object was built by placement new in module memory, so it is destroyed by hand and its
    // block goes back through modFree, not delete.
    if (ini_ != nullptr) {
        ini_->~IniFile();
        modFree(ini_);
    }
    if (pushed_) dirPop();
}

int32_t TypeMainFile::setCount() const {
    return ini_ != nullptr ? ini_->iniCountSections("TextureSet%03d") : 0;
}

void TypeMainFile::setValue(int32_t set, const char* key, char* out, int size) const {
    // Emptied first, so that every early return leaves a valid empty string.
    strCopy(out, "", size);
    if (ini_ == nullptr || set < 0) return;
    char section[32];
    setSection(set, section, sizeof section);
    ini_->iniGetString(section, key, "", out, size);
}

int32_t textureSetFindIn(IniFile& typeIni, const char* directory) {
    // A set without a Directory key reads as empty, and an empty name would match it.
    if (strIsEmpty(directory)) return -1;
    const int32_t count = typeIni.iniCountSections("TextureSet%03d");
    char section[32];
    char value[kPath];
    for (int32_t k = 0; k < count; ++k) {
        setSection(k, section, sizeof section);
        typeIni.iniGetString(section, "Directory", "", value, sizeof value);
        if (strEqual(value, directory, 0)) return k;
    }
    return -1;
}

int32_t textureSetFind(int32_t type, const char* directory, ObjectTypeList* list) {
    if (strIsEmpty(directory)) return -1;
    TypeMainFile file(type, list);
    return file.ok() ? textureSetFindIn(file.ini(), directory) : -1;
}

int32_t textureSetFindForNation(int32_t type, int32_t nationId, ObjectTypeList* list) {
    char nation[kPath] = {};
    {
        ScopedPickerInterface<MsnInterface> msn("MSN");
        if (!msn) return -1;
        msn->msnGetNationName(nationId, nation, sizeof nation);
    }
    // An empty name would match the first set that has no Nation.
    if (nation[0] == 0) return -1;
    TypeMainFile file(type, list);
    const int32_t count = file.setCount();
    char value[kPath];
    for (int32_t k = 0; k < count; ++k) {
        file.setValue(k, "Nation", value, sizeof value);
        if (strEqual(value, nation, 0)) return k;
    }
    return -1;
}

void squadronListRead(int32_t type, int32_t set, int32_t* nation, int32_t* squadron, ObjectTypeList* list) {
    int32_t nationOut = -1;
    int32_t squadronOut = -1;
    char nationName[kPath] = {};
    char squadronName[kPath] = {};
    {
        // The block closes the type file and restores the working folder before the squadron file
        // is opened.
        TypeMainFile file(type, list);
        if (file.ok() && set >= 0 && set < file.setCount()) {
            file.setValue(set, "Nation", nationName, sizeof nationName);
            file.setValue(set, "Squadron", squadronName, sizeof squadronName);
        }
    }
    if (nationName[0] != 0) {
        ScopedPickerInterface<MsnInterface> msn("MSN");
        if (msn) nationOut = msn->msnGetNationID(nationName);
    }
    if (squadronName[0] != 0) {
        SquadronFile squadrons;
        const int32_t count = squadrons.count();
        char name[kPath];
        // Squadrons count from 1; the loop stops at the first match, so of two equal names the
        // lower number wins.
        for (int32_t i = 1; i <= count && squadronOut == -1; ++i) {
            squadrons.value(i, "Name", name, sizeof name);
            if (strEqual(name, squadronName, 0)) squadronOut = i;
        }
    }
    if (nation != nullptr) *nation = nationOut;
    if (squadron != nullptr) *squadron = squadronOut;
}

int32_t numbersListCut(const char* data, size_t size, void (*add)(void* context, const char* line),
                       void* context) {
    int32_t lines = 0;
    size_t start = 0;
    char line[kPath];
    // Written as i + 1 < size because size - 1 would wrap round for an empty buffer.
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] != '\r' || data[i + 1] != '\n') continue;
        if (i == start) break;  // an empty line ends the numbers
        const size_t length = i - start < sizeof line - 1 ? i - start : sizeof line - 1;
        // A zero byte becomes a space so that it does not end the line early; lines over 259
        // characters are cut.
        for (size_t k = 0; k < length; ++k) line[k] = data[start + k] != 0 ? data[start + k] : ' ';
        line[length] = 0;
        if (add != nullptr) add(context, line);
        ++lines;
        // For "01\r\n02\r\n" the first CR is at 2, so the next line starts at 4; the extra step
        // below together with the loop's own brings i there too.
        start = i + 2;
        ++i;
    }
    return lines;
}
