// A small menu-code module: one screen on the support library's MenuScreen. Notify(1) shows both
// texts of its version overlay and Notify(0) hides them, as a screen switches them; Notify(2) and
// Notify(3) save and load the current pilot's record through the test's exchange record.
#include <initializer_list>

#include "support/interfaces/dsp.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"
#include "support/pilot_records.h"
#include "support/tests/modules/test_menu_code_api.h"
#include "support/version_overlay.h"

namespace {

class TestScreen final : public MenuScreen {
public:
    void Notify(int value) override {
        if (value == kNotifySavePilot || value == kNotifyLoadPilot) {
            PilotExchange* exchange = nullptr;
            if (!imGet(moduleGlobals().im, "PLX", &exchange)) return;
            exchange->result = value == kNotifySavePilot ? pilotSaveCurrent(&exchange->record)
                                                         : pilotLoadCurrent(&exchange->record);
            imRelease(moduleGlobals().im, "PLX", &exchange);
            return;
        }
        if (overlay == nullptr) return;
        for (DspTextSurface* text : {overlay->versionText, overlay->bannerText})
            if (text != nullptr) text->setVisible(value);
    }
};

TestScreen g_screen;

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue("TMNU", im);
    *slot = &g_screen;
    g_screen.InitMenuCode();
}

AIRHOST_EXPORT void ExitMenuCode() {
    g_screen.ExitMenuCode();
    modExitGlue("TMNU");
}
