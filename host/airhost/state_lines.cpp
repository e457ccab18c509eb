/*
 * Logs a changed line at once if the limiter allows it, otherwise after it has stood unchanged for
 * the limiter's period.
 */
#include "host/airhost/state_lines.h"

#include "support/module_globals.h"

void logLimiterLine(const char* line) { dbgPrint("%s", line); }

void StateLine::show(const std::string& line) {
    const uint64_t now = plat::os::monotonicUs();
    if (line != current_) {
        current_ = line;
        changedUs_ = now;
        // Going back to the line last logged spends none of the limiter's allowance.
        if (line != logged_ && limiter_.allow()) {
            logged_ = line;
            dbgPrint("%s", line.c_str());
        }
        return;
    }
    limiter_.tick();
    if (current_ != logged_ && now - changedUs_ >= plat::os::LogLimiter::kPeriodUs) {
        logged_ = current_;
        dbgPrint("%s", current_.c_str());
    }
}
