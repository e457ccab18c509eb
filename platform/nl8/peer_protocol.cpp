// What the frames of a link do: joining (hello, challenge, password proof, accept or refusal, the
// players already there), linking up with every player, and the frames of an established link
// (messages, keep-alives, player information, the session's description, announced players);
// players lost and the host's succession.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/nl8/peer_impl.h"
#include "platform/nl8/sha256.h"

namespace plat::nl8 {
namespace {

// The address is in host byte order, so the top byte is the first part: 0x7F000001 >> 24 is 0x7F,
// or 127. The whole 127 block counts, not just one address.
bool isLoopback(uint32_t ipv4) { return (ipv4 >> 24) == 127; }

// The name is found by position, so the table must stay in the numeric order of the wire kinds. It
// holds names for 0 to 13; a kind of 14 or more gives "?" instead of reading past the end. Only
// the log uses it.
const char* frameName(uint8_t kind) {
    static const char* const kNames[] = {"?",          "join hello",  "challenge",    "join request",
                                         "refusal",    "accept",      "player entry", "player joined",
                                         "mesh hello", "mesh accept", "peer info",    "description",
                                         "data",       "keep-alive"};
    return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "?";
}

}  // namespace

// Frames are taken from the front of the link's buffer while pos moves along, and what was not
// consumed is moved to the front once, at the end. With 100 bytes holding two frames of 40, pos
// ends at 80 and the last 20 bytes stay for the next read to complete.
void PeerImpl::processFrames(std::unique_lock<std::mutex>& lock, Link& link) {
    size_t pos = 0;
    // Both flags are tested again after each frame, because handling one can pause or kill the
    // link. Frames behind a pause stay in the buffer until run() sees the link's resume flag.
    while (!link.dead && !link.paused) {
        wire::Frame f;
        const wire::FrameStatus status = wire::nextFrame(link.in.data() + pos, link.inUsed - pos, &f);
        if (status == wire::FrameStatus::kNeedMore) break;
        if (status == wire::FrameStatus::kBad) {
            if (badHeaders_.allow())
                logLine("nl8: a bad frame header from %s; the link is closed",
                        Address::ipText(link.ipv4).c_str());
            link.dead = true;
            break;
        }
        // The frame counts as consumed before it is handled, so it is never met twice, whatever
        // its handler does to the link.
        pos += f.consumed;
        if (!handleFrame(lock, link, f)) {
            if (refusedFrames_.allow())
                logLine("nl8: a %s frame of %u bytes refused from %s; the link is closed", frameName(f.kind),
                        f.contentSize, Address::ipText(link.ipv4).c_str());
            link.dead = true;
            break;
        }
    }
    if (pos > 0) {
        std::memmove(link.in.data(), link.in.data() + pos, link.inUsed - pos);
        link.inUsed -= pos;
    }
}

// The stage is looked at before the role: once established, a link is treated alike whichever side
// opened it. False means the frame has no place here, and processFrames then closes the link.
bool PeerImpl::handleFrame(std::unique_lock<std::mutex>& lock, Link& link, const wire::Frame& f) {
    if (link.stage == Link::kEstablished) return onEstablished(lock, link, f);
    switch (link.role) {
    case Link::kIncoming: return onIncoming(link, f);
    case Link::kJoinIn: return onJoinRequest(link, f);
    case Link::kJoinOut: return onJoinOut(link, f);
    case Link::kMeshOut: return onMeshOut(link, f);
    default: return false;  // a parked link says nothing until it is answered
    }
}

// Called by run() when a non-blocking connect has succeeded; the side that opened the link speaks
// first. A joiner takes its values from connect_, as application_, key_ and localId_ are filled in
// only by the host's accept. A mesh link uses those accepted values.
void PeerImpl::linkConnected(Link& link) {
    link.stage = Link::kHandshake;
    if (link.role == Link::kJoinOut) {
        wire::JoinHello hello;
        hello.application = connect_.application;
        hello.instance = connect_.instance;
        wire::appendJoinHello(link.out, hello);
    } else {
        wire::MeshHello hello;
        hello.application = application_;
        hello.instance = desc_.instance;
        std::memcpy(hello.key, key_, sizeof key_);
        hello.from = localId_;
        // The player id was put on the link by onJoinOut when it opened it. Naming it lets the
        // other end refuse a link that reached the wrong player.
        hello.to = link.player;
        wire::appendMeshHello(link.out, hello);
    }
}

// The first frame on an accepted link decides what the link is for: a join hello makes it kJoinIn,
// a mesh hello kMeshIn, and anything else closes it.
bool PeerImpl::onIncoming(Link& link, const wire::Frame& f) {
    auto refuse = [&](Result reason) {
        wire::appendRefuse(link.out, reason);
        // A refusal returns true so that processFrames leaves the link open; it closes only when
        // the refusal has been sent. Returning false would drop the link with the reason still in
        // the buffer.
        link.closeAfterFlush = true;
        return true;
    };
    if (f.kind == wire::kJoinHello) {
        wire::JoinHello hello;
        if (!wire::readJoinHello(f, &hello)) return false;
        link.role = Link::kJoinIn;
        // Only the host of a running session takes joins, and only for its own application and
        // instance. Each mismatch gets the same answer, so the joiner does not learn which check
        // failed.
        if (hello.protocol != wire::kProtocol || state_ != SessionState::kInSession || hostId_ != localId_ ||
            hello.application != application_ || hello.instance != desc_.instance)
            return refuse(kErrHostRejected);
        // The nonce is kept on the link because onJoinRequest needs the same bytes to work out the
        // expected proof. Without random bytes there is no challenge, and the join is refused.
        if (!randomBytes(link.nonce, sizeof link.nonce)) return refuse(kErrHostRejected);
        wire::appendChallenge(link.out, link.nonce);
        return true;
    }
    if (f.kind == wire::kMeshHello) {
        wire::MeshHello hello;
        if (!wire::readMeshHello(f, &hello)) return false;
        link.role = Link::kMeshIn;
        // A mesh link is taken while this peer is still joining too, since others may dial in
        // before its connect completes; it needs only an id of its own. The key came with the
        // host's accept, so knowing it shows that the caller was admitted to this session.
        if (hello.protocol != wire::kProtocol || state_ == SessionState::kIdle || localId_ == 0 ||
            hello.application != application_ || hello.instance != desc_.instance ||
            !equalConstantTime(hello.key, key_, sizeof key_) || hello.to != localId_ ||
            hello.from == localId_) {
            if (refusedLinks_.allow())
                logLine("nl8: a player link from %s refused (another session or key)",
                        Address::ipText(link.ipv4).c_str());
            return refuse(kErrHostRejected);
        }
        auto it = players_.find(hello.from);
        if (it == players_.end()) {
            // The host's announcement of this player may still be on its way.
            link.stage = Link::kParked;
            // The hello is kept so that the kPlayerJoined frame can match it later and answer the
            // link. Until then the handshake deadline still runs, and a link whose player is never
            // announced is closed by runTimers.
            link.parkedHello = hello;
            return true;
        }
        PlayerState& p = it->second;
        // A player has one link at most, so a second claim to the same id is refused, as is one
        // from an address other than the one known for that player.
        if (p.created || p.link != nullptr || p.ipv4 != link.ipv4) {
            if (refusedLinks_.allow())
                logLine("nl8: a link from %s claiming player %u refused", Address::ipText(link.ipv4).c_str(),
                        hello.from);
            return refuse(kErrHostRejected);
        }
        establishMeshIn(link, p);
        return true;
    }
    return false;
}

// Second half of the host's side of a join: check the proof and the room left, enter the player,
// then send the accept and the list of players. A link already refused but not yet flushed gets no
// second try.
bool PeerImpl::onJoinRequest(Link& link, const wire::Frame& f) {
    if (f.kind != wire::kJoinRequest || link.closeAfterFlush) return false;
    wire::JoinRequest request;
    if (!wire::readJoinRequest(f, &request)) return false;
    auto refuse = [&](Result reason) {
        wire::appendRefuse(link.out, reason);
        link.closeAfterFlush = true;
        return true;
    };
    // Checked again because the session may have ended or changed host between the challenge and
    // this request.
    if (state_ != SessionState::kInSession || hostId_ != localId_) return refuse(kErrHostRejected);
    if (desc_.flags & kSessionRequirePassword) {
        uint8_t expected[wire::kProofSize];
        // The proof is worked out here from the host's own password and the nonce of this link, so
        // a proof made for another challenge does not match. Without the password flag the proof
        // is not looked at.
        wire::proofFor(password_, link.nonce, application_, desc_.instance, expected);
        if (!equalConstantTime(expected, request.proof, sizeof expected)) {
            if (refusedJoins_.allow())
                logLine("nl8: a join from %s refused: wrong password", Address::ipText(link.ipv4).c_str());
            return refuse(kErrInvalidPassword);
        }
    }
    // A maxPlayers of 0 means no limit. With a limit of 4, a join is accepted while 3 players are
    // created and refused at 4.
    if (desc_.maxPlayers > 0 && establishedCount() >= desc_.maxPlayers) {
        if (refusedJoins_.allow())
            logLine("nl8: a join from %s refused: the session is full", Address::ipText(link.ipv4).c_str());
        return refuse(kErrSessionFull);
    }
    const PlayerId id = newPlayerId();
    // The new entry is not marked created until queueCreate at the end. The loops below rely on
    // this to leave the joiner out of its own list and out of the announcements.
    PlayerState& p = players_[id];
    p.id = id;
    p.name = std::move(request.name);
    p.data = std::move(request.data);
    p.ipv4 = link.ipv4;
    p.listenPort = request.listenPort;
    p.link = &link;
    link.stage = Link::kEstablished;
    link.player = id;
    link.lastRecvMs = nowMs();

    wire::Accept accept;
    accept.yourId = id;
    accept.hostId = localId_;
    std::memcpy(accept.key, key_, sizeof key_);
    accept.desc = currentDesc();
    // One is added for the joiner, which establishedCount does not count yet.
    accept.desc.currentPlayers = establishedCount() + 1;
    // This count must equal the number of kPlayerEntry frames sent next, as the joiner waits for
    // exactly that many. With a host and two others created it is 3: three entries go to the
    // joiner, and two kPlayerJoined frames go out, the host having no link to itself.
    for (const auto& [otherId, other] : players_)
        if (other.created) ++accept.playerCount;
    wire::appendAccept(link.out, accept);
    for (const auto& [otherId, other] : players_)
        if (other.created) wire::appendPlayer(link.out, wire::kPlayerEntry, entryFor(other, link));
    for (auto& [otherId, other] : players_)
        if (other.created && other.link != nullptr && !other.link->dead)
            wire::appendPlayer(other.link->out, wire::kPlayerJoined, entryFor(p, *other.link));
    queueCreate(p);
    return true;
}

// The joiner's side, in order: challenge, accept, the announced number of player entries, then a
// link to each player. The accepted flag keeps the steps apart, and a frame out of turn returns
// false, which ends the link and with it the connect.
bool PeerImpl::onJoinOut(Link& link, const wire::Frame& f) {
    if (!connecting_ || connect_.hostLink != &link) return false;
    if (f.kind == wire::kRefuse) {
        Result reason = kErrHostRejected;
        if (!wire::readRefuse(f, &reason)) return false;
        // The application gets to see three reasons only; any other code the host sends is turned
        // into kErrHostRejected.
        if (reason != kErrInvalidPassword && reason != kErrSessionFull) reason = kErrHostRejected;
        completeConnect(reason);
        return true;
    }
    if (!connect_.accepted && f.kind == wire::kChallenge) {
        uint8_t nonce[wire::kNonceSize];
        if (!wire::readChallenge(f, nonce)) return false;
        wire::JoinRequest request;
        wire::proofFor(connect_.password, nonce, connect_.application, connect_.instance, request.proof);
        request.listenPort = listenPort_;
        request.name = localName_;
        request.data = localData_;
        wire::appendJoinRequest(link.out, request);
        return true;
    }
    if (!connect_.accepted && f.kind == wire::kAccept) {
        wire::Accept accept;
        if (!wire::readAccept(f, &accept)) return false;
        connect_.accepted = true;
        connect_.entriesExpected = accept.playerCount;
        localId_ = accept.yourId;
        hostId_ = accept.hostId;
        // Ids continue above the highest one known, in case this peer becomes host later. With
        // local id 5 and host id 1 it is 6; an entry with id 7 then moves it to 8.
        nextId_ = (localId_ > hostId_ ? localId_ : hostId_) + 1;
        std::memcpy(key_, accept.key, sizeof key_);
        desc_ = std::move(accept.desc);
        // The instance asked for is kept, whatever the description says, as mesh hellos and later
        // descriptions are compared with it.
        desc_.instance = connect_.instance;
        application_ = connect_.application;
        password_ = connect_.password;  // for the host's succession
        PlayerState& self = players_[localId_];
        self.id = localId_;
        self.name = localName_;
        self.data = localData_;
        self.listenPort = listenPort_;
        PlayerState& host = players_[hostId_];
        host.id = hostId_;
        // The host cannot tell under which address it was reached and sends 0 for itself, so the
        // address of this link is used. Its name and data come with its own player entry.
        host.ipv4 = link.ipv4;
        host.link = &link;
        link.player = hostId_;
    } else if (connect_.accepted && f.kind == wire::kPlayerEntry &&
               connect_.entriesReceived < connect_.entriesExpected) {
        wire::PlayerEntry entry;
        if (!wire::readPlayer(f, &entry) || entry.id == localId_) return false;
        ++connect_.entriesReceived;
        PlayerState& p = players_[entry.id];
        p.id = entry.id;
        p.name = std::move(entry.name);
        p.data = std::move(entry.data);
        p.listenPort = entry.listenPort;
        if (entry.id != hostId_) p.ipv4 = entry.ipv4;
        if (entry.id >= nextId_) nextId_ = entry.id + 1;
    } else {
        return false;
    }
    // Reached after the accept and after each entry. An accept that announces no entries goes
    // straight on to the linking.
    if (connect_.entriesReceived < connect_.entriesExpected) return true;
    // Every player is known: link up with each (the host's link is this one), holding what the host
    // sends until the session is complete here.
    connect_.meshing = true;
    // From here the host's frames belong to onEstablished, but the pause stops processFrames
    // before the next one. Otherwise a message could be handled before its sender was created.
    link.stage = Link::kEstablished;
    link.paused = true;
    for (auto it = players_.begin(); it != players_.end();) {
        PlayerState& p = it->second;
        if (p.id == localId_ || p.id == hostId_) {
            ++it;
            continue;
        }
        // openLink adds to links_, which does not move the Link handled here, since the list holds
        // pointers. A player without address or port, or whose connect fails at once, is dropped
        // from the session as seen here.
        Link* mesh =
            p.ipv4 != 0 && p.listenPort != 0 ? openLink(p.ipv4, p.listenPort, Link::kMeshOut) : nullptr;
        if (mesh == nullptr) {
            if (unreachablePlayers_.allow())
                logLine("nl8: player %u cannot be reached at %s:%u", p.id, Address::ipText(p.ipv4).c_str(),
                        p.listenPort);
            it = players_.erase(it);
            continue;
        }
        mesh->player = p.id;
        ++it;
    }
    // When there is nobody else to link to, the connect completes right here, as no later event
    // would do it.
    checkMeshingDone();
    return true;
}

bool PeerImpl::onMeshOut(Link& link, const wire::Frame& f) {
    if (f.kind == wire::kRefuse) {
        Result reason = kOk;
        if (!wire::readRefuse(f, &reason)) return false;
        // True is returned as the refusal itself is in order. The dead link is collected by
        // closeDeadLinks, and lostLink then leaves that player out and looks again whether the
        // connect can complete.
        link.dead = true;
        return true;
    }
    PlayerId id = 0;
    // The answer must name the player that was dialled; another one listening at that address is
    // not accepted in its place.
    if (f.kind != wire::kMeshAccept || !wire::readMeshAccept(f, &id) || id != link.player) return false;
    auto it = players_.find(id);
    if (it == players_.end() || it->second.link != nullptr) return false;
    it->second.link = &link;
    link.stage = Link::kEstablished;
    link.lastRecvMs = nowMs();
    if (connecting_) {
        link.paused = true;
        checkMeshingDone();
    } else if (!it->second.created) {
        queueCreate(it->second);
    }
    return true;
}

// Shared by the two ways an incoming player link is accepted: at its hello when the player is
// known already, or at the host's announcement for a parked one. While connecting, creation is
// left to checkMeshingDone so that the players appear in the order of their ids.
void PeerImpl::establishMeshIn(Link& link, PlayerState& p) {
    link.role = Link::kMeshIn;
    link.stage = Link::kEstablished;
    link.player = p.id;
    link.lastRecvMs = nowMs();
    p.link = &link;
    wire::appendMeshAccept(link.out, localId_);
    if (connecting_) {
        link.paused = true;
    } else {
        queueCreate(p);
    }
}

// Called whenever a mesh link is settled, be it accepted, failed or never opened. It goes on only
// when each outgoing mesh link that is not dead is established, so one failed player does not hold
// up the connect.
void PeerImpl::checkMeshingDone() {
    if (!connecting_ || !connect_.meshing) return;
    for (auto& l : links_)
        if (!l->dead && l->role == Link::kMeshOut && l->stage != Link::kEstablished) return;
    // Players whose link failed are left out; every other one is created, in the order of the
    // session (the ids), the local player among them; then the connect completes.
    for (auto it = players_.begin(); it != players_.end();) {
        if (it->first != localId_ && it->second.link == nullptr) {
            it = players_.erase(it);
            continue;
        }
        queueCreate(it->second);
        ++it;
    }
    state_ = SessionState::kInSession;
    // The creations were queued above, so the handler hears of every player before it hears that
    // the connect completed.
    completeConnect(kOk);
    const uint32_t now = nowMs();
    for (auto& l : links_) {
        if (l->dead || !l->paused) continue;
        l->paused = false;
        // The held bytes have left the socket already and poll would not report them, so run() is
        // told to process the buffer. The time of the last receipt starts anew, or the pause
        // itself would count as silence.
        l->resume = true;
        l->lastRecvMs = now;
    }
}

// The connecting_ flag makes this take effect once per connect: the first outcome is reported, and
// a later time-out or lost link finds it cleared.
void PeerImpl::completeConnect(Result result) {
    if (!connecting_) return;
    connecting_ = false;
    PendingMessage m;
    m.id = kMsgConnectComplete;
    m.handle = connect_.handle;
    m.result = result;
    if (failed(result)) {
        // The links are closed by the worker; nothing of the session is left.
        for (auto& l : links_) {
            l->dead = true;
            // Without a player id lostLink has nothing to report when the worker closes these
            // links.
            l->player = 0;
        }
        endSession();
    } else {
        // Only the connect's copy goes here; password_ stays, for checking joins should this peer
        // become host.
        std::fill(connect_.password.begin(), connect_.password.end(), '\0');
        connect_.password.clear();
    }
    queue(std::move(m));
}

// Called by closeDeadLinks with a link already taken out of links_. Losing the host's link while
// joining fails the whole connect; the stage tells whether it was ever up.
void PeerImpl::lostLink(Link& link) {
    if (connecting_ && connect_.hostLink == &link) {
        completeConnect(link.stage == Link::kConnecting ? kErrNoConnection : kErrConnectionLost);
        return;
    }
    if (link.player == 0) return;
    auto it = players_.find(link.player);
    if (it == players_.end() || it->second.link != &link) {
        // A link up that failed while joining: that player is left out.
        if (connecting_ && link.role == Link::kMeshOut && it != players_.end() && !it->second.created) {
            players_.erase(it);
            checkMeshingDone();
        }
        return;
    }
    // The Link is freed soon after this call, so the player must not keep its pointer. A created
    // player is reported as gone; one the handler never heard of disappears silently.
    it->second.link = nullptr;
    if (it->second.created)
        removePlayer(link.player, link.deadReason);
    else
        players_.erase(it);
    if (connecting_) checkMeshingDone();
}

void PeerImpl::removePlayer(PlayerId id, uint32_t reason) {
    // Erased first, so that hostLost cannot choose the player that just left as the new host.
    players_.erase(id);
    PendingMessage m;
    m.id = kMsgDestroyPlayer;
    m.player = id;
    m.value = reason;
    queue(std::move(m));
    if (id == hostId_) hostLost();
}

void PeerImpl::hostLost() {
    if (state_ != SessionState::kInSession) return;
    if (desc_.flags & kSessionMigrateHost) {
        PlayerId oldest = 0;
        // The lowest id wins, the ids being handed out in rising order. Each remaining peer works
        // this out from its own table, with no vote: if host 1 goes and 2, 3 and 5 remain, 2 takes
        // over.
        for (const auto& [id, p] : players_)
            if (p.created && (oldest == 0 || id < oldest)) oldest = id;
        hostId_ = oldest;
        PendingMessage m;
        m.id = kMsgHostMigrate;
        m.player = oldest;
        queue(std::move(m));
        if (oldest == localId_) becomeHost();
        return;
    }
    // Without host migration the session ends here: every other player goes, then the session.
    for (auto& [id, p] : players_) {
        if (id == localId_ || !p.created) continue;
        PendingMessage m;
        m.id = kMsgDestroyPlayer;
        m.player = id;
        m.value = kDestroySessionEnded;
        queue(std::move(m));
    }
    for (auto& l : links_) {
        l->dead = true;
        // Cleared for the same reason as in completeConnect: the destroy messages are queued
        // above, and lostLink must not add others.
        l->player = 0;
    }
    endSession();
    PendingMessage m;
    m.id = kMsgTerminateSession;
    m.result = kErrConnectionLost;
    queue(std::move(m));
}

// Little is left to do, as the description, key and password have been here since the accept.
// Without an answer socket the session goes on but is not found by enumeration.
void PeerImpl::becomeHost() {
    for (const auto& [id, p] : players_)
        if (id >= nextId_) nextId_ = id + 1;
    if (!openAnswerSocket()) logLine("nl8: the new host cannot answer enumerations");
}

// The mark is set when the message is queued, not when it is delivered, so counts include the
// player at once and a second call does nothing.
void PeerImpl::queueCreate(PlayerState& p) {
    if (p.created) return;
    p.created = true;
    PendingMessage m;
    m.id = kMsgCreatePlayer;
    m.player = p.id;
    queue(std::move(m));
}

// Content that cannot be read, or an unexpected kind, returns false and closes the link. A frame
// that is well formed but comes from the wrong player, or for one no longer known, is ignored and
// the link stays.
bool PeerImpl::onEstablished(std::unique_lock<std::mutex>& lock, Link& link, const wire::Frame& f) {
    switch (f.kind) {
    // Nothing to do for a keep-alive: readLink noted the time when the bytes came in.
    case wire::kKeepAlive: return f.contentSize == 0;
    case wire::kData: {
        auto it = players_.find(link.player);
        if (it == players_.end() || !it->second.created) return true;
        // Messages queued before this one reach the handler first.
        drain(lock);
        // drain releases the lock while the handler runs, so the link may have been given up or
        // the peer stopped in the meantime.
        if (link.dead || stop_) return true;
        MsgReceive msg;
        msg.sender = link.player;
        msg.data = f.content;
        msg.dataSize = f.contentSize;
        // Copied under the lock because the call is made without it. The message is passed on
        // straight from the frame, with no copy of its bytes.
        MessageHandler handler = handler_;
        void* context = context_;
        lock.unlock();
        handler(context, kMsgReceive, &msg);
        lock.lock();
        return true;
    }
    case wire::kPeerInfo: {
        wire::PeerInfoFrame info;
        if (!wire::readPeerInfo(f, &info)) return false;
        auto it = players_.find(link.player);
        if (it == players_.end()) return true;
        it->second.name = std::move(info.name);
        it->second.data = std::move(info.data);
        if (it->second.created) {
            PendingMessage m;
            m.id = kMsgPeerInfo;
            m.player = link.player;
            queue(std::move(m));
        }
        return true;
    }
    case wire::kAppDesc: {
        wire::SessionDesc d;
        if (!wire::readAppDesc(f, &d)) return false;
        if (link.player != hostId_ || d.instance != desc_.instance) {
            if (notFromHost_.allow())
                logLine("nl8: a session description from player %u, not the host, ignored", link.player);
            return true;
        }
        desc_ = std::move(d);
        return true;
    }
    case wire::kPlayerJoined: {
        wire::PlayerEntry entry;
        if (!wire::readPlayer(f, &entry)) return false;
        if (link.player != hostId_) {
            if (notFromHost_.allow())
                logLine("nl8: a player announced by player %u, not the host, ignored", link.player);
            return true;
        }
        // A player already known is left as it is, so a repeated announcement cannot overwrite its
        // link or creation state.
        if (entry.id == localId_ || players_.count(entry.id) != 0) return true;
        PlayerState& p = players_[entry.id];
        p.id = entry.id;
        p.name = std::move(entry.name);
        p.data = std::move(entry.data);
        p.ipv4 = entry.ipv4 != 0 ? entry.ipv4 : link.ipv4;
        p.listenPort = entry.listenPort;
        // The announced player must link up within this time, or runTimers forgets it.
        p.announcedUntilMs = nowMs() + settings_.connectTimeoutMs;
        if (entry.id >= nextId_) nextId_ = entry.id + 1;
        // Its hello may have come before this announcement, in which case the link is parked. A
        // parked link from another address is refused and the search goes on; the first that fits
        // is established.
        for (auto& l : links_) {
            if (l->dead || l->stage != Link::kParked || l->parkedHello.from != entry.id) continue;
            if (l->ipv4 != p.ipv4) {
                if (refusedLinks_.allow())
                    logLine("nl8: a link from %s claiming player %u refused",
                            Address::ipText(l->ipv4).c_str(), entry.id);
                wire::appendRefuse(l->out, kErrHostRejected);
                l->closeAfterFlush = true;
                continue;
            }
            establishMeshIn(*l, p);
            break;
        }
        return true;
    }
    default: return false;
    }
}

// The player count in desc_ may be out of date, so it is counted afresh for each use.
wire::SessionDesc PeerImpl::currentDesc() const {
    wire::SessionDesc d = desc_;
    d.currentPlayers = establishedCount();
    return d;
}

// The entry depends on who receives it, as an address that works for one peer may mean nothing to
// another.
wire::PlayerEntry PeerImpl::entryFor(const PlayerState& p, const Link& to) const {
    wire::PlayerEntry e;
    e.id = p.id;
    e.name = p.name;
    e.data = p.data;
    e.listenPort = p.listenPort;
    e.ipv4 = p.ipv4;
    if (p.id == localId_) {
        e.ipv4 = 0;  // the host: the address the joiner reached
    } else if (isLoopback(p.ipv4) && !isLoopback(to.ipv4)) {
        // A player on this machine is reached, from elsewhere, at this machine's address.
        sockaddr_in local{};
        socklen_t len = sizeof local;
        // The local end of the recipient's connection is an address it can reach this machine at.
        // If it cannot be read, the loopback address stays.
        if (getsockname(to.fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
            e.ipv4 = ntohl(local.sin_addr.s_addr);
    }
    return e;
}

uint32_t PeerImpl::establishedCount() const {
    uint32_t n = 0;
    for (const auto& [id, p] : players_)
        if (p.created) ++n;
    return n;
}

// Id 0 means no player and is skipped, also after the counter wraps, and so are ids in use. With
// nextId_ at 3 and 3 taken, it returns 4 and leaves 5.
PlayerId PeerImpl::newPlayerId() {
    while (nextId_ == 0 || players_.count(nextId_) != 0) ++nextId_;
    return nextId_++;
}

}  // namespace plat::nl8
