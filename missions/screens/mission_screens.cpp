#include "missions/screens/mission_screens.h"

#include "support/interfaces/mnu.h"

namespace {

struct Navigation {
    int item;
    int type;
    int value;
};

// Posts the message of the item's row; the item, or 0 when it has none (nothing posted).
int navigate(MenuScreen& screen, const InputMessage* message, const Navigation* rows, int count) {
    const int item = screen.GetClickedDestinationItem(message);
    if (item <= 0 || screen.mnu == nullptr) return item;
    for (int i = 0; i < count; ++i)
        if (rows[i].item == item) screen.mnu->mnuPostMessage(rows[i].type, rows[i].value);
    return item;
}

constexpr Navigation kBriefing[] = {{1, MENU_OPEN, 1}, {2, MENU_BACK, 0}, {3, MENU_EXIT, 1}};
constexpr Navigation kRoster[] = {{1, MENU_OPEN, 1}, {6, MENU_EXIT, 1}, {7, MENU_BACK, 0}};

}  // namespace

int BriefingScreen::InputEvent(const InputMessage* message) { return navigate(*this, message, kBriefing, 3); }

int RosterScreen::InputEvent(const InputMessage* message) { return navigate(*this, message, kRoster, 3); }
