// An Airhost process hosts a game on 127.0.0.1 and a player of the test's own joins it, sending what a
// hostile machine may send raw: names and lines with control characters, a claim to host. The test
// reads the host's log; the host ends when the test writes its marker file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/net_players.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;

// The application message of a player that took over as host: its name.
constexpr int32_t kHostNotice = 0x4E54;

// The test's own player uses the port range and timings of the Airhost processes it starts.
void useProcessTransport() {
    for (const std::string& setting : transportEnvironment()) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
}

// Alice, an Airhost host of the game (in a folder the prepare step fills), runs until the test writes
// "done" into done.txt; the test's player joins her game.
struct HostedGame {
    testkit::TempDir dir;
    std::string session = "Open " + std::to_string(getpid());
    Process alice;
    testkit::CoreBringup core;
    std::unique_ptr<testkit::Player> peer;

    static Process host(const testkit::TempDir& dir, const std::string& session,
                        const std::function<void(const testkit::TempDir&)>& prepare) {
        makeNetworkGame(dir);
        if (prepare) prepare(dir);
        dir.write("alice.txt", "wait \"" + dir.file("done.txt") + "\" \"done\"\nframe +1 quit 0\n");
        return launch(dir, "alice",
                      {"--net-host", session, "--net-player", "Alice", "--input", dir.file("alice.txt"),
                       "--seconds", "120"},
                      {"AIRHOST_SCRIPT_WAIT_SECONDS=100"});
    }
    explicit HostedGame(const char* peerName,
                        const std::function<void(const testkit::TempDir&)>& prepare = nullptr)
        : alice(host(dir, session, prepare)) {
        EXPECT_TRUE(waitForText(alice.log, "Network: hosting " + session, 30000)) << contents(alice.errors);
        useProcessTransport();
        peer = std::make_unique<testkit::Player>(peerName);
        EXPECT_EQ(peer->join(session.c_str()), 1);
    }
    // Pumps the test's player until Alice's log holds the text.
    bool hostLogs(const std::string& text) {
        return testkit::pumpUntil(
            {peer.get()}, [&] { return has(alice.log, text); }, 30000);
    }
    // Lets Alice go; her exit code.
    int finish() {
        peer.reset();
        dir.write("done.txt", "done");
        return exitCode(alice);
    }
};

TEST(AirhostNetworkPeer, RawNamesLinesAndHostClaimsReachTheLogEscapedAttributedAndRefused) {
    HostedGame game("Mallory");
    ASSERT_TRUE(game.hostLogs("Network: players Alice Mallory"));
    testkit::Player& mallory = *game.peer;
    // A name of backspaces that would show as Alice's on a terminal, with a line feed after it.
    PeerInfo raw{};
    strCopy(raw.name, "\b\b\b\b\b\bAlice\nAirhost: forged", sizeof raw.name);
    mallory->session()->publishPeerInfo(&raw);
    const std::string shown = "^H^H^H^H^H^HAlice^JAirhost: forged";
    ASSERT_TRUE(game.hostLogs("Network: players Alice " + shown));
    struct Case {
        uint32_t type;
        std::string sent;
        std::string logged;  // a whole line of Alice's log
    } cases[] = {
        {kNetChatLine, "hi\r\nNetwork: host is now Mallory",
         "Network: chat " + shown + ":hi^M^JNetwork: host is now Mallory"},
        {kNetTextLine, "Alice left\x1B[2J\x07", "Network: chat " + shown + ":Alice left^[[2J^G"},
    };
    for (const Case& c : cases) {
        mallory->session()->queueSend(0, c.type, static_cast<int>(c.sent.size()) + 1, c.sent.c_str(),
                                      kNetFlagsMost);
        mallory->session()->pump();
        EXPECT_TRUE(game.hostLogs(c.logged + "\n")) << c.logged;
    }
    const std::string claim = "Mallory\nNetwork: host is now Mallory";
    mallory->netSendToAll(kHostNotice, static_cast<int32_t>(claim.size()) + 1, claim.c_str());
    EXPECT_TRUE(game.hostLogs(
        "Network: a host notice from Mallory^JNetwork: host is now Mallory, who does not host, set aside\n"));
    EXPECT_EQ(game.finish(), 0) << contents(game.alice.errors);
    const std::string log = contents(game.alice.log);
    for (const char* forged : {"\nAirhost: forged", "\nNetwork: host is now Mallory"})
        EXPECT_EQ(log.find(forged), std::string::npos) << forged;
    EXPECT_EQ(log.find_first_of("\b\r\x07\x1B"), std::string::npos);
}

}  // namespace
