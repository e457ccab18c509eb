// The log lines of the network trials that other machines cause. A line that says how things stand
// (the players listed, a player's data) is logged when that changes, which another machine can make
// happen as often as it likes: it goes through a log limiter (platform/os/log_limiter.h), a few in
// full, then a count about once a second, and once it has stood still for a second the line is logged
// as it stands, so that the log always comes to say how things are (and a script waiting for that
// line sees it).
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/log_limiter.h"

// Writes a limiter's count line to the debug log.
void logLimiterLine(const char* line);

class StateLine {
public:
    // what: the kind of line, as the count line names it; initial: the line things stand at before
    // the first (not logged).
    explicit StateLine(std::string what, std::string initial = std::string())
        : what_(std::move(what)), limiter_(what_.c_str(), logLimiterLine), current_(initial),
          logged_(std::move(initial)) {}
    StateLine(const StateLine&) = delete;
    StateLine& operator=(const StateLine&) = delete;

    // The line as things stand (each frame): logged when it changed, as the limiter allows; a line the
    // limiter counted is logged once it stood still for the limiter's period.
    void show(const std::string& line);

private:
    std::string what_;
    plat::os::LogLimiter limiter_;
    std::string current_;     // as things stand
    std::string logged_;      // the last line logged
    uint64_t changedUs_ = 0;  // when current_ came
};
