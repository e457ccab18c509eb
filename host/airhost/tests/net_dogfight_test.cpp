// Two Airhost processes flying a dogfight on 127.0.0.1, each on its own copy of the sample game: Alice
// hosts, Bob joins; each mirrors the other's aircraft; Bob ejects (Ctrl+E), is down (state 4) and
// gets a new aircraft after the sample's RespawnTime of 5 s (state 3 again). Both logs carry every
// player's state, score, kills and losses as they change. The processes keep in step through wait
// lines of their input scripts on each other's logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/tests/net_pictures.h"
#include "host/airhost/tests/net_process.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// What differs from run to run on the dogfight debriefing page (800 x 600): the session's name above
// the page (kSessionName) and the time flown.
constexpr Box kDogfightTimeFlown{300, 130, 470, 160};

// The sample game linked into a folder of its own (screenshots and cache apart).
void makeGame(const fs::path& folder) {
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache") continue;
        testkit::linkGameEntry(entry.path(), folder);
    }
    // The flights are read from the logs and the debriefing's pictures: they fly on the small display.
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, folder);
}

TEST(AirhostNetworkDogfight, BobEjectsAndRespawnsAndBothLogTheScores) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame);
    makeGame(bobGame);
    const std::string session = "Dogfight " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    dir.write("alice.txt", wait("alice", "mirror of Bob") + kOpenThrottle +
                               wait("bob", "Netmelee MissionControl DLL Deinit") + "frame +1 close\n");
    dir.write("bob.txt", wait("bob", "mirror of Alice") + wait("alice", "mirror of Bob") + kOpenThrottle +
                             "frame +10 key down LCONTROL\nframe +1 key tap E\nframe +3 key up LCONTROL\n" +
                             wait("bob", "Netmelee: new aircraft") + wait("alice", "player Bob state 3") +
                             "frame +60 close\n");
    auto args = [&](const fs::path& game, std::vector<std::string> a, const char* script) {
        std::vector<std::string> all = {"--game",  game.string(),    "--flight",  "--net-game", "dogfight",
                                        "--input", dir.file(script), "--seconds", "900"};
        all.insert(all.end(), a.begin(), a.end());
        return all;
    };
    Process alice =
        launch(dir, "alice", args(aliceGame, {"--net-host", session, "--net-player", "Alice"}, "alice.txt"),
               {"AIRHOST_SCRIPT_WAIT_SECONDS=120"});
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob = launch(dir, "bob",
                         args(bobGame,
                              {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                               "--net-aircraft", "Swift"},
                              "bob.txt"),
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=120"});
    auto tail = [](const std::string& file) {
        const std::string text = contents(file);
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    };
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors) << tail(bob.log);
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors) << tail(alice.log);

    // Bob chose his aircraft; Alice flies the first flyable type.
    EXPECT_TRUE(has(bob.log, "Airhost: the player flies the dogfight in Swift")) << tail(bob.log);
    EXPECT_TRUE(has(alice.log, "Netmelee: no aircraft type chosen; the player flies Swift"))
        << tail(alice.log);
    // Bob built his dogfight from Alice's block.
    EXPECT_TRUE(has(alice.log, "Netmelee MissionControl DLL Initialized")) << tail(alice.log);
    EXPECT_FALSE(has(bob.log, "Netmelee: session data of")) << tail(bob.log);
    // Each saw the other fly, and Bob went down by his ejection, no loss, and came back.
    for (const Process* p : {&alice, &bob}) {
        SCOPED_TRACE(p->log);
        const std::string text = contents(p->log);
        EXPECT_NE(text.find("Network game: player Alice state 3 score 0 kills 0 losses 0"),
                  std::string::npos);
        const size_t down = text.find("Network game: player Bob state 4 score 0 kills 0 losses 0");
        ASSERT_NE(down, std::string::npos) << tail(p->log);
        EXPECT_NE(text.find("Network game: player Bob state 3 score 0 kills 0 losses 0", down),
                  std::string::npos)
            << tail(p->log);
    }
    EXPECT_TRUE(has(alice.log, "mirror of Bob at "));
    EXPECT_TRUE(has(bob.log, "mirror of Alice at "));
    EXPECT_TRUE(has(bob.log, "Network: notice Bob has ejected!")) << tail(bob.log);
}

// Both fly until --flight-seconds ends their flights; each then opens the dogfight's debriefing (state
// 5 on both machines). The page of each is its golden picture (the session's name and the time flown
// blanked), taken while both are there.
TEST(AirhostNetworkDogfight, FlightsEndedByTheirTimeOpenTheDogfightDebriefingOnBothMachines) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame);
    makeGame(bobGame);
    const std::string session = "Debriefed " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    const std::string bothDebriefing = wait("alice", "player Bob state 5") +
                                       wait("bob", "player Alice state 5") +
                                       wait("bob", "player Bob state 5");
    // Each opens the throttle once flying; back on the page, each says in the chat that its picture is
    // taken (kAliceSaysShot, net_pictures.h).
    dir.write("alice.txt", wait("alice", "player Alice state 3") + kOpenThrottle + bothDebriefing +
                               kAliceSaysShot + wait("bob", "Netmelee MissionControl DLL Deinit") +
                               "frame +1 close\n");
    dir.write("bob.txt", wait("bob", "player Bob state 3") + kOpenThrottle + bothDebriefing + kBobSaysShot +
                             wait("bob", kAliceSaidShot) + "frame +1 close\n");
    auto args = [&](const fs::path& game, std::vector<std::string> a, const char* script) {
        std::vector<std::string> all = {
            "--game",  game.string(),        "--flight",  "--net-game", "dogfight",
            "--input", dir.file(script),     "--seconds", "900",        "--flight-seconds",
            "12",      "--screenshot-every", "50"};
        all.insert(all.end(), a.begin(), a.end());
        return all;
    };
    Process alice =
        launch(dir, "alice", args(aliceGame, {"--net-host", session, "--net-player", "Alice"}, "alice.txt"),
               {"AIRHOST_SCRIPT_WAIT_SECONDS=120"});
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob =
        launch(dir, "bob",
               args(bobGame, {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob"},
                    "bob.txt"),
               {"AIRHOST_SCRIPT_WAIT_SECONDS=120"});
    auto tail = [](const std::string& file) {
        const std::string text = contents(file);
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    };
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors) << tail(bob.log);
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors) << tail(alice.log);
    // Bob left on Alice's line (a run whose log missed it went on until --seconds ended it).
    EXPECT_TRUE(has(bob.log, kAliceSaidShot)) << tail(bob.log);
    for (const Process* p : {&alice, &bob}) {
        SCOPED_TRACE(p->log);
        const std::string text = contents(p->log);
        const size_t ended = text.find("Airhost: the flight ends after 12 seconds");
        ASSERT_NE(ended, std::string::npos) << tail(p->log);
        const size_t menus = text.find("Airhost: the menus open on DebriefMenu", ended);
        ASSERT_NE(menus, std::string::npos) << tail(p->log);
        EXPECT_NE(text.find("[DebriefNetmeleeClass::ExitMenuCode]", menus), std::string::npos)
            << tail(p->log);
    }
    // The pages, taken before either said anything (net_pictures.h). A picture every 50 frames keeps
    // the flight's pictures few.
    const struct {
        const Process* p;
        const fs::path game;
        std::vector<const char*> markers;
        int shot;
        const char* golden;
    } pages[] = {{&alice, aliceGame, {kAliceBack, kBobBack}, 3, "dogfight_debrief_host.bmp"},
                 {&bob, bobGame, {kAliceBack, kBobBack}, 4, "dogfight_debrief_client.bmp"}};
    for (const auto& page : pages) {
        const std::string shot = shotAfter(page.p->log, page.game.string(), page.markers, page.shot);
        ASSERT_FALSE(shot.empty()) << tail(page.p->log);
        testkit::Picture picture;
        ASSERT_TRUE(testkit::readGoldenPicture(shot, &picture)) << shot;
        testkit::expectGoldenPicture(blanked(picture, {kSessionName, kDogfightTimeFlown, kDebriefChat}),
                                     std::string(GOLDEN_DIR) + "/" + page.golden,
                                     std::getenv("AIRHOST_GOLDEN_DUMP"));
    }
}

// An aircraft type the aircraft list lacks is said on standard error and no dogfight is flown.
TEST(AirhostNetworkDogfight, AnAircraftTypeNotInTheListIsSaidAndNoDogfightIsFlown) {
    testkit::TempDir dir;
    const fs::path game = fs::path(dir.path()) / "alice";
    makeGame(game);
    Process alice = launch(dir, "alice",
                           {"--game", game.string(), "--flight", "--net-game", "dogfight", "--net-host",
                            "Lone " + std::to_string(getpid()), "--net-player", "Alice", "--net-aircraft",
                            "Albatross", "--seconds", "120"});
    EXPECT_EQ(exitCode(alice), 1) << contents(alice.log);
    EXPECT_TRUE(has(alice.errors, "Airhost: the aircraft type Albatross is not in the aircraft list; no "
                                  "dogfight is flown"))
        << contents(alice.errors);
    EXPECT_FALSE(has(alice.log, "Netmelee: new aircraft"));
}

}  // namespace
