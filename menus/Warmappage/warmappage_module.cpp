// Warmappage (module code "CAMP"): the campaign screen's menu code. It runs while the campaign module
// is the loaded mission control; the screen object is static, one visit runs from InitMenuCode to
// ExitMenuCode.
#include "menus/Warmappage/warmappage_pages.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"

namespace {

constexpr const char* kCode = "CAMP";
constexpr const char* kTextFiles[] = {kSupplyTextFile, kLengthTextFile,    kDifficultyTextFile,
                                      kScreenTextFile, kSavePopupTextFile, kCampaignMenuTextFile};

CampaignServices g_services;
WarmappageClass g_screen(g_services);
OptInterface* g_opt = nullptr;
ObjInterface* g_obj = nullptr;
TerInterface* g_ter = nullptr;
MnuInterface* g_mnu = nullptr;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue(kCode, im);
    CampaignServices& s = g_services;
    s = CampaignServices{};
    imGet(im, "CPE", &s.cpe);
    imGet(im, "MMG", &s.mmg);
    imGet(im, "MSN", &s.msn);
    imGet(im, "TXT", &s.txt);
    imGet(im, "OPT", &g_opt);
    imGet(im, "OBJ", &g_obj);
    imGet(im, "TER", &g_ter);
    imGet(im, "MNU", &g_mnu);
    if (s.txt != nullptr)
        for (const char* file : kTextFiles) s.txt->txtLoadTextFile(file);
    if (g_opt != nullptr && !g_opt->optGetOptions(&s.options)) s.options = nullptr;
    s.types = getAircraftTypeList();
    if (s.cpe == nullptr) dbgPrint("Warmappage: no campaign engine is loaded");
    g_screen.InitMenuCode();
    if (slot != nullptr) *slot = &g_screen;
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    CampaignServices& s = g_services;
    if (g_opt != nullptr && s.options != nullptr) g_opt->optReleaseAndSaveOptions(&s.options);
    if (s.txt != nullptr)
        for (const char* file : kTextFiles) s.txt->txtUnloadTextFile(file);
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "MNU", &g_mnu);
    imRelease(im, "TER", &g_ter);
    imRelease(im, "OBJ", &g_obj);
    imRelease(im, "OPT", &g_opt);
    imRelease(im, "TXT", &s.txt);
    imRelease(im, "MSN", &s.msn);
    imRelease(im, "MMG", &s.mmg);
    imRelease(im, "CPE", &s.cpe);
    s = CampaignServices{};
    modExitGlue(kCode);
}
