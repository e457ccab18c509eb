// A flood at full speed over real sockets: a player of the transport's frames sends the host one-byte
// ready messages, written byte by byte from the wire format, as fast as loopback takes them, for
// longer than a silent link is kept. Meanwhile a player joins and chats and another stays. The host
// keeps reading every link, answering enumerations and sending its keep-alives: nobody is dropped,
// the host stays host, the joiner is listed on every machine and his line arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "network/Netlink/peer_info_codec.h"
#include "network/Netlink/session_record.h"
#include "network/Netlink/tests/net_fixture.h"
#include "platform/nl8/settings.h"
#include "platform/nl8/tests/raw_peer.h"
#include "platform/nl8/tests/test_peer.h"
#include "platform/os/sync.h"
#include "support/strings.h"

namespace rawflood {
namespace {

using namespace nettest;
namespace nl8 = plat::nl8;

using Names = std::vector<std::string>;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One ready message of the sender as a link carries it: the frame's length (u32) and kind (data),
// the message header (sender, marker, type 7, flags, payload size 1; five little-endian u32) and the
// payload, the ready byte 1 (run-length coding leaves it as it is). 26 bytes.
constexpr size_t kReadyFrameSize = 26;
void appendReady(std::vector<uint8_t>& out, uint32_t sender) {
    putU32(out, 1 + 20 + 1);
    out.push_back(12);  // data
    putU32(out, sender);
    putU32(out, 0xFFFF0011);  // the message marker
    putU32(out, 7);           // ready
    putU32(out, 0xA8);        // high priority, no loopback, guaranteed
    putU32(out, 1);
    out.push_back(1);
}

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

bool has(const Names& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool anyLeft(const Names& chat) {
    return std::any_of(chat.begin(), chat.end(), [](const std::string& l) { return l.ends_with(" left"); });
}

// The test shortens the keep-alive time-out; the transport's usual settings come back after it.
class RawFloodTest : public NetworkTest {
protected:
    void TearDown() override { useTestTransport(); }
};

TEST_F(RawFloodTest, AFloodAtFullSpeedSlowsOnlyTheFlooder) {
    // A link is lost after 2.5 s of silence here: a host that stops reading its links, or sending its
    // keep-alives, that long splits the session. A host that reads every link in turn answers within
    // milliseconds, however busy the machine's cores.
    setenv("AIRHOST_NL8_KEEPALIVE_TIMEOUT_MS", "2500", 1);
    Player alice("Alice"), dave("Dave"), carol("Carol");
    ASSERT_EQ(alice.host("Flood"), 1);
    ASSERT_EQ(dave.join("Flood"), 1);
    nl8test::TestPeer finder;
    nl8test::Event answer;
    ASSERT_TRUE(finder.find("Flood", kNetlinkGameId, &answer));
    finder.close();
    PeerInfo info{};
    strCopy(info.name, "Mallory", sizeof info.name);
    std::vector<uint8_t> block(kPeerInfoWireSize);
    peerInfoWrite(info, nullptr, 0, block.data());
    nl8test::RawPeer mallory;
    ASSERT_TRUE(mallory.join(answer, kNetlinkGameId, "Mallory", block));
    ASSERT_TRUE(pumpUntil({&alice, &dave},
                          [&] { return alice->netGetNumPlayers() == 3 && dave->netGetNumPlayers() == 3; }));

    // Mallory sends from a thread of her own, a buffer of some 2,500 messages at a time.
    std::vector<uint8_t> burst;
    while (burst.size() + kReadyFrameSize <= 64 * 1024) appendReady(burst, mallory.id());
    const uint64_t perBurst = burst.size() / kReadyFrameSize;
    std::atomic<bool> flooding{true};
    std::atomic<uint64_t> bursts{0};
    const uint64_t start = plat::os::monotonicUs();
    std::thread flooder([&] {
        while (flooding && mallory.sendTo(alice.id(), burst)) ++bursts;
    });
    // The flood lasts twice the keep-alive time-out: a link left unread that long would be lost.
    const uint64_t floodUs = uint64_t{nl8::settingsFromEnvironment().keepAliveTimeoutMs} * 2 * 1000;
    const int joined = carol.join("Flood");
    EXPECT_EQ(joined, 1) << "Carol could not join during the flood";
    if (joined == 1) carol->netSendChat("hello", -1, -1);
    pumpUntil(
        {&alice, &dave, &carol}, [&] { return plat::os::monotonicUs() - start >= floodUs; },
        static_cast<int>(floodUs / 1000) + 5000);
    flooding = false;
    flooder.join();
    const double seconds = static_cast<double>(plat::os::monotonicUs() - start) / 1e6;
    const uint64_t sent = bursts.load() * perBurst;
    std::printf("Mallory sent %llu ready messages in %.1f s (%.0f a second)\n",
                static_cast<unsigned long long>(sent), seconds, static_cast<double>(sent) / seconds);
    EXPECT_GT(sent, 0u);

    // Nobody was dropped (Mallory listens nowhere: Carol, who cannot link up with her, leaves her out),
    // Alice hosts on every machine, Carol's line arrived.
    const Names four = sorted({"Alice", "Carol", "Dave", "Mallory"});
    const Names carolSees = sorted({"Alice", "Carol", "Dave"});
    EXPECT_TRUE(pumpUntil({&alice, &dave, &carol},
                          [&] {
                              return sorted(alice.playerNames()) == four &&
                                     sorted(dave.playerNames()) == four &&
                                     sorted(carol.playerNames()) == carolSees &&
                                     has(alice.chat(), "Carol:hello") && has(dave.chat(), "Carol:hello");
                          }))
        << testing::PrintToString(alice.playerNames()) << testing::PrintToString(dave.playerNames())
        << testing::PrintToString(carol.playerNames()) << testing::PrintToString(alice.chat())
        << testing::PrintToString(dave.chat());
    EXPECT_EQ(alice->netIsHost(), 1);
    EXPECT_EQ(dave->netIsHost(), 0);
    EXPECT_EQ(carol->netIsHost(), 0);
    for (Player* p : {&alice, &dave, &carol})
        EXPECT_FALSE(anyLeft(p->chat())) << testing::PrintToString(p->chat());
}

}  // namespace
}  // namespace rawflood
