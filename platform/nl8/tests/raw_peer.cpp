/*
 * Plays one player of a session over plain TCP sockets, so that a test can send bytes of its own
 * choosing to the others. join shakes hands with the host, links to the other listed players and
 * then starts a thread that sends keep-alives and discards what arrives. From then on links_ is
 * shared between that thread and the callers under mutex_. A closed link stays in the list with fd
 * -1, and leave stops the thread before closing the rest.
 */
#include "platform/nl8/tests/raw_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/nl8/wire.h"

namespace nl8test {
namespace {

int connectTo(uint32_t ipv4, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Address 0 means this machine; the argument is in host byte order.
    a.sin_addr.s_addr = htonl(ipv4 != 0 ? ipv4 : INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed link into an error instead of a SIGPIPE that
        // would end the test process. send may take only part, hence the loop.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads one whole frame of the link into `stream` (what came before the frames taken is dropped by
// the caller), waiting up to the time given for more bytes.
bool readFrame(int fd, std::vector<uint8_t>& stream, size_t* at, wire::Frame* frame, int ms = 8000) {
    for (;;) {
        // Parsing comes before reading because one recv can bring several frames; the later ones
        // wait in stream behind *at, and polling first could wait for bytes already here.
        const wire::FrameStatus s = wire::nextFrame(stream.data() + *at, stream.size() - *at, frame);
        if (s == wire::FrameStatus::kFrame) {
            *at += frame->consumed;
            return true;
        }
        if (s == wire::FrameStatus::kBad) return false;
        pollfd p{fd, POLLIN, 0};
        // The limit applies to each wait, so a frame that trickles in can take longer than ms in
        // all.
        if (poll(&p, 1, ms) <= 0) return false;
        uint8_t buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        stream.insert(stream.end(), buffer, buffer + n);
    }
}

}  // namespace

RawPeer::~RawPeer() { leave(); }

bool RawPeer::join(const Event& answer, const Guid& game, const std::string& name,
                   const std::vector<uint8_t>& data) {
    const int host = connectTo(0, answer.senderPort);
    if (host < 0) return false;
    // Recorded at once with a placeholder id, so that leave closes the socket even if a later step
    // fails.
    links_.push_back(Link{0, host});
    std::vector<uint8_t> stream, out;
    size_t at = 0;
    wire::Frame f;
    wire::JoinHello hello;
    hello.application = game;
    hello.instance = answer.instance;
    wire::appendJoinHello(out, hello);
    uint8_t nonce[wire::kNonceSize];
    // The request can only be built after this exchange, since its proof is computed over the
    // nonce received here.
    if (!sendAll(host, out) || !readFrame(host, stream, &at, &f) || !wire::readChallenge(f, nonce))
        return false;
    wire::JoinRequest request;
    wire::proofFor("", nonce, game, answer.instance, request.proof);
    request.name = name;
    request.data = data;
    out.clear();
    wire::appendJoinRequest(out, request);
    wire::Accept accept;
    if (!sendAll(host, out) || !readFrame(host, stream, &at, &f) || !wire::readAccept(f, &accept))
        return false;
    id_ = accept.yourId;
    hostId_ = accept.hostId;
    // Index 0 is the host's link only if links_ was empty when join began.
    links_[0].player = hostId_;
    // The accept announces how many player frames follow; they are read in full before any other
    // link is opened.
    std::vector<wire::PlayerEntry> entries(accept.playerCount);
    for (wire::PlayerEntry& e : entries)
        if (!readFrame(host, stream, &at, &f) || !wire::readPlayer(f, &e)) return false;
    // Links up with everyone but the host, as a joiner does.
    for (const wire::PlayerEntry& e : entries) {
        if (e.id == hostId_) continue;
        const int fd = connectTo(e.ipv4, e.listenPort);
        if (fd < 0) return false;
        links_.push_back(Link{e.id, fd});
        wire::MeshHello mesh;
        mesh.application = game;
        mesh.instance = answer.instance;
        std::memcpy(mesh.key, accept.key, sizeof mesh.key);
        mesh.from = id_;
        mesh.to = e.id;
        out.clear();
        wire::appendMeshHello(out, mesh);
        // Each link needs its own stream and offset, as leftover bytes of one connection mean
        // nothing on another.
        std::vector<uint8_t> meshStream;
        size_t meshAt = 0;
        PlayerId accepted = 0;
        // The answer must name the id that was addressed, so a different player behind that port
        // fails the join.
        if (!sendAll(fd, out) || !readFrame(fd, meshStream, &meshAt, &f) ||
            !wire::readMeshAccept(f, &accepted) || accepted != e.id)
            return false;
    }
    // Started last: the thread discards what it receives and would swallow handshake frames.
    thread_ = std::thread([this] { keepAlive(); });
    return true;
}

std::vector<PlayerId> RawPeer::players() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<PlayerId> ids;
    for (const Link& l : links_)
        if (l.fd >= 0) ids.push_back(l.player);
    return ids;
}

bool RawPeer::sendTo(PlayerId player, const std::vector<uint8_t>& frames) {
    // Holding the lock for the whole send keeps a keep-alive from landing in the middle of these
    // bytes.
    std::lock_guard<std::mutex> guard(mutex_);
    for (const Link& l : links_)
        if (l.player == player && l.fd >= 0) return sendAll(l.fd, frames);
    return false;
}

void RawPeer::keepAlive() {
    std::vector<uint8_t> alive;
    wire::appendKeepAlive(alive);
    auto last = std::chrono::steady_clock::now();
    while (!stop_) {
        // Polling a copy leaves the lock free during the wait of up to 50 ms. The copied
        // descriptors stay open meanwhile, because while the thread runs only it closes links.
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            for (const Link& l : links_)
                if (l.fd >= 0) fds.push_back(pollfd{l.fd, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 50) > 0) {
            for (const pollfd& p : fds) {
                if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                uint8_t buffer[4096];
                // What the players say is dropped; a link they closed is closed here too.
                const ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                // Zero bytes mean that the other side closed; like a real error, that falls
                // through to the closing below.
                if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) continue;
                std::lock_guard<std::mutex> guard(mutex_);
                for (Link& l : links_)
                    if (l.fd == p.fd) {
                        close(l.fd);
                        l.fd = -1;
                    }
            }
        }
        // Polls return at least every 50 ms or so, but keep-alives go out no more often than every
        // 100 ms.
        if (std::chrono::steady_clock::now() - last < std::chrono::milliseconds(100)) continue;
        last = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> guard(mutex_);
        for (const Link& l : links_)
            if (l.fd >= 0) sendAll(l.fd, alive);
    }
}

void RawPeer::leave() {
    stop_ = true;
    // Joined before the lock is taken, since the thread needs mutex_ to finish its round and would
    // deadlock otherwise. A second call, as from the destructor, finds nothing left to join or
    // close.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> guard(mutex_);
    for (Link& l : links_) {
        if (l.fd >= 0) close(l.fd);
        l.fd = -1;
    }
}

}  // namespace nl8test
