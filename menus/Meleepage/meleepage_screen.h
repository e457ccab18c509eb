// The dogfight screen (module code "MDFT"), where the players of a dogfight session meet before they
// fly: the session's name, the players with their scores, the chat, and the fly item, which the host
// may use at once and a client once the host launched the game, provided the client has the host's
// map files and aircraft types (a warning line says what is missing).
#pragma once

#include <cstdint>

#include "missions/netplay/dogfight_session_data.h"
#include "support/menu_screen.h"

class IniFile;
class MenuTextArea;
class MenuEdit;
class MsnInterface;
class NetInterface;
class OptInterface;
class TxtInterface;

class MeleepageScreen final : public MenuScreen {
public:
    enum Item {
        kDisabledItem = 1,
        kSessionNameItem = 2,
        kFlyItem = 15,
        kBackItem = 16,
        kChatAreaItem = 17,
        kChatInputItem = 18,
        kPlayerAreaItem = 19,
        kWarningItem = 20
    };
    static constexpr int kNameSize = 260;

    void Update() override;
    void Notify(int id) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    // The interfaces the module acquired (the tests hand in their own).
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    NetInterface* net = nullptr;
    OptInterface* opt = nullptr;
    IniFile* options = nullptr;

    int isHost = 0;
    int mapValid = 0;
    int aircraftValid = 0;
    int hasFlight = 0;  // the mission holds the player's flight
    int lobbyLaunched = 0;
    int flyEnabled = -1;
    int32_t warningKind = -1;
    int warningShown = 0;
    int32_t chatLines = 0;
    char lastMap[kNameSize] = {};
    DogfightSessionData session{};

    // The session-data callback: the received flag set under the spin flag.
    static void onSessionData();

private:
    // The host's block as received (checked); false when none arrived or it is not a dogfight block.
    bool readSession();
    void checkMap();
    void flyAndWarningPass();
    void sendChat();

    MenuTextArea* chatArea_ = nullptr;
    MenuEdit* chatInput_ = nullptr;
    MenuTextArea* playerArea_ = nullptr;
};
