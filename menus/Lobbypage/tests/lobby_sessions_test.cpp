// The lobby screen on a real network layer (Netlink over 127.0.0.1), with other players' layers in
// the same process: one keeps the lobby session, one hosts the game the screen lists and joins. The
// first refresh after the start delay, the colours the others see, the boxes of the join results
// (the game gone, closed, full, a wrong password) and a cancelled password prompt. The menu system
// and the text manager are doubles (every text its own name).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Lobbypage/lobbypage_screen.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/net_players.h"
#include "testing/recording_mnu.h"
#include "testing/scripted_clk.h"
#include "testing/table_txt.h"

namespace {

// The colour (0xRRGGBB) a player's layer knows another player by; -1 while it does not know it.
thread_local const char* g_sought = nullptr;
thread_local int64_t g_color = -1;
int findColor(PlayerRecord* record) {
    if (std::string(record->block.name) != g_sought) return 1;
    g_color = record->block.red << 16 | record->block.green << 8 | record->block.blue;
    return 0;
}
int64_t colorOf(testkit::Player& seer, const char* name) {
    g_sought = name;
    g_color = -1;
    seer->netEnumPlayers(findColor);
    return g_color;
}

class LobbySessionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::useTestTransport();
        txt.namesAsTexts = true;
        clk.frameTimes = {0.3f};
        clk.clkTick();
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        options = std::make_unique<IniFile>(core.dir.file("Options.ini").c_str(), 1, 1, 8192);
        menu = std::make_unique<IniFile>(core.dir.file("Lobby.ini").c_str(), 1, 1, 4096);
        menu->iniSetInt("SessionListData", "RefreshRate", 5000);
        menu->iniSetInt("SessionListData", "StartDelay", 1000);
        mnu.menuIni = menu.get();
        for (auto* p : {&keeper, &host, &guest, &other}) p->reset();
        keeper = std::make_unique<testkit::Player>("Keeper", nullptr, &clk);
        host = std::make_unique<testkit::Player>("Host", nullptr, &clk);
        guest = std::make_unique<testkit::Player>("Guest", nullptr, &clk);
        other = std::make_unique<testkit::Player>("Other", nullptr, &clk);
        // The lobby session exists before the screen enters it (else the first to enter waits for one).
        ASSERT_EQ((*keeper)->netEnterLobby(), 1);
    }
    void TearDown() override {
        if (screen) screen->ExitMenuCode();
        screen.reset();
        for (auto* p : {&keeper, &host, &guest, &other}) p->reset();
        mnu.menuIni = nullptr;
        core.im().imUnregisterInterface("MNU");
    }
    // The guest's lobby screen, entered with the stored colour.
    void openLobby(int storedColor = 0) {
        if (screen) screen->ExitMenuCode();
        options->iniSetInt("Multiplayer", "PlayerColor", storedColor);
        screen = std::make_unique<LobbypageScreen>();
        screen->txt = &txt;
        screen->net = &guest->net();
        screen->clk = &clk;
        screen->options = options.get();
        screen->InitMenuCode();
    }
    // The row of the host's game in the collected list ("" when it is not listed): the one heard on
    // 127.0.0.1 when it was heard on several addresses.
    int rowOf(const char* name) {
        int row = -1;
        const auto& list = LobbypageScreen::sessions();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name && (row < 0 || list[i].hostAddress == "127.0.0.1"))
                row = static_cast<int>(i);
        return row;
    }
    std::vector<std::string> errorBoxes() const {
        std::vector<std::string> boxes;
        for (const std::string& call : mnu.calls)
            if (call.rfind("mnuMessageBox TXT_MENU_ERR", 0) == 0) boxes.push_back(call);
        return boxes;
    }

    testkit::ScriptedClk clk;
    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::TableTxt txt;
    std::unique_ptr<IniFile> options, menu;
    std::unique_ptr<testkit::Player> keeper, host, guest, other;
    std::unique_ptr<LobbypageScreen> screen;
};

TEST_F(LobbySessionsTest, TheFirstRefreshAfterTheDelayListsTheGameAndTheColourIsClampedForTheOthers) {
    ASSERT_EQ(host->host("Dusk Patrol", 8), 1);
    struct Case {
        int stored;
        int64_t seen;  // 0xRRGGBB as the lobby's other player knows the guest
    } cases[] = {{20, 0x3FDDCE}, {-3, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        openLobby(c.stored);
        EXPECT_TRUE(testkit::pumpUntil({keeper.get(), guest.get()},
                                       [&] { return colorOf(*keeper, "Guest") == c.seen; }))
            << std::hex << colorOf(*keeper, "Guest");
    }
    // The screen as opened last: 300 ms a frame, the first refresh once 1000 ms have passed.
    for (int i = 0; i < 3; ++i) screen->Update();
    EXPECT_EQ(screen->refreshes, 0);
    EXPECT_EQ(rowOf("Dusk Patrol"), -1);
    screen->Update();
    EXPECT_EQ(screen->refreshes, 1);
    const int row = rowOf("Dusk Patrol");
    ASSERT_GE(row, 0) << "the host's game is listed";
    const CollectedSession listed = LobbypageScreen::sessions()[static_cast<size_t>(row)];
    EXPECT_EQ(listed.maxPlayers, 8);
    EXPECT_EQ(listed.gameType, 1);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(screen->showSession(row), 1) << "joinable";
    for (int i = 0; i < 25; ++i) screen->Update();  // 7.5 s: later refreshes come from the items only
    EXPECT_EQ(screen->refreshes, 1);
}

TEST_F(LobbySessionsTest, AFailedJoinShowsTheBoxOfItsResultAndACancelledPromptShowsNothing) {
    struct Case {
        const char* what;
        const char* password;             // the host's; null: none
        int promptAnswer;                 // 0: the prompt is cancelled
        std::function<void()> meanwhile;  // after the list was read, before the join
        const char* box;                  // null: none
    };
    const std::vector<Case> cases = {
        {"the game ended", nullptr, 1, [&] { (*host)->netCloseSession(); }, "TXT_MENU_ERR_NOT_FOUND"},
        {"the game closed", nullptr, 1, [&] { (*host)->netLockSession(); }, "TXT_MENU_ERR_CLOSED"},
        {"the game filled up", nullptr, 1,
         [&] {
             ASSERT_EQ(other->join("Dusk Patrol"), 1);
             ASSERT_TRUE(testkit::pumpUntil({host.get(), other.get()},
                                            [&] { return (*host)->netGetNumPlayers() == 2; }));
         },
         "TXT_MENU_ERR_FULL"},
        {"a wrong password", "swordfish", 1, [] {}, "TXT_MENU_ERR_OTHER"},
        {"the password prompt cancelled", "swordfish", 0, [] {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(host->host("Dusk Patrol", 2, c.password), 1);
        openLobby();
        screen->Notify(LobbypageScreen::kRefreshItem);
        const int row = rowOf("Dusk Patrol");
        ASSERT_GE(row, 0);
        ASSERT_EQ(screen->showSession(row), 1);
        screen->selectedSession = row;
        c.meanwhile();
        mnu.inputBoxResult = c.promptAnswer;
        mnu.inputBoxText = "guess";
        mnu.calls.clear();
        screen->join();
        EXPECT_EQ(errorBoxes(), c.box != nullptr
                                    ? std::vector<std::string>{std::string("mnuMessageBox ") + c.box + " 1"}
                                    : std::vector<std::string>{});
        EXPECT_EQ(mnu.countOf("mnuInputBox"), c.password != nullptr ? 1 : 0);
        EXPECT_TRUE(LobbypageScreen::sessions().empty()) << "the list is cleared";
        EXPECT_EQ((*guest)->netGetNumPlayers() > 1, false) << "the guest is in no game";
        testkit::pumpUntil(
            {host.get()}, [] { return false; }, 200);
        if (c.promptAnswer == 0) {
            EXPECT_EQ((*host)->netGetNumPlayers(), 1) << "nobody came";
        }
        (*other)->netCloseSession();
        (*host)->netCloseSession();
    }
}

}  // namespace
