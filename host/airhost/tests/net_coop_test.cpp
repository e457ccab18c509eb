// Two Airhost processes setting up a co-operative mission on 127.0.0.1: Alice hosts, Bob joins, both
// choose flight 1; Alice seats them and builds, Bob builds when he sees her launch flag. Both must
// have built the same mission (equal digests) with Alice and Bob at positions 0 and 1 of flight 1.
// Then both fly it and debrief. The processes keep in step through wait lines of their input scripts
// on each other's logs.
#include <gtest/gtest.h>

#include <cstdio>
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

// What differs from run to run on the co-operative debriefing page (800 x 600): the session's name
// above the page (kSessionName) and the values of the page's first rows: the mission's name (the
// session's), its summary and the mission clock at the end (the start time is drawn).
constexpr Box kCoopFirstRows{230, 120, 760, 196};

// The sample game with a host settings file of its own: the mission manager, text manager, terrain
// and object manager (the co-operative mission control needs them) and no menus.
void makeCoopGame(const testkit::TempDir& dir) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Airhost.ini" || name == "Screenshots" || name == "Cache") continue;
        testkit::linkGameEntry(entry.path(), dir.path());
    }
    dir.write(
        "Airhost.ini",
        "[Airhost]\r\nWindowWidth=320\r\nWindowHeight=240\r\nOptionFile=Options.ini\r\n"
        "TerrainFolder=Terrain\r\nCacheFolder=Cache\r\n\r\n[Missions]\r\nMissionControlFolder=\r\n"
        "MissionControlList=MissionControlList\r\nMissionFolder=Missions\r\nPilotFolder=Pilots\r\n"
        "PilotList=Pilots\\Pilots.ini\r\nNetworkModule=Netlink\r\n\r\n[Modules]\r\nModule001=Sortiebook\r\n"
        "Module002=LexiconA\r\nModule003=Landscape\r\nModule004=Entityhub\r\n\r\n[Objects]\r\n"
        "ObjectFolder=.\\\r\nObjectList=ObjectList.ini\r\n");
}

// "Network game: coop built, digest D, player flight F position P" of a log: D, F and P.
std::vector<std::string> built(const std::string& log) {
    const std::string text = contents(log);
    const std::string head = "Network game: coop built, digest ";
    const size_t at = text.find(head);
    if (at == std::string::npos) return {};
    const size_t end = text.find('\n', at);
    char digest[17] = {};
    int flight = 0;
    int position = 0;
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (std::sscanf(line.c_str(),
                    "Network game: coop built, digest %16[0-9a-f], player flight %d position %d", digest,
                    &flight, &position) != 3)
        return {};
    return {digest, std::to_string(flight), std::to_string(position)};
}

// The last lines of a log, for a failure's message.
std::string tail(const std::string& log) {
    const std::string text = contents(log);
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

TEST(AirhostNetwork, TwoPlayersBuildOneCooperativeMission) {
    testkit::TempDir dir;
    makeCoopGame(dir);
    const std::string session = "Coop " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    dir.write("alice.txt", wait("alice", "Network game: coop built") +
                               wait("bob", "Network game: coop built") + "frame +1 quit 0\n");
    dir.write("bob.txt", wait("bob", "Network game: coop built") +
                             wait("bob", "Network game: player Alice state 6") + "frame +1 quit 0\n");
    const std::vector<std::string> common = {"--net-game", "coop", "--net-flight", "1", "--seconds", "900"};
    auto args = [&](std::vector<std::string> a, const char* script) {
        a.insert(a.end(), common.begin(), common.end());
        a.insert(a.end(), {"--input", dir.file(script)});
        return a;
    };
    Process alice =
        launch(dir, "alice",
               args({"--net-host", session, "--net-player", "Alice", "--net-players", "2"}, "alice.txt"));
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob =
        launch(dir, "bob",
               args({"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob"}, "bob.txt"));
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors);
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors);
    const std::vector<std::string> a = built(alice.log);
    const std::vector<std::string> b = built(bob.log);
    ASSERT_EQ(a.size(), 3u) << tail(alice.log) << "\n---\n" << tail(bob.log);
    ASSERT_EQ(b.size(), 3u) << tail(bob.log);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], "1");
    EXPECT_EQ(b[1], "1");
    EXPECT_EQ(a[2], "0");
    EXPECT_EQ(b[2], "1");
    for (const Process* p : {&alice, &bob}) {
        EXPECT_TRUE(has(p->log, "Network game: player Alice state 6 score 0 kills 0 losses 0")) << p->log;
        EXPECT_TRUE(has(p->log, "Network game: player Bob state 6 score 0 kills 0 losses 0")) << p->log;
        EXPECT_FALSE(has(p->log, "Network game: coop not built")) << p->log;
    }
}

TEST(AirhostNetwork, ACooperativeHostAloneWithTooFewPlayersEndsWithExit1) {
    testkit::TempDir dir;
    makeCoopGame(dir);
    Process run = launch(dir, "alone",
                         {"--net-host", "Alone " + std::to_string(getpid()), "--net-player", "Alice",
                          "--net-game", "coop", "--net-players", "3", "--frames", "30"});
    EXPECT_EQ(exitCode(run), 1) << contents(run.errors);
    EXPECT_TRUE(has(run.log, "Network game: player Alice state 6"));
    EXPECT_TRUE(has(run.log, "Network game: coop not built"));
}

// Both fly the built mission (--flight), each mirroring the other's aircraft: Alice's flight ends 25 s
// in, which ends Bob's with it; each then opens the co-operative debriefing and sees both players there
// (state 5). The page of each is its golden picture (what differs from run to run blanked), taken
// while both are there.
TEST(AirhostNetwork, TwoPlayersFlyTheCooperativeMissionAndBothDebrief) {
    testkit::TempDir dir;
    for (const char* who : {"alice", "bob"}) {
        const fs::path game = fs::path(dir.path()) / who;
        fs::create_directories(game);
        for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name != "Screenshots" && name != "Cache") testkit::linkGameEntry(entry.path(), game);
        }
        testkit::withSmallDisplay(AIRHOST_GAME_DIR, game);  // only the debriefings' pictures are read
    }
    const std::string session = "Coop flight " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    const std::string bothBack = wait("alice", "player Bob state 5") + wait("bob", "player Alice state 5") +
                                 wait("bob", "player Bob state 5");
    // Each opens the throttle once both fly.
    auto flying = [&](const char* who) {
        return wait(who, "player Alice state 3") + wait(who, "player Bob state 3") + kOpenThrottle;
    };
    // Back on the page, each says in the chat that its picture is taken (kAliceSaysShot, net_pictures.h).
    dir.write("alice.txt", flying("alice") + bothBack + kAliceSaysShot +
                               wait("bob", "Netsortie MissionControl DLL Deinit") + "frame +1 close\n");
    dir.write("bob.txt",
              flying("bob") + bothBack + kBobSaysShot + wait("bob", kAliceSaidShot) + "frame +1 close\n");
    auto args = [&](const char* who, std::vector<std::string> a) {
        a.insert(a.end(),
                 {"--game", dir.file(who), "--flight", "--net-game", "coop", "--net-flight", "1", "--seconds",
                  "150", "--input", dir.file(std::string(who) + ".txt"), "--screenshot-every", "50"});
        return a;
    };
    // A wait of a script fails once its file stood still for 120 s, saying what did not come; a slow
    // machine that still moves on is waited for.
    const std::vector<std::string> env = {"AIRHOST_SCRIPT_WAIT_SECONDS=120"};
    Process alice = launch(dir, "alice",
                           args("alice", {"--net-host", session, "--net-player", "Alice", "--net-players",
                                          "2", "--flight-seconds", "25"}),
                           env);
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob = launch(
        dir, "bob", args("bob", {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob"}),
        env);
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors) << tail(bob.log);
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors) << tail(alice.log);
    const std::vector<std::string> a = built(alice.log);
    const std::vector<std::string> b = built(bob.log);
    ASSERT_EQ(a.size(), 3u) << tail(alice.log);
    ASSERT_EQ(b.size(), 3u) << tail(bob.log);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[2] + b[2], "01");
    // Each saw the other's aircraft; only the host's flight ran out of time and Bob's ended with it.
    EXPECT_TRUE(has(alice.log, "mirror of Bob at ")) << tail(alice.log);
    EXPECT_TRUE(has(bob.log, "mirror of Alice at ")) << tail(bob.log);
    EXPECT_TRUE(has(alice.log, "Airhost: the flight ends after 25 seconds")) << tail(alice.log);
    EXPECT_FALSE(has(bob.log, "Airhost: the flight ends after")) << tail(bob.log);
    for (const Process* p : {&alice, &bob}) {
        SCOPED_TRACE(p->log);
        const std::string text = contents(p->log);
        const size_t flying = text.find("Network game: player Bob state 3");
        ASSERT_NE(flying, std::string::npos) << tail(p->log);
        const size_t menus = text.find("Airhost: the menus open on DebriefMenu", flying);
        ASSERT_NE(menus, std::string::npos) << tail(p->log);
        EXPECT_NE(text.find("Network game: player Alice state 5", menus), std::string::npos) << tail(p->log);
        EXPECT_NE(text.find("Network game: player Bob state 5", menus), std::string::npos) << tail(p->log);
    }
    // The pages, taken before either said anything (net_pictures.h). A picture every 50 frames keeps
    // the flight's pictures few.
    const struct {
        const Process* p;
        const char* who;
        std::vector<const char*> markers;
        int shot;
        const char* golden;
    } pages[] = {{&alice, "alice", {kAliceBack, kBobBack}, 3, "coop_debrief_host.bmp"},
                 {&bob, "bob", {kAliceBack, kBobBack}, 4, "coop_debrief_client.bmp"}};
    for (const auto& page : pages) {
        const std::string shot = shotAfter(page.p->log, dir.file(page.who), page.markers, page.shot);
        ASSERT_FALSE(shot.empty()) << tail(page.p->log);
        testkit::Picture picture;
        ASSERT_TRUE(testkit::readGoldenPicture(shot, &picture)) << shot;
        testkit::expectGoldenPicture(blanked(picture, {kSessionName, kCoopFirstRows, kDebriefChat}),
                                     std::string(GOLDEN_DIR) + "/" + page.golden,
                                     std::getenv("AIRHOST_GOLDEN_DUMP"));
    }
}

}  // namespace
