// The limit on log lines that other machines cause. A peer decides how often a message of its is
// dropped on a full receive queue, refused as malformed, or names a file the host does not hand out;
// a line for each would let it fill a disk through the log. Each kind of such line goes through a
// limiter: the first few are logged in full, the rest are counted, and while they keep coming the
// count is logged about once a second ("WHAT: N more not logged one by one"). After a quiet second
// the next lines are logged in full again.
//
// The count line goes to the limiter's line writer, so that the transport (which writes its own log
// lines) and the modules above it (which write to their debug log) use the same limiter.
//
// Thread-safe: the transport's thread and the game thread may share a limiter.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/os/sync.h"

namespace plat::os {

class LogLimiter {
public:
    // Lines logged in full before they are counted, and the time between two count lines.
    static constexpr int kFullLines = 5;
    static constexpr uint64_t kPeriodUs = 1000000;
    using Clock = uint64_t (*)();               // microseconds, monotonic
    using Writer = void (*)(const char* line);  // where the count line goes

    // what: the kind of line, as the count line names it.
    LogLimiter(const char* what, Writer writer, Clock clock = monotonicUs)
        : what_(what), writer_(writer), clock_(clock) {}
    LogLimiter(const LogLimiter&) = delete;
    LogLimiter& operator=(const LogLimiter&) = delete;

    // True when this line is to be logged in full; false when it is only counted (the count line is
    // logged here once a period has passed since the last).
    bool allow();
    // Logs the count of the lines left out once a period has passed since the last count line: the
    // owner calls it regularly, so that the count of a flood that stopped is logged too.
    void tick();
    // Every line left out so far.
    uint64_t leftOut() const { return leftOutTotal_.load(std::memory_order_relaxed); }

private:
    void logCount(uint64_t now);

    const char* what_;
    Writer writer_;
    Clock clock_;
    std::mutex lock_;
    int fullLines_ = 0;                 // logged in full since the last quiet period
    uint64_t lastLineUs_ = 0;           // the last line, logged or counted
    uint64_t lastCountUs_ = 0;          // the last count line (or the first line counted after one)
    std::atomic<uint64_t> pending_{0};  // counted since the last count line
    std::atomic<uint64_t> leftOutTotal_{0};
};

}  // namespace plat::os
