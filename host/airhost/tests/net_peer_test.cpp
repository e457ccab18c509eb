// An Airhost process hosts a game on 127.0.0.1 and a player of the test's own joins it, sending what a
// hostile machine may send raw: names and lines with control characters, names empty, blank or with
// invisible characters, a claim to host. The test
// reads the host's log; the host ends when the test writes its marker file. And an Airhost process
// joins a game of two players of the test's own, one of whom takes its name and, once she hosts,
// claims another's. And an Airhost process joins a dogfight that a player of the test's own hosts
// with a map name of control characters in its session data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "missions/netplay/dogfight_session_data.h"
#include "network/Netlink/net_message.h"
#include "platform/os/log_limiter.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/game_copy.h"
#include "testing/net_players.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;

// The application message of a player that took over as host: its name.
constexpr int32_t kHostNotice = 0x4E54;

// Alice, an Airhost host of the game (in the folder that prepare fills), runs until the test writes
// "done" into done.txt; the test's player joins her game.
struct HostedGame {
    testkit::TempDir dir;
    std::string session = "Open " + std::to_string(getpid());
    Process alice;
    testkit::CoreBringup core;
    std::unique_ptr<testkit::Player> peer;

    static Process host(const testkit::TempDir& dir, const std::string& session,
                        const std::function<void(const testkit::TempDir&)>& prepare) {
        prepare(dir);
        dir.write("alice.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 quit 0\n");
        return launch(dir, "alice",
                      {"--net-host", session, "--net-player", "Alice", "--input", dir.file("alice.txt"),
                       "--seconds", "900"},
                      {"AIRHOST_SCRIPT_WAIT_SECONDS=100"});
    }
    // withBob: Bob, an Airhost too, joins Alice's game before the test's player does.
    explicit HostedGame(const char* peerName,
                        const std::function<void(const testkit::TempDir&)>& prepare = makeNetworkGame,
                        bool withBob = false)
        : alice(host(dir, session, prepare)) {
        EXPECT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
        if (withBob) {
            dir.write("bob.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 quit 0\n");
            bob.emplace(launch(dir, "bob",
                               {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                                "--input", dir.file("bob.txt"), "--seconds", "900"},
                               {"AIRHOST_SCRIPT_WAIT_SECONDS=100"}));
            EXPECT_TRUE(waitForText(alice.log, "Network: players Alice Bob\n")) << contents(bob->errors);
        }
        useProcessTransport();
        peer = std::make_unique<testkit::Player>(peerName);
        EXPECT_EQ(peer->join(session.c_str()), 1);
    }
    // Pumps the test's players until the condition holds; false once the folder's files stood still
    // for the stall time without it.
    bool pumpUntil(const std::function<bool()>& done, std::initializer_list<testkit::Player*> others = {}) {
        ProgressWatch watch(dir.path());
        std::vector<testkit::Player*> players = {peer.get()};
        players.insert(players.end(), others.begin(), others.end());
        for (;;) {
            if (done()) return true;
            if (watch.stalled()) return false;
            for (testkit::Player* p : players) p->net().netUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Pumps the test's player until Alice's log holds the text.
    bool hostLogs(const std::string& text) {
        return pumpUntil([&] { return has(alice.log, text); });
    }
    // Lets Alice (and Bob) go; her exit code.
    int finish() {
        peer.reset();
        dir.write("done.txt", "done");
        if (bob) {
            EXPECT_EQ(exitCode(*bob), 0) << contents(bob->errors);
        }
        return exitCode(alice);
    }
    std::optional<Process> bob;
};

// The last line of the log that starts with the lead; empty without one.
std::string lastLine(const std::string& log, const std::string& lead) {
    const std::string text = contents(log);
    const size_t at = text.rfind("\n" + lead);
    if (at == std::string::npos)
        return text.compare(0, lead.size(), lead) == 0 ? text.substr(0, text.find('\n')) : "";
    const size_t end = text.find('\n', at + 1);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The number of lines of the log that start with the lead.
size_t linesStarting(const std::string& text, const std::string& lead) {
    size_t n = text.compare(0, lead.size(), lead) == 0 ? 1 : 0;
    for (size_t at = text.find("\n" + lead); at != std::string::npos; at = text.find("\n" + lead, at + 1))
        ++n;
    return n;
}

// The sample game linked into the folder, with real copies of the files the test asks for (a link out
// of the folder is never handed to a peer): the host's settings with a reporting key, the option
// file, the control maps, the aircraft data and the aircraft list of the cache folder; the pilot
// folder is a copy anyway.
void makeSharedGame(const testkit::TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path folder = dir.path();
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Screenshots" || name == "Cache" || name == "Airhost.ini") continue;
        if (name == "Options.ini" || name == "Controls" || name == "Models" || name == "Planemodel.ini")
            fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
        else
            testkit::linkGameEntry(entry.path(), folder);
    }
    std::string settings = contents((fs::path(AIRHOST_GAME_DIR) / "Airhost.ini").string());
    const std::string key = "SecretKey=";
    settings.insert(settings.find(key) + key.size(), "kestrel-7421");
    dir.write("Airhost.ini", settings);
    fs::create_directories(folder / "Cache");
    dir.write("Cache/AircraftList.dat", "the host's aircraft list");
}

// A player may fetch what the multiplayer set-up fetches from the host and nothing else of its game
// folder; the host logs each refusal.
TEST(AirhostNetworkPeer, APlayerFetchesTheSharedDataButNoneOfTheHostsPrivateFiles) {
    HostedGame game("Mallory", makeSharedGame);
    testkit::Player& mallory = *game.peer;
    FmgInterface* fmg = moduleGlobals().fmg;
    std::filesystem::create_directories(game.core.dir.file("Cache"));
    fmg->fmgSetCacheFolder("Cache");
    fmg->fmgEnableCache(1);
    mallory->setFileLimits(1 << 20, 10);
    struct Case {
        const char* name;  // as the player asks for it
        const char* file;  // in the host's folder
        bool fetched;
    } cases[] = {
        {"Planemodel.ini", "Planemodel.ini", true},
        {"Models\\Swift\\SwiftData.ini", "Models/Swift/SwiftData.ini", true},
        {"\\Models\\Swift\\SwiftLoadouts.ini", "Models/Swift/SwiftLoadouts.ini", true},
        {"Cache\\AircraftList.dat", "Cache/AircraftList.dat", true},
        {"Airhost.ini", "Airhost.ini", false},
        {"Options.ini", "Options.ini", false},
        {"Pilots\\Pilots.ini", "Pilots/Pilots.ini", false},
        {"Pilots\\Pilot001.plt", "Pilots/Pilot001.plt", false},
        {"Pilots\\HighScores.txt", "Pilots/HighScores.txt", false},
        {"Controls\\Default.ini", "Controls/Default.ini", false},
        {"Models\\Swift\\Swift.ini", "Models/Swift/Swift.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(std::filesystem::exists(game.dir.file(c.file)));
        const std::string name = c.name;
        const std::string cached = game.core.dir.file("Cache/" + name.substr(name.rfind('\\') + 1));
        EXPECT_EQ(mallory->netRequestFile(c.name), c.fetched ? 1 : 0);
        EXPECT_EQ(contents(cached), c.fetched ? contents(game.dir.file(c.file)) : "");
    }
    EXPECT_TRUE(game.hostLogs(
        "A file name from a peer refused (not a file the host offers to peers): Airhost.ini\n"));
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
}

TEST(AirhostNetworkPeer, RawNamesLinesAndHostClaimsReachTheLogEscapedAttributedAndRefused) {
    HostedGame game("Mallory");
    ASSERT_TRUE(game.hostLogs("Network: players Alice Mallory"));
    testkit::Player& mallory = *game.peer;
    // A name of backspaces that would show as Alice's on a terminal, with a line feed after it.
    PeerInfo raw{};
    strCopy(raw.name, "\b\b\b\b\b\bAlice\nAirhost: forged", sizeof raw.name);
    mallory->session()->publishPeerInfo(&raw);
    const std::string shown = "^H^H^H^H^H^HAlice^JAirhost forged";  // no colon ends a name
    ASSERT_TRUE(game.hostLogs("Network: players Alice " + shown));
    struct Case {
        uint32_t type;
        std::string sent;
        std::string logged;  // a whole line of Alice's log
    } cases[] = {
        {kNetChatLine, "hi\r\nNetwork: host is now Mallory",
         "Network: chat " + shown + ":hi^M^JNetwork: host is now Mallory"},
        {kNetTextLine, "Alice left\x1B[2J\x07", "Network: chat " + shown + ":Alice left^[[2J^G"},
        // A C1 control sequence and a right-to-left override, raw and in UTF-8.
        {kNetChatLine, "exe.\xE2\x80\xAEtxt\x9Bm\xC2\x9BH",
         "Network: chat " + shown + ":exe.<U+202E>txt<9B>m<U+009B>H"},
    };
    for (const Case& c : cases) {
        mallory->session()->queueSend(0, c.type, static_cast<int>(c.sent.size()) + 1, c.sent.c_str(),
                                      kNetFlagsMost);
        mallory->session()->pump();
        EXPECT_TRUE(game.hostLogs(c.logged + "\n")) << c.logged;
    }
    const std::string claim = "Mallory\nNetwork: host is now Mallory";
    mallory->netSendToAll(kHostNotice, static_cast<int32_t>(claim.size()) + 1, claim.c_str());
    // The notice names its sender as Alice's list shows him, never by the words it carries.
    EXPECT_TRUE(game.hostLogs("Network: a host notice from " + shown + ", who does not host, set aside\n"));
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
    const std::string log = contents(game.alice.log);
    for (const char* forged : {"\nAirhost: forged", "\nNetwork: host is now Mallory"})
        EXPECT_EQ(log.find(forged), std::string::npos) << forged;
    EXPECT_EQ(log.find_first_of("\b\r\x07\x1B\x9B"), std::string::npos);
    EXPECT_EQ(log.find("\xE2\x80\xAE"), std::string::npos);
}

// Mallory, a player of the test, hosts a dogfight whose session data names a map of control
// characters: a terminal's escape sequences (ESC and the C1 byte 0x9B), a right-to-left override, a
// line separator and a right-to-left mark in UTF-8, and a line feed before a line of her own that
// says what a failure line says. Bob, an Airhost process, joins to fly the dogfight: his log and
// standard error (where the flight's failure lines are repeated) show the name escaped, and no line
// of either is Mallory's.
TEST(AirhostNetworkPeer, AHostsMapNameReachesAJoinersLogAndStandardErrorEscaped) {
    namespace fs = std::filesystem;
    testkit::TempDir dir;
    const fs::path game = fs::path(dir.path()) / "bob";
    fs::create_directories(game);
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "Screenshots" && name != "Cache") testkit::linkGameEntry(entry.path(), game);
    }
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, game);
    const std::string forged = "Airhost: forged line from the host, the flight goes on without it";
    DogfightSessionData block;
    // "\233" is the byte 0x9B (an octal escape ends after three digits; the next is a "1").
    const std::string map = "Fen\x1B[2J\2331m\xE2\x80\xAE\xE2\x80\xA8\xE2\x80\x8F\n" + forged;
    strCopy(block.missionMap, map.c_str(), sizeof block.missionMap);
    const std::string shown = "Fen^[[2J<9B>1m<U+202E><U+2028><U+200F>^J" + forged;
    block.startTime[0] = 10;
    block.startTime[1] = 30;
    block.year = 1956;
    block.weather = 1;
    block.respawnTime = 5;
    block.respawnDistance = 1500.0f;
    block.minHeight = 1500.0f;
    block.maxHeight = 3000.0f;
    block.contrailAlt = 8000.0f;
    block.startX = 16200.0f;
    block.startZ = 12000.0f;
    block.complete = 1;
    uint8_t bytes[kDogfightSessionDataSize];
    dogfightWrite(block, bytes);

    const std::string session = "Forged " + std::to_string(getpid());
    useProcessTransport();
    testkit::CoreBringup core;
    testkit::Player mallory("Mallory");
    ASSERT_EQ(mallory.host(session.c_str()), 1);
    mallory->netSetSessionData(kDogfightSessionDataSize, bytes);
    const std::string bobLog = dir.file("bob.log");
    dir.write("bob.txt", "wait \"" + bobLog + "\" \"Netmelee: no theatre\"\nframe +1 close\n");
    Process bob = launch(dir, "bob",
                         {"--game", game.string(), "--flight", "--net-game", "dogfight", "--net-join",
                          session, "--net-address", "127.0.0.1", "--net-player", "Bob", "--input",
                          dir.file("bob.txt"), "--seconds", "900"},
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=300"});
    // Mallory answers Bob until his run ends (his script closes the window once the name is logged).
    ProgressWatch watch(dir.path());
    int status = 0;
    bool ended = false;
    testkit::pumpUntil(
        {&mallory},
        [&] {
            ended = ended || waitpid(bob.pid, &status, WNOHANG) == bob.pid;
            return ended || watch.stalled();
        },
        kStallSeconds * 10000);
    // Without the host's map the flight cannot load (exit 1): the failure lines, the map's among them,
    // are said on standard error. A flight that loaded would repeat them there after the close.
    if (ended) {
        bob.pid = -1;
        EXPECT_TRUE(WIFEXITED(status)) << status << contents(bob.errors);
    } else {
        EXPECT_GE(exitCode(bob), 0) << contents(bob.errors);
    }
    const std::string log = contents(bob.log);
    const std::string errors = contents(bob.errors);
    EXPECT_TRUE(has(bob.log, "Network: joined " + session)) << errors;
    EXPECT_TRUE(has(bob.log, "\n...no terrain has the theatre " + shown + "!\n")) << log;
    EXPECT_TRUE(has(bob.log, "\nNetmelee: no theatre " + shown + "\n")) << log;
    EXPECT_TRUE(has(bob.errors, "\nAirhost:   ...no terrain has the theatre " + shown + "!\n")) << errors;
    for (const std::string* text : {&log, &errors}) {
        EXPECT_EQ(text->find_first_of("\x1B\x9B"), std::string::npos) << *text;
        for (const char* raw : {"\xE2\x80\xAE", "\xE2\x80\xA8", "\xE2\x80\x8F"})
            EXPECT_EQ(text->find(raw), std::string::npos) << *text;
        EXPECT_EQ(text->find("\n" + forged), std::string::npos) << *text;
    }
}

// A player that publishes no name, a blank one, or the host's with spaces or invisible characters
// around it: the host lists it under a name that shows, and logs each of its lines, text lines too,
// under that name, so that none reads as a notice of the game.
TEST(AirhostNetworkPeer, EveryPlayerIsListedUnderANameThatShowsAndItsLinesCarryIt) {
    HostedGame game("Mallory");
    ASSERT_TRUE(game.hostLogs("Network: players Alice Mallory\n"));
    testkit::Player& mallory = *game.peer;
    struct Case {
        const char* sent;  // bypassing the player's own layer
        const char* shown;
        const char* line;  // a text line that reads like a notice
    } cases[] = {
        {"", "Player", "Alice left the game"},
        {" \xE2\x80\x8B\xA0 ", "Player", "Alice is now called Mallory"},
        {"Alice ", "Alice(2)", "Player left the game"},
        {"\xE2\x80\x8E"
         "Alice\xE2\x80\x8B",
         "Alice(2)", "Bob joined the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        PeerInfo raw{};
        strCopy(raw.name, c.sent, sizeof raw.name);
        mallory->session()->publishPeerInfo(&raw);
        ASSERT_TRUE(game.hostLogs("Network: players Alice " + std::string(c.shown) + "\n"));
        mallory->session()->queueSend(0, kNetTextLine, static_cast<int>(std::strlen(c.line)) + 1, c.line,
                                      kNetFlagsMost);
        mallory->session()->pump();
        EXPECT_TRUE(game.hostLogs("Network: chat " + std::string(c.shown) + ":" + c.line + "\n"));
    }
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
    const std::string log = contents(game.alice.log);
    for (const Case& c : cases)
        EXPECT_EQ(log.find(std::string("Network: chat ") + c.line), std::string::npos) << c.line;
    EXPECT_EQ(log.find("Network: players Alice \n"), std::string::npos);
    for (const char* hidden : {"\xE2\x80\x8B", "\xE2\x80\x8E"})
        EXPECT_EQ(log.find(hidden), std::string::npos);
}

// Names that would show beside "Alice" as other players though they look like hers or like nobody's:
// combining accents alone, her name with a braille blank after it, a braille blank alone, her name
// with a fullwidth A, and with a Cyrillic A. Alice (the host) and Bob (who joins her) list each as
// the player who sent it (Mallory, a player of the test that publishes the name raw) shows it on her
// own list: as another "Alice" with a suffix, or as "Player".
TEST(AirhostNetworkPeer, NamesThatLookLikeAnothersOrLikeNobodysAreListedAsSuch) {
    HostedGame game("Mallory", makeNetworkGame, true);
    testkit::Player& mallory = *game.peer;
    const std::string lead = "Network: players ";
    ASSERT_TRUE(game.pumpUntil([&] {
        return lastLine(game.alice.log, lead) == lead + "Alice Bob Mallory" &&
               lastLine(game.bob->log, lead) == lead + "Alice Bob Mallory";
    })) << contents(game.bob->log);
    struct Case {
        const char* sent;  // bypassing the player's own layer
        const char* shown;
    } cases[] = {
        {"\xCC\x81\xCC\x81\xCC\x81", "Player"}, {"Alice\xE2\xA0\x80", "Alice(2)"}, {"\xE2\xA0\x80", "Player"},
        {"\xEF\xBC\xA1lice", "Alice(2)"},       {"\xD0\x90lice", "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        PeerInfo raw{};
        strCopy(raw.name, c.sent, sizeof raw.name);
        mallory->session()->publishPeerInfo(&raw);
        const std::string players = lead + "Alice Bob " + c.shown;
        std::vector<std::string> own, listed = {"Alice", "Bob", c.shown};
        std::sort(listed.begin(), listed.end());
        const bool shown = game.pumpUntil([&] {
            own = mallory.playerNames();
            std::sort(own.begin(), own.end());
            return lastLine(game.alice.log, lead) == players && lastLine(game.bob->log, lead) == players &&
                   own == listed;
        });
        EXPECT_TRUE(shown) << lastLine(game.alice.log, lead) << " / " << lastLine(game.bob->log, lead)
                           << " / " << testing::PrintToString(own);
    }
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
    for (const std::string* log : {&game.alice.log, &game.bob->log}) {
        const std::string text = contents(*log);
        for (const char* look : {"\xCC\x81", "\xE2\xA0\x80", "\xEF\xBC\xA1", "\xD0\x90"})
            EXPECT_EQ(text.find(look), std::string::npos) << *log;
    }
}

// The game's notices never read as a player's line: a player named "Alice:gg, I quit. Carol" joins
// (the colon that would end a name in a chat line is a space in hers), and Mallory, who joined as
// Ann, renames herself Dan and then says what the rename notice says. Alice and Bob log the notices
// as notices ("Network: notice ..."), her line as hers, and Carol lists the notice as the game's (no
// player's name before it) beside Dan's line.
TEST(AirhostNetworkPeer, TheGamesNoticesTakeAFormNoPlayersLineTakes) {
    HostedGame game("Ann", makeNetworkGame, true);
    // Carol's layer tells the notices of the game's text table.
    game.core.install(AIRHOST_GAME_DIR "/LexiconA.so");
    ASSERT_EQ(game.core.load("LexiconA"), 1);
    std::filesystem::copy_file(AIRHOST_GAME_DIR "/Network.str", game.core.dir.file("Network.str"));
    testkit::Player carol("Alice:gg, I quit. Carol");
    ASSERT_EQ(carol.join(game.session.c_str()), 1);
    const std::string joined = "Network: notice Alice gg, I quit. Carol joined the game\n";
    ASSERT_TRUE(
        game.pumpUntil([&] { return has(game.alice.log, joined) && has(game.bob->log, joined); }, {&carol}))
        << contents(game.alice.log);
    testkit::Player& mallory = *game.peer;
    mallory->netSetPlayerName("Dan");
    const std::string renamed = "Ann is now called Dan";
    ASSERT_TRUE(game.pumpUntil(
        [&] {
            const std::vector<std::string> lines = carol.chat();
            return has(game.alice.log, "Network: notice " + renamed + "\n") &&
                   has(game.bob->log, "Network: notice " + renamed + "\n") &&
                   std::count(lines.begin(), lines.end(), renamed) == 1;
        },
        {&carol}))
        << contents(game.alice.log) << contents(game.bob->log) << testing::PrintToString(carol.chat());
    mallory->netSendChat(renamed.c_str(), -1, -1);
    const std::string said = "Network: chat Dan:" + renamed + "\n";
    ASSERT_TRUE(game.pumpUntil(
        [&] {
            const std::vector<std::string> lines = carol.chat();
            return has(game.alice.log, said) && has(game.bob->log, said) &&
                   std::count(lines.begin(), lines.end(), "Dan:" + renamed) == 1;
        },
        {&carol}));
    const std::vector<std::string> listed = carol.chat();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), renamed), 1) << testing::PrintToString(listed);
    carol->netCloseSession();
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
    for (const std::string* log : {&game.alice.log, &game.bob->log}) {
        const std::string text = contents(*log);
        EXPECT_EQ(linesStarting(text, "Network: chat Dan:" + renamed + "\n"), 1u) << text;
        EXPECT_EQ(linesStarting(text, "Network: notice " + renamed + "\n"), 1u) << text;
        EXPECT_EQ(text.find("Network: chat Alice:gg"), std::string::npos) << text;
        EXPECT_EQ(text.find("Alice:gg"), std::string::npos) << text;
    }
}

// --- Floods: the lines another machine causes, as often as it likes -------------------------------

// What a flood left in a log: the lines it added, and the messages they account for (each line in
// full, and the number each count line counts), among them those the receive queue dropped (which
// may hold a message of the flooder's own layer too).
struct FloodLines {
    size_t lines = 0;
    uint64_t accounted = 0;
};

FloodLines floodLines(const std::string& added, const std::vector<std::string>& fullLeads,
                      const std::vector<std::string>& countLeads) {
    FloodLines out;
    std::vector<std::string> full = fullLeads, counts = countLeads;
    full.push_back("The receive queue is full: ");
    counts.push_back("Messages dropped on a full receive queue: ");
    size_t at = 0;
    while (at < added.size()) {
        size_t end = added.find('\n', at);
        if (end == std::string::npos) end = added.size();
        const std::string line = added.substr(at, end - at);
        at = end + 1;
        ++out.lines;
        for (const std::string& lead : full)
            if (line.compare(0, lead.size(), lead) == 0) ++out.accounted;
        for (const std::string& lead : counts)
            if (line.compare(0, lead.size(), lead) == 0) {
                const size_t more = line.rfind(" more not logged one by one");
                const size_t number = line.rfind(": ", more);
                if (more != std::string::npos && number != std::string::npos)
                    out.accounted += std::strtoull(line.c_str() + number + 2, nullptr, 10);
            }
    }
    return out;
}

// Seconds since a time, rounded up: a limiter logs no more than its full lines and a count line in
// each second.
uint64_t secondsSince(uint64_t startUs) { return (plat::os::monotonicUs() - startUs) / 1000000 + 1; }

// One flood of 20,000 messages of a kind, sent by a player of the test at a log it watches: the
// lines the log gained, and their bytes, once every message is accounted for; a flood of changes
// (a name) waits instead for the log to say how things stand at its end.
struct Flood {
    const char* kind;
    std::function<void(int)> send;  // the i-th message
    std::vector<std::string> fullLeads, countLeads;
    std::string settled;  // the players line the log comes to (when no count accounts for the flood)
    int limiters;         // the limiters its lines go through (and the receive queue's)
};

void runFloods(const std::string& log, const std::function<bool(const std::function<bool()>&)>& pump,
               std::vector<Flood>& floods) {
    constexpr int kMessages = 20000;
    for (Flood& f : floods) {
        SCOPED_TRACE(f.kind);
        const size_t before = contents(log).size();
        const uint64_t start = plat::os::monotonicUs();
        for (int i = 0; i < kMessages; ++i) f.send(i);
        FloodLines lines;
        auto lastSent = std::chrono::steady_clock::now();
        const bool accounted = pump([&] {
            // The flood's last change may be the message a full receive queue dropped: it goes again.
            if (!f.settled.empty() &&
                std::chrono::steady_clock::now() - lastSent > std::chrono::milliseconds(200)) {
                f.send(kMessages - 1);
                lastSent = std::chrono::steady_clock::now();
            }
            const std::string text = contents(log);
            lines = floodLines(text.substr(before), f.fullLeads, f.countLeads);
            return f.settled.empty() ? lines.accounted >= kMessages
                                     : lastLine(log, "Network: players ") == f.settled;
        });
        const size_t after = contents(log).size();
        std::cout << "flood of " << kMessages << " " << f.kind << ": the log " << before << " -> " << after
                  << " bytes (+" << after - before << "), " << lines.lines << " lines\n";
        EXPECT_TRUE(accounted) << lines.accounted << " of " << kMessages << "\n"
                               << contents(log).substr(before, 4000);
        EXPECT_LE(lines.lines,
                  (plat::os::LogLimiter::kFullLines + 2) * (f.limiters + 1) * secondsSince(start));
    }
}

// A player sends Alice, the host, 20,000 chat lines, text lines and claims to host, and renames
// herself 20,000 times: Alice's log takes a few lines of each and then a count a second (the list of
// players, when it stands still, as it stands), and her chat list a few of the lines.
TEST(AirhostNetworkPeer, AFloodOfLinesClaimsAndNamesLeavesTheHostsLogAFewLinesAndCounts) {
    HostedGame game("Mallory");
    ASSERT_TRUE(game.hostLogs("Network: players Alice Mallory\n"));
    testkit::Player& mallory = *game.peer;
    PeerSession& session = *mallory->session();
    auto line = [&](uint32_t type) {
        return [&, type](int i) {
            session.queueSend(0, type, 6, "flood", kNetFlagsMost);
            if (i % 64 == 63) session.pump();
        };
    };
    const std::string lines = "Text and chat lines of player " + std::to_string(mallory.id()) + " dropped: ";
    std::vector<Flood> floods = {
        {"chat lines", line(kNetChatLine), {"Network: chat Mallory:flood"}, {lines}, "", 1},
        {"text lines", line(kNetTextLine), {"Network: chat Mallory:flood"}, {lines}, "", 1},
        {"host notices",
         [&](int i) {
             mallory->netSendToAll(kHostNotice, 8, "Mallory");
             if (i % 64 == 63) session.pump();
         },
         {"Network: a host notice from Mallory"},
         {"Host notices from players: "},
         "",
         1},
        {"renames",
         [&](int i) {
             PeerInfo raw{};
             strCopy(raw.name, i == 19999 ? "Mel" : i % 2 ? "Mallory" : "Mal", sizeof raw.name);
             session.publishPeerInfo(&raw);
             if (i % 64 == 63) session.pump();
         },
         {},
         {},
         "Network: players Alice Mel",
         2},
    };
    runFloods(
        game.alice.log, [&](const std::function<bool()>& done) { return game.pumpUntil(done); }, floods);
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
}

// A host (a player of the test) sends Bob, who joined her game, 20,000 chat lines, text lines and
// lists of the players' names that rename her: Bob's log takes a few lines of each and then a count
// a second.
TEST(AirhostNetworkPeer, AFloodFromTheHostLeavesAJoinersLogAFewLinesAndCounts) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    const std::string session = "Flood " + std::to_string(getpid());
    useProcessTransport();
    testkit::CoreBringup core;
    testkit::Player mallory("Mallory");
    ASSERT_EQ(mallory.host(session.c_str()), 1);
    dir.write("bob.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 quit 0\n");
    Process bob = launch(dir, "bob",
                         {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                          "--input", dir.file("bob.txt"), "--seconds", "900"},
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=100"});
    auto pump = [&](const std::function<bool()>& done) {
        ProgressWatch watch(dir.path());
        return testkit::pumpUntil(
                   {&mallory}, [&] { return done() || watch.stalled(); }, kStallSeconds * 10000) &&
               done();
    };
    ASSERT_TRUE(pump([&] { return has(bob.log, "Network: players Mallory Bob\n"); })) << contents(bob.errors);
    PeerSession& link = *mallory->session();
    auto line = [&](uint32_t type) {
        return [&, type](int i) {
            link.queueSend(0, type, 6, "flood", kNetFlagsMost);
            if (i % 64 == 63) link.pump();
        };
    };
    const std::string lines = "Text and chat lines of player " + std::to_string(mallory.id()) + " dropped: ";
    std::vector<Flood> floods = {
        {"chat lines", line(kNetChatLine), {"Network: chat Mallory:flood"}, {lines}, "", 1},
        {"text lines", line(kNetTextLine), {"Network: chat Mallory:flood"}, {lines}, "", 1},
        {"name lists (message 28)",
         [&](int i) {
             uint8_t payload[NetPlayerNamesMsg::kEntryMax];
             const int n = NetPlayerNamesMsg::write(mallory.id(),
                                                    i == 19999 ? "Mel"
                                                    : i % 2    ? "Mallory"
                                                               : "Mal",
                                                    payload);
             link.queueSend(0, kNetPlayerNames, n, payload, kNetFlagsMost);
             if (i % 64 == 63) link.pump();
         },
         {},
         {},
         "Network: players Mel Bob",
         2},
    };
    runFloods(bob.log, pump, floods);
    dir.write("done.txt", "done");
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors);
}

// Xavier, a player of the test, hosts; Eve, another, joins, and then Bob, an Airhost process. Eve
// takes Bob's name (in other letters), which Bob's list shows with a suffix. Xavier leaves, Eve takes
// over as host and claims to be Xavier: Bob's log names her as his list does.
TEST(AirhostNetworkPeer, ATakenNameGetsASuffixAndAHostClaimNamesThePlayerTheLayerMadeHost) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    const std::string session = "Relay " + std::to_string(getpid());
    useProcessTransport();
    testkit::CoreBringup core;
    testkit::Player xavier("Xavier"), eve("Eve");
    ASSERT_EQ(xavier.host(session.c_str()), 1);
    ASSERT_EQ(eve.join(session.c_str()), 1);
    ASSERT_TRUE(testkit::pumpUntil({&xavier, &eve}, [&] { return xavier->netGetNumPlayers() == 2; }));
    dir.write("bob.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 quit 0\n");
    Process bob = launch(dir, "bob",
                         {"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                          "--input", dir.file("bob.txt"), "--seconds", "120"},
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=100"});
    auto bobLogs = [&](std::initializer_list<testkit::Player*> players, const std::string& line) {
        return testkit::pumpUntil(
            players, [&] { return has(bob.log, line + "\n"); }, 30000);
    };
    ASSERT_TRUE(bobLogs({&xavier, &eve}, "Network: players Xavier Eve Bob")) << contents(bob.errors);
    eve->netSetPlayerName("bob");
    EXPECT_TRUE(bobLogs({&xavier, &eve}, "Network: players Xavier bob(2) Bob")) << contents(bob.log);
    xavier->netCloseSession();
    ASSERT_TRUE(testkit::pumpUntil({&eve}, [&] { return eve->netIsHost() == 1; }));
    const std::string claim = "Xavier";
    eve->netSendToAll(kHostNotice, static_cast<int32_t>(claim.size()) + 1, claim.c_str());
    EXPECT_TRUE(bobLogs({&eve}, "Network: host is now bob(2)")) << contents(bob.log);
    EXPECT_TRUE(bobLogs({&eve}, "Network: players bob(2) Bob")) << contents(bob.log);
    dir.write("done.txt", "done");
    EXPECT_TRUE(testkit::pumpUntil({&eve}, [&] { return eve->netGetNumPlayers() == 1; }));
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors);
    const std::string log = contents(bob.log);
    EXPECT_EQ(log.find("host is now Xavier"), std::string::npos);
    // No list of Bob's shows a name twice, letter case aside.
    size_t at = 0;
    const std::string lead = "Network: players ";
    while ((at = log.find(lead, at)) != std::string::npos) {
        at += lead.size();
        std::string name;
        std::vector<std::string> names;
        for (; at < log.size() && log[at] != '\n'; ++at) {
            if (log[at] == ' ') {
                names.push_back(name);
                name.clear();
            } else {
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(log[at])));
            }
        }
        names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << log;
    }
}

}  // namespace
