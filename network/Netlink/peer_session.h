// The session layer: the only part of the network module that talks to the transport (plat::nl8).
// It owns the peer object and two addresses, hosts, joins and enumerates sessions, publishes the
// local player's information, takes the transport's messages on its worker thread and moves the
// module's messages out through a send ring of 256 slots and in through the receive queue
// (receive_queue.h: the transport's player news, never dropped, and 512 message slots that the
// senders share, a flooding sender losing its own messages).
//
// Every byte a peer sends is checked here before it is queued or handed on: a message whose header
// does not match the bytes received, a payload that does not decode within a slot, an enumeration
// answer with a malformed reserved block and a player information block that does not fit are
// refused with a log line. A message dropped on a full receive queue is counted. The lines that
// peers cause this way go through log limiters (log_limiter.h).
//
// The owner (the network layer) receives what the pump dispatches on the game thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "network/Netlink/log_limiter.h"
#include "network/Netlink/message_ring.h"
#include "network/Netlink/net_message.h"
#include "network/Netlink/receive_queue.h"
#include "network/Netlink/session_record.h"
#include "platform/nl8/nl8_types.h"
#include "support/interfaces/net.h"

namespace plat::nl8 {
class Address;
class Peer;
struct HostPorts;
}  // namespace plat::nl8
namespace plat::os {
struct Event;
}

// The send ring's slots; the receive queue has twice as many.
constexpr int kRingSlots = 256;

// The file requester's fields (the file transfer of the network layer), filled by the transport's
// thread with the host's answers and read by the requester, both under the layer's lock.
struct FileRequester {
    int32_t state = 0;  // 0 idle, 1 waiting, 2 accepted or same, 3 refused or different
    int32_t request = -1;
    NetAnnounceAnswerMsg announce{-1, 0};
    NetQueryAnswerMsg query{-1, -1, 0};
    int32_t downloadId = -1;
    int32_t downloadSize = 0;
    uint8_t* buffer = nullptr;    // blockCount x 512 bytes
    int32_t* received = nullptr;  // one flag per block
    int32_t blockCount = 0;
};

class PeerSessionOwner {
public:
    // A player was created or published new information: its block (data pointing at its data,
    // transport id stamped) and whether it is the local player or the host.
    virtual void onPlayerInfo(uint32_t player, bool local, bool host, PeerInfo* block) = 0;
    // A player left; wasHost / wasLocal as the session knew it before.
    virtual void onPlayerDestroyed(uint32_t player, bool wasHost, bool wasLocal) = 0;
    virtual void onHostMigrated(uint32_t newHost) = 0;
    virtual void onSessionTerminated() = 0;
    // A message: its header (the size decoded), the transport's sender and the decoded payload.
    virtual void onMessage(const NetMessageHeader& header, uint32_t transportSender, const uint8_t* payload,
                           int size) = 0;

protected:
    ~PeerSessionOwner() = default;
};

class PeerSession {
public:
    explicit PeerSession(PeerSessionOwner* owner);
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Creates the events, the peer, the addresses and the rings; 1 when ready.
    int create();
    // Not ready; the send ring and the receive queue emptied and freed; addresses released; the peer closed
    // (its worker joined) and released; events closed.
    void close();
    int ready() const { return ready_.load(); }

    int publishPeerInfo(const PeerInfo* info);
    int host(SessionRecord* record);
    // Joins the session the record's last enumeration found; 1 when joined. The transport's
    // result of the last connect stays readable.
    int connect(SessionRecord* record);
    int32_t lastConnectResult() const { return connectResult_; }
    void publishApplicationDesc(SessionRecord* record);
    // Looks for the record's session (its name; empty: the first game session, never the lobby) at
    // its host address for at least the minimum wait; 1 when found (the record then holds the answer).
    int findSession(SessionRecord* record, int waitMs);
    // What the last findSession met besides the session sought: whether the host address names no
    // computer, how many other sessions answered (the lobby too) and the names of at most four of their
    // games (escaped).
    struct SearchFacts {
        static constexpr size_t kGamesKept = 4;
        bool addressUnknown = false;
        int otherAnswers = 0;
        std::vector<std::string> otherGames;
    };
    SearchFacts lastSearch();
    // The transport's ports of hosting (after host(): which port it answers on, or why none).
    plat::nl8::HostPorts hostPorts();
    // Every game session of the local network, each to the callback (on the transport's thread);
    // returns when the enumeration ended.
    int enumerateSessions(SessionEnumCallback callback);
    void cancelEnumeration();
    // Queues a message (to 0: every player); the payload is encoded into the send ring. A payload
    // above 8172 bytes, or one that encodes beyond that, is refused (logged).
    void queueSend(uint32_t to, uint32_t type, int size, const void* payload, uint32_t flags);
    // Sends what is queued and dispatches every received message (game thread).
    void pump();
    void deviceAddressText(char* out, int size);

    uint32_t hostId() const { return hostId_; }
    uint32_t localId() const { return localId_; }
    int32_t minimumWait() const { return minimumWait_; }
    // Messages dropped on a full receive queue, and messages refused as malformed.
    uint32_t droppedCount() const { return dropped_; }
    uint32_t refusedCount() const { return refused_; }
    // The bytes of the messages handed to the transport (header and coded payload; a message to every
    // player counted once).
    uint64_t sentBytes() const { return sentBytes_.load(); }
    // The receive queue (tests look at who holds what).
    ReceiveQueue& received() { return received_; }

    // The file requester (under the layer's lock). Idle: state 0, no request, no download, no query
    // answer, buffers freed; the host leaving, a host migration and the session's end make it idle.
    void requesterIdle();
    // Waiting for the answer to a request.
    void requesterBegin(int32_t request);
    int32_t requesterState();
    // The announce answer for the request: 2 same, 3 different, 0 none yet.
    int32_t requesterAnnounced(int32_t request);
    // The query answer for the request, when it arrived.
    bool requesterQueried(int32_t request, NetQueryAnswerMsg* out);
    // Accepts a download of size bytes (zeroed blocks); false when memory is short.
    bool requesterStartDownload(int32_t fileId, int32_t size);
    bool requesterHasBlock(int32_t block);
    bool requesterComplete();
    void requesterSetState(int32_t state);
    // Hands the downloaded bytes to the caller (under the layer's lock); false without a download.
    template <typename Use>
    bool requesterUseDownload(Use&& use) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (requester_.buffer == nullptr || requester_.downloadSize <= 0) return false;
        use(static_cast<const uint8_t*>(requester_.buffer), requester_.downloadSize);
        return true;
    }
    // Waits up to ms for the transport to store an answer or a block (or for the requester to go
    // idle); true when something was stored meanwhile.
    bool waitForAnswer(uint32_t ms);

    // The transport's message handler (context: the session).
    static plat::nl8::Result handler(void* context, uint32_t id, void* message);
    // One transport message, as the handler gets it (tests call it to inject what no transport sends).
    void handleMessage(uint32_t id, void* message);

private:
    void flushSends();
    void queueReceive(const NetMessageHeader& header, uint32_t transportSender, const uint8_t* payload,
                      int size);
    // The transport's news of a player (created, destroyed, new information, new host) or of the
    // session's end.
    void queueNews(uint32_t marker, uint32_t player);
    void onEnumAnswer(const plat::nl8::MsgEnumHostsResponse* answer);
    void onReceive(const plat::nl8::MsgReceive* message);
    void dispatchSystem(const NetMessageHeader& header);
    void playerInfo(uint32_t player);
    void clearFound(SessionRecord* record);
    // An answer or block of the file transfer, from the transport's thread.
    void storeFileAnswer(const NetMessageHeader& header, uint32_t sender, const uint8_t* encoded, int size);
    void freeDownload();

    PeerSessionOwner* owner_;
    plat::nl8::Peer* peer_ = nullptr;
    plat::nl8::Address* deviceAddress_ = nullptr;
    plat::nl8::Address* hostAddress_ = nullptr;
    std::recursive_mutex lock_;  // the layer's lock (taken by the game thread and the handler)
    std::atomic<int> ready_{0};
    int32_t minimumWait_ = 0;
    uint32_t hostId_ = 0;
    uint32_t localId_ = 0;
    SessionRecord* sought_ = nullptr;
    SearchFacts search_;
    plat::os::Event* enumDone_ = nullptr;
    plat::os::Event* found_ = nullptr;
    plat::os::Event* connected_ = nullptr;
    plat::os::Event* created_ = nullptr;   // a player's creation arrived (hosting waits for its own)
    plat::os::Event* answered_ = nullptr;  // the file requester's answer or block arrived
    FileRequester requester_;
    std::atomic<uint64_t> sentBytes_{0};
    int32_t connectResult_ = plat::nl8::kErrTimedOut;
    SessionEnumCallback enumCallback_ = nullptr;
    uint32_t enumHandle_ = 0;
    uint32_t connectHandle_ = 0;
    ReceiveQueue received_;
    MessageRing send_;
    uint8_t* scratch_ = nullptr;  // a decoded payload on the game thread
    std::atomic<uint32_t> dropped_{0};
    std::atomic<uint32_t> refused_{0};
    // The lines of messages dropped on a full queue, and of what peers sent that was refused.
    LogLimiter dropLog_{"Messages dropped on a full receive queue"};
    LogLimiter refusedLog_{"Messages from peers refused"};
};
