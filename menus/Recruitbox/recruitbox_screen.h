// The new-pilot popup's screen (module code "NEWP"): items 1 create and 2 cancel, EDIT items 3 last
// name, 4 first name and 5 callsign. Only a release of the left mouse button counts
// (keys, Escape included, do nothing). Create adds the pilot (made current) and closes the popup;
// cancel closes it. The popup opens with the last name's field taking the typing (Tab goes on to the
// next field, as the menu definition makes the fields tab-selectable).
#pragma once

#include "support/menu_screen.h"

class RecruitboxScreen final : public MenuScreen {
public:
    enum Item { kCreateItem = 1, kCancelItem = 2, kLastNameItem = 3, kFirstNameItem = 4, kCallsignItem = 5 };
    void InitMenuCode() override;
    int InputEvent(const InputMessage* message) override;

private:
    void textOf(int item, char* out, int size);
};
