// The Inputdev module: the input manager registered as INP and force feedback registered as FFB
// after it. Its start creates the input object and the devices over the host's window (handles from
// APP), the head tracker that Tracker.ini of the game folder names, and looks for a controller with
// force feedback.
#include "devices/Inputdev/force_feedback.h"
#include "devices/Inputdev/input_manager.h"
#include "platform/tracker/tracker.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kCode = "INP";
constexpr const char* kFfbCode = "FFB";

inputdev::InputManager g_input;
inputdev::ForceFeedback g_ffb;

}  // namespace

AIRHOST_EXPORT int InitDLL(ModuleHandle handle, ImInterface* im) {
    const bool first = moduleGlobals().initDepth == 0;
    modInitGlue(kCode, im);
    if (first) {
        g_input.start(moduleGlobals().instanceHandle, moduleGlobals().windowHandle,
                      plat::tracker::kSettingsFile);
        g_ffb.start(&g_input, moduleGlobals().instanceHandle, moduleGlobals().windowHandle);
        if (im != nullptr) {
            im->imRegisterInterface(kCode, static_cast<InpInterface*>(&g_input), handle);
            im->imRegisterInterface(kFfbCode, static_cast<FfbInterface*>(&g_ffb), handle);
        }
        dbgPrint("InputManager DLL (Inputdev) Initialized...");
    }
    return modSetDebugState(3);
}

AIRHOST_EXPORT int ExitDLL() {
    ModuleGlobals& g = moduleGlobals();
    if (g.initDepth == 0) return 0;                  // never started
    if (g.initDepth > 1) return modExitGlue(kCode);  // another load of this file is still live
    modSetDebugState(0);
    dbgPrint("InputManager DLL (Inputdev) Deinitialized...");
    // Force feedback, registered after INP, ends first; then the input manager.
    g_ffb.exit();
    if (g.im != nullptr) g.im->imUnregisterInterface(kFfbCode);
    g_input.exit();
    if (g.im != nullptr) g.im->imUnregisterInterface(kCode);
    return modExitGlue(kCode);
}
