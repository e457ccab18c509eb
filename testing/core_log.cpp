/*
 * Collects the core's log lines for a test: the constructor installs recordLine as the debug log's
 * sink with the CoreLog as its user pointer, and the lookups search the stored lines under the
 * same lock.
 */
#include "testing/core_log.h"

#include <algorithm>

#include "host/core/debug_log.h"

namespace testkit {

void recordLine(void* user, const char* line) {
    auto* log = static_cast<CoreLog*>(user);
    std::lock_guard<std::mutex> hold(log->lock_);
    log->lines.emplace_back(line);
}

CoreLog::CoreLog(bool startDebugLog) : started_(startDebugLog) {
    debugLogSetSink(recordLine, this);
    // Starts after the sink is set, so lines logged during the start are kept.
    if (started_) debugLogStart();
}

CoreLog::~CoreLog() {
    if (started_) debugLogStop();
    // The sink holds a pointer to this object, so it must go.
    debugLogSetSink(nullptr, nullptr);
}

void CoreLog::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines.clear();
}

bool CoreLog::contains(const std::string& line) const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool CoreLog::mentions(const std::string& part) const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

int CoreLog::countOf(const std::string& line) const {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace testkit
