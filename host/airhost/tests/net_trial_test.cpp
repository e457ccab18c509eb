// Airhost processes in a network game on 127.0.0.1: Alice hosts, Bob and then Carol join, Bob says
// hello, Alice leaves, and Bob takes over. The processes keep in step through wait lines of their
// input scripts on each other's logs; the test only starts them in order and reads their logs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

// A game folder of its own: the mission manager, the text manager and the network layer of the
// build's game folder, and the network's text table.
void makeGameFolder(const testkit::TempDir& dir) {
    namespace fs = std::filesystem;
    for (const char* module : {"Sortiebook.so", "LexiconA.so", "Netlink.so"})
        fs::create_symlink(fs::path(AIRHOST_GAME_DIR) / module, fs::path(dir.path()) / module);
    fs::copy_file(fs::path(AIRHOST_GAME_DIR) / "Network.str", fs::path(dir.path()) / "Network.str");
    dir.write(
        "Airhost.ini",
        "[Airhost]\r\nWindowWidth=320\r\nWindowHeight=240\r\n\r\n[Missions]\r\nNetworkModule=Netlink\r\n\r\n"
        "[Modules]\r\nModule001=Sortiebook\r\nModule002=LexiconA\r\n");
}

// The transport's settings of this test process: a port range of its own and small timings.
std::vector<std::string> transportEnvironment() {
    const unsigned base = 20000 + ((static_cast<unsigned>(getpid()) * 7919u + 29u) % 5000u) * 8u;
    return {"AIRHOST_NL8_PORT=" + std::to_string(base),
            "AIRHOST_NL8_PORT_COUNT=8",
            "AIRHOST_NL8_ENUM_COUNT=4",
            "AIRHOST_NL8_ENUM_RETRY_MS=50",
            "AIRHOST_NL8_ENUM_TIMEOUT_MS=100",
            "AIRHOST_NL8_CONNECT_TIMEOUT_MS=5000",
            "AIRHOST_NL8_KEEPALIVE_MS=200",
            "AIRHOST_NL8_KEEPALIVE_TIMEOUT_MS=10000"};
}

// A started Airhost; one the test did not wait for (it failed early) is killed at the end.
struct Process {
    pid_t pid = -1;
    std::string log;
    std::string errors;
    Process() = default;
    Process(Process&& other) noexcept : pid(other.pid), log(other.log), errors(other.errors) {
        other.pid = -1;
    }
    Process& operator=(Process&&) = delete;
    ~Process() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts Airhost headless on the folder with the arguments; its log and standard error go to files
// named after it.
Process launch(const testkit::TempDir& dir, const std::string& name, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnvironment = {}) {
    Process run;
    run.log = dir.file(name + ".log");
    run.errors = dir.file(name + ".err");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("AIRHOST_", 0) != 0) env.emplace_back(*e);
    env.push_back("AIRHOST_LOG=" + run.log);
    for (const std::string& e : transportEnvironment()) env.push_back(e);
    for (const std::string& e : extraEnvironment) env.push_back(e);
    std::vector<std::string> argv = {AIRHOST_PROGRAM, "--headless", "--game", dir.path()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&run.pid, AIRHOST_PROGRAM, &actions, nullptr, argp.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

int exitCode(Process& run) {
    int status = 0;
    const pid_t pid = run.pid;
    run.pid = -1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string contents(const std::string& file) {
    std::string text;
    plat::os::readWholeFile(file.c_str(), text);
    return text;
}

// Waits until the file holds the text (the same condition as a script's wait line).
bool waitForText(const std::string& file, const std::string& text, int timeoutMs = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (contents(file).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool has(const std::string& file, const std::string& text) {
    return contents(file).find(text) != std::string::npos;
}

TEST(AirhostNetwork, HostJoinChatAndHandOver) {
    testkit::TempDir dir;
    makeGameFolder(dir);
    const std::string session = "Patrol " + std::to_string(getpid());
    auto log = [&](const char* who) { return dir.file(std::string(who) + ".log"); };
    auto wait = [&](const char* who, const std::string& text) {
        return "wait \"" + log(who) + "\" \"" + text + "\"\n";
    };
    dir.write("alice.txt", wait("alice", "Network: players Alice Bob Carol") +
                               wait("alice", "Network: chat Bob:hello") +
                               wait("carol", "Network: players Alice Bob Carol") + "frame +1 quit 0\n");
    dir.write("bob.txt", wait("bob", "Network: host is now Bob") + wait("bob", "Network: players Bob Carol") +
                             wait("carol", "Network: host is now Bob") +
                             wait("carol", "Network: players Bob Carol") + "frame +1 quit 0\n");
    dir.write("carol.txt", wait("carol", "Network: host is now Bob") +
                               wait("carol", "Network: players Bob Carol") + "frame +1 quit 0\n");
    const std::vector<std::string> limit = {"--seconds", "150"};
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

TEST(AirhostNetwork, AJoinThatFindsNoSessionEndsWithExit1) {
    testkit::TempDir dir;
    makeGameFolder(dir);
    Process run =
        launch(dir, "lost", {"--net-join", "Nobody's game", "--net-player", "Lost", "--frames", "5"});
    EXPECT_EQ(exitCode(run), 1);
    EXPECT_TRUE(has(run.log, "Network: join failed, result 4"));
    EXPECT_TRUE(has(run.errors, "Airhost: the network game Nobody's game cannot be joined (result 4)"));
}

TEST(AirhostNetwork, AWaitThatTimesOutEndsTheRunWithExit1NamingTheLine) {
    testkit::TempDir dir;
    makeGameFolder(dir);
    dir.write("stuck.txt", "frame 2 key tap A\nwait never.log \"anything\"\nframe +1 quit 0\n");
    Process run = launch(dir, "stuck", {"--input", dir.file("stuck.txt"), "--seconds", "60"},
                         {"AIRHOST_SCRIPT_WAIT_SECONDS=1"});
    EXPECT_EQ(exitCode(run), 1);
    EXPECT_TRUE(
        has(run.errors, "the input script's line 2 (wait \"never.log\" \"anything\") timed out after 1 s"))
        << contents(run.errors);
}

}  // namespace
