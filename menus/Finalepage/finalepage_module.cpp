// Finalepage (module code "CEND"): the campaign end screen. It shows the campaign's closing picture
// (the state record's screen, found in the campaign's folder) as the menu background and the closing
// text in the text area of item 1, and on any key, mouse button or controller button switches once
// to [Navigation] NextScreen of the menu's definition file. Without the campaign engine or its state
// record it shows nothing of the campaign, and input still moves on.
#include <cstring>
#include <string>

#include "support/ini_file.h"
#include "support/interfaces/cpe.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/menu_code_module.h"
#include "support/paths.h"

namespace {

class CampaignEndScreen final : public MenuScreen {
public:
    void InitMenuCode() override {
        imGet(moduleGlobals().im, "CPE", &cpe_);
        MenuScreen::InitMenuCode();
        showCampaignEnd();
        nextScreen_[0] = 0;
        if (IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr)
            ini->iniGetString("Navigation", "NextScreen", "", nextScreen_, sizeof nextScreen_);
        done_ = 0;
    }

    void ExitMenuCode() override {
        MenuScreen::ExitMenuCode();
        if (cpe_ != nullptr) imRelease(moduleGlobals().im, "CPE", &cpe_);
        cpe_ = nullptr;
    }

    int InputEvent(const InputMessage* message) override {
        if (message != nullptr && (message->type == kControlKey || message->type == kControlMouseButton ||
                                   message->type == kControlJoystickButton))
            moveOn();
        return 0;
    }

private:
    void showCampaignEnd() {
        if (cpe_ == nullptr || mnu == nullptr) return;
        CampaignStateRecord* state = nullptr;
        cpe_->cmpGetCampaignState(&state);
        if (state == nullptr) return;
        // The record's texts are copied terminated, whatever the engine left in them.
        char screen[sizeof state->screen];
        std::memcpy(screen, state->screen, sizeof screen);
        screen[sizeof screen - 1] = 0;
        const std::string text(state->text, strnlen(state->text, sizeof state->text - 1));
        const int pushed = dirPush();
        if (state->folder != nullptr && state->folder[0] != 0) pathChangeDirectory(state->folder);
        if (screen[0] != 0) mnu->mnuSetMenuBackground(screen);
        void* part = nullptr;
        if (mnu->mnuGetItemInterface(1, kItemTextArea, &part) && part != nullptr)
            static_cast<MenuTextArea*>(part)->AddText(text.c_str(), 2);
        if (pushed) dirPop();
    }

    void moveOn() {
        if (done_ || mnu == nullptr) return;
        done_ = 1;
        mnu->mnuSetDefaultMenu(nextScreen_);
        mnu->mnuPostMessage(MENU_SWITCH, -1);
    }

    CpeInterface* cpe_ = nullptr;
    char nextScreen_[260] = {};
    int32_t done_ = 0;
};

MenuCodeScreens<CampaignEndScreen> g_screens("CEND");

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) { g_screens.init(im, slot); }
AIRHOST_EXPORT void ExitMenuCode() { g_screens.exit(); }
