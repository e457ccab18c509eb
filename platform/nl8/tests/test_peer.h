// A peer for the tests: its handler writes every message down (enumeration answers with their
// description and address), and the test waits for what it expects with a deadline (no sleeps).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/nl8/address.h"
#include "platform/nl8/peer.h"

namespace nl8test {

using namespace plat::nl8;

// Settings on a port range of this test process, with small timings.
Settings testSettings();
// The game of the tests (another one for tests that need two games).
Guid testGame(uint8_t variant = 0);

struct Event {
    uint32_t id = 0;
    PlayerId player = 0;  // creation, destruction, migration, peer info, receive (sender)
    uint32_t reason = 0;
    Result result = kOk;
    AsyncHandle handle = 0;
    std::vector<uint8_t> data;
    // An enumeration answer.
    std::string sessionName;
    std::string senderHost;
    uint16_t senderPort = 0;
    uint32_t flags = 0;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    Guid instance;
    std::vector<uint8_t> reserved;
    bool passwordShown = false;  // the answer's description carried a password
};

class TestPeer {
public:
    explicit TestPeer(const Settings& settings = testSettings());
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    Peer* peer() { return peer_; }
    void setName(const std::string& name);
    Result host(const std::string& name, const Guid& game, uint32_t maxPlayers = 0,
                const char* password = nullptr, uint32_t flags = kSessionMigrateHost);
    // Enumerates until an answer names the session (or the deadline), then joins it. The result of
    // the connect (kOk joined); the enumeration is cancelled.
    Result join(const std::string& name, const Guid& game, const char* password = nullptr);
    // Finds the session's answer (the event), or false.
    bool find(const std::string& name, const Guid& game, Event* answer, uint32_t timeoutMs = 5000);
    Result send(PlayerId to, const std::string& text, uint32_t flags = kSendGuaranteed | kSendNoLoopback);
    PlayerId localId();
    PlayerId hostId();  // the created player with the host flag, 0 when none
    // Created minus destroyed players, in creation order (of the events given: for waitFor).
    std::vector<PlayerId> players();
    static std::vector<PlayerId> playersIn(const std::vector<Event>& events);

    // Waits until the predicate holds over the events (true) or the time-out passed (false).
    bool waitFor(const std::function<bool(const std::vector<Event>&)>& condition, uint32_t timeoutMs = 5000);
    bool waitForMessage(uint32_t id, uint32_t timeoutMs = 5000);
    bool waitForText(const std::string& text, uint32_t timeoutMs = 5000);
    std::vector<Event> events();
    int countOf(uint32_t id);
    void clearEvents();
    // While set, the handler blocks on each received message until released (a player that reads nothing).
    void holdReceives(bool hold);

    Result close();

private:
    static Result handle(void* context, uint32_t id, void* message);
    Result onMessage(uint32_t id, void* message);

    Peer* peer_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    bool hold_ = false;
};

std::string textOf(const std::vector<uint8_t>& data);

}  // namespace nl8test
