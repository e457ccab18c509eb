#include "host/core/debug_log.h"

#include <cerrno>
#include <cstdarg>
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
std::string g_folder;       // where a relative AIRHOST_LOG lies
std::mutex g_streamMutex;   // one line at a time on standard error and standard output

void writeToFile(void* user, const char* line) {
    auto* f = static_cast<FILE*>(user);
    std::fputs(line, f);
    size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') std::fputc('\n', f);
    std::fflush(f);
}

// The line escaped, then a line end, written whole.
void writeLine(FILE* stream, const std::string& line) {
    const std::string text = escapedLine(line.c_str()) + "\n";
    std::lock_guard<std::mutex> lock(g_streamMutex);
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

void sayOn(FILE* stream, const char* format, va_list args) {
    char line[2048];
    std::vsnprintf(line, sizeof line, format, args);
    writeLine(stream, line);
}

void sinkFromEnvironment() {
    const char* target = std::getenv("AIRHOST_LOG");
    if (target == nullptr || *target == 0) return;
    std::string path = target;
    FILE* f = stderr;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        if (g_sink != nullptr) return;  // a test's sink wins
        if (path != "-") {
            if (path[0] != '/' && !g_folder.empty()) path = g_folder + "/" + path;
            // A run's log starts afresh: a script that waits for a line of it never finds the line
            // an earlier run wrote. (Counting only what was written after a wait began would not do:
            // another process that starts waiting after this run wrote the line would miss it.)
            f = std::fopen(path.c_str(), "w");
            if (f == nullptr) error = errno;
        }
        if (f != nullptr) {
            if (f != stderr) g_envFile = f;
            g_sink = writeToFile;
            g_sinkUser = f;
            return;
        }
    }
    sayOnError("Airhost: the log file %s (AIRHOST_LOG) cannot be opened (%s); the run goes on without a log",
               path.c_str(), std::strerror(error));
}

}  // namespace

DebugLog& debugLog() { return g_debugLog; }

void DebugLog::dbgSetDebugLevel(int level) {
    LockScope scope(lock);
    debugLevel = level;
}

int DebugLog::dbgLogEnabled() { return g_sink != nullptr || g_watch != nullptr ? 1 : 0; }

void DebugLog::dbgLogLine(const char* text) {
    if (text == nullptr) text = "";
    // The sink's escaping keeps the line's own line end, which the file sink would add anyway.
    std::string line = escapedLine(text);
    const size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '\n') line += '\n';
    std::lock_guard<std::mutex> guard(g_sinkMutex);
    if (g_sink) g_sink(g_sinkUser, line.c_str());
    if (g_watch) g_watch(g_watchUser, line.c_str());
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

void debugLogSetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_folder = folder;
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

std::string escapedLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // An escape is at most four times as long as what it stands for ("<9B>" for a byte).
    std::string out(4 * line.size() + 1, '\0');
    strEscapeControls(out.data(), line.c_str(), static_cast<int>(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

void writeErrorLine(const std::string& line) { writeLine(stderr, line); }

void writeOutputLine(const std::string& line) { writeLine(stdout, line); }

void writeOwnLines(FILE* stream, const char* text) {
    const char* p = text != nullptr ? text : "";
    while (*p != 0) {
        const char* end = std::strchr(p, '\n');
        if (end == nullptr) end = p + std::strlen(p);
        writeLine(stream, std::string(p, end));
        p = *end == '\n' ? end + 1 : end;
    }
}

void sayOnError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    sayOn(stderr, format, args);
    va_end(args);
}

void sayOnOutput(const char* format, ...) {
    va_list args;
    va_start(args, format);
    sayOn(stdout, format, args);
    va_end(args);
}
