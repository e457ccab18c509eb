/*
 * Runs a peer-to-peer session over the transport: hosting, joining, searching, sending, receiving
 * and collecting the answers of a file transfer. The transport calls handler on its own thread,
 * which stores results, queues messages and sets events. The game thread waits for those events or
 * calls pump, which hands the queued messages and player news to the owner. Shared state is
 * guarded by lock_, which is recursive because locked methods call one another. A successful
 * create must come first: it sets ready_, without which hosting, joining, searching and sending do
 * nothing.
 */
#include "network/Netlink/peer_session.h"

#include <algorithm>
#include <cstring>

#include "network/Netlink/peer_info_codec.h"
#include "network/Netlink/run_length.h"
#include "platform/nl8/address.h"
#include "platform/nl8/peer.h"
#include "platform/os/sync.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace nl8 = plat::nl8;

namespace {

// How often a player's information is asked for while the transport says it is still joining.
constexpr int kPeerInfoTries = 20;
// Messages one pump dispatches at most (the rest wait for the next), so a flood cannot hold the
// game thread.
constexpr int kPumpBudget = 4 * kRingSlots;
// How long hosting waits for the transport to report the local player.
constexpr uint32_t kCreationWaitMs = 5000;

// The line is passed as an argument of "%s", so a percent sign in the transport's text is not
// taken for a format.
void transportLog(const char* line) { dbgPrint("%s", line); }

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

PeerSession::PeerSession(PeerSessionOwner* owner) : owner_(owner) { nl8::setLogFunction(transportLog); }

PeerSession::~PeerSession() { close(); }

// Builds things in the order they are needed: the events come before the peer, because the
// transport's thread may want to set them once initialize has registered handler. ready_ is set
// last, so after a failed create it is still 0 and the message handlers ignore what arrives.
int PeerSession::create() {
    Guard guard(lock_);
    if (ready_) return 1;
    if (enumDone_ == nullptr) enumDone_ = plat::os::eventCreate(false);
    if (found_ == nullptr) found_ = plat::os::eventCreate(false);
    if (connected_ == nullptr) connected_ = plat::os::eventCreate(false);
    if (created_ == nullptr) created_ = plat::os::eventCreate(false);
    if (answered_ == nullptr) answered_ = plat::os::eventCreate(false);
    if (enumDone_ == nullptr || found_ == nullptr || connected_ == nullptr || created_ == nullptr ||
        answered_ == nullptr) {
        dbgPrint("Error creating events");
        return 0;
    }
    peer_ = nl8::Peer::create();
    if (peer_ == nullptr) {
        dbgPrint("Error creating Netlink8Peer");
        return 0;
    }
    nl8::Result r = peer_->initialize(this, &PeerSession::handler, nl8::kInitDisableLinkTuning);
    if (nl8::failed(r)) {
        dbgPrint("Error initializing Netlink8Peer <HRESULT: %d>", r);
        return 0;
    }
    nl8::SpCaps caps;
    r = peer_->getSPCaps(nl8::kProviderTcpIp, &caps, 0);
    if (nl8::failed(r)) {
        dbgPrint("Error GetSPCaps <HRESULT: %d>", r);
        return 0;
    }
    // The shortest time findSession waits, twice the span of the transport's default enumeration.
    // A retry interval of 1500 ms with a count of 5, for instance, gives 1500 * 5 * 2 = 15000 ms.
    minimumWait_ = static_cast<int32_t>(caps.defaultEnumRetryInterval * caps.defaultEnumCount * 2);
    deviceAddress_ = nl8::Address::create();
    if (deviceAddress_ == nullptr) {
        dbgPrint("Error creating DeviceAddress <HRESULT: %d>", nl8::kErrOutOfMemory);
        return 0;
    }
    r = deviceAddress_->setSP(nl8::kProviderTcpIp);
    if (nl8::failed(r)) {
        dbgPrint("Error SetSP on DeviceAddress <HRESULT: %d>", r);
        return 0;
    }
    hostAddress_ = nl8::Address::create();
    if (hostAddress_ == nullptr) {
        dbgPrint("Error creating HostAddress <HRESULT: %d>", nl8::kErrOutOfMemory);
        return 0;
    }
    r = hostAddress_->setSP(nl8::kProviderTcpIp);
    if (nl8::failed(r)) {
        dbgPrint("Error SetSP on HostAddress <HRESULT: %d>", r);
        return 0;
    }
    received_.allocate(2 * kRingSlots);
    send_.allocate(kRingSlots, true);
    if (scratch_ == nullptr) scratch_ = static_cast<uint8_t*>(modAlloc(kNetMaxPayload));
    if (scratch_ == nullptr || !send_.enabled() || !received_.enabled()) return 0;
    ready_ = 1;
    return 1;
}

// Works in three steps: under the lock it clears ready_ and releases the queues and addresses,
// then it closes the peer without the lock, then it destroys the events and scratch_. Because
// ready_ goes first, a handler that gets the lock between the steps returns without touching a
// released queue. The events must outlast the peer, since its thread is what sets them.
void PeerSession::close() {
    {
        Guard guard(lock_);
        ready_ = 0;
        sought_ = nullptr;
        enumCallback_ = nullptr;
        requesterIdle();
        send_.release();
        received_.release();
        if (deviceAddress_ != nullptr) deviceAddress_->release();
        if (hostAddress_ != nullptr) hostAddress_->release();
        deviceAddress_ = nullptr;
        hostAddress_ = nullptr;
    }
    // Without the layer's lock: closing joins the transport's thread, whose handler may wait for it.
    if (peer_ != nullptr) {
        peer_->close(0);
        peer_->release();
        peer_ = nullptr;
    }
    Guard guard(lock_);
    for (plat::os::Event** e : {&enumDone_, &found_, &connected_, &created_, &answered_}) {
        if (*e != nullptr) plat::os::eventDestroy(*e);
        *e = nullptr;
    }
    if (scratch_ != nullptr) modFree(scratch_);
    scratch_ = nullptr;
    hostId_ = 0;
    localId_ = 0;
    enumHandle_ = 0;
    connectHandle_ = 0;
}

int PeerSession::publishPeerInfo(const PeerInfo* info) {
    Guard guard(lock_);
    if (!ready_ || info == nullptr) return 0;
    // A null pointer and a size of zero or less both count as no data; the block is then just its
    // 88 bytes and nothing is copied from info->data.
    const int32_t n = info->data != nullptr && info->dataSize > 0 ? info->dataSize : 0;
    auto* block = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(kPeerInfoWireSize + n)));
    if (block == nullptr) return 0;
    peerInfoWrite(*info, info->data, n, block);
    nl8::PlayerInfo player;
    player.infoFlags = nl8::kInfoName | nl8::kInfoData;
    player.name = info->name;
    player.data = block;
    player.dataSize = static_cast<uint32_t>(kPeerInfoWireSize + n);
    // The synchronous flag makes the call finish before it returns, which is why block can be
    // freed right after it.
    const nl8::Result r = peer_->setPeerInfo(&player, nullptr, nullptr, nl8::kSetPeerInfoSync);
    modFree(block);
    if (nl8::failed(r)) {
        dbgPrint("Error SetPeerInfo <HRESULT: %d>", r);
        return 0;
    }
    return 1;
}

// created_ is reset before the transport's host call, so a creation reported during that call is
// not wiped out. The lock is dropped before the wait because handleMessage needs it to set the
// event. A late local player is only logged, and the session still counts as hosted.
int PeerSession::host(SessionRecord* record) {
    {
        Guard guard(lock_);
        if (!ready_) return 0;
        recordLinkDesc(record);
        plat::os::eventReset(created_);
        nl8::Address* devices[1] = {deviceAddress_};
        const nl8::Result r = peer_->host(&record->desc, devices, 1, 0);
        if (nl8::failed(r)) {
            dbgPrint("Error calling Host! <HRESULT: %d>", r);
            return 0;
        }
    }
    // The local player's creation comes from the transport's thread at once: the host knows itself
    // when this returns, as a joiner does after its connect.
    if (!plat::os::eventWait(created_, kCreationWaitMs))
        dbgPrint("The local player of the hosted session is late");
    return 1;
}

int PeerSession::connect(SessionRecord* record) {
    {
        Guard guard(lock_);
        if (!ready_) return 0;
        // Starts as a failure, so connectResult_ reads as success only after a completion message
        // has stored one.
        connectResult_ = nl8::kErrTimedOut;
        plat::os::eventReset(connected_);
        recordLinkDesc(record);
        const nl8::Result r =
            peer_->connect(&record->desc, record->responder, record->responseDevice, &connectHandle_, 0);
        if (nl8::failed(r)) {
            dbgPrint("Error calling Connect! <HRESULT: %d>", r);
            connectResult_ = r;
            return 0;
        }
    }
    // The transport completes every connect (joined, refused or timed out).
    plat::os::eventWait(connected_, plat::os::kWaitInfinite);
    // handleMessage stored the result under this lock before it set connected_, so the value read
    // here belongs to this connect.
    Guard guard(lock_);
    if (nl8::failed(connectResult_)) {
        dbgPrint("Error Join failed! <HRESULT: %d>", connectResult_);
        return 0;
    }
    return 1;
}

void PeerSession::publishApplicationDesc(SessionRecord* record) {
    Guard guard(lock_);
    if (!ready_) return;
    // This changes the caller's own record: its desc is what goes to the transport, with the
    // instance zeroed.
    record->desc.instance = nl8::Guid{};
    recordLinkDesc(record);
    const nl8::Result r = peer_->setApplicationDesc(&record->desc, 0);
    if (nl8::failed(r)) dbgPrint("Error SetApplicationDesc <HRESULT: %d>", r);
}

// Empties what a search fills in, so that a record can be used again without leaking the addresses
// and reserved block of an earlier answer. sessionName and hostAddress are left alone, because
// findSession calls this first and then searches by them. recordLinkDesc comes last, once the
// fields have their new values.
void PeerSession::clearFound(SessionRecord* r) {
    if (r->responder != nullptr) r->responder->release();
    if (r->responseDevice != nullptr) r->responseDevice->release();
    r->responder = nullptr;
    r->responseDevice = nullptr;
    std::memset(r->password, 0, sizeof r->password);
    if (r->reserved != nullptr) modFree(r->reserved);
    r->reserved = nullptr;
    r->reservedSize = 0;
    recordLinkDesc(r);
}

// Starts an enumeration without end towards record->hostAddress and waits until onEnumAnswer has
// filled the record and set found_. The record must stay alive until this returns, since sought_
// lets the transport's thread write into it. The wait is made without the lock, which onEnumAnswer
// needs.
int PeerSession::findSession(SessionRecord* record, int waitMs) {
    {
        Guard guard(lock_);
        if (!ready_) return 0;
        enumCallback_ = nullptr;
        sought_ = record;
        clearFound(record);
        plat::os::eventReset(found_);
        plat::os::eventReset(enumDone_);
        search_ = SearchFacts{};
        nl8::ApplicationDesc desc;
        desc.application = kNetlinkGameId;
        hostAddress_->buildAddress(record->hostAddress, 0);
        const nl8::Result r = peer_->enumHosts(&desc, hostAddress_, deviceAddress_, nl8::kInfinite, 0, 0,
                                               nullptr, &enumHandle_, 0);
        if (nl8::failed(r)) {
            dbgPrint("Error calling EnumHost! <HRESULT: %d>", r);
            // Lets lastSearch tell an address the transport could not use from a search that
            // nobody answered.
            search_.addressUnknown = r == nl8::kErrAddressing;
            sought_ = nullptr;
            return 0;
        }
    }
    // With minimumWait_ at 15000, a waitMs of 2000 still waits 15000, while one of 20000 is kept.
    const int wait = waitMs > minimumWait_ ? waitMs : minimumWait_;
    const bool found = plat::os::eventWait(found_, static_cast<uint32_t>(wait));
    // This enumeration has no count that would end it, so after a time-out it is cancelled here.
    // An answer may still fill the record during the cancel, so its contents count only when the
    // return value is 1.
    if (!found) cancelEnumeration();
    Guard guard(lock_);
    sought_ = nullptr;
    return found ? 1 : 0;
}

PeerSession::SearchFacts PeerSession::lastSearch() {
    Guard guard(lock_);
    return search_;
}

nl8::HostPorts PeerSession::hostPorts() {
    Guard guard(lock_);
    return peer_ != nullptr ? peer_->hostPorts() : nl8::HostPorts{};
}

// Blocks until the transport reports the enumeration complete. Meanwhile onEnumAnswer runs the
// callback on the transport's thread with lock_ held, so a slow callback holds up other users of
// the session. Answers are not compared with earlier ones: a session that answers twice is
// reported twice.
int PeerSession::enumerateSessions(SessionEnumCallback callback) {
    {
        Guard guard(lock_);
        if (!ready_) return 0;
        // onEnumAnswer looks at sought_ first, so a record left there would take the answers meant
        // for the callback.
        sought_ = nullptr;
        enumCallback_ = callback;
        plat::os::eventReset(enumDone_);
        nl8::ApplicationDesc desc;
        desc.application = kNetlinkGameId;
        hostAddress_->buildAddress("", 0);
        const nl8::Result r =
            peer_->enumHosts(&desc, hostAddress_, deviceAddress_, 0, 0, 0, nullptr, &enumHandle_, 0);
        if (nl8::failed(r)) {
            dbgPrint("Error calling EnumHost! <HRESULT: %d>", r);
            enumCallback_ = nullptr;
            return 0;
        }
    }
    // The transport ends every counted enumeration after its count and time-out.
    plat::os::eventWait(enumDone_, plat::os::kWaitInfinite);
    Guard guard(lock_);
    enumCallback_ = nullptr;
    return 1;
}

// Asks the transport to stop the enumeration and waits for its completion, which handleMessage
// turns into enumDone_. The lock is released before the wait because that handler needs it.
void PeerSession::cancelEnumeration() {
    nl8::Result r;
    {
        Guard guard(lock_);
        if (!ready_ || enumHandle_ == 0) return;
        r = peer_->cancelAsyncOperation(enumHandle_, nl8::kCancelEnum);
    }
    // The wait has no time limit, so it is entered only when the transport accepted the cancel;
    // after a refusal there may be no completion to come.
    if (r == nl8::kOk) plat::os::eventWait(enumDone_, plat::os::kWaitInfinite);
}

// Stores a message for a later flush; the transport is called here only when the queue is full and
// has to be emptied to make room. A message that does not fit a slot is counted in refused_ and
// logged, and the caller gets no result.
void PeerSession::queueSend(uint32_t to, uint32_t type, int size, const void* payload, uint32_t flags) {
    Guard guard(lock_);
    if (!ready_) return;
    if (send_.full()) flushSends();
    NetMessageHeader h;
    // While the message waits, this field holds its destination, which flushSends gets back from
    // drain as the player to send to.
    h.sender = to;
    h.marker = kNetMessageMarker;
    h.type = type;
    h.flags = flags;
    h.size = static_cast<uint32_t>(size > 0 ? size : 0);
    if (send_.push(h, 0, static_cast<const uint8_t*>(payload), size) != MessageRing::Push::kStored) {
        ++refused_;
        dbgPrint("A message of type %u and %d bytes does not fit a slot; not sent", type, size);
    }
}

// Takes no lock of its own: its callers hold lock_ and have checked ready_, so peer_ is there to
// send with. sentBytes_ counts what is handed to the transport, not what arrives.
void PeerSession::flushSends() {
    send_.drain(localId_, [this](uint32_t destination, const uint8_t* bytes, int n, uint32_t flags) {
        nl8::BufferDesc buffer;
        buffer.size = static_cast<uint32_t>(n);
        buffer.data = bytes;
        nl8::AsyncHandle handle = 0;
        sentBytes_ += static_cast<uint64_t>(n);
        peer_->sendTo(destination, &buffer, 1, 0, nullptr, &handle, flags);
    });
}

// Does the session's regular work on the game thread: it sends what is queued, dispatches received
// messages until the queue or the budget is used up, then sends again, so that replies queued by
// the owner's handlers need not wait for the next pump. lock_ is not held while the owner is
// called, so its handlers do not hold up the transport's thread and may call back into the
// session.
void PeerSession::pump() {
    if (!ready_) return;
    if (send_.count() > 0) {
        Guard guard(lock_);
        if (!ready_) return;
        flushSends();
    }
    dropLog_.tick();
    refusedLog_.tick();
    int budget = kPumpBudget;
    while (budget > 0 && received_.count() > 0) {
        NetMessageHeader h;
        uint32_t sender = 0;
        const ReceiveQueue::Pop result = received_.pop(&h, &sender, scratch_);
        if (result == ReceiveQueue::Pop::kEmpty) break;
        // Refused messages use up budget too, so a long run of undecodable ones also ends the
        // loop.
        --budget;
        if (result == ReceiveQueue::Pop::kRefused) {
            ++refused_;
            if (refusedLog_.allow())
                dbgPrint("A message of type %u from player %u does not decode; dropped", h.type, sender);
            continue;
        }
        // A player's message carries kNetMessageMarker. News from queueNews has the transport's
        // message id in the same field, and dispatchSystem chooses its case by it.
        if (h.marker == kNetMessageMarker)
            owner_->onMessage(h, sender, scratch_, static_cast<int>(h.size));
        else
            dispatchSystem(h);
        if (!ready_) return;  // a handler closed the session
    }
    if (send_.count() == 0) return;
    Guard guard(lock_);
    if (ready_) flushSends();
}

// Applies queued player news on the game thread. hostId_ and localId_ are brought up to date
// before the owner is called, so a handler that asks the session sees the new state.
void PeerSession::dispatchSystem(const NetMessageHeader& h) {
    const uint32_t player = h.sender;
    switch (h.marker) {
    case nl8::kMsgCreatePlayer:
    case nl8::kMsgPeerInfo: playerInfo(player); break;
    case nl8::kMsgDestroyPlayer: {
        // Both roles are worked out before the ids are cleared, because the owner is told what the
        // player was. The test against 0 keeps an unset id from matching.
        const bool wasHost = player != 0 && player == hostId_;
        const bool wasLocal = player != 0 && player == localId_;
        if (wasHost) {
            hostId_ = 0;
            Guard guard(lock_);
            // storeFileAnswer accepts answers from hostId_ alone, so a transfer cannot go on once
            // that host is gone; going idle frees it and wakes whoever waits for it.
            requesterIdle();
        }
        if (wasLocal) localId_ = 0;
        owner_->onPlayerDestroyed(player, wasHost, wasLocal);
        break;
    }
    case nl8::kMsgHostMigrate: {
        // From here answers of the former host are refused, so the transfer begun with it is
        // dropped as well.
        hostId_ = player;
        {
            Guard guard(lock_);
            requesterIdle();
        }
        owner_->onHostMigrated(player);
        break;
    }
    case nl8::kMsgTerminateSession: {
        {
            Guard guard(lock_);
            requesterIdle();
        }
        owner_->onSessionTerminated();
        break;
    }
    default: break;
    }
}

// Asks the transport twice: first without a buffer, where kErrBufferTooSmall is the expected
// result and brings the size, then with a buffer of that size. While the player is still
// connecting, the first question is repeated up to 20 times with a 1 ms sleep after each, which
// holds up pump for that long. Any other result ends the method without a call to the owner.
void PeerSession::playerInfo(uint32_t player) {
    if (peer_ == nullptr) return;
    uint32_t size = 0;
    nl8::Result r = nl8::kErrConnecting;
    for (int tries = 0; tries < kPeerInfoTries; ++tries) {
        r = peer_->getPeerInfo(player, nullptr, &size, 0);
        if (r != nl8::kErrConnecting) break;
        plat::os::sleepMs(1);
    }
    if (r == nl8::kErrConnecting)
        dbgPrint("Player %u is still joining; its information is left for later", player);
    if (r != nl8::kErrBufferTooSmall) return;
    auto* buffer = static_cast<uint8_t*>(modAlloc(size));
    if (buffer == nullptr) return;
    std::memset(buffer, 0, size);
    auto* info = reinterpret_cast<nl8::PlayerInfo*>(buffer);
    info->size = sizeof(nl8::PlayerInfo);
    r = peer_->getPeerInfo(player, info, &size, 0);
    if (r == nl8::kOk) {
        const bool local = (info->playerFlags & nl8::kPlayerLocal) != 0;
        const bool host = (info->playerFlags & nl8::kPlayerHost) != 0;
        // The roles come from the transport's flags and are stored before the block is checked, so
        // a player with a malformed block is still known as local or host.
        if (local) localId_ = player;
        if (host) hostId_ = player;
        PeerInfo block;
        if (peerInfoRead(static_cast<const uint8_t*>(info->data), info->dataSize, &block)) {
            // The id inside the block is whatever the sending machine wrote there; the transport's
            // own id replaces it before the owner sees it.
            block.transportId = player;
            // block.data points into the information held by buffer, which is freed below, so the
            // owner has to copy what it wants to keep.
            owner_->onPlayerInfo(player, local, host, &block);
        } else {
            ++refused_;
            if (refusedLog_.allow())
                dbgPrint("The information of player %u (%u bytes) does not hold a player block; refused",
                         player, info->dataSize);
        }
    }
    modFree(buffer);
}

void PeerSession::deviceAddressText(char* out, int size) {
    if (out == nullptr || size <= 0) return;
    out[0] = 0;
    Guard guard(lock_);
    if (!ready_ || deviceAddress_ == nullptr) return;
    uint32_t n = static_cast<uint32_t>(size);
    deviceAddress_->getAddress(out, &n, nullptr);
    // Whatever getAddress wrote, and whether or not it succeeded, the text ends within size bytes.
    out[size - 1] = 0;
}

// A static function, since the transport calls it with a plain pointer; context is the session
// that create passed to initialize.
nl8::Result PeerSession::handler(void* context, uint32_t id, void* message) {
    static_cast<PeerSession*>(context)->handleMessage(id, message);
    return nl8::kOk;
}

// Runs on the transport's thread. Player news is queued rather than acted on, so the owner hears
// of it from pump. Each case that uses session state takes the lock and checks ready_, itself or
// in the method it calls, because close may be under way.
void PeerSession::handleMessage(uint32_t id, void* message) {
    switch (id) {
    case nl8::kMsgAsyncOpComplete: {
        Guard guard(lock_);
        // Other operations, such as sends, have handles too; comparing with enumHandle_ keeps
        // their completion from ending a wait for the enumeration.
        if (ready_ && static_cast<nl8::MsgAsyncOpComplete*>(message)->handle == enumHandle_)
            plat::os::eventSet(enumDone_);
        break;
    }
    case nl8::kMsgConnectComplete: {
        Guard guard(lock_);
        if (!ready_) break;
        connectResult_ = static_cast<nl8::MsgConnectComplete*>(message)->result;
        plat::os::eventSet(connected_);
        break;
    }
    case nl8::kMsgCreatePlayer:
    case nl8::kMsgDestroyPlayer:
    case nl8::kMsgHostMigrate:
    case nl8::kMsgPeerInfo: {
        uint32_t player = 0;
        if (id == nl8::kMsgCreatePlayer) player = static_cast<nl8::MsgCreatePlayer*>(message)->player;
        if (id == nl8::kMsgDestroyPlayer) player = static_cast<nl8::MsgDestroyPlayer*>(message)->player;
        if (id == nl8::kMsgHostMigrate) player = static_cast<nl8::MsgHostMigrate*>(message)->newHost;
        if (id == nl8::kMsgPeerInfo) player = static_cast<nl8::MsgPeerInfo*>(message)->player;
        // Queued before created_ is set, so when host wakes up the creation is already waiting for
        // pump.
        queueNews(id, player);
        if (id == nl8::kMsgCreatePlayer) {
            Guard guard(lock_);
            if (ready_) plat::os::eventSet(created_);
        }
        break;
    }
    case nl8::kMsgTerminateSession: queueNews(id, 0); break;
    case nl8::kMsgEnumHostsResponse: onEnumAnswer(static_cast<nl8::MsgEnumHostsResponse*>(message)); break;
    case nl8::kMsgReceive: onReceive(static_cast<nl8::MsgReceive*>(message)); break;
    default: break;
    }
}

// Checks the length and header of a peer's message before anything is stored, then sends it one of
// two ways: to the file requester or into the receive queue. The payload is still encoded here;
// pump or storeFileAnswer decodes it.
void PeerSession::onReceive(const nl8::MsgReceive* m) {
    if (m->dataSize < static_cast<uint32_t>(kNetHeaderSize)) {
        ++refused_;
        if (refusedLog_.allow())
            dbgPrint("A message of %u bytes from player %u, shorter than a header, refused", m->dataSize,
                     m->sender);
        return;
    }
    const NetMessageHeader h = netReadHeader(m->data);
    const uint32_t size = m->dataSize - kNetHeaderSize;
    // The size in the header must equal the bytes that really follow it: with 30 bytes after the
    // header, only h.size 30 passes. The marker test also keeps a peer's message from being taken
    // for player news, which pump tells apart by this field alone.
    if (h.marker != kNetMessageMarker || h.size != size || size > static_cast<uint32_t>(kNetMaxPayload)) {
        ++refused_;
        if (refusedLog_.allow())
            dbgPrint("A message header from player %u refused (marker %08X, size %u, %u bytes after it)",
                     m->sender, h.marker, h.size, size);
        return;
    }
    // The answers and blocks of the file transfer go to the requester at once.
    if (h.type == kNetAnnounceAnswer || h.type == kNetQueryAnswer || h.type == kNetBlock ||
        h.type == kNetBlockRefused) {
        // Going round the queue lets a thread that blocks in waitForAnswer get its answer without
        // pump having to run.
        storeFileAnswer(h, m->sender, m->data + kNetHeaderSize, static_cast<int>(size));
        return;
    }
    queueReceive(h, m->sender, m->data + kNetHeaderSize, static_cast<int>(size));
}

void PeerSession::queueReceive(const NetMessageHeader& h, uint32_t sender, const uint8_t* payload, int size) {
    Guard guard(lock_);
    if (!ready_) return;
    const ReceiveQueue::Pushed pushed = received_.push(h, sender, payload, size);
    // The message dropped need not be the one just pushed, so the log below takes its type and
    // sender from the push result.
    if (!pushed.dropped) return;
    const uint32_t n = ++dropped_;
    if (dropLog_.allow())
        dbgPrint(
            "The receive queue is full: a message of type %u from player %u, who holds the most, dropped "
            "(%u so far)",
            pushed.droppedType, pushed.droppedSender, n);
}

void PeerSession::queueNews(uint32_t marker, uint32_t player) {
    Guard guard(lock_);
    if (!ready_) return;
    if (!received_.pushNews(marker, player))
        dbgPrint("No memory for the news of player %u (message %08X); lost", player, marker);
}

// Serves both kinds of search: findSession when sought_ is set, otherwise enumerateSessions
// through enumCallback_. Names are compared in their raw form, while the escaped copy goes to
// lists and logs. The lock is held throughout, so findSession cannot clear sought_ while its
// record is being filled.
void PeerSession::onEnumAnswer(const nl8::MsgEnumHostsResponse* a) {
    Guard guard(lock_);
    if (!ready_) return;
    const char* name = a->desc->sessionName != nullptr ? a->desc->sessionName : "";
    // The name as lists and logs show it: another machine's text, its control characters escaped.
    char shown[kRecordTextSize];
    strEscapeControls(shown, name, sizeof shown);
    const auto* reservedBytes = static_cast<const uint8_t*>(a->desc->appReservedData);
    const int32_t reservedSize = static_cast<int32_t>(a->desc->appReservedDataSize);
    ReservedInfo info;
    const bool hasReserved = reservedBytes != nullptr && reservedSize > 0;
    // An answer without a reserved block is accepted and its fields are reported as 0 or null; one
    // whose block does not parse is refused for both kinds of search.
    if (hasReserved && !reservedRead(reservedBytes, reservedSize, &info)) {
        ++refused_;
        if (refusedLog_.allow())
            dbgPrint("An answer for the session \"%s\" with a malformed reserved block (%d bytes) refused",
                     shown, reservedSize);
        return;
    }
    if (sought_ != nullptr) {
        SessionRecord* r = sought_;
        // A record with no name takes the first session that is not the lobby. With a name, the
        // match is exact, including upper and lower case.
        const bool match = r->sessionName[0] == 0 ? std::strcmp(name, kLobbySessionName) != 0
                                                  : std::strcmp(r->sessionName, name) == 0;
        if (!match) {
            // Another session answered: what a player who mistyped the name may want to read.
            ++search_.otherAnswers;
            std::vector<std::string>& games = search_.otherGames;
            // Each name is kept once and only kGamesKept of them, while otherAnswers counts
            // repeated answers as well and so may be larger than the list.
            if (std::strcmp(name, kLobbySessionName) != 0 && games.size() < SearchFacts::kGamesKept &&
                std::find(games.begin(), games.end(), shown) == games.end())
                games.emplace_back(shown);
            return;
        }
        clearFound(r);
        // The message's addresses belong to the transport, so the record takes duplicates of its
        // own, which clearFound releases later.
        r->responder = a->sender->duplicate();
        r->responseDevice = a->device->duplicate();
        // The struct copy brings along pointers that lead into the message, such as sessionName.
        // That is why recordLinkDesc is called again below, after the record has its own name and
        // reserved bytes.
        r->desc = *a->desc;
        strCopy(r->sessionName, name, sizeof r->sessionName);
        uint32_t n = sizeof r->hostAddress;
        if (a->sender->getAddress(r->hostAddress, &n, nullptr) != nl8::kOk) r->hostAddress[0] = 0;
        if (hasReserved) {
            r->reserved = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(reservedSize)));
            if (r->reserved != nullptr) {
                std::memcpy(r->reserved, reservedBytes, static_cast<size_t>(reservedSize));
                r->reservedSize = reservedSize;
            }
        }
        recordLinkDesc(r);
        // The enumeration may go on answering; with sought_ cleared, a later answer cannot
        // overwrite the record the caller is about to use.
        sought_ = nullptr;
        plat::os::eventSet(found_);
        return;
    }
    if (enumCallback_ == nullptr || std::strcmp(name, kLobbySessionName) == 0) return;
    char address[kRecordTextSize] = {};
    uint32_t n = sizeof address;
    if (a->sender->getAddress(address, &n, nullptr) != nl8::kOk) address[0] = 0;
    SessionInfo s{};
    // The texts and data given to the callback are temporary copies, freed as soon as it returns,
    // so it must copy what it keeps.
    char* version = hasReserved ? strDuplicate(info.version) : nullptr;
    char* nameCopy = strDuplicate(shown);
    char* addressCopy = strDuplicate(address);
    void* data = nullptr;
    if (hasReserved && info.dataSize > 0) {
        data = modAlloc(static_cast<size_t>(info.dataSize));
        if (data != nullptr) std::memcpy(data, info.data, static_cast<size_t>(info.dataSize));
    }
    s.version = version;
    s.name = nameCopy;
    s.hostAddress = addressCopy;
    s.password = nullptr;
    s.passwordFlag = hasReserved ? info.passwordFlag : 0;
    s.gameType = hasReserved ? info.gameType : 0;
    s.status = hasReserved ? info.status : 0;
    s.data = data;
    // Follows the pointer rather than the block: when the copy could not be allocated the size is
    // 0, so the callback never gets a size without data.
    s.dataSize = data != nullptr ? info.dataSize : 0;
    s.maxPlayers = static_cast<int32_t>(a->desc->maxPlayers);
    s.currentPlayers = static_cast<int32_t>(a->desc->currentPlayers);
    enumCallback_(&s);
    strFree(&version);
    strFree(&nameCopy);
    strFree(&addressCopy);
    if (data != nullptr) modFree(data);
}

// --- The file requester ---------------------------------------------------------------------------

void PeerSession::freeDownload() {
    // Takes no lock, as its callers hold it. The pointers and the block count are cleared
    // together, so a block that arrives afterwards is turned away by storeFileAnswer.
    if (requester_.buffer != nullptr) modFree(requester_.buffer);
    if (requester_.received != nullptr) modFree(requester_.received);
    requester_.buffer = nullptr;
    requester_.received = nullptr;
    requester_.blockCount = 0;
    requester_.downloadSize = 0;
}

// Drops any transfer and returns the requester to rest, with -1 standing for no request and no
// download. Setting answered_ wakes a thread in waitForAnswer, which can then see state 0 instead
// of waiting out its time.
void PeerSession::requesterIdle() {
    Guard guard(lock_);
    requester_.state = 0;
    requester_.request = -1;
    requester_.downloadId = -1;
    requester_.query.request = -1;
    freeDownload();
    if (answered_ != nullptr) plat::os::eventSet(answered_);
}

void PeerSession::requesterBegin(int32_t request) {
    Guard guard(lock_);
    requester_.state = 1;
    requester_.request = request;
}

int32_t PeerSession::requesterState() {
    Guard guard(lock_);
    return requester_.state;
}

void PeerSession::requesterSetState(int32_t state) {
    Guard guard(lock_);
    requester_.state = state;
}

// Gives 0 as long as the stored answer belongs to another request; after that 2 when its same
// field is set and 3 when it is not.
int32_t PeerSession::requesterAnnounced(int32_t request) {
    Guard guard(lock_);
    if (requester_.announce.request != request) return 0;
    return requester_.announce.same != 0 ? 2 : 3;
}

bool PeerSession::requesterQueried(int32_t request, NetQueryAnswerMsg* out) {
    Guard guard(lock_);
    // The request number keeps an answer to an earlier query from being taken for this one.
    if (requester_.query.request != request) return false;
    *out = requester_.query;
    return true;
}

bool PeerSession::requesterStartDownload(int32_t fileId, int32_t size) {
    Guard guard(lock_);
    freeDownload();
    // Rounds up to whole blocks: if kBlockBytes were 1000, a size of 2500 would give 3 blocks and
    // a buffer of 3000 bytes. The sum is made in 64 bits because a size near the int32_t limit
    // would overflow.
    const int32_t blocks = static_cast<int32_t>((static_cast<int64_t>(size) + NetBlockMsg::kBlockBytes - 1) /
                                                NetBlockMsg::kBlockBytes);
    const size_t bytes = static_cast<size_t>(blocks) * NetBlockMsg::kBlockBytes;
    requester_.buffer = static_cast<uint8_t*>(modAlloc(bytes));
    requester_.received = static_cast<int32_t*>(modAlloc(static_cast<size_t>(blocks) * sizeof(int32_t)));
    if (requester_.buffer == nullptr || requester_.received == nullptr) {
        dbgPrint("No memory for a download of %d bytes", size);
        freeDownload();
        return false;
    }
    std::memset(requester_.buffer, 0, bytes);
    std::memset(requester_.received, 0, static_cast<size_t>(blocks) * sizeof(int32_t));
    requester_.blockCount = blocks;
    requester_.downloadSize = size;
    // From here storeFileAnswer accepts blocks of this file; those of an earlier download no
    // longer match.
    requester_.downloadId = fileId;
    return true;
}

bool PeerSession::requesterHasBlock(int32_t block) {
    Guard guard(lock_);
    return requester_.received != nullptr && block >= 0 && block < requester_.blockCount &&
           requester_.received[block] != 0;
}

bool PeerSession::requesterComplete() {
    Guard guard(lock_);
    // Without this test, having no download would look complete, since the loop over zero blocks
    // finds nothing missing.
    if (requester_.received == nullptr) return false;
    for (int32_t i = 0; i < requester_.blockCount; ++i)
        if (requester_.received[i] == 0) return false;
    return true;
}

// A true result says only that something changed: an answer was stored or the requester went idle.
// The caller has to look at the requester's state to learn which. The event is waited for without
// the lock, because storeFileAnswer holds it when it sets the event.
bool PeerSession::waitForAnswer(uint32_t ms) {
    plat::os::Event* event = nullptr;
    {
        Guard guard(lock_);
        event = answered_;
    }
    if (event == nullptr) {
        // With no event to wait for, sleeping the same time keeps a caller that polls in a loop
        // from spinning.
        plat::os::sleepMs(ms);
        return false;
    }
    return plat::os::eventWait(event, ms);
}

// Runs on the transport's thread and decodes into a local buffer before taking the lock. An answer
// must then come from the host and fit its type before it changes the requester.
void PeerSession::storeFileAnswer(const NetMessageHeader& h, uint32_t sender, const uint8_t* encoded,
                                  int size) {
    uint8_t payload[NetBlockMsg::kSize + 1];
    const int n = size > 0 ? rleDecode(encoded, static_cast<size_t>(size), payload, sizeof payload) : 0;
    Guard guard(lock_);
    if (!ready_) return;
    // Only the current host answers; a header naming another player than the sender is refused.
    if (sender == 0 || sender != hostId_ || (h.sender != 0 && h.sender != sender)) {
        ++refused_;
        if (refusedLog_.allow())
            dbgPrint("A file transfer answer of type %u from player %u, who does not host, ignored", h.type,
                     sender);
        return;
    }
    if (n < 0 || !netPayloadFits(h.type, payload, n)) {
        ++refused_;
        if (refusedLog_.allow())
            dbgPrint("A file transfer answer of type %u with %d bytes from player %u refused", h.type, size,
                     sender);
        return;
    }
    switch (h.type) {
    case kNetAnnounceAnswer: NetAnnounceAnswerMsg::read(payload, n, &requester_.announce); break;
    case kNetQueryAnswer: NetQueryAnswerMsg::read(payload, n, &requester_.query); break;
    case kNetBlock: {
        NetBlockMsg m;
        if (!NetBlockMsg::read(payload, n, &m)) return;
        // Blocks of another file, numbers out of range and blocks already held are dropped without
        // waking anyone. The range tests must stay ahead of the received lookup, which uses
        // m.block as its index.
        if (requester_.buffer == nullptr || m.fileId != requester_.downloadId || m.block < 0 ||
            m.block >= requester_.blockCount || requester_.received[m.block] != 0)
            return;
        // A whole block is copied even for the last one, which is why requesterStartDownload
        // rounds the buffer up. Block 2 starts at 2 * kBlockBytes.
        std::memcpy(requester_.buffer + static_cast<size_t>(m.block) * NetBlockMsg::kBlockBytes, m.data,
                    NetBlockMsg::kBlockBytes);
        requester_.received[m.block] = 1;
        break;
    }
    default: return;  // a refused block changes nothing
    }
    plat::os::eventSet(answered_);
}
