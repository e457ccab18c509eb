// What the network module's tests share: the transport's settings of this test process (a port
// range of its own, small timings), the host core with the text manager and a "Network.str" of the
// test's own, network layers that play players on 127.0.0.1, and waits that pump them until a
// condition holds (with a deadline; no fixed sleeps).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/Netlink/network_layer.h"
#include "testing/core_bringup.h"

namespace nettest {

// Sets the transport's environment variables for this process (before a session layer is made).
void useTestTransport();

// A player: a network layer of its own, started, with a name.
class Player {
public:
    explicit Player(const char* name);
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

class NetworkTest : public ::testing::Test {
protected:
    NetworkTest();
    void SetUp() override;

    testkit::CoreBringup core;
};

}  // namespace nettest
