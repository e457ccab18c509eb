// Baypage (module code "HANG"): the hangar screen's menu code; the screen object is static, one visit
// runs from InitMenuCode to ExitMenuCode.
#include "menus/Baypage/baypage_screen.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"

namespace {

constexpr const char* kCode = "HANG";
HangarServices g_services;
// Built on a reference to g_services, so the object must stay the same one; InitMenuCode and
// ExitMenuCode refill it in place.
BaypageClass g_screen(g_services);
ObjInterface* g_obj = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    HangarServices& s = g_services;
    // Clearing first means that an interface which cannot be had stays null, and the screen's own
    // checks then leave out what depends on it.
    s = HangarServices{};
    imGet(im, "MSN", &s.msn);
    imGet(im, "TXT", &s.txt);
    imGet(im, "OBJ", &g_obj);
    s.types = getAircraftTypeList();
    if (s.msn == nullptr) dbgPrint("Baypage: no mission control is loaded");
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    // The screen leaves while its services are still held; after that they are released in the
    // reverse of the order they were taken.
    g_screen.ExitMenuCode();
    HangarServices& s = g_services;
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "OBJ", &g_obj);
    imRelease(im, "TXT", &s.txt);
    imRelease(im, "MSN", &s.msn);
    s = HangarServices{};
    modExitGlue(kCode);
}
