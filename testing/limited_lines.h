// The log lines of one kind that a limiter lets through or counts, as a test tallies them: the lines
// in full (starting with first), the limiter's count lines ("what: N more not logged one by one")
// with the lines they count, and the bytes of both. The owner feeds it every log line (take), from
// whichever threads write the log while the test reads the counts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace testkit {

class LimitedLines {
public:
    LimitedLines(std::string first, std::string what)
        : first_(std::move(first)), what_(std::move(what) + ": ") {}
    struct Counts {
        uint64_t full = 0;        // lines in full
        uint64_t countLines = 0;  // count lines
        uint64_t counted = 0;     // the lines they count
        uint64_t bytes = 0;       // of both, with their line ends
        uint64_t lines() const { return full + countLines; }
        uint64_t accounted() const { return full + counted; }
    };
    void take(const std::string& text) {
        std::lock_guard<std::mutex> guard(lock_);
        if (text.starts_with(first_)) {
            ++counts_.full;
        } else if (text.starts_with(what_)) {
            ++counts_.countLines;
            counts_.counted += std::strtoull(text.c_str() + what_.size(), nullptr, 10);
        } else {
            return;
        }
        counts_.bytes += text.size() + 1;
    }
    Counts counts() {
        std::lock_guard<std::mutex> guard(lock_);
        return counts_;
    }

private:
    const std::string first_, what_;
    std::mutex lock_;
    Counts counts_;
};

}  // namespace testkit
