// DLL: the module loader. Loads service modules by name, counts their uses, calls their InitDLL
// after loading and ExitDLL before unloading.
#pragma once

#include "support/interfaces/im.h"

// Operations in slot order.
class DllInterface {
public:
    // A null or empty folder sets ".\".
    virtual void dllSetLibraryPath(const char* folder) = 0;
    virtual const char* dllGetLibraryPath() = 0;
    // 1 when the module is loaded (newly or already), 0 on failure.
    virtual int dllLoadLibrary(const char* name) = 0;
    // 1 when the use was given back (unloaded or still in use); 0 when the name is not loaded or
    // the module cannot be unloaded because an interface it registered is still held.
    virtual int dllFreeLibrary(const char* name) = 0;
    // Unloads every module whose interfaces are no longer held, whatever its use count.
    virtual void dllFreeAllLibraries() = 0;

protected:
    ~DllInterface() = default;
};

// The entry points a service module exports (as extern "C" InitDLL and ExitDLL).
using InitDllFunction = int (*)(ModuleHandle module, ImInterface* im);
using ExitDllFunction = int (*)();
