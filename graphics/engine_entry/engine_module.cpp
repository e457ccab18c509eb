#include "graphics/engine_entry/engine_module.h"

#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "GFX";
constexpr int kGfxRegistered = 1;
constexpr int kMltRegistered = 2;

}  // namespace

int gfxModuleInit(const EngineModule& module, ModuleHandle handle, ImInterface* im) {
    ModuleGlobals& g = moduleGlobals();
    const bool first = g.initDepth == 0;
    modInitGlue(kTag, im);
    if (first) {
        if (module.start) module.start();
        g.registeredCodes = 0;
        if (im) {
            if (im->imRegisterInterface("GFX", module.gfxObject, handle)) g.registeredCodes |= kGfxRegistered;
            if (im->imRegisterInterface("MLT", module.mltObject, nullptr))
                g.registeredCodes |= kMltRegistered;
        }
        dbgPrint("Rendercore DLL Initialized...");
    }
    return modSetDebugState(3);
}

int gfxModuleExit(const EngineModule& module) {
    ModuleGlobals& g = moduleGlobals();
    if (g.initDepth == 0) return 0;
    if (g.initDepth > 1) return modExitGlue(kTag);
    modSetDebugState(0);
    dbgPrint("Rendercore DLL Deinitialized...");
    if (module.stop) module.stop();
    if (g.im) {
        if (g.registeredCodes & kMltRegistered) g.im->imUnregisterInterface("MLT");
        if (g.registeredCodes & kGfxRegistered) g.im->imUnregisterInterface("GFX");
    }
    g.registeredCodes = 0;
    return modExitGlue(kTag);
}
