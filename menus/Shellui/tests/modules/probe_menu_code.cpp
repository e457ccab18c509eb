// A menu-code module for the Shellui tests. Every InitMenuCode makes a screen of its own (menus close
// from the top, so ExitMenuCode ends the last one made). With a probe registered ("PRB") a screen
// reports each call and posts what the probe answers; without one, it acts as a plain screen (clicks
// and Escape on items with a destination) and turns a few keys into menu messages.
#include <vector>

#include "menus/Shellui/tests/modules/probe_screen_api.h"
#include "support/interfaces/mnu.h"
#include "support/menu_screen.h"
#include "support/module_entry.h"

namespace {

class ProbeScreen final : public MenuScreen {
public:
    void Update() override { report("update", 0, nullptr); }
    void Activate(int flag) override { report("activate", flag, nullptr); }
    void Notify(int value) override { report("notify", value, nullptr); }
    int InputEvent(const InputMessage* message) override;

    // 1 when a probe took the call.
    int report(const char* operation, int value, const InputMessage* input, int* base = nullptr);
};

std::vector<ProbeScreen*> g_screens;

int ProbeScreen::report(const char* operation, int value, const InputMessage* input, int* base) {
    ScreenProbe* probe = nullptr;
    if (!imGet(moduleGlobals().im, "PRB", &probe)) return 0;
    MenuMessage posts[kProbeMaxPosts] = {};
    const int count = probe->screenCall(this, operation, value, input, posts);
    if (base != nullptr) *base = probe->baseInput();
    imRelease(moduleGlobals().im, "PRB", &probe);
    for (int i = 0; i < count && i < kProbeMaxPosts && mnu != nullptr; ++i)
        mnu->mnuPostMessage(posts[i].type, posts[i].value);
    return 1;
}

int ProbeScreen::InputEvent(const InputMessage* message) {
    int base = 1;
    if (report("input", message != nullptr ? message->state : 0, message, &base) && !base) return 0;
    const int item = MenuScreen::InputEvent(message);
    if (message == nullptr || mnu == nullptr || message->type != kControlKey ||
        (message->state & kControlLowBitsMask) == 0)
        return item;
    switch (message->code) {
    case kProbeKeyClose: mnu->mnuPostMessage(MENU_CLOSE, 0); break;
    case kProbeKeyBack: mnu->mnuPostMessage(MENU_BACK, 0); break;
    case kProbeKeyQuit: mnu->mnuPostMessage(MENU_EXIT, 2); break;
    case kProbeKeyFly: mnu->mnuPostMessage(MENU_EXIT, 1); break;
    case kProbeKeyDefault: mnu->mnuPostMessage(MENU_SWITCH, -1); break;
    default: break;
    }
    return item;
}

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) {
    modInitGlue("PROB", im);
    auto* screen = new ProbeScreen();
    g_screens.push_back(screen);  // also when null: ExitMenuCode pops it
    *slot = screen;
    if (screen == nullptr) return;
    screen->InitMenuCode();
    screen->report("init", 0, nullptr);
}

AIRHOST_EXPORT void ExitMenuCode() {
    if (!g_screens.empty()) {
        ProbeScreen* screen = g_screens.back();
        g_screens.pop_back();
        if (screen != nullptr) {
            screen->report("exit", 0, nullptr);
            screen->ExitMenuCode();
        }
        delete screen;
    }
    modExitGlue("PROB");
}
