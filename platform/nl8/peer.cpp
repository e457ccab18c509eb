/*
 * Turns the application's calls into changes of the shared session state and leaves waiting,
 * timing and delivery to the worker thread. The public object checks addresses and handles, then
 * forwards to its implementation, which checks the arguments, takes the one lock and tests whether
 * the peer is initialised and in the right state. Work is left in a link's output buffer, the list
 * of enumerations or the message queue, and wake() then tells the worker. Slow operations return
 * kPending and report their end through the handler. A session can begin only after initialize and
 * only from the idle state; close stops the worker before it takes the state apart, after which
 * initialize may follow again.
 */
#include "platform/nl8/peer.h"

#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "platform/nl8/peer_impl.h"
#include "platform/nl8/sha256.h"

namespace plat::nl8 {

// --- Peer: the public object over its implementation --------------------------------------------

Peer* Peer::create() { return create(settingsFromEnvironment()); }

// Both allocations report failure as null instead of throwing. The implementation belongs to the
// Peer once that exists; until then it has to be deleted here.
Peer* Peer::create(const Settings& settings) {
    PeerImpl* impl = new (std::nothrow) PeerImpl(settings);
    if (impl == nullptr) return nullptr;
    Peer* peer = new (std::nothrow) Peer(impl);
    if (peer == nullptr) delete impl;
    return peer;
}

Peer::~Peer() { delete impl_; }

// Frees the object, so the pointer must not be used afterwards. The close here clears the
// initialised flag, so the implementation's destructor does not close a second time.
void Peer::release() {
    if (impl_->initialized()) impl_->close();
    delete this;
}

Result Peer::initialize(void* context, MessageHandler handler, uint32_t) {
    return impl_->initialize(context, handler);
}

// Needs an initialised peer, although the values come from the settings and constants and not from
// a session.
Result Peer::getSPCaps(const Guid& provider, SpCaps* caps, uint32_t) {
    if (caps == nullptr) return kErrInvalidParam;
    if (!impl_->initialized()) return kErrNotInitialized;
    if (provider != kProviderTcpIp) return kErrUnsupported;
    const Settings& s = impl_->settings();
    *caps = SpCaps{};
    caps->numThreads = 1;
    caps->defaultEnumCount = s.enumCount;
    caps->defaultEnumRetryInterval = s.enumRetryMs;
    caps->defaultEnumTimeout = s.enumTimeoutMs;
    caps->maxEnumPayloadSize = 0;
    caps->buffersPerThread = 1;
    // The same 256 KiB limit beyond which sendTo drops messages without kSendGuaranteed for a
    // link.
    caps->systemBufferSize = static_cast<uint32_t>(kCongestedBytes);
    return kOk;
}

// The devices are only checked for a provider and do not reach the implementation, so they do not
// choose a network interface. With a count of 0 the array may be null.
Result Peer::host(const ApplicationDesc* desc, Address* const* devices, uint32_t deviceCount, uint32_t) {
    for (uint32_t i = 0; i < deviceCount; ++i)
        if (devices == nullptr || devices[i] == nullptr || !devices[i]->hasProvider()) return kErrAddressing;
    return impl_->host(desc);
}

Result Peer::connect(const ApplicationDesc* desc, const Address* host, const Address* device,
                     AsyncHandle* handle, uint32_t) {
    if (device != nullptr && !device->hasProvider()) return kErrAddressing;
    return impl_->connect(desc, host, handle);
}

Result Peer::enumHosts(const ApplicationDesc* desc, const Address* host, const Address* device,
                       uint32_t count, uint32_t retryMs, uint32_t timeoutMs, void* context,
                       AsyncHandle* handle, uint32_t) {
    if (device != nullptr && !device->hasProvider()) return kErrAddressing;
    return impl_->enumHosts(desc, host, count, retryMs, timeoutMs, context, handle);
}

Result Peer::cancelAsyncOperation(AsyncHandle handle, uint32_t) { return impl_->cancel(handle); }

// A send has no completion message and nothing to cancel, so the handle is set to 0; handles of
// real operations start at 1. The time-out and the context are not used.
Result Peer::sendTo(PlayerId to, const BufferDesc* buffers, uint32_t count, uint32_t, void*,
                    AsyncHandle* handle, uint32_t flags) {
    if (handle != nullptr) *handle = 0;
    return impl_->sendTo(to, buffers, count, flags);
}

Result Peer::setPeerInfo(const PlayerInfo* info, void*, AsyncHandle* handle, uint32_t) {
    if (handle != nullptr) *handle = 0;
    return impl_->setPeerInfo(info);
}

Result Peer::getPeerInfo(PlayerId player, PlayerInfo* out, uint32_t* size, uint32_t) {
    return impl_->getPeerInfo(player, out, size);
}

Result Peer::setApplicationDesc(const ApplicationDesc* desc, uint32_t) {
    return impl_->setApplicationDesc(desc);
}

Result Peer::close(uint32_t) { return impl_->close(); }

HostPorts Peer::hostPorts() { return impl_->hostPorts(); }

// --- The calls ------------------------------------------------------------------------------------

namespace {

// Null counts as fitting, so callers must handle it themselves. The limit leaves out the
// terminator: with max 4, "abcd" passes and "abcde" does not.
bool textWithin(const char* text, size_t max) { return text == nullptr || std::strlen(text) <= max; }

// Shared by host, connect and setApplicationDesc. enumHosts does without it, as it reads only the
// application from the description.
bool validDesc(const ApplicationDesc* desc) {
    return desc != nullptr && desc->size == sizeof(ApplicationDesc) &&
           textWithin(desc->sessionName, kMaxSessionName) && textWithin(desc->password, kMaxPassword) &&
           desc->appReservedDataSize <= kMaxReservedData &&
           (desc->appReservedDataSize == 0 || desc->appReservedData != nullptr);
}

}  // namespace

PeerImpl::PeerImpl(const Settings& settings) : settings_(settings) {}

PeerImpl::~PeerImpl() {
    if (initialized_) close();
}

Result PeerImpl::initialize(void* context, MessageHandler handler) {
    // Held until the return, so other calls that take the lock find the peer either not
    // initialised or complete, with its worker running.
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialized_) return kErrAlreadyInitialized;
    if (handler == nullptr) return kErrInvalidParam;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        logLine("nl8: no wake-up descriptor (%s)", std::strerror(errno));
        return kErrGeneric;
    }
    context_ = context;
    handler_ = handler;
    // An earlier close left this true; it must be reset before the new thread starts, or that
    // thread would be told to stop at once.
    stop_ = false;
    // std::thread throws when the system gives no thread. The descriptor is then closed and set
    // back to -1, so a later initialize can start afresh.
    try {
        worker_ = std::thread([this] { run(); });
    } catch (...) {
        ::close(wakeFd_);
        wakeFd_ = -1;
        return kErrOutOfMemory;
    }
    initialized_ = true;
    return kOk;
}

Result PeerImpl::host(const ApplicationDesc* desc) {
    if (!validDesc(desc)) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    if (state_ != SessionState::kIdle) return kErrAlreadyConnected;
    // Cleared first, so that an error kept from an earlier attempt is not reported for this one.
    hostError_ = 0;
    if (!openListener()) return kErrAddressing;
    // The listener is open from here on, so failures leave through endSession and not by a plain
    // return.
    if (!openAnswerSocket()) {
        endSession();
        return kErrAddressing;
    }
    application_ = desc->application;
    desc_ = wire::SessionDesc{};
    // Other flag bits of the caller are dropped and so never become part of the session's
    // description.
    desc_.flags = desc->flags & (kSessionMigrateHost | kSessionRequirePassword);
    desc_.maxPlayers = desc->maxPlayers;
    desc_.name = desc->sessionName != nullptr ? desc->sessionName : "";
    if (desc->appReservedDataSize > 0) {
        const auto* r = static_cast<const uint8_t*>(desc->appReservedData);
        desc_.reserved.assign(r, r + desc->appReservedDataSize);
    }
    password_ = (desc_.flags & kSessionRequirePassword) && desc->password != nullptr ? desc->password : "";
    // Instance and key are drawn anew for each session, so neither carries over from one hosted
    // earlier by the same peer.
    if (!randomBytes(desc_.instance.bytes, 16) || !randomBytes(key_, sizeof key_)) {
        endSession();
        return kErrGeneric;
    }
    // Ids start at a random place, so that ids of an earlier session are not taken for this one's.
    uint32_t base = 0;
    randomBytes(&base, sizeof base);
    // Gives an id from 0x00100000 to 0x3FFFFFFF. For example, a base of 0x3FF00005 leaves the
    // remainder 5 and gives 0x00100005.
    localId_ = 0x00100000u + (base % 0x3FF00000u);
    hostId_ = localId_;
    // Counting starts just above the host's own id. The order of ids matters, since the lowest
    // remaining one takes over when a host is lost.
    nextId_ = localId_ + 1;
    // The entry's link stays null, which is how the broadcast loops pass over the local player.
    PlayerState& self = players_[localId_];
    self.id = localId_;
    self.name = localName_;
    self.data = localData_;
    self.listenPort = listenPort_;
    state_ = SessionState::kInSession;
    queueCreate(self);
    wake();
    return kOk;
}

Result PeerImpl::connect(const ApplicationDesc* desc, const Address* host, AsyncHandle* handle) {
    if (!validDesc(desc) || host == nullptr || handle == nullptr || desc->instance.isNull())
        return kErrInvalidParam;
    if (!host->hasProvider()) return kErrAddressing;
    uint32_t ipv4 = 0;
    // Unlike in enumHosts, port 0 is refused, because a join needs one exact port. The name is
    // resolved before the lock is taken, so a slow lookup does not hold up the worker.
    if (host->port() == 0 || !host->resolve(&ipv4)) return kErrAddressing;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    if (state_ != SessionState::kIdle) return kErrAlreadyConnected;
    if (!openListener()) return kErrAddressing;
    Link* link = openLink(ipv4, host->port(), Link::kJoinOut);
    if (link == nullptr) {
        endSession();
        return kErrAddressing;
    }
    connect_ = PendingConnect{};
    // The handle is stored for the caller while the lock is still held, so it is in place before
    // the worker can take the lock and report the result.
    connect_.handle = nextHandle_++;
    connect_.deadlineMs = nowMs() + settings_.connectTimeoutMs;
    connect_.password = desc->password != nullptr ? desc->password : "";
    connect_.application = desc->application;
    connect_.instance = desc->instance;
    connect_.hostLink = link;
    connecting_ = true;
    state_ = SessionState::kJoining;
    application_ = desc->application;
    *handle = connect_.handle;
    wake();
    return kPending;
}

// Builds the whole list of targets before it takes the lock, then hands the entry to the worker,
// which sends the requests. Several enumerations can run side by side, in any session state.
Result PeerImpl::enumHosts(const ApplicationDesc* desc, const Address* host, uint32_t count, uint32_t retryMs,
                           uint32_t timeoutMs, void* context, AsyncHandle* handle) {
    if (desc == nullptr || handle == nullptr || host == nullptr) return kErrInvalidParam;
    if (!host->hasProvider()) return kErrAddressing;
    Enumeration e;
    e.application = desc->application;
    e.context = context;
    e.remaining = count == 0 ? settings_.enumCount : count;
    e.retryMs = retryMs == 0 ? settings_.enumRetryMs : retryMs;
    e.timeoutMs = timeoutMs == 0 ? settings_.enumTimeoutMs : timeoutMs;
    std::vector<uint32_t> addresses;
    if (host->host().empty()) {
        addresses = {0x7F000001u, 0xFFFFFFFFu};
    } else {
        uint32_t ipv4 = 0;
        if (!host->resolve(&ipv4)) return kErrAddressing;
        addresses = {ipv4};
    }
    for (uint32_t a : addresses) {
        if (host->port() != 0) {
            e.targets.emplace_back(a, host->port());
            continue;
        }
        // Without a port, each address is paired with every port of the range. An empty host and a
        // range of 3 ports give 2 x 3 = 6 targets.
        for (uint32_t i = 0; i < settings_.portCount; ++i)
            e.targets.emplace_back(a, static_cast<uint16_t>(settings_.port + i));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    e.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (e.fd < 0) {
        logLine("nl8: no enumeration socket (%s)", std::strerror(errno));
        return kErrAddressing;
    }
    const int on = 1;
    // Linux refuses to send to a broadcast address from a socket without this option.
    setsockopt(e.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    randomBytes(&e.requestId, sizeof e.requestId);
    e.handle = nextHandle_++;
    e.startMs = nowMs();
    // Makes the first request due at once; the retry interval only spaces the later ones.
    e.nextSendMs = e.startMs;
    *handle = e.handle;
    enumerations_.push_back(std::move(e));
    wake();
    return kPending;
}

// Enumerations and connects draw their handles from the same counter, so the handle alone tells
// which operation is meant.
Result PeerImpl::cancel(AsyncHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    for (size_t i = 0; i < enumerations_.size(); ++i) {
        if (enumerations_[i].handle == handle) {
            // Returns straight after this call, since the index may no longer fit once the entry
            // is finished.
            finishEnumeration(i, kErrUserCancel);
            wake();
            return kOk;
        }
    }
    // The flag is needed beside the handle: before the first connect the stored handle is 0, and a
    // cancel of 0 would match it.
    if (connecting_ && connect_.handle == handle) {
        completeConnect(kErrUserCancel);
        wake();
        return kOk;
    }
    return kErrInvalidHandle;
}

// Copies the bytes into the links' buffers or a queued message before it returns, so the caller
// may reuse its buffers at once. kOk means accepted, not delivered: a message dropped for
// congestion returns it too.
Result PeerImpl::sendTo(PlayerId to, const BufferDesc* buffers, uint32_t count, uint32_t flags) {
    if (count > 0 && buffers == nullptr) return kErrInvalidParam;
    // Summed in 64 bits so that large sizes cannot wrap: two buffers of 0x80000000 bytes would add
    // up to 0 in 32 bits and pass the limit.
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (buffers[i].size > 0 && buffers[i].data == nullptr) return kErrInvalidParam;
        total += buffers[i].size;
    }
    if (total > kMaxSendSize) return kErrDataTooLarge;
    const uint32_t size = static_cast<uint32_t>(total);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    if (state_ != SessionState::kInSession) return kErrNotConnected;
    bool woke = false;
    auto toLink = [&](Link& link) {
        if (link.dead) return;
        // Tests what already waits, not the new message: at exactly 262144 bytes one more is still
        // queued, so a link can exceed the limit by one message. Since other messages leave here,
        // only guaranteed ones reach the check for a lost link.
        if (!(flags & kSendGuaranteed) && link.pending() > kCongestedBytes) return;
        if (link.pending() > kLostBytes) {
            // Only marks the link; it is not closed or removed here, because the caller may be
            // walking through the players whose entries point to it.
            link.dead = true;
            link.deadReason = kDestroyConnectionLost;
            logLine("nl8: player %u reads nothing; its link is dropped", link.player);
        } else {
            wire::appendData(link.out, buffers, count, size);
        }
        woke = true;
    };
    auto loopBack = [&] {
        PendingMessage m;
        m.id = kMsgReceive;
        m.player = localId_;
        m.data.resize(size);
        uint8_t* p = m.data.data();
        for (uint32_t i = 0; i < count; ++i) {
            // An empty buffer may have a null pointer, which must not reach memcpy.
            if (buffers[i].size == 0) continue;
            std::memcpy(p, buffers[i].data, buffers[i].size);
            p += buffers[i].size;
        }
        queue(std::move(m));
        woke = true;
    };
    if (to == kAllPlayers) {
        for (auto& [id, p] : players_)
            if (p.created && p.link != nullptr) toLink(*p.link);
        if (!(flags & kSendNoLoopback)) loopBack();
    } else if (to == localId_) {
        loopBack();
    } else {
        auto it = players_.find(to);
        // Players who are announced but not yet created cannot be addressed, which matches what
        // the application knows from its creation messages.
        if (it == players_.end() || !it->second.created || it->second.link == nullptr)
            return kErrInvalidPlayer;
        toLink(*it->second.link);
    }
    if (woke) wake();
    return kOk;
}

// Works before a session too: name and data are then only stored, and host copies them into the
// local player's entry. close clears both, so they must be set again after a new initialize.
Result PeerImpl::setPeerInfo(const PlayerInfo* info) {
    if (info == nullptr || info->size != sizeof(PlayerInfo)) return kErrInvalidParam;
    if ((info->infoFlags & kInfoName) && !textWithin(info->name, kMaxPlayerName)) return kErrDataTooLarge;
    if ((info->infoFlags & kInfoData) &&
        (info->dataSize > kMaxPlayerData || (info->dataSize > 0 && !info->data)))
        return info->dataSize > kMaxPlayerData ? kErrDataTooLarge : kErrInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    // A null name with the flag set empties the name; without the flag the old name stays. The
    // data follows the same rule with a size of 0.
    if (info->infoFlags & kInfoName) localName_ = info->name != nullptr ? info->name : "";
    if (info->infoFlags & kInfoData) {
        const auto* d = static_cast<const uint8_t*>(info->data);
        localData_.assign(d, d + info->dataSize);
    }
    if (state_ != SessionState::kInSession) return kOk;
    PlayerState& self = players_[localId_];
    self.name = localName_;
    self.data = localData_;
    // Carries both name and data even when only one of them changed.
    wire::PeerInfoFrame frame{localName_, localData_};
    for (auto& [id, p] : players_)
        if (p.created && p.link != nullptr && !p.link->dead) wire::appendPeerInfo(p.link->out, frame);
    PendingMessage m;
    m.id = kMsgPeerInfo;
    m.player = localId_;
    queue(std::move(m));
    wake();
    return kOk;
}

// Usually called twice: first with a null buffer to learn the size, then with one that is large
// enough. The size can grow between the calls when the player changes its information, so the
// second call may also return kErrBufferTooSmall.
Result PeerImpl::getPeerInfo(PlayerId player, PlayerInfo* out, uint32_t* size) {
    if (size == nullptr) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    if (state_ == SessionState::kIdle) return kErrNotConnected;
    auto it = players_.find(player);
    if (it == players_.end()) return kErrInvalidPlayer;
    const PlayerState& p = it->second;
    if (!p.created) return kErrConnecting;
    // The record, the name with its terminator, then the data. For "Ann" and 5 bytes of data that
    // is the record's size + 3 + 1 + 5, with the data starting 4 bytes behind the record.
    const uint32_t needed = static_cast<uint32_t>(sizeof(PlayerInfo) + p.name.size() + 1 + p.data.size());
    if (out == nullptr || *size < needed) {
        *size = needed;
        return kErrBufferTooSmall;
    }
    *size = needed;
    char* name = reinterpret_cast<char*>(out) + sizeof(PlayerInfo);
    std::memcpy(name, p.name.c_str(), p.name.size() + 1);
    uint8_t* data = reinterpret_cast<uint8_t*>(name + p.name.size() + 1);
    if (!p.data.empty()) std::memcpy(data, p.data.data(), p.data.size());
    out->size = sizeof(PlayerInfo);
    out->infoFlags = kInfoName | kInfoData;
    // Points into the caller's own buffer, so name and data live as long as that buffer and must
    // not be freed separately.
    out->name = name;
    out->data = p.data.empty() ? nullptr : data;
    out->dataSize = static_cast<uint32_t>(p.data.size());
    out->playerFlags = (player == localId_ ? kPlayerLocal : 0u) | (player == hostId_ ? kPlayerHost : 0u);
    return kOk;
}

// Replaces the description as a whole, except for the session's instance and game, which stay as
// host set them. Reserved data of size 0 therefore removes the old data.
Result PeerImpl::setApplicationDesc(const ApplicationDesc* desc) {
    if (!validDesc(desc)) return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return kErrNotInitialized;
    if (state_ != SessionState::kInSession) return kErrNotConnected;
    if (hostId_ != localId_) return kErrNotHost;
    desc_.flags = desc->flags & (kSessionMigrateHost | kSessionRequirePassword);
    desc_.maxPlayers = desc->maxPlayers;
    desc_.name = desc->sessionName != nullptr ? desc->sessionName : "";
    const auto* r = static_cast<const uint8_t*>(desc->appReservedData);
    desc_.reserved.assign(r, r + desc->appReservedDataSize);
    // Without the flag the password is forgotten. With the flag and a null password the current
    // one stays, so a host can change the name without giving the password again.
    if (!(desc_.flags & kSessionRequirePassword))
        password_.clear();
    else if (desc->password != nullptr)
        password_ = desc->password;
    const wire::SessionDesc d = currentDesc();
    for (auto& [id, p] : players_)
        if (p.created && p.link != nullptr && !p.link->dead) wire::appendAppDesc(p.link->out, d);
    wake();
    return kOk;
}

// Works in two locked parts with the join between them. The lock must be free during the join, or
// a worker waiting for it could never finish. A second close returns kErrNotInitialized.
Result PeerImpl::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!initialized_) return kErrNotInitialized;
        stop_ = true;
    }
    wake();
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // The worker has ended by now, so nothing else reads the sockets or delivers messages while
    // they are cleared.
    resetSession();
    for (Enumeration& e : enumerations_)
        if (e.fd >= 0) ::close(e.fd);
    enumerations_.clear();
    // Messages still queued are dropped without a call to the handler. Their addresses are plain
    // pointers that no destructor releases, so it is done by hand.
    for (PendingMessage& m : messages_) {
        if (m.sender) m.sender->release();
        if (m.device) m.device->release();
    }
    messages_.clear();
    localName_.clear();
    localData_.clear();
    // The leading colons pick the system call; a plain close would name this method.
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
    wakePending_ = false;
    initialized_ = false;
    handler_ = nullptr;
    return kOk;
}

}  // namespace plat::nl8
