/*
 * Lets the players of a co-operative session agree on a mission and take seats in its flights. The
 * host edits one shared session block and publishes it after each change, while a client copies
 * received blocks into its lists. A player's flight choice travels in that player's own data; the
 * host's seat pass turns the choices into seats and enables the fly item once every player has
 * one. Update drives this, with a spin flag guarding the mark left by the session-data callback.
 * On launch each machine builds the mission for itself, the client when it sees the host's launch
 * flag.
 */
#include "menus/Netsortiepage/netsortiepage_screen.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "menus/netsetup/net_setup_checks.h"
#include "menus/netsetup/screen_items.h"
#include "missions/netplay/coop_digest.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "missions/selection/map_pickers.h"
#include "missions/selection/selection_lists.h"
#include "platform/os/sync.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

constexpr const char* kPageText = "Netsortiepage.str";
constexpr const char* kKindText = "MissionType.str";
constexpr const char* kMenuTextFile = "MenuText.str";
constexpr const char* kSection = "CoopMission";
constexpr int kChatChars = 259;
// One row position serves kCoopOfferedKinds, the table below and the rows of the kind lists. An
// entry added to the offered kinds without a row in the table compiles, but its other flights get
// zeros, which is kind 0.
constexpr int kKindCount = static_cast<int>(sizeof kCoopOfferedKinds / sizeof kCoopOfferedKinds[0]);
// The kinds flights 1..3 fly, by the offered Mission1 entry.
constexpr int32_t kOtherFlightKinds[kKindCount][3] = {{0, 1, 1}, {1, 0, 0}, {2, 4, 3}, {3, 2, 2}, {3, 1, 1}};
// Indexed by the kind's number, so the order is the mapping. These words are also what
// writeOptions stores for Mission1, so renaming one changes what the options file holds.
const char* const kKindKeywords[kCoopMissionKinds] = {
    "SWEEP",     "CAP",         "INTERCEPT", "ESCORT",   "STRIKE",  "CAS",
    "SEAD",      "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC",     "RECON",
    "TRANSPORT", "AIR_ASSAULT", "TRANSFER",  "TRAINING", "SCRIPTED"};

// The received flag, set by the session-data callback and taken by the update, under the spin flag.
std::atomic<int> g_spin{0};
int g_received = 0;

// exchange() returns the old value, so a non-zero result means somebody else holds the flag and
// the caller sleeps 50 ms before trying again. The flag does not know its owner: taking it twice
// on one thread waits for ever.
void takeSpin() {
    while (g_spin.exchange(1) != 0) plat::os::sleepMs(50);
}
void releaseSpin() { g_spin.store(0); }

// Turns a kind into its row in the lists, or -1 when the screen does not offer that kind.
int offeredIndex(int32_t kind) {
    for (int i = 0; i < kKindCount; ++i)
        if (kCoopOfferedKinds[i] == kind) return i;
    return -1;
}

// One player of the seat pass with what the screen shows of it.
struct SeatEntry {
    CoopSeatPlayer seat;
    int32_t launchFlag = 0;
    char name[64] = {};
    uint8_t rgb[3] = {};
};
// netEnumPlayers is given a plain function with no argument of ours, so the vector to fill is
// handed over here. It is set only around the enumeration in seatPass; otherwise collectEntry does
// nothing.
std::vector<SeatEntry>* g_entries = nullptr;

// Copies what the screen needs out of the player's record, so that seatPass works on its own data
// after the enumeration.
int collectEntry(PlayerRecord* player) {
    if (g_entries == nullptr || player == nullptr) return 1;
    SeatEntry e;
    e.seat.id = player->transportId;
    const MultiplayerPlayerData data = mpReadPlayerData(player->block.data, player->block.dataSize);
    e.seat.state = data.state;
    e.seat.chosenFlight = data.chosenFlight;
    e.launchFlag = data.launchFlag;
    // The name is copied at full width and then cut at the last byte, because the field may be
    // filled without a terminator and the name is used as a C string later.
    std::memcpy(e.name, player->block.name, sizeof e.name);
    e.name[sizeof e.name - 1] = 0;
    e.rgb[0] = player->block.red;
    e.rgb[1] = player->block.green;
    e.rgb[2] = player->block.blue;
    g_entries->push_back(e);
    return 1;
}

// The result points into the vector and holds only while that is unchanged; null means the player
// has gone.
const CoopSeatPlayer* findPlayer(const std::vector<CoopSeatPlayer>& players, uint32_t id) {
    for (const CoopSeatPlayer& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

bool coopKindOffered(int32_t kind) { return offeredIndex(kind) >= 0; }

// Numbers out of range are clamped to the ends of the table: -3 gives SWEEP, and anything from
// kCoopMissionKinds up gives SCRIPTED.
const char* coopKindKeyword(int32_t kind) {
    if (kind < 0) return kKindKeywords[0];
    if (kind >= kCoopMissionKinds) return kKindKeywords[kCoopMissionKinds - 1];
    return kKindKeywords[kind];
}

// Brings the seats, which hold player ids with 0 for empty, into line with the players' choices in
// three steps: empty outdated seats, seat those who chose, close the gaps. If flight 0 holds {5,
// 7, 0, 0} and player 5 now has chosenFlight 2, player 5 moves to the first free seat of flight 1
// and player 7 moves up to position 0. The result says whether anything changed, and so whether
// the host must publish.
bool coopSeatPass(uint32_t seats[kCoopSeats], const std::vector<CoopSeatPlayer>& players, int* occupied) {
    bool changed = false;
    for (int s = 0; s < kCoopSeats; ++s) {
        if (seats[s] == 0) continue;
        const CoopSeatPlayer* p = findPlayer(players, seats[s]);
        if (p == nullptr || p->state != kMpFlightChosen) {
            seats[s] = 0;
            changed = true;
        }
    }
    for (const CoopSeatPlayer& p : players) {
        // Only a player in state 6 takes a seat: the first step empties the seats of all others.
        if (p.chosenFlight < 1 || p.chosenFlight > kCoopFlights || p.id == 0 || p.state != kMpFlightChosen)
            continue;
        const int flight = p.chosenFlight - 1;
        bool seated = false;
        // A player already in the chosen flight keeps the seat. Without this test each pass would
        // seat the player anew and report a change.
        for (int pos = 0; pos < 4; ++pos) seated = seated || seats[coopSeat(flight, pos)] == p.id;
        if (seated) continue;
        for (int s = 0; s < kCoopSeats; ++s)
            if (seats[s] == p.id) {
                seats[s] = 0;
                changed = true;
            }
        // The first free position is taken. With all four occupied the player stays without a
        // seat, having already given up the old one, and the next pass tries again. Meanwhile the
        // count stays below the number of players.
        for (int pos = 0; pos < 4; ++pos)
            if (seats[coopSeat(flight, pos)] == 0) {
                seats[coopSeat(flight, pos)] = p.id;
                changed = true;
                break;
            }
    }
    int count = 0;
    for (int f = 0; f < kCoopFlights; ++f)
        for (int pos = 0; pos < 4; ++pos) {
            // The reference lets the inner loop stop as soon as the gap is filled. {0, 0, 9, 4}
            // becomes {9, 0, 0, 4} at position 0 and {9, 4, 0, 0} at position 1, so the order
            // within the flight is kept.
            uint32_t& seat = seats[coopSeat(f, pos)];
            for (int behind = pos + 1; seat == 0 && behind < 4; ++behind)
                if (seats[coopSeat(f, behind)] != 0) {
                    seat = seats[coopSeat(f, behind)];
                    seats[coopSeat(f, behind)] = 0;
                    changed = true;
                }
            if (seat != 0) ++count;
        }
    if (occupied != nullptr) *occupied = count;
    return changed;
}

// Called by the network layer, so it only leaves a mark. Reading the block and touching the lists
// is left to Update.
void NetsortiepageScreen::onSessionData() {
    takeSpin();
    g_received = 1;
    releaseSpin();
}

bool NetsortiepageScreen::readSession() {
    if (net == nullptr) return false;
    uint8_t bytes[kCoopSessionDataSize];
    const int32_t size = net->netCopySessionData(bytes, sizeof bytes);
    CoopSessionData block;
    // A block of another size keeps what the screen had.
    if (!coopRead(bytes, size, &block)) return false;
    session = block;
    return true;
}

// The whole block goes out each time. netUpdateSessionData is told no size, so the buffer must be
// exactly the serialised block's kCoopSessionDataSize.
void NetsortiepageScreen::publish() {
    if (net == nullptr) return;
    uint8_t bytes[kCoopSessionDataSize];
    coopWrite(session, bytes);
    net->netUpdateSessionData(bytes);
}

// Everything that edits the session block follows isHost. Update calls this again when the host
// role changes hands.
void NetsortiepageScreen::enableHostItems() {
    for (int id : {kYearItem, kMapItem, kService1Item, kService2Item, kMissionItem})
        menuEnable(mnu, id, isHost);
    for (int i = 0; i < kCoopFlights; ++i) menuEnable(mnu, kAircraftItem + i, isHost);
}

// Sets startYear, the year of the list's first row. Selecting a year and reading one back both
// count from it, so the list and startYear must be set together.
void NetsortiepageScreen::fillYears() {
    const int32_t from = options != nullptr ? options->iniGetInt(kSection, "StartYear", 0) : 0;
    const int32_t to = options != nullptr ? options->iniGetInt(kSection, "EndYear", 0) : 0;
    int32_t last = 0;
    serviceYearSpan(aircraftTypes, from, to, &startYear, &last);
    yearListFill(menuList(mnu, kYearItem), startYear, last);
}

// With a startYear of 1950, the session year 1953 selects row 3.
void NetsortiepageScreen::selectYear() {
    if (MenuList* years = menuList(mnu, kYearItem)) years->SetSelection(session.year - startYear);
}

// The mission list and the three flight kind lists have matching rows and consecutive ids, so one
// index selects in all four. With publishIt false neither the flight kinds nor the aircraft are
// recomputed. The caller does that itself, and a client showing a received block sends nothing
// back.
void NetsortiepageScreen::selectMission1(bool publishIt) {
    int index = offeredIndex(session.mission1);
    // A kind the screen does not offer, as a received block may hold, falls back to kind 0 and the
    // first row.
    if (index < 0) {
        session.mission1 = 0;
        index = 0;
    }
    for (int id = kMissionItem; id <= kFlightKindItem + 2; ++id)
        if (MenuList* list = menuList(mnu, id)) list->SetSelection(index);
    if (!publishIt) return;
    recomputeFlightKinds();
    publish();
}

// Reads the row from the mission list when there is one, so selectMission1 has to run first. Row 2
// gives flights 1 to 3 the kinds 2, 4 and 3: INTERCEPT, STRIKE and ESCORT. The aircraft lists are
// refilled afterwards because they depend on the kind and the year.
void NetsortiepageScreen::recomputeFlightKinds() {
    MenuList* mission = menuList(mnu, kMissionItem);
    int index = mission != nullptr ? mission->GetSelection() : offeredIndex(session.mission1);
    if (index < 0 || index >= kKindCount) index = 0;
    flightKinds[0] = kCoopOfferedKinds[index];
    for (int i = 1; i < kCoopFlights; ++i) flightKinds[i] = kOtherFlightKinds[index][i - 1];
    for (int i = 0; i < kCoopFlights; ++i) fillAircraft(i);
}

// Refills one flight's aircraft for its kind and the session's year, with the values list kept in
// step with the visible rows. It changes the session without publishing, so a host action that
// ends here has to publish afterwards.
void NetsortiepageScreen::fillAircraft(int flight) {
    MenuList* list = menuList(mnu, kAircraftItem + flight);
    List& values = aircraftValues_[flight];
    values.listClear();
    if (list == nullptr) return;
    list->Clear();
    aircraftTypePickerFill(list, 0, session.year, values, flightKinds[flight], aircraftTypes);
    aircraftTypePickerSelectByName(list, values, session.aircraftType[flight], aircraftTypes);
    // Reads the selection back, because the wanted aircraft may be absent from the new list; the
    // session then takes what the list really shows.
    char name[64] = {};
    if (aircraftTypePickerGetSelected(list, values, name, sizeof name, aircraftTypes) >= 0)
        strCopy(session.aircraftType[flight], name, sizeof session.aircraftType[flight]);
}

// Tests the session's map against this machine's files. A map that fails is still displayed,
// through mapListShowMissing, and mapValid then makes warningPass block the seat lists.
void NetsortiepageScreen::checkMap() {
    if (terrainFilesCheck(session.missionMap)) {
        terrainPickerSelectByName(menuList(mnu, kMapItem), terrainValues_, session.missionMap);
        mapValid = 1;
    } else {
        mapListShowMissing(menuList(mnu, kMapItem), session.missionMap);
        mapValid = 0;
    }
    // Remembered whether or not the check passed, so applyReceived repeats the file check only
    // when the map's name changes.
    strCopy(lastMap, session.missionMap, sizeof lastMap);
    // A client's map name is the host's: the log shows it escaped.
    char shown[4 * sizeof session.missionMap];
    strEscapeControls(shown, session.missionMap, sizeof shown);
    dbgPrint("Netsortiepage: map %s %s", shown, mapValid ? "matches the host's" : "is not the host's");
}

// Runs on a client with the spin flag held. The year and mission rows are set before
// recomputeFlightKinds, which reads both. Nothing on this path publishes.
void NetsortiepageScreen::applyReceived() {
    if (!readSession()) return;
    if (!strEqual(session.missionMap, lastMap, 0)) checkMap();
    selectYear();
    selectMission1(false);
    nationPickerSelectByName(menuList(mnu, kService1Item), serviceValues_[0], session.service1);
    nationPickerSelectByName(menuList(mnu, kService2Item), serviceValues_[1], session.service2);
    recomputeFlightKinds();
}

// Resets the state of an earlier visit, joins the session, fills the lists and only then makes the
// first seat and warning passes, which need all of it.
void NetsortiepageScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    // A module loaded again starts with the flags free (the last exit kept the spin flag).
    g_spin.store(0);
    g_received = 0;
    menuEnable(mnu, kDisabledItem, 0);
    isHost = mapValid = aircraftValid = launching = 0;
    lastMap[0] = 0;
    warningKind = -1;
    warningShown = 0;
    rowsActive = 1;
    // -1 equals neither result of the seat pass, so the host's first pass always sets the item.
    flyEnabled = -1;
    shownPlayers_.clear();
    // Rows no flight can have: the first seat pass fills every list.
    for (std::vector<std::string>& rows : seatRows_) rows.assign(5, std::string());
    for (int32_t& k : flightKinds) k = 0;
    if (net != nullptr) {
        net->netSetSessionDataCallback(&NetsortiepageScreen::onSessionData);
        net->netClearChatLines();
        net->netSetPlayerReady(0);
        isHost = net->netIsHost();
    }
    enableHostItems();
    // Decided once on entry. A client that becomes host during the visit does not overwrite its
    // own stored set-up on leaving.
    saveOptions = isHost;

    // The session's set-up: the host fills and publishes the block, a client waits for it.
    MissionParams setUp{};
    missionParamsInit(&setUp);
    setUp.missionKind = 1;
    if (msn != nullptr) msn->msnCreateMission(&setUp);
    // The lists below are selected from the session, so the block is read before any of them is
    // filled.
    readSession();

    char name[kNameSize] = {};
    if (net != nullptr) net->netGetSessionName(name, sizeof name);
    if (MenuText* text = menuText(mnu, kSessionNameItem)) text->SetText(name);
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    if (auto* mission = static_cast<MissionData*>(data)) strCopy(mission->name, name, 64);

    // Clearing the state and the launch flag undoes an earlier visit: the host's seat pass empties
    // the seat of a player who is no longer in kMpFlightChosen, and an old launch flag would start
    // the clients at once.
    mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) {
        d.launchFlag = 0;
        d.state = kMpOnCoopScreen;
    });
    mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) { d.chosenFlight = 0; });
    myFlight = -1;
    lobbyLaunched = options != nullptr ? options->iniGetInt("MultiplayerOptions", "LobbyLaunched", 0) : 0;

    if (txt != nullptr) {
        txt->txtLoadTextFile(kPageText);
        txt->txtLoadTextFile(kKindText);
    }
    mpResetThrottles();
    chatArea_ = menuTextArea(mnu, kChatAreaItem);
    chatLines = chatArea_ != nullptr ? chatArea_->GetVisibleLineCount() : 0;
    mpUpdateChatText(chatArea_, chatLines, 0);
    chatInput_ = menuEdit(mnu, kChatInputItem);
    if (chatInput_ != nullptr) chatInput_->SetText("");
    playerArea_ = menuTextArea(mnu, kPlayerAreaItem);
    mpFillPlayerList(playerArea_, 0, 0, -1);

    fillYears();
    terrainValues_.listClear();
    if (MenuList* maps = menuList(mnu, kMapItem)) {
        maps->Clear();
        terrainPickerFill(maps, terrainValues_, 0);
    }
    const char* services[2] = {session.service1, session.service2};
    for (int side = 0; side < 2; ++side) {
        serviceValues_[side].listClear();
        MenuList* list = menuList(mnu, kService1Item + side);
        if (list == nullptr) continue;
        list->Clear();
        nationPickerFill(list, 0, 0, serviceValues_[side]);
        nationPickerSelectByName(list, serviceValues_[side], services[side]);
    }
    // Each list gets one row per offered mission, in the same order. A flight kind list shows its
    // own column of the table, so row 2 of the first one reads as kind 2. These three are
    // disabled, as they merely follow the mission list.
    for (int id = kMissionItem; id <= kFlightKindItem + 2; ++id) {
        MenuList* list = menuList(mnu, id);
        if (list == nullptr) continue;
        list->Clear();
        for (int k = 0; k < kKindCount; ++k) {
            const int32_t kind =
                id == kMissionItem ? kCoopOfferedKinds[k] : kOtherFlightKinds[k][id - kFlightKindItem];
            const char* text = txt != nullptr ? txt->txtGetTextByIndex(kKindText, kind) : nullptr;
            list->AddString(text != nullptr ? text : coopKindKeyword(kind));
        }
        if (id != kMissionItem) menuEnable(mnu, id, 0);
    }
    selectYear();
    selectMission1(false);
    if (MenuText* warning = menuText(mnu, kWarningItem)) warning->SetVisible(0);

    // The host's map and aircraft are the reference and count as valid. A client has to check both
    // against its own installation.
    if (isHost) {
        terrainPickerSelectByName(menuList(mnu, kMapItem), terrainValues_, session.missionMap);
        if (ter != nullptr) ter->terSelectTerrain(session.missionMap);
        mapValid = aircraftValid = 1;
    } else {
        aircraftValid = aircraftListCheck(aircraftTypes);
        checkMap();
    }
    for (int i = 0; i < kCoopFlights; ++i) fillAircraft(i);
    seatPass();
    menuEnable(mnu, kFlyItem, 0);
    // Kept equal to the item's real state, so that the host's next seat pass sees a difference and
    // enables the item if everybody is seated.
    flyEnabled = 0;
    warningPass();

    menuHistoryToConnectScreen(mnu);
    dbgPrint("Netsortiepage: on the co-operative screen as %s", isHost ? "host" : "client");
}

// Stores the set-up from the session block, not from the lists. The aircraft keys count from 1, so
// flight 0 is written as AircraftType1.
void NetsortiepageScreen::writeOptions() {
    if (options == nullptr) return;
    options->iniSetString(kSection, "MissionMap", session.missionMap);
    options->iniSetInt(kSection, "MissionYear", session.year);
    options->iniSetString(kSection, "Service1", session.service1);
    options->iniSetString(kSection, "Service2", session.service2);
    char key[32];
    for (int i = 0; i < kCoopFlights; ++i) {
        std::snprintf(key, sizeof key, "AircraftType%d", i + 1);
        options->iniSetString(kSection, key, session.aircraftType[i]);
    }
    options->iniSetString(kSection, "Mission1", coopKindKeyword(session.mission1));
}

void NetsortiepageScreen::ExitMenuCode() {
    if (txt != nullptr) {
        txt->txtUnloadTextFile(kKindText);
        txt->txtUnloadTextFile(kPageText);
    }
    // Written while the session block and the options are still at hand; the module gives the
    // options back after this method returns.
    if (saveOptions) writeOptions();
    if (net != nullptr) net->netSetSessionDataCallback(nullptr);
    // Kept taken: the module is unloaded next, and a callback still under way must not run into it.
    takeSpin();
    terrainValues_.listClear();
    for (List& values : serviceValues_) values.listClear();
    for (List& values : aircraftValues_) values.listClear();
    MenuScreen::ExitMenuCode();
}

// Rereads the players and redraws the seat and player lists. The host also assigns seats here,
// while a client shows those in its copy of the session block. Returns 1 only on a client that
// finds the host's launch flag set.
int NetsortiepageScreen::seatPass() {
    if (net == nullptr) return 0;
    if (txt != nullptr) txt->txtLoadTextFile(kMpStatusTextFile);
    std::vector<SeatEntry> entries;
    g_entries = &entries;
    net->netEnumPlayers(collectEntry);
    g_entries = nullptr;
    if (playerArea_ != nullptr) playerArea_->Clear();
    std::vector<CoopSeatPlayer> players;
    // The order of the enumeration is kept and decides who gets a flight's last free seat.
    for (const SeatEntry& e : entries) players.push_back(e.seat);
    if (isHost) {
        int occupied = 0;
        if (coopSeatPass(session.seats, players, &occupied)) publish();
        // Flying needs a seat for each player in the session: three players with two seated leaves
        // the item disabled.
        const int fly = static_cast<int>(players.size()) == occupied ? 1 : 0;
        if (fly != flyEnabled) {
            flyEnabled = fly;
            menuEnable(mnu, kFlyItem, fly);
            dbgPrint("Netsortiepage: fly %s", fly ? "enabled" : "disabled");
        }
    }
    std::vector<std::string> names[kCoopFlights];
    // Seats lie four to a flight, so seat 5 belongs to flight 1. An id without a matching player
    // in kMpFlightChosen gives no row, which covers a client whose block is older than its player
    // data.
    for (int s = 0; s < kCoopSeats; ++s) {
        if (session.seats[s] == 0) continue;
        for (const SeatEntry& e : entries)
            if (e.seat.id == session.seats[s] && e.seat.state == kMpFlightChosen) {
                names[s / 4].emplace_back(e.name);
                break;
            }
    }
    const char* open = txt != nullptr ? txt->txtGetText(kPageText, "TXT_MENU_OPEN") : nullptr;
    for (int f = 0; f < kCoopFlights; ++f) {
        // A list is rebuilt only when its rows change: rebuilding it would drop a click under way.
        if (names[f] == seatRows_[f]) continue;
        seatRows_[f] = names[f];
        MenuTextList* rows = menuTextList(mnu, kSeatsItem + f);
        if (rows == nullptr) continue;
        rows->Clear();
        const int count = static_cast<int>(names[f].size());
        for (int r = 0; r < count; ++r)
            rows->SetRowCell(r, 0, names[f][static_cast<size_t>(r)].c_str(), 2, 0);
        // One open row follows the last name while the flight has room: with two names it is row
        // 2, with four there is none.
        if (count < 4) rows->SetRowCell(count, 0, open != nullptr ? open : "", 2, 1);
    }
    int launched = 0;
    const uint32_t hostId = net->netGetHostPlayer();
    std::string shown;
    for (const SeatEntry& e : entries) {
        const char* status =
            txt != nullptr ? txt->txtGetTextByIndex(kMpStatusTextFile, e.seat.state) : nullptr;
        char number[16];
        // A state without a text is shown by its number, so the player still appears with a
        // status.
        if (status == nullptr || *status == 0) {
            std::snprintf(number, sizeof number, "%d", e.seat.state);
            status = number;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s (%s)", e.name, status);
        if (playerArea_ != nullptr) {
            playerArea_->AddColouredText(line, 2, e.rgb);
            playerArea_->NewLine();
        }
        shown += line;
        shown += '\n';
        // Only the host's launch counts: another player's flag launches nothing.
        if (!isHost && e.launchFlag == 1 && e.seat.id == hostId) launched = 1;
    }
    if (txt != nullptr) txt->txtUnloadTextFile(kMpStatusTextFile);
    // The list in the log whenever it changes.
    if (shown != shownPlayers_) {
        shownPlayers_ = shown;
        for (size_t at = 0, end; (end = shown.find('\n', at)) != std::string::npos; at = end + 1)
            dbgPrint("Netsortiepage: player %s", shown.substr(at, end - at).c_str());
    }
    return launched;
}

// Allows seats to be chosen only when map and aircraft both pass, and otherwise shows one reason.
// The aircraft come before the map. A map that can be selected but failed the check is reported as
// invalid, one that cannot be selected as not installed.
void NetsortiepageScreen::warningPass() {
    const int ok = mapValid && aircraftValid ? 1 : 0;
    if (ok != rowsActive) {
        for (int f = 0; f < kCoopFlights; ++f)
            if (MenuTextList* rows = menuTextList(mnu, kSeatsItem + f)) rows->SetActive(ok);
        rowsActive = ok;
    }
    MenuText* warning = menuText(mnu, kWarningItem);
    if (!ok) {
        const char* key = nullptr;
        int32_t kind = 1;
        if (aircraftValid) {
            const bool found = ter != nullptr && ter->terSelectTerrain(session.missionMap);
            key = found ? "TXT_MENU_MAP_INVALID" : "TXT_MENU_MAP_NOT_INSTALLED";
            kind = found ? 2 : 3;
        } else {
            key = "TXT_MENU_AIRCRAFT_INVALID";
        }
        char text[kNameSize] = {};
        if (txt != nullptr) {
            txt->txtLoadTextFile(kMenuTextFile);
            strCopy(text, txt->txtGetText(kMenuTextFile, key), sizeof text);
            txt->txtUnloadTextFile(kMenuTextFile);
        }
        // Without a text for the key the code falls through and hides the warning, though the seat
        // lists stay inactive.
        if (text[0] != 0) {
            // The same reason is already on display, so the text is not set and logged again on
            // every update.
            if (kind == warningKind) return;
            if (warning != nullptr) {
                warning->SetText(text);
                warning->SetVisible(1);
            }
            warningKind = kind;
            warningShown = 1;
            dbgPrint("Netsortiepage: warning %s", key);
            return;
        }
    }
    if (warning != nullptr && warning->IsVisible()) {
        warning->SetText("");
        warning->SetVisible(0);
    }
    warningShown = 0;
    warningKind = -1;
}

// Takes in network news, applies it, redraws and looks for the host's launch. netUpdate comes
// before the spin flag is taken: a callback made from inside it would otherwise wait for a flag
// its own thread holds.
void NetsortiepageScreen::Update() {
    if (net == nullptr) return;
    net->netUpdate();
    takeSpin();
    const int received = g_received;
    // Only a client copies the block, since the host's own session is the source and may hold
    // newer edits.
    if (!isHost && received) applyReceived();
    const int host = net->netIsHost();
    if (host != isHost) {
        isHost = host;
        enableHostItems();
    }
    // The tests run from left to right, so no seat pass is made once the launch has begun. A
    // received block alone is reason enough for a client, because it may carry new seats. On the
    // host seatPass returns 0, so this branch launches clients only.
    if (!launching && (net->netHasPlayers() == 1 || (!isHost && received)) && seatPass() == 1) {
        launching = 1;
        dbgPrint("Netsortiepage: the host launched");
        buildMission();
        if (mnu != nullptr) mnu->mnuPostMessage(MENU_SWITCH, kFlyItem);
    }
    // Cleared before the flag is released. A callback that arrives meanwhile waits in takeSpin and
    // sets its mark afterwards, so its block is handled in the next update.
    g_received = 0;
    releaseSpin();
    if (launching) return;
    mpUpdateChatText(chatArea_, chatLines, 1);
    warningPass();
    if (MenuText* warning = menuText(mnu, kWarningItem)) {
        // The info text takes precedence over the warning. warningShown remembers that a warning
        // is due, so it can return when the info text goes.
        if (mnu->mnuIsInfoTextShown()) {
            if (warning->IsVisible()) warning->SetVisible(0);
        } else if (warningShown && !warning->IsVisible()) {
            warning->SetVisible(1);
        }
    }
}

// Changes only this player's data; the seat itself comes from the host's next pass and its
// published block. Flight 0 is stored as 1 because 0 means no choice, while myFlight counts from
// 0.
void NetsortiepageScreen::chooseFlight(int flight) {
    mpChangeLocalPlayerData(net, [flight](MultiplayerPlayerData& d) {
        d.chosenFlight = flight + 1;
        d.state = kMpFlightChosen;
    });
    myFlight = flight;
    dbgPrint("Netsortiepage: flight %d chosen", flight);
}

// The line is read before the field is emptied, and the chat text is refreshed at once instead of
// waiting for Update.
void NetsortiepageScreen::sendChat() {
    if (chatInput_ == nullptr) return;
    char line[kChatChars + 1];
    chatInput_->GetText(line, sizeof line);
    line[kChatChars] = 0;
    chatInput_->SetText("");
    if (net != nullptr) net->netSendChat(line, -1, -1);
    dbgPrint("Netsortiepage: chat %s", line);
    mpUpdateChatText(chatArea_, chatLines, 0);
}

// Handles a changed item: a seat list picks a flight, the chat field sends, and the other lists
// write their selection into the session block and publish it. After the launch has begun nothing
// is accepted, so the session no longer changes under the mission being built.
void NetsortiepageScreen::Notify(int id) {
    if (launching) return;
    if (id >= kSeatsItem && id < kSeatsItem + kCoopFlights) {
        chooseFlight(id - kSeatsItem);
        return;
    }
    if (id == kChatInputItem) {
        sendChat();
        return;
    }
    MenuList* list = menuList(mnu, id);
    if (list == nullptr) return;
    if (id == kYearItem) {
        session.year = startYear + list->GetSelection();
        selectYear();
        // The new year can change which aircraft are on offer. They are recomputed before
        // publishing, so that one block carries the year and the aircraft that fit it.
        recomputeFlightKinds();
        publish();
    } else if (id == kMapItem) {
        char map[kNameSize] = {};
        // A negative result means no usable selection; the session stays as it was and nothing is
        // sent.
        if (terrainPickerGetSelected(list, terrainValues_, map, sizeof map) < 0) return;
        strCopy(session.missionMap, map, sizeof session.missionMap);
        terrainPickerSelectByName(list, terrainValues_, session.missionMap);
        publish();
        if (ter != nullptr) ter->terSelectTerrain(session.missionMap);
    } else if (id == kService1Item || id == kService2Item) {
        const int side = id - kService1Item;
        char* service = side == 0 ? session.service1 : session.service2;
        char name[64] = {};
        if (nationPickerGetSelected(list, serviceValues_[side], name, sizeof name) < 0) return;
        strCopy(service, name, 64);
        nationPickerSelectByName(list, serviceValues_[side], service);
        publish();
    } else if (id == kMissionItem) {
        const int index = list->GetSelection();
        if (index < 0 || index >= kKindCount) return;
        session.mission1 = kCoopOfferedKinds[index];
        // Passing true makes selectMission1 recompute the flights and publish, so this branch
        // needs no publish of its own.
        selectMission1(true);
    } else if (id >= kAircraftItem && id < kAircraftItem + kCoopFlights) {
        const int flight = id - kAircraftItem;
        char name[64] = {};
        if (aircraftTypePickerGetSelected(list, aircraftValues_[flight], name, sizeof name, aircraftTypes) <
            0)
            return;
        strCopy(session.aircraftType[flight], name, sizeof session.aircraftType[flight]);
        aircraftTypePickerSelectByName(list, aircraftValues_[flight], session.aircraftType[flight],
                                       aircraftTypes);
        publish();
    }
}

// Builds the mission on this machine, called from launch() on the host and from Update on a
// client. It takes no arguments from the screen.
void NetsortiepageScreen::buildMission() {
    if (msn == nullptr) return;
    MissionParams build{};
    missionParamsInit(&build);
    build.missionKind = 0;
    msn->msnCreateMission(&build);
    void* data = nullptr;
    msn->msnGetMissionData(&data);
    // What must be alike on every machine, so that the players can compare their builds.
    if (const auto* mission = static_cast<const MissionData*>(data)) {
        // Logged counting from 1, with 0 for no player flight: index 2 appears as flight 3.
        const int32_t flight = mission->playerMissionIndex >= 0 ? mission->playerMissionIndex + 1 : 0;
        dbgPrint("Netsortiepage: built, digest %s, player flight %d position %d",
                 coopDigestText(coopMissionDigest(*mission)).c_str(), flight, mission->playerPosition);
    }
}

// The mission is built and the session locked before launchFlag is set, because that flag is what
// makes the clients build and leave. Setting launching stops this screen's own seat passes and
// list edits.
void NetsortiepageScreen::launch() {
    buildMission();
    if (net != nullptr) net->netLockSession();
    launching = 1;
    mpChangeLocalPlayerData(net, [](MultiplayerPlayerData& d) { d.launchFlag = 1; });
    dbgPrint("Netsortiepage: launching");
    mnu->mnuPostMessage(MENU_SWITCH, kFlyItem);
}

// The chat field gets the message first, so a key it takes cannot also trigger an item.
// Destinations other than fly and back are switched to directly.
int NetsortiepageScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    if (menuChatTakesKey(mnu, txt, message, kChatInputItem)) return 0;
    const int item = GetClickedDestinationItem(message);
    if (item == kFlyItem) {
        // flyEnabled is tested besides the item's own state, and launching keeps a second click
        // from building and launching again.
        if (isHost && flyEnabled == 1 && !launching) launch();
    } else if (item == kBackItem) {
        // Going back ends the session in both cases. A game started from a lobby then exits, while
        // otherwise the object types are reset and the previous menu returns.
        if (net != nullptr) net->netCloseSession();
        if (lobbyLaunched) {
            mnu->mnuPostMessage(MENU_EXIT, 2);
        } else {
            mpResetObjectTypes();
            mnu->mnuPostMessage(MENU_BACK, 0);
        }
    } else if (item > 0) {
        mnu->mnuPostMessage(MENU_SWITCH, item);
    }
    return item;
}
