#include "platform/os/log_limiter.h"

#include <cstdio>

namespace plat::os {

bool LogLimiter::allow() {
    const uint64_t now = clock_();
    std::lock_guard<std::mutex> guard(lock_);
    if (pending_.load(std::memory_order_relaxed) > 0 && now - lastCountUs_ >= kPeriodUs) logCount(now);
    // A quiet period (nothing left uncounted, no line for a period): the next lines are in full again.
    if (pending_.load(std::memory_order_relaxed) == 0 && now - lastLineUs_ >= kPeriodUs) fullLines_ = 0;
    lastLineUs_ = now;
    if (fullLines_ < kFullLines) {
        ++fullLines_;
        return true;
    }
    // The first line counted after a count line starts the next period.
    if (pending_.load(std::memory_order_relaxed) == 0 && now - lastCountUs_ >= kPeriodUs) lastCountUs_ = now;
    pending_.fetch_add(1, std::memory_order_relaxed);
    leftOutTotal_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void LogLimiter::tick() {
    if (pending_.load(std::memory_order_relaxed) == 0) return;  // the usual case takes no lock
    const uint64_t now = clock_();
    std::lock_guard<std::mutex> guard(lock_);
    if (pending_.load(std::memory_order_relaxed) > 0 && now - lastCountUs_ >= kPeriodUs) logCount(now);
}

void LogLimiter::logCount(uint64_t now) {
    if (writer_ != nullptr) {
        char line[256];
        std::snprintf(line, sizeof line, "%s: %llu more not logged one by one", what_,
                      static_cast<unsigned long long>(pending_.load(std::memory_order_relaxed)));
        writer_(line);
    }
    pending_.store(0, std::memory_order_relaxed);
    lastCountUs_ = now;
}

}  // namespace plat::os
