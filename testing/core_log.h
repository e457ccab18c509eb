// Keeps the host core's log lines for a test: starts the debug log with a sink that records every
// line, and stops it again at the end of the scope.
#pragma once

#include <string>
#include <vector>

namespace testkit {

class CoreLog {
public:
    CoreLog();
    ~CoreLog();
    CoreLog(const CoreLog&) = delete;
    CoreLog& operator=(const CoreLog&) = delete;

    bool contains(const std::string& line) const;
    // How many lines equal line.
    int countOf(const std::string& line) const;
    void clear() { lines.clear(); }
    std::vector<std::string> lines;
};

}  // namespace testkit
