// Medalpage (module code "AWRD"): the award screen's menu code. One static screen; mission control
// and the text manager are held from InitMenuCode to ExitMenuCode.
#include "menus/Medalpage/medalpage_screen.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kCode = "AWRD";
MedalpageScreen g_screen;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    imGet(im, "MSN", &g_screen.msn);
    imGet(im, "TXT", &g_screen.txt);
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    ImInterface* im = moduleGlobals().im;
    if (g_screen.txt != nullptr) imRelease(im, "TXT", &g_screen.txt);
    if (g_screen.msn != nullptr) imRelease(im, "MSN", &g_screen.msn);
    g_screen.txt = nullptr;
    g_screen.msn = nullptr;
    modExitGlue(kCode);
}
