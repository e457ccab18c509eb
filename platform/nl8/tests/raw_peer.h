// A player that speaks the transport's frames itself, as another build may: it joins a session (one
// without a password) at the host's port, links up with every player the host lists, and then sends
// on each link what the test gives it, one link at a time (what a layer of this system never does:
// it publishes one name to everyone). A thread of its own keeps every link alive and reads, and
// drops, what comes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/nl8/tests/test_peer.h"

namespace nl8test {

class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Joins the session of the enumeration answer (its port and instance) of the game with the name and
    // data of its join request, and links up with every player already there. True once it did.
    bool join(const Event& answer, const Guid& game, const std::string& name,
              const std::vector<uint8_t>& data);
    PlayerId id() const { return id_; }
    PlayerId hostId() const { return hostId_; }
    // The players it is linked with (the host first).
    std::vector<PlayerId> players() const;
    // Sends whole frames (made with the wire's writers) on the link to the player; false when there is
    // no such link or it is closed.
    bool sendTo(PlayerId player, const std::vector<uint8_t>& frames);
    // Closes every link (the players see it leave).
    void leave();

private:
    struct Link {
        PlayerId player = 0;
        int fd = -1;
    };
    void keepAlive();

    std::vector<Link> links_;
    mutable std::mutex mutex_;  // writes on the links
    std::thread thread_;
    std::atomic<bool> stop_{false};
    PlayerId id_ = 0;
    PlayerId hostId_ = 0;
};

}  // namespace nl8test
