// The master-server kit: answers built from the caller's routines over fixtures (order, bounds,
// backslashes), the heartbeat text, and a query socket on 127.0.0.1 with and without a master.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/nl8/sha256.h"
#include "platform/qr/query_reporting.h"

namespace {

using namespace plat::qr;

// Fixture routines with fixed texts of 13, 14 and 13 characters; the sizes expected further down
// are worked out from them.
void basic(char* out, int size, void*) { std::snprintf(out, static_cast<size_t>(size), "\\gamename\\Sky"); }
void info(char* out, int size, void*) { std::snprintf(out, static_cast<size_t>(size), "\\hostname\\Dawn"); }
void players(char* out, int size, void*) { std::snprintf(out, static_cast<size_t>(size), "\\player_0\\Ann"); }
// A routine that fills its whole buffer without a terminator.
void flood(char* out, int size, void*) { std::memset(out, 'x', static_cast<size_t>(size)); }

// Runs buildAnswer over a buffer filled with '?', so the NUL checked at position n must have been
// written by the call. The query goes in by pointer and size, which lets a test put a NUL in the
// middle of it.
std::string answerTo(const std::string& query, const Answers& a, int size = 256) {
    std::string out(static_cast<size_t>(size), '?');
    const int n = buildAnswer(query.data(), query.size(), a, nullptr, out.data(), size);
    EXPECT_LT(n, size);
    EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    return out.substr(0, static_cast<size_t>(n));
}

TEST(QueryText, AnswersTheKeysAskedInOrderAndIgnoresTheRest) {
    Answers a;
    a.basic = basic;
    a.info = info;
    a.players = players;
    struct Case {
        const char* query;
        const char* answer;
    };
    // The cases cover doubled, missing and leading backslashes, a key that merely starts like a
    // known one, and a key whose routine was left null.
    const Case cases[] = {
        {"\\basic\\", "\\gamename\\Sky"},
        {"\\players\\\\basic\\", "\\player_0\\Ann\\gamename\\Sky"},
        {"\\status\\", "\\gamename\\Sky\\hostname\\Dawn\\player_0\\Ann"},  // no rules routine
        {"\\rules\\", ""},
        {"\\echo\\basicx\\", ""},
        {"basic", "\\gamename\\Sky"},
        {"", ""},
        {"\\basic", "\\gamename\\Sky"},
    };
    for (const Case& c : cases) EXPECT_EQ(answerTo(c.query, a), c.answer) << c.query;
    // A NUL ends the query; more than eight queries are not read.
    EXPECT_EQ(answerTo(std::string("\\info\\\0\\basic\\", 14), a), "\\hostname\\Dawn");
    // Twelve queries of five bytes make 60 bytes, well under the 256 that are read, so it is the
    // limit of eight that stops the answer, at 8 x 14 = 112 characters.
    std::string many;
    for (int i = 0; i < 12; ++i) many += "\\info";
    EXPECT_EQ(answerTo(many, a, 1024).size(), std::strlen("\\hostname\\Dawn") * 8);
}

TEST(QueryText, AnswersStayWithinTheBuffer) {
    Answers a;
    a.basic = flood;
    a.info = info;
    // The flood takes all 16 bytes and its last one is replaced by the NUL. That leaves one byte
    // for the info routine, which is therefore not run.
    EXPECT_EQ(answerTo("\\status\\", a, 16), std::string(15, 'x'));
    a.basic = basic;
    // The first answer uses 13 of 20 bytes; the second gets 7, which is six characters and a NUL.
    EXPECT_EQ(answerTo("\\status\\", a, 20), "\\gamename\\Sky\\hostn");
    EXPECT_EQ(answerTo("\\basic\\", a, 1), "");
}

// Eight bytes hold seven characters and the NUL. Dropped backslashes take no room, and null text
// gives an empty string.
TEST(QueryText, ValuesLoseTheirBackslashesAndFitTheirField) {
    char out[8];
    copyValue(out, sizeof out, "a\\b\\\\c");
    EXPECT_STREQ(out, "abc");
    copyValue(out, sizeof out, "0123456789");
    EXPECT_STREQ(out, "0123456");
    copyValue(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}

TEST(QueryText, HeartbeatsCarryAnHmacAndNeverTheKey) {
    // The backslash in the name must vanish, otherwise "raid" would be read as a key.
    const std::string beat = heartbeatText(26900, "Sky\\raid", 1, "s3cret");
    const std::string head = "\\heartbeat\\26900\\gamename\\Skyraid\\statechanged\\1";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(beat.rfind(head, 0), 0u) << beat;
    uint8_t mac[plat::nl8::kSha256Size];
    plat::nl8::hmacSha256("s3cret", 6, head.data(), head.size(), mac);
    // 32 bytes give 64 digits. Each snprintf also writes a NUL, which the next pair overwrites, so
    // the last one needs the 65th byte.
    char hex[65];
    for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", mac[i]);
    EXPECT_EQ(beat, head + "\\validate\\" + hex);
    EXPECT_EQ(beat.find("s3cret"), std::string::npos);
}

// A UDP socket of the test on 127.0.0.1 with a free port.
struct TestSocket {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    // sin_port stays 0, so the system picks a free port at bind; getsockname then tells which one
    // it was.
    TestSocket() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~TestSocket() { ::close(fd); }
    void sendTo(int to, const std::string& text) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(to));
        ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The next datagram within the time, or "" (none).
    std::string receive(int timeoutMs) const {
        // A timeout and a poll error both give "", so a test that expects silence has to wait out
        // the whole time.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return "";
        char buffer[2048];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
    }
};

// The kit runs on the test's own thread: a query is answered only when process() is called after
// the datagram has arrived.
TEST(QueryReporting, AnswersQueriesOnItsPortAndSendsNoHeartbeatWithoutAMaster) {
    Settings settings;
    // With 0 here the kit must still report the real port it got, which the client then sends to.
    settings.queryPort = 0;
    QueryReporting kit;
    Answers a;
    a.basic = basic;
    ASSERT_EQ(kit.init(nullptr, 26900, "Sky", "key", a, nullptr, settings), 0);
    ASSERT_GT(kit.queryPort(), 0);
    TestSocket client;
    client.sendTo(kit.queryPort(), "\\basic\\");
    std::string answer;
    // Up to 200 rounds of 5 ms, about a second, before the test gives up; it normally ends in the
    // first rounds.
    for (int i = 0; i < 200 && answer.empty(); ++i) {
        kit.process();
        answer = client.receive(5);
    }
    EXPECT_EQ(answer, "\\gamename\\Sky");
    EXPECT_EQ(kit.queriesAnswered(), 1u);
    // The kit has a key but no master host, so both calls must leave the heartbeat count at 0.
    kit.sendStateChanged();
    kit.sendExiting();
    EXPECT_EQ(kit.heartbeatsSent(), 0u);
    kit.shutdown();
    EXPECT_FALSE(kit.open());
}

// Both conditions are checked in turn: a master with an empty key sends nothing, and the same
// master with a key gets each beat.
TEST(QueryReporting, HeartbeatsGoOnlyToAConfiguredMasterWithAKey) {
    TestSocket master;
    Settings settings;
    settings.queryPort = 0;
    settings.masterHost = "127.0.0.1";
    settings.masterPort = static_cast<uint16_t>(master.port);
    {
        // This kit is destroyed at the end of the block, before the second one starts on the same
        // master socket.
        QueryReporting keyless;
        ASSERT_EQ(keyless.init("127.0.0.1", 0, "Sky", "", Answers{}, nullptr, settings), 0);
        keyless.sendStateChanged();
        EXPECT_EQ(keyless.heartbeatsSent(), 0u);
        EXPECT_EQ(master.receive(50), "");
    }
    QueryReporting kit;
    ASSERT_EQ(kit.init("127.0.0.1", 0, "Sky", "key", Answers{}, nullptr, settings), 0);
    // The port in the text must be the one the kit really bound, as both ports passed in are 0.
    const std::string prefix = "\\heartbeat\\" + std::to_string(kit.queryPort()) + "\\gamename\\Sky";
    // Nothing but init has run so far, so this first beat, with state 0, comes from init itself.
    EXPECT_EQ(master.receive(2000).rfind(prefix + "\\statechanged\\0\\validate\\", 0), 0u);
    kit.sendStateChanged();
    EXPECT_EQ(master.receive(2000).rfind(prefix + "\\statechanged\\1\\validate\\", 0), 0u);
    kit.sendExiting();
    EXPECT_EQ(master.receive(2000).rfind(prefix + "\\statechanged\\2\\validate\\", 0), 0u);
    // One beat from init, one for the state change and one for the exit.
    EXPECT_EQ(kit.heartbeatsSent(), 3u);
}

TEST(QueryReporting, ATakenPortGivesTheNextOne) {
    Settings settings;
    TestSocket taken;
    QueryReporting kit;
    // The test's own socket is on 127.0.0.1; binding every address on its port fails.
    ASSERT_EQ(kit.init(nullptr, taken.port, "Sky", nullptr, Answers{}, nullptr, settings), 0);
    EXPECT_NE(kit.queryPort(), taken.port);
    // The taken port counts as the first try, so the last one allowed is kPortTries - 1 above it.
    EXPECT_LE(kit.queryPort(), taken.port + QueryReporting::kPortTries - 1);
}

}  // namespace
