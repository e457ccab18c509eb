// DBG: the debug log. Its print operations do nothing, as in every build of the system; the log
// sink behind dbgLogLine keeps the core's and the modules' log lines when a test installs one or
// the environment variable AIRHOST_LOG names a file ("-" for standard error).
#pragma once

#include <cstdio>
#include <mutex>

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
// Host-side start: file name "debug.out", level 4; the host's debug pointer is set.
void debugLogStart();
// Host-side stop: "Debug System deinitialized..."; the host's debug pointer is cleared. Returns 1.
int debugLogStop();
// Installs (or with null removes) the log sink. Lines are passed without a line end.
void debugLogSetSink(LogSinkFunction sink, void* user);
// Installs (or with null removes) the host's watch: a second receiver of every log line, whether or
// not a sink is installed, so that the host can tell a player why a run failed without a log file.
// Lines are passed without a line end, under the sink's lock.
void debugLogSetWatch(LogSinkFunction watch, void* user);
