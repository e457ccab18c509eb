// What a player reads when Airhost cannot join or host a network game, or hosts on another port than
// the first of its range: one Airhost run per case on 127.0.0.1, beside what the case needs of the
// test's own (a game hosted by a player of the test, UDP ports the test holds).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/core_bringup.h"
#include "testing/net_players.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;

// The first port of this test's range (its Airhost runs' and its own player's).
int firstPort() {
    // Each setting has the form NAME=value, and 17 is the length of "AIRHOST_NL8_PORT=", so atoi
    // starts at the first digit of the value. A changed prefix needs a changed offset.
    for (const std::string& setting : transportEnvironment())
        if (setting.rfind("AIRHOST_NL8_PORT=", 0) == 0) return std::atoi(setting.c_str() + 17);
    // Zero stands for no port found. The test stops on it, since binding port 0 would let the
    // system pick any free port.
    return 0;
}

// A UDP port held by the test, as another game on this computer would hold it.
struct HeldPort {
    // This initializer runs before the constructor's body, so the socket exists when bind is
    // called.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    explicit HeldPort(int port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // bind is reported and the test goes on.
        EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0) << port;
    }
    // Closing gives the port back for the next case. A copy would close the same descriptor twice,
    // so holders are kept by unique_ptr.
    ~HeldPort() { close(fd); }
};

TEST(AirhostNetworkMessages, JoinsAndHostsThatFailSayWhyAndAHostOnATakenPortSaysWhereItAnswers) {
    const int port = firstPort();
    ASSERT_GT(port, 0);
    // Set in the test's own process before any player is made, so that the game Evening is hosted
    // with the settings that firstPort reads.
    for (const std::string& setting : transportEnvironment()) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // The range is eight ports, both ends counted: a first port of 5000 gives "5000 to 5007".
    const std::string ports = std::to_string(port) + " to " + std::to_string(port + 7);
    enum Beside { kNothing, kAnotherGame, kFirstPortHeld, kEveryPortHeld };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Beside beside;
        int exit;
        std::string words;  // a line of standard error
    } cases[] = {
        {"an address that names no computer",
         {"--net-join", "Nobody", "--net-address", "no.such.host.invalid"},
         kNothing,
         1,
         "Airhost: the network game Nobody cannot be joined: no computer called \"no.such.host.invalid\" can "
         "be "
         "found: check the address"},
        {"a host that does not answer",
         {"--net-join", "Nobody", "--net-address", "127.0.0.1"},
         kNothing,
         1,
         "Airhost: the network game Nobody cannot be joined: no game answers at \"127.0.0.1\": nobody hosts "
         "one "
         "there, or UDP ports " +
             ports + " are closed on the way"},
        {"the local network, where nobody hosts",
         {"--net-join", "Nobody"},
         kNothing,
         1,
         "Airhost: the network game Nobody cannot be joined: no game answers at this computer or the local "
         "network: nobody hosts one there, or UDP ports " +
             ports + " are closed on the way"},
        {"a game name that is not there",
         {"--net-join", "Nobody", "--net-address", "127.0.0.1"},
         kAnotherGame,
         1,
         "Airhost: the network game Nobody cannot be joined: no game called \"Nobody\" answers at "
         "\"127.0.0.1\" "
         "(games there: \"Evening\")"},
        {"a host whose first port another game holds",
         {"--net-host", "Dawn"},
         kFirstPortHeld,
         0,
         "Airhost: UDP port " + std::to_string(port) +
             " is taken (another game on this computer?): this game answers on port " +
             std::to_string(port + 1)},
        {"a host whose every port is held",
         {"--net-host", "Dawn"},
         kEveryPortHeld,
         1,
         "Airhost: the network game Dawn cannot be hosted: the ports where players look for games (UDP " +
             ports + ") cannot be opened: Address already in use"},
    };
    // What a case sets up is local to the loop body, so the held ports and Evening are gone before
    // the next case starts, the player ahead of its core.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        makeNetworkGame(dir);
        testkit::CoreBringup core;
        std::unique_ptr<testkit::Player> evening;
        std::vector<std::unique_ptr<HeldPort>> held;
        if (c.beside == kAnotherGame) {
            evening = std::make_unique<testkit::Player>("Eve");
            ASSERT_EQ(evening->host("Evening"), 1);
        }
        // Eight holders cover the whole range and one covers only its first port, which leaves
        // port + 1 as the expected answer. They must be in place before the launch.
        for (int i = 0; i < (c.beside == kEveryPortHeld ? 8 : c.beside == kFirstPortHeld ? 1 : 0); ++i)
            held.push_back(std::make_unique<HeldPort>(port + i));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--net-player", "Ann", "--frames", "3"});
        Process run = launch(dir, "ann", args);
        EXPECT_EQ(exitCode(run), c.exit) << contents(run.errors);
        // The added line feed makes the words run to the end of the line, so port 5001 does not
        // match a longer number.
        EXPECT_TRUE(has(run.errors, c.words + "\n")) << contents(run.errors);
        // The four joins fail for different reasons, yet the log gives the same result 4 for each;
        // only standard error tells them apart.
        if (c.args[0] == "--net-join") {
            EXPECT_TRUE(has(run.log, "Network: join failed, result 4\n"));
        }
    }
}

}  // namespace
