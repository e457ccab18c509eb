// Keeps the host core's log lines for a test: starts the debug log with a sink that records every
// line, and stops it again at the end of the scope. With startDebugLog false it only installs the
// sink, for a test whose core start-up starts the debug log itself (the bring-up does).
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace testkit {

class CoreLog {
public:
    explicit CoreLog(bool startDebugLog = true);
    ~CoreLog();
    CoreLog(const CoreLog&) = delete;
    CoreLog& operator=(const CoreLog&) = delete;

    // The three lookups and clear() hold the lock the recording sink takes, so that a test may ask
    // while another thread of it still logs; reading lines directly waits for those threads to end.
    bool contains(const std::string& line) const;
    // Whether any line holds part.
    bool mentions(const std::string& part) const;
    // How many lines equal line.
    int countOf(const std::string& line) const;
    void clear();
    std::vector<std::string> lines;

private:
    friend void recordLine(void* user, const char* line);
    mutable std::mutex lock_;
    bool started_;
};

}  // namespace testkit
