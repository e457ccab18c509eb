// Inside the peer object: the session state, the links, the running operations, the queue of
// messages for the handler and the worker thread. peer.cpp holds the calls, peer_worker.cpp the
// worker's loop and its sockets, peer_protocol.cpp what the frames of a link do.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/nl8/address.h"
#include "platform/nl8/nl8_types.h"
#include "platform/nl8/settings.h"
#include "platform/nl8/wire.h"
#include "platform/os/log_limiter.h"

namespace plat::nl8 {

// A link queues at most this many bytes: beyond the first a message without kSendGuaranteed is
// dropped; beyond the second the link counts as lost (its player does not read).
constexpr size_t kCongestedBytes = 256 * 1024;
constexpr size_t kLostBytes = 64 * 1024 * 1024;

struct Link {
    enum Role : uint8_t {
        kIncoming,  // accepted; its first frame says what it is
        kJoinIn,    // a player joining us (we host)
        kJoinOut,   // our link to the host we join
        kMeshIn,    // a player that links up with us
        kMeshOut,   // our link up with a player
    };
    enum Stage : uint8_t {
        kConnecting,   // TCP connect under way
        kHandshake,    // hello, challenge, request or accept under way
        kParked,       // a mesh hello from a player the host has not announced yet
        kEstablished,  // the player's link
    };
    int fd = -1;
    Role role = kIncoming;
    Stage stage = kConnecting;
    PlayerId player = 0;  // the player at the other end, once known
    uint32_t ipv4 = 0;    // its address (host byte order)
    std::vector<uint8_t> in;
    size_t inUsed = 0;
    std::vector<uint8_t> out;  // guarded by the peer's lock
    size_t outSent = 0;
    uint32_t lastRecvMs = 0;
    uint32_t lastSendMs = 0;
    uint32_t deadlineMs = 0;  // of a link not yet established
    uint8_t nonce[wire::kNonceSize] = {};
    bool paused = false;           // frames wait (a joiner's links until its session is complete)
    bool closeAfterFlush = false;  // a refusal: close once it is sent
    bool resume = false;           // frames held while paused wait to be handled
    bool dead = false;
    uint32_t deadReason = kDestroyNormal;
    wire::MeshHello parkedHello;

    size_t pending() const { return out.size() - outSent; }
};

struct PlayerState {
    PlayerId id = 0;
    std::string name;
    std::vector<uint8_t> data;
    uint32_t ipv4 = 0;
    uint16_t listenPort = 0;
    Link* link = nullptr;  // null for the local player and for announced players not linked yet
    bool created = false;  // its creation message is queued
    uint32_t announcedUntilMs = 0;
};

struct Enumeration {
    AsyncHandle handle = 0;
    void* context = nullptr;
    int fd = -1;
    uint32_t requestId = 0;
    Guid application;
    std::vector<std::pair<uint32_t, uint16_t>> targets;  // ipv4, port
    uint32_t remaining = 0;  // requests still to send (kInfinite: until cancelled)
    uint32_t retryMs = 0;
    uint32_t timeoutMs = 0;
    uint32_t nextSendMs = 0;
    uint32_t endMs = 0;  // set once the last request is out
    uint32_t startMs = 0;
};

struct PendingConnect {
    AsyncHandle handle = 0;
    uint32_t deadlineMs = 0;
    std::string password;
    Guid application;
    Guid instance;
    Link* hostLink = nullptr;
    bool accepted = false;
    uint32_t entriesExpected = 0;
    uint32_t entriesReceived = 0;
    bool meshing = false;
};

// A message for the handler, queued in order.
struct PendingMessage {
    uint32_t id = 0;
    PlayerId player = 0;
    uint32_t value = 0;  // destroy reason
    Result result = kOk;
    AsyncHandle handle = 0;
    void* context = nullptr;
    std::vector<uint8_t> data;  // a looped-back message
    // An enumeration answer.
    Address* sender = nullptr;
    Address* device = nullptr;
    wire::SessionDesc desc;
    Guid application;
    uint32_t roundTripMs = 0;
};

class PeerImpl {
public:
    explicit PeerImpl(const Settings& settings);
    ~PeerImpl();

    // peer.cpp: the calls.
    Result initialize(void* context, MessageHandler handler);
    Result host(const ApplicationDesc* desc);
    Result connect(const ApplicationDesc* desc, const Address* host, AsyncHandle* handle);
    Result enumHosts(const ApplicationDesc* desc, const Address* host, uint32_t count, uint32_t retryMs,
                     uint32_t timeoutMs, void* context, AsyncHandle* handle);
    Result cancel(AsyncHandle handle);
    Result sendTo(PlayerId to, const BufferDesc* buffers, uint32_t count, uint32_t flags);
    Result setPeerInfo(const PlayerInfo* info);
    Result getPeerInfo(PlayerId player, PlayerInfo* out, uint32_t* size);
    Result setApplicationDesc(const ApplicationDesc* desc);
    Result close();
    HostPorts hostPorts();
    bool initialized() const { return initialized_; }
    const Settings& settings() const { return settings_; }

private:
    enum class SessionState { kIdle, kJoining, kInSession };

    // peer_worker.cpp
    void run();
    void wake();
    void drain(std::unique_lock<std::mutex>& lock);
    void deliver(PendingMessage& m);
    uint32_t runTimers(uint32_t now);
    void flushLinks();
    bool flushLink(Link& link);
    void readLink(std::unique_lock<std::mutex>& lock, Link& link);
    void tickLogLimits();
    void acceptLinks();
    // Closes the oldest incoming link still in its handshake when kMaxWaitingLinks of them wait.
    void closeOldestWaitingLink();
    void answerEnumerations();
    void readEnumeration(Enumeration& e);
    void sendEnumeration(Enumeration& e, uint32_t now);
    void finishEnumeration(size_t index, Result result);
    void closeDeadLinks();
    void finishOutstanding();
    Link* openLink(uint32_t ipv4, uint16_t port, Link::Role role);
    bool openListener();
    bool openAnswerSocket();
    void endSession();
    void resetSession();

    // peer_protocol.cpp
    void processFrames(std::unique_lock<std::mutex>& lock, Link& link);
    bool handleFrame(std::unique_lock<std::mutex>& lock, Link& link, const wire::Frame& f);
    bool onIncoming(Link& link, const wire::Frame& f);
    bool onJoinRequest(Link& link, const wire::Frame& f);
    bool onJoinOut(Link& link, const wire::Frame& f);
    bool onMeshOut(Link& link, const wire::Frame& f);
    bool onEstablished(std::unique_lock<std::mutex>& lock, Link& link, const wire::Frame& f);
    void linkConnected(Link& link);
    void establishMeshIn(Link& link, PlayerState& player);
    void checkMeshingDone();
    void completeConnect(Result result);
    void lostLink(Link& link);
    void removePlayer(PlayerId id, uint32_t reason);
    void hostLost();
    void becomeHost();
    void queue(PendingMessage m);
    void queueCreate(PlayerState& p);
    wire::SessionDesc currentDesc() const;
    wire::PlayerEntry entryFor(const PlayerState& p, const Link& to) const;
    uint32_t establishedCount() const;
    PlayerId newPlayerId();

    Settings settings_;
    std::mutex mutex_;
    std::thread worker_;
    int wakeFd_ = -1;
    std::atomic<bool> wakePending_{false};
    bool stop_ = false;
    bool initialized_ = false;
    void* context_ = nullptr;
    MessageHandler handler_ = nullptr;
    AsyncHandle nextHandle_ = 1;

    // The session.
    SessionState state_ = SessionState::kIdle;
    PlayerId localId_ = 0;
    PlayerId hostId_ = 0;
    PlayerId nextId_ = 0;
    uint8_t key_[wire::kKeySize] = {};
    Guid application_;
    wire::SessionDesc desc_;
    std::string password_;  // in memory only
    std::string localName_;
    std::vector<uint8_t> localData_;
    std::map<PlayerId, PlayerState> players_;
    std::vector<std::unique_ptr<Link>> links_;
    int listenFd_ = -1;
    uint16_t listenPort_ = 0;
    int answerFd_ = -1;               // the host's enumeration socket
    uint16_t answerPort_ = 0;         // its port
    bool acceptResting_ = false;      // out of descriptors: the listening socket rests
    uint32_t acceptRestUntilMs_ = 0;  // until then
    int hostError_ = 0;  // why the last host's sockets could not be opened (errno), 0 when they were
    PendingConnect connect_;
    bool connecting_ = false;
    std::vector<Enumeration> enumerations_;
    std::deque<PendingMessage> messages_;

    // The lines that other machines cause as often as they like, each kind through a limiter of its
    // own: the first few in full, then a count about once a second (the worker ticks them).
    plat::os::LogLimiter refusedRequests_{"nl8: enumeration requests refused", logText};
    plat::os::LogLimiter refusedAnswers_{"nl8: enumeration answers refused", logText};
    plat::os::LogLimiter badHeaders_{"nl8: bad frame headers", logText};
    plat::os::LogLimiter refusedFrames_{"nl8: frames refused", logText};
    plat::os::LogLimiter refusedLinks_{"nl8: player links refused", logText};
    plat::os::LogLimiter refusedJoins_{"nl8: joins refused", logText};
    plat::os::LogLimiter notFromHost_{"nl8: the host's frames from other players ignored", logText};
    plat::os::LogLimiter silentPlayers_{"nl8: silent players lost", logText};
    plat::os::LogLimiter unreachablePlayers_{"nl8: players who cannot be reached", logText};
    plat::os::LogLimiter crowdedLinks_{"nl8: links closed before their handshake", logText};
};

// Milliseconds of the monotonic clock.
uint32_t nowMs();
// a - b as a signed difference (the clock wraps).
inline int32_t msSince(uint32_t now, uint32_t then) { return static_cast<int32_t>(now - then); }

}  // namespace plat::nl8
