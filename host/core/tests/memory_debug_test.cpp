#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/core/debug_log.h"
#include "host/core/memory_manager.h"
#include "platform/os/heap.h"
#include "support/module_globals.h"
#include "testing/core_log.h"
#include "testing/temp_dir.h"

namespace {

TEST(MemoryManager, AllocatesEvenSizesAndIgnoresNullAndOwners) {
    testkit::CoreLog log;
    memoryManagerStart();
    EXPECT_TRUE(log.contains("Memory Manager initialized..."));
    MemoryManager& m = memoryManager();
    EXPECT_EQ(m.memAllocate(0, 0, 0, "TST"), nullptr);
    auto* p = static_cast<unsigned char*>(m.memAllocate(3, 0, 0, "TST"));
    ASSERT_NE(p, nullptr);
    p[3] = 0xAB;  // the odd size was rounded up to 4 (the sanitizer build checks the bound)
    m.memFree(nullptr);
    m.memFreeOwner("TST");
    EXPECT_EQ(plat::os::heapBlockCount(m.heap), 1u);  // memFreeOwner frees nothing
    m.memFree(p);
    EXPECT_EQ(plat::os::heapBlockCount(m.heap), 0u);
    memoryManagerStop();
}

TEST(MemoryManager, HostWrappersUseTheHeapOnlyWhileItRuns) {
    ASSERT_EQ(moduleGlobals().mem, nullptr);
    void* before = modAlloc(16);  // C library
    ASSERT_NE(before, nullptr);
    memoryManagerStart();
    void* during = modAlloc(16);
    EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap), 1u);
    modFree(during);
    EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap), 0u);
    void* leftOver = modAlloc(8);
    ASSERT_NE(leftOver, nullptr);
    memoryManagerStop();  // destroys the heap with the block still in it
    EXPECT_EQ(moduleGlobals().mem, nullptr);
    void* after = modAlloc(16);  // back to the C library
    ASSERT_NE(after, nullptr);
    modFree(after);  // ignored
    std::free(after);
    std::free(before);
}

TEST(MemoryManager, CompactionPlanAndRun) {
    EXPECT_EQ(memCompactFirstTry(64ull << 20), 32ull << 20);
    EXPECT_EQ(memCompactFirstTry(16ull << 30), 64ull << 20);
    EXPECT_EQ(memCompactFirstTry(0), 0u);
    testkit::CoreLog log;
    memoryManagerStart();
    memoryManager().memCompactMemory();
    EXPECT_EQ(log.lines.back(), "memCompactMemory:: allocated 67108864\n");
    EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap), 0u);
    memoryManagerStop();
}

TEST(DebugLog, StartsAsDebugOutAtLevelFourWithPrintsThatWriteNothing) {
    {
        testkit::CoreLog log;
        EXPECT_STREQ(debugLog().fileName, "debug.out");
        EXPECT_EQ(debugLog().debugLevel, 4);
        EXPECT_EQ(debugLog().openFlag, 0);
        EXPECT_EQ(moduleGlobals().dbg, &debugLog());
        debugLog().dbgSetDebugLevel(2);
        EXPECT_EQ(debugLog().debugLevel, 2);
        debugLog().dbgEmpty1("ignored %d", 1, 2, 3);
        EXPECT_EQ(log.lines, std::vector<std::string>{"Debug System initialized..."});
    }
    EXPECT_EQ(moduleGlobals().dbg, nullptr);
}

// The file starts afresh (an earlier run's lines are gone); a relative name lies in the folder the host
// names, not the working folder.
TEST(DebugLog, WritesToTheFileNamedByTheEnvironmentStartedAfresh) {
    testkit::TempDir dir;
    std::filesystem::create_directories(dir.file("work"));
    testkit::ScopedWorkingDir working(dir.file("work"));
    struct Case {
        const char* setting;
        const char* folder;
        const char* file;
    } cases[] = {
        {"absolute", "", "absolute"},
        {"run.log", "named", "named/run.log"},
        {"run.log", "", "work/run.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.write(c.file, "Line of an earlier run\n");
        setenv("AIRHOST_LOG", c.setting[0] == 'a' ? dir.file(c.file).c_str() : c.setting, 1);
        debugLogSetFolder(c.folder[0] != 0 ? dir.file(c.folder) : "");
        debugLogStart();
        dbgPrint("Line %d", 7);
        debugLogStop();
        unsetenv("AIRHOST_LOG");
        EXPECT_EQ(dir.read(c.file), "Debug System initialized...\nLine 7\nDebug System deinitialized...\n");
    }
    debugLogSetFolder("");
}

// Every line leaves escaped, whoever logs it: control characters, the C1 byte 0x9B, a right-to-left
// override and a line separator are shown as text, a line feed inside the line too; the line's own line
// end stays one. A line escaped already reaches the sink as it was.
TEST(DebugLog, LinesReachTheSinkEscapedOnce) {
    testkit::CoreLog log;
    const char* const raw = "Name\x1B[2J\x9B\xE2\x80\xAE\xE2\x80\xA8\r\nAirhost: forged\xC3\xA9\n";
    const std::string escaped = "Name^[[2J<9B><U+202E><U+2028>^M^JAirhost: forged\xC3\xA9";
    debugLog().dbgLogLine(raw);
    debugLog().dbgLogLine(escaped.c_str());
    dbgPrint("%s", escaped.c_str());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Debug System initialized...", escaped + "\n", escaped, escaped}));
    EXPECT_EQ(escapedLine(raw), escaped);
    EXPECT_EQ(escapedLine(escaped.c_str()), escaped);
}

}  // namespace
