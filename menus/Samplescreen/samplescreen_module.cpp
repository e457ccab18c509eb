// The sample game's menu code: plain screens, so that clicks on items with a destination navigate
// (item 1 and Escape open item 1's menu on top, other items replace the menus). Each menu that names
// the module gets a screen of its own; menus end from the top, so ExitMenuCode ends the newest.
#include <vector>

#include "support/menu_screen.h"
#include "support/module_entry.h"

namespace {

std::vector<MenuScreen*> g_screens;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue("SMPL", im);
    auto* screen = new MenuScreen();
    g_screens.push_back(screen);  // also when null: ExitMenuCode pops it
    *slot = screen;
    if (screen != nullptr) screen->InitMenuCode();
}

AIRHOST_EXPORT void ExitMenuCode() {
    if (!g_screens.empty()) {
        MenuScreen* screen = g_screens.back();
        g_screens.pop_back();
        if (screen != nullptr) screen->ExitMenuCode();
        delete screen;
    }
    modExitGlue("SMPL");
}
