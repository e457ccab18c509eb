// SDL2's haptic devices behind the window's force-feedback motors (platform/win/haptics.h). Part of
// the SDL2 window; only built when SDL2 is found.
#pragma once

struct _SDL_Joystick;

namespace plat::win {

class HapticDevice;

// The motors of a joystick, null when it has none or SDL cannot open them.
HapticDevice* openSdlHaptic(_SDL_Joystick* joystick);

}  // namespace plat::win
