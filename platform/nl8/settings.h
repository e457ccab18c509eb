// The peer-session layer's settings: the port range of sessions and the timings of enumeration,
// connect and keep-alive. Each comes from an environment variable when it is set to a number in its
// range (the defaults and the variables are listed in README.md), so that tests run several
// sessions with small timings on ports of their own.
#pragma once

#include <cstdint>

namespace plat::nl8 {

struct Settings {
    uint16_t port = 28900;                // first port of the range: hosts answer enumerations on UDP there
    uint16_t portCount = 8;               // ports in the range (several hosts on one machine)
    uint32_t enumCount = 5;               // enumeration requests sent by default
    uint32_t enumRetryMs = 250;           // between two of them
    uint32_t enumTimeoutMs = 750;         // after the last one, until an enumeration completes
    uint32_t connectTimeoutMs = 5000;     // until a connect (or a link's handshake) gives up
    uint32_t keepAliveMs = 1000;          // a link idle this long sends a keep-alive (0: never)
    uint32_t keepAliveTimeoutMs = 10000;  // a link silent this long is lost (its player destroyed)
};

// Incoming links that have not finished their handshake, kept at most: a newer one closes the
// oldest, so that links that never speak cannot take the process's descriptors or slow the loop that
// polls every link.
constexpr int kMaxWaitingLinks = 32;

// The defaults, each replaced by its environment variable when that holds a valid value.
Settings settingsFromEnvironment();

// Lines about refused input and failed system calls go to this function (none by default); the
// network module sends them to its debug log.
using LogFunction = void (*)(const char* line);
void setLogFunction(LogFunction function);
// printf-style; nothing without a log function.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A whole line as it is (the writer of the limiters' count lines).
void logText(const char* line);

}  // namespace plat::nl8
