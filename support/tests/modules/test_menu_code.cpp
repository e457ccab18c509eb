// A small menu-code module: one screen on the support library's MenuScreen. Notify(1) shows both
// texts of its version overlay and Notify(0) hides them, as a screen switches them; the pilot
// exports run the current-pilot routines inside the module.
#include <initializer_list>

#include "support/interfaces/dsp.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"
#include "support/pilot_records.h"
#include "support/version_overlay.h"

namespace {

class TestScreen final : public MenuScreen {
public:
    void Notify(int value) override {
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

AIRHOST_EXPORT int TestSavePilot(const PilotProfile* record) { return pilotSaveCurrent(record); }

AIRHOST_EXPORT int TestLoadPilot(PilotProfile* record) { return pilotLoadCurrent(record); }
