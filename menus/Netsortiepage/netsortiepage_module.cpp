// Netsortiepage (module code "MMSN"): the co-operative mission screen's menu code; one static screen
// per visit.
#include "menus/Netsortiepage/netsortiepage_screen.h"
#include "missions/netplay/mp_object_types.h"
#include "support/interfaces/opt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kCode = "MMSN";
// The object outlives a visit for as long as the module stays loaded, so the screen's InitMenuCode
// has to reset its state itself.
NetsortiepageScreen g_screen;
OptInterface* g_opt = nullptr;

}  // namespace

// The interfaces, options and aircraft types are fetched before the screen starts, because its
// InitMenuCode uses them at once.
AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    imGet(im, "MSN", &g_screen.msn);
    imGet(im, "TXT", &g_screen.txt);
    imGet(im, "NET", &g_screen.net);
    imGet(im, "TER", &g_screen.ter);
    imGet(im, "OPT", &g_opt);
    if (g_opt != nullptr) g_opt->optGetOptions(&g_screen.options);
    g_screen.aircraftTypes = mpFindTypeLists().aircraft;
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

// The screen leaves first, since it still unloads texts and writes options. The options are then
// saved and given back while OPT is still held, and the interfaces follow.
AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    ImInterface* im = moduleGlobals().im;
    if (g_opt != nullptr && g_screen.options != nullptr) g_opt->optReleaseAndSaveOptions(&g_screen.options);
    g_screen.options = nullptr;
    if (g_opt != nullptr) imRelease(im, "OPT", &g_opt);
    if (g_screen.ter != nullptr) imRelease(im, "TER", &g_screen.ter);
    if (g_screen.net != nullptr) imRelease(im, "NET", &g_screen.net);
    if (g_screen.msn != nullptr) imRelease(im, "MSN", &g_screen.msn);
    if (g_screen.txt != nullptr) imRelease(im, "TXT", &g_screen.txt);
    modExitGlue(kCode);
}
