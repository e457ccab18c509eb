// The dogfight screen (module code "MDFT"), where the players of a dogfight session meet before they
// fly: the session's name, the players with their scores, the chat, and the fly item, which the host
// may use at once and a client once the host launched the game, provided the client has the host's
// map files and aircraft types (a warning line says what is missing). Before the launch the host
// chooses the year, the map and the loadout rule of the session; every player chooses an aircraft
// type of the host's list, its paint scheme, a service and a squadron.
#pragma once

#include <cstdint>

#include "missions/netplay/dogfight_session_data.h"
#include "support/list.h"
#include "support/menu_screen.h"

class IniFile;
class MenuTextArea;
class MenuEdit;
class MsnInterface;
class NetInterface;
class OptInterface;
class TxtInterface;
class TerInterface;
class ObjectTypeList;
struct AircraftMissionRecord;
struct MissionData;

class MeleepageScreen final : public MenuScreen {
public:
    enum Item {
        kDisabledItem = 1,
        kSessionNameItem = 2,
        kYearItem = 3,
        kMapItem = 4,
        kLoadoutItem = 5,
        kAircraftItem = 6,
        kServiceItem = 7,
        kSquadronItem = 8,
        kFlyItem = 15,
        kBackItem = 16,
        kChatAreaItem = 17,
        kChatInputItem = 18,
        kPlayerAreaItem = 19,
        kWarningItem = 20,
        kTextureSetItem = 24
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
    TerInterface* ter = nullptr;
    ObjectTypeList* aircraftTypes = nullptr;

    int32_t startYear = 0;
    int saveHostOptions = 0;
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
    // The [DogfightPlayer] choices.
    char aircraftTypeName[kNameSize] = {};
    char textureSetName[kNameSize] = {};
    char serviceName[kNameSize] = {};
    char squadronName[kNameSize] = {};
    DogfightSessionData session{};
    MissionData* mission = nullptr;
    AircraftMissionRecord* flight = nullptr;  // the player's flight; null without one

    // The session-data callback: the received flag set under the spin flag.
    static void onSessionData();

private:
    // The host's block as received (checked); false when none arrived or it is not a dogfight block.
    bool readSession();
    void checkMap();
    void flyAndWarningPass();
    void sendChat();
    void publish();
    void enableHostItems();
    void fillAircraftList();
    void chooseAircraftByName();
    void fillTextureSets();
    void chooseTextureSetNationAndSquadron();
    void lookUpSquadron();
    void applyReceived();
    void writeOptions();
    void notifyAircraft();

    List serviceValues_;
    List aircraftValues_;
    List terrainValues_;

    MenuTextArea* chatArea_ = nullptr;
    MenuEdit* chatInput_ = nullptr;
    MenuTextArea* playerArea_ = nullptr;
};
