/*
 * Turns a click on create into a new pilot: InputEvent reads the three edit fields through textOf,
 * passes them to pilotCreate and closes the popup, while cancel only closes it.
 */
#include "menus/Recruitbox/recruitbox_screen.h"

#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/pilot_roster.h"

namespace {

constexpr int kTextSize = 260;

}  // namespace

void RecruitboxScreen::textOf(int item, char* out, int size) {
    // Emptied first, so a field that cannot be reached reads as empty text. The menu pointer is
    // not tested here; InputEvent has already done so.
    out[0] = 0;
    void* part = nullptr;
    if (mnu->mnuGetItemInterface(item, kItemEdit, &part) && part != nullptr)
        static_cast<MenuEdit*>(part)->GetText(out, size);
}

void RecruitboxScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (mnu != nullptr) mnu->mnuFocusItem(kLastNameItem);
}

int RecruitboxScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    if (message->type != kControlMouseButton || message->code != 0) return 0;
    if ((message->state & kControlLowBitsMask) != 0) return 0;
    const int item = mnu->mnuGetClickedItem();
    if (item == kCreateItem) {
        char lastName[kTextSize], firstName[kTextSize], callsign[kTextSize];
        textOf(kLastNameItem, lastName, kTextSize);
        textOf(kFirstNameItem, firstName, kTextSize);
        textOf(kCallsignItem, callsign, kTextSize);
        if (pilotCreate(lastName, firstName, callsign))
            dbgPrint("Recruitbox: new pilot %s added", callsign);
        else
            dbgPrint("Recruitbox: the new pilot was not added");
        // Posted whether or not the pilot was added, so a failed creation also closes the popup
        // and leaves just a debug line.
        mnu->mnuPostMessage(MENU_CLOSE, 0);
    } else if (item == kCancelItem) {
        mnu->mnuPostMessage(MENU_CLOSE, 0);
    }
    return item;
}
