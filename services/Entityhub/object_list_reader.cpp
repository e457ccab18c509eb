// Reading the object list and loading and unloading the object-type modules.
#include "platform/os/library.h"
#include "services/Entityhub/object_service.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kValueSize = 260;
constexpr int32_t kObjectListReserve = 61440;
// A handle holds the slot index in 24 bits.
constexpr int32_t kMaxGroupSize = kObjectHandleIndexMask + 1;

}  // namespace

// Replaces the loaded types and groups by those of the given list; 1 when the list was read, 0
// when it is missing or memory runs out. The old content is unloaded first, so a failure leaves
// none of it. A type module that fails to load is only reported and does not change the result.
int ObjectService::objLoadObjectList(const char* iniName) {
    dirPush();
    objUnloadAll();
    const bool entered = !strIsEmpty(objectFolder) && pathChangeDirectory(objectFolder) != 0;
    int result = 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (strIsEmpty(iniName) || fmg == nullptr || fmg->fmgFileExists(iniName, 0) == 0) {
        dbgPrint("...Object List %s not found!", logText(iniName));
    } else {
        IniFile* ini = modNew<IniFile>(iniName, 0, 0, kObjectListReserve);
        if (ini == nullptr) {
            dbgPrint("...unable to read Object List %s: out of memory!", iniName);
        } else {
            // The order matters: readGroups turns flag names into bits and static type names into
            // type numbers, so both must be registered before it runs.
            readStatusFlags(*ini);
            readTypes(*ini);
            readGroups(*ini);
            // Module names are relative to the object-module folder; once it is the working folder,
            // the working folder is that folder whether it was given as a full or a relative path.
            char base[kObjectPathSize];
            if (entered)
                pathGetCurrentDirectory(base, sizeof base);
            else
                strCopy(base, objectFolder, sizeof base);
            loadTypeModules(base);
            modDelete(ini);
            result = 1;
        }
    }
    clearPlayer();
    dirPop();
    return result;
}

void ObjectService::readStatusFlags(IniFile& ini) {
    for (int n = 1;; ++n) {
        char key[32];
        formatChecked(key, sizeof key, "StatusFlag%02d", "d", n);
        // The first missing number ends the list: with StatusFlag01, 02 and 04 present, the fourth
        // is not reached.
        if (!ini.iniKeyExists("StatusFlags", key)) break;
        char value[kValueSize];
        ini.iniGetString("StatusFlags", key, "", value, sizeof value);
        if (value[0] != 0 && objRegisterStatusFlag(value) == 0)
            dbgPrint("...status flag %s gets no bit: %d flags are registered already!", value,
                     kMaxStatusFlags);
    }
}

void ObjectService::readTypes(IniFile& ini) {
    const int count = ini.iniCountSections("Object%03d");
    if (count <= 0) return;
    types.blockArrayAlloc(count);
    // Counts the filled entries apart from the sections, so that a section without a module name
    // leaves no gap: if Object002 is empty, Object003 takes entry 1. loadTypeModules depends on
    // this, as it stops at the first entry without a name.
    int32_t next = 0;
    for (int n = 1; n <= count; ++n) {
        char section[32];
        char value[kValueSize];
        formatChecked(section, sizeof section, "Object%03d", "d", n);
        ini.iniGetString(section, "ObjectDLLName", "", value, sizeof value);
        if (value[0] == 0) continue;
        ObjectTypeEntry* entry = types.record(next);
        if (entry == nullptr) {
            dbgPrint("...unable to add object DLL %s, object type list is full!", value);
            continue;
        }
        entry->name = strDuplicate(value);
        ++next;
    }
}

void ObjectService::readGroups(IniFile& ini) {
    const int count = ini.iniCountSections("ObjectGroup%03d");
    if (count <= 0) return;
    // A handle holds 7 bits of group number: groups from the 129th on could not be told apart.
    const int kept = count < kObjectHandleGroups ? count : kObjectHandleGroups;
    groups.blockArrayAlloc(kept);
    for (int n = 1; n <= count; ++n) {
        char section[32];
        char value[kValueSize];
        formatChecked(section, sizeof section, "ObjectGroup%03d", "d", n);
        ini.iniGetString(section, "GroupName", "", value, sizeof value);
        // Unlike types, groups keep the place of their section, so ObjectGroup003 is group 2 even
        // when an earlier one is empty. With 130 sections only 128 records are made, and the last
        // two are reported and skipped.
        ObjectGroup* group = groups.record(n - 1);
        if (group == nullptr) {
            dbgPrint("...Object Group %s (%s) ignored: an object handle names at most %d groups!", value,
                     section, kObjectHandleGroups);
            continue;
        }
        group->name = value[0] != 0 ? strDuplicate(value) : nullptr;
        group->size = ini.iniGetInt(section, "GroupSize", 0);
        if (group->size <= 0) {
            dbgPrint("Object Group %s has list size of 0!", value);
            group->size = 0;
        } else if (group->size > kMaxGroupSize) {
            // With 24 bits of index the limit is 16,777,216 slots, numbered from 0 to 16,777,215.
            dbgPrint("...Object Group %s limited to %d objects: an object handle holds no larger index!",
                     value, kMaxGroupSize);
            group->size = kMaxGroupSize;
        }
        group->isStatic = ini.iniGetBool(section, "StaticGroup", 0);
        // A group that is not static keeps -1; for a static group the number found is the one type
        // that createInStaticGroup accepts.
        group->staticType = -1;
        if (group->isStatic) {
            ini.iniGetString(section, "StaticObjectType", "", value, sizeof value);
            group->staticType = objFindObjectType(value);
        }
        group->searchable = ini.iniGetBool(section, "Searchable", 0);
        ini.iniGetString(section, "ObjectFlags", "", value, sizeof value);
        group->flags = objGetStatusFlags(value);
        group->updateFlag = 1;
        group->renderFlag = 1;
        group->nextFree = 0;
        // The message takes the stored name because value has been overwritten by the flags text;
        // that name is null for an unnamed group.
        if (group->size > 0 && slotsReserve(group->slots, group->size) == 0)
            dbgPrint("...unable to allocate the list of Object Group %s!", logText(group->name));
    }
}

void ObjectService::loadTypeModules(const char* base) {
    // Type numbers are positions in this table, and the groups already hold some of them, so
    // entries must not move while the modules load.
    for (ObjectTypeEntry* entry = types.begin(); entry != types.end() && entry->name != nullptr; ++entry) {
        char path[kObjectPathSize];
        pathMakeFileName(base, entry->name, "DLL", path, sizeof path);
        entry->module = plat::os::libraryOpen(path);
        if (entry->module == nullptr) {
            dbgPrint("...unable to load Object DLL %s!", path);
            // Clearing the name marks the entry as unused, while it keeps its place so that the
            // types after it keep their numbers.
            strFree(&entry->name);
            continue;
        }
        auto init =
            reinterpret_cast<InitObjectDllFunction>(plat::os::librarySymbol(entry->module, "InitObjectDLL"));
        if (init == nullptr) {
            dbgPrint("%s function not found in object DLL %s!", "InitObjectDLL", entry->name);
            // The entry keeps its name and its open module, so unloadTypeModules still closes the
            // library.
            continue;
        }
        // The module hands back its type object through the second argument; createInDynamicGroup
        // refuses a type whose pointer is null.
        init(moduleGlobals().im, &entry->type);
    }
}

void ObjectService::unloadTypeModules() {
    for (ObjectTypeEntry* entry = types.begin(); entry != types.end(); ++entry) {
        // A failed load leaves an entry without a name between good ones, so it is skipped here
        // rather than taken as the end of the table.
        if (entry->name == nullptr) continue;
        if (entry->module != nullptr) {
            auto exit = reinterpret_cast<ExitObjectDllFunction>(
                plat::os::librarySymbol(entry->module, "ExitObjectDLL"));
            if (exit != nullptr)
                exit();
            else
                dbgPrint("%s function not found in object DLL %s!", "ExitObjectDLL", entry->name);
            // Closed only after the exit function has run, since that function's code lies in the
            // library.
            plat::os::libraryClose(entry->module);
        }
        entry->module = nullptr;
        // The type object came from the module just closed, so the pointer must not be kept.
        entry->type = nullptr;
        strFree(&entry->name);
    }
    types.blockArrayFree();
}

void ObjectService::objUnloadAll() {
    // The objects go first: they were made by types from the modules, whose code must still be
    // loaded while they are destroyed.
    destroyGroups();
    unloadTypeModules();
}
