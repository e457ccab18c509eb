#include "host/core/dll_manager.h"

#include <cstring>

#include "platform/os/library.h"
#include "platform/os/sync.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

DllManager g_dllManager;

int matchName(const void* data, const void* key) {
    const auto* record = static_cast<const LoadedModule*>(data);
    return !record->busy && strEqual(record->name, static_cast<const char*>(key), 1);
}

int matchRecord(const void* data, const void* key) { return data == key; }

bool canUnload(ImInterface* im, ModuleHandle handle) {
    return im == nullptr || im->imCanUnloadOwner(handle) != 0;
}

}  // namespace

LoadedModule* DllManager::find(const char* name) {
    if (modules.count() == 0 || strIsEmpty(name)) return nullptr;
    if (!modules.listFind(matchName, name)) return nullptr;
    return static_cast<LoadedModule*>(modules.currentData());
}

const LoadedModule* DllManager::findModule(const char* name) {
    LockScope scope(lock);
    for (ListNode* n = modules.first(); n; n = n->next) {
        auto* record = static_cast<const LoadedModule*>(n->data);
        if (strEqual(record->name, name, 1)) return record;
    }
    return nullptr;
}

int32_t DllManager::moduleCount() {
    LockScope scope(lock);
    return modules.count();
}

void DllManager::dllSetLibraryPath(const char* folder) {
    LockScope scope(lock);
    strCopy(libraryPath, strIsEmpty(folder) ? ".\\" : folder, kPathSize);
    dbgPrint("DLL library path set to %s.", libraryPath);
}

const char* DllManager::dllGetLibraryPath() { return libraryPath; }

// A name with a backslash is used unchanged; any other is looked for in the library folder. ".DLL"
// is added when the file-name part has no dot. A file name that does not fit is refused rather
// than cut to the name of some other file.
bool DllManager::buildFileName(const char* name) {
    fileName[0] = 0;
    if (strIsEmpty(name)) return false;
    char built[kPathSize * 2];
    if (!pathJoinPlain(libraryPath, name, built, sizeof built)) return false;
    const char* filePart = std::strrchr(built, '\\');
    if (std::strchr(filePart ? filePart + 1 : built, '.') == nullptr) strAppend(built, ".DLL", sizeof built);
    if (std::strlen(built) >= static_cast<size_t>(kPathSize)) return false;
    strCopy(fileName, built, kPathSize);
    return true;
}

int DllManager::dllLoadLibrary(const char* name) {
    LockScope scope(lock);
    dbgPrint("Loading DLL library %s...", logText(name));
    if (LoadedModule* record = find(name)) {
        int32_t count = plat::os::atomicIncrement(&record->useCount);
        dbgPrint("...DLL library %s already loaded (%d).", name, count);
        return 1;
    }
    plat::os::LibraryHandle handle = buildFileName(name) ? plat::os::libraryOpen(fileName) : nullptr;
    if (handle == nullptr) {
        strCopy(loadError, fileName[0] ? plat::os::libraryError() : "the name makes no file name that fits",
                sizeof loadError);
        dbgPrint("...unable to load DLL library %s!", logText(name));
        dbgPrint("...%s", loadError);
        return 0;
    }
    // Thread attach and detach notifications do not exist for shared objects here: nothing to turn off.
    auto* record = static_cast<LoadedModule*>(modAlloc(sizeof(LoadedModule)));
    char* copy = record ? strDuplicate(name) : nullptr;
    if (copy == nullptr) {
        modFree(record);
        dbgPrint("...unable to allocate memory for DLL library %s!", name);
        strCopy(loadError, "no memory for the module record", sizeof loadError);
        plat::os::libraryClose(handle);
        dbgPrint("...unable to load DLL library %s!", name);
        return 0;
    }
    *record = LoadedModule{nullptr, copy, 0, 0};
    if (!modules.listAppend(record)) {
        dbgPrint("...unable to append DLL library %s to the list!", name);
        strCopy(loadError, "the module list is full", sizeof loadError);
        strFree(&record->name);
        modFree(record);
        plat::os::libraryClose(handle);
        dbgPrint("...unable to load DLL library %s!", name);
        return 0;
    }
    record->handle = handle;
    if (auto init = reinterpret_cast<InitDllFunction>(plat::os::librarySymbol(handle, "InitDLL"))) {
        record->busy = 1;  // the module may load or free other modules from here
        init(handle, im);
        record->busy = 0;
    }
    plat::os::atomicIncrement(&record->useCount);
    return 1;
}

int DllManager::dllFreeLibrary(const char* name) {
    LockScope scope(lock);
    dbgPrint("Freeing DLL library %s...", logText(name));
    LoadedModule* record = find(name);
    if (record == nullptr) {
        dbgPrint("...unable to free DLL library %s.", logText(name));
        return 0;
    }
    int32_t count = plat::os::atomicDecrement(&record->useCount);
    if (count > 0) {
        dbgPrint("...DLL library %s still in use (%d).", name, count);
        return 1;
    }
    if (!canUnload(im, record->handle)) {
        dbgPrint("...unable to free DLL library %s.", name);
        return 0;
    }
    unload(record);
    return 1;
}

void DllManager::dllFreeAllLibraries() {
    LockScope scope(lock);
    ListNode* node = modules.first();
    while (node) {
        auto* record = static_cast<LoadedModule*>(node->data);
        if (record->busy) {  // its own entry point is running further up this thread
            node = node->next;
            continue;
        }
        if (!canUnload(im, record->handle)) {
            dbgPrint("...unable to free DLL library %s.", record->name);
            node = node->next;
            continue;
        }
        dbgPrint("Freeing DLL library %s.", record->name);
        unload(record);
        // The node that followed the removed one, or the one before it when it was the last.
        node = modules.current();
    }
}

// ExitDLL, unload, and drop the record. ExitDLL may load or free other modules, which moves the
// list's cursor: the record's node is found again before it is removed.
void DllManager::unload(LoadedModule* record) {
    record->busy = 1;
    if (auto exit = reinterpret_cast<ExitDllFunction>(plat::os::librarySymbol(record->handle, "ExitDLL")))
        exit();
    plat::os::libraryClose(record->handle);
    record->handle = nullptr;
    if (modules.listFind(matchRecord, record)) modules.listRemoveCurrent();
    strFree(&record->name);
    modFree(record);
}

DllManager* dllManagerStart(ImInterface* im) {
    DllManager& m = g_dllManager;
    m.lock.init();
    {
        LockScope scope(m.lock);
        m.im = im;
        strCopy(m.libraryPath, ".\\", DllManager::kPathSize);
        m.fileName[0] = 0;
    }
    dbgPrint("DLL Library Manager initialized...");
    return &m;
}

const char* dllLastLoadError() { return g_dllManager.loadError; }

DllManager& dllManager() { return g_dllManager; }

void dllManagerStop() {
    DllManager& m = g_dllManager;
    dbgPrint("DLL Library Manager deinitialized...");
    m.dllFreeAllLibraries();
}
