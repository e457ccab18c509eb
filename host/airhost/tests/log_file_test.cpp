// The log a run writes (AIRHOST_LOG), through the real program: a relative name lies in the folder the
// program was started in, as its input script does, and the script's wait lines read it there; each
// run starts its log afresh, so that a second run's wait is not met by the first run's lines; a log
// that cannot be opened is said on standard error, and the run goes on without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/temp_dir.h"

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// The frames of the closing line "Airhost: N frames ran; ..." of a run's standard output (-1: none).
int framesRan(const Process& run) {
    std::smatch m;
    const std::string text = contents(run.output);
    return std::regex_search(text, m, std::regex("Airhost: ([0-9]+) frames ran")) ? std::stoi(m[1]) : -1;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Started in work/ with AIRHOST_LOG=run.log and its script there, on a game folder elsewhere, twice:
// the script waits for the run's first screenshot in its own log and quits 20 frames later. The
// second run's wait meets the second run's screenshot, not the first run's, so both run as long.
TEST(AirhostLogFile, ARelativeLogLiesWhereTheRunStartedAndEachRunStartsItAfresh) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    const std::string work = dir.file("work");
    fs::create_directories(work);
    dir.write("work/script.txt", "wait \"run.log\" \"Airhost: screenshot\"\nframe +20 quit 0\n");
    const std::vector<std::string> args = {"--input", "script.txt", "--screenshot-every",
                                           "30",      "--frames",   "600"};
    std::vector<int> frames;
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        Process run = launch(dir, name, args, {"AIRHOST_LOG=run.log"}, work);
        ASSERT_EQ(run.log, work + "/run.log");
        EXPECT_EQ(exitCode(run), 0) << contents(run.errors);
        frames.push_back(framesRan(run));
        const std::string log = contents(run.log);
        EXPECT_EQ(count(log, "Debug System initialized..."), 1u) << log;
        EXPECT_EQ(count(log, "Airhost: screenshot"), 1u) << log;
        EXPECT_FALSE(fs::exists(dir.file("run.log"))) << "the log is not the game folder's";
    }
    EXPECT_GT(frames[0], 30);
    EXPECT_EQ(frames[1], frames[0]);
}

// A log in a folder that is not there: the first line on standard error names the file (where the run
// was started) and the system's reason; the run goes on and ends as it would have.
TEST(AirhostLogFile, ALogThatCannotBeOpenedIsSaidAndTheRunGoesOnWithoutIt) {
    testkit::TempDir dir;
    makeNetworkGame(dir);
    const std::string work = dir.file("work");
    fs::create_directories(work);
    Process run = launch(dir, "lost", {"--frames", "5"}, {"AIRHOST_LOG=missing/run.log"}, work);
    EXPECT_EQ(exitCode(run), 0) << contents(run.errors);
    const std::string errors = contents(run.errors);
    EXPECT_EQ(errors.substr(0, errors.find('\n') + 1),
              "Airhost: the log file " + work +
                  "/missing/run.log (AIRHOST_LOG) cannot be opened (No such file or "
                  "directory); the run goes on without a log\n");
    EXPECT_EQ(framesRan(run), 5) << contents(run.output);
}

}  // namespace
