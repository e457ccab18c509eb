// The host-game popup's screen (module code "HSTG"), opened over the lobby: the new game's name,
// public or private (with a password), dogfight or co-operative mission and the most players. Create
// hosts the game, publishes the host's aircraft list, loads the mode's mission control and switches
// to the mode's screen; cancel, or a failed create, goes back to the lobby session.
#pragma once

#include "support/menu_screen.h"

class IniFile;
class MmgInterface;
class NetInterface;
class OptInterface;
class TxtInterface;

class ServesetupboxScreen final : public MenuScreen {
public:
    enum Item {
        kCreateItem = 1,
        kCancelItem = 2,
        kNameItem = 3,
        kSessionTypeItem = 4,
        kPasswordItem = 5,
        kGameTypeItem = 6,
        kMaxPlayersItem = 7
    };
    static constexpr int kNameSize = 260;

    void Notify(int id) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    // The interfaces the module acquired (the tests hand in their own).
    TxtInterface* txt = nullptr;
    OptInterface* opt = nullptr;
    NetInterface* net = nullptr;
    MmgInterface* mmg = nullptr;
    IniFile* options = nullptr;

    char dogfightScreen[kNameSize] = {};
    char missionScreen[kNameSize] = {};
    int sessionType = 0;  // 0 public, 1 private
    int gameType = 0;     // 0 dogfight, 1 co-operative mission

private:
    // Hosts the session from the items; 1 when hosted.
    int host();
    void create();
    void backToLobby();
    const char* text(const char* key);
};
