// Two Airhost processes flying the sample game's co-operative mission together on 127.0.0.1: Alice
// hosts (and reports the game), Bob joins, fetches a file his game folder lacks, both choose flight 1
// and each flies with a mirror of the other's aircraft. The processes keep in step through wait lines
// of their input scripts on each other's logs; the test starts them in order and reads their logs.
// Every wait has a deadline well inside the test's time, so a failure says what it waited for.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/game_copy.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// The sample game linked into a folder of its own; the file to fetch is a copy of the sample's (a
// link out of the folder is never handed to a peer) or missing.
void makeGame(const fs::path& folder, const std::string& fetched, bool withFetched) {
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache") continue;
        if (name == fetched) {
            if (withFetched) fs::copy_file(entry.path(), folder / name);
            continue;
        }
        testkit::linkGameEntry(entry.path(), folder);
    }
}

struct Position {
    double x, y, z;
};

// The positions of the lines "Network game: frame N, clock C ms, <what> at X Y Z", in order.
std::vector<Position> positions(const std::string& log, const std::string& what) {
    std::vector<Position> out;
    const std::string text = contents(log);
    const std::string marker = " ms, " + what + " at ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        Position p{};
        if (std::sscanf(text.c_str() + at + marker.size(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3)
            out.push_back(p);
    }
    return out;
}

// How far a point lies from a track: the least distance to its positions and to the straight lines
// between them.
double distanceToTrack(const Position& p, const std::vector<Position>& track) {
    double best = 1e300;
    for (size_t i = 0; i < track.size(); ++i) {
        const Position& a = track[i];
        const Position& b = track[i + 1 < track.size() ? i + 1 : i];
        const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        double t = length2 > 0 ? ((p.x - a.x) * d[0] + (p.y - a.y) * d[1] + (p.z - a.z) * d[2]) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double e[3] = {p.x - a.x - t * d[0], p.y - a.y - t * d[1], p.z - a.z - t * d[2]};
        best = std::min(best, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
    }
    return best;
}

// The answer of the UDP query port to one datagram (empty after a second without one).
std::string query(int port, const std::string& text) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return {};
    timeval timeout{1, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(s, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    char answer[2048];
    const ssize_t n = recv(s, answer, sizeof answer, 0);
    close(s);
    return n > 0 ? std::string(answer, static_cast<size_t>(n)) : std::string();
}

TEST(AirhostNetworkFlight, TwoPlayersFlyTogetherEachMirrorWhereItsOwnerFlew) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    makeGame(aliceGame, "OptionsNotes.txt", true);
    makeGame(bobGame, "OptionsNotes.txt", false);
    const std::string session = "Escort " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    // Once each mirrors the other, Bob flies 130 frames more (two more lines of mirrors) and leaves;
    // Alice leaves once his flight has ended.
    const std::string bothMirrored = wait("alice", "mirror of Bob at ") + wait("bob", "mirror of Alice at ");
    dir.write("alice.txt",
              bothMirrored + wait("bob", "Netsortie MissionControl DLL Deinit") + "frame +1 close\n");
    dir.write("bob.txt", bothMirrored + "frame +130 close\n");
    // Each run ends within 120 s, each wait of its script within 90 s, and a wait of the test within
    // 30 s: a loaded machine that is slower than that fails saying what did not come.
    auto args = [&](const fs::path& game, std::vector<std::string> a, const char* script) {
        std::vector<std::string> all = {"--game",         game.string(),  "--flight", "--net-game",
                                        "coop",           "--net-flight", "1",        "--input",
                                        dir.file(script), "--seconds",    "120"};
        all.insert(all.end(), a.begin(), a.end());
        return all;
    };
    const std::vector<std::string> env = {"AIRHOST_SCRIPT_WAIT_SECONDS=90"};
    std::vector<std::string> aliceEnv = env;
    aliceEnv.push_back("AIRHOST_QR_PORT=0");
    Process alice =
        launch(dir, "alice",
               args(aliceGame,
                    {"--net-host", session, "--net-player", "Alice", "--net-players", "2", "--net-report"},
                    "alice.txt"),
               aliceEnv);
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session, 30000)) << contents(alice.errors);
    ASSERT_TRUE(waitForText(alice.log, "Query sockets open on UDP port ", 30000)) << contents(alice.errors);
    Process bob = launch(dir, "bob",
                         args(bobGame,
                              {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                               "--net-fetch", "OptionsNotes.txt"},
                              "bob.txt"),
                         env);

    // The hosted game answers a status query on its port.
    int port = 0;
    const std::string aliceText = contents(alice.log);
    std::sscanf(aliceText.c_str() + aliceText.find("Query sockets open on UDP port ") + 31, "%d", &port);
    ASSERT_GT(port, 0);
    const std::string basic = query(port, "\\basic\\");
    EXPECT_EQ(basic.rfind("\\gamename\\airhost\\gamever\\v07.05.05\\location\\1", 0), 0u) << basic;

    // The ends of the logs tell what a failed run was doing.
    auto tail = [](const std::string& file) {
        const std::string text = contents(file);
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    };
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors) << tail(bob.log);
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors) << tail(alice.log) << tail(bob.log);

    // The file Bob lacked came from Alice's folder into his cache, byte for byte.
    EXPECT_TRUE(has(bob.log, "Network: OptionsNotes.txt fetched (")) << tail(bob.log);
    std::string original, cached;
    plat::os::readWholeFile((aliceGame / "OptionsNotes.txt").c_str(), original);
    plat::os::readWholeFile((bobGame / "Cache" / "OptionsNotes.txt").c_str(), cached);
    EXPECT_FALSE(original.empty());
    EXPECT_EQ(cached, original);

    // Every mirror line puts the other's aircraft within 50 m of where its owner logged it.
    struct Pair {
        const char* watcher;
        const char* owner;
        const char* ownerName;
    } pairs[] = {{"bob", "alice", "Alice"}, {"alice", "bob", "Bob"}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.watcher);
        const std::vector<Position> track = positions(log(p.owner), "player");
        const std::vector<Position> mirror =
            positions(log(p.watcher), std::string("mirror of ") + p.ownerName);
        ASSERT_GE(track.size(), 2u) << tail(log(p.owner));
        ASSERT_GE(mirror.size(), 2u) << tail(log(p.watcher));
        for (const Position& m : mirror)
            EXPECT_LT(distanceToTrack(m, track), 50.0) << "mirror at " << m.x << " " << m.y << " " << m.z;
    }
}

}  // namespace
