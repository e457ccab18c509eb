// Network layers playing players on 127.0.0.1 in one process: joining and its results, the player
// list, chat, notices and ready words, host migration, and what the dispatcher takes from whom.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "network/Netlink/peer_session.h"
#include "network/Netlink/run_length.h"
#include "network/Netlink/tests/net_fixture.h"
#include "platform/nl8/nl8_types.h"
#include "services/Lexicon/str_writer.h"
#include "support/strings.h"
#include "testing/module_doubles.h"

namespace {

using namespace nettest;
namespace nl8 = plat::nl8;

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A session layer on its own, whose owner writes down what it is handed.
struct BareSession final : PeerSessionOwner {
    struct Message {
        NetMessageHeader header;
        uint32_t sender;
        std::string payload;
    };
    PeerSession session{this};
    std::vector<Message> messages;
    std::vector<uint32_t> players;
    std::function<void(const Message&)> onEach;

    BareSession() { EXPECT_EQ(session.create(), 1); }
    ~BareSession() {
        session.close();
        recordReset(&record, false);
    }
    void onPlayerInfo(uint32_t player, bool, bool, PeerInfo*) override { players.push_back(player); }
    void onPlayerDestroyed(uint32_t, bool, bool) override {}
    void onHostMigrated(uint32_t) override {}
    void onSessionTerminated() override {}
    void onMessage(const NetMessageHeader& header, uint32_t sender, const uint8_t* payload,
                   int size) override {
        messages.push_back({header, sender, std::string(reinterpret_cast<const char*>(payload), size)});
        if (onEach) onEach(messages.back());
    }
    // Hosts a game of the version given (a bare session is any module's).
    int host(const char* name, const char* version, int32_t maxPlayers) {
        SessionInfo info{};
        info.version = version;
        info.name = name;
        info.hostAddress = "";
        info.maxPlayers = maxPlayers;
        info.status = 1;
        static const PeerInfo self = [] {
            PeerInfo p{};
            std::strcpy(p.name, "Bare");
            return p;
        }();
        session.publishPeerInfo(&self);
        return recordFromSessionInfo(&record, info) && session.host(&record);
    }
    int join(const char* name) {
        SessionInfo info{};
        info.name = name;
        info.hostAddress = "127.0.0.1";
        PeerInfo self{};
        std::strcpy(self.name, "Bare");
        session.publishPeerInfo(&self);
        recordFromSessionInfo(&record, info);
        if (!session.findSession(&record, 0)) return 0;
        const int joined = session.connect(&record);
        session.cancelEnumeration();
        return joined;
    }
    SessionRecord record;
};

bool pumpBare(std::initializer_list<BareSession*> sessions, const std::function<bool()>& done) {
    return pumpUntil({}, [&] {
        for (BareSession* s : sessions) s->session.pump();
        return done();
    });
}

class NetworkSessionTest : public NetworkTest {};

TEST_F(NetworkSessionTest, JoinResultsFollowTheSessionFound) {
    Player open("Opener"), guarded("Guard"), full("Loner"), locked("Locker"), joiner("Joiner");
    BareSession elder;
    ASSERT_EQ(open.host("Open", 4), 1);
    ASSERT_EQ(guarded.host("Guarded", 4, "pw"), 1);
    ASSERT_EQ(full.host("Full", 1), 1);
    ASSERT_EQ(locked.host("Locked", 4), 1);
    ASSERT_EQ(locked->netIsHost(), 1);
    locked->netLockSession();
    EXPECT_EQ(locked->sessionStatus(), 2);
    ASSERT_EQ(elder.host("Elder", "v01.01.01", 1), 1);  // another version, and full

    // Each result with the words a player reads (the start of the session note).
    struct Case {
        const char* session;
        const char* password;
        int32_t result;
        const char* note;
    };
    const Case cases[] = {
        {"Nowhere", nullptr, kJoinNotFound,
         "no game called \"Nowhere\" answers at \"127.0.0.1\" (games there: \""},
        {"Elder", nullptr, kJoinVersionMismatch,
         "the game there runs version \"v01.01.01\", this one \"v07.05.05\""},
        {"Locked", nullptr, kJoinClosed, "the host has closed the game to new players"},
        {"Full", nullptr, kJoinFull, "the game is full (1 of 1 players)"},
        {"Guarded", "wrong", kJoinConnectFailed, "the password is wrong"},
        {"Guarded", nullptr, kJoinConnectFailed, "the game asks for a password"},
        {"Guarded", "pw", kJoinOk, ""},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const int joined = joiner.join(c.session, c.password);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        EXPECT_EQ(joiner->netGetJoinResult(), c.result) << c.session;
        char note[256];
        joiner->netGetSessionNote(note, sizeof note);
        EXPECT_EQ(std::string(note).rfind(c.note, 0), 0u) << c.session << ": " << note;
        if (c.note[0] == 0) {
            EXPECT_STREQ(note, "");
        }
        EXPECT_EQ(joined, c.result == kJoinOk ? 1 : 0) << c.session;
        EXPECT_EQ(joiner->state(), c.result == kJoinOk ? NetworkLayer::kInGame : NetworkLayer::kNoSession)
            << c.session;
        if (c.result == kJoinNotFound) {
            EXPECT_GE(ms, joiner->session()->minimumWait()) << "gave up early";
        }
    }
    EXPECT_TRUE(pumpUntil({&guarded, &joiner}, [&] { return guarded->netGetNumPlayers() == 2; }));
    // The host checks the limit too: a session that filled up after it was found refuses the join.
    Player pairHost("Pair"), second("Second");
    ASSERT_EQ(pairHost.host("Pair", 2), 1);
    BareSession late;
    SessionInfo info{};
    info.name = "Pair";
    info.hostAddress = "127.0.0.1";
    recordFromSessionInfo(&late.record, info);
    ASSERT_EQ(late.session.findSession(&late.record, 0), 1);
    late.session.cancelEnumeration();
    ASSERT_EQ(second.join("Pair"), 1);
    EXPECT_EQ(late.session.connect(&late.record), 0);
    EXPECT_EQ(late.session.lastConnectResult(), plat::nl8::kErrSessionFull);
    // Enumeration while in a game session: nothing.
    EXPECT_EQ(joiner->netEnumSessions([](const SessionInfo*) { ADD_FAILURE() << "called in a game"; }), 0);
}

TEST_F(NetworkSessionTest, EnumerationListsGamesWithoutPasswordsAndNeverTheLobby) {
    Player lobby("Lounger"), open("Opener"), guarded("Guard"), seeker("Seeker");
    ASSERT_EQ(lobby->netEnterLobby(), 1);
    EXPECT_EQ(lobby->state(), NetworkLayer::kInLobby);
    EXPECT_EQ(lobby->netGetNumPlayers(), 0) << "the lobby is no game";
    ASSERT_EQ(open.host("Open", 4), 1);
    ASSERT_EQ(guarded.host("Guarded", 6, "sw0rdfish"), 1);
    static std::vector<SessionInfo> found;
    static std::vector<std::string> names;
    found.clear();
    names.clear();
    ASSERT_EQ(seeker->netEnumSessions([](const SessionInfo* s) {
        found.push_back(*s);
        names.push_back(s->name);
        EXPECT_EQ(s->password, nullptr);
        EXPECT_STREQ(s->version, "v07.05.05");
        if (std::strcmp(s->name, "Guarded") == 0) {
            EXPECT_EQ(s->passwordFlag, 1);
            EXPECT_EQ(s->maxPlayers, 6);
            EXPECT_EQ(s->currentPlayers, 1);
            EXPECT_EQ(s->status, 1);
        }
    }),
              1);
    EXPECT_TRUE(has(names, "Open"));
    EXPECT_TRUE(has(names, "Guarded"));
    EXPECT_FALSE(has(names, kLobbySessionName));

    // A search by an empty name finds a game, never the lobby; with no game, nothing.
    BareSession bare;
    SessionRecord any;
    recordReset(&any, false);
    ASSERT_EQ(bare.session.findSession(&any, 0), 1);
    EXPECT_NE(std::string(any.sessionName), kLobbySessionName);
    bare.session.cancelEnumeration();
    open->netCloseSession();
    guarded->netCloseSession();
    recordReset(&any, false);
    EXPECT_EQ(bare.session.findSession(&any, 0), 0);
    recordReset(&any, false);
}

TEST_F(NetworkSessionTest, PlayersChatAndSeeEachOther) {
    Player a("Alice"), b("Bob"), c("Carol");
    ASSERT_EQ(a.host("Chat"), 1);
    ASSERT_EQ(b.join("Chat"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2; }));
    ASSERT_EQ(c.join("Chat"), 1);
    const std::vector<std::string> all = {"Alice", "Bob", "Carol"};
    // Notices: the quiet flag keeps the players already there from the newcomer's queue; a machine
    // that does not host tells a join once the host's name for the player has come.
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return a.playerNames() == all && b.playerNames() == all && c.playerNames() == all &&
               has(b.chat(), "Carol joined");
    }));
    EXPECT_TRUE(has(a.chat(), "Bob joined"));
    EXPECT_TRUE(has(a.chat(), "Carol joined"));
    EXPECT_FALSE(has(b.chat(), "Alice joined"));
    EXPECT_TRUE(c.chat().empty());
    EXPECT_EQ(c->netGetNumPlayers(), 3);
    EXPECT_EQ(c->netIsHost(), 0);
    EXPECT_EQ(a->netIsHost(), 1);

    // Chat to everyone, to a team and to one player.
    a->netSetPlayerTeam(1);
    b->netSetPlayerTeam(1);
    c->netSetPlayerTeam(2);
    static std::vector<int32_t> teams;
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        teams.clear();
        c->netEnumPlayers([](PlayerRecord* p) {
            teams.push_back(p->block.team);
            return 1;
        });
        return teams == std::vector<int32_t>{1, 1, 2};
    }));
    for (Player* p : {&a, &b, &c}) p->net().netClearChatLines();
    testkit::RecordingDbg log;
    ASSERT_EQ(b->netSendChat("hello", -1, -1), 1);
    ASSERT_EQ(b->netSendChat("team only", 1, -1), 1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c},
                          [&] { return has(a.chat(), "Bob:team only") && has(c.chat(), "Bob:hello"); }));
    ASSERT_EQ(c->netSendChat("to the enemy", 0, -1), 1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return has(a.chat(), "Carol:to the enemy") && has(b.chat(), "Carol:to the enemy");
    }));
    EXPECT_EQ(a.chat(), (std::vector<std::string>{"Bob:hello", "Bob:team only", "Carol:to the enemy"}));
    EXPECT_EQ(b.chat(), (std::vector<std::string>{"Bob:hello", "Bob:team only", "Carol:to the enemy"}));
    EXPECT_EQ(c.chat(), (std::vector<std::string>{"Bob:hello", "Carol:to the enemy"}));
    // Each layer logged every line of its queue as it came, though the reads above took the new-lines
    // mark first (a log that read the queue missed a line a screen had read).
    auto logged = [&](const std::string& line) {
        return std::count(log.lines.begin(), log.lines.end(), "Network: chat " + line);
    };
    EXPECT_EQ(logged("Bob:hello"), 3);
    EXPECT_EQ(logged("Bob:team only"), 2);
    EXPECT_EQ(logged("Carol:to the enemy"), 3);
    // A chat to a player object nobody plays sends and adds nothing.
    EXPECT_EQ(b->netSendChat("lost", -1, 4242), 1);
    EXPECT_EQ(b->netIsPlayer(-1), 0);
    EXPECT_EQ(b->netGetPlayerDpnid(-1), 0u);
    EXPECT_EQ(b->netGetPlayerRecord(-1), nullptr);
    const NetPlayerColor white = b->netGetPlayerColor(-1);
    EXPECT_EQ(white.red + white.green + white.blue, 3.0f);

    // The 33rd line pushes the first out; five lines are the newest five (the lines of the local game:
    // another machine's lines beyond a few in a row are dropped).
    for (Player* p : {&a, &b, &c}) p->net().netClearChatLines();
    for (int i = 0; i < 32; ++i) a->netAddChatLine(("line " + std::to_string(i)).c_str());
    ASSERT_TRUE(has(a.chat(), "line 31"));
    EXPECT_EQ(a->netHasNewChatLines(), 0) << "read";
    a->netAddChatLine("line 32");
    EXPECT_EQ(a->netHasNewChatLines(), 1);
    const std::vector<std::string> queue = a.chat();
    ASSERT_EQ(queue.size(), 32u);
    EXPECT_EQ(queue.front(), "line 1");
    EXPECT_EQ(queue.back(), "line 32");
    static std::vector<std::string> newest;
    newest.clear();
    a->netEnumChatLines(
        5,
        [](ChatLine* l) {
            newest.push_back(l->text);
            return 1;
        },
        1);
    EXPECT_EQ(newest, (std::vector<std::string>{"line 28", "line 29", "line 30", "line 31", "line 32"}));
    EXPECT_EQ(a->netHasNewChatLines(), 0);
    EXPECT_EQ(a->netEnumChatLines(
                  5, [](ChatLine*) { return 1; }, 0),
              0);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return has(b.chat(), "Alice:line 4"); }));
    EXPECT_FALSE(has(b.chat(), "lost"));
}

TEST_F(NetworkSessionTest, RenamingClearsReadyEverywhereAndNoticesGoToOthers) {
    Player a("Alice"), b("Bob"), c("Carol");
    ASSERT_EQ(a.host("Ready"), 1);
    ASSERT_EQ(b.join("Ready"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2; }));
    ASSERT_EQ(c.join("Ready"), 1);
    // Bob tells Carol's join once the host's name for her has come.
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return c->netGetNumPlayers() == 3 && a->netGetNumPlayers() == 3 && has(b.chat(), "Carol joined");
    }));
    for (Player* p : {&a, &b, &c}) p->net().netSetPlayerReady(1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return a->netAreAllPlayersReady() && b->netAreAllPlayersReady() && c->netAreAllPlayersReady();
    }));
    for (Player* p : {&a, &b, &c}) p->net().netClearChatLines();
    b->netSetPlayerName("bob");        // the same name in another case: nothing
    b->netSetPlayerColor(0x12FFFFFF);  // only the high byte differs: nothing
    b->netSetPlayerName("Robert");
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return has(a.chat(), "Bob is now Robert") && has(c.chat(), "Bob is now Robert");
    }));
    EXPECT_TRUE(b.chat().empty()) << "the notice goes to the others only";
    EXPECT_EQ(a->netAreAllPlayersReady(), 0);
    EXPECT_EQ(b->netAreAllPlayersReady(), 0);
    EXPECT_EQ(c->netAreAllPlayersReady(), 0);
    EXPECT_EQ(a.playerNames(), (std::vector<std::string>{"Alice", "Robert", "Carol"}));
    b->netSetPlayerColor(0x00FF0000);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return has(a.chat(), "Robert:Robert changed colour"); }));
}

// Names are unique in a session, letter case aside. A second "Ann" is listed as "ann(2)" on every
// machine (her own too, whatever order it learns of the players in), and so are her lines and her
// notices; a player who renames to a name shown already takes the next free suffix; and a player who
// leaves frees the name without renaming anyone.
TEST_F(NetworkSessionTest, ASecondAnnIsListedWithASuffixOnEveryMachine) {
    Player a("Ann"), b("Bob"), c("ann"), d("Dan");
    ASSERT_EQ(a.host("Names"), 1);
    ASSERT_EQ(b.join("Names"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2; }));
    ASSERT_EQ(c.join("Names"), 1);
    const std::vector<std::string> three = {"Ann", "Bob", "ann(2)"};
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return a.playerNames() == three && b.playerNames() == three && c.playerNames() == three &&
               has(b.chat(), "ann(2) joined");
    })) << testing::PrintToString(c.playerNames());
    ASSERT_EQ(d.join("Names"), 1);
    const std::vector<std::string> four = {"Ann", "Bob", "ann(2)", "Dan"};
    ASSERT_TRUE(pumpUntil({&a, &b, &c, &d}, [&] {
        return a.playerNames() == four && b.playerNames() == four && c.playerNames() == four &&
               d.playerNames() == four;
    })) << testing::PrintToString(d.playerNames());
    for (Player* p : {&a, &b, &c, &d}) p->net().netClearChatLines();
    c->netSendChat("I am Ann", -1, -1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c, &d}, [&] { return has(b.chat(), "ann(2):I am Ann"); }));
    EXPECT_TRUE(has(c.chat(), "ann(2):I am Ann"));

    // Bob renames to a name two players show (letter case aside): he is the third.
    b->netSetPlayerName("ANN");
    const std::vector<std::string> renamed = {"Ann", "ANN(3)", "ann(2)", "Dan"};
    ASSERT_TRUE(pumpUntil({&a, &b, &c, &d}, [&] {
        return a.playerNames() == renamed && b.playerNames() == renamed && c.playerNames() == renamed &&
               d.playerNames() == renamed;
    })) << testing::PrintToString(a.playerNames());
    b->netSendChat("hi", -1, -1);
    ASSERT_TRUE(pumpUntil({&a, &b, &c, &d}, [&] { return has(d.chat(), "ANN(3):hi"); }));
    EXPECT_FALSE(has(d.chat(), "Ann:hi"));
    // A colour of his own keeps his name; Ann leaving frees hers, and nobody else is renamed.
    b->netSetPlayerColor(0x00FF0000);
    a->netCloseSession();
    const std::vector<std::string> left = {"ANN(3)", "ann(2)", "Dan"};
    ASSERT_TRUE(pumpUntil({&b, &c, &d},
                          [&] {
                              return b.playerNames() == left && c.playerNames() == left &&
                                     d.playerNames() == left && has(d.chat(), "ANN(3):ANN(3) changed colour");
                          }))
        << testing::PrintToString(d.playerNames()) << testing::PrintToString(d.chat());
}

TEST_F(NetworkSessionTest, OldestPlayerHostsWhenTheHostLeaves) {
    Player a("Alice"), b("Bob"), c("Carol");
    ASSERT_EQ(a.host("Migrate"), 1);
    ASSERT_EQ(b.join("Migrate"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2; }));
    ASSERT_EQ(c.join("Migrate"), 1);
    ASSERT_TRUE(
        pumpUntil({&a, &b, &c}, [&] { return b->netGetNumPlayers() == 3 && c->netGetNumPlayers() == 3; }));
    a->netCloseSession();
    ASSERT_TRUE(
        pumpUntil({&b, &c}, [&] { return b->netGetNumPlayers() == 2 && c->netGetNumPlayers() == 2; }));
    EXPECT_TRUE(pumpUntil({&b, &c}, [&] { return b->netIsHost() == 1; }));
    EXPECT_EQ(c->netIsHost(), 0);
    EXPECT_TRUE(has(c.chat(), "Alice left"));
    EXPECT_EQ(c.playerNames(), (std::vector<std::string>{"Bob", "Carol"}));
    c->netSendChat("still here", -1, -1);
    EXPECT_TRUE(pumpUntil({&b, &c}, [&] { return has(b.chat(), "Carol:still here"); }));
    // The new host's word on the game state counts now.
    b->netSendGameState(4);
    EXPECT_TRUE(pumpUntil({&b, &c}, [&] { return c->gameState() == 4; }));
}

// A machine that sends its name and lines raw (as a hostile or careless build would) cannot start a
// log line, move a terminal's cursor, hide behind another's name, or pass words off as a notice.
TEST_F(NetworkSessionTest, ControlCharactersAreEscapedAndEveryReceivedLineShowsItsSender) {
    Player a("Alice");
    ASSERT_EQ(a.host("Raw"), 1);
    struct Case {
        std::string sent;   // the name Mallory's machine publishes, bypassing its own layer
        std::string shown;  // the name every list and notice of Alice's shows
    } cases[] = {
        {"\b\b\b\b\b\b\bAlice", "^H^H^H^H^H^H^HAlice"},
        {"Eve\nAirhost: forged line", "Eve^JAirhost forged line"},  // no colon ends a name
        {"\x1B[2J\x07"
         "Bell\r",
         "^[[2J^GBell^M"},
        // C1 controls (0x9B starts a control sequence on an eight-bit terminal, 0x85 a line) and a
        // right-to-left override, which shows the letters after it reversed.
        {"Eve\x9Bm\xC2\x85x", "Eve<9B>m<U+0085>x"},
        {"\xE2\x80\xAEKaren\xE2\x81\xA6", "<U+202E>Karen<U+2066>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A player of its own for each name: a player's lines beyond a few in a row are dropped.
        Player m("Mallory");
        ASSERT_EQ(m.join("Raw"), 1);
        ASSERT_TRUE(pumpUntil({&a, &m}, [&] {
            return a.playerNames() == std::vector<std::string>{"Alice", "Mallory"};
        }));
        PeerInfo raw{};
        strCopy(raw.name, c.sent.c_str(), sizeof raw.name);
        m->session()->publishPeerInfo(&raw);
        ASSERT_TRUE(pumpUntil({&a, &m}, [&] {
            return a.playerNames() == std::vector<std::string>{"Alice", c.shown};
        }));
        a->netClearChatLines();
        const std::string chat = "hi\r\nNetwork: host is now \xE2\x80\xAEyrollaM\x9B";
        const std::string text = "Alice left";
        m->session()->queueSend(0, kNetChatLine, static_cast<int>(chat.size()) + 1, chat.c_str(),
                                kNetFlagsMost);
        m->session()->queueSend(0, kNetTextLine, static_cast<int>(text.size()) + 1, text.c_str(),
                                kNetFlagsMost);
        m->session()->pump();
        ASSERT_TRUE(pumpUntil({&a, &m}, [&] { return a.chat().size() == 2; }));
        EXPECT_EQ(a.chat(),
                  (std::vector<std::string>{c.shown + ":hi^M^JNetwork: host is now <U+202E>yrollaM<9B>",
                                            c.shown + ":Alice left"}));
    }
    // Through its own layer a machine sends its name and lines escaped already.
    Player m("Mallory");
    ASSERT_EQ(m.join("Raw"), 1);
    m->netSetPlayerName("Mal\nlory");
    m->netSendChat("tab\there", -1, -1);
    ASSERT_TRUE(pumpUntil({&a, &m}, [&] { return has(a.chat(), "Mal^Jlory:tab^Ihere"); }));
    EXPECT_TRUE(has(m.chat(), "Mal^Jlory:tab^Ihere"));
    EXPECT_EQ(a.playerNames(), (std::vector<std::string>{"Alice", "Mal^Jlory"}));
}

// What the dispatcher takes, and from whom.
class DispatchTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        a->netSetLocalPlayerData(4, "AAAA");
        b->netSetLocalPlayerData(4, "BBBB");
        ASSERT_EQ(a.host("Dispatch"), 1);
        ASSERT_EQ(b.join("Dispatch"), 1);
        ASSERT_EQ(c.join("Dispatch"), 1);
        ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
            return a->netGetNumPlayers() == 3 && b->netGetNumPlayers() == 3 && c->netGetNumPlayers() == 3;
        }));
    }
    // A message as the transport hands it to B's session: the header says `claimed`, the link
    // `from`; the payload is run-length encoded unless it is given as it travels (raw).
    void inject(uint32_t claimed, uint32_t from, uint32_t type, const std::string& text, uint32_t size = ~0u,
                bool raw = false) {
        std::string payload = text;
        if (!raw) {
            std::vector<uint8_t> coded(2 * text.size() + 2);
            const int n = rleEncode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), coded.data(),
                                    coded.size());
            payload.assign(reinterpret_cast<const char*>(coded.data()), static_cast<size_t>(n));
        }
        std::vector<uint8_t> bytes(kNetHeaderSize + payload.size());
        NetMessageHeader h{claimed, kNetMessageMarker, type, kNetFlagsMost,
                           size != ~0u ? size : static_cast<uint32_t>(payload.size())};
        netWriteHeader(h, bytes.data());
        std::memcpy(bytes.data() + kNetHeaderSize, payload.data(), payload.size());
        nl8::MsgReceive m;
        m.sender = from;
        m.data = bytes.data();
        m.dataSize = static_cast<uint32_t>(bytes.size());
        b->session()->handleMessage(nl8::kMsgReceive, &m);
    }
    Player a{"Alice"}, b{"Bob"}, c{"Carol"};
};

TEST_F(DispatchTest, SendersAreTheTransportsAndHostMessagesComeFromTheHost) {
    b->netClearChatLines();
    const uint32_t asideFirst = b->setAsideCount();
    inject(c.id(), a.id(), kNetTextLine, std::string("forged\0", 7));
    inject(0, a.id(), kNetTextLine, std::string("before its own id\0", 18));
    inject(a.id(), a.id(), kNetTextLine, "abc");  // no terminator: cut one byte short
    inject(a.id(), a.id(), kNetTextLine, "sized wrong", 5, true);
    // A line from a player the list does not know has no sender to show: dropped.
    inject(0, 0x7FFF1234u, kNetTextLine, std::string("ghost\0", 6));
    inject(0, 0x7FFF1234u, kNetChatLine, std::string("ghost\0", 6));
    const uint32_t refusedBefore = b->session()->refusedCount();
    b->netUpdate();
    EXPECT_EQ(b->setAsideCount(), asideFirst + 3);  // the forged header and the two lines
    EXPECT_EQ(b.chat(), (std::vector<std::string>{"Alice:before its own id", "Alice:ab"}));
    EXPECT_EQ(b->session()->refusedCount(), refusedBefore);  // counted when the header was refused
    // Run-length streams that grow beyond a slot, or end between a byte and its count.
    std::string bomb;
    for (int i = 0; i < 65; ++i) bomb += std::string("\0\x7F", 2);
    inject(a.id(), a.id(), kNetTextLine, bomb, ~0u, true);
    inject(a.id(), a.id(), kNetTextLine, std::string("x\0", 2), ~0u, true);
    b->netUpdate();
    EXPECT_EQ(b->session()->refusedCount(), refusedBefore + 2);

    // The game state and the launch flag only from the host.
    const uint8_t five = 5;
    c->session()->queueSend(0, kNetGameState, 1, &five, kNetFlagsMost);
    c->session()->queueSend(0, kNetGameLaunched, 1, &five, kNetFlagsMost);
    c->netUpdate();
    const uint32_t asideB = b->setAsideCount();
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return b->setAsideCount() == asideB + 2; }));
    EXPECT_EQ(b->gameState(), 0);
    EXPECT_EQ(b->netIsGameLaunched(), 0);
    a->netSendGameState(7);
    a->netSetGameLaunched();
    a->netLockSession();
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return b->gameState() == 7 && b->netIsGameLaunched() == 1 && c->sessionStatus() == 2;
    }));

    // Message 1 from the player itself changes nothing; another player's overwrites at most the
    // size of its record's data.
    static std::vector<std::string> data;
    auto recordData = [&](uint32_t id) {
        data.clear();
        static uint32_t wanted;
        wanted = id;
        b->netEnumPlayers([](PlayerRecord* r) {
            if (r->transportId == wanted)
                data.emplace_back(static_cast<const char*>(r->block.data),
                                  static_cast<size_t>(r->block.dataSize));
            return 1;
        });
        return data.empty() ? std::string("?") : data[0];
    };
    EXPECT_EQ(recordData(b.id()), "BBBB");
    EXPECT_EQ(recordData(a.id()), "AAAA");
    inject(b.id(), b.id(), kNetPlayerData, "XXXX");
    inject(a.id(), a.id(), kNetPlayerData, "12345678");
    b->netUpdate();
    EXPECT_EQ(recordData(b.id()), "BBBB");
    EXPECT_EQ(recordData(a.id()), "1234");
    inject(a.id(), a.id(), kNetPlayerData, "zz");
    b->netUpdate();
    EXPECT_EQ(recordData(a.id()), "zz34");
    // Player data claiming another's id, Carol's or B's own: dropped, every record as it was.
    const uint32_t asideBefore = b->setAsideCount();
    const std::string carol = recordData(c.id());
    inject(c.id(), a.id(), kNetPlayerData, "EVIL");
    inject(b.id(), a.id(), kNetPlayerData, "EVIL");
    b->netUpdate();
    EXPECT_EQ(recordData(c.id()), carol);
    EXPECT_EQ(recordData(b.id()), "BBBB");
    EXPECT_EQ(recordData(a.id()), "zz34");
    EXPECT_EQ(b->setAsideCount(), asideBefore + 2);
}

// The host's answers of the file transfer (10, 12, 14) reach the requester from the host alone:
// the same messages from another player leave it as it was.
TEST_F(DispatchTest, FileAnswersAreTakenFromTheHostOnly) {
    auto i32s = [](std::initializer_list<int32_t> values) {
        std::string b;
        for (int32_t v : values)
            for (int i = 0; i < 4; ++i) b += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        return b;
    };
    PeerSession* s = b->session();
    s->requesterBegin(9);
    ASSERT_TRUE(s->requesterStartDownload(5, 1025));
    struct Case {
        const char* who;
        uint32_t from;
        int32_t announced;
        bool queried;
        bool block;
    } cases[] = {{"another player", c.id(), 0, false, false}, {"the host", a.id(), 2, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.who);
        inject(k.from, k.from, kNetAnnounceAnswer, i32s({9, 1}));
        inject(k.from, k.from, kNetQueryAnswer, i32s({9, 5, 1025}));
        inject(k.from, k.from, kNetBlock, i32s({5, 1}) + std::string(512, 'x'));
        NetQueryAnswerMsg answer;
        EXPECT_EQ(s->requesterAnnounced(9), k.announced);
        EXPECT_EQ(s->requesterQueried(9, &answer), k.queried);
        EXPECT_EQ(s->requesterHasBlock(1), k.block);
        EXPECT_FALSE(s->requesterHasBlock(0));
    }
    s->requesterIdle();
}

TEST_F(DispatchTest, SessionDataOfTheHost) {
    static int called = 0;
    called = 0;
    b->netSetSessionDataCallback([] { ++called; });
    a->netSetSessionData(8, "12345678");
    a->netUpdateSessionData("ABCDEFGH");
    char out[8] = {};
    // A blob of a new size replaces B's (none yet) without the callback.
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] {
        b->netGetSessionData(out);
        return std::string(out, 8) == "ABCDEFGH";
    }));
    EXPECT_EQ(called, 0);
    a->netUpdateSessionData("abcdefgh");
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        c->netGetSessionData(out);
        return called == 1 && std::string(out, 8) == "abcdefgh";
    }));
    b->netGetSessionData(out);
    EXPECT_EQ(std::string(out, 8), "abcdefgh");
    // A blob the application set is not overrun by data of another size.
    c->netSetSessionData(4, "wxyz");
    a->netSetSessionData(6, "123456");
    a->netUpdateSessionData("UVWXYZ");
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return b->setAsideCount() == 1 && c->setAsideCount() == 1; }))
        << b->setAsideCount() << " " << c->setAsideCount();
    b->netGetSessionData(out);
    EXPECT_EQ(std::string(out, 8), "abcdefgh");
    char small[4] = {};
    c->netGetSessionData(small);
    EXPECT_EQ(std::string(small, 4), "wxyz");
    // Only the host updates and sends it.
    b->netUpdateSessionData("zzzzzzzz");
    b->netGetSessionData(out);
    EXPECT_EQ(std::string(out, 8), "abcdefgh");
    a->netGetSessionData(out);
    EXPECT_EQ(std::string(out, 6), "UVWXYZ");
}

TEST_F(DispatchTest, ApplicationMessagesCarryTheirSizeAndSender) {
    struct Seen {
        int32_t type;
        std::string bytes;
        uint32_t sender;
    };
    static std::vector<Seen> seen;
    seen.clear();
    b->netSetMessageHandler(0, [](int32_t type, const void* data, int32_t size, uint32_t sender) {
        seen.push_back({type, std::string(static_cast<const char*>(data), size), sender});
    });
    a->netSendToAll(77, 5, "hello");
    c->netSendToAll(78, 0, nullptr);
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return seen.size() == 2; }));
    std::sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) { return x.type < y.type; });
    EXPECT_EQ(seen[0].type, 77);
    EXPECT_EQ(seen[0].bytes, "hello");
    EXPECT_EQ(seen[0].sender, a.id());
    EXPECT_EQ(seen[1].type, 78);
    EXPECT_EQ(seen[1].bytes, "");
    EXPECT_EQ(seen[1].sender, c.id());
    // A notice of the transport's own (the session ended for this machine) leaves the state.
    nl8::MsgTerminateSession t;
    b->session()->handleMessage(nl8::kMsgTerminateSession, &t);
    b->netUpdate();
    EXPECT_EQ(b->state(), NetworkLayer::kInGame);
}

TEST_F(NetworkSessionTest, WhatIsSentAndWhatNot) {
    Player host("Hoster"), nameless("");
    BareSession watcher;
    nameless->netSetPlayerColor(0x00102030);
    ASSERT_EQ(host.host("Quiet"), 1);
    ASSERT_EQ(watcher.join("Quiet"), 1);
    ASSERT_EQ(nameless.join("Quiet"), 1);
    auto countOf = [&](uint32_t type) {
        int n = 0;
        for (const BareSession::Message& m : watcher.messages)
            n += m.header.type == type && !m.payload.empty() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(pumpBare({&watcher}, [&] {
        host->netUpdate();
        nameless->netUpdate();
        return watcher.players.size() >= 3 && host->netGetNumPlayers() == 3 &&
               nameless->netGetNumPlayers() == 3;
    }));
    // Player data: setting it sends nothing; updating sends only once there is data.
    host->netUpdatePlayerData("ignored");
    host->netSetLocalPlayerData(3, "abc");
    host->netUpdatePlayerData("xyz");
    host->netAddChatLine("marker");
    ASSERT_TRUE(pumpBare({&watcher}, [&] { return countOf(kNetTextLine) >= 1; }));
    EXPECT_EQ(countOf(kNetPlayerData), 1) << [&] {
        std::string all;
        for (const BareSession::Message& m : watcher.messages)
            all += std::to_string(m.header.type) + " from " + std::to_string(m.sender) + " '" + m.payload +
                   "'\n";
        return all;
    }();
    // A player without a name is listed under a made-up one, which its lines show, in its colour.
    host->netClearChatLines();
    nameless->netSendChat("anonymous", -1, -1);
    static int32_t color;
    ASSERT_TRUE(pumpUntil({&host, &nameless}, [&] {
        static std::string text;
        text.clear();
        host->netEnumChatLines(
            0,
            [](ChatLine* l) {
                text = l->text;
                color = l->color;
                return 1;
            },
            0);
        return text == "Player:anonymous";
    }));
    EXPECT_EQ(color, 0x00102030);
    // Another reporting mode empties the queue; the same mode leaves it.
    host->netSetReportingMode(0, nullptr);
    EXPECT_EQ(host.chat().size(), 1u);
    host->netSetReportingMode(1, nullptr);
    EXPECT_TRUE(host.chat().empty());
}

TEST_F(NetworkSessionTest, NoticePatternsGoThroughTheCheckedFormatter) {
    ASSERT_TRUE(
        strTableWriteFile((core.dir.path() + "/Network.str").c_str(),
                          {{"NET_TXT_JOIN_SESSION", "%d%n joined"}, {"NET_TXT_LEFT_SESSION", "%s %s left"}}));
    Player a("Alice"), b("Bob");
    ASSERT_EQ(a.host("Patterns"), 1);
    ASSERT_EQ(b.join("Patterns"), 1);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return has(a.chat(), "%d%n joined"); }));
    b->netCloseSession();
    ASSERT_TRUE(pumpUntil({&a}, [&] { return has(a.chat(), "%s %s left"); }));
    b->netSetPlayerName("Bobby");  // outside a session: no notice, nothing sent
    EXPECT_FALSE(has(a.chat(), "Bob is now Bobby"));
}

TEST_F(NetworkSessionTest, TheSessionLayerKeepsOrderCountsDropsAndStampsSenders) {
    BareSession host, guest;
    ASSERT_EQ(host.host("Rings", "v07.05.05", 4), 1);
    ASSERT_EQ(guest.join("Rings"), 1);
    // Sent before the guest dispatched its own creation: the header's sender is 0.
    guest.session.queueSend(0, kNetToAll, 6, "early", kNetFlagsMost);
    guest.session.pump();
    ASSERT_TRUE(pumpBare({&host, &guest}, [&] { return !host.messages.empty(); }));
    EXPECT_EQ(host.messages[0].header.sender, 0u);
    ASSERT_NE(host.messages[0].sender, 0u);
    EXPECT_EQ(host.messages[0].sender, guest.session.localId());
    host.messages.clear();

    // 600 messages while the host does not pump: 512 in the receive queue, the rest dropped and
    // counted.
    const uint32_t droppedBefore = host.session.droppedCount();
    for (int i = 0; i < 600; ++i) {
        const std::string text = std::to_string(i);
        guest.session.queueSend(0, kNetToAll, static_cast<int>(text.size()), text.data(), kNetFlagsMost);
    }
    guest.session.pump();
    ASSERT_TRUE(pumpUntil({}, [&] { return host.session.droppedCount() - droppedBefore == 600 - 512; }));
    // One more arrives while the first is dispatched: it takes the slot freed and comes last, in the
    // order everything came.
    host.onEach = [&](const BareSession::Message& m) {
        if (m.payload != "0") return;
        std::vector<uint8_t> bytes(kNetHeaderSize + 4);
        netWriteHeader(NetMessageHeader{0, kNetMessageMarker, kNetToAll, kNetFlagsMost, 4}, bytes.data());
        std::memcpy(bytes.data() + kNetHeaderSize, "late", 4);
        nl8::MsgReceive r;
        r.sender = m.sender;
        r.data = bytes.data();
        r.dataSize = static_cast<uint32_t>(bytes.size());
        host.session.handleMessage(nl8::kMsgReceive, &r);
    };
    host.session.pump();
    ASSERT_EQ(host.messages.size(), 513u);
    for (int i = 0; i < 512; ++i) EXPECT_EQ(host.messages[i].payload, std::to_string(i));
    EXPECT_EQ(host.messages[512].payload, "late");

    // Payloads that do not fit a slot are refused before they go.
    const uint32_t refusedBefore = guest.session.refusedCount();
    const std::vector<uint8_t> tooLong(kNetMaxPayload + 1, 1);
    guest.session.queueSend(0, kNetToAll, static_cast<int>(tooLong.size()), tooLong.data(), kNetFlagsMost);
    std::vector<uint8_t> alternating;
    for (int i = 0; i < 6000; ++i) alternating.push_back(i % 2 ? 1 : 0);
    guest.session.queueSend(0, kNetToAll, 6000, alternating.data(), kNetFlagsMost);
    EXPECT_EQ(guest.session.refusedCount(), refusedBefore + 2);
}

}  // namespace
