// Doubles of the MEM and DBG services for code that runs on the module globals of the support
// library: a counting allocator and a log that keeps its lines. Each installs itself into this
// test's module globals for its scope and restores what was there before.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/interfaces/dbg.h"
#include "support/interfaces/mem.h"

namespace testkit {

class CountingMem final : public MemInterface {
public:
    CountingMem();
    ~CountingMem();
    CountingMem(const CountingMem&) = delete;
    CountingMem& operator=(const CountingMem&) = delete;

    void* memAllocate(size_t size, int, int, const char* owner) override;
    void memFree(void* block) override;
    void memFreeOwner(const char*) override {}
    void memCompactMemory() override {}
    void memReport(const char*) override {}

    size_t liveBlocks() const { return live_.size(); }
    // Every request so far (also the refused ones): a test counts what a stretch of code asks for.
    size_t requests() const { return requests_; }
    // When set, the next allocations fail (to test no-memory paths).
    void failAllocations(bool fail) { fail_ = fail; }
    // When set (not 0), requests of exactly that many bytes fail (to hit one allocation among many).
    void failRequestsOf(size_t size) { failSize_ = size; }
    const std::string& lastOwner() const { return lastOwner_; }
    // The largest size asked for so far.
    size_t largestRequest() const { return largest_; }

private:
    std::set<void*> live_;
    bool fail_ = false;
    size_t failSize_ = 0;
    std::string lastOwner_;
    size_t largest_ = 0;
    size_t requests_ = 0;
    MemInterface* previous_;
};

class RecordingDbg final : public DbgInterface {
public:
    RecordingDbg();
    ~RecordingDbg();
    RecordingDbg(const RecordingDbg&) = delete;
    RecordingDbg& operator=(const RecordingDbg&) = delete;

    void dbgEmpty0() override {}
    void dbgEmpty1(const char*, int, int, int) override {}
    void dbgEmpty2(const char*, int, int) override {}
    void dbgSetDebugLevel(int) override {}
    void dbgEmpty4(const char*) override {}
    int dbgLogEnabled() override { return 1; }
    void dbgLogLine(const char* text) override { lines.emplace_back(text); }

    bool contains(const std::string& line) const;
    std::vector<std::string> lines;

private:
    DbgInterface* previous_;
};

}  // namespace testkit
