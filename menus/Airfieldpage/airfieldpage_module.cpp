// Airfieldpage (module code "BASE"): the base screen's menu code, opened when the campaign engine has
// built a mission; the screen object is static, one visit runs from InitMenuCode to ExitMenuCode.
#include "menus/Airfieldpage/airfieldpage_screen.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/cpe.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"

namespace {

constexpr const char* kCode = "BASE";
BaseServices g_services;
// Built over g_services, which must stand above it: objects in one file are constructed in the
// order of their declaration.
AirfieldpageClass g_screen(g_services);
ObjInterface* g_obj = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    BaseServices& s = g_services;
    // A get that fails leaves its pointer as it was, so the struct is emptied first; a missing
    // service then reads as null, not as a leftover.
    s = BaseServices{};
    imGet(im, "MSN", &s.msn);
    imGet(im, "SND", &s.snd);
    imGet(im, "TXT", &s.txt);
    imGet(im, "OBJ", &g_obj);
    imGet(im, "CLK", &s.clk);
    imGet(im, "CPE", &s.cpe);
    imGet(im, "RND", &s.rnd);
    imGet(im, "MMG", &s.mmg);
    s.types = getAircraftTypeList();
    // Not fatal: the screen then opens without the campaign's picture and text.
    if (s.cpe == nullptr) dbgPrint("Airfieldpage: no campaign engine is loaded");
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    // The screen goes first because it still needs SND to release its typewriter sounds.
    g_screen.ExitMenuCode();
    BaseServices& s = g_services;
    // Read before modExitGlue, while the module is still connected; the services are then released
    // in the reverse order of their acquisition.
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "MMG", &s.mmg);
    imRelease(im, "RND", &s.rnd);
    imRelease(im, "CPE", &s.cpe);
    imRelease(im, "CLK", &s.clk);
    imRelease(im, "OBJ", &g_obj);
    imRelease(im, "TXT", &s.txt);
    imRelease(im, "SND", &s.snd);
    imRelease(im, "MSN", &s.msn);
    s = BaseServices{};
    modExitGlue(kCode);
}
