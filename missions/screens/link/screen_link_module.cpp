// A menu-code module that serves a menu with one of the loaded mission control's screens: its
// InitMenuCode acquires MSN and opens the screen (the menu gets the mission control's object, or none
// when that place is empty); its ExitMenuCode closes the screen and releases MSN, so the mission
// control stays loaded while its screen is shown. The screen is chosen when the module is built
// (SCREEN_LINK_PLACE: 0 briefing, 1 debriefing, 2 roster, 4 loadout): a menu definition names it by naming
// the module. When the mission control keeps no screen in that place (a mode without a loadout), the
// menu gets a plain screen, whose item 1 opens its destination on top and whose other items lead to
// theirs, so the menu's buttons still lead on.
#include "support/interfaces/msn.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

#ifndef SCREEN_LINK_PLACE
#error SCREEN_LINK_PLACE names the screen place the module serves
#endif

namespace {

MsnInterface* g_msn = nullptr;
MenuScreen g_plain;
bool g_plainOpen = false;

int openScreen(MsnInterface* msn, void** out) {
    switch (SCREEN_LINK_PLACE) {
    case 0: return msn->msnOpenBriefingScreen(out);
    case 1: return msn->msnOpenDebriefScreen(out);
    case 2: return msn->msnOpenRosterScreen(out);
    case 3: return msn->msnOpenPlanningMapScreen(out);
    default: return msn->msnOpenLoadoutScreen(out);
    }
}

void closeScreen(MsnInterface* msn) {
    switch (SCREEN_LINK_PLACE) {
    case 0: msn->msnCloseBriefingScreen(); break;
    case 1: msn->msnCloseDebriefScreen(); break;
    case 2: msn->msnCloseRosterScreen(); break;
    case 3: msn->msnClosePlanningMapScreen(); break;
    default: msn->msnCloseLoadoutScreen(); break;
    }
}

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue("MSCR", im);
    if (slot != nullptr) *slot = nullptr;
    if (!imGet(moduleGlobals().im, "MSN", &g_msn)) {
        dbgPrint("...no mission control: the menu has no mission screen!");
        return;
    }
    void* screen = nullptr;
    openScreen(g_msn, &screen);
    if (screen == nullptr) {
        dbgPrint("...the mission control has no screen for this menu: its buttons only lead on");
        g_plain.InitMenuCode();
        g_plainOpen = true;
        screen = &g_plain;
    }
    if (slot != nullptr) *slot = static_cast<MenuScreen*>(screen);
}

AIRHOST_EXPORT void ExitMenuCode() {
    if (g_plainOpen) g_plain.ExitMenuCode();
    g_plainOpen = false;
    if (g_msn != nullptr) {
        closeScreen(g_msn);
        imRelease(moduleGlobals().im, "MSN", &g_msn);
    }
    g_msn = nullptr;
    modExitGlue("MSCR");
}
