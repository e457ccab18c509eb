// Netlink.so loaded for real through the module loader: NET registered, the lobby entered and
// left alone, and nothing of the module's memory left after it is unloaded.
#include <gtest/gtest.h>

#include <cstring>

#include "network/Netlink/tests/net_fixture.h"
#include "support/interfaces/net.h"

namespace {

// Checks the interface on both sides of the lobby: the local player id is 0 outside it and nonzero
// inside, and the session description can be read only inside.
class NetlinkModuleTest : public nettest::NetworkTest {};

TEST_F(NetlinkModuleTest, RegistersNetAndEntersTheLobbyAlone) {
    core.install(AIRHOST_GAME_DIR "/Netlink.so");
    // Counted after the install and before the load, so that whatever the load and the lobby
    // allocate must be freed again by the unload for the two counts to match.
    const size_t baseline = core.heapBlocks();
    ASSERT_EQ(core.load("Netlink"), 1);
    auto* net = core.acquire<NetInterface>("NET");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->netIsAvailable(), 1);
    char text[32];
    net->netGetVersionText(text, sizeof text);
    EXPECT_STREQ(text, "v07.05.05");
    EXPECT_EQ(net->netGetLocalPlayer(), 0u);
    net->netSetPlayerName("Solo");
    ASSERT_EQ(net->netEnterLobby(), 1);
    EXPECT_NE(net->netGetLocalPlayer(), 0u);
    EXPECT_EQ(net->netIsHost(), 1) << "nobody hosted the lobby: this machine does";
    EXPECT_EQ(net->netHasPlayers(), 1);
    // The count stays 0 although a local player exists, so it cannot tell whether the lobby was
    // entered.
    EXPECT_EQ(net->netGetNumPlayers(), 0);
    SessionInfo desc{};
    EXPECT_EQ(net->netGetSessionDesc(&desc), 1);
    net->netGetPlayerName(text, sizeof text);
    EXPECT_STREQ(text, "Solo");
    net->netLeaveLobby();
    EXPECT_EQ(net->netGetLocalPlayer(), 0u);
    EXPECT_EQ(net->netGetSessionDesc(&desc), 0);
    // Given back before the unload, since the interface's code lives in the module.
    core.release("NET", net);
    ASSERT_EQ(core.unload("Netlink"), 1);
    EXPECT_EQ(core.heapBlocks(), baseline);
    EXPECT_TRUE(core.log.contains("Netlink DLL Initialized..."));
    EXPECT_TRUE(core.log.contains("Netlink DLL Deinitialized..."));
}

}  // namespace
