/*
 * Fills the popup's edit field during set-up and answers a click on the close item by posting a
 * close message.
 */
#include "menus/Leaderboardbox/leaderboardbox_screen.h"

#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"

void LeaderboardboxScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (mnu == nullptr) return;
    PilotProfile profile{};
    pilotLoadCurrent(&profile);
    // Stays null unless the lookup fills it, so both the result and the pointer are tested before
    // the cast.
    void* part = nullptr;
    if (mnu->mnuGetItemInterface(kNameItem, kItemEdit, &part) && part != nullptr)
        static_cast<MenuEdit*>(part)->SetText(profile.callsign);
}

int LeaderboardboxScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kCloseItem) mnu->mnuPostMessage(MENU_CLOSE, 0);
    return item;
}
