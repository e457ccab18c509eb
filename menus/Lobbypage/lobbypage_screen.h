// The lobby screen (module code "NETC"), where multiplayer starts: in the network lobby session the
// player picks a pilot and a colour, edits the callsign the others see, chats, lists the game
// sessions of the local network and joins one (hosting goes through the host-game popup on top).
// A join loads the mode's mission control and switches to the co-operative or dogfight screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/menu_screen.h"

class ClkInterface;
class IniFile;
class InpInterface;
class MenuEdit;
class MenuText;
class MenuTextArea;
class MenuTextList;
class MmgInterface;
class NetInterface;
class OptInterface;
class TxtInterface;
struct SessionInfo;

// A session the enumeration found, with copies of its texts; the data block of the enumeration is
// valid only during the callback, so no pointer to it is kept.
struct CollectedSession {
    std::string version;
    std::string name;
    std::string hostAddress;
    int32_t passwordFlag = 0;
    int32_t gameType = 0;
    int32_t maxPlayers = 0;
    int32_t currentPlayers = 0;
    int32_t status = 0;
};

// The player colours by index (red, green, blue as fractions) and the value handed to the network.
inline constexpr int kPlayerColors = 16;
uint32_t lobbyColorValue(int index);

class LobbypageScreen final : public MenuScreen {
public:
    enum Item {
        kLeaveItem = 1,
        kHostItem = 2,
        kJoinItem = 3,
        kSaveLeaveItem = 4,
        kRefreshItem = 5,
        kPilotItem = 6,
        kCallsignItem = 7,
        kColorItem = 8,
        kConnectionItem = 9,
        kSessionItem = 10,
        kChatAreaItem = 20,
        kChatInputItem = 21,
        kStatusItem = 22
    };
    static constexpr int kNameSize = 260;

    void Update() override;
    void Activate(int active) override;
    void Notify(int id) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    // The interfaces the module acquired (the tests hand in their own).
    MmgInterface* mmg = nullptr;
    TxtInterface* txt = nullptr;
    OptInterface* opt = nullptr;
    NetInterface* net = nullptr;
    ClkInterface* clk = nullptr;
    InpInterface* inp = nullptr;
    IniFile* options = nullptr;

    int32_t refreshRate = 0;
    int32_t countdown = 0;
    int32_t joinGameType = 0;
    int32_t connection = 0;
    int saveOnExit = 0;
    int passwordCancelled = 0;
    char dogfightScreen[kNameSize] = {};
    char missionScreen[kNameSize] = {};
    int32_t chatLines = 0;
    int32_t hoverRow = -1;
    int32_t selectedSession = -1;
    int firstRefreshPending = 0;
    int32_t refreshes = 0;  // how often the list was refreshed (a count for the log)

    // The sessions collected by the last refresh.
    static std::vector<CollectedSession>& sessions();
    // The enumeration's callback: a session not listed yet (name and host address compared without
    // regard to case) is copied in, its texts (another machine's) with their control characters
    // escaped.
    static void collect(const SessionInfo* session);

    void refreshList();
    void clearList();
    // Joins the selected session (item 3): a failure shows the join result's box, unless the
    // password prompt was cancelled, and clears the list.
    void join();
    // Shows session row r on the status line; 1 when it can be joined.
    int showSession(int32_t row);

private:
    void applyCallsign();
    void storeCallsign();
    void storeChoices();
    void setColor(int index);
    void sendChat();
    int tryJoin();
    void failJoin();
    const char* text(const char* key);

    MenuTextList* sessionList_ = nullptr;
    MenuTextArea* chatArea_ = nullptr;
    MenuEdit* chatInput_ = nullptr;
    MenuText* status_ = nullptr;
};
