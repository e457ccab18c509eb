// Setuppage (module code "OPTS"): the options screen's menu code; one static screen per visit.
#include "menus/Setuppage/setup_pages.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/d3d.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

// These entry points connect the options screen to the host's interfaces. InitMenuCode fills one
// static services record, which the static screen object works on, and then starts the screen.
// ExitMenuCode stops the screen before it gives the interfaces back.
constexpr const char* kCode = "OPTS";
SetupServices g_services;
SetuppageClass g_screen(g_services);
OptInterface* g_opt = nullptr;
DspInterface* g_dsp = nullptr;
FadInterface* g_fad = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    SetupServices& s = g_services;
    s = SetupServices{};
    imGet(im, "OPT", &g_opt);
    imGet(im, "TXT", &s.txt);
    imGet(im, "D3D", &s.d3d);
    imGet(im, "DSP", &g_dsp);
    imGet(im, "SND", &s.snd);
    imGet(im, "CTL", &s.ctl);
    imGet(im, "INP", &s.inp);
    imGet(im, "FAD", &g_fad);
    imGet(im, "CLK", &s.clk);
    s.app = moduleGlobals().app;
    // If the options can't be had, the null pointer makes the screen and its sound page use zeros,
    // and ExitMenuCode skips the save.
    if (g_opt != nullptr && !g_opt->optGetOptions(&s.options)) s.options = nullptr;
    // The record must be complete by now, because the screen reads the options and texts here.
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    // The screen goes first, since it still unloads its text file and writes its section into the
    // options that are saved next.
    g_screen.ExitMenuCode();
    SetupServices& s = g_services;
    if (g_opt != nullptr && s.options != nullptr) g_opt->optReleaseAndSaveOptions(&s.options);
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "CLK", &s.clk);
    imRelease(im, "FAD", &g_fad);
    imRelease(im, "INP", &s.inp);
    imRelease(im, "CTL", &s.ctl);
    imRelease(im, "SND", &s.snd);
    imRelease(im, "DSP", &g_dsp);
    imRelease(im, "D3D", &s.d3d);
    imRelease(im, "TXT", &s.txt);
    imRelease(im, "OPT", &g_opt);
    s = SetupServices{};
    modExitGlue(kCode);
}
