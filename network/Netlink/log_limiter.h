// The network module's limiters of the log lines other machines cause (platform/os/log_limiter.h):
// their count lines go to the module's debug log.
#pragma once

#include "platform/os/log_limiter.h"

void netLimiterLine(const char* line);

class LogLimiter : public plat::os::LogLimiter {
public:
    explicit LogLimiter(const char* what, Clock clock = plat::os::monotonicUs)
        : plat::os::LogLimiter(what, netLimiterLine, clock) {}
};
