// Standard output and standard error of a test's scope, for host runs in the test's own process whose
// words to the player are checked.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/airhost/command_line.h"
#include "host/airhost/host_program.h"
#include "testing/temp_dir.h"

namespace testkit {

// Standard output and standard error of the scope, kept in files and read back at its end.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int stream : {1, 2}) {
            saved_[stream - 1] = ::dup(stream);
            const int file =
                ::open(dir_.file(std::to_string(stream)).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
            ::dup2(file, stream);
            ::close(file);
        }
    }
    ~CapturedOutput() { restore(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture; the output and the errors written.
    void restore() {
        if (saved_[0] < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        for (int stream : {1, 2}) {
            ::dup2(saved_[stream - 1], stream);
            ::close(saved_[stream - 1]);
            saved_[stream - 1] = -1;
        }
        output = dir_.read("1");
        errors = dir_.read("2");
    }
    std::string output;
    std::string errors;

private:
    testkit::TempDir dir_;
    int saved_[2] = {-1, -1};
};

// What a host run in this process said and how it ended.
struct HostRunResult {
    int exitCode = -1;
    std::string output, errors;
};

inline HostRunResult runHostCaptured(const HostOptions& options) {
    HostRunResult run;
    CapturedOutput captured;
    run.exitCode = runHost(options);
    captured.restore();
    run.output = captured.output;
    run.errors = captured.errors;
    return run;
}

// How many times a text holds a part.
inline int timesIn(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace testkit
