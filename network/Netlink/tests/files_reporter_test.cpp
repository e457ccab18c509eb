// The file transfer between two network layers on 127.0.0.1 (the host pumped on a thread of its own
// while the requester waits, as another machine would answer), the check of peers' file names
// against a scratch game folder with a canary beside it, and the master-server reporter driven by the
// reporting mode: one reporter, its thread joined, no record or name inactive, the players answer.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "host/core/interface_manager.h"
#include "network/Netlink/run_length.h"
#include "network/Netlink/tests/net_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "platform/nl8/nl8_types.h"
#include "platform/os/file.h"
#include "support/interfaces/app.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/fake_obj.h"
#include "testing/terrain_list_double.h"
#include "testing/weapon_lists_double.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// Pumps a player on a thread of its own until stopped.
class Pumping {
public:
    explicit Pumping(Player& p)
        : thread_([this, &p] {
              while (!stop_.load()) {
                  p->netUpdate();
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~Pumping() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The host's object types (an aircraft type with its data and loadout files, the missile and gun lists
// "Weapons.dat" and "Guns.dat") and terrains (Selkie's three files when it is selected), the sources of
// what a host offers its peers.
class NetFileTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        game = moduleGlobals().app->appGetApplicationDirectory();
        moduleGlobals().fmg->fmgSetCacheFolder("Cache");
        moduleGlobals().fmg->fmgEnableCache(1);
        strCopy(swift.folder, (game + "\\Models\\Swift").c_str(), sizeof swift.folder);
        strCopy(swift.dataFile, "SwiftData.ini", sizeof swift.dataFile);
        strCopy(swift.loadoutFile, "SwiftLoadouts.ini", sizeof swift.loadoutFile);
        aircraft.types.emplace_back();
        aircraft.types.back().name = "Swift";
        aircraft.types.back().record = &swift;
        obj.types = {{"Planemodel", 0}, {"Rocketmodel", 1}, {"Roundmodel", 2}};
        obj.typeLists = {{0, static_cast<ObjectTypeList*>(&aircraft)},
                         {1, static_cast<WeaponTypeList*>(&missiles)},
                         {2, static_cast<GunTypeList*>(&guns)}};
        terrains.terrains.push_back(
            {"SELKIE", "Selkie Island", 0, "Terrain\\Selkie", "SelkieData.ini", "SelkieTargets.ini"});
        ASSERT_TRUE(core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&terrains), nullptr));
    }
    void TearDown() override { core.im().imUnregisterInterface("TER"); }
    void play(Player& a, Player& b) {
        ASSERT_EQ(a.host("Files"), 1);
        ASSERT_EQ(b.join("Files"), 1);
        ASSERT_TRUE(
            pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2 && b->netGetNumPlayers() == 2; }));
    }
    std::string read(const std::string& path) {
        std::string text;
        plat::os::readWholeFile(path.c_str(), text);
        return text;
    }
    std::string game;
    AircraftTypeRecord swift;
    testkit::FakeAircraftTypes aircraft;
    testkit::FakeWeaponTypes missiles;
    testkit::FakeGunTypes guns;
    testkit::FakeObj obj;
    testkit::TerrainListDouble terrains;
};

TEST_F(NetFileTest, AFileOfThreeBlocksIsCachedByteForByteAndAMissingOneIsNotAvailable) {
    Player a("Alice", &obj), b("Bob");
    play(a, b);
    std::string bytes(1025, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    core.dir.write("Guns.dat", bytes);
    b->setFileLimits(1 << 20, 10);
    int fetched = 0, inCache = -1;
    {
        Pumping host(a);
        fetched = b->netRequestFile("Guns.dat");
        inCache = 0;
        // Present and the same on both sides (one folder in this process): "same", nothing fetched.
        EXPECT_EQ(b->netCompareFileWithHost("Guns.dat"), 1);
        EXPECT_EQ(b->netSyncFileFromHost("Weapons.dat", &inCache), 0);
    }
    EXPECT_EQ(fetched, 1) << testing::PrintToString(core.log.lines);
    EXPECT_TRUE(read(game + "/Cache/Guns.dat") == bytes) << "the cached copy differs";
    EXPECT_EQ(b->lastFileAttempts(), 4) << "a missing file is asked for again, never block by block";
    EXPECT_EQ(inCache, 0);
    EXPECT_FALSE(fs::exists(game + "/Cache/Weapons.dat"));
    // The host's table holds the file that exists, never the missing one.
    EXPECT_EQ(a->fileTable().count(), 1);
}

TEST_F(NetFileTest, AFileAboveTheLimitIsRefusedAndTheHostAsksNobody) {
    Player a("Alice", &obj), b("Bob");
    play(a, b);
    core.dir.write("Planemodel.ini", std::string(3000, 'L'));
    b->setFileLimits(2048, 10);
    int fetched = -1;
    {
        Pumping host(a);
        fetched = b->netRequestFile("Planemodel.ini");
    }
    EXPECT_EQ(fetched, 0);
    EXPECT_FALSE(fs::exists(game + "/Cache/Planemodel.ini"));
    // The host has its own files: nothing to ask, nothing to fetch.
    EXPECT_EQ(a->netRequestFile("Planemodel.ini"), 0);
    EXPECT_EQ(a->netCompareFileWithHost("Planemodel.ini"), 1);
}

// A peer may compare and fetch what the multiplayer set-up compares and fetches: the type lists' data
// files, the aircraft types' data and loadout files, the aircraft list of the cache folder and the
// selected terrain's three files, by any spelling of their names. Nothing else of the game folder,
// although each file here is present, and the same on both sides (one folder in this process).
TEST_F(NetFileTest, TheHostHandsOutOnlyTheFilesTheMultiplayerSetUpComparesOrFetches) {
    Player a("Alice", &obj), b("Bob");
    play(a, b);
    terrains.terSelectTerrain("Selkie");
    struct Case {
        const char* name;  // as the peer sends it
        const char* file;  // in the game folder
        bool offered;
    } cases[] = {
        {"Planemodel.ini", "Planemodel.ini", true},
        {"Weapons.dat", "Weapons.dat", true},
        {"\\GUNS.DAT", "Guns.dat", true},
        {"Models\\Swift\\SwiftData.ini", "Models/Swift/SwiftData.ini", true},
        {".\\Models\\.\\swift\\SwiftLoadouts.ini", "Models/Swift/SwiftLoadouts.ini", true},
        {"Cache\\AircraftList.dat", "Cache/AircraftList.dat", true},
        {"Terrain\\Selkie\\SELKIE.INI", "Terrain/Selkie/SELKIE.INI", true},
        {"Terrain\\Selkie\\SelkieData.ini", "Terrain/Selkie/SelkieData.ini", true},
        {"Terrain\\Selkie\\SelkieTargets.ini", "Terrain/Selkie/SelkieTargets.ini", true},
        {"Airhost.ini", "Airhost.ini", false},
        {"Options.ini", "Options.ini", false},
        {"Pilots\\Pilots.ini", "Pilots/Pilots.ini", false},
        {"Pilots\\Pilot001.plt", "Pilots/Pilot001.plt", false},
        {"Pilots\\HighScores.txt", "Pilots/HighScores.txt", false},
        {"Controls\\Default.ini", "Controls/Default.ini", false},
        {"Campaigns\\Save001.sav", "Campaigns/Save001.sav", false},
        {"Models\\Swift\\Swift.ini", "Models/Swift/Swift.ini", false},
        {"Terrain\\Selkie\\SelkieNations.ini", "Terrain/Selkie/SelkieNations.ini", false},
        {"Cache\\Notes.txt", "Cache/Notes.txt", false},
        {"Models\\Swift\\..\\..\\Airhost.ini", "Airhost.ini", false},
    };
    for (const Case& c : cases) {
        fs::create_directories(fs::path(core.dir.file(c.file)).parent_path());
        core.dir.write(c.file, std::string("the host's ") + c.file);
    }
    b->setFileLimits(1 << 20, 10);
    {
        Pumping host(a);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The download is cached under the bare name the requester asked by.
            const std::string name = c.name;
            const std::string cached = core.dir.file("Cache/" + name.substr(name.rfind('\\') + 1));
            if (std::string(c.file) != "Cache/AircraftList.dat") std::remove(cached.c_str());
            EXPECT_EQ(b->netCompareFileWithHost(c.file), c.offered ? 1 : 0);
            EXPECT_EQ(b->netRequestFile(c.name), c.offered ? 1 : 0);
            EXPECT_EQ(fs::exists(cached), c.offered);
            if (c.offered) {
                EXPECT_EQ(read(cached), std::string("the host's ") + c.file);
            }
        }
    }
    // The log is read once the host is no longer pumped (its thread writes it).
    const std::string refused =
        "A file name from a peer refused (not a file the host offers to peers): Airhost.ini";
    EXPECT_NE(std::find(core.log.lines.begin(), core.log.lines.end(), refused), core.log.lines.end())
        << testing::PrintToString(core.log.lines);
    // The terrain's files are offered while it is the current terrain only.
    terrains.current = -1;
    Pumping host(a);
    EXPECT_EQ(b->netCompareFileWithHost("Terrain/Selkie/SelkieData.ini"), 0);
}

// One file, however a peer spells its name (separators, "." components, letter case), is one entry of
// the host's table: what a peer compares and fetches by a thousand spellings costs the host one entry
// and one checksum.
TEST_F(NetFileTest, EverySpellingOfAFileIsOneEntryOfTheHostsTable) {
    Player a("Alice", &obj), b("Bob");
    play(a, b);
    core.dir.write("Guns.dat", "the host's guns");
    fs::create_directories(core.dir.file("Models/Swift"));
    core.dir.write("Models/Swift/SwiftData.ini", "the host's swift");
    b->setFileLimits(1 << 20, 10);
    const char* spellings[] = {"Guns.dat",
                               "./Guns.dat",
                               ".\\Guns.dat",
                               ".\\.\\.//Guns.dat",
                               "GUNS.DAT",
                               "Models\\Swift\\SwiftData.ini",
                               "Models//Swift\\\\SwiftData.ini",
                               "./Models/./Swift/./swiftdata.INI",
                               ".\\models\\.\\SWIFT\\\\SwiftData.ini"};
    {
        Pumping host(a);
        for (const char* name : spellings) {
            SCOPED_TRACE(name);
            EXPECT_EQ(b->netCompareFileWithHost(name), 1);
            // The requester caches under the part after the last "\\".
            if (std::strchr(name, '/') == nullptr) {
                EXPECT_EQ(b->netRequestFile(name), 1);
            }
        }
    }
    EXPECT_EQ(a->fileTable().count(), 2);
}

// A peer that floods the host with file questions (a thousand spellings of one name at once) has a
// few answered in one update of the host and the rest set aside, logged once; another peer's
// questions in the same update, and the flooder's in the next, are answered.
TEST_F(NetFileTest, APeerHasAFewFileQuestionsAnsweredInOneUpdate) {
    Player a("Alice", &obj), b("Bob"), c("Carol");
    play(a, b);
    ASSERT_EQ(c.join("Files"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return a->netGetNumPlayers() == 3; }));
    core.dir.write("Guns.dat", "the host's guns");
    // A question as the transport hands it to Alice's session, from the player's link.
    auto ask = [&](uint32_t from, uint32_t type, const std::string& name) {
        uint8_t payload[NetFileAnnounceMsg::kSize] = {};
        int size = 0;
        if (type == kNetFileAnnounce) {
            NetFileAnnounceMsg m;
            strCopy(m.name, name.c_str(), sizeof m.name);
            m.write(payload);
            size = NetFileAnnounceMsg::kSize;
        } else {
            NetFileQueryMsg m;
            strCopy(m.name, name.c_str(), sizeof m.name);
            m.write(payload);
            size = NetFileQueryMsg::kSize;
        }
        std::vector<uint8_t> bytes(kNetHeaderSize + 2 * sizeof payload + 2);
        const int n = rleEncode(payload, static_cast<size_t>(size), bytes.data() + kNetHeaderSize,
                                bytes.size() - kNetHeaderSize);
        ASSERT_GT(n, 0);
        netWriteHeader(
            NetMessageHeader{from, kNetMessageMarker, type, kNetFlagsMost, static_cast<uint32_t>(n)},
            bytes.data());
        plat::nl8::MsgReceive m;
        m.sender = from;
        m.data = bytes.data();
        m.dataSize = static_cast<uint32_t>(kNetHeaderSize + n);
        a->session()->handleMessage(plat::nl8::kMsgReceive, &m);
    };
    for (int i = 0; i < 200; ++i) {
        const std::string lead = i % 3 == 0 ? "" : (i % 3 == 1 ? "./" : ".\\") + std::string(i % 40, '/');
        ask(b.id(), i % 2 == 0 ? kNetFileAnnounce : kNetFileQuery, lead + "Guns.dat");
    }
    for (int i = 0; i < 3; ++i) ask(c.id(), kNetFileQuery, "Guns.dat");
    const uint32_t aside = a->setAsideCount();
    const size_t lines = core.log.lines.size();
    a->netUpdate();
    EXPECT_EQ(a->setAsideCount(), aside + 192)
        << "eight of Bob's questions answered, none of Carol's set aside";
    const std::string flood =
        "File questions from player " + std::to_string(b.id()) + " beyond 8 in one update set aside";
    EXPECT_EQ(
        std::count(core.log.lines.begin() + static_cast<std::ptrdiff_t>(lines), core.log.lines.end(), flood),
        1)
        << testing::PrintToString(core.log.lines);
    for (int i = 0; i < 8; ++i) ask(b.id(), kNetFileQuery, "./Guns.dat");
    a->netUpdate();
    EXPECT_EQ(a->setAsideCount(), aside + 192) << "the next update answers eight again";
    EXPECT_EQ(a->fileTable().count(), 1);
}

// A request that outlives its host: Alice hosts and never answers, then leaves; Bob, the oldest
// player left, takes over and answers. Carol's request for a file nobody has is tried four times,
// and once more for the host that came in during it.
TEST_F(NetFileTest, AHostMigrationDuringARequestGrantsOneMoreAttempt) {
    Player a("Alice", &obj), b("Bob", &obj), c("Carol");
    ASSERT_EQ(a.host("Files"), 1);
    ASSERT_EQ(b.join("Files"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2; }));
    ASSERT_EQ(c.join("Files"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return a->netGetNumPlayers() == 3 && b->netGetNumPlayers() == 3 && c->netGetNumPlayers() == 3;
    }));
    const uint32_t alice = a.id();
    c->setFileLimits(1 << 20, 400);
    int fetched = -1;
    {
        Pumping newHost(b);
        // Alice leaves while Carol's first attempt waits for her (the attempts are 400 ms apart).
        std::thread leaving([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            a->netCloseSession();
        });
        fetched = c->netRequestFile("Weapons.dat");
        leaving.join();
    }
    EXPECT_EQ(fetched, 0);
    EXPECT_NE(c->session()->hostId(), alice);
    EXPECT_EQ(c->lastFileAttempts(), 5) << "four attempts and one more after the migration";
    EXPECT_FALSE(fs::exists(game + "/Cache/Weapons.dat"));
}

TEST(NetPeerFileNames, NamesOutsideTheGameFolderAreRefusedAndTheCanaryStaysAsItWas) {
    testkit::TempDir dir;
    const std::string root = dir.path();
    fs::create_directories(root + "/game/Cache");
    fs::create_directories(root + "/game/Sub");
    dir.write("canary.txt", "canary");
    dir.write("game/Data.ini", "data");
    dir.write("game/Sub/x.txt", "x");
    fs::create_symlink(root + "/canary.txt", root + "/game/out.txt");
    const std::string game = root + "/game";
    struct Case {
        std::string name;
        bool taken;
    } cases[] = {{"Data.ini", true},
                 {"\\Data.ini", true},
                 {"Sub\\x.txt", true},
                 {"..\\x", false},
                 {"..\\canary.txt", false},
                 {"/etc/passwd", false},
                 {root + "/canary.txt", false},
                 {"C:\\x", false},
                 {"Cache\\..\\..\\x", false},
                 {"Cache\\..\\..\\canary.txt", false},
                 {std::string(300, 'a'), false},
                 {"out.txt", false}};
    for (const Case& c : cases) {
        char path[kFilePathSize];
        EXPECT_EQ(netPeerFilePath(game.c_str(), c.name.c_str(), path, sizeof path), c.taken) << c.name;
    }
    EXPECT_EQ(dir.read("canary.txt"), "canary");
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

class NetReporterTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        setenv("AIRHOST_QR_PORT", "0", 1);
        unsetenv("AIRHOST_QR_MASTER");
    }
    void TearDown() override { unsetenv("AIRHOST_QR_PORT"); }
};

TEST_F(NetReporterTest, ModeOneStartsOneReporterThatAnswersAndModeZeroJoinsItsThread) {
    Player a("Alice");
    ASSERT_EQ(a.host("Reported"), 1);
    ReporterStart start{};
    start.gameName = "sky\\duel";
    start.secretKey = "";
    a->netSetReportingMode(1, &start);
    ASSERT_TRUE(a->reporter().active());
    a->netSetReportingMode(1, &start);  // the same mode: the reporter that runs stays the one
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a->reporter().queryPort() > 0; }));
    const int port = a->reporter().queryPort();
    EXPECT_EQ(query(port, "\\basic\\"), "\\gamename\\skyduel\\gamever\\v07.05.05\\location\\1");
    const std::string players = query(port, "\\players\\");
    EXPECT_EQ(players.rfind("\\player_0\\Alice\\", 0), 0u) << players;
    EXPECT_EQ(players.find("\\player_1\\"), std::string::npos) << players;
    a->netSetReportingMode(0, nullptr);
    EXPECT_FALSE(a->reporter().active());
    EXPECT_FALSE(a->reporter().threadRunning());
    EXPECT_EQ(query(port, "\\basic\\"), "");
}

TEST_F(NetReporterTest, WithoutARecordOrAGameNameTheReporterStaysInactive) {
    Player a("Alice");
    ASSERT_EQ(a.host("Unreported"), 1);
    ReporterStart nameless{};
    nameless.gameName = "";
    const ReporterStart* starts[] = {nullptr, &nameless};
    for (const ReporterStart* start : starts) {
        a->netSetReportingMode(1, start);
        a->netUpdate();
        EXPECT_FALSE(a->reporter().active());
        EXPECT_EQ(a->reporter().queryPort(), 0);
        a->netSetReportingMode(0, nullptr);
    }
}

TEST_F(NetReporterTest, TheLobbyListsNobodyAndLongNamesStayWithinTheAnswer) {
    Player a("Alice");
    ASSERT_EQ(a->netEnterLobby(), 1);
    ReporterStart start{};
    start.gameName = "sky";
    a->netSetReportingMode(1, &start);
    a->netUpdate();
    char out[1400];
    a->reporter().playersAnswer(out, sizeof out);
    EXPECT_STREQ(out, "");
    a->netSetReportingMode(0, nullptr);

    MasterReporter r;
    std::vector<MasterReporter::Player> many(32);
    for (MasterReporter::Player& p : many) {
        std::memset(p.name, 'n', 63);
        p.name[10] = '\\';
        p.name[63] = 0;
    }
    r.setPlayers(many);
    std::memset(out, 'Z', sizeof out);
    r.playersAnswer(out, 1400);
    const std::string answer(out);
    EXPECT_LT(answer.size(), 1400u);
    EXPECT_EQ(answer.find("nnn\\nnn"), std::string::npos) << "a backslash of a name reached the answer";
    // Whole entries only: the last one ends with its team.
    int entries = 0;
    for (size_t at = answer.find("\\player_"); at != std::string::npos; at = answer.find("\\player_", at + 1))
        ++entries;
    EXPECT_GT(entries, 0);
    EXPECT_LT(entries, 32);
    const std::string tail = "\\team_" + std::to_string(entries - 1) + "\\0";
    ASSERT_GT(answer.size(), tail.size());
    EXPECT_EQ(answer.substr(answer.size() - tail.size()), tail);
}

}  // namespace
