// The lobby screen and the host-game popup on the host core, with the menu system (items by id),
// the network layer and the text manager (every text its own name) as doubles, and the lists as LIST
// items of the menu system's own code. The option file is an INI of the test's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Lobbypage/lobbypage_screen.h"
#include "menus/Servesetupbox/servesetupbox_screen.h"
#include "menus/Shellui/list_item.h"
#include "menus/netsetup/screen_items.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/recording_mnu.h"
#include "testing/recording_net.h"
#include "testing/scripted_clk.h"
#include "testing/table_txt.h"

namespace {

// Each test gets its own core, doubles and option file. Only the menu system is registered with
// the interface manager; the tests put the other interfaces into the screens' members. The session
// list is static and not part of the fixture, so tests that fill it also have to leave it empty.
class LobbyScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        txt.namesAsTexts = true;
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        options = new IniFile(core.dir.file("Options.ini").c_str(), 1, 1, 8192);
    }
    void TearDown() override {
        // Still null when the assertion in SetUp failed before the file was opened; deleting null
        // does nothing.
        delete options;
        core.im().imUnregisterInterface("MNU");
    }
    void give(int id, testkit::ListField& field) {
        // The part is handed over as a MenuList pointer, the type the screens use for their list
        // items, and not as a pointer to the concrete field.
        mnu.setItemPart(id, kItemList, static_cast<MenuList*>(&*field));
    }
    // Compares the whole recorded text, arguments included, but neither the order nor the number
    // of calls; countOf serves for numbers.
    bool called(const std::string& call) const {
        for (const std::string& c : net.calls)
            if (c == call) return true;
        return false;
    }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingNet net;
    testkit::TableTxt txt;
    IniFile* options = nullptr;
};

TEST_F(LobbyScreensTest, TheStoredColourIsLimitedToTheSixteenColours) {
    struct Case {
        int stored;
        int selected;
        uint32_t value;
    } cases[] = {{20, 15, 0xFF3FDDCEu}, {-3, 0, 0xFFFF0000u}, {6, 6, 0xFFFF6B00u}};
    // A stored 20 is limited to 15 and -3 to 0, while 6 passes unchanged. The values also pin the
    // cutting of fractions: for index 15, 0.25 * 255 = 63.75 gives 0x3F, 0.87 * 255 = 221.85 gives
    // 0xDD and 0.81 * 255 = 206.55 gives 0xCE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testkit::ListField colors;
        give(LobbypageScreen::kColorItem, colors);
        options->iniSetInt("Multiplayer", "PlayerColor", c.stored);
        // Emptied for each case, so that a match can only come from this case's screen.
        net.calls.clear();
        LobbypageScreen screen;
        screen.txt = &txt;
        screen.net = &net;
        screen.options = options;
        screen.InitMenuCode();
        EXPECT_EQ((*colors).GetCount(), 16);
        EXPECT_EQ((*colors).GetSelection(), c.selected);
        // The expected call spells the colour as a decimal number, hence to_string and not the
        // hexadecimal form of the table.
        EXPECT_TRUE(called("netSetPlayerColor " + std::to_string(c.value)));
        EXPECT_TRUE(called("netEnterLobby"));
        screen.ExitMenuCode();
    }
}

TEST_F(LobbyScreensTest, TheListRefreshesOnceAfterTheStartDelayAndInputRestartsTheCountdown) {
    IniFile menu(core.dir.file("Lobby.ini").c_str(), 1, 1, 4096);
    menu.iniSetInt("SessionListData", "RefreshRate", 5000);
    menu.iniSetInt("SessionListData", "StartDelay", 1000);
    mnu.menuIni = &menu;
    testkit::ScriptedClk clk;
    // Each Update sees a frame of 0.3 s, that is 300 ms.
    clk.frameTimes = {0.3f};
    clk.clkTick();
    LobbypageScreen screen;
    screen.txt = &txt;
    screen.net = &net;
    screen.clk = &clk;
    screen.options = options;
    screen.InitMenuCode();
    // Three frames bring the countdown from 1000 to 100, so one more without input would start the
    // refresh.
    screen.Update();
    screen.Update();
    screen.Update();  // 900 ms without input
    InputMessage key{};
    key.type = kControlKey;
    screen.InputEvent(&key);                       // back at the refresh rate
    // The key put the countdown back to 5000, and 16 frames leave 200. The seventeenth takes it to
    // -100 and refreshes; the eighteenth finds the pending flag already cleared.
    for (int i = 0; i < 16; ++i) screen.Update();  // 4800 ms
    EXPECT_EQ(net.countOf("netEnumSessions"), 0);
    screen.Update();
    screen.Update();  // past 5000 ms: the one refresh
    EXPECT_EQ(net.countOf("netEnumSessions"), 1);
    // Forty frames are 12000 ms, more than twice the refresh rate, so a repeating timer would show
    // up here.
    for (int i = 0; i < 40; ++i) screen.Update();
    EXPECT_EQ(net.countOf("netEnumSessions"), 1);  // later refreshes come from the items only
    // The item refreshes at once, whatever the countdown says.
    screen.Notify(LobbypageScreen::kRefreshItem);
    EXPECT_EQ(net.countOf("netEnumSessions"), 2);
    screen.ExitMenuCode();
    // menu is a local of this test and is destroyed before the fixture's double, which must not
    // keep its address.
    mnu.menuIni = nullptr;
}

TEST_F(LobbyScreensTest, ASessionAnsweringTwiceIsCollectedOnceAndNoPeerPointerIsKept) {
    const char data[4] = {1, 2, 3, 4};
    auto session = [&](const char* name, const char* address) {
        SessionInfo s{};
        s.version = "1.0";
        s.name = name;
        s.hostAddress = address;
        s.maxPlayers = 8;
        s.currentPlayers = 1;
        s.status = 1;
        // Filled in as a real answer might be, although CollectedSession has no member that could
        // take the pointer.
        s.data = data;
        s.dataSize = 4;
        return s;
    };
    // The list is static, so entries left by another test would upset the counts.
    LobbypageScreen::sessions().clear();
    const SessionInfo answers[] = {session("Dusk Patrol", "10.0.0.5"), session("dusk patrol", "10.0.0.5"),
                                   session("Dusk Patrol", "10.0.0.9"), session("Dawn Patrol", "10.0.0.5"),
                                   session("Dawn Patrol", ""),         session("Dawn Patrol", "")};
    // Of the six answers, the second repeats the first in other letter case and the sixth repeats
    // the fifth, which leaves four.
    for (const SessionInfo& s : answers) LobbypageScreen::collect(&s);
    ASSERT_EQ(LobbypageScreen::sessions().size(), 4u);  // the last two: one session without an address
    // Entries keep the order of arrival. The same name at another address is a session of its own,
    // and so is another name at the same address.
    EXPECT_EQ(LobbypageScreen::sessions()[1].hostAddress, "10.0.0.9");
    EXPECT_EQ(LobbypageScreen::sessions()[2].name, "Dawn Patrol");
    LobbypageScreen::sessions().clear();
}

// An answer's texts are another machine's: the list keeps them escaped, so that the session list, the
// status line and the log show no control character of theirs.
TEST_F(LobbyScreensTest, AnAnswersTextsAreCollectedEscaped) {
    SessionInfo s{};
    s.version = "1.0\x1B[2J";
    s.name = "Dusk\nAirhost: forged\xE2\x80\xAE";
    s.hostAddress = "10.0.0.5\x9B";
    s.maxPlayers = 8;
    s.status = 1;
    LobbypageScreen::sessions().clear();
    LobbypageScreen::collect(&s);
    ASSERT_EQ(LobbypageScreen::sessions().size(), 1u);
    const CollectedSession& c = LobbypageScreen::sessions()[0];
    // Control bytes below 0x20 appear as a caret and the character 0x40 higher: 0x1B becomes ^[
    // and the newline 0x0A becomes ^J. The three UTF-8 bytes E2 80 AE form one character and give
    // one mark, while the lone byte 9B, which is not valid UTF-8 by itself, is shown by its value.
    EXPECT_EQ(c.version, "1.0^[[2J");
    EXPECT_EQ(c.name, "Dusk^JAirhost: forged<U+202E>");
    EXPECT_EQ(c.hostAddress, "10.0.0.5<9B>");
    LobbypageScreen::sessions().clear();
}

TEST_F(LobbyScreensTest, AFailedJoinShowsTheBoxOfItsResultUnlessThePasswordPromptWasCancelled) {
    struct Case {
        int passwordFlag;
        int promptAnswer;
        int32_t result;
        const char* box;  // none: nullptr
    } cases[] = {
        {0, 1, kJoinNotFound, "mnuMessageBox TXT_MENU_ERR_NOT_FOUND 1"},
        {0, 1, kJoinClosed, "mnuMessageBox TXT_MENU_ERR_CLOSED 1"},
        {0, 1, kJoinFull, "mnuMessageBox TXT_MENU_ERR_FULL 1"},
        {0, 1, kJoinConnectFailed, "mnuMessageBox TXT_MENU_ERR_OTHER 1"},
        {1, 1, kJoinNotFound, "mnuMessageBox TXT_MENU_ERR_NOT_FOUND 1"},
        {1, 0, kJoinNotFound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        LobbypageScreen screen;
        screen.txt = &txt;
        screen.net = &net;
        screen.options = options;
        screen.InitMenuCode();
        SessionInfo s{};
        s.version = "";
        s.name = "Dusk Patrol";
        s.hostAddress = "10.0.0.5";
        s.passwordFlag = c.passwordFlag;
        s.maxPlayers = 8;
        s.status = 1;
        LobbypageScreen::collect(&s);
        // Set directly instead of through Notify, so showSession's checks play no part and the
        // join is reached in every case.
        screen.selectedSession = 0;
        net.joinResult = c.result;
        mnu.inputBoxResult = c.promptAnswer;
        // Set-up has recorded calls of its own, and only those made by join are to be examined.
        mnu.calls.clear();
        net.calls.clear();
        screen.join();
        std::vector<std::string> boxes;
        // Keeps the calls that begin with the error prefix, which leaves out the box shown while
        // connecting.
        for (const std::string& call : mnu.calls)
            if (call.rfind("mnuMessageBox TXT_MENU_ERR", 0) == 0) boxes.push_back(call);
        EXPECT_EQ(boxes, c.box != nullptr ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        // The prompt's answer doubles as the expected number of attempts: only the cancelled
        // prompt has 0, and it stops before the network is asked. Sessions without a password
        // never prompt and carry 1.
        EXPECT_EQ(net.countOf("netJoinSession"), c.promptAnswer);
        EXPECT_TRUE(LobbypageScreen::sessions().empty());  // the list is cleared
        screen.ExitMenuCode();
    }
}

TEST_F(LobbyScreensTest, ThePopupReadsTheMostPlayersAsTwoToSixteen) {
    struct Case {
        int stored;
        int selection;
    } cases[] = {{40, 14}, {1, 0}, {16, 14}, {15, 13}};
    // Row 0 stands for two players, so the row is the limited number minus 2: 40 becomes 16 and
    // row 14, 1 becomes 2 and row 0, and 15 gives row 13. Two to sixteen makes 15 rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testkit::ListField access, type, players;
        give(ServesetupboxScreen::kSessionTypeItem, access);
        give(ServesetupboxScreen::kGameTypeItem, type);
        give(ServesetupboxScreen::kMaxPlayersItem, players);
        options->iniSetInt("Multiplayer", "MaxPlayers", c.stored);
        ServesetupboxScreen popup;
        popup.txt = &txt;
        popup.net = &net;
        popup.options = options;
        popup.InitMenuCode();
        EXPECT_EQ((*players).GetCount(), 15);
        EXPECT_EQ((*players).GetSelection(), c.selection);
        popup.ExitMenuCode();
    }
    // The log is not emptied between the cases, so this holds as soon as one of the popups has
    // left the lobby.
    EXPECT_TRUE(called("netLeaveLobby"));
}

TEST_F(LobbyScreensTest, AFailedHostShowsWhyAndReentersTheLobbyWithThePasswordKept) {
    sessionPasswordSet("keep");
    testkit::ListField access, type, players;
    give(ServesetupboxScreen::kSessionTypeItem, access);
    give(ServesetupboxScreen::kGameTypeItem, type);
    give(ServesetupboxScreen::kMaxPlayersItem, players);
    ServesetupboxScreen popup;
    popup.txt = &txt;
    popup.net = &net;
    popup.options = options;
    popup.InitMenuCode();
    // Makes the double report the create item as clicked for the event sent below.
    mnu.clickedItem = ServesetupboxScreen::kCreateItem;
    InputMessage release{};
    release.type = kControlMouseButton;
    popup.InputEvent(&release);
    popup.ExitMenuCode();
    EXPECT_EQ(net.countOf("netHostSession"), 1);
    EXPECT_EQ(mnu.countOf("mnuMessageBox"), 2);  // creating, then the failure
    EXPECT_NE(std::find(mnu.calls.begin(), mnu.calls.end(), "mnuMessageBox TXT_MENU_ERR_CREATE 1"),
              mnu.calls.end());
    EXPECT_TRUE(called("netClearChatLines"));
    EXPECT_TRUE(called("netEnterLobby"));
    ASSERT_FALSE(mnu.posted.empty());
    // The popup's last message is the close, even though hosting failed.
    EXPECT_EQ(mnu.posted.back().type, MENU_CLOSE);
    char password[32];
    sessionPasswordGet(password, sizeof password);
    EXPECT_STREQ(password, "keep");
    // The password must not reach the option file; it is read back from memory above.
    EXPECT_EQ(options->iniKeyExists("Multiplayer", "Password"), 0);
    // This test stores no number itself, and the fallback here is 0, so the 2 shows that the popup
    // wrote the option even though hosting failed.
    EXPECT_EQ(options->iniGetInt("Multiplayer", "MaxPlayers", 0), 2);
}

TEST_F(LobbyScreensTest, TheGameplayBlockHoldsTheElevenOptionsEachWithinAByte) {
    options->iniSetInt("GameplayOptions", "EnemySkill", 2);
    options->iniSetInt("GameplayOptions", "FlightModel", 300);
    options->iniSetInt("GameplayOptions", "FuelUsage", -4);
    options->iniSetInt("GameplayOptions", "AmmoUsage", 255);
    uint8_t block[kGameplayBlockSize];
    gameplayBlockFill(options, block);
    // 300 is limited to 255 and -4 to 0, while 2 and 255 fit as they are. Options that were never
    // set count as 0.
    const std::vector<uint8_t> expected = {2, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(block, block + kGameplayBlockSize), expected);
}

TEST_F(LobbyScreensTest, ThePasswordIsKeptInMemoryForTheRunOnly) {
    sessionPasswordSet("swordfish");
    char text[32];
    sessionPasswordGet(text, sizeof text);
    EXPECT_STREQ(text, "swordfish");
    // An empty text has to replace the old password and not be taken as no change.
    sessionPasswordSet("");
    sessionPasswordGet(text, sizeof text);
    EXPECT_STREQ(text, "");
}

}  // namespace
