// Intropage (module code "SPLS"): the splash screen. It shows its menu's picture until [Navigation]
// Timeout seconds have passed or any key, mouse button or controller button is pressed or released,
// then switches once to [Navigation] NextScreen of the menu's definition file.
#include <climits>

#include "support/ini_file.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/mnu.h"
#include "support/menu_code_module.h"
#include "support/version_overlay.h"

namespace {

// A timeout beyond this (some 24 days) counts as this, so that the milliseconds fit.
constexpr int32_t kMaxTimeoutSeconds = INT_MAX / 1000;

class SplashScreen final : public MenuScreen {
public:
    void InitMenuCode() override {
        imGet(moduleGlobals().im, "CLK", &clk_);
        MenuScreen::InitMenuCode();
        if (overlay != nullptr && overlay->versionText != nullptr) overlay->versionText->setVisible(0);
        nextScreen_[0] = 0;
        timeoutMs_ = 0;
        if (IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr) {
            ini->iniGetString("Navigation", "NextScreen", "", nextScreen_, sizeof nextScreen_);
            int32_t seconds = ini->iniGetInt("Navigation", "Timeout", 0);
            seconds = seconds < 0 ? 0 : seconds > kMaxTimeoutSeconds ? kMaxTimeoutSeconds : seconds;
            timeoutMs_ = seconds * 1000;
        }
        elapsed_ = 0;
        done_ = 0;
    }

    void ExitMenuCode() override {
        MenuScreen::ExitMenuCode();
        if (clk_ != nullptr) imRelease(moduleGlobals().im, "CLK", &clk_);
        clk_ = nullptr;
    }

    void Update() override {
        if (clk_ != nullptr) {
            const int64_t sum = static_cast<int64_t>(elapsed_) + clk_->clkGetFrameMs();
            elapsed_ = sum > INT_MAX ? INT_MAX : static_cast<int32_t>(sum);
        }
        if (elapsed_ > timeoutMs_) moveOn();
    }

    int InputEvent(const InputMessage* message) override {
        if (message != nullptr && (message->type == kControlKey || message->type == kControlMouseButton ||
                                   message->type == kControlJoystickButton))
            moveOn();
        return 0;
    }

private:
    void moveOn() {
        if (done_ || mnu == nullptr) return;
        done_ = 1;
        dbgPrint("Splash: on to %s", nextScreen_);
        mnu->mnuSetDefaultMenu(nextScreen_);
        mnu->mnuPostMessage(MENU_SWITCH, -1);
    }

    ClkInterface* clk_ = nullptr;
    char nextScreen_[260] = {};
    int32_t timeoutMs_ = 0;
    int32_t elapsed_ = 0;
    int32_t done_ = 0;
};

MenuCodeScreens<SplashScreen> g_screens("SPLS");

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) { g_screens.init(im, slot); }
AIRHOST_EXPORT void ExitMenuCode() { g_screens.exit(); }
