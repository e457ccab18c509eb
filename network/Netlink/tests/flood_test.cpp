// A player who floods: the receive queue makes the flooder pay for the room others take and never
// drops the transport's player news; a player who joins while another floods the host is listed on
// every machine; and the lines peers cause reach the log limited (the first few, then a count about
// once a second), every one of them accounted for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/core/debug_log.h"
#include "network/Netlink/log_limiter.h"
#include "network/Netlink/receive_queue.h"
#include "network/Netlink/run_length.h"
#include "network/Netlink/tests/net_fixture.h"
#include "platform/nl8/nl8_types.h"
#include "platform/os/sync.h"
#include "support/strings.h"
#include "testing/limited_lines.h"

namespace {

using namespace nettest;
namespace nl8 = plat::nl8;

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The log lines of one kind (LimitedLines), read from a watch on the log that the transport's
// threads may write to while the test reads.
class LineCounter {
public:
    using Counts = testkit::LimitedLines::Counts;
    LineCounter(std::string first, std::string what) : lines_(std::move(first), std::move(what)) {
        debugLogSetWatch(watch, this);
    }
    ~LineCounter() { debugLogSetWatch(nullptr, nullptr); }
    Counts counts() { return lines_.counts(); }

private:
    static void watch(void* user, const char* line) { static_cast<LineCounter*>(user)->lines_.take(line); }
    testkit::LimitedLines lines_;
};

// Seconds since start, rounded up: no limiter logs more than its full lines and one count line in
// each second (and its full lines again only after a quiet second).
uint64_t secondsSince(uint64_t startUs) { return (plat::os::monotonicUs() - startUs) / 1000000 + 1; }

// --- The receive queue ----------------------------------------------------------------------------

TEST(NetReceiveQueue, TheSenderHoldingTheMostPaysAndPlayerNewsIsNeverDropped) {
    testkit::CoreBringup core;  // the slots' memory comes from MEM
    ReceiveQueue queue;
    ASSERT_EQ(queue.allocate(8), 1);
    constexpr uint32_t kMallory = 7, kCarol = 9;
    auto push = [&](uint32_t sender, const std::string& text) {
        const NetMessageHeader h{sender, kNetMessageMarker, kNetChatLine, kNetFlagsMost,
                                 static_cast<uint32_t>(text.size())};
        return queue.push(h, sender, reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<int>(text.size()));
    };
    // Who sends, and which sender's message is dropped for it (0: none).
    struct Step {
        uint32_t sender;
        const char* text;
        uint32_t dropped;
    };
    const Step steps[] = {
        // Mallory takes every slot; her next message is dropped.
        {kMallory, "m0", 0},
        {kMallory, "m1", 0},
        {kMallory, "m2", 0},
        {kMallory, "m3", 0},
        {kMallory, "m4", 0},
        {kMallory, "m5", 0},
        {kMallory, "m6", 0},
        {kMallory, "m7", 0},
        {kMallory, "m8", kMallory},
        // Carol's messages take the room of Mallory's newest until both hold as much.
        {kCarol, "c0", kMallory},
        {kCarol, "c1", kMallory},
        {kCarol, "c2", kMallory},
        {kCarol, "c3", kMallory},
        {kCarol, "c4", kCarol},
        {kMallory, "m9", kMallory},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        const ReceiveQueue::Pushed pushed = push(s.sender, s.text);
        EXPECT_EQ(pushed.dropped, s.dropped != 0);
        EXPECT_EQ(pushed.stored, s.dropped != s.sender);
        if (s.dropped != 0) {
            EXPECT_EQ(pushed.droppedSender, s.dropped);
        }
        if (s.sender == kCarol && s.text == std::string("c1")) {
            // News while every slot is taken: queued all the same; a player's new information that
            // already waits is not queued twice.
            EXPECT_TRUE(queue.pushNews(nl8::kMsgCreatePlayer, 11));
            EXPECT_TRUE(queue.pushNews(nl8::kMsgPeerInfo, 11));
            EXPECT_TRUE(queue.pushNews(nl8::kMsgPeerInfo, 12));
            EXPECT_TRUE(queue.pushNews(nl8::kMsgPeerInfo, 12));
            EXPECT_EQ(queue.newsCount(), 2);
        }
    }
    EXPECT_EQ(queue.heldBy(kMallory), 4);
    EXPECT_EQ(queue.heldBy(kCarol), 4);
    // Everything in the order it came: Mallory's oldest, Carol's first two, the news, Carol's last two.
    std::vector<std::string> out;
    std::vector<uint8_t> payload(kNetMaxPayload);
    for (;;) {
        NetMessageHeader h;
        uint32_t sender = 0;
        const ReceiveQueue::Pop r = queue.pop(&h, &sender, payload.data());
        if (r == ReceiveQueue::Pop::kEmpty) break;
        ASSERT_EQ(r, ReceiveQueue::Pop::kMessage);
        if (h.marker == kNetMessageMarker)
            out.emplace_back(reinterpret_cast<const char*>(payload.data()), h.size);
        else
            out.push_back((h.marker == nl8::kMsgCreatePlayer ? "created " : "info ") +
                          std::to_string(h.sender));
    }
    const std::vector<std::string> expected = {"m0", "m1",         "m2",      "m3", "c0",
                                               "c1", "created 11", "info 12", "c2", "c3"};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.heldBy(kMallory), 0);
}

// --- The log limiter ------------------------------------------------------------------------------

uint64_t g_nowUs = 0;
uint64_t scriptedClock() { return g_nowUs; }

TEST(NetLogLimiter, TheFirstFewLinesThenACountASecond) {
    testkit::CoreBringup core;
    LineCounter counter("flood line", "Floods");
    g_nowUs = 5000000;
    LogLimiter limit("Floods", scriptedClock);
    auto line = [&] {
        if (limit.allow()) dbgPrint("flood line");
    };
    // Each step: lines in it, 100 ms apart; then what the log holds.
    struct Step {
        int lines;
        uint64_t full, countLines, counted;
    };
    const Step steps[] = {
        {5, 5, 0, 0},    // the first few in full
        {10, 5, 0, 0},   // counted, no second passed since the first counted
        {1, 5, 1, 10},   // a second after the first counted: the count (this line is counted next)
        {10, 5, 2, 20},  // and the next, a second after that
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.lines; ++i) {
            line();
            g_nowUs += 100000;
        }
        const LineCounter::Counts c = counter.counts();
        EXPECT_EQ(c.full, s.full);
        EXPECT_EQ(c.countLines, s.countLines);
        EXPECT_EQ(c.counted, s.counted);
    }
    // The flood stopped: the owner's tick logs what is left once the second is up, then nothing.
    limit.tick();
    EXPECT_EQ(counter.counts().counted, 20u);
    g_nowUs += 1000000;
    limit.tick();
    limit.tick();
    EXPECT_EQ(counter.counts().countLines, 3u);
    EXPECT_EQ(counter.counts().counted, 21u);
    EXPECT_EQ(limit.leftOut(), 21u);
    // After a quiet second the next lines are in full again.
    g_nowUs += 1000000;
    for (int i = 0; i < 6; ++i) line();
    EXPECT_EQ(counter.counts().full, 10u);
    EXPECT_EQ(limit.leftOut(), 22u);
}

// --- A flood over real sockets --------------------------------------------------------------------

class NetworkFloodTest : public NetworkTest {};

// Mallory sends one-byte ready words as fast as she can while Alice (the host) does not keep up:
// Alice's receive queue fills and drops Mallory's messages. Carol joins meanwhile and chats: Alice
// learns of her all the same, and takes her line; every machine lists her. Every message dropped is
// in Alice's log, whose drop lines are a few and a count a second.
TEST_F(NetworkFloodTest, APlayerWhoJoinsDuringAFloodIsListedOnEveryMachine) {
    LineCounter drops("The receive queue is full: ", "Messages dropped on a full receive queue");
    const uint64_t start = plat::os::monotonicUs();
    Player alice("Alice"), mallory("Mallory"), carol("Carol");
    ASSERT_EQ(alice.host("Flood"), 1);
    ASSERT_EQ(mallory.join("Flood"), 1);
    ASSERT_TRUE(pumpUntil({&alice, &mallory}, [&] {
        return alice->netGetNumPlayers() == 2 && mallory->netGetNumPlayers() == 2;
    }));
    PeerSession& host = *alice->session();
    // Her words go out 256 at a time, as the send ring fills.
    auto send = [&] {
        for (int i = 0; i < 600; ++i) mallory->netSetPlayerReady(i & 1);
    };
    auto flood = [&] {
        send();
        mallory->session()->pump();
    };
    // Alice does not pump: her queue fills with Mallory's words until they are dropped.
    ASSERT_TRUE(pumpUntil({}, [&] {
        flood();
        return host.droppedCount() > 0;
    }));
    EXPECT_GT(host.received().heldBy(mallory.id()), host.received().capacity() / 2);
    // Carol joins while Mallory goes on (sending only: only this thread touches Mallory meanwhile).
    std::atomic<bool> flooding{true};
    std::thread flooder([&] {
        while (flooding) send();
    });
    const int joined = carol.join("Flood");
    flooding = false;
    flooder.join();
    ASSERT_EQ(joined, 1);
    carol->netSendChat("hello", -1, -1);
    const std::vector<std::string> everyone = {"Alice", "Mallory", "Carol"};
    auto lists = [&](Player& p) {
        std::vector<std::string> names = p.playerNames();
        std::sort(names.begin(), names.end());
        std::vector<std::string> sorted = everyone;
        std::sort(sorted.begin(), sorted.end());
        return names == sorted;
    };
    EXPECT_TRUE(pumpUntil({&alice, &mallory, &carol},
                          [&] {
                              flood();
                              return lists(alice) && lists(mallory) && lists(carol) &&
                                     has(alice.chat(), "Carol:hello");
                          }))
        << testing::PrintToString(alice.playerNames()) << testing::PrintToString(alice.chat());
    EXPECT_GT(host.droppedCount(), 0u);
    // Once the flood is over, every drop is in the log (Alice's, and Carol's, whom Mallory floods
    // too): a few lines and the counts.
    auto dropped = [&] {
        return uint64_t{host.droppedCount()} + mallory->session()->droppedCount() +
               carol->session()->droppedCount();
    };
    ASSERT_TRUE(
        pumpUntil({&alice, &mallory, &carol}, [&] { return drops.counts().accounted() == dropped(); }))
        << drops.counts().accounted() << " of " << dropped();
    EXPECT_LE(drops.counts().lines(), 3 * (LogLimiter::kFullLines + 1) * secondsSince(start));
}

// Mallory renames herself as fast as she can while Carol joins: the host's notices that Mallory was
// named anew count against Mallory's own lines, so Carol's join notice is listed all the same.
TEST_F(NetworkFloodTest, APlayerRenamedOverAndOverHidesNobodyElsesNotices) {
    Player alice("Alice"), mallory("Mallory"), carol("Carol");
    ASSERT_EQ(alice.host("Names"), 1);
    ASSERT_EQ(mallory.join("Names"), 1);
    ASSERT_TRUE(pumpUntil({&alice, &mallory}, [&] { return alice->netGetNumPlayers() == 2; }));
    int renames = 0;
    auto rename = [&] {
        mallory->netSetPlayerName(++renames % 2 ? "Mal" : "Mallory");
        mallory->session()->pump();
    };
    auto notices = [&] {
        const std::vector<std::string> chat = alice.chat();
        return std::count_if(chat.begin(), chat.end(), [](const std::string& line) {
            return line.find(" is now ") != std::string::npos;
        });
    };
    // The flood is on: Alice has listed the first few of her notices and counts the rest.
    ASSERT_TRUE(pumpUntil({&alice}, [&] {
        rename();
        return renames >= 100 && notices() > 0;
    })) << testing::PrintToString(alice.chat());
    // Carol joins while Mallory goes on and Alice keeps taking her new names (only that thread
    // touches Mallory and Alice meanwhile).
    std::atomic<bool> flooding{true};
    std::thread flooder([&] {
        while (flooding) {
            rename();
            alice->netUpdate();
        }
    });
    const int joined = carol.join("Names");
    const bool listed = joined == 1 && pumpUntil({&carol}, [&] { return carol->netGetNumPlayers() == 3; });
    flooding = false;
    flooder.join();
    ASSERT_TRUE(listed);
    EXPECT_TRUE(pumpUntil({&alice, &mallory, &carol}, [&] {
        rename();
        return has(alice.chat(), "Carol joined");
    })) << testing::PrintToString(alice.chat());
    EXPECT_LE(notices(), LogLimiter::kFullLines + 1);
}

// A peer that sends the host 20,000 messages of a kind that the host refuses, each logged (8 in
// each update of the host, as a requester that waits for nothing would): a file name the host does
// not hand out, session data from a player who does not host, a header whose size is not the bytes
// that came. Each kind leaves a few lines and then a count a second, every message accounted for.
TEST_F(NetworkFloodTest, TwentyThousandRefusedMessagesOfAKindLeaveAFewLinesAndTheirCounts) {
    Player alice("Alice"), bob("Bob");
    ASSERT_EQ(alice.host("Questions"), 1);
    ASSERT_EQ(bob.join("Questions"), 1);
    ASSERT_TRUE(pumpUntil({&alice, &bob}, [&] { return alice->netGetNumPlayers() == 2; }));
    // A message as Bob's link hands it to Alice's session: header and encoded payload.
    auto message = [&](uint32_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes(kNetHeaderSize + 2 * payload.size() + 2);
        const int n = rleEncode(payload.data(), payload.size(), bytes.data() + kNetHeaderSize,
                                bytes.size() - kNetHeaderSize);
        EXPECT_GT(n, 0);
        bytes.resize(kNetHeaderSize + static_cast<size_t>(n));
        netWriteHeader(
            NetMessageHeader{bob.id(), kNetMessageMarker, type, kNetFlagsMost, static_cast<uint32_t>(n)},
            bytes.data());
        return bytes;
    };
    std::vector<uint8_t> query(NetFileQueryMsg::kSize);
    NetFileQueryMsg m;
    strCopy(m.name, "Airhost.ini", sizeof m.name);
    m.write(query.data());
    std::vector<uint8_t> misfit = message(kNetChatLine, {'h', 'i', 0});
    misfit.push_back('!');  // a byte more than the header says
    const std::string bobsLines = "Text and chat lines of player " + std::to_string(bob.id()) + " dropped";
    struct Case {
        const char* kind;
        std::vector<uint8_t> bytes;
        std::string first;  // the start of its line in full
        std::string what;   // its limiter, as the count line names it
    } cases[] = {
        {"refused file name", message(kNetFileQuery, query), "A file name from a peer refused",
         "File names from peers refused"},
        {"session data from a player who does not host", message(kNetSessionData, {1, 2, 3, 4}),
         "A message of type 3 from player ", "Messages from peers set aside"},
        {"header that does not fit", misfit, "A message header from player ", "Messages from peers refused"},
        // A player's lines: what is not logged is not listed either.
        {"chat line", message(kNetChatLine, {'h', 'i', 0}), "Network: chat Bob:hi", bobsLines},
        {"text line", message(kNetTextLine, {'h', 'o', 0}), "Network: chat Bob:ho", bobsLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LineCounter lines(c.first, c.what);
        const uint64_t start = plat::os::monotonicUs();
        nl8::MsgReceive received;
        received.sender = bob.id();
        received.data = c.bytes.data();
        received.dataSize = static_cast<uint32_t>(c.bytes.size());
        for (int i = 0; i < 20000; i += 8) {
            for (int j = 0; j < 8; ++j) alice->session()->handleMessage(nl8::kMsgReceive, &received);
            alice->netUpdate();
        }
        ASSERT_TRUE(pumpUntil({&alice}, [&] { return lines.counts().accounted() == 20000; }))
            << lines.counts().accounted();
        EXPECT_LE(lines.counts().lines(), (LogLimiter::kFullLines + 1) * secondsSince(start));
        // A player's line is listed when it is logged, and only then.
        const std::string listedLead = "Network: chat ";
        if (c.first.compare(0, listedLead.size(), listedLead) == 0) {
            const std::vector<std::string> listed = alice.chat();
            EXPECT_EQ(static_cast<uint64_t>(
                          std::count(listed.begin(), listed.end(), c.first.substr(listedLead.size()))),
                      lines.counts().full);
            alice->netClearChatLines();
        }
    }
    EXPECT_EQ(alice->session()->droppedCount(), 0u);
}

}  // namespace
