// The multiplayer debriefings over the recording NET and MNU: when fly-again opens on host and client,
// the chat entry taking a typed letter and sending its line, the buttons' menus and the two pages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "missions/debrief/net_debrief.h"
#include "missions/debrief/tests/debrief_fixture.h"
#include "missions/netplay/mp_messages.h"
#include "missions/netplay/mp_screen_helpers.h"
#include "support/interfaces/opt.h"
#include "support/module_globals.h"
#include "testing/recording_net.h"

namespace debrieftest {
namespace {

// The chat entry line: the edit part and its control.
class ChatEntry final : public MenuEdit, public MenuControl {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void Clear() override { text.clear(); }
    void SetText(const char* t) override { text = t != nullptr ? t : ""; }
    void GetText(char* buffer, int size) override { strCopy(buffer, text.c_str(), size); }
    void SetMousePosition(int, int) override {}
    int IsMouseOver() override { return 0; }
    // Only notes the key code and leaves the text alone, so tests set text themselves when a line
    // is to be sent.
    int HandleInput(const InputMessage* message) override {
        keys.push_back(message->code);
        return 1;
    }
    int IsTabSelectable() override { return 1; }
    int IsSticky() override { return 0; }
    void SetMouseOver(int) override {}
    void SetMouseDown(int) override {}
    void SetSelected(int flag) override { selected = flag; }
    void SetShowHelp(int) override {}
    void SetShowInfo(int) override {}
    void SetShowDisabledInfo(int) override {}
    // Tells the screen whether the entry already holds the input; a test sets the flag directly to
    // play that state.
    int IsSelected() override { return selected; }
    void PlaySelectionSound() override {}
    void SetHelpText(const char*) override {}
    void SetInfoText(const char*) override {}

    std::string text;
    std::vector<int32_t> keys;
    int active = 0;
    int selected = 0;
};

InputMessage keyDown(int32_t code) { return InputMessage{kControlKey, 0, code, 1}; }

// Adds to DebriefTest a recording NET, the texts registered as TXT and the menu items of the
// multiplayer pages. Players are added with addPlayer() before open() builds and opens a screen;
// setState() followed by frames() then lets the screen see a player change state.
class NetDebriefTest : public DebriefTest {
public:
    void SetUp() override {
        DebriefTest::SetUp();
        // The interfaces are registered by name before a screen is built and taken out again in
        // TearDown only after the screen is gone.
        ASSERT_EQ(core.im().imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr), 1);
        ASSERT_EQ(core.im().imRegisterInterface("TXT", static_cast<TxtInterface*>(&texts), nullptr), 1);
        core.dir.write("Debrief.ini",
                       "[DebriefText]\r\nLeftColPosition=10,20\r\nRightColPosition=300,20\r\n"
                       "[Navigation]\r\nFrontpage=Front\r\nMainMenu=Main\r\nConnectScreen=Connect\r\n"
                       "CoopScreen=Coop\r\nDogfightScreen=Dogfight\r\n"
                       "[DogfightDebrief]\r\nScoresLeftPosition=20,30\r\nScoresRightPosition=400,30\r\n"
                       "WeaponStatsTitleOffset=300\r\nStatWeaponOffset=20\r\nStatFiredOffset=300\r\n"
                       "StatHitOffset=360\r\nStatPercentOffset=440\r\nStatKillsOffset=500\r\n");
        menuIni = std::make_unique<IniFile>("Debrief.ini", 0, 0, kIniReadReserve);
        mnu.menuIni = menuIni.get();
        mnu.setItemPart(1, kItemTextButton, static_cast<MenuHotSpot*>(&system));
        mnu.setItemPart(4, kItemTextButton, static_cast<MenuHotSpot*>(&again));
        mnu.setItemPart(10, kItemTextArea, static_cast<MenuTextArea*>(&chat));
        // Item 11 has two parts, both served by the same ChatEntry. Its two bases lie at different
        // addresses, so each cast picks the base that belongs to the part being set.
        mnu.setItemPart(11, kItemEdit, static_cast<MenuEdit*>(&entry));
        mnu.setItemPart(11, kItemControl, static_cast<MenuControl*>(&entry));
        mnu.setItemPart(12, kItemTextArea, static_cast<MenuTextArea*>(&playerList));
        mnu.setItemPart(15, kItemText, static_cast<MenuText*>(&session));
        mnu.setItemPart(16, kItemTextArea, static_cast<MenuTextArea*>(&page));
        net.inSession = 1;
        net.sessionName = "Friday Night";
        // The local player's own data block, full size and zeroed, which the tests read and write
        // in the wire layout.
        net.playerData.assign(kMpPlayerDataSize, 0);
        texts.byIndex[kMpStatusTextFile] = {{3, "Flying"}, {4, "Down"}, {5, "Debriefing"}};
    }
    void TearDown() override {
        // The screen is closed, then destroyed, and only then do NET and TXT disappear from under
        // it.
        if (open_ != nullptr) open_->ExitMenuCode();
        screen.reset();
        core.im().imUnregisterInterface("NET");
        core.im().imUnregisterInterface("TXT");
        DebriefTest::TearDown();
    }
    // A player in a state (the record keeps its own data).
    void addPlayer(const char* name, int32_t state) {
        MultiplayerPlayerData d;
        d.state = state;
        // The record holds a raw pointer to these bytes. Moving the unique_ptr into playerData_
        // leaves the array where it is, so the pointer stays good even when the vector grows.
        auto bytes = std::make_unique<uint8_t[]>(kMpPlayerDataSize);
        mpWrite(d, bytes.get());
        PlayerRecord r{};
        std::strcpy(r.block.name, name);
        r.block.data = bytes.get();
        r.block.dataSize = kMpPlayerDataSize;
        playerData_.push_back(std::move(bytes));
        net.players.push_back(r);
    }
    // Rewrites the bytes the player's record points to, so the change is there at the next read of
    // the list. The index is the order of the addPlayer() calls, and the fields other than state
    // go back to their defaults.
    void setState(size_t player, int32_t state) {
        MultiplayerPlayerData d;
        d.state = state;
        mpWrite(d, playerData_[player].get());
    }
    // Builds the screen, hands it to the fixture and opens it. Storing it destroys the previous
    // screen without closing it, so a test that opens a second one must call ExitMenuCode on the
    // first beforehand.
    template <typename Screen>
    Screen& open() {
        auto made = std::make_unique<Screen>(services);
        Screen& s = *made;
        screen = std::move(made);
        s.InitMenuCode();
        open_ = &s;
        return s;
    }
    // Ten frames: the player list is read again on the tenth.
    void frames() {
        for (int i = 0; i < 10; ++i) open_->Update();
    }
    // The item goes into mnu.clickedItem before the click is sent, because the message does not
    // carry it.
    void press(int item) {
        mnu.clickedItem = item;
        const InputMessage message = click();
        open_->InputEvent(&message);
    }

    testkit::RecordingNet net;
    std::unique_ptr<IniFile> menuIni;
    PageButton system, again;
    ChatEntry entry;
    RecordingTextArea chat, playerList, page;
    RecordingTitle session;
    std::unique_ptr<NetDebriefScreen> screen;
    NetDebriefScreen* open_ = nullptr;
    // Owns the bytes that net.players points to, so the two lists are filled and cleared together.
    std::vector<std::unique_ptr<uint8_t[]>> playerData_;
};

TEST_F(NetDebriefTest, CoopFlyAgainOpensOnTheHostWhenAllAreBackAndOnAClientWhenOneLeftAfterwards) {
    // The other player's state at the opening and after each ten frames; fly-again's flag after each.
    struct Case {
        // State 5 means being in the debriefing, and Alice is in it throughout. The host's button
        // opens once Bob is in it too. A client needs two steps: both seen at 5, then one of them
        // elsewhere. In the last case 3 and 7 come too early, 5 completes the first step and 1 the
        // second.
        int host;
        int32_t atOpen;
        std::vector<int32_t> later;
        int enabledAtOpen;
        std::vector<int> enabled;
    } cases[] = {
        {1, 5, {5}, 1, {1}},
        {1, 3, {3, 5}, 0, {0, 1}},
        // A client: everybody seen back, then the host leaves the debriefing.
        {0, 5, {5, 7}, 0, {0, 1}},
        // A client that never saw everybody back ignores a player not in the debriefing.
        {0, 3, {3, 7, 5, 1}, 0, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("host " + std::to_string(c.host) + " open " + std::to_string(c.atOpen));
        // The old screen is closed while its players still exist, and the records go before the
        // bytes they point to.
        if (open_ != nullptr) open_->ExitMenuCode();
        net.players.clear();
        playerData_.clear();
        addPlayer("Alice", 5);
        addPlayer("Bob", c.atOpen);
        net.host = c.host;
        // Starts out enabled, so a 0 after opening proves that the screen itself turned the button
        // off.
        again.enabled = 1;
        auto& coop = open<DebriefNetsortieClass>();
        EXPECT_EQ(again.enabled, c.enabledAtOpen);
        // Clearing the launched flag is the host's job; a client must leave it alone.
        EXPECT_EQ(net.countOf("netClearGameLaunched"), c.host ? 1 : 0);
        // Drops the calls made while opening, so the netUpdate count below covers the frames
        // alone.
        net.calls.clear();
        for (size_t i = 0; i < c.later.size(); ++i) {
            // Index 1 is Bob, the second player added.
            setState(1, c.later[i]);
            frames();
            EXPECT_EQ(again.enabled, c.enabled[i]) << "step " << i;
        }
        // One netUpdate for each frame, ten frames to a step.
        EXPECT_EQ(net.countOf("netUpdate"), static_cast<int>(10 * c.later.size()));
        // The screen has put the local player's own state at 5, which is how the others see that
        // this player is back.
        EXPECT_EQ(mpReadPlayerData(net.playerData.data(), kMpPlayerDataSize).state, 5);
        (void)coop;
    }
}

TEST_F(NetDebriefTest, ALetterFocusesTheChatEntryAndItsLineGoesToEveryPlayer) {
    open<DebriefNetmeleeClass>();
    EXPECT_EQ(entry.active, 1);
    texts.printableKeys = 1;
    const InputMessage letter = keyDown(0x1E);  // A
    // The key that moves the focus must also be passed on to the entry, or the first letter typed
    // would be lost.
    EXPECT_EQ(open_->InputEvent(&letter), 1);
    EXPECT_EQ(mnu.countOf("mnuFocusItem"), 1);
    EXPECT_EQ(entry.keys, std::vector<int32_t>{0x1E});
    // Once the entry holds the input the menu hands it the keys itself.
    entry.selected = 1;
    open_->InputEvent(&letter);
    EXPECT_EQ(mnu.countOf("mnuFocusItem"), 1);
    EXPECT_EQ(entry.keys.size(), 1u);

    // Item 11 is the entry: its notification sends the line and then clears the text, so the next
    // notification finds nothing to send.
    entry.text = "good fight";
    open_->Notify(11);
    EXPECT_EQ(net.countOf("netSendChat good fight -1 -1"), 1);
    EXPECT_EQ(entry.text, "");
    open_->Notify(11);  // an empty line is not sent
    // A notification from another item sends nothing either.
    open_->Notify(3);
    EXPECT_EQ(net.countOf("netSendChat good fight -1 -1"), 1);
}

TEST_F(NetDebriefTest, FlyAgainReturnsToTheModesScreenAndLeaveQuitsOnlyALobbyLaunchedRun) {
    // A type of -1 stands for a button that posts no message. Item 4 names the mode's own screen
    // as default menu and switches with -1; item 5 switches to 5 in an ordinary run but exits with
    // 2 when a lobby launched the program.
    struct Case {
        bool dogfight;
        bool lobby;
        int item;
        std::string defaultMenu;
        int type, value;
    } cases[] = {
        {false, false, 4, "Coop", MENU_SWITCH, -1},
        {true, false, 4, "Dogfight", MENU_SWITCH, -1},
        {true, false, 5, "", MENU_SWITCH, 5},
        {false, true, 5, "", MENU_EXIT, 2},
        {true, false, 2, "", -1, 0},
    };
    OptInterface* opt = core.acquire<OptInterface>("OPT");
    ASSERT_NE(opt, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dogfight) + " " + std::to_string(c.lobby) + " item " +
                     std::to_string(c.item));
        // The options are written and loaded before the screen opens, so the lobby setting is in
        // place by the time the button is pressed.
        core.dir.write("Options.ini", c.lobby ? "[MultiplayerOptions]\r\nLobbyLaunched=TRUE\r\n" : "");
        ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
        // Closing comes before the recorders are cleared, so nothing the old screen does on its
        // way out counts for the new case.
        if (open_ != nullptr) open_->ExitMenuCode();
        mnu.history.clear();
        mnu.posted.clear();
        mnu.defaultMenu.clear();
        if (c.dogfight)
            open<DebriefNetmeleeClass>();
        else
            open<DebriefNetsortieClass>();
        // Opening alone builds this path back: the mode's entry page, then the connect screen.
        EXPECT_EQ(mnu.history, (std::vector<std::string>{c.dogfight ? "Main" : "Front", "Connect"}));
        // These pages write to item 16 instead of the base's page, so the base's text area, title
        // and page buttons are hidden and the system button is disabled.
        EXPECT_EQ(system.enabled, 0);
        EXPECT_EQ(area.active, 0);
        EXPECT_EQ(title.visible, 0);
        for (const PageButton& b : buttons) EXPECT_EQ(b.active, 0);
        press(c.item);
        EXPECT_EQ(mnu.defaultMenu, c.defaultMenu);
        if (c.type < 0) {
            EXPECT_TRUE(mnu.posted.empty());
            continue;
        }
        ASSERT_EQ(mnu.posted.size(), 1u);
        EXPECT_EQ(mnu.posted[0].type, c.type);
        EXPECT_EQ(mnu.posted[0].value, c.value);
    }
    // Matches the acquire above the loop.
    core.release("OPT", opt);
}

TEST_F(NetDebriefTest, TheCoopPageShowsTheMissionItsTimeRatingAndScore) {
    std::snprintf(data.name, sizeof data.name, "Operation Gannet");
    std::snprintf(data.summary, sizeof data.summary, "Strike the bridge");
    // The mission clock would read 01:12:05. The flight time of 3725.9 s is 3600 + 120 + 5.9,
    // shown as 01:02:05 with the fraction cut off.
    status.endMissionTime = 3725.9f + 600.0f;  // from the mission's start offset
    status.playerFlightTime = 3725.9f;
    status.result = 2;
    status.score = 140;
    texts.byIndex[kDebriefTextFile] = {{12, "Mission"}, {14, "Summary"}, {19, "Time"},
                                       {15, "Outcome"}, {16, "Rating"},  {17, "Score"}};
    texts.byKey[kDebriefTextFile] = {{"TXT_MENU_MISSION_RATING_2", "Success"}};
    addPlayer("Alice", 5);
    open<DebriefNetsortieClass>();
    EXPECT_EQ(session.title, "Friday Night");
    // Values stand in the right column at x 300 and their labels in the left one at x 10, as set
    // in the INI.
    const std::vector<std::string> values = page.column(300);
    ASSERT_GE(values.size(), 5u);
    EXPECT_EQ(values[0], "Operation Gannet");
    EXPECT_EQ(values[1], "Strike the bridge");
    EXPECT_EQ(values[2], "01:02:05");
    // Rating and score are taken from the end, so the check holds however many outcome values come
    // before them.
    EXPECT_EQ(values[values.size() - 2], "Success");
    EXPECT_EQ(values.back(), "140");
    EXPECT_EQ(page.column(10),
              (std::vector<std::string>{"Mission", "Summary", "Time", "Outcome", "Rating", "Score"}));
    EXPECT_EQ(area.written.size(), 0u);  // nothing on the base's page
}

// A flight that ended before its start (the host left while the client waited for it) ends with its
// mission clock still short of the start and no time flown: not a day less two minutes. A count of
// time flown below zero reads as none too.
TEST_F(NetDebriefTest, AFlightEndedBeforeItsStartShowsNoTimeFlown) {
    status.endMissionTime = -120.0f;
    // Both clocks are below zero, so the expected 00:00:00 cannot come from reading the other one.
    status.playerFlightTime = -120.0f;
    texts.byIndex[kDebriefTextFile] = {{19, "Time"}};
    addPlayer("Alice", 5);
    open<DebriefNetsortieClass>();
    const std::vector<std::string> values = page.column(300);
    ASSERT_GE(values.size(), 3u);
    // Index 2 is the time, after the mission's name and summary.
    EXPECT_EQ(values[2], "00:00:00");
}

TEST_F(NetDebriefTest, TheDogfightPageShowsScoreKillsLossesRatioAndTheWeapons) {
    // The page takes score, kills and losses from the player's own network data, not from the
    // mission status.
    MultiplayerPlayerData own;
    own.state = 3;
    own.score = 300;
    own.kills = 25;
    own.losses = 2;
    mpWrite(own, net.playerData.data());
    // The session clock would read 00:03:00; the 95.5 s flown read 00:01:35.
    status.endFlightClock = 180.0f;  // the session's clock, respawns and all
    status.playerFlightTime = 95.5f;
    texts.byKey["MenuText.str"] = {{"TXT_MENU_PILOTKILLSTEXT", "Kills"},
                                   {"TXT_MENU_PILOTSHOTDOWNTEXT", "Shot down"},
                                   {"TXT_MENU_PILOTRATIOTEXT", "Ratio"},
                                   {"TXT_MENU_RATIO_FORMAT", "%s : %s"},
                                   {"TXT_MENU_NA", "n/a"}};
    texts.byIndex[kStatsTextFile] = {{0, "Weapons"}, {2, "Weapon"}, {3, "Fired"}, {4, "Hits"},
                                     {5, "%"},       {6, "Kills"},  {7, "-"},     {8, "None"}};
    sources.guns = {{0, "Cannon"}, {3, "Tail gun"}};
    sources.stores = {{1, "Dart"}};
    // The pilot's cannon (shots marked as a fixed gun's) and the tail gunner's flexible gun (marked 0):
    // the gunner's 40 rounds and their hit are not the player's.
    MissionEvent cannon = event(kMissionEventBurst, 100, -1, 0, 40);
    cannon.reporterValue = 1;
    logEvents({event(kMissionEventWeaponLaunched, 100, 200, 1), cannon,
               event(kMissionEventBurst, 100, -1, 3, 40), event(kMissionEventBulletHit, 100, 200, 0),
               event(kMissionEventBulletHit, 100, 200, 0), event(kMissionEventBulletHit, 100, 200, 3),
               event(kMissionEventWeaponHit, 100, 200, 1), event(kMissionEventKill, 100, 200, 1),
               event(kMissionEventEjection, 100, -1, 0)});
    open<DebriefNetmeleeClass>();
    // The ratio is brought to one loss and rounded: 25 kills to 2 losses is 12.5, shown as 13 : 1.
    EXPECT_EQ(page.column(400), (std::vector<std::string>{"300", "00:01:35", "25", "2", "13 : 1"}));
    EXPECT_EQ(page.column(20),
              (std::vector<std::string>{"", "", "Kills", "Shot down", "Ratio", "Weapon", "Cannon", "Dart"}));
    // The INI puts the section title and the fired column both at x 300, so the title comes first
    // here. The tail gun gets no row.
    EXPECT_EQ(page.column(300), (std::vector<std::string>{"Weapons", "Fired", "40", "1"}));
    EXPECT_EQ(page.column(360), (std::vector<std::string>{"Hits", "2", "1"}));
    // Two cannon hits from 40 rounds make 5.0%, and one Dart launched and hit makes 100%.
    EXPECT_EQ(page.column(440), (std::vector<std::string>{"%", "5.0%", "100%"}));
    EXPECT_EQ(page.column(500), (std::vector<std::string>{"Kills", "0", "1"}));
    EXPECT_EQ(texts.loaded[kStatsTextFile], 1);  // the page's own load undone; the base's stays

    // No kills and no losses: the not-applicable text; no weapon used: the "none" line.
    own.kills = own.losses = 0;
    mpWrite(own, net.playerData.data());
    // With the count at 0 the events logged above no longer take part.
    status.eventCount = 0;
    open_->ExitMenuCode();
    // The recorded page keeps its text across openings, so the first page is wiped before the
    // second is written.
    page.Clear();
    open<DebriefNetmeleeClass>();
    // The ratio is the last value of its column, and with both counts at 0 there is nothing to
    // divide.
    EXPECT_EQ(page.column(400).back(), "n/a");
    EXPECT_EQ(page.column(20).back(), "None");
}

}  // namespace
}  // namespace debrieftest
