/*
 * Runs a peer for a test and turns its callbacks into a list that the test can search. The peer's
 * messages arrive through handle(); onMessage() copies the fields of interest into an Event,
 * appends it to events_ under mutex_ and signals changed_. The test's own calls go to peer_, and
 * waitFor() then checks the list until a condition holds or time runs out. Player lists and ids
 * are worked out from the same list, so clearing it changes their answers. hold_ shares the mutex
 * and the condition variable, and is cleared before the peer is closed or released.
 */
#include "platform/nl8/tests/test_peer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/os/crt_random.h"
#include "platform/os/sync.h"
#include "testing/test_ports.h"

namespace nl8test {

Settings testSettings() {
    // A port range of its own for each test process.
    Settings s;
    s.port = static_cast<uint16_t>(testkit::testPortBase());
    s.portCount = 8;
    s.enumCount = 4;
    s.enumRetryMs = 40;
    s.enumTimeoutMs = 80;
    s.connectTimeoutMs = 4000;
    // The time-out below is 80 of these intervals (8000 / 100), which leaves room for a handler
    // that runs late.
    s.keepAliveMs = 100;
    s.keepAliveTimeoutMs = 8000;
    return s;
}

Guid testGame(uint8_t variant) {
    Guid g;
    const char* text = "nl8 test game..";
    // The text is exactly 15 characters, so it fills bytes 0 to 14 without its terminator and
    // leaves byte 15 for the variant. Games of different variants differ in that byte alone.
    std::memcpy(g.bytes, text, 15);
    g.bytes[15] = variant;
    return g;
}

TestPeer::TestPeer(const Settings& settings) {
    peer_ = Peer::create(settings);
    // `this` comes back as the context of handle(), so the object must stay where it is while the
    // peer can call; copying is deleted in the class.
    peer_->initialize(this, &TestPeer::handle, 0);
}

TestPeer::~TestPeer() {
    // A handler blocked in onMessage() wakes for good only once hold_ is false, so the hold ends
    // before the peer is let go.
    holdReceives(false);
    if (peer_ != nullptr) peer_->release();
}

Result TestPeer::close() {
    holdReceives(false);
    return peer_->close(0);
}

void TestPeer::setName(const std::string& name) {
    PlayerInfo info;
    info.infoFlags = kInfoName | kInfoData;
    // Points into the caller's string, which outlives this call.
    info.name = name.c_str();
    peer_->setPeerInfo(&info, nullptr, nullptr, kSetPeerInfoSync);
}

Result TestPeer::host(const std::string& name, const Guid& game, uint32_t maxPlayers, const char* password,
                      uint32_t flags) {
    Address* device = Address::create();
    device->setSP(kProviderTcpIp);
    ApplicationDesc desc;
    // The pointer decides, not the text: an empty but non-null password still sets the flag.
    desc.flags = flags | (password != nullptr ? kSessionRequirePassword : 0u);
    desc.application = game;
    desc.maxPlayers = maxPlayers;
    desc.sessionName = name.c_str();
    desc.password = password;
    Result r = peer_->host(&desc, &device, 1, 0);
    device->release();
    return r;
}

bool TestPeer::find(const std::string& name, const Guid& game, Event* answer, uint32_t timeoutMs) {
    Address* host = Address::create();
    host->setSP(kProviderTcpIp);
    host->buildAddress("127.0.0.1", 0);
    ApplicationDesc desc;
    desc.application = game;
    AsyncHandle handle = 0;
    // An index into the list, not a time: with 3 events recorded, the scan starts at events[3].
    // Clearing the events while the search waits would make it skip new answers.
    const size_t from = events().size();  // earlier answers do not count
    Result r = peer_->enumHosts(&desc, host, nullptr, kInfinite, 0, 0, nullptr, &handle, 0);
    host->release();
    if (failed(r)) return false;
    bool found = waitFor(
        [&](const std::vector<Event>& events) {
            for (size_t i = from; i < events.size(); ++i)
                if (const Event& e = events[i]; e.id == kMsgEnumHostsResponse && e.sessionName == name) {
                    *answer = e;
                    return true;
                }
            return false;
        },
        timeoutMs);
    // Waits for the completion of this enumeration, matched by handle, so that it does not turn up
    // in the middle of the test's next step. Whether it came in time does not change the result of
    // the search.
    if (peer_->cancelAsyncOperation(handle, kCancelEnum) == kOk)
        waitFor([&](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.id == kMsgAsyncOpComplete && e.handle == handle) return true;
            return false;
        });
    return found;
}

Result TestPeer::join(const std::string& name, const Guid& game, const char* password) {
    Event answer;
    // An enumeration that could not be started also ends here, since find() returns false for
    // both.
    if (!find(name, game, &answer)) return kErrTimedOut;
    Address* host = Address::create();
    host->setSP(kProviderTcpIp);
    // The address comes from the answer itself, and the instance below picks that one session
    // among those of the same game.
    host->buildAddress(answer.senderHost.c_str(), answer.senderPort);
    ApplicationDesc desc;
    desc.application = game;
    desc.instance = answer.instance;
    desc.password = password;
    AsyncHandle handle = 0;
    Result r = peer_->connect(&desc, host, nullptr, &handle, 0);
    host->release();
    // Only a pending connect has a completion to wait for; any other result goes straight to the
    // caller.
    if (r != kPending) return r;
    // Stays the result when no completion arrives within 20 seconds. A completion that came before
    // the wait began is not lost, because it is already in the list.
    Result result = kErrGeneric;
    waitFor(
        [&](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.id == kMsgConnectComplete && e.handle == handle) {
                    result = e.result;
                    return true;
                }
            return false;
        },
        20000);
    return result;
}

Result TestPeer::send(PlayerId to, const std::string& text, uint32_t flags) {
    BufferDesc b;
    b.size = static_cast<uint32_t>(text.size());
    b.data = text.data();
    return peer_->sendTo(to, &b, 1, 0, nullptr, nullptr, flags);
}

// Asks the peer about each player known from the events and returns the first with the local flag.
// Gives 0 when there is none, which includes the time before the creation message and after
// clearEvents().
PlayerId TestPeer::localId() {
    for (PlayerId id : players()) {
        uint32_t size = 0;
        // The first call only asks for the size; the second fills a buffer of that size. The flags
        // are read only if the second call succeeded.
        peer_->getPeerInfo(id, nullptr, &size, 0);
        std::vector<uint8_t> buffer(size);
        auto* info = reinterpret_cast<PlayerInfo*>(buffer.data());
        if (peer_->getPeerInfo(id, info, &size, 0) == kOk && (info->playerFlags & kPlayerLocal)) return id;
    }
    return 0;
}

// Works like localId(), but looks for the host flag. The flag is asked of the peer at each call
// and not taken from a recorded migration message.
PlayerId TestPeer::hostId() {
    for (PlayerId id : players()) {
        uint32_t size = 0;
        peer_->getPeerInfo(id, nullptr, &size, 0);
        std::vector<uint8_t> buffer(size);
        auto* info = reinterpret_cast<PlayerInfo*>(buffer.data());
        if (peer_->getPeerInfo(id, info, &size, 0) == kOk && (info->playerFlags & kPlayerHost)) return id;
    }
    return 0;
}

std::vector<PlayerId> TestPeer::players() { return playersIn(events()); }

// Replays the list: creations of 5 and 7 followed by the destruction of 5 leave {7}. It takes no
// lock, so a waitFor() condition can call it, and a destruction without a matching creation
// changes nothing.
std::vector<PlayerId> TestPeer::playersIn(const std::vector<Event>& events) {
    std::vector<PlayerId> out;
    for (const Event& e : events) {
        if (e.id == kMsgCreatePlayer) out.push_back(e.player);
        if (e.id == kMsgDestroyPlayer)
            for (size_t i = 0; i < out.size(); ++i)
                if (out[i] == e.player) {
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
    }
    return out;
}

// The condition is tested before the first sleep and again after each wake-up, so events already
// recorded count. It runs with mutex_ held: calling events(), players() or countOf() from it would
// lock the same mutex twice.
bool TestPeer::waitFor(const std::function<bool(const std::vector<Event>&)>& condition, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return condition(events_); });
}

// A message recorded earlier satisfies this at once; call clearEvents() first when only a new one
// should count.
bool TestPeer::waitForMessage(uint32_t id, uint32_t timeoutMs) {
    return waitFor(
        [id](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.id == id) return true;
            return false;
        },
        timeoutMs);
}

// The wait holds the lock the handler needs for every message: the bytes are compared where they
// lie, never copied, so that a wait over many large messages does not hold up the peer's worker
// thread (a worker held up past the keep-alive time-out loses its links).
bool TestPeer::waitForText(const std::string& text, uint32_t timeoutMs) {
    return waitFor(
        [&](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.id == kMsgReceive && e.data.size() == text.size() &&
                    std::equal(e.data.begin(), e.data.end(), text.begin()))
                    return true;
            return false;
        },
        timeoutMs);
}

// Returns a copy, so the caller can walk it without the lock while the handler goes on appending.
std::vector<Event> TestPeer::events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

int TestPeer::countOf(uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Event& e : events_) n += e.id == id ? 1 : 0;
    return n;
}

// Also forgets the creation messages, so players(), localId() and hostId() no longer see players
// created before the call.
void TestPeer::clearEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

void TestPeer::holdReceives(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = hold;
    // Wakes a blocked handler to look at hold_ again. Test threads waiting on the same variable
    // just test their condition once more.
    changed_.notify_all();
}

Result TestPeer::handle(void* context, uint32_t id, void* message) {
    return static_cast<TestPeer*>(context)->onMessage(id, message);
}

// Fills the event before taking the lock, so the lock covers little more than the append. Texts
// and bytes are copied, which keeps the event independent of the message's memory.
Result TestPeer::onMessage(uint32_t id, void* message) {
    Event e;
    e.id = id;
    switch (id) {
    case kMsgAsyncOpComplete: {
        auto* m = static_cast<MsgAsyncOpComplete*>(message);
        e.handle = m->handle;
        e.result = m->result;
        break;
    }
    case kMsgConnectComplete: {
        auto* m = static_cast<MsgConnectComplete*>(message);
        e.handle = m->handle;
        e.result = m->result;
        break;
    }
    case kMsgCreatePlayer: e.player = static_cast<MsgCreatePlayer*>(message)->player; break;
    case kMsgDestroyPlayer:
        e.player = static_cast<MsgDestroyPlayer*>(message)->player;
        e.reason = static_cast<MsgDestroyPlayer*>(message)->reason;
        break;
    case kMsgHostMigrate: e.player = static_cast<MsgHostMigrate*>(message)->newHost; break;
    case kMsgPeerInfo: e.player = static_cast<MsgPeerInfo*>(message)->player; break;
    // The reason of a terminated session goes into result, while that of a destroyed player goes
    // into reason.
    case kMsgTerminateSession: e.result = static_cast<MsgTerminateSession*>(message)->reason; break;
    case kMsgReceive: {
        auto* m = static_cast<MsgReceive*>(message);
        e.player = m->sender;
        e.data.assign(m->data, m->data + m->dataSize);
        break;
    }
    case kMsgEnumHostsResponse: {
        auto* m = static_cast<MsgEnumHostsResponse*>(message);
        e.sessionName = m->desc->sessionName ? m->desc->sessionName : "";
        e.flags = m->desc->flags;
        e.maxPlayers = m->desc->maxPlayers;
        e.currentPlayers = m->desc->currentPlayers;
        e.instance = m->desc->instance;
        e.passwordShown = m->desc->password != nullptr;
        const auto* r = static_cast<const uint8_t*>(m->desc->appReservedData);
        e.reserved.assign(r, r + m->desc->appReservedDataSize);
        char text[300];
        // Passed in as the size of the buffer, so it is set before the call.
        uint32_t size = sizeof text;
        m->sender->getAddress(text, &size, &e.senderPort);
        e.senderHost = text;
        break;
    }
    // Other messages are still recorded, with their id alone, which is enough for waitForMessage()
    // and countOf().
    default: break;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    events_.push_back(std::move(e));
    changed_.notify_all();
    // The message is already in the list here, so a test can see it while the handler is held. The
    // wait gives up the mutex, and without that holdReceives(false) could never get in.
    if (id == kMsgReceive) changed_.wait(lock, [this] { return !hold_; });
    return kOk;
}

// Builds the string from the byte range, so zero bytes inside the data are kept.
std::string textOf(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }

}  // namespace nl8test
