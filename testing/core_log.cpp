#include "testing/core_log.h"

#include <algorithm>

#include "host/core/debug_log.h"

namespace testkit {

namespace {
void record(void* user, const char* line) { static_cast<CoreLog*>(user)->lines.emplace_back(line); }
}  // namespace

CoreLog::CoreLog(bool startDebugLog) : started_(startDebugLog) {
    debugLogSetSink(record, this);
    if (started_) debugLogStart();
}

CoreLog::~CoreLog() {
    if (started_) debugLogStop();
    debugLogSetSink(nullptr, nullptr);
}

bool CoreLog::contains(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool CoreLog::mentions(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

int CoreLog::countOf(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace testkit
