// The mission screens that a mission-control module owns and hands to the menus through MSN: the
// briefing (place 0) and the roster (place 2) of the screen table. They are ordinary menu screens,
// created on the module's heap when the module starts and destroyed with it; each visit of their menu
// opens (InitMenuCode) and closes (ExitMenuCode) the same object. Their navigation:
//
//   briefing: item 1 opens its destination on top, item 2 goes back, item 3 flies;
//   roster:   item 1 opens its destination on top, item 6 flies, item 7 goes back.
//
// The clicked item is the one GetClickedDestinationItem reports (item 1 for Escape); other items do
// nothing. What the screens show comes with their content.
#pragma once

#include "support/menu_screen.h"

class IniFile;
struct MissionData;

class BriefingScreen : public MenuScreen {
public:
    // Posts the item's navigation message; returns the item (0 or below: nothing posted).
    int InputEvent(const InputMessage* message) override;
    // Writes the mission's briefing into its text area (nothing until the briefing's content exists).
    virtual void Compose() {}

    MissionData* missionData = nullptr;  // the mission the briefing tells
    void* textArea = nullptr;            // the text area it writes to
    IniFile* menuIni = nullptr;          // its menu definition
};

class RosterScreen : public MenuScreen {
public:
    int InputEvent(const InputMessage* message) override;
};
