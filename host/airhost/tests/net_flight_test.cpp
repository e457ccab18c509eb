// Two Airhost processes flying the sample game's mission together on 127.0.0.1: Alice hosts (and
// reports the game), Bob joins, fetches a file his game folder lacks, and each flies with a mirror of
// the other's aircraft. The processes keep in step through wait lines of their input scripts on each
// other's logs; the test starts them in order and reads their logs (their lines carry the session's
// clock, which every machine shares).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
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
// missing. A game whose flights start paused has a flight settings file of its own.
void makeGame(const fs::path& folder, const std::string& fetched, bool withFetched,
              bool startPaused = false) {
    fs::create_directories(folder / "Missions");
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache" || name == "Missions") continue;
        if (name == fetched) {
            if (withFetched) fs::copy_file(entry.path(), folder / name);
            continue;
        }
        if (name == "Flight.ini" && startPaused) {
            std::string text = contents(entry.path().string());
            const size_t at = text.find("StartPaused=FALSE");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 17, "StartPaused=TRUE");
            std::FILE* f = std::fopen((folder / name).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            continue;
        }
        testkit::linkGameEntry(entry.path(), folder);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), folder / "Missions" / entry.path().filename());
    std::FILE* f = std::fopen((folder / "Missions" / "NetPatrol.MSN").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(kPatrol, f);
    std::fclose(f);
}

struct Position {
    double clock;  // ms of the session's clock
    double x, y, z;
};

// The lines "Stand-in mission: frame N, clock C ms, <what> at X Y Z", in order.
std::vector<Position> positions(const std::string& log, const std::string& what) {
    std::vector<Position> out;
    const std::string text = contents(log);
    const std::string marker = " ms, " + what + " at ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t clock = text.rfind(", clock ", at);
        Position p{};
        if (clock != std::string::npos && std::sscanf(text.c_str() + clock + 8, "%lf", &p.clock) == 1 &&
            std::sscanf(text.c_str() + at + marker.size(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3)
            out.push_back(p);
    }
    return out;
}

double distance(const Position& a, const Position& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Where the owner was at a clock inside its track (its logged positions, between two of them along
// the straight line joining them); false outside the track.
bool ownerAt(const std::vector<Position>& track, double clock, Position* out) {
    for (size_t i = 1; i < track.size(); ++i) {
        const Position& a = track[i - 1];
        const Position& b = track[i];
        if (clock < a.clock || clock > b.clock || b.clock <= a.clock) continue;
        const double t = (clock - a.clock) / (b.clock - a.clock);
        *out = Position{clock, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
        return true;
    }
    return false;
}

// Whether the owner stood still (paused) around a clock of its track.
bool pausedAt(const std::vector<Position>& track, double clock) {
    for (size_t i = 1; i < track.size(); ++i)
        if (clock >= track[i - 1].clock && clock <= track[i].clock)
            return distance(track[i - 1], track[i]) < 0.5;
    return false;
}

// The screenshots of a game folder, in the order taken.
std::vector<testkit::Picture> screenshots(const fs::path& game) {
    std::vector<std::string> files;
    if (fs::exists(game / "Screenshots"))
        for (const fs::directory_entry& e : fs::directory_iterator(game / "Screenshots"))
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::vector<testkit::Picture> out(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(testkit::readGoldenPicture(files[i], &out[i])) << files[i];
    return out;
}

// The pixels that differ by more than 8 in a channel, and the box around them (rows from the top);
// a count of -1 for pictures of other sizes.
struct Box {
    int64_t count = 0;
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
};

Box differingBox(const testkit::Picture& a, const testkit::Picture& b) {
    Box box;
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) {
        box.count = -1;
        return box;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t pa = a.at(x, y), pb = b.at(x, y);
            bool differs = false;
            for (int shift : {0, 8, 16})
                differs = differs || std::abs(static_cast<int>((pa >> shift) & 0xFF) -
                                              static_cast<int>((pb >> shift) & 0xFF)) > 8;
            if (!differs) continue;
            if (box.count++ == 0) {
                box.x0 = box.x1 = x;
                box.y0 = box.y1 = y;
            }
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
        }
    return box;
}

int64_t differingPixels(const testkit::Picture& a, const testkit::Picture& b) {
    return differingBox(a, b).count;
}

size_t fileCount(const fs::path& folder) {
    if (!fs::exists(folder)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

bool waitForFiles(const fs::path& folder, size_t count, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fileCount(folder) < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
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

TEST(AirhostNetworkFlight, TwoPlayersFlyTogetherEachMirrorWhereItsOwnerWasAtTheSameClock) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    const fs::path loneGame = fs::path(dir.path()) / "lone";
    // Both flights start paused: Alice waits at the start, where Bob's aircraft comes into her view
    // ahead of her and above the horizon, takes her screenshots and flies on; Bob flies on a little
    // later.
    makeGame(aliceGame, "OptionsNotes.txt", true, true);
    makeGame(bobGame, "OptionsNotes.txt", false, true);
    makeGame(loneGame, "OptionsNotes.txt", true, true);
    const std::string session = "Escort " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    // A loaded machine flies slowly: each wait may take up to 3 minutes.
    // Alice waits paused until she mirrors Bob, stays 210 frames more (a screenshot every 200 frames
    // shows him) and flies on (P pauses and goes on). Bob waits 420 frames from there, flies 900 and
    // leaves first, Alice once his flight has ended.
    dir.write("alice.txt", wait("alice", "mirror of Bob") + "frame +210 key tap P\n" +
                               wait("bob", "mirror of Alice") +
                               wait("bob", "Standinnetflight DLL Deinitialized") + "frame +1 close\n");
    dir.write("bob.txt", wait("bob", "mirror of Alice") + wait("alice", "mirror of Bob") +
                             "frame +420 key tap P\nframe +900 close\n");
    auto args = [&](const fs::path& game, std::vector<std::string> a, const char* script) {
        std::vector<std::string> all = {
            "--game",         game.string(), "--flight", "--mission",          "NetPatrol", "--input",
            dir.file(script), "--seconds",   "240",      "--screenshot-every", "200"};
        all.insert(all.end(), a.begin(), a.end());
        return all;
    };
    Process alice =
        launch(dir, "alice",
               args(aliceGame, {"--net-host", session, "--net-player", "Alice", "--net-report"}, "alice.txt"),
               {"AIRHOST_QR_PORT=0", "AIRHOST_SCRIPT_WAIT_SECONDS=180"});
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    ASSERT_TRUE(waitForText(alice.log, "Query sockets open on UDP port ", 120000)) << contents(alice.errors);
    // Bob joins a flight that is under way: the host's clock has restarted at its first frame, and
    // Alice has taken a screenshot of her wait at the start alone (the first one after her flight's
    // tenth frame).
    ASSERT_TRUE(waitForText(alice.log, "Stand-in mission: frame 10, clock ", 180000))
        << contents(alice.errors);
    const size_t aloneShot = fileCount(aliceGame / "Screenshots");
    ASSERT_TRUE(waitForFiles(aliceGame / "Screenshots", aloneShot + 1, 120000));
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

    // At every clock of its owner's flight each mirror is within 50 m of where its owner was, and it
    // flies along. (While its owner waits paused, a mirror goes on at the owner's last speed between
    // two states: those clocks are left out.)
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
        std::vector<Position> compared;
        for (const Position& m : mirror) {
            Position owner{};
            if (!ownerAt(track, m.clock, &owner) || pausedAt(track, m.clock)) continue;
            compared.push_back(m);
            EXPECT_LT(distance(m, owner), 50.0)
                << "clock " << m.clock << ": mirror at " << m.x << " " << m.y << " " << m.z << ", owner at "
                << owner.x << " " << owner.y << " " << owner.z;
        }
        ASSERT_GE(compared.size(), 3u) << mirror.size() << " mirror lines";
        // Lines 10 frames apart: it moved at least 5 m from one to the next on average (120 m/s).
        EXPECT_GT(distance(compared.front(), compared.back()),
                  5.0 * static_cast<double>(compared.size() - 1));
    }

    // Alone, paused at the same start, Alice sees what she saw before Bob came; with Bob's aircraft
    // in her view, a small part of the picture differs.
    dir.write("lone.txt", wait("lone", "Stand-in mission: frame 10, clock") + "frame +420 close\n");
    Process lone = launch(
        dir, "lone", args(loneGame, {"--net-host", session + " alone", "--net-player", "Alice"}, "lone.txt"),
        {"AIRHOST_SCRIPT_WAIT_SECONDS=180"});
    ASSERT_EQ(exitCode(lone), 0) << contents(lone.errors) << tail(lone.log);
    testkit::CountingMem pictureMemory;  // the picture reader's blocks
    const std::vector<testkit::Picture> alone = screenshots(loneGame);
    const std::vector<testkit::Picture> shots = screenshots(aliceGame);
    ASSERT_GE(alone.size(), 2u);
    ASSERT_GT(shots.size(), aloneShot);
    const testkit::Picture& reference = alone.back();
    EXPECT_EQ(differingPixels(shots[aloneShot], reference), 0) << "Alice's wait alone is not the lone run's";
    // A picture of the wait with Bob: a few pixels differ, all up and to the left of the middle,
    // where Bob waits (100 m west, 200 m north, 60 m higher).
    const int64_t pixels = static_cast<int64_t>(reference.width) * reference.height;
    std::string counts;
    bool seen = false;
    for (size_t i = aloneShot + 1; i < shots.size(); ++i) {
        const Box box = differingBox(shots[i], reference);
        counts += " " + std::to_string(box.count) + " in x " + std::to_string(box.x0) + ".." +
                  std::to_string(box.x1) + " y " + std::to_string(box.y0) + ".." + std::to_string(box.y1) +
                  ";";
        seen = seen || (box.count > 0 && box.count * 50 < pixels && box.x1 < reference.width / 2 &&
                        box.y1 < reference.height / 2);
    }
    EXPECT_TRUE(seen) << "no picture shows Bob's aircraft ahead; differing pixels:" << counts;
}

}  // namespace
