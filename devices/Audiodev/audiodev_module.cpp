// The sound module Audiodev: the sound manager registered as SND. Its start opens the sound object
// on the host's window (handles from APP), before SND is registered.
#include "devices/Audiodev/sound_manager.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kCode = "SND";

audiodev::SoundManager g_sound;

}  // namespace

AIRHOST_EXPORT int InitDLL(ModuleHandle handle, ImInterface* im) {
    ModuleGlobals& g = moduleGlobals();
    const bool first = g.initDepth == 0;
    modInitGlue(kCode, im);
    if (first) {
        g_sound.start(g.windowHandle);
        g.registeredCodes = 0;
        if (im != nullptr && im->imRegisterInterface(kCode, static_cast<SndInterface*>(&g_sound), handle))
            g.registeredCodes = 1;
        dbgPrint("SoundManager DLL (Audiodev3D) Initialized...");
    }
    return modSetDebugState(3);
}

AIRHOST_EXPORT int ExitDLL() {
    ModuleGlobals& g = moduleGlobals();
    if (g.initDepth == 0) return 0;
    if (g.initDepth > 1) return modExitGlue(kCode);
    modSetDebugState(0);
    dbgPrint("SoundManager DLL (Audiodev3D) Deinitialized...");
    g_sound.exit();
    if (g.im != nullptr && (g.registeredCodes & 1)) g.im->imUnregisterInterface(kCode);
    g.registeredCodes = 0;
    return modExitGlue(kCode);
}
