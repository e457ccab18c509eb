// The graphics module's entry: the module template's glue with owner tag "GFX", the engine
// object's start, and two registrations of the one engine object: "GFX" with the module handle and
// "MLT" (its second base, which only the host program acquires) without an owner, so that users of
// MLT never keep the module loaded.
//
//     namespace { Engine g_engine; const EngineModule kModule{&g_engine, &g_engine.mlt, start, stop}; }
//     AIRHOST_EXPORT int InitDLL(ModuleHandle h, ImInterface* im) { return gfxModuleInit(kModule, h, im); }
//     AIRHOST_EXPORT int ExitDLL() { return gfxModuleExit(kModule); }
#pragma once

#include "support/interfaces/im.h"

struct EngineModule {
    void* gfxObject;            // registered as "GFX" with the module handle
    void* mltObject;            // registered as "MLT" with owner 0
    void (*start)() = nullptr;  // the engine's module start (it keeps the x87 control word first)
    void (*stop)() = nullptr;   // the engine's module exit
};

// Glue, start, "GFX", "MLT", "Rendercore DLL Initialized..."; returns the debug state 3. A second
// entry of the same library file only binds the glue again.
int gfxModuleInit(const EngineModule& module, ModuleHandle handle, ImInterface* im);
// Debug state 0, "Rendercore DLL Deinitialized...", stop, "MLT" then "GFX" unregistered (those this
// module registered), exit glue; its result.
int gfxModuleExit(const EngineModule& module);
