// The multiplayer set-up screens in the host program, headless, driven by an input script: the main
// menu's multiplayer page opens the lobby, its host item the host-game popup (its picture), whose
// create item hosts a co-operative game on 127.0.0.1; on the co-operative mission screen the host
// takes flight 1's open seat and is seated (its picture), then goes back to the lobby. The lobby lists
// the one game another Airhost hosts (its picture).
#include <cstdlib>

#include "host/airhost/tests/menu_walk.h"
#include "host/airhost/tests/net_process.h"

namespace {

using namespace menuwalk;
namespace fs = std::filesystem;

// The network layer of this process on the port range of the tests' processes.
void useTestTransport() {
    for (const std::string& setting : nettest::transportEnvironment()) {
        const size_t eq = setting.find('=');
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
}

TEST(HostCoopScreens, TheHostPopupAndTheCooperativeScreenWithTheHostSeated) {
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    {
        // The popup hosts a co-operative game.
        std::string options = fileText(game.file("Options.ini"));
        const std::string key = "GameType=0";
        ASSERT_NE(options.find(key), std::string::npos);
        options.replace(options.find(key), key.size(), "GameType=1");
        std::ofstream(game.file("Options.ini"), std::ios::binary) << options;
    }
    useTestTransport();
    Walk walk;
    walk.wanted = {300, 480};
    Script script;
    script.line(45, "key tap SPACE").home(88).to(90, 540, 580);
    script.click(140, 660, 287);                   // multiplayer: the lobby
    script.click(220, 300, 566).to(240, 770, 20);  // host a game: the popup
    script.click(320, 310, 440).to(340, 770, 20);  // create: the co-operative screen
    script.click(400, 120, 240).to(420, 770, 20);  // flight 1's open seat
    script.click(520, 110, 566);                   // back to the lobby
    ASSERT_EQ(runWalk(game, script.text(), 600, walk), 0);
    EXPECT_EQ(logged(walk, "Servesetupbox: hosting Kestrel's game started"), 1u);
    EXPECT_EQ(logged(walk, "Netsortiepage: on the co-operative screen as host"), 1u);
    EXPECT_EQ(logged(walk, "Netsortiepage: flight 0 chosen"), 1u);
    EXPECT_EQ(logged(walk, "Netsortiepage: player Kestrel (Flight chosen)"), 1u);
    EXPECT_EQ(logged(walk, "Netsortiepage: fly enabled"), 1u);
    EXPECT_EQ(logged(walk, "Lobbypage: in the lobby"), 2u);
    ASSERT_EQ(walk.pictures.size(), 2u);
    for (const testkit::Picture& picture : walk.pictures) ASSERT_EQ(picture.width, 800);
    const char* dump = std::getenv("AIRHOST_GOLDEN_DUMP");
    testkit::expectGoldenPicture(walk.pictures[0], std::string(GOLDEN_DIR) + "/host_game_popup.bmp", dump);
    testkit::expectGoldenPicture(walk.pictures[1], std::string(GOLDEN_DIR) + "/coop_host_seated.bmp", dump);
}

TEST(HostCoopScreens, TheLobbyListsTheOneGameHostedOnThisMachine) {
    testkit::TempDir hostGame;
    nettest::makeNetworkGame(hostGame);
    nettest::Process host = nettest::launch(
        hostGame, "host", {"--net-host", "Dusk Patrol", "--net-player", "Alice", "--seconds", "900"});
    ASSERT_TRUE(nettest::waitForText(host.log, "Network: hosting Dusk Patrol"))
        << nettest::contents(host.errors);
    testkit::TempDir game;
    sampleGameWithOwnOptions(game);
    useTestTransport();
    Walk walk;
    walk.wanted = {300};
    Script script;
    script.line(45, "key tap SPACE").home(88).to(90, 540, 580);
    script.click(140, 660, 287);                   // multiplayer: the lobby
    script.click(200, 700, 220).to(220, 770, 20);  // refresh
    script.click(360, 110, 566);                   // the system menu
    ASSERT_EQ(runWalk(game, script.text(), 420, walk), 0);
    // A machine with another network interface hears the same game there too: a row per address.
    EXPECT_GE(logged(walk, "Lobbypage: session Dusk Patrol 1/8 dogfight at 127.0.0.1"), 1u);
    ASSERT_EQ(walk.pictures.size(), 1u);
    ASSERT_EQ(walk.pictures[0].width, 800);
    testkit::expectGoldenPicture(walk.pictures[0], std::string(GOLDEN_DIR) + "/lobby_one_session.bmp",
                                 std::getenv("AIRHOST_GOLDEN_DUMP"));
}

}  // namespace
