// Players of a network game in one test process: each a network layer of its own (Netlink's
// NetworkLayer), started, with a name, that hosts or joins a session on 127.0.0.1; the transport's
// settings of this test process (a port range of its own, small timings); and a wait that pumps the
// players until a condition holds (with a deadline; no fixed sleeps). Shared by the network module's
// tests and by the tests of object types that talk to each other over two real sessions.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "network/Netlink/network_layer.h"

class ClkInterface;
class ObjInterface;

namespace testkit {

// Sets the transport's environment variables for this process (before a session layer is made).
void useTestTransport();

// A player: a network layer of its own, started, with a name. An object manager and a frame clock
// given here are the layer's from the start (else it takes the registry's OBJ and CLK).
class Player {
public:
    explicit Player(const char* name, ObjInterface* obj = nullptr, ClkInterface* clk = nullptr);
    ~Player();
    NetworkLayer& net() { return *net_; }
    NetworkLayer* operator->() { return net_.get(); }
    // Hosts a game session (another version, password, limit) or joins one on 127.0.0.1.
    int host(const char* session, int32_t maxPlayers = 8, const char* password = nullptr);
    int join(const char* session, const char* password = nullptr);
    // The chat queue's lines (not cleared).
    std::vector<std::string> chat();
    std::vector<std::string> playerNames();
    uint32_t id() { return net_->netGetLocalPlayer(); }

private:
    std::unique_ptr<NetworkLayer> net_;
};

// Pumps the players (netUpdate) until the condition holds; false after the deadline.
bool pumpUntil(std::initializer_list<Player*> players, const std::function<bool()>& done,
               int timeoutMs = 15000);

}  // namespace testkit
