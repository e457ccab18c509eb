// Logbookpage (module code "PREC"): the pilot record screen's menu code. One static screen; the text
// manager, mission control, the object manager (for the aircraft types' names) and the mission
// manager (for the pilot folder) are held from InitMenuCode to ExitMenuCode.
#include "menus/Logbookpage/logbookpage_screen.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kCode = "PREC";
LogbookpageScreen g_screen;

template <typename T>
void release(ImInterface* im, const char* code, T** interface) {
    if (*interface != nullptr) imRelease(im, code, interface);
    *interface = nullptr;
}

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    imGet(im, "TXT", &g_screen.txt);
    imGet(im, "MSN", &g_screen.msn);
    imGet(im, "OBJ", &g_screen.obj);
    imGet(im, "MMG", &g_screen.mmg);
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    ImInterface* im = moduleGlobals().im;
    release(im, "MMG", &g_screen.mmg);
    release(im, "OBJ", &g_screen.obj);
    release(im, "MSN", &g_screen.msn);
    release(im, "TXT", &g_screen.txt);
    modExitGlue(kCode);
}
