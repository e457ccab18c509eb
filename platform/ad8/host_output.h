// The host program's audio output: SDL2 audio when the window is an SDL2 window and SDL's audio
// starts (the driver SDL picks, or the one SDL_AUDIODRIVER names, such as "disk"), otherwise a
// silent output on the real clock. Library plat_ad8_host; only the host program links it, and it
// alone links SDL2 of the sound layer.
#pragma once

#include <memory>

#include "platform/ad8/audio_output.h"

namespace plat::ad8 {

// sdlWindow: the host's window is an SDL2 window (headless runs are silent).
std::unique_ptr<HostOutput> createHostOutput(bool sdlWindow);

// True when the SDL2 output is built in.
bool sdlAudioBuilt();

}  // namespace plat::ad8
