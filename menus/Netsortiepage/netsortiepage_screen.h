// The co-operative mission screen (module code "MMSN"), where the players of a co-operative session
// set the mission up together: the host chooses the year, the map, the two sides' services, the
// mission type and each flight's aircraft type; every player chooses one of the four flights, and the
// host seats the players (four flights of four seats) in the session's block. Once every player has a
// seat the host launches: each machine builds the mission and moves on to the multiplayer hangar.
//
// The screen works on the session's block as the network layer holds it: the host publishes every
// change; a client reads what arrives through a checked copy (another size or kind keeps its values).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "missions/netplay/coop_session_data.h"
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

// One player as the seat pass sees it: its id, state and chosen flight + 1 (0 none).
struct CoopSeatPlayer {
    uint32_t id = 0;
    int32_t state = 0;
    int32_t chosenFlight = 0;
};

// The host's seat assignment over the session's seat table (seat s = flight s / 4, position s % 4, 0
// empty): seats of players who left or no longer have state 6 are emptied; each player in state 6 who
// chose a flight 1..4 (in list order) and does not sit in it takes its first empty seat (none when
// full); the
// seats of each flight close up. True when the table changed; occupied gets the occupied seats.
bool coopSeatPass(uint32_t seats[kCoopSeats], const std::vector<CoopSeatPlayer>& players, int* occupied);

// The mission kinds offered as flight 0's mission (Mission1), in list order, and whether one is.
inline constexpr int32_t kCoopOfferedKinds[] = {0, 1, 2, 4, 11};
bool coopKindOffered(int32_t kind);
// The keyword written for Mission1 (below 0 SWEEP, above 16 SCRIPTED).
const char* coopKindKeyword(int32_t kind);

class NetsortiepageScreen final : public MenuScreen {
public:
    enum Item {
        kDisabledItem = 1,
        kSessionNameItem = 2,
        kYearItem = 3,
        kMapItem = 4,
        kService1Item = 5,
        kService2Item = 6,
        kMissionItem = 7,
        kFlightKindItem = 8,  // 8..10: the kinds of flights 1..3
        kAircraftItem = 11,   // 11..14: the aircraft types of flights 0..3
        kSeatsItem = 15,      // 15..18: the seats of flights 0..3
        kFlyItem = 19,
        kBackItem = 20,
        kChatAreaItem = 21,
        kChatInputItem = 22,
        kPlayerAreaItem = 23,
        kWarningItem = 40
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
    IniFile* options = nullptr;
    ObjectTypeList* aircraftTypes = nullptr;
    TerInterface* ter = nullptr;

    int32_t startYear = 0;
    int32_t chatLines = 0;
    int isHost = 0;
    int saveOptions = 0;
    int32_t myFlight = -1;
    int launching = 0;
    int lobbyLaunched = 0;
    int mapValid = 0;
    int aircraftValid = 0;
    int flyEnabled = -1;
    char lastMap[kNameSize] = {};
    int32_t flightKinds[kCoopFlights] = {};
    int rowsActive = 1;
    int32_t warningKind = -1;
    int warningShown = 0;
    CoopSessionData session{};

    // The session-data callback: the received flag set under the spin flag.
    static void onSessionData();
    // Runs the seat pass over the players the network layer lists; 1 when a client sees that the
    // host launched.
    int seatPass();
    // The warning line and the seat lists' activity from map valid and aircraft valid.
    void warningPass();
    // A client's check of the session's map (shown between asterisks when it is not installed).
    void checkMap();

private:
    void enableHostItems();
    bool readSession();
    void publish();
    void fillYears();
    void selectYear();
    void selectMission1(bool publishIt);
    void recomputeFlightKinds();
    void fillAircraft(int flight);
    void applyReceived();
    void chooseFlight(int flight);
    // The mission built on this machine (msnCreateMission with 0) and its digest logged.
    void buildMission();
    void launch();
    void sendChat();
    void writeOptions();

    List terrainValues_;
    List serviceValues_[2];
    List aircraftValues_[kCoopFlights];
    MenuTextArea* chatArea_ = nullptr;
    MenuEdit* chatInput_ = nullptr;
    MenuTextArea* playerArea_ = nullptr;
    std::string shownPlayers_;                         // the player area's lines as last logged
    std::vector<std::string> seatRows_[kCoopFlights];  // the names each seat list shows
};
