// The debriefings of the multiplayer modes: one page of their own in the text area of item 16 (the
// base's four pages and their buttons are switched off), the session's chat (item 10 shows it, the
// entry line of item 11 sends to every player), the list of players with their states and scores
// (item 12), the session's name (item 15) and the way back into the multiplayer screens.
//
// Co-operative: the mission's summary, flight time, outcome, rating and score. Item 4 flies again: on
// the host once every player is in the debriefing, on a client once every player was seen there and
// one of them (the host, going back to the co-operative screen) has left it.
// Dogfight: the player's score, time flown, kills, losses and their ratio, and the shots, hits and
// kills of each weapon the player used. Item 4 flies again at once.
// Item 5 leaves: the run ends when the lobby started it, otherwise the type data taken from the host
// is dropped and the menus go to item 5's destination.
#pragma once

#include <cstdint>

#include "missions/debrief/debrief_screen.h"

class MenuEdit;
class NetInterface;

class NetDebriefScreen : public DebriefScreen {
public:
    using DebriefScreen::DebriefScreen;
    // Value 11 (the chat entry's): the line is sent to every player and the entry emptied.
    void Notify(int value) override;
    // A printable key while the chat entry is not selected focuses the entry and types into it;
    // otherwise item 4 flies again and item 5 leaves.
    int InputEvent(const InputMessage* message) override;
    void ExitMenuCode() override;

    MenuTextArea* chatArea = nullptr;
    MenuEdit* chatEntry = nullptr;
    MenuTextArea* playerArea = nullptr;
    MenuTextArea* pageArea = nullptr;
    MenuText* sessionLabel = nullptr;
    char returnMenu[kDebriefNameSize] = {};
    int32_t chatLines = 0;
    int32_t lobbyLaunched = 0;

protected:
    // The steps of the opening both modes share, after the base's open: NET acquired, the local
    // player in the debriefing (state 5), the base's items off and the screen's own on, the chat
    // shown, the menu history (the [Navigation] pages of firstPage and "ConnectScreen") and the
    // return menu, the option INI's LobbyLaunched.
    void openItems();
    void openHistory(const char* firstPage, const char* returnKey);
    // Item 4's hot spot (or text button) flags.
    void enableFlyAgain(int flag);
    virtual void logFlyAgain() {}

    NetInterface* net = nullptr;
};

class DebriefNetsortieClass final : public NetDebriefScreen {
public:
    using NetDebriefScreen::NetDebriefScreen;
    void Update() override;
    void InitMenuCode() override;
    void DrawCoopPage();

    int32_t isHost = 0;
    int32_t allBack = 0;
};

class DebriefNetmeleeClass final : public NetDebriefScreen {
public:
    using NetDebriefScreen::NetDebriefScreen;
    void Update() override;
    void InitMenuCode() override;
    void ExitMenuCode() override;
    void DrawDogfightPage();

    int32_t scoresLeft[2] = {0, 0};
    int32_t scoresRight[2] = {0, 0};
    int32_t weaponStatsTitleOffset = 0;
    DebriefStatsPage columns;  // the weapon statistics' offsets (no pilots)

protected:
    void logFlyAgain() override;
};
