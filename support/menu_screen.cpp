/*
 * Gives menu screens their shared start, click handling and shutdown. InitMenuCode obtains the
 * menu interface and the overlay, either of which may be absent afterwards. InputEvent turns a
 * message into an item through GetClickedDestinationItem and posts the menu change; ExitMenuCode
 * gives both resources back.
 */
#include "support/menu_screen.h"

#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/version_overlay.h"

namespace {

constexpr int32_t kEscapeKey = 1;

}  // namespace

int MenuScreen::GetClickedDestinationItem(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    const bool down = (message->state & kControlLowBitsMask) != 0;
    int item = 0;
    if (message->type == kControlMouseButton) {
        if (!down && message->code == 0) item = mnu->mnuGetClickedItem();
    } else if (message->type == kControlKey && down && message->code == kEscapeKey) {
        item = 1;
    }
    void* destination = nullptr;
    // Also asked with item 0 when the message matched neither case; the result is then 0 either
    // way.
    return mnu->mnuGetItemInterface(item, kItemDestination, &destination) != 0 ? item : 0;
}

int MenuScreen::InputEvent(const InputMessage* message) {
    const int item = GetClickedDestinationItem(message);
    // A positive item implies mnu is set, because the lookup returns 0 without it.
    if (item > 0) mnu->mnuPostMessage(item == 1 ? MENU_OPEN : MENU_SWITCH, item);
    return item;
}

void MenuScreen::InitMenuCode() {
    if (!imGet(moduleGlobals().im, "MNU", &mnu))
        dbgPrint("...no menu system: clicks on this screen lead nowhere!");
    overlay = modNew<VersionOverlay>();
    if (overlay != nullptr && overlayCreate(overlay) == 0) {
        // Freed without overlayDestroy, so ExitMenuCode only destroys an overlay whose creation
        // succeeded.
        modDelete(overlay);
        overlay = nullptr;
    }
}

void MenuScreen::ExitMenuCode() {
    if (mnu != nullptr) imRelease(moduleGlobals().im, "MNU", &mnu);
    mnu = nullptr;  // also when MNU went away first
    if (overlay != nullptr) {
        overlayDestroy(overlay);
        modDelete(overlay);
        overlay = nullptr;
    }
}

// Being noexcept, a null from modAlloc makes the new expression yield null without running the
// constructor.
void* MenuScreen::operator new(size_t size) noexcept { return modAlloc(size); }

void MenuScreen::operator delete(void* block) { modFree(block); }
