// The menu system for the targets that run the front end: the menu manager registered as MNU over the
// real display and input modules of the built game folder (Surfacedev and Inputdev) in the headless
// window. A run of mnuRunMenus ends after `frames` message pumps; `step` (when set) is called at each
// pump with its number from 1, between frames. Made once per process: the modules stay loaded.
#pragma once

#include <functional>

#include "fuzz/fuzz_target.h"
#include "menus/Shellui/menu_manager.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/im.h"
#include "support/module_globals.h"

namespace fuzz {

struct MenuFront {
    explicit MenuFront(int frameCount) : frames(frameCount) {
        window = &fuzzHeadlessWindow(onPump, this);
        for (const char* module : {"Surfacedev", "Inputdev"}) fuzzLoadGameModule(module);
        manager.Initialize();
        moduleGlobals().im->imRegisterInterface("MNU", static_cast<MnuInterface*>(&manager), nullptr);
    }
    // One run of the menus from the start-up file.
    void run(const char* startup) {
        pumps = 0;
        manager.mnuRunMenus("", startup, nullptr);
    }
    static void onPump(void* context) {
        auto* front = static_cast<MenuFront*>(context);
        ++front->pumps;
        if (front->step) front->step(front->pumps);
        if (front->pumps == front->frames) front->window->postQuitMessage(0);
    }
    plat::win::HeadlessWindow* window = nullptr;
    MenuManager manager;
    std::function<void(int pump)> step;
    int frames;
    int pumps = 0;
};

}  // namespace fuzz
