// Recruitbox (module code "NEWP"): the new-pilot popup's menu code; one static screen per visit.
#include "menus/Recruitbox/recruitbox_screen.h"
#include "support/module_entry.h"

namespace {

constexpr const char* kCode = "NEWP";
RecruitboxScreen g_screen;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    modExitGlue(kCode);
}
