// What the host tells a player when a step fails: while a FailureNotes watches, it keeps the debug
// log's lines that report a failure (a file not found, unable to load or read, an error, an invalid
// value), whether or not a log file is written, so that the host can name on standard error what the
// modules said went wrong. Lines that end a flight's load are marked. The lines that tell the player
// about a file of theirs (support/player_notice.h) are said on standard error at once, and a save
// that failed is remembered for the run's exit code; the other lines about a file such a line named
// are that file's, not the step's failures, and are not kept.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FailureNotes {
public:
    // Starts watching the debug log (one watcher at a time).
    FailureNotes();
    // Stops watching.
    ~FailureNotes();
    FailureNotes(const FailureNotes&) = delete;
    FailureNotes& operator=(const FailureNotes&) = delete;

    // Forgets what was kept (at the start of a step).
    void clear();
    // The failure lines kept since the last clear, oldest first (at most kKept, the latest ones).
    std::vector<std::string> lines() const;
    // True when a line since the last clear said that a flight could not be loaded (the flight
    // engine's own lines for a start-up file, display, terrain or mission objects that failed).
    bool flightLoadFailed() const;
    // True when a module said, since the watch began, that a file could not be saved.
    bool saveFailed() const;
    // Prints the kept lines to standard error, each after "Airhost:   ", at most `most` of them (the
    // latest), leaving out those that contain one of the texts of `known` (said already).
    void print(size_t most = kKept, const std::vector<std::string>& known = {}) const;

    static constexpr size_t kKept = 12;

    // Whether a log line reports a failure (exposed for the tests).
    static bool isFailure(const std::string& line);

private:
    static void watch(void* self, const char* line);
    // Whether the line names a file that a line to the player named (lock held).
    bool namesToldFile(const std::string& line) const;

    mutable std::mutex lock_;
    std::deque<std::string> kept_;
    bool flightLoadFailed_ = false;
    bool saveFailed_ = false;
    std::set<std::string> told_;       // the player's lines said on standard error
    std::set<std::string> toldFiles_;  // the files they named (lower case), whose own lines are theirs
};
