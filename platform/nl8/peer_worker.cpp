// The worker thread of a peer: one poll over every socket, the timers of enumerations, connects and
// keep-alives, and the handler's calls (always with the peer's lock released).
//
// Each round of the poll loop gives every socket a bounded share: a link is read once (at most a
// buffer), a datagram socket and the listening socket take a few at most. A peer that sends faster
// than this machine reads only fills its own link's buffers; the other links, the enumeration
// answers, the keep-alives and the time-outs have their turn in every round, and the frames of each
// link reach the handler in the order they came.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/nl8/peer_impl.h"
#include "platform/os/sync.h"

namespace plat::nl8 {

// A 32-bit millisecond count wraps after about 49.7 days, so times are compared through the signed
// difference of msSince, never with < directly.
uint32_t nowMs() { return plat::os::monotonicMs(); }

namespace {

// Datagrams read from one socket, and links accepted, in one round.
constexpr int kDatagramsPerRound = 64;
constexpr int kAcceptsPerRound = 64;
// How long the listening socket rests when the process is out of descriptors.
constexpr uint32_t kAcceptPauseMs = 100;

// Takes address and port in host byte order, as the rest of the peer keeps them, and converts them
// here for the socket calls.
sockaddr_in socketAddress(uint32_t ipv4, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ipv4);
    a.sin_port = htons(port);
    return a;
}

// The part of a time-out still to run, for poll (at least 0).
void earliest(uint32_t& wait, uint32_t now, uint32_t at) {
    // The arguments are the other way round than in the expiry checks, to give the time still
    // left. With now 1200 and a wait of 1000, a time of 1500 lowers the wait to 300, and one of
    // 1100, already past, lowers it to 0.
    const int32_t left = msSince(at, now);
    const uint32_t w = left <= 0 ? 0u : static_cast<uint32_t>(left);
    if (w < wait) wait = w;
}

}  // namespace

// Interrupts the worker's poll. Only the first call since the worker last woke writes to the
// descriptor; the others find the flag set and return.
void PeerImpl::wake() {
    if (wakeFd_ < 0 || wakePending_.exchange(true)) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void PeerImpl::queue(PendingMessage m) { messages_.push_back(std::move(m)); }

// Hands over the messages in the order they were queued. Each is taken off the list before the
// lock is released, as the handler may call the peer and queue more, which the loop then finds.
// Callers must look up players and links again afterwards.
void PeerImpl::drain(std::unique_lock<std::mutex>& lock) {
    while (!messages_.empty()) {
        PendingMessage m = std::move(messages_.front());
        messages_.pop_front();
        lock.unlock();
        deliver(m);
        // The message's references to its addresses are dropped only now, after the handler has
        // returned.
        if (m.sender) m.sender->release();
        if (m.device) m.device->release();
        lock.lock();
    }
}

// Runs without the lock, which is possible because the message owns what the handler is shown.
// Pointers passed on, such as the session name or the received bytes, last only until the handler
// returns.
void PeerImpl::deliver(PendingMessage& m) {
    switch (m.id) {
    case kMsgAsyncOpComplete: {
        MsgAsyncOpComplete msg;
        msg.handle = m.handle;
        msg.context = m.context;
        msg.result = m.result;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgConnectComplete: {
        MsgConnectComplete msg;
        msg.handle = m.handle;
        msg.result = m.result;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgCreatePlayer: {
        MsgCreatePlayer msg;
        msg.player = m.player;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgDestroyPlayer: {
        MsgDestroyPlayer msg;
        msg.player = m.player;
        msg.reason = m.value;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgHostMigrate: {
        MsgHostMigrate msg;
        msg.newHost = m.player;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgPeerInfo: {
        MsgPeerInfo msg;
        msg.player = m.player;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgTerminateSession: {
        MsgTerminateSession msg;
        msg.reason = m.result;
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgReceive: {
        MsgReceive msg;
        msg.sender = m.player;
        msg.data = m.data.data();
        msg.dataSize = static_cast<uint32_t>(m.data.size());
        handler_(context_, m.id, &msg);
        break;
    }
    case kMsgEnumHostsResponse: {
        ApplicationDesc desc;
        desc.flags = m.desc.flags;
        desc.instance = m.desc.instance;
        desc.application = m.application;
        desc.maxPlayers = m.desc.maxPlayers;
        desc.currentPlayers = m.desc.currentPlayers;
        desc.sessionName = m.desc.name.c_str();
        // Empty reserved data is passed as a null pointer with size 0.
        desc.appReservedData = m.desc.reserved.empty() ? nullptr : m.desc.reserved.data();
        desc.appReservedDataSize = static_cast<uint32_t>(m.desc.reserved.size());
        MsgEnumHostsResponse msg;
        msg.sender = m.sender;
        msg.device = m.device;
        msg.desc = &desc;
        msg.roundTripMs = m.roundTripMs;
        msg.context = m.context;
        handler_(context_, m.id, &msg);
        break;
    }
    default: break;
    }
}

// A round has a fixed order: timers, released frames, sending, closing, messages, then poll and
// reading. Timers come first because they append keep-alives and mark links dead, which the next
// steps then send and close in the same round.
void PeerImpl::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<pollfd> fds;
    std::vector<Link*> polledLinks;
    while (!stop_) {
        const uint32_t wait = runTimers(nowMs());
        tickLogLimits();
        // Links whose held frames were released (by index: the handler may add links meanwhile).
        for (size_t i = 0; i < links_.size() && !stop_; ++i) {
            Link* l = links_[i].get();
            if (!l->resume || l->dead) continue;
            // Cleared before the frames are handled, so that a new release during the handler's
            // calls is not lost.
            l->resume = false;
            processFrames(lock, *l);
        }
        // Sending comes before closing so that a refusal goes out first: once its last byte is
        // sent the link is marked dead, and the next line closes it.
        flushLinks();
        closeDeadLinks();
        if (!messages_.empty()) {
            // The handler runs with the lock released (it may call the peer back); what it did is
            // flushed before the next poll.
            drain(lock);
            continue;
        }
        fds.clear();
        polledLinks.clear();
        // Always at index 0. The sections after it (listening and answer sockets, enumerations,
        // links) are told apart by the start indexes noted between them, so the order of filling
        // and of reading must match.
        fds.push_back({wakeFd_, POLLIN, 0});
        const size_t firstFixed = fds.size();
        // Left out during the rest after running out of descriptors, as a waiting connection would
        // make poll return at once.
        if (listenFd_ >= 0 && !acceptResting_) fds.push_back({listenFd_, POLLIN, 0});
        if (answerFd_ >= 0) fds.push_back({answerFd_, POLLIN, 0});
        const size_t firstEnum = fds.size();
        for (Enumeration& e : enumerations_) fds.push_back({e.fd, POLLIN, 0});
        const size_t firstLink = fds.size();
        for (auto& l : links_) {
            short events = 0;
            if (l->stage == Link::kConnecting) {
                // A non-blocking connect is reported as writable when it is over, whether it
                // succeeded or failed.
                events = POLLOUT;
            } else {
                // A paused link is not read, so its data waits in the system's buffers and TCP
                // slows the sender down.
                if (!l->paused) events |= POLLIN;
                if (l->pending() > 0) events |= POLLOUT;
            }
            fds.push_back({l->fd, events, 0});
            // links_ can grow before the results are looked at, as by acceptLinks below, so each
            // result is matched through this parallel list.
            polledLinks.push_back(l.get());
        }
        // Held during poll, the lock would block the peer's other callers for up to the whole
        // wait.
        lock.unlock();
        const int n = poll(fds.data(), fds.size(), static_cast<int>(wait));
        lock.lock();
        if (stop_) break;
        // After a time-out or an interrupted poll there is nothing to read, and the next round
        // runs the timers.
        if (n <= 0) continue;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            // Reading empties the descriptor, which would otherwise stay readable and end every
            // poll at once. Clearing the flag lets the next wake() write again.
            [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
            wakePending_ = false;
        }
        for (size_t i = firstFixed; i < firstEnum; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == listenFd_) acceptLinks();
            if (fds[i].fd == answerFd_) answerEnumerations();
        }
        for (size_t i = firstEnum; i < firstLink; ++i) {
            if (fds[i].revents == 0) continue;
            // Found by descriptor and not by index, because the list may have changed while the
            // lock was released.
            for (Enumeration& e : enumerations_)
                if (e.fd == fds[i].fd) readEnumeration(e);
        }
        // stop_ is tested for each link since readLink can call the handler, during which the peer
        // may be stopped.
        for (size_t i = firstLink; i < fds.size() && !stop_; ++i) {
            Link* l = polledLinks[i - firstLink];
            const short re = fds[i].revents;
            if (re == 0 || l->dead) continue;
            if (l->stage == Link::kConnecting) {
                int err = 0;
                socklen_t len = sizeof err;
                // Fetches the outcome of the connect. A failed link keeps the stage kConnecting,
                // by which lostLink tells "no connection" from "connection lost".
                getsockopt(l->fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0 || (re & (POLLERR | POLLHUP))) {
                    l->dead = true;
                    l->deadReason = kDestroyNormal;
                } else {
                    linkConnected(*l);
                }
                continue;
            }
            // Hang-ups and errors go to readLink as well: recv gives what is left of the data
            // first, then the end or the error that closes the link. Room to write needs no action
            // here, as flushLinks runs in the next round.
            if (re & (POLLIN | POLLHUP | POLLERR)) readLink(lock, *l);
        }
        drain(lock);
    }
    // After the stop, each enumeration and connect still open is completed as cancelled, so the
    // handler gets an end for every handle.
    finishOutstanding();
    drain(lock);
}

// Does what is due and returns the milliseconds until the next thing is, at most 1000, as the
// time-out for poll.
uint32_t PeerImpl::runTimers(uint32_t now) {
    uint32_t wait = 1000;
    for (size_t i = 0; i < enumerations_.size();) {
        Enumeration& e = enumerations_[i];
        if (e.remaining > 0 && msSince(now, e.nextSendMs) >= 0) {
            sendEnumeration(e, now);
            if (e.remaining != kInfinite) --e.remaining;
            e.nextSendMs = now + e.retryMs;
            // After the last send the enumeration stays open for one more retry interval plus the
            // time-out. With 3 sends, a retry of 500 and a time-out of 1000, it sends at 0, 500
            // and 1000 and ends at 2500. An infinite count is not lowered and so never gets here.
            if (e.remaining == 0) e.endMs = now + e.retryMs + e.timeoutMs;
        }
        if (e.remaining == 0 && msSince(now, e.endMs) >= 0) {
            // This erases entry i and the next one moves into its place, so the index is not
            // advanced.
            finishEnumeration(i, kOk);
            continue;
        }
        earliest(wait, now, e.remaining > 0 ? e.nextSendMs : e.endMs);
        ++i;
    }
    if (acceptResting_) {
        if (msSince(now, acceptRestUntilMs_) >= 0)
            acceptResting_ = false;
        else
            earliest(wait, now, acceptRestUntilMs_);
    }
    if (connecting_) {
        // One deadline covers the whole join. On failure completeConnect marks all links dead, and
        // the loop below passes over them.
        if (msSince(now, connect_.deadlineMs) >= 0)
            completeConnect(kErrTimedOut);
        else
            earliest(wait, now, connect_.deadlineMs);
    }
    for (auto& l : links_) {
        if (l->dead) continue;
        if (l->stage != Link::kEstablished) {
            // Set when the link was opened or accepted and not extended by data, so a slow
            // handshake or a parked link cannot hold its place for long.
            if (msSince(now, l->deadlineMs) >= 0) {
                l->dead = true;
                l->deadReason = kDestroyConnectionLost;
            } else {
                earliest(wait, now, l->deadlineMs);
            }
            continue;
        }
        // The silence of a paused link is not judged, as it is this side that does not read.
        if (!l->paused) {
            if (msSince(now, l->lastRecvMs) >= static_cast<int32_t>(settings_.keepAliveTimeoutMs)) {
                if (silentPlayers_.allow())
                    logLine("nl8: player %u silent for %u ms; its link is lost", l->player,
                            settings_.keepAliveTimeoutMs);
                l->dead = true;
                l->deadReason = kDestroyConnectionLost;
                continue;
            }
            earliest(wait, now, l->lastRecvMs + settings_.keepAliveTimeoutMs);
        }
        if (settings_.keepAliveMs > 0) {
            // A keep-alive is needed only when nothing was sent for the interval and nothing waits
            // to go. Setting lastSendMs now starts the next interval even before flushLinks sends
            // the frame. An interval of 0 turns keep-alives off.
            if (msSince(now, l->lastSendMs) >= static_cast<int32_t>(settings_.keepAliveMs) &&
                l->pending() == 0) {
                wire::appendKeepAlive(l->out);
                l->lastSendMs = now;
            }
            earliest(wait, now, l->lastSendMs + settings_.keepAliveMs);
        }
    }
    // Announced players that never linked up are forgotten.
    for (auto it = players_.begin(); it != players_.end();) {
        PlayerState& p = it->second;
        if (!p.created && p.link == nullptr && it->first != localId_ && p.announcedUntilMs != 0 &&
            msSince(now, p.announcedUntilMs) >= 0 && !connecting_) {
            it = players_.erase(it);
            continue;
        }
        ++it;
    }
    return wait;
}

// Sends as much as the socket takes. What was sent stays in the buffer with outSent marking it: if
// 600 of 1000 bytes go, the next send starts at 600. False means only that the link died.
bool PeerImpl::flushLink(Link& link) {
    while (link.pending() > 0) {
        const ssize_t n =
            ::send(link.fd, link.out.data() + link.outSent, link.pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The socket's buffer is full; the rest waits until poll reports the link writable.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            link.dead = true;
            link.deadReason = kDestroyNormal;
            return false;
        }
        link.outSent += static_cast<size_t>(n);
        link.lastSendMs = nowMs();
    }
    link.out.clear();
    link.outSent = 0;
    // Clearing keeps the memory for reuse, so a buffer that grew large in a burst is asked to give
    // it back.
    if (link.out.capacity() > 4 * kCongestedBytes) link.out.shrink_to_fit();
    if (link.closeAfterFlush) link.dead = true;
    return true;
}

// Links still connecting are passed over, as they cannot send yet. The second branch closes a link
// whose refusal has already gone out completely.
void PeerImpl::flushLinks() {
    for (auto& l : links_)
        if (!l->dead && l->stage != Link::kConnecting && l->pending() > 0)
            flushLink(*l);
        else if (!l->dead && l->closeAfterFlush && l->pending() == 0)
            l->dead = true;
}

// One read of at most a buffer (the largest frame): what else waits is read in the next round, after
// the other links and the timers had theirs.
void PeerImpl::readLink(std::unique_lock<std::mutex>& lock, Link& link) {
    // Room for a whole frame of the largest size is added behind what is there, so a partly
    // received frame can always be completed.
    const size_t room = wire::kFrameHeader + wire::kMaxFrameBody;
    if (link.in.size() < link.inUsed + room) link.in.resize(link.inUsed + room);
    ssize_t n = 0;
    do {
        n = ::recv(link.fd, link.in.data() + link.inUsed, room, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // 0 means that the other side closed its end; a negative value here is a real error. Both lose
    // the link with the same reason.
    if (n <= 0) {
        link.dead = true;
        link.deadReason = kDestroyNormal;
        return;
    }
    link.inUsed += static_cast<size_t>(n);
    // Any bytes count as a sign of life, not only keep-alives, so a busy link needs none.
    link.lastRecvMs = nowMs();
    processFrames(lock, link);
}

// Runs once per round. A limiter added to the peer must be entered in this list too, or it is
// never ticked.
void PeerImpl::tickLogLimits() {
    for (plat::os::LogLimiter* limiter :
         {&refusedRequests_, &refusedAnswers_, &badHeaders_, &refusedFrames_, &refusedLinks_, &refusedJoins_,
          &notFromHost_, &silentPlayers_, &unreachablePlayers_, &crowdedLinks_})
        limiter->tick();
}

// Takes connections until none waits or the round's share is used up; the rest stay in the
// backlog, and poll reports the socket again.
void PeerImpl::acceptLinks() {
    for (int i = 0; i < kAcceptsPerRound; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const int fd =
            accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: the waiting link stays in the backlog and the listening socket stays
            // readable, so the loop leaves it alone a while instead of spinning on it.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                acceptRestUntilMs_ = nowMs() + kAcceptPauseMs, acceptResting_ = true;
            return;
        }
        const int on = 1;
        // Sends small frames at once instead of holding them back to be joined with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Makes room before the new link is added, so the one given up is an older link and never
        // the newcomer.
        closeOldestWaitingLink();
        auto link = std::make_unique<Link>();
        link->fd = fd;
        link->role = Link::kIncoming;
        link->stage = Link::kHandshake;
        link->ipv4 = ntohl(from.sin_addr.s_addr);
        const uint32_t now = nowMs();
        link->lastRecvMs = link->lastSendMs = now;
        link->deadlineMs = now + settings_.connectTimeoutMs;
        links_.push_back(std::move(link));
    }
}

// Bounds the accepted links that have not finished their handshake, parked ones included. When
// kMaxWaitingLinks of them wait, the oldest is marked dead. It is closed in the next round, but as
// dead links are not counted, the next call sees the lower number at once.
void PeerImpl::closeOldestWaitingLink() {
    Link* oldest = nullptr;
    int waiting = 0;
    for (auto& l : links_) {
        const bool incoming =
            l->role == Link::kIncoming || l->role == Link::kJoinIn || l->role == Link::kMeshIn;
        if (l->dead || !incoming || l->stage == Link::kEstablished) continue;
        ++waiting;
        if (oldest == nullptr) oldest = l.get();  // links_ keeps the order they came in
    }
    if (waiting < kMaxWaitingLinks || oldest == nullptr) return;
    if (crowdedLinks_.allow())
        logLine("nl8: a link from %s that had not finished its handshake closed: %d links wait",
                Address::ipText(oldest->ipv4).c_str(), waiting);
    oldest->dead = true;
    oldest->deadReason = kDestroyNormal;
}

void PeerImpl::answerEnumerations() {
    // One byte more than the largest datagram: recvfrom cuts off what does not fit, and without
    // the extra byte an oversized request would look like one of exactly the allowed size.
    uint8_t buffer[wire::kMaxDatagram + 1];
    for (int i = 0; i < kDatagramsPerRound; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(answerFd_, buffer, sizeof buffer, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        wire::EnumRequest request;
        if (!wire::decodeEnumRequest(buffer, static_cast<size_t>(n), &request)) {
            if (refusedRequests_.allow())
                logLine("nl8: an enumeration request of %zd bytes from %s refused", n,
                        Address::ipText(ntohl(from.sin_addr.s_addr)).c_str());
            continue;
        }
        // Only the host answers, and only for its own game.
        if (state_ != SessionState::kInSession || hostId_ != localId_ || request.application != application_)
            continue;
        wire::EnumResponse response;
        // Sent back unchanged, as readEnumeration drops answers that carry another id than its
        // own.
        response.requestId = request.requestId;
        // The request came in on a UDP port, but joins go to the listening TCP port, which the
        // asker can learn only from here.
        response.tcpPort = listenPort_;
        response.application = application_;
        response.desc = currentDesc();
        const std::vector<uint8_t> bytes = wire::encodeEnumResponse(response);
        sendto(answerFd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), len);
    }
}

// Every repeat carries the same request id, so a late answer to an earlier send still counts.
// Answers are not merged: a host that answers three sends is reported three times.
void PeerImpl::sendEnumeration(Enumeration& e, uint32_t) {
    wire::EnumRequest request;
    request.requestId = e.requestId;
    request.application = e.application;
    const std::vector<uint8_t> bytes = wire::encodeEnumRequest(request);
    for (const auto& [ipv4, port] : e.targets) {
        const sockaddr_in to = socketAddress(ipv4, port);
        // Unreachable targets (no broadcast route) are skipped quietly.
        sendto(e.fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }
}

void PeerImpl::readEnumeration(Enumeration& e) {
    uint8_t buffer[wire::kMaxDatagram + 1];
    for (int i = 0; i < kDatagramsPerRound; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(e.fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        wire::EnumResponse response;
        if (!wire::decodeEnumResponse(buffer, static_cast<size_t>(n), &response)) {
            if (refusedAnswers_.allow())
                logLine("nl8: an enumeration answer of %zd bytes from %s refused", n,
                        Address::ipText(ntohl(from.sin_addr.s_addr)).c_str());
            continue;
        }
        if (response.requestId != e.requestId || response.application != e.application) continue;
        PendingMessage m;
        m.id = kMsgEnumHostsResponse;
        m.context = e.context;
        m.sender = Address::create();
        m.device = Address::create();
        if (m.sender == nullptr || m.device == nullptr) {
            // One of the two may have been created, so whichever exists is released before the
            // answer is dropped.
            if (m.sender) m.sender->release();
            if (m.device) m.device->release();
            continue;
        }
        m.sender->setSP(kProviderTcpIp);
        // The host's address is taken from the datagram itself, but the port from the answer, so
        // the result can be used to join.
        m.sender->buildAddress(Address::ipText(ntohl(from.sin_addr.s_addr)).c_str(), response.tcpPort);
        m.device->setSP(kProviderTcpIp);
        m.device->buildAddress("", 0);
        m.application = response.application;
        m.desc = std::move(response.desc);
        m.roundTripMs = static_cast<uint32_t>(msSince(nowMs(), e.startMs));
        queue(std::move(m));
    }
}

// The completion is queued behind the answers already waiting, so it is the last the handler hears
// of this enumeration. The entry is erased at the end, since the message is filled from it;
// indexes above it move down by one.
void PeerImpl::finishEnumeration(size_t index, Result result) {
    Enumeration& e = enumerations_[index];
    if (e.fd >= 0) ::close(e.fd);
    PendingMessage m;
    m.id = kMsgAsyncOpComplete;
    m.handle = e.handle;
    m.context = e.context;
    m.result = result;
    queue(std::move(m));
    enumerations_.erase(enumerations_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PeerImpl::closeDeadLinks() {
    // Losing a link can mark others (a session that ends): go on until none is left.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < links_.size(); ++i) {
            if (!links_[i]->dead) continue;
            // Taken out of the list first, because lostLink may walk links_ and must not meet this
            // one. The local pointer keeps the Link alive during the call, as lostLink compares
            // its address with those the players hold.
            std::unique_ptr<Link> link = std::move(links_[i]);
            links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
            ::close(link->fd);
            link->fd = -1;
            lostLink(*link);
            again = true;
            // The search starts again from the front, as lostLink may have marked links that were
            // already passed.
            break;
        }
    }
}

// Works from the back, so that erasing an enumeration moves no other. Both kinds end with
// kErrUserCancel through their usual completion messages, which run() then delivers.
void PeerImpl::finishOutstanding() {
    while (!enumerations_.empty()) finishEnumeration(enumerations_.size() - 1, kErrUserCancel);
    if (connecting_) completeConnect(kErrUserCancel);
}

// Starts a connect and returns without waiting; run() finishes it through linkConnected. The link
// belongs to links_, and the returned pointer is good until the link is closed. Null means that no
// link was added.
Link* PeerImpl::openLink(uint32_t ipv4, uint16_t port, Link::Role role) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logLine("nl8: no socket (%s)", std::strerror(errno));
        return nullptr;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in to = socketAddress(ipv4, port);
    // EINPROGRESS is the normal answer of a non-blocking connect. One that succeeds at once takes
    // the same path, as poll reports it writable in the next round.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0 && errno != EINPROGRESS) {
        ::close(fd);
        return nullptr;
    }
    auto link = std::make_unique<Link>();
    link->fd = fd;
    link->role = role;
    link->stage = Link::kConnecting;
    link->ipv4 = ipv4;
    const uint32_t now = nowMs();
    link->lastRecvMs = link->lastSendMs = now;
    link->deadlineMs = now + settings_.connectTimeoutMs;
    links_.push_back(std::move(link));
    return links_.back().get();
}

bool PeerImpl::openListener() {
    if (listenFd_ >= 0) return true;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Port 0 lets the system choose a free port. getsockname reads back which one, and the peer
    // passes it on in join requests and enumeration answers.
    const sockaddr_in any = socketAddress(INADDR_ANY, 0);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) < 0 || listen(fd, 64) < 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) < 0) {
        hostError_ = errno;
        logLine("nl8: no listening socket (%s)", std::strerror(errno));
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    listenPort_ = ntohs(bound.sin_port);
    return true;
}

// Tries the ports of the range in turn with one socket. With a first port of 6000 and a count of 3
// these are 6000, 6001 and 6002, and the first that can be bound is kept in answerPort_.
bool PeerImpl::openAnswerSocket() {
    if (answerFd_ >= 0) return true;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        hostError_ = errno;
        logLine("nl8: no enumeration socket (%s)", std::strerror(errno));
        return false;
    }
    // Two hosts never answer on one port: a port that another session (or program) holds is skipped.
    int firstError = 0;
    for (uint32_t i = 0; i < settings_.portCount; ++i) {
        const auto port = static_cast<uint16_t>(settings_.port + i);
        const sockaddr_in at = socketAddress(INADDR_ANY, port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) {
            answerFd_ = fd;
            answerPort_ = port;
            if (i > 0)
                logLine(
                    "nl8: UDP port %u cannot be opened (%s); this session answers enumerations on port %u",
                    settings_.port, std::strerror(firstError), port);
            return true;
        }
        // The first port's error is kept apart for the log line, while hostError_ holds that of
        // the latest failure. It stays set when a later port works.
        if (i == 0) firstError = errno;
        hostError_ = errno;
    }
    logLine("nl8: no UDP port from %u to %u can be opened (%s); enumerations cannot find this session",
            settings_.port, settings_.port + settings_.portCount - 1, std::strerror(hostError_));
    ::close(fd);
    return false;
}

// Takes the lock itself, so it must not be called by code that holds it. An answering port of 0
// means that no answer socket is open.
HostPorts PeerImpl::hostPorts() {
    std::lock_guard<std::mutex> lock(mutex_);
    HostPorts ports;
    ports.first = static_cast<uint16_t>(settings_.port);
    ports.last = static_cast<uint16_t>(settings_.port + settings_.portCount - 1);
    ports.answering = answerFd_ >= 0 ? answerPort_ : 0;
    ports.error = hostError_;
    return ports;
}

// Puts the session's state back to idle, but leaves links_ and the enumerations alone. Callers
// deal with the links themselves, by marking them dead or by closing them. References into
// players_ are no longer valid afterwards.
void PeerImpl::endSession() {
    players_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    listenPort_ = 0;
    if (answerFd_ >= 0) ::close(answerFd_);
    answerFd_ = -1;
    answerPort_ = 0;
    state_ = SessionState::kIdle;
    localId_ = hostId_ = nextId_ = 0;
    std::memset(key_, 0, sizeof key_);
    desc_ = wire::SessionDesc{};
    // The password is wiped, not only released.
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
    std::fill(connect_.password.begin(), connect_.password.end(), '\0');
    connect_.password.clear();
}

// Closes and frees the links at once, without lostLink and so without messages to the handler. No
// pointer to a Link may be in use when this is called.
void PeerImpl::resetSession() {
    endSession();
    for (auto& l : links_)
        if (l->fd >= 0) ::close(l->fd);
    links_.clear();
    connect_ = PendingConnect{};
    connecting_ = false;
}

}  // namespace plat::nl8
