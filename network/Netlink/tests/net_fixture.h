// What the network module's tests share: the host core with the text manager and a "Network.str" of
// the test's own, over the shared players on 127.0.0.1 (testing/net_players.h: network layers that
// play players, the transport's settings of this test process, waits that pump them).
#pragma once

#include <gtest/gtest.h>

#include "network/Netlink/network_layer.h"
#include "testing/core_bringup.h"
#include "testing/net_players.h"

namespace nettest {

// The players, the transport's settings and the pumping wait are the shared ones.
using testkit::Player;
using testkit::pumpUntil;
using testkit::useTestTransport;

class NetworkTest : public ::testing::Test {
protected:
    NetworkTest();
    void SetUp() override;

    testkit::CoreBringup core;
};

}  // namespace nettest
