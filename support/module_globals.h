// The module-wide globals and allocation wrappers that every piece of the support library uses.
// Each module (and the host) links its own copy of the support library, so each has its own set.
#pragma once

#include <cstddef>

#include "support/interfaces/app.h"
#include "support/interfaces/im.h"

class DbgInterface;
class MemInterface;
class DllInterface;
class FmgInterface;
class RndInterface;

struct ModuleGlobals {
    ImInterface* im = nullptr;
    char ownerTagText[8] = {};       // the module's code or short tag, at most 7 characters
    const char* ownerTag = nullptr;  // points at ownerTagText once the module started
    DbgInterface* dbg = nullptr;
    MemInterface* mem = nullptr;
    AppInterface* app = nullptr;
    DllInterface* dll = nullptr;
    FmgInterface* fmg = nullptr;
    RndInterface* rnd = nullptr;
    int debugState = 0;  // 3 while the module is initialised, 0 once its exit started
    InstanceHandle instanceHandle = nullptr;
    WindowHandle windowHandle = nullptr;
    WindowRect windowRect;
    char* banner = nullptr;
    char* version = nullptr;
    // How many entries are still to be undone: one library file opened under two names shares one
    // set of globals, so it is bound on the first entry and released on the last exit only.
    int initDepth = 0;
    // Which of a service module's codes its start registered (bit 0 the first, bit 1 the second):
    // its exit unregisters only those, so a module whose registration was refused because another
    // module holds the code never removes that other module's entry.
    int registeredCodes = 0;
};

// The one set of globals of this module.
ModuleGlobals& moduleGlobals();

// memAllocate(size, 0, 0, owner tag) when MEM was acquired, else the C library's malloc.
void* modAlloc(size_t size);
// Used for string copies and string buffers. The same as modAlloc: a missing MEM falls back to the
// C library instead of calling through a null pointer.
void* modAllocUnchecked(size_t size);
// memFree when MEM was acquired; nothing otherwise.
void modFree(void* block);

// The debug print routine: printf-style text handed to the debug log, which drops it unless its
// log sink was turned on.
void dbgPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A printable form of a possibly null text for log lines.
inline const char* logText(const char* text) { return text ? text : "(null)"; }
