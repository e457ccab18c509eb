// Choosing and creating the window backend.
#pragma once

#include <memory>
#include <string>

#include "platform/win/backend_window.h"
#include "platform/win/headless_window.h"

namespace plat::win {

struct WindowOptions {
    bool headless = false;  // the host's --headless
    std::string title = "Airhost";
    int width = 640;  // client size of a new window
    int height = 480;
    HeadlessOptions headlessOptions;  // used by the headless backend
};

// The SDL2 backend when it is built in, headless was not asked for, a display is named (DISPLAY or
// WAYLAND_DISPLAY) and SDL's video starts on it; otherwise the headless backend. SDL is not touched
// at all when headless was asked for or no display is named.
BackendWindow::Backend chooseBackend(bool headlessRequested);

// Creates the window of the chosen backend (headless when the SDL window cannot be made).
std::unique_ptr<BackendWindow> createWindow(const WindowOptions& options);

// True when the SDL2 backend is built in.
bool sdlBackendBuilt();
// True while SDL's video part is started in this process.
bool sdlVideoStarted();

}  // namespace plat::win
