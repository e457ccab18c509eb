// Leaderboardbox (module code "HSCR"): the high-score popup's menu code; one static screen per visit.
#include "menus/Leaderboardbox/leaderboardbox_screen.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kCode = "HSCR";
LeaderboardboxScreen g_screen;
TxtInterface* g_txt = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    imGet(im, "TXT", &g_txt);
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    if (g_txt != nullptr) imRelease(moduleGlobals().im, "TXT", &g_txt);
    g_txt = nullptr;
    modExitGlue(kCode);
}
