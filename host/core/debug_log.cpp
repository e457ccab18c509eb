#include "host/core/debug_log.h"

#include <cstdlib>
#include <cstring>

#include "support/module_globals.h"
#include "support/strings.h"

namespace {

DebugLog g_debugLog;
std::mutex g_sinkMutex;
LogSinkFunction g_sink = nullptr;
void* g_sinkUser = nullptr;
LogSinkFunction g_watch = nullptr;
void* g_watchUser = nullptr;
FILE* g_envFile = nullptr;  // the file named by AIRHOST_LOG

void writeToFile(void* user, const char* line) {
    auto* f = static_cast<FILE*>(user);
    std::fputs(line, f);
    size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') std::fputc('\n', f);
    std::fflush(f);
}

void sinkFromEnvironment() {
    const char* target = std::getenv("AIRHOST_LOG");
    if (target == nullptr || *target == 0) return;
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink != nullptr) return;  // a test's sink wins
    FILE* f = std::strcmp(target, "-") == 0 ? stderr : std::fopen(target, "a");
    if (f == nullptr) return;
    if (f != stderr) g_envFile = f;
    g_sink = writeToFile;
    g_sinkUser = f;
}

}  // namespace

DebugLog& debugLog() { return g_debugLog; }

void DebugLog::dbgSetDebugLevel(int level) {
    LockScope scope(lock);
    debugLevel = level;
}

int DebugLog::dbgLogEnabled() { return g_sink != nullptr || g_watch != nullptr ? 1 : 0; }

void DebugLog::dbgLogLine(const char* text) {
    std::lock_guard<std::mutex> guard(g_sinkMutex);
    if (g_sink) g_sink(g_sinkUser, text ? text : "");
    if (g_watch) g_watch(g_watchUser, text ? text : "");
}

void debugLogStart() {
    DebugLog& log = g_debugLog;
    log.lock.init();
    log.openFlag = 0;
    log.stream = nullptr;
    strCopy(log.fileName, "debug.out", sizeof log.fileName);
    log.debugLevel = 4;
    sinkFromEnvironment();
    moduleGlobals().dbg = &log;
    dbgPrint("Debug System initialized...");
}

int debugLogStop() {
    DebugLog& log = g_debugLog;
    {
        LockScope scope(log.lock);
        if (log.openFlag && log.stream) std::fclose(log.stream);
        log.openFlag = 0;
        log.stream = nullptr;
    }
    dbgPrint("Debug System deinitialized...");
    moduleGlobals().dbg = nullptr;
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_envFile != nullptr) {
        std::fclose(g_envFile);
        g_envFile = nullptr;
        g_sink = nullptr;
        g_sinkUser = nullptr;
    }
    return 1;
}

void debugLogSetSink(LogSinkFunction sink, void* user) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_envFile != nullptr) {
        std::fclose(g_envFile);
        g_envFile = nullptr;
    }
    g_sink = sink;
    g_sinkUser = user;
}

void debugLogSetWatch(LogSinkFunction watch, void* user) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_watch = watch;
    g_watchUser = user;
}
