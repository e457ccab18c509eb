// Players' names on 127.0.0.1: what a name from another machine is shown as (tidied, never empty),
// and that the host decides every player's name, so that every machine shows the same one whatever
// a player tells each machine, and whatever order renames cross in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "network/Netlink/net_message.h"
#include "network/Netlink/peer_info_codec.h"
#include "network/Netlink/player_names.h"
#include "network/Netlink/run_length.h"
#include "network/Netlink/session_record.h"
#include "network/Netlink/tests/net_fixture.h"
#include "platform/nl8/tests/raw_peer.h"
#include "platform/nl8/wire.h"
#include "support/strings.h"
#include "testing/module_doubles.h"

namespace nametest {
namespace {

using namespace nettest;
namespace nl8 = plat::nl8;

using Names = std::vector<std::string>;

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(PlayerNames, InvisibleCharactersAndOuterSpacesAreLeftOutAndLettersStay) {
    struct Case {
        const char* sent;
        const char* shown;
    } cases[] = {
        {"Alice", "Alice"},
        {"  Alice ", "Alice"},
        {"Alice\xE2\x80\x8B", "Alice"},  // zero-width space
        {"\xE2\x80\x8E"
         "Al\xC2\xAD"
         "ice\xE2\x80\x8F\xD8\x9C",
         "Alice"},  // marks, soft hyphen
        {"Al\xAD"
         "ice\xA0",
         "Alice"},  // Windows-1252 soft hyphen, no-break space
        {"\xEF\xBB\xBF"
         "Al\xE2\x81\xA0ice\xE2\x80\x8D",
         "Alice"},                                    // byte order mark, joiners
        {"Bob \xA0 \xE2\x80\x83Smith", "Bob Smith"},  // a run of spaces inside
        {"\xE3\x85\xA4", ""},                         // a Hangul filler alone
        {" \xE2\x80\x8B\xC2\xA0", ""},
        {"\xD0\x90\xD0\xBB\xD0\xB8\xD1\x81\xD0\xB0", "\xD0\x90\xD0\xBB\xD0\xB8\xD1\x81\xD0\xB0"},  // Cyrillic
        {"\xE3\x82\xA2\xE3\x83\xAA\xE3\x82\xB9", "\xE3\x82\xA2\xE3\x83\xAA\xE3\x82\xB9"},          // Katakana
        {"\xC5sa Zo\xEB", "\xC5sa Zo\xEB"},  // Windows-1252
        // Bytes that only look like the start of an invisible character are characters of their own.
        {"A\xE2\x80", "A\xE2\x80"},
        // What shows as blank, or as another's name.
        {"\xCC\x81\xCC\x81\xCC\x81", ""},  // three combining acute accents
        {"Alice\xE2\xA0\x80", "Alice"},    // a braille blank after it
        {"\xE2\xA0\x80", ""},              // a braille blank alone
        {"\xE3\x85\xA4\xCC\x81"
         "Eve \xCC\x88",
         "Eve"},                                           // accents after a filler or a space
        {"\xEF\xBC\xA1lice", "Alice"},                     // a fullwidth A
        {"\xF0\x9D\x90\x80lice", "Alice"},                 // a mathematical bold A
        {"Jose\xCC\x81", "Jos\xC3\xA9"},                   // a letter and its accent are one
        {"\xD0\x90lice", ""},                              // a Cyrillic A among Latin letters
        {"\xCE\x91lice", ""},                              // a Greek Alpha among Latin letters
        {"\xD0\x90\xCE\xBB\xD0\xB8\xD1\x81\xD0\xB0", ""},  // a Greek letter among Cyrillic ones
        {"\xCE\x91\xCE\xBB\xCE\xAF\xCE\xBA\xCE\xB7", "\xCE\x91\xCE\xBB\xCE\xAF\xCE\xBA\xCE\xB7"},  // Greek
        {"Ann \xE6\xA1\x9C 2", "Ann \xE6\xA1\x9C 2"},  // Latin with a script that looks like none
        // No name holds the colon that ends a name in a chat line, nor a character that looks like it.
        {"Alice:gg, I quit. Carol", "Alice gg, I quit. Carol"},
        {"Alice\xEF\xBC\x9Agg", "Alice gg"},
        {"Bob\xE2\x88\xB6 hi", "Bob hi"},
        {":", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        tidyPlayerName(out, c.sent, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.sent;
        // Tidying a tidied name changes nothing.
        char again[64];
        tidyPlayerName(again, out, sizeof again);
        EXPECT_STREQ(again, out) << c.sent;
    }
    // Escaped first: a control character is written out and stays; a name cut to the field keeps
    // whole characters.
    char out[64];
    cleanPeerName(out, "\xE2\x80\x8B\tEve ", sizeof out);
    EXPECT_STREQ(out, "^IEve");
    cleanPeerName(out,
                  "\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B"
                  "Eve",
                  8);
    EXPECT_STREQ(out, "Eve");
    tidyPlayerName(out, "\xD0\x90\xD0\xBB\xD0\xB8\xD1\x81", 6);
    EXPECT_STREQ(out, "\xD0\x90\xD0\xBB");
}

TEST(PlayerNames, TheHostsNamesReadBackAndOthersAreRefused) {
    uint8_t payload[3 * NetPlayerNamesMsg::kEntryMax];
    int n = NetPlayerNamesMsg::write(7, "Alice", payload);
    n += NetPlayerNamesMsg::write(0x01020304, std::string(80, 'x').c_str(), payload + n);
    EXPECT_EQ(n, 4 + 6 + 4 + 64);
    std::vector<std::pair<uint32_t, std::string>> read;
    EXPECT_TRUE(NetPlayerNamesMsg::read(payload, n,
                                        [&](uint32_t id, const char* name) { read.emplace_back(id, name); }));
    EXPECT_EQ(read, (std::vector<std::pair<uint32_t, std::string>>{{7, "Alice"},
                                                                   {0x01020304, std::string(63, 'x')}}));
    EXPECT_TRUE(netPayloadFits(kNetPlayerNames, payload, n));
    const std::string longName(64, 'y');
    struct Bad {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"nothing", ""},
        {"an empty name", std::string("\x07\0\0\0\0", 5)},
        {"a name without its end", std::string("\x07\0\0\0Alice", 9)},
        {"a name of 64 bytes", std::string("\x07\0\0\0", 4) + longName + std::string(1, '\0')},
        {"a cut entry after a whole one", std::string("\x07\0\0\0Al\0\x08\0", 9)},
    };
    for (const Bad& b : bad) {
        const auto* p = reinterpret_cast<const uint8_t*>(b.bytes.data());
        EXPECT_FALSE(netPayloadFits(kNetPlayerNames, p, static_cast<int>(b.bytes.size()))) << b.what;
    }
}

class NamesTest : public NetworkTest {};

// A machine that publishes a name raw (as a hostile or careless build would): an empty name, spaces,
// a name with invisible characters that looks like a name shown. Every machine lists it under a name
// that shows, and its lines, text lines too, carry that name: none reads as a notice of the game.
TEST_F(NamesTest, EveryPlayerShowsANameAndItsLinesCarryIt) {
    Player a("Alice");
    ASSERT_EQ(a.host("Blank"), 1);
    struct Case {
        std::string sent;   // the name Mallory's machine publishes, bypassing its own layer
        std::string shown;  // the name both machines list her under
    } cases[] = {
        {"", "Player"},
        {"   ", "Player"},
        {"\xE2\x80\x8B \xA0\xE2\x80\x8F", "Player"},
        {"Alice ", "Alice(2)"},
        {" alice", "alice(2)"},
        {"Alice\xE2\x80\x8B", "Alice(2)"},
        {"\xE2\x80\x8E"
         "Alice",
         "Alice(2)"},
        {"Ali\xD8\x9C"
         "ce\xE2\x80\x8F",
         "Alice(2)"},
        {"\xD0\x90lice", "Player"},  // a Cyrillic A among Latin letters: a name made to pass for another
    };
    testkit::RecordingDbg log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A player of its own for each name: a player's lines beyond a few in a row are dropped.
        Player m("Mallory");
        ASSERT_EQ(m.join("Blank"), 1);
        ASSERT_TRUE(pumpUntil({&a, &m}, [&] { return a.playerNames() == Names{"Alice", "Mallory"}; }));
        PeerInfo raw{};
        strCopy(raw.name, c.sent.c_str(), sizeof raw.name);
        m->session()->publishPeerInfo(&raw);
        const Names both = {"Alice", c.shown};
        ASSERT_TRUE(pumpUntil({&a, &m}, [&] { return a.playerNames() == both && m.playerNames() == both; }))
            << testing::PrintToString(a.playerNames()) << testing::PrintToString(m.playerNames());
        a->netClearChatLines();
        const std::string text = "alice(2) left the game";
        m->session()->queueSend(0, kNetTextLine, static_cast<int>(text.size()) + 1, text.c_str(),
                                kNetFlagsMost);
        m->session()->queueSend(0, kNetChatLine, 3, "hi", kNetFlagsMost);
        m->session()->pump();
        ASSERT_TRUE(pumpUntil({&a, &m}, [&] { return a.chat().size() == 2; }));
        EXPECT_EQ(a.chat(), (Names{c.shown + ":" + text, c.shown + ":hi"}));
        EXPECT_TRUE(log.contains("Network: chat " + c.shown + ":" + text));
    }
    EXPECT_FALSE(log.contains("Network: chat alice(2) left the game"));
    EXPECT_FALSE(log.contains("Network: notice alice(2) left the game"));
    // Through its own layer a machine publishes its name tidied.
    Player m("Mallory");
    ASSERT_EQ(m.join("Blank"), 1);
    m->netSetPlayerName("  Mel\xE2\x80\x8B ");
    char own[64];
    m->netGetPlayerName(own, sizeof own);
    EXPECT_STREQ(own, "Mel");
    ASSERT_TRUE(pumpUntil({&a, &m}, [&] { return a.playerNames() == Names{"Alice", "Mel"}; }));
}

// The payload of a Netlink message as a link carries it: the header and the run-length coded text.
std::vector<uint8_t> chatFrame(uint32_t sender, const std::string& text) {
    std::vector<uint8_t> coded(2 * text.size() + 4);
    const int n = rleEncode(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1, coded.data(),
                            coded.size());
    std::vector<uint8_t> bytes(kNetHeaderSize + static_cast<size_t>(n));
    netWriteHeader(
        NetMessageHeader{sender, kNetMessageMarker, kNetChatLine, kNetFlagsChat, static_cast<uint32_t>(n)},
        bytes.data());
    std::memcpy(bytes.data() + kNetHeaderSize, coded.data(), static_cast<size_t>(n));
    std::vector<uint8_t> frame;
    nl8::BufferDesc b{static_cast<uint32_t>(bytes.size()), bytes.data()};
    nl8::wire::appendData(frame, &b, 1, b.size);
    return frame;
}

// A player information frame with the block of the name.
std::vector<uint8_t> infoFrame(const char* name) {
    PeerInfo info{};
    strCopy(info.name, name, sizeof info.name);
    nl8::wire::PeerInfoFrame f;
    f.name = name;
    f.data.resize(kPeerInfoWireSize);
    peerInfoWrite(info, nullptr, 0, f.data.data());
    std::vector<uint8_t> frame;
    nl8::wire::appendPeerInfo(frame, f);
    return frame;
}

// A player whose build tells each machine another name for itself: it joins Alice's game as "Alice"
// and tells Bob, alone, that it is someone else (another name, Bob's, none). Alice hosts: Bob lists
// it under the name Alice gave it, as Alice does, and so are its join and its lines told.
TEST_F(NamesTest, TheHostNamesEveryPlayerWhateverItTellsEachMachine) {
    Player a("Alice"), b("Bob");
    ASSERT_EQ(a.host("Two faces"), 1);
    ASSERT_EQ(b.join("Two faces"), 1);
    ASSERT_TRUE(
        pumpUntil({&a, &b}, [&] { return a->netGetNumPlayers() == 2 && b->netGetNumPlayers() == 2; }));
    nl8test::TestPeer finder;
    nl8test::Event answer;
    ASSERT_TRUE(finder.find("Two faces", kNetlinkGameId, &answer));
    nl8test::RawPeer mallory;
    const std::vector<uint8_t> block = infoFrame("Alice");
    nl8::wire::Frame joined;
    ASSERT_EQ(nl8::wire::nextFrame(block.data(), block.size(), &joined), nl8::wire::FrameStatus::kFrame);
    nl8::wire::PeerInfoFrame asAlice;
    ASSERT_TRUE(nl8::wire::readPeerInfo(joined, &asAlice));
    ASSERT_TRUE(mallory.join(answer, kNetlinkGameId, asAlice.name, asAlice.data));
    ASSERT_EQ(mallory.players().size(), 2u);
    const uint32_t bob = b.id();
    const Names names = {"Alice", "Bob", "Alice(2)"};
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] {
        return a.playerNames() == names && holds(b.chat(), "Alice(2) joined");
    })) << testing::PrintToString(b.chat());
    int line = 0;
    for (const char* told : {"Zed", "Bob", "", "Alice(2)"}) {
        SCOPED_TRACE(told);
        // The information goes to Bob alone, a line after it on the same link: once the line is
        // there, Bob has read the information.
        const std::string marker = "line " + std::to_string(++line);
        ASSERT_TRUE(mallory.sendTo(bob, infoFrame(told)));
        ASSERT_TRUE(mallory.sendTo(bob, chatFrame(mallory.id(), marker)));
        ASSERT_TRUE(pumpUntil({&a, &b}, [&] {
            const Names chat = b.chat();
            return std::any_of(chat.begin(), chat.end(), [&](const std::string& l) {
                return l.size() > marker.size() && l.ends_with(":" + marker);
            });
        }));
        ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.playerNames() == names; }))
            << testing::PrintToString(b.playerNames());
        EXPECT_TRUE(holds(b.chat(), "Alice(2):" + marker)) << testing::PrintToString(b.chat());
        EXPECT_EQ(a.playerNames(), names);
    }
    for (const std::string& l : b.chat()) EXPECT_EQ(l.find("Zed"), std::string::npos) << l;
    // When it leaves, both machines tell it under that name.
    mallory.leave();
    ASSERT_TRUE(pumpUntil(
        {&a, &b}, [&] { return holds(a.chat(), "Alice(2) left") && holds(b.chat(), "Alice(2) left"); }));
}

// Two players rename to one name at once: each machine took its own player's new name at once, and
// each would give the other the suffix. The host decides which of them takes the suffix, and every
// machine, theirs too, shows its decision, and tells each rename (but its own) under it.
TEST_F(NamesTest, PlayersWhoRenameAtOnceShowTheHostsNamesEverywhere) {
    Player a("Alice"), b("Bob"), c("Carol");
    ASSERT_EQ(a.host("Crossing"), 1);
    ASSERT_EQ(b.join("Crossing"), 1);
    ASSERT_EQ(c.join("Crossing"), 1);
    const Names three = {"Alice", "Bob", "Carol"};
    ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] {
        return a.playerNames() == three && b.playerNames() == three && c.playerNames() == three;
    }));
    for (Player* p : {&a, &b, &c}) p->net().netClearChatLines();
    b->netSetPlayerName("Dora");
    c->netSetPlayerName("dora");
    const Names bobFirst = {"Alice", "Dora", "dora(2)"}, carolFirst = {"Alice", "Dora(2)", "dora"};
    ASSERT_TRUE(pumpUntil({&a, &b, &c},
                          [&] {
                              const Names shown = a.playerNames();
                              return (shown == bobFirst || shown == carolFirst) && b.playerNames() == shown &&
                                     c.playerNames() == shown;
                          }))
        << testing::PrintToString(a.playerNames()) << testing::PrintToString(b.playerNames())
        << testing::PrintToString(c.playerNames());
    const Names shown = a.playerNames();
    const std::string bobNotice = "Bob is now " + shown[1];
    const std::string carolNotice = "Carol is now " + shown[2];
    ASSERT_TRUE(pumpUntil({&a, &b, &c},
                          [&] {
                              return holds(a.chat(), bobNotice) && holds(a.chat(), carolNotice) &&
                                     holds(b.chat(), carolNotice) && holds(c.chat(), bobNotice);
                          }))
        << testing::PrintToString(a.chat()) << testing::PrintToString(b.chat())
        << testing::PrintToString(c.chat());
    EXPECT_EQ(a.chat().size(), 2u);
    EXPECT_EQ(b.chat(), Names{carolNotice});
    EXPECT_EQ(c.chat(), Names{bobNotice});
}

}  // namespace
}  // namespace nametest
