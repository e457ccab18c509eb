// Two Airhost processes meeting in the lobby on 127.0.0.1, each on its own copy of the sample game,
// through the menus only: Alice opens the lobby and hosts a dogfight through the host-game popup; Bob
// opens the lobby, refreshes once Alice hosts, sees her game with one of eight players, selects it and
// joins, taking her aircraft list into his cache. On the dogfight screen Alice may fly at once, Bob
// only once she launched; both fly and see each other. A co-operative game goes through the
// co-operative mission screen (both take flight 0) and the multiplayer hangar, where Alice launches.
// The processes keep in step through wait lines of their input scripts on each other's logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/airhost/tests/menu_walk.h"
#include "host/airhost/tests/net_process.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// The sample game linked into a folder of its own, with its own option file (the game type to host
// set), pilot folder, terrain folder, cache folder and screenshots.
void makeGame(const fs::path& folder, int gameType) {
    fs::create_directories(folder / "Cache");
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache" || name == "Options.ini") continue;
        // The terrain files are compared with the host's by their place in the game folder: a copy.
        if (name == "Terrain")
            fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
        else
            testkit::linkGameEntry(entry.path(), folder);
    }
    std::string options = contents((fs::path(AIRHOST_GAME_DIR) / "Options.ini").string());
    const std::string key = "GameType=0";
    options.replace(options.find(key), key.size(), "GameType=" + std::to_string(gameType));
    std::ofstream(folder / "Options.ini", std::ios::binary) << options;
    // The flights are read from the logs: they fly on the small display.
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, folder);
}

std::string tail(const std::string& file) {
    const std::string text = contents(file);
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

// A flight's first position line: the player is in the air.
const char* const kFlying = "Mission control: frame 10, ";
// A missile, rocket or bomb released in a flight: the flight has its weapon list.
const char* const kLaunched = "Rocketmodel: weapon ";

// The weapon and gun lists a host reads again when it opens a game from the lobby (and a client when
// it takes the host's lists) were all read: the flight has its missiles and guns.
void expectWeaponListsRead(const std::string& log) {
    EXPECT_FALSE(has(log, "Rocketmodel.ini not found")) << tail(log);
    EXPECT_FALSE(has(log, "Roundmodel.ini not found")) << tail(log);
    EXPECT_FALSE(has(log, "Unable to open gun type list file")) << tail(log);
}

TEST(AirhostNetworkLobby, AliceHostsADogfightFromTheLobbyBobJoinsAndFliesOnceAliceLaunched) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame, 0);
    makeGame(bobGame, 0);
    const std::string aliceLog = dir.file("alice.log");
    const std::string bobLog = dir.file("bob.log");
    // The splash ends on a key; the main menu's multiplayer button opens the lobby.
    menuwalk::Script alice;
    alice.line(45, "key tap SPACE").click(110, 660, 278).wait(aliceLog, "Lobbypage: list refreshed (1)");
    alice
        .clickAfter(10, 300, 566)  // host a game: the popup
        .clickAfter(30, 310, 440)  // create
        .wait(aliceLog, "Meleepage: fly enabled")
        .wait(bobLog, "Meleepage: on the dogfight screen as client")
        .wait(bobLog, "Meleepage: fly disabled")
        .clickAfter(20, 690, 566)  // fly
        .wait(bobLog, "Meleepage: flying")
        .wait(bobLog, kFlying)
        .after(30, "close");
    menuwalk::Script bob;
    bob.line(45, "key tap SPACE").click(110, 660, 278).wait(aliceLog, "Meleepage: fly enabled");
    bob.clickAfter(10, 700, 220)  // refresh
        .wait(bobLog, "Lobbypage: list refreshed (2)")
        .clickAfter(10, 150, 204)  // Alice's game, the first row
        .clickAfter(10, 500, 566)  // join
        .wait(bobLog, "Meleepage: fly enabled")
        .clickAfter(20, 690, 566)  // fly
        .wait(bobLog, kFlying)
        .wait(aliceLog, kFlying)
        .after(30, "close");
    dir.write("alice.txt", alice.text());
    dir.write("bob.txt", bob.text());
    auto args = [&](const fs::path& game, const char* script) {
        return std::vector<std::string>{
            "--game", game.string(),        "--input", dir.file(script), "--seconds",
            "240",    "--screenshot-every", "100"};
    };
    Process a = launch(dir, "alice", args(aliceGame, "alice.txt"), {"AIRHOST_SCRIPT_WAIT_SECONDS=90"});
    Process b = launch(dir, "bob", args(bobGame, "bob.txt"), {"AIRHOST_SCRIPT_WAIT_SECONDS=90"});
    EXPECT_EQ(exitCode(b), 0) << contents(b.errors) << tail(bobLog);
    EXPECT_EQ(exitCode(a), 0) << contents(a.errors) << tail(aliceLog);

    EXPECT_TRUE(has(bobLog, "Lobbypage: session Kestrel's game 1/8 dogfight")) << tail(bobLog);
    EXPECT_TRUE(has(aliceLog, "Network setup: aircraft list of")) << tail(aliceLog);
    EXPECT_TRUE(has(bobLog, "Network setup: the host's aircraft list received")) << tail(bobLog);
    EXPECT_TRUE(fs::exists(bobGame / "Cache" / "AircraftList.dat"));
    // Bob's fly waited for Alice's launch.
    const std::string bobText = contents(bobLog);
    const size_t disabled = bobText.find("Meleepage: fly disabled");
    ASSERT_NE(disabled, std::string::npos) << tail(bobLog);
    EXPECT_NE(bobText.find("Meleepage: fly enabled", disabled), std::string::npos);
    for (const std::string* log : {&aliceLog, &bobLog}) {
        expectWeaponListsRead(*log);
        EXPECT_TRUE(has(*log, "Netmelee MissionControl DLL Initialized")) << tail(*log);
        EXPECT_TRUE(has(*log, "Meleepage: flying")) << tail(*log);
        EXPECT_TRUE(has(*log, kFlying)) << tail(*log);
    }
    // A private game's password would stay in memory: the option file never holds one.
    EXPECT_EQ(contents((aliceGame / "Options.ini").string()).find("Password"), std::string::npos);
}

// The lines of a log from the first holding `from` up to the next holding `to` hold a screenshot: a
// picture was taken while the screen between them was shown.
bool screenshotBetween(const std::string& file, const std::string& from, const std::string& to) {
    const std::string text = contents(file);
    const size_t start = text.find(from);
    if (start == std::string::npos) return false;
    const size_t end = text.find(to, start);
    const size_t shot = text.find("Airhost: screenshot ", start);
    return shot != std::string::npos && (end == std::string::npos || shot < end);
}

// The "Netsortiepage: built, ..." line of a log; empty when there is none.
std::string builtLine(const std::string& file) {
    const std::string text = contents(file);
    const size_t at = text.find("Netsortiepage: built, digest ");
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at);
}

// Alice hosts a co-operative game from the lobby; Bob refreshes, sees it as a mission with one of
// eight players and joins (which needs Alice's screen to answer while it is shown). Both take flight
// 0 on the co-operative screen; Alice launches once both are seated, and both reach the hangar, where
// Alice launches the flight and both fly the co-operative mission. Hosting read the weapon lists again:
// Alice's flight has its missiles (one is released in it).
TEST(AirhostNetworkLobby, AliceHostsACooperativeGameBobJoinsBothTakeFlight0AndFlyFromTheHangar) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame, 1);
    makeGame(bobGame, 1);
    const std::string aliceLog = dir.file("alice.log");
    const std::string bobLog = dir.file("bob.log");
    const char* const aliceCoop = "Netsortiepage: on the co-operative screen as host";
    const char* const bobCoop = "Netsortiepage: on the co-operative screen as client";
    // The co-operative flight loaded: its theatre's targets are placed.
    const char* const kCoopFlight = "Theatre Selkie: ";
    menuwalk::Script alice;
    alice.line(45, "key tap SPACE").click(110, 660, 278).wait(aliceLog, "Lobbypage: list refreshed (1)");
    alice
        .clickAfter(10, 300, 566)  // host a game: the popup
        .clickAfter(30, 310, 440)  // create
        .wait(aliceLog, aliceCoop)
        .wait(bobLog, bobCoop)
        .clickAfter(20, 120, 240)  // flight 0's open seat, its first row
        .wait(bobLog, "Netsortiepage: flight 0 chosen")
        .wait(aliceLog, "Netsortiepage: fly enabled")
        .clickAfter(20, 690, 566)  // launch: both to the hangar
        .wait(aliceLog, "Netbaypage: in the hangar as host")
        .wait(bobLog, "Netbaypage: in the hangar as client")
        .wait(aliceLog, "Netbaypage: fly enabled")
        // Typed anywhere once the hangar has faded in (fly may be enabled before): the chat input
        // takes it.
        .after(100, "key tap O")
        .after(2, "key tap K")
        .after(2, "key tap RETURN")
        .wait(aliceLog, "Netbaypage: chat ")
        .clickAfter(20, 690, 566)  // fly
        .wait(aliceLog, kCoopFlight)
        .wait(aliceLog, kLaunched)
        .wait(bobLog, kCoopFlight)
        .after(30, "close");
    menuwalk::Script bob;
    bob.line(45, "key tap SPACE").click(110, 660, 278).wait(aliceLog, aliceCoop);
    bob.after(5, "key tap Y")  // typed anywhere in the lobby: the chat input takes it
        .after(2, "key tap O")
        .after(2, "key tap RETURN")
        .wait(bobLog, "Lobbypage: chat ")
        .clickAfter(10, 700, 220)  // refresh
        .wait(bobLog, "Lobbypage: list refreshed (2)")
        .clickAfter(10, 150, 204)  // Alice's game, the first row
        .clickAfter(10, 500, 566)  // join
        .wait(bobLog, bobCoop)
        .wait(aliceLog, "Netsortiepage: flight 0 chosen")
        .wait(bobLog, "Netsortiepage: player Kestrel (Flight chosen)")
        .after(5, "key tap H")  // typed anywhere: the chat input takes it
        .after(2, "key tap I")
        .after(2, "key tap RETURN")
        .wait(bobLog, "Netsortiepage: chat ")
        .clickAfter(20, 120, 260)  // flight 0's open seat, the row below Alice's
        .wait(bobLog, "Netbaypage: in the hangar as client")
        .wait(bobLog, kCoopFlight)
        .wait(aliceLog, kLaunched)
        .after(30, "close");
    dir.write("alice.txt", alice.text());
    dir.write("bob.txt", bob.text());
    auto args = [&](const fs::path& game, const char* script) {
        return std::vector<std::string>{
            "--game", game.string(),        "--input", dir.file(script), "--seconds",
            "240",    "--screenshot-every", "10"};
    };
    Process a = launch(dir, "alice", args(aliceGame, "alice.txt"), {"AIRHOST_SCRIPT_WAIT_SECONDS=120"});
    Process b = launch(dir, "bob", args(bobGame, "bob.txt"), {"AIRHOST_SCRIPT_WAIT_SECONDS=120"});
    EXPECT_EQ(exitCode(b), 0) << contents(b.errors) << tail(bobLog);
    EXPECT_EQ(exitCode(a), 0) << contents(a.errors) << tail(aliceLog);

    EXPECT_TRUE(has(bobLog, "Lobbypage: session Kestrel's game 1/8 mission")) << tail(bobLog);
    EXPECT_FALSE(has(bobLog, "Network setup: the host sent no game state")) << tail(bobLog);
    EXPECT_TRUE(has(bobLog, "Network setup: the host's aircraft list received")) << tail(bobLog);
    // Bob followed Alice's launch on both screens.
    EXPECT_TRUE(has(aliceLog, "Netsortiepage: launching")) << tail(aliceLog);
    EXPECT_TRUE(has(bobLog, "Netsortiepage: the host launched")) << tail(bobLog);
    EXPECT_TRUE(has(aliceLog, "Netbaypage: launched")) << tail(aliceLog);
    EXPECT_TRUE(has(bobLog, "Netbaypage: the host launched")) << tail(bobLog);
    // Letters typed with no item selected went into the chat.
    EXPECT_TRUE(has(bobLog, "Lobbypage: chat yo") || has(bobLog, "Lobbypage: chat YO")) << tail(bobLog);
    EXPECT_TRUE(has(bobLog, "Netsortiepage: chat hi") || has(bobLog, "Netsortiepage: chat HI"))
        << tail(bobLog);
    EXPECT_TRUE(has(aliceLog, "Netbaypage: chat ok") || has(aliceLog, "Netbaypage: chat OK"))
        << tail(aliceLog);
    // One mission on both machines, Alice leading flight 1 and Bob her wingman.
    const std::string aliceBuilt = builtLine(aliceLog);
    const std::string bobBuilt = builtLine(bobLog);
    ASSERT_FALSE(aliceBuilt.empty()) << tail(aliceLog);
    ASSERT_FALSE(bobBuilt.empty()) << tail(bobLog);
    const size_t digestEnd = aliceBuilt.find(',', aliceBuilt.find("digest "));
    EXPECT_EQ(aliceBuilt.substr(0, digestEnd), bobBuilt.substr(0, digestEnd));
    EXPECT_NE(aliceBuilt.find("player flight 1 position 0"), std::string::npos) << aliceBuilt;
    EXPECT_NE(bobBuilt.find("player flight 1 position 1"), std::string::npos) << bobBuilt;
    // Alice's flight, opened from the lobby, had its missiles.
    EXPECT_TRUE(has(aliceLog, kLaunched)) << tail(aliceLog);
    for (const std::string* log : {&aliceLog, &bobLog}) {
        SCOPED_TRACE(*log);
        expectWeaponListsRead(*log);
        EXPECT_TRUE(has(*log, "Netsortie MissionControl DLL Initialized")) << tail(*log);
        // The co-operative screen listed both players (the same sample pilot: Bob, who joined second,
        // with a suffix) with their states.
        const std::string text = contents(*log);
        const std::string both =
            "Netsortiepage: player Kestrel (Flight chosen)\nNetsortiepage: player Kestrel(2) (Flight chosen)";
        EXPECT_NE(text.find(both), std::string::npos) << tail(*log);
        EXPECT_TRUE(has(*log, kCoopFlight)) << tail(*log);
        EXPECT_TRUE(screenshotBetween(*log, "Netsortiepage: on the co-operative screen",
                                      "Netbaypage: in the hangar"));
        EXPECT_TRUE(screenshotBetween(*log, "Netbaypage: in the hangar", kCoopFlight));
    }
}

// Alice hosts her dogfight on the dogfight-only terrain that Bob's copy of the game lacks: Bob joins,
// sees that the map is not installed, and his fly stays disabled while Alice flies.
TEST(AirhostNetworkLobby, AClientWithoutTheHostsMapSeesTheWarningAndCannotFly) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame, 0);
    makeGame(bobGame, 0);
    std::string options = contents((aliceGame / "Options.ini").string());
    const std::string map = "[DogfightHost]";
    const size_t section = options.find(map);
    const size_t key = options.find("MissionMap=Selkie", section);
    ASSERT_NE(key, std::string::npos);
    options.replace(key, std::string("MissionMap=Selkie").size(), "MissionMap=Gannet");
    std::ofstream(aliceGame / "Options.ini", std::ios::binary) << options;
    fs::remove_all(bobGame / "Terrain" / "Gannet");
    const std::string aliceLog = dir.file("alice.log");
    const std::string bobLog = dir.file("bob.log");
    menuwalk::Script alice;
    alice.line(45, "key tap SPACE").click(110, 660, 278).wait(aliceLog, "Lobbypage: list refreshed (1)");
    alice.clickAfter(10, 300, 566)
        .clickAfter(30, 310, 440)
        .wait(bobLog, "Meleepage: warning TXT_MENU_MAP_NOT_INSTALLED")
        .clickAfter(20, 690, 566)
        .wait(aliceLog, kFlying)
        .wait(bobLog, "Netmelee MissionControl DLL Deinit")
        .after(1, "close");
    menuwalk::Script bob;
    bob.line(45, "key tap SPACE").click(110, 660, 278).wait(aliceLog, "Meleepage: fly enabled");
    bob.clickAfter(10, 700, 220)
        .wait(bobLog, "Lobbypage: list refreshed (2)")
        .clickAfter(10, 150, 204)
        .clickAfter(10, 500, 566)
        .wait(aliceLog, kFlying)
        .clickAfter(60, 690, 566)  // fly: disabled, nothing happens
        .after(30, "close");
    dir.write("alice.txt", alice.text());
    dir.write("bob.txt", bob.text());
    auto args = [&](const fs::path& game, const char* script) {
        return std::vector<std::string>{"--game",         game.string(), "--input",
                                        dir.file(script), "--seconds",   "900"};
    };
    Process a = launch(dir, "alice", args(aliceGame, "alice.txt"), {"AIRHOST_SCRIPT_WAIT_SECONDS=90"});
    Process b = launch(dir, "bob", args(bobGame, "bob.txt"), {"AIRHOST_SCRIPT_WAIT_SECONDS=90"});
    EXPECT_EQ(exitCode(b), 0) << contents(b.errors) << tail(bobLog);
    EXPECT_EQ(exitCode(a), 0) << contents(a.errors) << tail(aliceLog);
    EXPECT_TRUE(has(bobLog, "Meleepage: fly disabled")) << tail(bobLog);
    EXPECT_FALSE(has(bobLog, "Meleepage: fly enabled")) << tail(bobLog);
    EXPECT_FALSE(has(bobLog, "Meleepage: flying")) << tail(bobLog);
    EXPECT_TRUE(has(aliceLog, "Meleepage: flying")) << tail(aliceLog);
}

}  // namespace
