// The multiplayer hangar (module code "MHNG"), the last screen before a co-operative flight: the
// player's flight (objective, callsign, aircraft, take-off, time on target and landing), the
// session's players with their states and the chat. The host launches once every player reached the
// hangar; the others follow the host's launch.
#pragma once

#include <cstdint>

#include "support/dates.h"
#include "support/menu_screen.h"

class IniFile;
class MenuTextArea;
class MenuEdit;
class MsnInterface;
class NetInterface;
class ObjectTypeList;
class TxtInterface;
struct AircraftMissionRecord;

// The take-off time plus a planned time in seconds: rounded to whole seconds half away from zero and
// normalised (a time that is not finite adds nothing).
TimeOfDay netbayTimeAfter(TimeOfDay takeOff, float plannedSeconds);
// The first waypoint whose target flag is set (-1 none) and the last waypoint (-1 without any).
struct NetbayWaypoints {
    int32_t target = -1;
    int32_t last = -1;
};
NetbayWaypoints netbayWaypoints(const AircraftMissionRecord& flight);

class NetbaypageScreen final : public MenuScreen {
public:
    enum Item {
        kDisabledItem = 1,
        kSummaryItem = 2,
        kSessionNameItem = 3,
        kDateItem = 4,
        kFlyItem = 9,
        kBackItem = 10,
        kChatAreaItem = 11,
        kChatInputItem = 12,
        kPlayerAreaItem = 13
    };
    static constexpr int kNameSize = 260;

    void Update() override;
    void Notify(int id) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;

    // The interfaces the module acquired (the tests hand in their own).
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    NetInterface* net = nullptr;
    IniFile* options = nullptr;
    ObjectTypeList* aircraftTypes = nullptr;

    int isHost = 0;
    int leaving = 0;
    int lobbyLaunched = 0;
    int flyEnabled = 0;
    int32_t chatLines = 0;

private:
    void fillSummary();
    void enableFly(int flag);
    void launch();
    void sendChat();

    MenuTextArea* chatArea_ = nullptr;
    MenuEdit* chatInput_ = nullptr;
    MenuTextArea* playerArea_ = nullptr;
};
