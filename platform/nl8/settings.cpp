/*
 * Starts from the struct's defaults and lets each environment variable that parses and fits its
 * range replace one field; a refused value leaves the default silently. The log hook is one
 * process-wide atomic pointer, and lines are dropped until it is set.
 */
#include "platform/nl8/settings.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace plat::nl8 {
namespace {

std::atomic<LogFunction> g_log{nullptr};

// The variable as a whole decimal number within [low, high]; false otherwise.
bool readNumber(const char* name, unsigned long low, unsigned long high, unsigned long& out) {
    const char* text = std::getenv(name);
    // Demanding a leading digit refuses what strtoul would take: blanks, a plus sign, and "-1",
    // which would wrap to a huge value.
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    // Trailing text such as "80ms" stops the parse early, and overflow sets errno.
    if (errno != 0 || *end != 0 || v < low || v > high) return false;
    out = v;
    return true;
}

template <typename T>
void take(const char* name, unsigned long low, unsigned long high, T& field) {
    unsigned long v = 0;
    if (readNumber(name, low, high, v)) field = static_cast<T>(v);
}

}  // namespace

Settings settingsFromEnvironment() {
    Settings s;
    take("AIRHOST_NL8_PORT", 1, 65535, s.port);
    take("AIRHOST_NL8_PORT_COUNT", 1, 64, s.portCount);
    // Port 65530 with 8 ports would pass 65535, so the count drops to 6.
    if (static_cast<uint32_t>(s.port) + s.portCount > 65536u)
        s.portCount = static_cast<uint16_t>(65536u - s.port);
    take("AIRHOST_NL8_ENUM_COUNT", 1, 1000, s.enumCount);
    take("AIRHOST_NL8_ENUM_RETRY_MS", 1, 60000, s.enumRetryMs);
    take("AIRHOST_NL8_ENUM_TIMEOUT_MS", 0, 600000, s.enumTimeoutMs);
    take("AIRHOST_NL8_CONNECT_TIMEOUT_MS", 1, 600000, s.connectTimeoutMs);
    take("AIRHOST_NL8_KEEPALIVE_MS", 0, 600000, s.keepAliveMs);
    take("AIRHOST_NL8_KEEPALIVE_TIMEOUT_MS", 1, 3600000, s.keepAliveTimeoutMs);
    return s;
}

void setLogFunction(LogFunction function) { g_log.store(function); }

void logLine(const char* format, ...) {
    // Loaded once, so the test and the call use the same pointer.
    LogFunction f = g_log.load();
    if (f == nullptr) return;
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 511 characters.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    f(line);
}

void logText(const char* line) {
    LogFunction f = g_log.load();
    if (f != nullptr) f(line);
}

}  // namespace plat::nl8
