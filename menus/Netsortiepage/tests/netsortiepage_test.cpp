// The co-operative mission screen: the host's seat pass over scripted seat tables, and the screen on
// the host core with the menu system, network layer, text manager and terrain list as doubles (every
// text its own name) and the lists as LIST items of the menu system's own code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Netsortiepage/netsortiepage_screen.h"
#include "missions/netplay/mp_messages.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/noop_services.h"
#include "testing/noted_menu_parts.h"
#include "testing/recording_mnu.h"
#include "testing/recording_net.h"
#include "testing/table_txt.h"

namespace {

using Seats = std::vector<uint32_t>;  // 16 seats

// Builds the flat 16-seat table from one list per flight: flight f's list fills its seats from
// position 0 and the rest stay 0 (empty). An unused flight before a used one needs its own empty
// list, so {{1, 3}, {}, {7, 2}} puts 1 and 3 in seats 0 and 1, and 7 and 2 in seats 8 and 9. A
// list must not hold more than four ids.
Seats seatsOf(std::initializer_list<Seats> flights) {
    Seats all(kCoopSeats, 0);
    int f = 0;
    for (const Seats& flight : flights) {
        for (size_t p = 0; p < flight.size(); ++p)
            all[static_cast<size_t>(coopSeat(f, static_cast<int>(p)))] = flight[p];
        ++f;
    }
    return all;
}

// Each case runs one pass and compares the table, the occupied count and the changed result. In
// the first case player 4 takes seat 3 because it is listed before 5, which then finds flight 0
// full. In the second, player 2 leaves seat 1, player 3 closes up into it, and 2 lands in seat 9
// because 7 already holds seat 8.
TEST(CoopSeatPass, SeatsFollowThePlayersChoicesAndCloseUp) {
    struct Case {
        const char* what;
        Seats before;
        std::vector<CoopSeatPlayer> players;  // id, state, chosen flight + 1
        Seats after;
        int occupied;
        bool changed;
    } cases[] = {
        {"two players choose the one free seat of flight 0: the earlier keeps it",
         seatsOf({{1, 2, 3}}),
         {{1, 6, 1}, {2, 6, 1}, {3, 6, 1}, {4, 6, 1}, {5, 6, 1}},
         seatsOf({{1, 2, 3, 4}}),
         4,
         true},
        {"a player moving from flight 0 to flight 2 leaves a closed-up flight 0",
         seatsOf({{1, 2, 3}, {}, {7}}),
         {{1, 6, 1}, {2, 6, 3}, {3, 6, 1}, {7, 6, 3}},
         seatsOf({{1, 3}, {}, {7, 2}}),
         4,
         true},
        {"a player no longer in state 6 and one who left lose their seats",
         seatsOf({{1, 2, 3, 9}}),
         {{1, 6, 1}, {2, 7, 1}, {3, 6, 1}},
         seatsOf({{1, 3}}),
         2,
         true},
        {"chosen flights outside 1 to 4 are ignored",
         seatsOf({{1}}),
         {{1, 6, 1}, {2, 6, 0}, {3, 6, 5}, {4, 6, -1}},
         seatsOf({{1}}),
         1,
         false},
        {"a host alone who chose a flight sits in it", seatsOf({}), {{1, 6, 2}}, seatsOf({{}, {1}}), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pass edits the table in place, so it gets a copy and the case keeps its starting
        // seats.
        Seats seats = c.before;
        // No case expects -1, so a pass that leaves the count unwritten fails the check below.
        int occupied = -1;
        EXPECT_EQ(coopSeatPass(seats.data(), c.players, &occupied), c.changed);
        EXPECT_EQ(seats, c.after);
        EXPECT_EQ(occupied, c.occupied);
    }
}

// The keywords are checked just outside both ends of the range 0 to 16 (-1 and 17) and once inside
// it. The loop then runs over every kind, so a kind added to or dropped from the offered list
// shows up by its number.
TEST(CoopSeatPass, Mission1KeywordsAndOfferedKinds) {
    EXPECT_STREQ(coopKindKeyword(-1), "SWEEP");
    EXPECT_STREQ(coopKindKeyword(4), "STRIKE");
    EXPECT_STREQ(coopKindKeyword(17), "SCRIPTED");
    for (int32_t kind = 0; kind < kCoopMissionKinds; ++kind)
        EXPECT_EQ(coopKindOffered(kind), kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 11)
            << kind;
}

// A terrain list that knows one map.
class OneMapTer final : public testkit::NoopTer {
public:
    int32_t terSelectTerrain(const char* name) override { return known && std::string(name) == "Selkie"; }
    bool known = true;
};

// Holds what the screen talks to, with one set of doubles per test. A test that runs several
// screens therefore carries options, posted messages and session data from one to the next unless
// it resets them.
class NetsortiepageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A looked-up text comes back as its own key, which is why the tests expect strings such
        // as TXT_MENU_OPEN.
        txt.namesAsTexts = true;
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&txt), nullptr));
        options = new IniFile(core.dir.file("Options.ini").c_str(), 1, 1, 8192);
        // The two types together span 1950 to 1962, 13 years: type 0 serves 1950 to 1958, type 1
        // serves 1953 to 1955 and, through its export period, 1957 to 1962. The year test's counts
        // rest on these numbers.
        for (int i = 0; i < 2; ++i) {
            records[i].missionData.serviceStartYear = static_cast<int16_t>(i == 0 ? 1950 : 1953);
            records[i].missionData.serviceEndYear = static_cast<int16_t>(i == 0 ? 1958 : 1955);
        }
        records[1].missionData.exportStartYear = 1957;
        records[1].missionData.exportEndYear = 1962;
        records[1].missionData.exportAvailability = 1;  // exported: the second period counts
        types.types.resize(2);
        types.types[0].name = "Swift";
        types.types[0].record = &records[0];
        types.types[1].name = "Warden";
        types.types[1].record = &records[1];
        // The cast to the interface base matters because item parts are fetched as untyped
        // pointers and cast back to that base; the address of the whole double could differ from
        // it.
        mnu.setItemPart(NetsortiepageScreen::kYearItem, kItemList, static_cast<MenuList*>(&*years));
        mnu.setItemPart(NetsortiepageScreen::kMapItem, kItemList, static_cast<MenuList*>(&*maps));
        mnu.setItemPart(NetsortiepageScreen::kMissionItem, kItemList, static_cast<MenuList*>(&*mission));
        mnu.setItemPart(NetsortiepageScreen::kWarningItem, kItemText, static_cast<MenuText*>(&warning));
        for (int f = 0; f < kCoopFlights; ++f)
            mnu.setItemPart(NetsortiepageScreen::kSeatsItem + f, kItemTextList,
                            static_cast<MenuTextList*>(&seats[f]));
        net.inSession = 1;
        // Player 1 is the session's host whichever machine the screen plays; net.host says whether
        // this machine is the host.
        net.hostPlayer = 1;
    }
    void TearDown() override {
        delete options;
        core.im().imUnregisterInterface("TXT");
        core.im().imUnregisterInterface("NET");
        core.im().imUnregisterInterface("MNU");
    }
    // The session's block as the host published it.
    void publishBlock(const CoopSessionData& block) {
        // coopWrite receives only a pointer, so the buffer must have its full size first.
        net.sessionData.resize(kCoopSessionDataSize);
        coopWrite(block, net.sessionData.data());
    }
    // Reads the block back through the checked copy, so a block of the wrong size or kind fails
    // the test here. The expectation is not fatal: the caller then goes on with a default block.
    CoopSessionData heldBlock() const {
        CoopSessionData block;
        EXPECT_TRUE(coopRead(net.sessionData.data(), static_cast<int32_t>(net.sessionData.size()), &block));
        return block;
    }
    // A player of the session with its player data.
    void addPlayer(uint32_t id, const char* name, MultiplayerPlayerData data) {
        // The player record only points at these bytes; owned keeps them until the fixture goes.
        // Clearing net.players therefore frees nothing that a screen might still point to.
        auto* bytes = new uint8_t[kMpPlayerDataSize];
        owned.emplace_back(bytes);
        mpWrite(data, bytes);
        PlayerRecord p{};
        std::strncpy(p.block.name, name, sizeof p.block.name - 1);
        p.block.data = bytes;
        p.block.dataSize = kMpPlayerDataSize;
        p.transportId = id;
        net.players.push_back(p);
    }
    // The interfaces must be set before InitMenuCode, which already works with them: the lists and
    // the warning are filled when it returns. Session block, host flag and options have to be
    // prepared before this call too.
    void start(NetsortiepageScreen& screen) {
        screen.txt = &txt;
        screen.net = &net;
        screen.ter = &ter;
        screen.options = options;
        screen.aircraftTypes = &types;
        screen.InitMenuCode();
    }
    // Looks through every message posted so far, not just the last, so a test that repeats a run
    // must clear mnu.posted first.
    bool posted(int32_t type, int32_t value) const {
        for (const MenuMessage& m : mnu.posted)
            if (m.type == type && m.value == value) return true;
        return false;
    }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingNet net;
    testkit::TableTxt txt;
    OneMapTer ter;
    testkit::FakeAircraftTypes types;
    AircraftTypeRecord records[2];
    testkit::ListField years, maps, mission;
    testkit::NotedText warning;
    testkit::NotedTextList seats[kCoopFlights];
    std::vector<std::unique_ptr<uint8_t[]>> owned;
    IniFile* options = nullptr;
};

// With no limits set (0, 0) the list covers all 13 years of the types. Limits of 1952 to 1956 cut
// it to 5, while 1940 to 1970 is wider than the types' span and changes nothing.
TEST_F(NetsortiepageTest, CasBecomesSweepAndTheYearsSpanTheTypesUnlessTheOptionsNarrowThem) {
    struct Case {
        int start, end;
        int first, count;
    } cases[] = {{0, 0, 1950, 13}, {1952, 1956, 1952, 5}, {1940, 1970, 1950, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        options->iniSetInt("CoopMission", "StartYear", c.start);
        options->iniSetInt("CoopMission", "EndYear", c.end);
        CoopSessionData block;
        block.complete = 1;
        block.mission1 = 5;  // CAS: not offered here
        block.year = 1954;
        std::strcpy(block.missionMap, "Selkie");
        publishBlock(block);
        net.host = 1;
        NetsortiepageScreen screen;
        start(screen);
        EXPECT_EQ(screen.startYear, c.first);
        EXPECT_EQ((*years).GetCount(), c.count);
        // The selection is an index from the first listed year: 1954 is entry 4 when the list
        // starts at 1950 and entry 2 when it starts at 1952.
        EXPECT_EQ((*years).GetSelection(), 1954 - c.first);
        EXPECT_EQ(screen.session.mission1, 0);
        EXPECT_EQ((*mission).GetSelection(), 0);
        EXPECT_EQ((*mission).GetCount(), 5);
        screen.ExitMenuCode();
        EXPECT_EQ(options->iniGetInt("CoopMission", "MissionYear", 0), 1954);
    }
    char keyword[32] = {};
    options->iniGetString("CoopMission", "Mission1", "", keyword, sizeof keyword);
    EXPECT_STREQ(keyword, "SWEEP");
}

TEST_F(NetsortiepageTest, AHostAloneWhoChoosesAFlightCanLaunchAndTheClientsFollowOnlyTheHost) {
    CoopSessionData block;
    block.complete = 1;
    std::strcpy(block.missionMap, "Selkie");
    publishBlock(block);
    net.host = 1;
    net.localPlayer = 1;
    net.playerData.assign(kMpPlayerDataSize, 0);
    NetsortiepageScreen host;
    start(host);
    addPlayer(1, "Alice", {0, kMpOnCoopScreen, 0, 0, 0, 0});
    host.Update();
    // flyEnabled starts at -1, so 0 shows that Update has decided: the only player has no seat
    // yet.
    EXPECT_EQ(host.flyEnabled, 0);
    host.Notify(NetsortiepageScreen::kSeatsItem + 2);
    // The list of flight 2 was clicked, and the player data stores flight + 1, leaving 0 for no
    // choice.
    EXPECT_EQ(mpReadPlayerData(net.playerData.data(), kMpPlayerDataSize).chosenFlight, 3);
    // The double's player list does not follow the local player's data, so Alice is listed again
    // with what the screen just wrote; only then can the next seat pass see her choice.
    net.players.clear();
    addPlayer(1, "Alice", mpReadPlayerData(net.playerData.data(), kMpPlayerDataSize));
    host.Update();
    EXPECT_EQ(host.flyEnabled, 1);
    EXPECT_EQ(heldBlock().seats[coopSeat(2, 0)], 1u);
    EXPECT_EQ((seats[2].cells[{0, 0}]), "Alice");
    EXPECT_EQ((seats[2].cells[{1, 0}]), "TXT_MENU_OPEN");
    EXPECT_EQ((seats[0].cells[{0, 0}]), "TXT_MENU_OPEN");
    host.ExitMenuCode();

    // A client: another player's launch flag launches nothing; the host's does.
    net.host = 0;
    // The session data still holds the block the host published, so the client starts with Alice
    // in seat 8.
    net.localPlayer = 2;
    NetsortiepageScreen client;
    start(client);
    net.players.clear();
    addPlayer(1, "Alice", {0, kMpFlightChosen, 3, 0, 0, 0});
    addPlayer(2, "Bob", {1, kMpFlightChosen, 3, 0, 0, 0});
    // Bob has the launch flag set but is not player 1, the host, so the pass must return 0.
    // Swapping the flags between the two players below turns the result to 1.
    EXPECT_EQ(client.seatPass(), 0);
    net.players.clear();
    addPlayer(1, "Alice", {1, kMpFlightChosen, 3, 0, 0, 0});
    addPlayer(2, "Bob", {0, kMpFlightChosen, 3, 0, 0, 0});
    EXPECT_EQ(client.seatPass(), 1);
    client.Update();
    EXPECT_EQ(client.launching, 1);
    EXPECT_TRUE(posted(MENU_SWITCH, NetsortiepageScreen::kFlyItem));
    client.ExitMenuCode();
}

TEST_F(NetsortiepageTest, TheWarningsOfAClientAndTheMapNotInstalled) {
    CoopSessionData block;
    block.complete = 1;
    std::strcpy(block.missionMap, "Gannet");
    publishBlock(block);
    net.host = 0;
    NetsortiepageScreen screen;
    start(screen);
    // No aircraft list from the host in the cache: the aircraft warning comes first.
    EXPECT_EQ(screen.warningKind, 1);
    EXPECT_EQ(warning.text, "TXT_MENU_AIRCRAFT_INVALID");
    // While a warning stands, the seat lists are inactive.
    EXPECT_EQ(screen.rowsActive, 0);
    // The map is not here: listed between asterisks and selected.
    char text[64] = {};
    (*maps).GetSelectedText(text, sizeof text);
    EXPECT_STREQ(text, "*Gannet*");
    struct Case {
        const char* map;
        bool known;
        int kind;
        const char* text;
    } cases[] = {{"Gannet", false, 3, "TXT_MENU_MAP_NOT_INSTALLED"},
                 {"Selkie", true, 2, "TXT_MENU_MAP_INVALID"}};
    // The flags are set by hand so that only the map is at fault. The terrain list then decides
    // between the two texts: a map it cannot select gives kind 3, one it knows gives kind 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        std::strcpy(screen.session.missionMap, c.map);
        ter.known = c.known;
        screen.aircraftValid = 1;
        screen.mapValid = 0;
        screen.warningPass();
        EXPECT_EQ(screen.warningKind, c.kind);
        EXPECT_EQ(warning.text, c.text);
        EXPECT_TRUE(warning.visible);
    }
    // With aircraft and map both valid the warning goes away: kind back to -1, text hidden, seat
    // lists active again.
    screen.mapValid = 1;
    screen.warningPass();
    EXPECT_EQ(screen.warningKind, -1);
    EXPECT_FALSE(warning.visible);
    EXPECT_EQ(screen.rowsActive, 1);
    screen.ExitMenuCode();
}

TEST_F(NetsortiepageTest, LeavingEndsTheMenuRunWhenTheGameCameFromTheLobbyLauncher) {
    for (int launched : {0, 1}) {
        SCOPED_TRACE(launched);
        options->iniSetInt("MultiplayerOptions", "LobbyLaunched", launched);
        // Both runs share the doubles, so messages and calls of the first would otherwise count in
        // the second.
        mnu.posted.clear();
        net.calls.clear();
        net.host = 1;
        NetsortiepageScreen screen;
        start(screen);
        mnu.clickedItem = NetsortiepageScreen::kBackItem;
        // An item counts as clicked only if it has a destination part. The warning text serves
        // here merely as a pointer that is not null.
        mnu.setItemPart(NetsortiepageScreen::kBackItem, kItemDestination, &warning);
        InputMessage click{};
        click.type = kControlMouseButton;
        screen.InputEvent(&click);
        EXPECT_EQ(net.countOf("netCloseSession"), 1);
        // Started from the lobby launcher, Back ends the menu run with MENU_EXIT 2; otherwise it
        // returns to the previous menu. The session is closed exactly once either way.
        EXPECT_TRUE(launched ? posted(MENU_EXIT, 2) : posted(MENU_BACK, 0));
        screen.ExitMenuCode();
    }
}

}  // namespace
