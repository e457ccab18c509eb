// The display module Surfacedev: registers DSP (the display manager) with its module handle; the
// adapter list D3D is registered without an owner by the display manager's start.
#include "devices/Surfacedev/display_manager.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

DisplayManager g_display;
constexpr const char* kCode = "DSP";

}  // namespace

AIRHOST_EXPORT int InitDLL(ModuleHandle handle, ImInterface* im) {
    ModuleGlobals& g = moduleGlobals();
    const bool first = g.initDepth == 0;
    modInitGlue(kCode, im);
    if (first) {
        g_display.start();
        g.registeredCodes = 0;
        if (im != nullptr && im->imRegisterInterface(kCode, static_cast<DspInterface*>(&g_display), handle))
            g.registeredCodes = 1;
        dbgPrint("DisplayManager DLL (Surfacedev) Initialized...");
    }
    return modSetDebugState(3);
}

AIRHOST_EXPORT int ExitDLL() {
    ModuleGlobals& g = moduleGlobals();
    if (g.initDepth == 0) return 0;
    if (g.initDepth > 1) return modExitGlue(kCode);
    modSetDebugState(0);
    dbgPrint("DisplayManager DLL (Surfacedev) Deinitialized...");
    g_display.stop();
    if (g.im != nullptr && (g.registeredCodes & 1)) g.im->imUnregisterInterface(kCode);
    g.registeredCodes = 0;
    return modExitGlue(kCode);
}
