// The module entry template: the glue that binds a module to the host's services when it starts
// and releases them when it exits, and a helper that makes a service module's InitDLL and ExitDLL
// a few lines each:
//
//     namespace { Entityhub g_hub; const ServiceModule kModule{"Entityhub", "OBJ", &g_hub}; }
//     AIRHOST_SERVICE_MODULE(kModule)
//
// One library file opened under two names is one mapping with one set of globals: the glue binds
// on the first entry and releases on the last exit, and the helper runs the module object's start,
// registration, exit and unregistration once, so neither a second InitDLL nor the first of two
// ExitDLL calls touches what the other load still uses.
#pragma once

#include <cstdint>

#include "support/interfaces/dll.h"
#include "support/module_globals.h"

// Exports an entry point of a module (every other symbol of a module stays hidden).
#define AIRHOST_EXPORT extern "C" __attribute__((visibility("default")))

// Keeps the interface manager, copies the code into the owner tag (at most 7 characters), acquires
// DBG, MEM, APP, DLL, FMG and RND (a missing one stays null), copies the instance and window
// handles and the window rectangle from APP, and keeps copies of the banner and version texts.
void modInitGlue(const char* code, ImInterface* im);
// When code is not the owner tag (case-sensitive): logs and returns 0, releasing nothing.
// Otherwise frees the text copies, clears the handles, releases RND, FMG, DLL, APP, then MEM (after
// memFreeOwner) and DBG, and returns the result of the DBG release. Every released pointer is null
// afterwards, also when its provider had already gone.
int modExitGlue(const char* code);
int modAcquireMem();
int modReleaseMem();
int modAcquireDbg();
int modReleaseDbg();
// Stores the debug-state word and returns it.
int modSetDebugState(int value);
const char* modGetBanner();
const char* modGetVersion();
// "v07.05.05", in a static buffer.
const char* modBuildVersionString();
// The module's one-line banner, in a static buffer.
const char* modBuildBanner();

// Shortcuts to the file manager through the module's FMG (0, or nothing, without FMG).
int fileExists(const char* name, int localOnly);
int32_t fileGetSize(const char* name);
int dirPush();
void dirPop();

// What a service module hands to the entry helper.
struct ServiceModule {
    const char* name;                  // logged as "<name> DLL Initialized..." / "... Deinitialized..."
    const char* code;                  // registration code; also the owner tag
    void* object;                      // the interface object registered under code
    const char* secondCode = nullptr;  // a second code registered with the same module handle
    void* secondObject = nullptr;
    void (*start)() = nullptr;  // the module object's start: acquires what the module needs
    void (*stop)() = nullptr;   // the module object's exit: releases it and frees its data
    // A start that may find the module unusable (after start, when given): 0 registers nothing.
    int (*startChecked)() = nullptr;
    // The second code is registered without an owner, so that its users never keep the module
    // loaded (an object that only the host acquires).
    bool secondWithoutOwner = false;
    // When given, the log lines are "<logName> Initialized..." / "<logName> Deinitialized..." in
    // place of the ones made from the name (modules whose lines name their manager).
    const char* logName = nullptr;
};

// InitDLL: glue, start, registration(s) with the module handle (none when the checked start refused),
// log line; returns 3.
int modServiceInit(const ServiceModule& module, ModuleHandle handle, ImInterface* im);
// ExitDLL: debug state 0, log line, stop, unregistration (second code first) of the codes its start
// did register (a code another module had registered first stays that module's), exit glue.
int modServiceExit(const ServiceModule& module);

#define AIRHOST_SERVICE_MODULE(description)                                                                  \
    AIRHOST_EXPORT int InitDLL(ModuleHandle handle, ImInterface* im) {                                       \
        return modServiceInit(description, handle, im);                                                      \
    }                                                                                                        \
    AIRHOST_EXPORT int ExitDLL() { return modServiceExit(description); }
