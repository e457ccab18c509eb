// The port blocks the network tests play on: each test process its own, away from the ports the
// system hands out to any socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "testing/test_ports.h"

namespace {

TEST(TestPorts, EveryClaimHasABlockOfItsOwnBelowTheSystemsPorts) {
    const int mine = testkit::testPortBase();
    EXPECT_EQ(testkit::testPortBase(), mine);
    // A claim holds its block against every later one, as another test process's would be held.
    std::vector<int> blocks = {mine};
    for (int i = 0; i < 5; ++i) blocks.push_back(testkit::claimTestPorts());
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    if (range >> low && low - 20000 >= 16 * 8) {
        for (int base : blocks) EXPECT_LE(base + 8, low) << base;
    }
}

}  // namespace
