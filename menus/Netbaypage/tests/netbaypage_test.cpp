// The multiplayer hangar on the host core: the planned times after take-off, the flight's summary
// rows, and the host's fly item following the players' states, with the menu system, network layer,
// mission manager and text manager (every text its own name) as doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Netbaypage/netbaypage_screen.h"
#include "missions/core/mission_records.h"
#include "missions/netplay/mp_messages.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/page_menu_double.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/table_txt.h"

namespace {

// The base is 10:00:30. A planned 59.5 s counts as 60 and gives 10:01:30, 29.4 s counts as 29 and
// stops at 10:00:59, and -0.5 s counts as -1 and goes back to 10:00:29. The NAN and INFINITY rows
// expect the base time unchanged.
TEST(NetbayTimes, PlannedTimesRoundHalfAwayFromZeroAndCarryIntoMinutesAndHours) {
    struct Case {
        float planned;
        int h, m, s;
    } cases[] = {{59.5f, 10, 1, 30},   {29.4f, 10, 0, 59}, {0.0f, 10, 0, 30},    {-0.5f, 10, 0, 29},
                 {3600.0f, 11, 0, 30}, {NAN, 10, 0, 30},   {INFINITY, 10, 0, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planned);
        const TimeOfDay t = netbayTimeAfter(TimeOfDay{10, 0, 30, 0}, c.planned);
        EXPECT_EQ(t.hours, c.h);
        EXPECT_EQ(t.minutes, c.m);
        EXPECT_EQ(t.seconds, c.s);
    }
}

// Any non-zero flag marks a target, as the row with the value 2 shows; its single waypoint is
// target and landing at once. In {0, 1, 0, 1} the later flag at index 3 must not displace the
// target at index 1.
TEST(NetbayTimes, TheTargetIsTheFirstFlaggedWaypointAndTheLandingTheLast) {
    struct Case {
        std::vector<int16_t> flags;
        int target, last;
    } cases[] = {{{}, -1, -1}, {{0, 0, 0}, -1, 2}, {{0, 1, 0, 1}, 1, 3}, {{2}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.size());
        AircraftMissionRecord flight{};
        flight.waypointCount = static_cast<int16_t>(c.flags.size());
        for (size_t i = 0; i < c.flags.size(); ++i) flight.waypoints[i].objective = c.flags[i];
        const NetbayWaypoints w = netbayWaypoints(flight);
        EXPECT_EQ(w.target, c.target);
        EXPECT_EQ(w.last, c.last);
    }
}

// The doubles reach the screen by two routes. SetUp registers the menu, network and text doubles
// by name with the core's interface manager, and start() sets the screen's own txt, net and msn
// pointers. The mission double takes only the second route.
class NetbaypageTest : public ::testing::Test {
protected:
    void SetUp() override {
        txt.namesAsTexts = true;
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&txt), nullptr));
        mnu.setItemPart(NetbaypageScreen::kSummaryItem, kItemTextArea, static_cast<MenuTextArea*>(&summary));
        mnu.setItemPart(NetbaypageScreen::kPlayerAreaItem, kItemTextArea,
                        static_cast<MenuTextArea*>(&players));
        mnu.setItemPart(NetbaypageScreen::kFlyItem, kItemDestination, &summary);
        msn.missionData = &mission;
        // The local player's block starts as zeros at full size. The launch test reads it back at
        // its end to see which state the client wrote.
        net.playerData.assign(kMpPlayerDataSize, 0);
        net.inSession = 1;
    }
    void TearDown() override {
        core.im().imUnregisterInterface("TXT");
        core.im().imUnregisterInterface("NET");
        core.im().imUnregisterInterface("MNU");
    }
    // The record keeps a bare pointer to the serialised block. The bytes belong to `owned`, which
    // lives as long as the fixture, so removing a player with pop_back() neither frees nor leaks
    // them.
    void addPlayer(uint32_t id, int32_t state) {
        auto* bytes = new uint8_t[kMpPlayerDataSize];
        owned.emplace_back(bytes);
        MultiplayerPlayerData data;
        data.state = state;
        mpWrite(data, bytes);
        PlayerRecord p{};
        p.block.data = bytes;
        p.block.dataSize = kMpPlayerDataSize;
        p.transportId = id;
        net.players.push_back(p);
    }
    // The pointers have to be in place before InitMenuCode runs. The options and aircraftTypes
    // members stay null, so these tests also cover a screen without them.
    void start(NetbaypageScreen& screen) {
        screen.txt = &txt;
        screen.net = &net;
        screen.msn = &msn;
        screen.InitMenuCode();
    }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingNet net;
    testkit::RecordingMsn msn;
    testkit::TableTxt txt;
    testkit::NotedTextArea summary, players;
    MissionData mission;
    std::vector<std::unique_ptr<uint8_t[]>> owned;
};

// The fly item is followed through four stages: a host alone, a second player still on the
// co-operative screen, that player in the hangar, and that player gone back. The last stage must
// not disable the item again. The host's launch and a client's reaction to it follow.
TEST_F(NetbaypageTest, TheHostsFlyWaitsForEveryPlayerInTheHangarAndThenStaysEnabled) {
    net.host = 1;
    addPlayer(1, kMpInHangar);
    {
        NetbaypageScreen alone;
        start(alone);
        EXPECT_EQ(alone.flyEnabled, 1);  // a host alone flies at once
        alone.ExitMenuCode();
    }
    addPlayer(2, kMpOnCoopScreen);
    NetbaypageScreen screen;
    start(screen);
    EXPECT_EQ(screen.flyEnabled, 0);
    for (int i = 0; i < 10; ++i) screen.Update();
    EXPECT_EQ(screen.flyEnabled, 0);
    // Player 2 is replaced by a record with the same id and a new state, which stands for one
    // player moving between screens.
    net.players.pop_back();
    addPlayer(2, kMpInHangar);
    for (int i = 0; i < 10; ++i) screen.Update();
    EXPECT_EQ(screen.flyEnabled, 1);
    net.players.pop_back();
    addPlayer(2, kMpOnCoopScreen);
    for (int i = 0; i < 10; ++i) screen.Update();
    EXPECT_EQ(screen.flyEnabled, 1);
    // The launch: every other player follows the session's launch flag.
    mnu.clickedItem = NetbaypageScreen::kFlyItem;
    // The message needs only its type, because the clicked item is set on the menu double
    // beforehand.
    InputMessage click{};
    click.type = kControlMouseButton;
    screen.InputEvent(&click);
    EXPECT_EQ(net.countOf("netSetGameLaunched"), 1);
    EXPECT_EQ(screen.leaving, 1);
    screen.ExitMenuCode();
    // The client runs on the network double that the host has just launched, so its first Update
    // already finds the session launched.
    net.host = 0;
    NetbaypageScreen client;
    start(client);
    // The host's own messages are dropped first, so the expected count of one covers the client's
    // Update alone.
    mnu.posted.clear();
    client.Update();
    ASSERT_EQ(mnu.posted.size(), 1u);
    EXPECT_EQ(mnu.posted[0].type, MENU_EXIT);
    EXPECT_EQ(mpReadPlayerData(net.playerData.data(), kMpPlayerDataSize).state, kMpLaunched);
    client.ExitMenuCode();
}

// Each case lists texts that must appear and texts that must not. No waypoints leaves just the
// take-off time, unflagged waypoints add the landing, and a flagged one adds the time on target.
// With a player flight of -1 the objective row stays, although the mission still holds a flight.
TEST_F(NetbaypageTest, TheSummaryShowsTheTimesTheFlightHasAndNothingWithoutAFlight) {
    struct Case {
        std::vector<int16_t> flags;
        int playerFlight;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {{}, 0, {"TXT_MENU_TAKE_OFF", "Red"}, {"TXT_MENU_TIME_ON_TARGET", "TXT_MENU_LANDING"}},
        {{0, 0}, 0, {"TXT_MENU_TAKE_OFF", "TXT_MENU_LANDING"}, {"TXT_MENU_TIME_ON_TARGET"}},
        {{0, 1, 0}, 0, {"TXT_MENU_TAKE_OFF", "TXT_MENU_TIME_ON_TARGET", "TXT_MENU_LANDING"}, {}},
        {{0, 1, 0}, -1, {"TXT_MENU_MISSION_OBJECTIVE"}, {"TXT_MENU_CALLSIGN", "TXT_MENU_TAKE_OFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.size());
        mission.aircraftMissions.listClear();
        AircraftMissionRecord* flight = aircraftMissionCreate();
        ASSERT_NE(flight, nullptr);
        std::strcpy(flight->name, "Red");
        flight->waypointCount = static_cast<int16_t>(c.flags.size());
        for (size_t i = 0; i < c.flags.size(); ++i) flight->waypoints[i].objective = c.flags[i];
        mission.aircraftMissions.listAppend(flight);
        mission.playerMissionIndex = c.playerFlight;
        // The text area double outlives each screen, so text left from the previous case could
        // satisfy or spoil the searches below.
        summary.shown.clear();
        NetbaypageScreen screen;
        start(screen);
        for (const char* text : c.shown) EXPECT_NE(summary.shown.find(text), std::string::npos) << text;
        for (const char* text : c.hidden) EXPECT_EQ(summary.shown.find(text), std::string::npos) << text;
        screen.ExitMenuCode();
        // The list lets go of the record before it is destroyed, so the mission is not left
        // pointing at freed memory when the next case begins.
        mission.aircraftMissions.listClear();
        missionRecordDestroy(flight);
    }
}

}  // namespace
