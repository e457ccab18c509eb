// Airhost processes of the network tests: started headless on a game folder with a port range of
// this test process, their logs and standard error in files named after them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file.h"
#include "testing/temp_dir.h"
#include "testing/test_ports.h"

extern char** environ;

namespace nettest {

// The transport's settings of this test process: a port range of its own and small timings.
inline std::vector<std::string> transportEnvironment() {
    return {"AIRHOST_NL8_PORT=" + std::to_string(testkit::testPortBase()),
            "AIRHOST_NL8_PORT_COUNT=8",
            "AIRHOST_NL8_ENUM_COUNT=5",
            "AIRHOST_NL8_ENUM_RETRY_MS=250",
            "AIRHOST_NL8_ENUM_TIMEOUT_MS=100",
            "AIRHOST_NL8_CONNECT_TIMEOUT_MS=5000",
            "AIRHOST_NL8_KEEPALIVE_MS=200",
            "AIRHOST_NL8_KEEPALIVE_TIMEOUT_MS=10000"};
}

// A player of the test's own uses the port range and timings of the Airhost processes it starts.
inline void useProcessTransport() {
    for (const std::string& setting : transportEnvironment()) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
}

// How long the runs of a test may stand still (no file of their folder changed: no log line, no save)
// before the test gives up on them, with their threads' stacks. A run that moves on, however slowly a
// busy machine lets it, is waited for; CTest's limit for these tests is far above this.
inline constexpr int kStallSeconds = 120;

// The names and sizes of the files under a folder: it changes while a run in it writes its log.
inline std::string folderState(const std::string& folder) {
    namespace fs = std::filesystem;
    std::string state;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        state += it->path().string() + ':' + std::to_string(it->file_size(e)) + ';';
    }
    return state;
}

// Whether the runs in a folder stood still for the whole stall time (looked at no more than twice a
// second: a folder of a flight holds many files).
class ProgressWatch {
public:
    explicit ProgressWatch(std::string folder, int stallMs = kStallSeconds * 1000)
        : folder_(std::move(folder)), stallMs_(stallMs) {}
    bool stalled() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastLook_ < std::chrono::milliseconds(500)) return false;
        lastLook_ = now;
        std::string state = folderState(folder_);
        if (state != state_) {
            state_ = std::move(state);
            since_ = now;
        }
        return now - since_ > std::chrono::milliseconds(stallMs_);
    }

private:
    std::string folder_;
    int stallMs_;
    std::string state_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastLook_{};
};

// A started Airhost; one the test did not wait for (it failed early) is killed at the end.
struct Process {
    pid_t pid = -1;
    std::string log;
    std::string errors;
    std::string output;  // its standard output
    Process() = default;
    Process(Process&& other) noexcept
        : pid(other.pid), log(other.log), errors(other.errors), output(other.output) {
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

// Starts Airhost headless on the folder with the arguments; its log, standard error and standard
// output go to files named after it. An AIRHOST_LOG of the extra environment names the log instead
// (a relative name in the folder the run starts in: startFolder, else the test's working folder).
inline Process launch(const testkit::TempDir& dir, const std::string& name,
                      const std::vector<std::string>& args,
                      const std::vector<std::string>& extraEnvironment = {},
                      const std::string& startFolder = {}) {
    Process run;
    run.log = dir.file(name + ".log");
    run.errors = dir.file(name + ".err");
    run.output = dir.file(name + ".out");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("AIRHOST_", 0) != 0) env.emplace_back(*e);
    std::string logSetting = "AIRHOST_LOG=" + run.log;
    for (const std::string& e : extraEnvironment) {
        if (e.rfind("AIRHOST_LOG=", 0) != 0) continue;
        logSetting = e;
        run.log = e.substr(12);
        if (!run.log.empty() && run.log[0] != '/')
            run.log = (startFolder.empty() ? plat::os::getCurrentDir() : startFolder) + "/" + run.log;
    }
    env.push_back(logSetting);
    for (const std::string& e : transportEnvironment()) env.push_back(e);
    for (const std::string& e : extraEnvironment)
        if (e.rfind("AIRHOST_LOG=", 0) != 0) env.push_back(e);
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
    posix_spawn_file_actions_addopen(&actions, 1, run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!startFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
    EXPECT_EQ(posix_spawn(&run.pid, AIRHOST_PROGRAM, &actions, nullptr, argp.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The stacks of every thread of a running process, through gdb when the machine has it.
inline std::string threadStacks(pid_t pid) {
    const std::string command = "timeout 60 gdb -p " + std::to_string(pid) +
                                " -batch -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)'";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text.empty() ? "(no stacks: gdb is missing or could not attach)\n" : text;
}

inline std::string folderOf(const std::string& file) {
    return std::filesystem::path(file).parent_path().string();
}

// Waits for the run to end and gives its exit status; one still running when the files of its folder
// (its log, its peers' logs) stood still for kStallSeconds fails the test with its threads' stacks and
// is killed (-2).
inline int exitCode(Process& run) {
    int status = 0;
    const pid_t pid = run.pid;
    run.pid = -1;
    if (pid <= 0) return -1;
    ProgressWatch watch(folderOf(run.log));
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        if (watch.stalled()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "Airhost (log " << run.log << ") still running after its folder stood still for "
                  << kStallSeconds << " s; its threads:\n"
                  << threadStacks(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -2;
}

inline std::string contents(const std::string& file) {
    std::string text;
    plat::os::readWholeFile(file.c_str(), text);
    return text;
}

// Waits until the file holds the text (the same condition as a script's wait line); false once the
// files of its folder stood still for stallMs without it.
inline bool waitForText(const std::string& file, const std::string& text,
                        int stallMs = kStallSeconds * 1000) {
    ProgressWatch watch(folderOf(file), stallMs);
    while (contents(file).find(text) == std::string::npos) {
        if (watch.stalled()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A position logged by a network flight: "Network game: frame N, clock C ms, real R ms, <what> at X Y Z".
struct Position {
    double x, y, z;
    double clock;  // the session clock's steps in ms, summed from this machine's first counted frame
    int frame;
    double real;  // the machine's monotonic clock in ms, the same in each process of the machine
};

// The positions of the lines "Network game: frame N, clock C ms, real R ms, <what> at X Y Z" of a log,
// in order.
inline std::vector<Position> positions(const std::string& log, const std::string& what) {
    std::vector<Position> out;
    const std::string text = contents(log);
    const std::string marker = " ms, " + what + " at ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        Position p{};
        const size_t line = text.rfind('\n', at);
        if (std::sscanf(text.c_str() + (line == std::string::npos ? 0 : line + 1),
                        "Network game: frame %d, clock %lf ms, real %lf ms", &p.frame, &p.clock,
                        &p.real) == 3 &&
            std::sscanf(text.c_str() + at + marker.size(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3)
            out.push_back(p);
    }
    return out;
}

// Input script lines that open the throttle of a flying player: '=', the throttle-up key of the
// sample game's control map, held for 150 frames, from the start setting near closed to about 0.6 of
// its travel, so that the aircraft keeps its speed rather than slowing down.
inline constexpr const char* kOpenThrottle = "frame +1 key down EQUALS\nframe +150 key up EQUALS\n";

// Both players in the debriefing, as each machine logs them.
inline constexpr const char* kAliceBack = "Network game: player Alice state 5";
inline constexpr const char* kBobBack = "Network game: player Bob state 5";

inline bool has(const std::string& file, const std::string& text) {
    return contents(file).find(text) != std::string::npos;
}

// A game folder of its own: the mission manager, the text manager and the network layer of the
// build's game folder, and the network's text table.
inline void makeNetworkGame(const testkit::TempDir& dir) {
    namespace fs = std::filesystem;
    for (const char* module : {"Sortiebook.so", "LexiconA.so", "Netlink.so"})
        fs::create_symlink(fs::path(AIRHOST_GAME_DIR) / module, fs::path(dir.path()) / module);
    fs::copy_file(fs::path(AIRHOST_GAME_DIR) / "Network.str", fs::path(dir.path()) / "Network.str");
    dir.write(
        "Airhost.ini",
        "[Airhost]\r\nWindowWidth=320\r\nWindowHeight=240\r\n\r\n[Missions]\r\nNetworkModule=Netlink\r\n\r\n"
        "[Modules]\r\nModule001=Sortiebook\r\nModule002=LexiconA\r\n");
}

}  // namespace nettest
