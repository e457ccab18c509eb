// Escapemenu (module code "SYSM"): the system menu, a popup. A click on item 5 ends the front end
// with quit, item 6 or Escape closes the popup, and any other clicked item switches to its
// destination.
#include "support/interfaces/mnu.h"
#include "support/menu_code_module.h"

namespace {

constexpr int kQuitItem = 5;
constexpr int kCloseItem = 6;
constexpr int32_t kEscapeKey = 1;  // scan code

class SystemMenuScreen final : public MenuScreen {
public:
    int InputEvent(const InputMessage* message) override {
        if (message == nullptr || mnu == nullptr) return 0;
        const bool down = (message->state & kControlLowBitsMask) != 0;
        int item = 0;
        if (message->type == kControlMouseButton && message->code == 0 && !down)
            item = mnu->mnuGetClickedItem();
        else if (message->type == kControlKey && message->code == kEscapeKey && down)
            item = kCloseItem;
        if (item <= 0) return 0;
        dbgPrint("System menu: item %d", item);
        if (item == kQuitItem)
            mnu->mnuPostMessage(MENU_EXIT, 2);
        else if (item == kCloseItem)
            mnu->mnuPostMessage(MENU_CLOSE, 0);
        else
            mnu->mnuPostMessage(MENU_SWITCH, item);
        return item;
    }
};

MenuCodeScreens<SystemMenuScreen> g_screens("SYSM");

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) { g_screens.init(im, slot); }
AIRHOST_EXPORT void ExitMenuCode() { g_screens.exit(); }
