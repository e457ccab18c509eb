// DLL: the module loader. Loads service modules by name through the platform's library layer,
// counts how often each name was asked for, calls InitDLL after loading and ExitDLL before
// unloading, and unloads a module only when no interface it registered is still held.
#pragma once

#include <cstdint>

#include "support/interfaces/dll.h"
#include "support/list.h"
#include "support/reentrant_lock.h"

struct LoadedModule {
    ModuleHandle handle;
    char* name;        // heap copy of the name exactly as the caller passed it
    int32_t useCount;  // changed by atomic increment and decrement
    int32_t busy;      // 1 while its InitDLL or ExitDLL runs: lookups pass it by
};

class DllManager final : public DllInterface {
public:
    static constexpr int kPathSize = 260;

    void dllSetLibraryPath(const char* folder) override;
    const char* dllGetLibraryPath() override;
    int dllLoadLibrary(const char* name) override;
    int dllFreeLibrary(const char* name) override;
    void dllFreeAllLibraries() override;

    // The record of a name (exact text), without moving the list's cursor; null when not loaded.
    const LoadedModule* findModule(const char* name);
    int32_t moduleCount();

    char libraryPath[kPathSize] = {};
    char fileName[kPathSize] = {};  // the full file name of the module being loaded
    char loadError[512] = {};       // why the last load failed (the loader's reason)
    ReentrantLock lock;
    List modules;  // LoadedModule records in load order
    ImInterface* im = nullptr;

private:
    LoadedModule* find(const char* name);
    bool buildFileName(const char* name);
    void unload(LoadedModule* record);
};

DllManager& dllManager();
// Host-side start: folder ".\", no modules, the interface manager kept for the unload checks;
// "DLL Library Manager initialized...". Returns the loader (the host registers it as DLL).
DllManager* dllManagerStart(ImInterface* im);
// Why the last dllLoadLibrary that failed did so ("Surfacedev.so: file too short"); empty before.
const char* dllLastLoadError();
// Host-side stop: "DLL Library Manager deinitialized...", dllFreeAllLibraries. Modules that still
// cannot be freed stay loaded (and listed) until the process ends.
void dllManagerStop();
