// Two Airhost processes flying the sample game's co-operative mission together on 127.0.0.1: Alice
// hosts (and reports the game), Bob joins, fetches a file his game folder lacks, both choose flight 1
// and each flies with a mirror of the other's aircraft, which lies where its owner's log has it at the
// same moment and which Alice's screenshots show where a lone Alice's show sky. The processes
// keep in step through wait lines of their input scripts on each other's logs; the test starts them
// in order and reads their logs and pictures.
// A wait gives up only once the runs stood still (no file of the test's folder changed) for a while,
// so a failure says what it waited for while a slow machine is waited for.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/airhost/tests/net_pictures.h"
#include "host/airhost/tests/net_process.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// The sample game linked into a folder of its own, with a cache folder of its own.
void makeGame(const fs::path& folder) {
    fs::create_directories(folder / "Cache");
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache") continue;
        testkit::linkGameEntry(entry.path(), folder);
    }
}

// The file Bob fetches: a host's aircraft list, which lies in its cache folder (a file a host hands
// to its peers) and which a client lacks until it fetched it.
const char* const kFetched = "Cache\\AircraftList.dat";

// Where the owner of an aircraft logged itself at a moment of the machine's clock: between its two
// position lines around that moment, in proportion to their times. False where its log does not reach
// (before its first line, after its last).
bool placeAt(const std::vector<Position>& track, double real, Position* out) {
    for (size_t i = 1; i < track.size(); ++i) {
        const Position& a = track[i - 1];
        const Position& b = track[i];
        if (real < a.real || real > b.real) continue;
        const double t = b.real > a.real ? (real - a.real) / (b.real - a.real) : 0;
        *out = Position{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 0, -1, real};
        return true;
    }
    return false;
}

// How far a watcher's mirror lines of an aircraft lie from where its owner logged itself at the same
// moment: the median over the lines the owner's log reaches, the farthest, and how many.
struct MirrorError {
    double median = 0;
    double farthest = 0;
    size_t compared = 0;
};
MirrorError mirrorError(const std::vector<Position>& mirror, const std::vector<Position>& track) {
    std::vector<double> distances;
    for (const Position& m : mirror) {
        Position owned{};
        if (placeAt(track, m.real, &owned))
            distances.push_back(std::hypot(m.x - owned.x, m.y - owned.y, m.z - owned.z));
    }
    MirrorError error;
    error.compared = distances.size();
    if (distances.empty()) return error;
    std::sort(distances.begin(), distances.end());
    const size_t n = distances.size();
    error.median = n % 2 != 0 ? distances[n / 2] : (distances[n / 2 - 1] + distances[n / 2]) / 2;
    error.farthest = distances.back();
    return error;
}

// What a mirror line "... mirror of <name> at X Y Z, flags 0xF, trigger T" shows: the airbrake bit
// (0x400) of the flight flags and the gun trigger.
struct MirrorShows {
    bool airbrake;
    int trigger;
};

// The offset after the first such line of the player after the offset that shows it; npos for none.
size_t mirrorShowing(const std::string& text, const std::string& name, MirrorShows want, size_t from) {
    const std::string marker = "mirror of " + name + " at ";
    for (size_t at = text.find(marker, from); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        const size_t word = line.find(", flags 0x");
        unsigned flags = 0;
        int trigger = -1;
        if (word == std::string::npos ||
            std::sscanf(line.c_str() + word, ", flags 0x%x, trigger %d", &flags, &trigger) != 2)
            continue;
        if (((flags & 0x400u) != 0) == want.airbrake && trigger == want.trigger) return end;
    }
    return std::string::npos;
}

// Waits until the log holds such a line; npos once the folder's files stood still without it.
size_t waitForMirror(const std::string& log, const std::string& name, MirrorShows want, size_t from) {
    ProgressWatch watch(folderOf(log));
    for (;;) {
        const size_t found = mirrorShowing(contents(log), name, want, from);
        if (found != std::string::npos || watch.stalled()) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Waits until the log's own position lines reach the session time (ms); false once the files of its
// folder stood still without it.
bool flownUntil(const std::string& log, double clockMs) {
    ProgressWatch watch(folderOf(log));
    for (;;) {
        const std::vector<Position> own = positions(log, "player");
        if (!own.empty() && own.back().clock >= clockMs) return true;
        if (watch.stalled()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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

// Where Bob appears in one of Alice's cockpit pictures: the box around the place of his mirror at a
// logged frame, seen from where she was then, looking along her track. As wide as his aircraft (some
// 12 m across) and half as much again on each side, 61 pixels high. False when he is behind her.
struct Sighting {
    Box box;
    double depth;
};
bool sightingAt(const std::vector<Position>& own, const std::vector<Position>& bobs, int frame, int width,
                int height, Sighting* out) {
    auto at = [](const std::vector<Position>& lines, int f) {
        for (const Position& p : lines)
            if (p.frame == f) return p;
        return Position{0, 0, 0, 0, -1, 0};
    };
    const Position eye = at(own, frame), bob = at(bobs, frame);
    // Her direction along her track: from a second before the frame to a second after it, or to the
    // frame itself where the log does not reach so far yet. She flies straight and level.
    Position before = at(own, frame - 60), after = at(own, frame + 60);
    if (after.frame < 0) after = eye;
    if (eye.frame < 0 || bob.frame < 0 || before.frame < 0) return false;
    const double along[3] = {after.x - before.x, after.y - before.y, after.z - before.z};
    PicturePoint seen{};
    if (!cockpitPicturePoint(eye, along, bob, width, height, &seen)) return false;
    const int x = static_cast<int>(seen.x), y = static_cast<int>(seen.y);
    const int across = 10 + static_cast<int>(9.0 * seen.focal / seen.depth);
    out->box = Box{x - across, y - 30, x + across + 1, y + 31};
    out->depth = seen.depth;
    return true;
}

// Whether a box of a cockpit picture shows Bob near enough to be more than a dot, clear of the
// cockpit's displays (the radar above, the panels below, the player's box at the left under the
// messages) and of the gunsight.
bool clearView(const Box& box, double depth, int width) {
    return depth <= 250 && box.x0 >= 0 && box.x1 <= width && box.y0 >= 210 && box.y1 <= 500 &&
           !(box.x1 > width / 2 - 50 && box.x0 < width / 2 + 50) && !(box.x0 < 230 && box.y0 < 230);
}

// The screenshots a log names ("Aerodyn: screenshot NAME"), each with the frame of the last position
// line before it: the picture was taken within the frames up to the next line.
struct LoggedShot {
    std::string name;
    int frame;
};
std::vector<LoggedShot> loggedShots(const std::string& log) {
    std::vector<LoggedShot> shots;
    const std::string text = contents(log);
    const std::string head = "Aerodyn: screenshot ";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t end = text.find_first_of("\r\n", at);
        const size_t line = text.rfind("Network game: frame ", at);
        int frame = -1;
        if (end == std::string::npos || line == std::string::npos ||
            std::sscanf(text.c_str() + line, "Network game: frame %d,", &frame) != 1)
            continue;
        shots.push_back({text.substr(at + head.size(), end - at - head.size()), frame});
    }
    return shots;
}

// How many pictures Alice may be asked to take while Bob is in view, and the frames between two asks.
constexpr int kShotsWanted = 6;
constexpr int kFramesBetweenShots = 30;
// The frames the trial logs positions at (a picture is taken between two of them).
constexpr int kLogEvery = 10;
// The median distance in metres of a mirror from its owner's place at the same moment above which the
// mirror is late or misplaced, well under the 400 m or more of a mirror 2 s late; and how many mirror
// lines each machine must have logged while its peer's log reaches.
constexpr double kMirrorMedianBound = 150.0;
constexpr size_t kMirrorLinesWanted = 10;

TEST(AirhostNetworkFlight, TwoPlayersFlyTogetherEachMirrorWhereItsOwnerFlew) {
    testkit::TempDir dir;
    const fs::path aliceGame = fs::path(dir.path()) / "alice";
    const fs::path bobGame = fs::path(dir.path()) / "bob";
    const fs::path loneGame = fs::path(dir.path()) / "lone";
    makeGame(aliceGame);
    makeGame(bobGame);
    makeGame(loneGame);
    std::string list(1300, '\0');
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<char>(i * 13 + 5);
    std::ofstream(aliceGame / "Cache" / "AircraftList.dat", std::ios::binary) << list;
    const std::string session = "Escort " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    const std::string step = dir.file("step.txt");
    auto wait = [&](const std::string& file, const std::string& text) {
        return "wait \"" + file + "\" \"" + text + "\"\n";
    };
    auto shotAsk = [](int n) { return "shot " + std::to_string(n) + ";"; };
    // Once each mirrors the other, Bob opens his throttle ('=') while Alice leaves hers near closed, so
    // that he draws ahead of her on the right of their flight. Where he then appears in her view depends
    // on how far each machine's flight has come, which a busy machine drives apart by seconds: the test
    // watches her log and asks her for a screenshot (F12, "ShotNNN.bmp" in her game folder) whenever
    // the log shows him in a clear part of her view. Bob flies until the test has its pictures and
    // leaves; Alice leaves once his flight has ended.
    std::string aliceScript = wait(log("alice"), "mirror of Bob at ");
    for (int n = 1; n <= kShotsWanted; ++n) aliceScript += wait(step, shotAsk(n)) + "frame +1 key tap F12\n";
    dir.write("alice.txt",
              aliceScript + wait(log("bob"), "Netsortie MissionControl DLL Deinit") + "frame +1 close\n");
    dir.write("bob.txt", wait(log("alice"), "mirror of Bob at ") + wait(log("bob"), "mirror of Alice at ") +
                             "frame +1 key down EQUALS\nframe +250 key up EQUALS\n" + wait(step, "done;") +
                             "frame +10 close\n");
    // A lone Alice (a co-operative host with no other player) takes one screenshot, before the others
    // fly, as her view shows with nobody beside her: level, as when Bob is ahead, and long before the
    // enemy's fighters come near (some 20 s into the flight). The test tells her when (a line of her
    // step file) once her log shows her flight at the session time of the shot: a network flight keeps
    // pace with the real clock, so a slow build gets there in fewer frames.
    constexpr double kLoneShotClockMs = 7680;
    const std::string loneStep = dir.file("lone-step.txt");
    dir.write("lone.txt", wait(log("lone"), "player Alice state 3") + wait(loneStep, "shot;") +
                              "frame +1 key tap F12\nframe +30 close\n");
    // A wait of a script or of the test fails once its file stood still for 90 or 120 s, saying what did
    // not come; --seconds only ends a run that somehow never closes.
    auto args = [&](const fs::path& game, std::vector<std::string> a, const char* script) {
        std::vector<std::string> all = {"--game",         game.string(),  "--flight", "--net-game",
                                        "coop",           "--net-flight", "1",        "--input",
                                        dir.file(script), "--seconds",    "900"};
        all.insert(all.end(), a.begin(), a.end());
        return all;
    };
    const std::vector<std::string> env = {"AIRHOST_SCRIPT_WAIT_SECONDS=90"};
    auto tail = [](const std::string& file) {
        const std::string text = contents(file);
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    };
    {
        Process lone =
            launch(dir, "lone",
                   args(loneGame, {"--net-host", "Lone " + std::to_string(getpid()), "--net-player", "Alice"},
                        "lone.txt"),
                   env);
        ASSERT_TRUE(flownUntil(lone.log, kLoneShotClockMs)) << contents(lone.errors) << tail(lone.log);
        std::ofstream(loneStep, std::ios::app) << "shot;";
        ASSERT_EQ(exitCode(lone), 0) << contents(lone.errors) << tail(lone.log);
    }
    testkit::Picture alone;
    ASSERT_TRUE(testkit::readGoldenPicture((loneGame / "Shot001.bmp").string(), &alone)) << tail(log("lone"));

    std::vector<std::string> aliceEnv = env;
    aliceEnv.push_back("AIRHOST_QR_PORT=0");
    Process alice =
        launch(dir, "alice",
               args(aliceGame,
                    {"--net-host", session, "--net-player", "Alice", "--net-players", "2", "--net-report"},
                    "alice.txt"),
               aliceEnv);
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    ASSERT_TRUE(waitForText(alice.log, "Query sockets open on UDP port ")) << contents(alice.errors);
    Process bob = launch(dir, "bob",
                         args(bobGame,
                              {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                               "--net-fetch", kFetched},
                              "bob.txt"),
                         env);

    // The hosted game answers a status query on its port.
    int port = 0;
    const std::string aliceText = contents(alice.log);
    std::sscanf(aliceText.c_str() + aliceText.find("Query sockets open on UDP port ") + 31, "%d", &port);
    ASSERT_GT(port, 0);
    const std::string basic = query(port, "\\basic\\");
    EXPECT_EQ(basic.rfind("\\gamename\\airhost\\gamever\\v07.05.05\\location\\1", 0), 0u) << basic;

    // Alice's pictures asked for while her log shows Bob in a clear part of her view, a few frames
    // apart, until there are enough, he has flown far ahead, either is down or out of the flight (the
    // enemy's fighters come some 20 s into it) or the runs stood still; then whatever asks are left, so
    // that her script goes on, and Bob is told he may leave.
    {
        ProgressWatch watch(dir.path());
        int asked = 0, lastAsk = -kFramesBetweenShots, looked = 0;
        auto flightOver = [&] {
            const std::string text = contents(log("alice"));
            for (const char* state :
                 {"player Alice state 4", "player Alice state 5", "player Bob state 4", "player Bob state 5"})
                if (text.find(state) != std::string::npos) return true;
            return false;
        };
        while (asked < kShotsWanted && !watch.stalled() && !flightOver()) {
            const std::vector<Position> own = positions(log("alice"), "player");
            const std::vector<Position> bobs = positions(log("alice"), "mirror of Bob");
            if (!bobs.empty() && bobs.back().frame > looked) {
                looked = bobs.back().frame;
                Sighting seen{};
                if (sightingAt(own, bobs, looked, alone.width, alone.height, &seen)) {
                    if (seen.depth > 3000) break;
                    if (clearView(seen.box, seen.depth, alone.width) &&
                        looked - lastAsk >= kFramesBetweenShots) {
                        std::ofstream(step, std::ios::app) << shotAsk(++asked);
                        lastAsk = looked;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ofstream out(step, std::ios::app);
        while (asked < kShotsWanted) out << shotAsk(++asked);
        out << "done;";
    }

    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors) << tail(bob.log);
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors) << tail(alice.log) << tail(bob.log);

    // The file Bob lacked came from Alice's folder into his cache, byte for byte.
    EXPECT_TRUE(has(bob.log, std::string("Network: ") + kFetched + " fetched (1300 bytes)")) << tail(bob.log);
    std::string cached;
    plat::os::readWholeFile((bobGame / "Cache" / "AircraftList.dat").c_str(), cached);
    EXPECT_EQ(cached, list);

    // Each machine's mirror of the other's aircraft lies where its owner logged itself at the same
    // moment, by the machine's clock both processes' lines carry: the mirrors of a sound session lie a
    // few metres from it (the place is extrapolated on the session's clock from the owner's last state,
    // sent every few frames), where a mirror drawn where its owner was 2 s earlier lies 400 m or more
    // back. Not by the lines' session clock: each machine sums its steps from its own first counted
    // frame, which a busy machine puts up to seconds apart. The median, so that a line logged just as
    // a late state arrived, or as one process waited for a processor, does not decide; it is printed
    // for the record.
    struct Pair {
        const char* watcher;
        const char* watcherName;
        const char* owner;
        const char* ownerName;
    } pairs[] = {{"bob", "Bob", "alice", "Alice"}, {"alice", "Alice", "bob", "Bob"}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.watcher);
        const std::vector<Position> track = positions(log(p.owner), "player");
        const std::vector<Position> mirror =
            positions(log(p.watcher), std::string("mirror of ") + p.ownerName);
        const MirrorError error = mirrorError(mirror, track);
        std::printf("%s's mirror on %s's machine: %.1f m (median) from where %s's own log has it at the same "
                    "moment, %.1f m at most, %zu lines\n",
                    p.ownerName, p.watcherName, error.median, p.ownerName, error.farthest, error.compared);
        EXPECT_GE(error.compared, kMirrorLinesWanted) << tail(log(p.watcher)) << tail(log(p.owner));
        if (error.compared > 0) {
            EXPECT_LT(error.median, kMirrorMedianBound);
        }
    }

    // Bob in Alice's screenshots: a picture was taken between the position lines of two logged frames,
    // so he lies in the box that holds the boxes of his mirror at both, which must hold pixels standing
    // out from the sky, while the same box of the lone Alice's screenshot holds none. The pictures that
    // show him near and clear of the cockpit's displays at both frames are compared; there must be one.
    const std::vector<Position> own = positions(log("alice"), "player");
    const std::vector<Position> bobs = positions(log("alice"), "mirror of Bob");
    int compared = 0;
    std::string seenAt;
    for (const LoggedShot& shot : loggedShots(log("alice"))) {
        Sighting first{}, second{};
        if (!sightingAt(own, bobs, shot.frame, alone.width, alone.height, &first) ||
            !sightingAt(own, bobs, shot.frame + kLogEvery, alone.width, alone.height, &second)) {
            seenAt += " " + shot.name + ":out-of-view";
            continue;
        }
        const Box around{std::min(first.box.x0, second.box.x0), std::min(first.box.y0, second.box.y0),
                         std::max(first.box.x1, second.box.x1), std::max(first.box.y1, second.box.y1)};
        seenAt += " " + shot.name + "@" + std::to_string(shot.frame) + ":" + std::to_string(around.x0) + "," +
                  std::to_string(around.y0) + "," + std::to_string(static_cast<int>(first.depth));
        if (!clearView(around, std::max(first.depth, second.depth), alone.width)) continue;
        testkit::Picture together;
        ASSERT_TRUE(testkit::readGoldenPicture((aliceGame / shot.name).string(), &together)) << shot.name;
        ++compared;
        SCOPED_TRACE(shot.name + ": Bob seen at " + std::to_string(around.x0) + " " +
                     std::to_string(around.y0));
        EXPECT_GE(pixelsStandingOut(together, around), 20);
        EXPECT_EQ(pixelsStandingOut(alone, around), 0);
    }
    // Under ThreadSanitizer every frame takes some ten times as long: Bob, who opens his throttle for
    // 250 of his frames, can pass the 250 m within which a picture counts between two of Alice's logged
    // frames, so a run may have no picture to compare. The sanitizer's run is for the threads; the
    // pictures are compared in every other build.
#if defined(__SANITIZE_THREAD__)
    if (compared == 0)
        std::printf("no picture compared under ThreadSanitizer: Bob seen at%s\n", seenAt.c_str());
#else
    EXPECT_GE(compared, 1) << "Bob seen at (x0, y0, depth):" << seenAt;
#endif
}

// Alice opens and closes her airbrake (Shift+F); Bob's mirror lines of her aircraft show its flight
// flags' airbrake bit 0x400 come and go, the gun trigger released throughout.
// The test steps Alice on through a file her script waits on, once Bob's log showed the state before
// each change.
TEST(AirhostNetworkFlight, TheHostsAirbrakeComesAndGoesOnTheClientsMirror) {
    testkit::TempDir dir;
    for (const char* who : {"alice", "bob"}) {
        makeGame(fs::path(dir.path()) / who);
        testkit::withSmallDisplay(AIRHOST_GAME_DIR, fs::path(dir.path()) / who);  // read from the logs
    }
    const std::string session = "Airbrake " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    const std::string step = dir.file("step.txt");
    auto wait = [&](const std::string& file, const std::string& text) {
        return "wait \"" + file + "\" \"" + text + "\"\n";
    };
    const std::string airbrake = "frame +1 key down LSHIFT\nframe +1 key tap F\nframe +3 key up LSHIFT\n";
    // Each opens the throttle once both fly (the flights' clocks run from then on).
    auto flying = [&](const char* who) {
        return wait(log(who), "player Alice state 3") + wait(log(who), "player Bob state 3") + kOpenThrottle;
    };
    dir.write("alice.txt", flying("alice") + wait(step, "open") + airbrake + wait(step, "close") + airbrake +
                               wait(log("bob"), "Netsortie MissionControl DLL Deinit") + "frame +1 close\n");
    dir.write("bob.txt", flying("bob") + wait(step, "done") + "frame +1 close\n");
    auto args = [&](const char* who, std::vector<std::string> a) {
        a.insert(a.end(), {"--game", dir.file(who), "--flight", "--net-game", "coop", "--net-flight", "1",
                           "--input", dir.file(std::string(who) + ".txt"), "--seconds", "900"});
        return a;
    };
    const std::vector<std::string> env = {"AIRHOST_SCRIPT_WAIT_SECONDS=120"};
    Process alice =
        launch(dir, "alice",
               args("alice", {"--net-host", session, "--net-player", "Alice", "--net-players", "2"}), env);
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob = launch(
        dir, "bob", args("bob", {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob"}),
        env);
    auto tail = [](const std::string& file) {
        const std::string text = contents(file);
        return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
    };
    // Closed, open, closed again: each seen on Bob's machine before Alice goes on.
    const struct {
        MirrorShows shows;
        const char* next;  // what Alice's script is told then
    } stages[] = {{{false, 0}, "open"}, {{true, 0}, "open close"}, {{false, 0}, "open close done"}};
    size_t from = 0;
    for (const auto& stage : stages) {
        from = waitForMirror(log("bob"), "Alice", stage.shows, from);
        ASSERT_NE(from, std::string::npos)
            << "airbrake " << stage.shows.airbrake << ", trigger " << stage.shows.trigger << "\n"
            << tail(log("bob"));
        dir.write("step.txt", stage.next);
    }
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors) << tail(log("bob"));
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors) << tail(log("alice"));
}

}  // namespace
