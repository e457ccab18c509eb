// Meleepage (module code "MDFT"): the dogfight screen's menu code; one static screen per visit.
#include "menus/Meleepage/meleepage_screen.h"
#include "missions/netplay/mp_object_types.h"
#include "support/interfaces/opt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kCode = "MDFT";
MeleepageScreen g_screen;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    imGet(im, "MSN", &g_screen.msn);
    imGet(im, "TXT", &g_screen.txt);
    imGet(im, "NET", &g_screen.net);
    imGet(im, "OPT", &g_screen.opt);
    imGet(im, "TER", &g_screen.ter);
    // The type lists and the options have to be in place before the screen's InitMenuCode, which
    // reads both to build its lists and restore the player's last choices.
    g_screen.aircraftTypes = mpFindTypeLists().aircraft;
    if (g_screen.opt != nullptr) g_screen.opt->optGetOptions(&g_screen.options);
    g_screen.InitMenuCode();
    // The caller gets a pointer to the module's static object and must not delete it.
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    // The screen goes first: it writes its choices into options, which are saved and released just
    // below, and it still needs net to take its callback away.
    g_screen.ExitMenuCode();
    ImInterface* im = moduleGlobals().im;
    if (g_screen.opt != nullptr && g_screen.options != nullptr)
        g_screen.opt->optReleaseAndSaveOptions(&g_screen.options);
    g_screen.options = nullptr;
    if (g_screen.opt != nullptr) imRelease(im, "OPT", &g_screen.opt);
    if (g_screen.ter != nullptr) imRelease(im, "TER", &g_screen.ter);
    if (g_screen.net != nullptr) imRelease(im, "NET", &g_screen.net);
    if (g_screen.txt != nullptr) imRelease(im, "TXT", &g_screen.txt);
    if (g_screen.msn != nullptr) imRelease(im, "MSN", &g_screen.msn);
    modExitGlue(kCode);
}
