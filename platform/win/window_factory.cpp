/*
 * Picks a window backend from the request, the environment and a trial start of SDL's video, then
 * creates the window. createWindow asks chooseBackend first and falls back to a headless window
 * when SDL is not chosen or its window fails. Without SDL2 built in, the headless path is the one
 * that remains.
 */
#include "platform/win/window_factory.h"

#include <cstdlib>

#if AIRHOST_HAVE_SDL2
#include <SDL.h>

#include "platform/win/sdl_window.h"
#endif

namespace plat::win {
namespace {

bool displayNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}

}  // namespace

bool sdlBackendBuilt() { return AIRHOST_HAVE_SDL2 != 0; }

bool sdlVideoStarted() {
#if AIRHOST_HAVE_SDL2
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
#else
    return false;
#endif
}

BackendWindow::Backend chooseBackend(bool headlessRequested) {
#if AIRHOST_HAVE_SDL2
    if (headlessRequested || !displayNamed()) return BackendWindow::Backend::kHeadless;
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // SDL counts the starts of a subsystem, so this takes back only the trial's own start; video
    // that was already running stays up.
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL is shut down entirely only when no subsystem is left running, so sound in use elsewhere
    // survives the trial.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return started ? BackendWindow::Backend::kSdl : BackendWindow::Backend::kHeadless;
#else
    (void)headlessRequested;
    (void)displayNamed;
    return BackendWindow::Backend::kHeadless;
#endif
}

std::unique_ptr<BackendWindow> createWindow(const WindowOptions& options) {
#if AIRHOST_HAVE_SDL2
    if (chooseBackend(options.headless) == BackendWindow::Backend::kSdl) {
        std::unique_ptr<SdlWindow> w =
            SdlWindow::create(options.title.c_str(), options.width, options.height);
        if (w) return w;
    }
#endif
    HeadlessOptions headless = options.headlessOptions;
    headless.windowRect = Rect{0, 0, options.width, options.height};
    auto w = std::make_unique<HeadlessWindow>(headless);
    w->setTitle(options.title.c_str());
    return w;
}

}  // namespace plat::win
