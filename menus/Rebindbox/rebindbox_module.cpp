// Rebindbox (module code "CRMP"): the control remap popup's menu code; one static screen per visit.
#include "menus/Rebindbox/rebindbox_screen.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

// Labels this module in both glue calls, so the start in InitMenuCode and the end in ExitMenuCode
// carry the same code.
constexpr const char* kCode = "CRMP";
RebindboxServices g_services;
// Keeps a reference to g_services, so InitMenuCode refills that same object instead of handing
// over a new one.
RebindboxScreen g_screen(g_services);
OptInterface* g_opt = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    RebindboxServices& s = g_services;
    s = RebindboxServices{};
    imGet(im, "TXT", &s.txt);
    imGet(im, "OPT", &g_opt);
    // On failure the pointer is nulled, which also tells ExitMenuCode that there are no options to
    // save and release.
    if (g_opt != nullptr && !g_opt->optGetOptions(&s.options)) s.options = nullptr;
    imGet(im, "CTL", &s.ctl);
    imGet(im, "INP", &s.inp);
    imGet(im, "CLK", &s.clk);
    s.app = moduleGlobals().app;
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    // Runs while the interfaces are still held, because it may save the map through CTL and store
    // its name in the options.
    g_screen.ExitMenuCode();
    RebindboxServices& s = g_services;
    // Goes through g_opt, so it has to come before OPT is released.
    if (g_opt != nullptr && s.options != nullptr) g_opt->optReleaseAndSaveOptions(&s.options);
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "CLK", &s.clk);
    imRelease(im, "INP", &s.inp);
    imRelease(im, "CTL", &s.ctl);
    imRelease(im, "OPT", &g_opt);
    imRelease(im, "TXT", &s.txt);
    s = RebindboxServices{};
    modExitGlue(kCode);
}
