// The high-score popup's screen (module code "HSCR"): EDIT item 2 shows the current pilot's callsign;
// item 1 (or Escape) closes the popup. The text of the field is not used.
#pragma once

#include "support/menu_screen.h"

class LeaderboardboxScreen final : public MenuScreen {
public:
    enum Item { kCloseItem = 1, kNameItem = 2 };
    void InitMenuCode() override;
    int InputEvent(const InputMessage* message) override;
};
