// Two Airhost processes flying the sample game's mission together on 127.0.0.1: Alice hosts (and
// reports the game), Bob joins, fetches a file his game folder lacks, and each flies with a mirror of
// the other's aircraft. The processes keep in step through wait lines of their input scripts on each
// other's logs; the test starts them in order and reads their logs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// A lone aircraft 1,500 m up south of Selkie Field, flying north at 120 m/s.
constexpr const char* kPatrol =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/2026\r\nMissionType=CAP\r\n[MissionData]\r\nPlayerMissionID=1\r\nPlayerPositionID=1\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air "
    "Arm\r\n"
    "Name=Gannet\r\nMissionType=CAP\r\nSize=1\r\nPosition=15850,14550,1500\r\nHeading=0\r\nSpeed=120\r\n"
    "Alignment=FRIENDLY\r\nWaypoint[01].Position=15850,40000,1500\r\n";

// The sample game linked into a folder of its own with the patrol mission beside the sample's; the
// file to fetch is a copy of the sample's (a link out of the folder is never handed to a peer) or
// missing.
void makeGame(const fs::path& folder, const std::string& fetched, bool withFetched) {
    fs::create_directories(folder / "Missions");
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache" || name == "Missions") continue;
        if (name == fetched) {
            if (withFetched) fs::copy_file(entry.path(), folder / name);
            continue;
        }
        fs::create_symlink(entry.path(), folder / name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), folder / "Missions" / entry.path().filename());
    std::FILE* f = std::fopen((folder / "Missions" / "NetPatrol.MSN").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kPatrol, f);
    std::fclose(f);
}

struct Position {
    double x, y, z;
};

// The positions of the lines "Stand-in mission: frame N, clock C ms, <what> at X Y Z".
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

double distance(const Position& a, const Position& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// How far a position lies from the owner's track: the straight line through its first and last
// logged positions (it flies straight and level; a mirror goes on along it for a moment after its
// owner stopped logging, until the owner's removal arrives).
double offTrack(const Position& p, const std::vector<Position>& track) {
    const Position& a = track.front();
    const Position& b = track.back();
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double length2 = dx * dx + dy * dy + dz * dz;
    if (length2 <= 0.0) return distance(p, a);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2;
    return distance(p, Position{a.x + t * dx, a.y + t * dy, a.z + t * dz});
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

TEST(AirhostNetworkFlight, TwoPlayersFlyTogetherEachSeeingTheOthersMirrorOnItsTrack) {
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
    // A loaded machine flies slowly: each wait may take up to 3 minutes.
    // Each flies until both logs show the other's mirror; Bob flies 100 frames more and leaves first,
    // Alice once his flight has ended. (The game folder given last is the one a run takes.)
    dir.write("alice.txt", wait("bob", "mirror of Alice") + wait("alice", "mirror of Bob") +
                               wait("bob", "Standinnetflight DLL Deinitialized") + "frame +1 close\n");
    dir.write("bob.txt",
              wait("bob", "mirror of Alice") + wait("alice", "mirror of Bob") + "frame +100 close\n");
    auto args = [&](const fs::path& game, std::vector<std::string> a, const char* script) {
        std::vector<std::string> all = {"--game",  game.string(),    "--flight",  "--mission", "NetPatrol",
                                        "--input", dir.file(script), "--seconds", "240"};
        all.insert(all.end(), a.begin(), a.end());
        return all;
    };
    Process alice =
        launch(dir, "alice",
               args(aliceGame, {"--net-host", session, "--net-player", "Alice", "--net-report"}, "alice.txt"),
               {"AIRHOST_QR_PORT=0", "AIRHOST_SCRIPT_WAIT_SECONDS=180"});
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    ASSERT_TRUE(waitForText(alice.log, "Query sockets open on UDP port ", 120000)) << contents(alice.errors);
    Process bob = launch(dir, "bob",
                         args(bobGame,
                              {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                               "--net-fetch", "OptionsNotes.txt"},
                              "bob.txt"),
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=180"});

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
    EXPECT_TRUE(has(bob.log, "Network: OptionsNotes.txt fetched (")) << contents(bob.log);
    std::string original, cached;
    plat::os::readWholeFile((aliceGame / "OptionsNotes.txt").c_str(), original);
    plat::os::readWholeFile((bobGame / "Cache" / "OptionsNotes.txt").c_str(), cached);
    EXPECT_FALSE(original.empty());
    EXPECT_EQ(cached, original);

    // Each mirror stays on its owner's track and flies along it.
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
        ASSERT_GE(track.size(), 5u);
        ASSERT_GE(mirror.size(), 3u);
        for (const Position& m : mirror)
            EXPECT_LT(offTrack(m, track), 50.0) << m.x << " " << m.y << " " << m.z;
        // It flies along: lines 10 frames (0.16 s at 120 m/s, 19.2 m) apart, at least half that each.
        EXPECT_GT(distance(mirror.front(), mirror.back()), 9.6 * static_cast<double>(mirror.size() - 1));
    }
}

}  // namespace
