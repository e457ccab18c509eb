// Airhost processes in a network game on 127.0.0.1: Alice hosts, Bob and then Carol join, Bob says
// hello, Alice leaves, and Bob takes over. The processes keep in step through wait lines of their
// input scripts on each other's logs; the test only starts them in order and reads their logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;

TEST(AirhostNetwork, HostJoinChatAndHandOver) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    const std::string session = "Patrol " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    // Bob, the host after Alice, stays until Carol has left: were he to go first, Carol would rightly
    // become the host of a session of one.
    dir.write("alice.txt", wait("alice", "Network: players Alice Bob Carol") +
                               wait("alice", "Network: chat Bob:hello") +
                               wait("carol", "Network: players Alice Bob Carol") + "frame +1 quit 0\n");
    dir.write("bob.txt", wait("bob", "Network: host is now Bob") + wait("bob", "Network: players Bob Carol") +
                             wait("carol", "Network: host is now Bob") +
                             wait("carol", "Network: players Bob Carol") +
                             wait("carol", "Netlink DLL Deinitialized...") + "frame +1 quit 0\n");
    dir.write("carol.txt", wait("carol", "Network: host is now Bob") +
                               wait("carol", "Network: players Bob Carol") + "frame +1 quit 0\n");
    const std::vector<std::string> limit = {"--seconds", "900"};
    auto args = [&](std::vector<std::string> a, const char* script) {
        a.insert(a.end(), {"--input", dir.file(script)});
        a.insert(a.end(), limit.begin(), limit.end());
        return a;
    };
    Process alice = launch(dir, "alice", args({"--net-host", session, "--net-player", "Alice"}, "alice.txt"));
    ASSERT_TRUE(waitForText(alice.log, "Network: hosting " + session)) << contents(alice.errors);
    Process bob = launch(dir, "bob",
                         args({"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Bob",
                               "--net-chat", "hello"},
                              "bob.txt"));
    ASSERT_TRUE(waitForText(bob.log, "Network: joined " + session)) << contents(bob.errors);
    Process carol = launch(
        dir, "carol",
        args({"--net-join", session, "--net-address", "127.0.0.1", "--net-player", "Carol"}, "carol.txt"));
    EXPECT_EQ(exitCode(alice), 0) << contents(alice.errors);
    EXPECT_EQ(exitCode(bob), 0) << contents(bob.errors);
    EXPECT_EQ(exitCode(carol), 0) << contents(carol.errors);
    EXPECT_TRUE(has(alice.log, "Network: chat Bob:hello"));
    EXPECT_TRUE(has(alice.log, "Network: players Alice Bob Carol"));
    for (const Process* r : {&bob, &carol}) {
        EXPECT_TRUE(has(r->log, "Network: host is now Bob")) << r->log;
        EXPECT_TRUE(has(r->log, "Network: players Bob Carol")) << r->log;
    }
    EXPECT_FALSE(has(carol.log, "Network: host is now Carol"));
}

TEST(AirhostNetwork, AWaitThatTimesOutEndsTheRunWithExit1NamingTheLine) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    dir.write("stuck.txt", "frame 2 key tap A\nwait never.log \"anything\"\nframe +1 quit 0\n");
    Process run = launch(dir, "stuck", {"--input", dir.file("stuck.txt")}, {"AIRHOST_SCRIPT_WAIT_SECONDS=1"});
    EXPECT_EQ(exitCode(run), 1);
    EXPECT_TRUE(has(run.errors, "the input script's line 2 (wait \"never.log\" \"anything\") timed out: the "
                                "file did not change for 1 s"))
        << contents(run.errors);
}

// A wait whose file keeps changing (the run's own log) does not time out: here the frame limit ends the
// run first, which then says which line its script still held at and exits 1 rather than 0.
TEST(AirhostNetwork, ARunEndedWhileItsScriptStillWaitsSaysSoAndExits1) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    dir.write("own.txt", "frame 2 key tap A\nwait \"" + dir.file("own.log") + "\" \"never written\"\n");
    Process run = launch(dir, "own", {"--input", dir.file("own.txt"), "--frames", "120"},
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=600"});
    EXPECT_EQ(exitCode(run), 1);
    EXPECT_TRUE(has(run.errors, "the input script's line 2 (wait \"" + dir.file("own.log") +
                                    "\" \"never written\") was not met when the run ended"))
        << contents(run.errors);
}

}  // namespace
