// The exports of a menu-code module in a few lines: each InitMenuCode makes a screen of its own (two
// menus naming the module each get one), and ExitMenuCode ends the newest, since menus end from the
// top. The module glue with the module code runs around each screen's own init and exit.
//
//     namespace { MenuCodeScreens<CreditsScreen> g_screens("CRDT"); }
//     AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) { g_screens.init(im, slot); }
//     AIRHOST_EXPORT void ExitMenuCode() { g_screens.exit(); }
#pragma once

#include <vector>

#include "support/menu_screen.h"
#include "support/module_entry.h"

template <typename Screen>
class MenuCodeScreens {
public:
    explicit MenuCodeScreens(const char* code) : code_(code) {}

    void init(ImInterface* im, MenuScreen** slot) {
        modInitGlue(code_, im);
        Screen* screen = new Screen();  // null without memory (the module allocator's new)
        screens_.push_back(screen);     // also when null: the exit pops it
        if (slot != nullptr) *slot = screen;
        if (screen != nullptr) screen->InitMenuCode();
    }

    void exit() {
        if (!screens_.empty()) {
            Screen* screen = screens_.back();
            screens_.pop_back();
            if (screen != nullptr) screen->ExitMenuCode();
            delete screen;
        }
        modExitGlue(code_);
    }

private:
    const char* code_;
    std::vector<Screen*> screens_;
};
