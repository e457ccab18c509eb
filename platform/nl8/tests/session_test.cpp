// Sessions of the peer-session layer on 127.0.0.1: enumeration, joining and its refusals, the mesh,
// host migration after a host closes or is killed, keep-alives, sends, a stranger's bytes, and the
// limit on the log lines that other machines cause.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/nl8/settings.h"
#include "platform/nl8/tests/raw_peer.h"
#include "platform/nl8/tests/test_peer.h"
#include "platform/nl8/wire.h"
#include "platform/os/log_limiter.h"
#include "platform/os/sync.h"
#include "testing/limited_lines.h"

namespace {

using namespace nl8test;

bool contains(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A raw TCP or UDP socket of the test, with reads that wait up to a deadline.
class RawSocket {
public:
    explicit RawSocket(int type) : fd_(socket(AF_INET, type, 0)) {}
    // Takes a descriptor over (an accepted link).
    static RawSocket adopt(int fd) {
        RawSocket s(fd, 0);
        return s;
    }
    RawSocket(RawSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    bool connectTo(uint16_t port) {
        sockaddr_in a = loopback(port);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Listens on a free port of 127.0.0.1; returns it.
    uint16_t listenAny() {
        sockaddr_in a = loopback(0);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    void sendBytes(const std::vector<uint8_t>& bytes) {
        ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // Reads what comes within the time (stops at the end of the stream); the bytes and whether the
    // stream ended.
    std::vector<uint8_t> readFor(int ms, bool* ended = nullptr) {
        std::vector<uint8_t> out;
        if (ended) *ended = false;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return out;
            uint8_t buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (ended) *ended = true;
                return out;
            }
            out.insert(out.end(), buffer, buffer + n);
        }
    }
    // Reads until one whole frame is there.
    bool readFrame(std::vector<uint8_t>& stream, wire::Frame* frame, int ms = 5000) {
        for (;;) {
            wire::FrameStatus s = wire::nextFrame(stream.data(), stream.size(), frame);
            if (s == wire::FrameStatus::kFrame) return true;
            if (s == wire::FrameStatus::kBad) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return false;
            uint8_t buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            stream.insert(stream.end(), buffer, buffer + n);
        }
    }
    static sockaddr_in loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }

private:
    RawSocket(int fd, int) : fd_(fd) {}
    int fd_;
};

bool hasDestroyThenMigrate(const std::vector<Event>& events, PlayerId gone, PlayerId newHost) {
    bool destroyed = false;
    for (const Event& e : events) {
        if (e.id == kMsgDestroyPlayer && e.player == gone) destroyed = true;
        if (e.id == kMsgHostMigrate && e.player == newHost) return destroyed;
    }
    return false;
}

TEST(Nl8Session, HostsAreEnumeratedAndNoPasswordTravels) {
    TestPeer open, guarded, seeker;
    ASSERT_EQ(open.host("Open skies", testGame()), kOk);
    ASSERT_EQ(guarded.host("Closed club", testGame(), 4, "sw0rdfish"), kOk);
    Event a, b;
    ASSERT_TRUE(seeker.find("Open skies", testGame(), &a));
    ASSERT_TRUE(seeker.find("Closed club", testGame(), &b));
    EXPECT_EQ(a.flags & kSessionRequirePassword, 0u);
    EXPECT_EQ(b.flags & kSessionRequirePassword, kSessionRequirePassword);
    EXPECT_FALSE(b.passwordShown);
    EXPECT_EQ(b.maxPlayers, 4u);
    EXPECT_EQ(b.currentPlayers, 1u);
    // Another game finds neither.
    Event none;
    EXPECT_FALSE(seeker.find("Open skies", testGame(1), &none, 300));

    // The answers as bytes: every port of the range asked by hand.
    RawSocket udp(SOCK_DGRAM);
    wire::EnumRequest request;
    request.requestId = 99;
    request.application = testGame();
    const std::vector<uint8_t> ask = wire::encodeEnumRequest(request);
    const Settings s = testSettings();
    for (uint16_t i = 0; i < s.portCount; ++i) {
        sockaddr_in to = RawSocket::loopback(static_cast<uint16_t>(s.port + i));
        sendto(udp.fd(), ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    int answers = 0;
    for (;;) {
        pollfd p{udp.fd(), POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) break;
        uint8_t buffer[2048];
        ssize_t n = recv(udp.fd(), buffer, sizeof buffer, 0);
        std::vector<uint8_t> bytes(buffer, buffer + n);
        EXPECT_FALSE(contains(bytes, "sw0rdfish"));
        if (++answers == 2) break;
    }
    EXPECT_EQ(answers, 2);

    // A joiner talking to a host of the test's own: it proves the password without sending it.
    RawSocket listener(SOCK_STREAM);
    const uint16_t port = listener.listenAny();
    TestPeer joiner;
    Address* host = Address::create();
    host->setSP(kProviderTcpIp);
    host->buildAddress("127.0.0.1", port);
    ApplicationDesc desc;
    desc.application = testGame();
    desc.instance.bytes[0] = 42;
    desc.password = "sw0rdfish";
    AsyncHandle handle = 0;
    ASSERT_EQ(joiner.peer()->connect(&desc, host, nullptr, &handle, 0), kPending);
    host->release();
    RawSocket link = RawSocket::adopt(accept(listener.fd(), nullptr, nullptr));
    ASSERT_GE(link.fd(), 0);
    std::vector<uint8_t> stream;
    wire::Frame frame;
    ASSERT_TRUE(link.readFrame(stream, &frame));
    ASSERT_EQ(frame.kind, wire::kJoinHello);
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(frame.consumed));
    uint8_t nonce[wire::kNonceSize] = {5, 4, 3};
    std::vector<uint8_t> challenge;
    wire::appendChallenge(challenge, nonce);
    link.sendBytes(challenge);
    ASSERT_TRUE(link.readFrame(stream, &frame));
    ASSERT_EQ(frame.kind, wire::kJoinRequest);
    EXPECT_FALSE(contains(stream, "sw0rdfish"));
    wire::JoinRequest joinRequest;
    ASSERT_TRUE(wire::readJoinRequest(frame, &joinRequest));
    uint8_t expected[wire::kProofSize];
    wire::proofFor("sw0rdfish", nonce, desc.application, desc.instance, expected);
    EXPECT_EQ(std::memcmp(expected, joinRequest.proof, sizeof expected), 0);
    ::shutdown(link.fd(), SHUT_RDWR);
    ASSERT_TRUE(joiner.waitForMessage(kMsgConnectComplete));
    EXPECT_EQ(joiner.events().back().result, kErrConnectionLost);
}

TEST(Nl8Session, HostChecksPasswordAndPlayerLimit) {
    TestPeer guarded, small;
    ASSERT_EQ(guarded.host("Guarded", testGame(), 0, "pw"), kOk);
    ASSERT_EQ(small.host("Small", testGame(), 2), kOk);
    struct Case {
        const char* session;
        const char* password;
        Result result;
    };
    const Case cases[] = {
        {"Guarded", "wrong", kErrInvalidPassword},
        {"Guarded", nullptr, kErrInvalidPassword},
        {"Guarded", "PW", kErrInvalidPassword},
        {"Guarded", "pw", kOk},
        {"Small", nullptr, kOk},
        {"Small", nullptr, kErrSessionFull},  // the host counts itself and the first joiner
    };
    std::vector<std::unique_ptr<TestPeer>> joiners;
    for (const Case& c : cases) {
        joiners.push_back(std::make_unique<TestPeer>());
        EXPECT_EQ(joiners.back()->join(c.session, testGame(), c.password), c.result)
            << c.session << " with " << (c.password ? c.password : "no password");
    }
    auto two = [](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 2; };
    EXPECT_TRUE(guarded.waitFor(two));
    EXPECT_TRUE(small.waitFor(two));
}

// Three players: every one lists the others in the order they joined, and messages reach each.
struct Trio {
    TestPeer a, b, c;
    PlayerId idA = 0, idB = 0, idC = 0;

    void start(const Guid& game, const char* name) {
        a.setName("A");
        b.setName("B");
        c.setName("C");
        ASSERT_EQ(a.host(name, game), kOk);
        ASSERT_EQ(b.join(name, game), kOk);
        ASSERT_EQ(c.join(name, game), kOk);
        for (TestPeer* p : {&a, &b, &c})
            ASSERT_TRUE(
                p->waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 3; }));
        idA = a.localId();
        idB = b.localId();
        idC = c.localId();
        EXPECT_LT(idA, idB);
        EXPECT_LT(idB, idC);
        const std::vector<PlayerId> order = {idA, idB, idC};
        EXPECT_EQ(a.players(), order);
        EXPECT_EQ(b.players(), order);
        EXPECT_EQ(c.players(), order);
        EXPECT_EQ(c.hostId(), idA);
    }
};

TEST(Nl8Session, OldestPeerTakesOverWhenTheHostCloses) {
    Trio t;
    t.start(testGame(), "Migrating");
    ASSERT_EQ(t.b.send(kAllPlayers, "before"), kOk);
    ASSERT_TRUE(t.c.waitForText("before"));
    ASSERT_TRUE(t.a.waitForText("before"));
    t.a.close();
    for (TestPeer* p : {&t.b, &t.c})
        EXPECT_TRUE(
            p->waitFor([&](const std::vector<Event>& e) { return hasDestroyThenMigrate(e, t.idA, t.idB); }));
    EXPECT_EQ(t.b.hostId(), t.idB);
    EXPECT_EQ(t.c.hostId(), t.idB);
    ASSERT_EQ(t.c.send(kAllPlayers, "later"), kOk);
    EXPECT_TRUE(t.b.waitForText("later"));
    // The new host answers enumerations and takes a new player into the mesh.
    TestPeer d;
    ASSERT_EQ(d.join("Migrating", testGame()), kOk);
    ASSERT_TRUE(t.c.waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 3; }));
    ASSERT_EQ(d.send(kAllPlayers, "newcomer"), kOk);
    EXPECT_TRUE(t.b.waitForText("newcomer"));
    EXPECT_TRUE(t.c.waitForText("newcomer"));
}

TEST(Nl8Session, OldestPeerTakesOverWhenTheHostIsKilled) {
    testSettings();  // the port range of this process, before the child has a process id of its own
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        TestPeer host;
        host.setName("Doomed");
        const char answer = host.host("Killed", testGame(3)) == kOk ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = write(ready[1], &answer, 1);
        for (;;) pause();
    }
    ::close(ready[1]);
    // The child goes whatever the test finds.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reaper{child};
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    TestPeer b, c;
    ASSERT_EQ(b.join("Killed", testGame(3)), kOk);
    ASSERT_EQ(c.join("Killed", testGame(3)), kOk);
    ASSERT_TRUE(c.waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 3; }));
    const PlayerId host = c.hostId();
    const PlayerId idB = b.localId();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    reaper.pid = 0;
    for (TestPeer* p : {&b, &c})
        EXPECT_TRUE(
            p->waitFor([&](const std::vector<Event>& e) { return hasDestroyThenMigrate(e, host, idB); }));
    ASSERT_EQ(c.send(idB, "after the host"), kOk);
    EXPECT_TRUE(b.waitForText("after the host"));
}

TEST(Nl8Session, SilentPlayerIsDroppedAfterTheKeepAliveTimeOut) {
    Settings watchful = testSettings();
    watchful.keepAliveTimeoutMs = 600;
    Settings silent = testSettings();
    silent.keepAliveMs = 0;
    TestPeer host(watchful), quiet(silent);
    ASSERT_EQ(host.host("Keep-alive", testGame()), kOk);
    ASSERT_EQ(quiet.join("Keep-alive", testGame()), kOk);
    const PlayerId quietId = quiet.localId();
    ASSERT_TRUE(host.waitFor([&](const std::vector<Event>& events) {
        for (const Event& e : events)
            if (e.id == kMsgDestroyPlayer && e.player == quietId) return e.reason == kDestroyConnectionLost;
        return false;
    }));
    // The silent player sees its link closed; alone, it hosts what is left.
    const PlayerId hostId = host.localId();
    EXPECT_TRUE(quiet.waitFor(
        [&](const std::vector<Event>& e) { return hasDestroyThenMigrate(e, hostId, quietId); }));
}

TEST(Nl8Session, SendsHonourLoopbackAndGuarantee) {
    TestPeer a, b;
    ASSERT_EQ(a.host("Sends", testGame()), kOk);
    ASSERT_EQ(b.join("Sends", testGame()), kOk);
    ASSERT_TRUE(a.waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 2; }));
    const PlayerId idA = a.localId(), idB = b.localId();
    struct Case {
        PlayerId to;
        uint32_t flags;
        const char* text;
        bool toA, toB;
    };
    const Case cases[] = {
        {kAllPlayers, kSendGuaranteed | kSendNoLoopback, "all, no loopback", false, true},
        {kAllPlayers, kSendGuaranteed, "all", true, true},
        {kAllPlayers, 0, "all, not guaranteed", true, true},
        {idA, kSendGuaranteed | kSendNoLoopback, "self", true, false},
        {idB, kSendGuaranteed, "to b", false, true},
    };
    for (const Case& c : cases) ASSERT_EQ(a.send(c.to, c.text, c.flags), kOk) << c.text;
    ASSERT_EQ(a.send(kAllPlayers, "end"), kOk);
    ASSERT_TRUE(b.waitForText("end"));
    ASSERT_TRUE(a.waitForText("self"));
    for (const Case& c : cases) {
        int atA = 0, atB = 0;
        for (const Event& e : a.events())
            if (e.id == kMsgReceive && textOf(e.data) == c.text) {
                ++atA;
                EXPECT_EQ(e.player, idA);
            }
        for (const Event& e : b.events())
            if (e.id == kMsgReceive && textOf(e.data) == c.text) {
                ++atB;
                EXPECT_EQ(e.player, idA);
            }
        EXPECT_EQ(atA, c.toA ? 1 : 0) << c.text;
        EXPECT_EQ(atB, c.toB ? 1 : 0) << c.text;
    }
    EXPECT_EQ(a.send(0x7FFFFFF0, "nobody"), kErrInvalidPlayer);
    std::string big(kMaxSendSize + 1, 'x');
    EXPECT_EQ(a.send(idB, big), kErrDataTooLarge);

    // B reads nothing: A's link to it fills; guaranteed messages wait, the others are dropped.
    b.holdReceives(true);
    const std::string block(kMaxSendSize, 'z');
    // 16 MiB: more than the system's socket buffers of both ends hold.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(a.send(idB, block), kOk);
    ASSERT_EQ(a.send(idB, "dropped", kSendNoLoopback), kOk);
    ASSERT_EQ(a.send(idB, "kept", kSendGuaranteed), kOk);
    b.holdReceives(false);
    ASSERT_TRUE(b.waitForText("kept", 60000));
    int blocks = 0;
    for (const Event& e : b.events()) blocks += e.id == kMsgReceive && e.data.size() == kMaxSendSize ? 1 : 0;
    EXPECT_EQ(blocks, 256);
    EXPECT_FALSE(b.waitForText("dropped", 0));
    ASSERT_EQ(a.send(idB, "not guaranteed, not congested", kSendNoLoopback), kOk);
    EXPECT_TRUE(b.waitForText("not guaranteed, not congested"));
}

TEST(Nl8Session, EveryConnectAndEnumerationCompletes) {
    Settings quick = testSettings();
    quick.connectTimeoutMs = 300;
    TestPeer peer(quick);
    auto connectTo = [&](uint16_t port, AsyncHandle* handle) {
        Address* host = Address::create();
        host->setSP(kProviderTcpIp);
        host->buildAddress("127.0.0.1", port);
        ApplicationDesc desc;
        desc.application = testGame();
        desc.instance.bytes[0] = 1;
        Result r = peer.peer()->connect(&desc, host, nullptr, handle, 0);
        host->release();
        return r;
    };
    auto completion = [&](uint32_t id, AsyncHandle handle) {
        Result result = kErrGeneric;
        EXPECT_TRUE(peer.waitFor([&](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.id == id && e.handle == handle) {
                    result = e.result;
                    return true;
                }
            return false;
        }));
        return result;
    };
    // Nobody at the port.
    uint16_t closedPort = 0;
    {
        RawSocket probe(SOCK_STREAM);
        closedPort = probe.listenAny();
    }
    AsyncHandle h = 0;
    ASSERT_EQ(connectTo(closedPort, &h), kPending);
    EXPECT_EQ(completion(kMsgConnectComplete, h), kErrNoConnection);
    // A listener that never answers.
    RawSocket mute(SOCK_STREAM);
    ASSERT_EQ(connectTo(mute.listenAny(), &h), kPending);
    EXPECT_EQ(completion(kMsgConnectComplete, h), kErrTimedOut);
    // A connect cancelled.
    RawSocket mute2(SOCK_STREAM);
    ASSERT_EQ(connectTo(mute2.listenAny(), &h), kPending);
    EXPECT_EQ(peer.peer()->cancelAsyncOperation(h, kCancelConnect), kOk);
    EXPECT_EQ(completion(kMsgConnectComplete, h), kErrUserCancel);
    EXPECT_EQ(peer.peer()->cancelAsyncOperation(h, kCancelConnect), kErrInvalidHandle);

    Address* nowhere = Address::create();
    nowhere->setSP(kProviderTcpIp);
    nowhere->buildAddress("", 0);
    ApplicationDesc desc;
    desc.application = testGame(7);
    // Counted enumerations end by themselves; endless ones when cancelled or closed.
    ASSERT_EQ(peer.peer()->enumHosts(&desc, nowhere, nullptr, 2, 10, 20, nullptr, &h, 0), kPending);
    EXPECT_EQ(completion(kMsgAsyncOpComplete, h), kOk);
    ASSERT_EQ(peer.peer()->enumHosts(&desc, nowhere, nullptr, kInfinite, 10, 20, nullptr, &h, 0), kPending);
    EXPECT_EQ(peer.peer()->cancelAsyncOperation(h, kCancelEnum), kOk);
    EXPECT_EQ(completion(kMsgAsyncOpComplete, h), kErrUserCancel);
    ASSERT_EQ(peer.peer()->enumHosts(&desc, nowhere, nullptr, kInfinite, 10, 20, nullptr, &h, 0), kPending);
    nowhere->release();
    peer.close();
    bool completed = false;
    for (const Event& e : peer.events())
        if (e.id == kMsgAsyncOpComplete && e.handle == h) completed = e.result == kErrUserCancel;
    EXPECT_TRUE(completed) << "the completion arrives before close returns";
    const size_t after = peer.events().size();
    EXPECT_EQ(peer.peer()->sendTo(kAllPlayers, nullptr, 0, 0, nullptr, nullptr, 0), kErrNotInitialized);
    EXPECT_EQ(peer.events().size(), after);
}

TEST(Nl8Session, StrangersAreRefusedAndTheSessionGoesOn) {
    TestPeer host;
    ASSERT_EQ(host.host("Guarded mesh", testGame()), kOk);
    Event answer;
    ASSERT_TRUE(host.find("Guarded mesh", testGame(), &answer));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool refusal;  // a refusal frame comes back before the link closes
    };
    wire::MeshHello wrongKey;
    wrongKey.application = testGame();
    wrongKey.instance = answer.instance;
    wrongKey.from = 12345;
    wrongKey.to = host.localId();
    wire::JoinHello otherGame;
    otherGame.application = testGame(9);
    otherGame.instance = answer.instance;
    wire::JoinHello otherSession;
    otherSession.application = testGame();
    otherSession.instance.bytes[0] = 1;
    std::vector<Case> cases;
    cases.push_back({"a mesh hello with a wrong key", {}, true});
    wire::appendMeshHello(cases.back().bytes, wrongKey);
    cases.push_back({"a join hello of another game", {}, true});
    wire::appendJoinHello(cases.back().bytes, otherGame);
    cases.push_back({"a join hello of another session", {}, true});
    wire::appendJoinHello(cases.back().bytes, otherSession);
    cases.push_back({"a data frame before any hello", {}, false});
    BufferDesc b{4, "data"};
    wire::appendData(cases.back().bytes, &b, 1, 4);
    cases.push_back({"a frame of an overlong length", {0xFF, 0xFF, 0xFF, 0x7F, 1}, false});
    for (const Case& c : cases) {
        RawSocket s(SOCK_STREAM);
        ASSERT_TRUE(s.connectTo(answer.senderPort)) << c.what;
        s.sendBytes(c.bytes);
        bool ended = false;
        std::vector<uint8_t> back = s.readFor(5000, &ended);
        EXPECT_TRUE(ended) << c.what;
        wire::Frame f;
        if (c.refusal) {
            ASSERT_EQ(wire::nextFrame(back.data(), back.size(), &f), wire::FrameStatus::kFrame) << c.what;
            Result reason = kOk;
            EXPECT_TRUE(wire::readRefuse(f, &reason)) << c.what;
            EXPECT_EQ(reason, kErrHostRejected) << c.what;
        } else {
            EXPECT_TRUE(back.empty()) << c.what;
        }
    }
    TestPeer joiner;
    EXPECT_EQ(joiner.join("Guarded mesh", testGame()), kOk);
    EXPECT_TRUE(host.waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 2; }));
}

// Another machine opens link after link and never says a word: the host keeps only the few latest
// of such links (each holds a descriptor of the host's process, of which a machine gives a program a
// thousand or so, and a socket the poll loop visits every round), closing the oldest, and a player
// who joins meanwhile gets in. The handshake's own time-out is long here, so it closes none of them.
TEST(Nl8Session, LinksThatNeverSpeakHoldOnlyAFewOfTheHostsDescriptors) {
    Settings patient = testSettings();
    patient.connectTimeoutMs = 60000;
    TestPeer host(patient);
    ASSERT_EQ(host.host("Crowded", testGame()), kOk);
    Event answer;
    ASSERT_TRUE(host.find("Crowded", testGame(), &answer));
    constexpr int kLinks = 300;
    std::vector<RawSocket> mute;
    for (int i = 0; i < kLinks; ++i) {
        mute.emplace_back(SOCK_STREAM);
        ASSERT_TRUE(mute.back().connectTo(answer.senderPort)) << "link " << i;
    }
    TestPeer joiner;
    EXPECT_EQ(joiner.join("Crowded", testGame()), kOk);
    EXPECT_TRUE(host.waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 2; }));
    // The host closes all but its latest few waiting links: their other ends see the stream end.
    auto stillOpen = [&] {
        int open = 0;
        for (RawSocket& s : mute) {
            pollfd p{s.fd(), POLLIN, 0};
            if (poll(&p, 1, 0) == 0) ++open;
        }
        return open;
    };
    const uint64_t deadline = plat::os::monotonicUs() + 20000000;
    while (stillOpen() > kMaxWaitingLinks && plat::os::monotonicUs() < deadline) plat::os::sleepMs(20);
    EXPECT_LE(stillOpen(), kMaxWaitingLinks);
}

TEST(Nl8Session, PeerInfoAndDescriptionReachEveryPlayer) {
    TestPeer a, b;
    a.setName("Anna");
    ASSERT_EQ(a.host("Info", testGame(), 6), kOk);
    b.setName("Ben");
    ASSERT_EQ(b.join("Info", testGame()), kOk);
    ASSERT_TRUE(a.waitFor([](const std::vector<Event>& e) { return TestPeer::playersIn(e).size() == 2; }));
    const PlayerId idB = b.localId();
    auto nameOf = [](TestPeer& p, PlayerId id) {
        uint32_t size = 0;
        p.peer()->getPeerInfo(id, nullptr, &size, 0);
        std::vector<uint8_t> buffer(size);
        auto* info = reinterpret_cast<PlayerInfo*>(buffer.data());
        return p.peer()->getPeerInfo(id, info, &size, 0) == kOk ? std::string(info->name) : std::string("?");
    };
    EXPECT_EQ(nameOf(a, idB), "Ben");
    EXPECT_EQ(nameOf(b, a.localId()), "Anna");
    b.clearEvents();
    a.clearEvents();
    b.setName("Benedict");
    for (TestPeer* p : {&a, &b})
        EXPECT_TRUE(p->waitFor([&](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.id == kMsgPeerInfo && e.player == idB) return true;
            return false;
        }));
    EXPECT_EQ(nameOf(a, idB), "Benedict");

    ApplicationDesc desc;
    desc.flags = kSessionMigrateHost;
    desc.application = testGame();
    desc.maxPlayers = 3;
    desc.sessionName = "Info";
    const uint8_t reserved[3] = {1, 0, 2};
    desc.appReservedData = reserved;
    desc.appReservedDataSize = 3;
    EXPECT_EQ(b.peer()->setApplicationDesc(&desc, 0), kErrNotHost);
    ASSERT_EQ(a.peer()->setApplicationDesc(&desc, 0), kOk);
    TestPeer seeker;
    Event answer;
    ASSERT_TRUE(seeker.find("Info", testGame(), &answer));
    EXPECT_EQ(answer.maxPlayers, 3u);
    EXPECT_EQ(answer.currentPlayers, 2u);
    EXPECT_EQ(answer.reserved, std::vector<uint8_t>({1, 0, 2}));
}

// The transport's log lines of one kind while a test counts them (LimitedLines). The worker threads
// write while the test reads.
class TransportLines {
public:
    using Counts = testkit::LimitedLines::Counts;
    TransportLines(std::string first, std::string what) : lines_(std::move(first), std::move(what)) {
        std::lock_guard<std::mutex> guard(lock_);
        current_ = this;
        setLogFunction(record);
    }
    ~TransportLines() {
        setLogFunction(nullptr);
        std::lock_guard<std::mutex> guard(lock_);
        current_ = nullptr;
    }
    Counts counts() { return lines_.counts(); }

private:
    static void record(const char* line) {
        std::lock_guard<std::mutex> guard(lock_);
        if (current_ != nullptr) current_->lines_.take(line);
    }
    static inline std::mutex lock_;
    static inline TransportLines* current_ = nullptr;
    testkit::LimitedLines lines_;
};

// Sends a valid enumeration request on the connected datagram socket and waits for its answer: the
// host read every datagram sent before it.
bool answered(int fd, uint32_t requestId) {
    wire::EnumRequest request;
    request.requestId = requestId;
    request.application = testGame();
    const std::vector<uint8_t> bytes = wire::encodeEnumRequest(request);
    if (::send(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        uint8_t buffer[wire::kMaxDatagram];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        wire::EnumResponse response;
        if (n > 0 && wire::decodeEnumResponse(buffer, static_cast<size_t>(n), &response) &&
            response.requestId == requestId)
            return true;
    }
}

// Another machine sends the host, over and over, what the host refuses with a line each: a one-byte
// datagram to its enumeration port, a link whose first frame has a length of 0, a session
// description from a player who does not host. Each kind leaves the first few lines and then a count
// about once a second, every one accounted for.
TEST(Nl8Session, WhatOtherMachinesRepeatLeavesAFewLinesAndTheirCounts) {
    TestPeer host;
    ASSERT_EQ(host.host("Noisy", testGame()), kOk);
    Event answer;
    ASSERT_TRUE(host.find("Noisy", testGame(), &answer));
    const uint16_t enumPort = host.peer()->hostPorts().answering;
    ASSERT_NE(enumPort, 0);
    RawPeer mallory;
    ASSERT_TRUE(mallory.join(answer, testGame(), "Mallory", {}));
    struct Case {
        const char* kind;
        int times;
        const char* first;  // the start of its line in full
        const char* what;   // its limiter, as the count line names it
        std::function<void(int times)> send;
    };
    const Case cases[] = {
        {"one-byte datagrams", 2000, "nl8: an enumeration request of 1 bytes from 127.0.0.1 refused",
         "nl8: enumeration requests refused",
         [&](int times) {
             RawSocket s(SOCK_DGRAM);
             ASSERT_TRUE(s.connectTo(enumPort));
             // In batches the socket's buffer holds, each read by the host before the next.
             const uint8_t one = 0;
             for (int sent = 0; sent < times; sent += 50) {
                 for (int i = 0; i < 50; ++i) ::send(s.fd(), &one, 1, 0);
                 ASSERT_TRUE(answered(s.fd(), static_cast<uint32_t>(sent + 1)));
             }
         }},
        {"links with a frame length of 0", 300, "nl8: a bad frame header from 127.0.0.1; the link is closed",
         "nl8: bad frame headers",
         [&](int times) {
             for (int i = 0; i < times; ++i) {
                 RawSocket s(SOCK_STREAM);
                 ASSERT_TRUE(s.connectTo(answer.senderPort));
                 s.sendBytes({0, 0, 0, 0});
                 bool ended = false;
                 s.readFor(5000, &ended);
                 ASSERT_TRUE(ended);
             }
         }},
        {"descriptions from a player who does not host", 5000, "nl8: a session description from player ",
         "nl8: the host's frames from other players ignored",
         [&](int times) {
             wire::SessionDesc desc;
             desc.instance = answer.instance;
             desc.name = "Mallory's";
             std::vector<uint8_t> frames;
             for (int i = 0; i < times; ++i) wire::appendAppDesc(frames, desc);
             ASSERT_TRUE(mallory.sendTo(host.localId(), frames));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TransportLines lines(c.first, c.what);
        const uint64_t start = plat::os::monotonicUs();
        c.send(c.times);
        if (testing::Test::HasFatalFailure()) return;
        // The count of the last lines comes a second after the first of them was counted.
        const uint64_t deadline = plat::os::monotonicUs() + 10000000;
        while (lines.counts().accounted() < static_cast<uint64_t>(c.times) &&
               plat::os::monotonicUs() < deadline)
            plat::os::sleepMs(10);
        const TransportLines::Counts n = lines.counts();
        EXPECT_EQ(n.accounted(), static_cast<uint64_t>(c.times));
        const uint64_t seconds = (plat::os::monotonicUs() - start) / 1000000 + 1;
        EXPECT_LE(n.lines(), (plat::os::LogLimiter::kFullLines + 1) * seconds);
        std::printf("%d %s: %llu lines (%llu bytes) in the log\n", c.times, c.kind,
                    static_cast<unsigned long long>(n.lines()), static_cast<unsigned long long>(n.bytes));
    }
    // The host still answers, and takes a player.
    TestPeer joiner;
    EXPECT_EQ(joiner.join("Noisy", testGame()), kOk);
}

}  // namespace
