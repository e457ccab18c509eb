// Frontpage (module code "MAIN"): the main menu's menu code. The screen object is static; one visit
// runs from InitMenuCode to ExitMenuCode.
#include "menus/Frontpage/frontpage_screen.h"
#include "support/interfaces/mmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kCode = "MAIN";
FrontpageScreen g_screen;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    imGet(im, "MMG", &g_screen.mmg);
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    if (g_screen.mmg != nullptr) imRelease(moduleGlobals().im, "MMG", &g_screen.mmg);
    g_screen.mmg = nullptr;
    modExitGlue(kCode);
}
