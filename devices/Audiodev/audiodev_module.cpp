// The sound module Audiodev: the sound manager registered as SND. Its start opens the sound object
// on the host's window (handles from APP), before SND is registered.
#include "devices/Audiodev/sound_manager.h"
#include "support/module_entry.h"

namespace {

audiodev::SoundManager g_sound;

const ServiceModule kModule{.name = "Audiodev",
                            .code = "SND",
                            .object = static_cast<SndInterface*>(&g_sound),
                            .start = [] { g_sound.start(moduleGlobals().windowHandle); },
                            .stop = [] { g_sound.exit(); },
                            .logName = "SoundManager DLL (Audiodev3D)"};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
