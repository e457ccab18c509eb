// DBG: the debug log. Its print operations do nothing, as in every build of the system; the log
// sink behind dbgLogLine keeps the core's and the modules' log lines when a test installs one or
// the environment variable AIRHOST_LOG names a file ("-" for standard error).
//
// Every line that leaves the program (the log, standard error) passes here, escaped once
// (strEscapeControls): text from data files and other machines can neither steer a terminal nor
// start a line of its own, whoever logs or says it.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "support/interfaces/dbg.h"
#include "support/reentrant_lock.h"

class DebugLog final : public DbgInterface {
public:
    void dbgEmpty0() override {}
    void dbgEmpty1(const char*, int, int, int) override {}
    void dbgEmpty2(const char*, int, int) override {}
    void dbgSetDebugLevel(int level) override;
    void dbgEmpty4(const char*) override {}
    int dbgLogEnabled() override;
    void dbgLogLine(const char* text) override;

    // The fields of the log, in the order the system keeps them.
    int openFlag = 0;
    FILE* stream = nullptr;  // never opened: the log file is named but not written
    char fileName[260] = {};
    int debugLevel = 0;
    ReentrantLock lock;
};

using LogSinkFunction = void (*)(void* user, const char* line);

// The host's debug log object.
DebugLog& debugLog();
// Host-side start: file name "debug.out", level 4; the host's debug pointer is set. A file named by
// AIRHOST_LOG is started afresh (a run's log holds only that run's lines); a relative name is taken
// from the folder debugLogSetFolder named, else the working folder. A file that cannot be opened is
// said on standard error, and the run goes on without a log.
void debugLogStart();
// Host-side stop: "Debug System deinitialized..."; the host's debug pointer is cleared. Returns 1.
int debugLogStop();
// The folder a relative AIRHOST_LOG is resolved against (the host gives the folder it was started
// in, as for its other files named from outside); empty for the working folder.
void debugLogSetFolder(const std::string& folder);
// Installs (or with null removes) the log sink. Lines are passed escaped, a line end of their own
// kept at the end.
void debugLogSetSink(LogSinkFunction sink, void* user);
// Installs (or with null removes) the host's watch: a second receiver of every log line, whether or
// not a sink is installed, so that the host can tell a player why a run failed without a log file.
// Lines are passed as to the sink, under the sink's lock.
void debugLogSetWatch(LogSinkFunction watch, void* user);

// A line of text as it may leave the program: every character that could steer a terminal or start
// a line escaped (strEscapeControls), a line end of its own at the end left off. Escaped text comes
// back as it was.
std::string escapedLine(const char* text);
// The sinks of the program's standard error and standard output: the line escaped, then one line
// end, written whole.
void writeErrorLine(const std::string& line);
void writeOutputLine(const std::string& line);
// A text of the program's own of several lines (its usage), each line through the stream's sink.
void writeOwnLines(FILE* stream, const char* text);
// A line through the sink, formatted.
[[gnu::format(printf, 1, 2)]] void sayOnError(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void sayOnOutput(const char* format, ...);
