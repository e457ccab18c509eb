/*
 * Tests how a module binds its global service pointers through the host's interface manager on
 * entry and gives them back on exit. The fixture builds a host core with some services left out
 * and registers a recording double as FMG. The tests enter with modInitGlue or modServiceInit,
 * look at the shared module globals, the manager's use counts, the log and the heap, and then
 * leave with the matching exit call. The globals outlive a single test, so an entry without its
 * exit would carry over into the next one.
 */
#include "support/module_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/core/debug_log.h"
#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"
#include "support/tests/fake_services.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"

namespace {

// The glue runs on this test's own module globals against the host core's interface manager.
// An APP whose handles and rectangle are all different, so each copy made by the glue is seen.
testkit::FakeApp distinctApp() {
    testkit::FakeApp app;
    app.windowHandle = reinterpret_cast<WindowHandle>(0x5000);
    app.instanceHandle = reinterpret_cast<InstanceHandle>(0x6000);
    app.rect = WindowRect{10, 20, 650, 500};
    return app;
}

// DLL and RND are left out; FMG is a double that the host does not hold.
class ModuleEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The double is passed as its interface base, because registration also takes pointers of
        // unrelated types and so cannot adjust the address itself.
        im->imRegisterInterface("FMG", static_cast<FmgInterface*>(&fmg), nullptr);
        // Taken after the registration, so that whatever the host allocates for the entry is not
        // mistaken for a leak of the module.
        baselineBlocks = blocks();
    }
    int count(const char* code) {
        const InterfaceEntry* e = im->findEntry(code);
        // A missing entry gives -99, which keeps it apart from a registered service that nobody
        // uses, whose count is 0.
        return e ? e->count : -99;
    }
    size_t blocks() { return core.heapBlocks(); }

    // The order of these members matters: the core is given the address of app, and log and im
    // refer into the core. Destruction runs backwards, so the core goes before the two objects it
    // points to.
    testkit::FakeApp app = distinctApp();
    fakes::FakeFmg fmg;
    testkit::CoreBringup core{testkit::CoreOptions()
                                  .without("DLL")
                                  .without("FMG")
                                  .without("RND")
                                  .without("CLK")
                                  .without("OPT")
                                  .use(&app)
                                  .asModule()
                                  .inCurrentFolder()};
    testkit::CoreLog& log = core.log;
    InterfaceManager* im = &core.im();
    size_t baselineBlocks = 0;
};

TEST_F(ModuleEntryTest, BindsToTheStandardServicesAndReleasesThemAll) {
    modInitGlue("TST", im);
    ModuleGlobals& g = moduleGlobals();
    EXPECT_EQ(g.im, im);
    EXPECT_STREQ(g.ownerTag, "TST");
    // The tag points into the globals' own text buffer, so it does not depend on the caller's
    // string staying alive.
    EXPECT_EQ(g.ownerTag, g.ownerTagText);
    EXPECT_EQ(g.dbg, &debugLog());
    EXPECT_EQ(g.mem, &memoryManager());
    EXPECT_EQ(g.app, &app);
    EXPECT_EQ(g.fmg, &fmg);
    EXPECT_EQ(g.dll, nullptr);  // not registered: stays missing
    EXPECT_EQ(g.rnd, nullptr);
    for (const char* code : {"DBG", "MEM", "APP", "FMG"}) EXPECT_EQ(count(code), 1) << code;
    EXPECT_EQ(g.instanceHandle, app.instanceHandle);
    EXPECT_EQ(g.windowHandle, app.windowHandle);
    EXPECT_EQ(g.windowRect.right, 650);
    EXPECT_EQ(g.windowRect.bottom, 500);
    EXPECT_STREQ(modGetVersion(), "v07.05.05");
    EXPECT_NE(modGetVersion(), modBuildVersionString());  // a heap copy
    EXPECT_NE(std::string(modGetBanner()).find("TST"), std::string::npos);

    EXPECT_EQ(fileExists("a.ini", 1), 1);
    EXPECT_EQ(fileGetSize("a.ini"), 1234);
    EXPECT_EQ(dirPush(), 1);
    dirPop();
    // The exact list shows that the shortcuts pass their arguments on unchanged, one call each and
    // in order.
    EXPECT_EQ(fmg.calls, (std::vector<std::string>{"exists a.ini 1", "size a.ini", "push", "pop"}));

    EXPECT_EQ(modExitGlue("TST"), 1);
    // A count of 0 rather than -99 means that the services were released but are still registered.
    for (const char* code : {"DBG", "MEM", "APP", "FMG"}) EXPECT_EQ(count(code), 0) << code;
    EXPECT_TRUE(g.dbg == nullptr && g.mem == nullptr && g.app == nullptr && g.fmg == nullptr);
    EXPECT_TRUE(g.instanceHandle == nullptr && g.windowHandle == nullptr);
    EXPECT_TRUE(g.banner == nullptr && g.version == nullptr);
    EXPECT_EQ(blocks(), baselineBlocks);  // the text copies were freed through MEM
}

TEST_F(ModuleEntryTest, ExitRefusesAnotherCodeAndLongCodesAreCut) {
    // The tag keeps seven characters, but the exit compares the code it is given uncut.
    // TOOLONGCODE is therefore refused even though the module entered with it, and TOOLONG is
    // accepted.
    modInitGlue("TOOLONGCODE", im);
    EXPECT_STREQ(moduleGlobals().ownerTag, "TOOLONG");
    EXPECT_EQ(modExitGlue("TOOLONGCODE"), 0);
    EXPECT_TRUE(log.contains("Unable to exit application shell TOOLONGCODE from DLL TOOLONG!"));
    EXPECT_EQ(modExitGlue("toolong"), 0);  // case-sensitive
    EXPECT_EQ(count("MEM"), 1);            // nothing released
    EXPECT_EQ(modExitGlue("TOOLONG"), 1);
    EXPECT_EQ(count("MEM"), 0);
}

TEST_F(ModuleEntryTest, FreeAfterMemWasReleasedDoesNothing) {
    modInitGlue("TST", im);
    void* block = modAlloc(16);
    ASSERT_NE(block, nullptr);
    // Counted while the block is still allocated, so an unchanged number after modFree proves that
    // nothing was freed.
    size_t live = blocks();
    EXPECT_EQ(modReleaseMem(), 1);
    modFree(block);  // no MEM any more: neither a crash nor a free
    EXPECT_EQ(blocks(), live);
    memoryManager().memFree(block);
    // MEM has to be bound again before the exit, which frees the text copies through it and then
    // releases it.
    modAcquireMem();
    EXPECT_EQ(modExitGlue("TST"), 1);
}

TEST_F(ModuleEntryTest, MissingServicesStayNullAndTheShortcutsCope) {
    for (const char* code : {"APP", "FMG", "MEM"}) im->imUnregisterInterface(code);
    ModuleGlobals& g = moduleGlobals();
    g.mem = nullptr;  // as in a freshly loaded module
    modInitGlue("TST", im);
    EXPECT_TRUE(g.app == nullptr && g.fmg == nullptr && g.mem == nullptr);
    EXPECT_EQ(g.windowHandle, nullptr);
    EXPECT_EQ(fileExists("a.ini", 0), 0);
    EXPECT_EQ(fileGetSize("a.ini"), 0);
    EXPECT_EQ(dirPush(), 0);
    dirPop();
    void* block = modAllocUnchecked(8);  // no MEM: the C library, not a call through null
    ASSERT_NE(block, nullptr);
    std::free(block);
    // Without MEM the text copies came from the C library, which modFree leaves alone.
    char* banner = g.banner;
    // Both addresses are saved before the exit, because it clears the pointers in the globals and
    // the copies could no longer be freed here.
    char* version = g.version;
    EXPECT_EQ(modExitGlue("TST"), 1);
    std::free(banner);
    std::free(version);
    EXPECT_TRUE(fmg.calls.empty());
}

TEST_F(ModuleEntryTest, PointersAreClearedEvenWhenTheProviderWentFirst) {
    modInitGlue("TST", im);
    im->imUnregisterInterface("FMG");
    // The exit succeeds although FMG cannot be released. Its pointer must still become null, or
    // the next shortcut would call into a service that has gone.
    EXPECT_EQ(modExitGlue("TST"), 1);
    EXPECT_TRUE(log.contains("Unable to release Interface FMG!"));
    EXPECT_EQ(moduleGlobals().fmg, nullptr);
    EXPECT_EQ(fileExists("a.ini", 0), 0);
    EXPECT_TRUE(fmg.calls.empty());
}

// Entries nest: the second one adds no use counts, the first exit leaves the bindings alone, and
// the last one releases them.
TEST_F(ModuleEntryTest, SecondEntryOfOneCopyBindsOnceAndReleasesOnTheLastExit) {
    modInitGlue("TST", im);
    modInitGlue("TST", im);
    EXPECT_EQ(count("DBG"), 1);
    EXPECT_EQ(modExitGlue("TST"), 1);
    EXPECT_EQ(moduleGlobals().mem, &memoryManager());  // the other entry still uses it
    EXPECT_NE(modGetVersion(), nullptr);
    EXPECT_EQ(count("MEM"), 1);
    EXPECT_EQ(modExitGlue("TST"), 1);
    EXPECT_EQ(count("MEM"), 0);
    EXPECT_EQ(blocks(), baselineBlocks);
}

// The start and stop steps are lambdas without captures, so they can count only in variables
// outside the test. Of g_object just the address matters.
int g_starts = 0;
int g_stops = 0;
int g_object = 0;

TEST_F(ModuleEntryTest, ServiceHelperRunsTheTemplateStepsOnce) {
    g_starts = g_stops = 0;
    const ServiceModule module{"Twofold",        "TS1", &g_object, "TS2", &g_object, [] { ++g_starts; },
                               [] { ++g_stops; }};
    auto handle = reinterpret_cast<ModuleHandle>(0x7000);
    EXPECT_EQ(modServiceInit(module, handle, im), 3);
    EXPECT_EQ(modServiceInit(module, handle, im), 3);
    EXPECT_EQ(g_starts, 1);
    EXPECT_EQ(log.countOf("Twofold DLL Initialized..."), 1);
    EXPECT_EQ(im->findEntry("TS1")->owner, handle);
    EXPECT_EQ(im->findEntry("TS2")->owner, handle);
    EXPECT_EQ(moduleGlobals().debugState, 3);

    // The first exit reports success but only undoes one of the two entries: the stop step has not
    // run and both interfaces stay registered.
    EXPECT_EQ(modServiceExit(module), 1);
    EXPECT_EQ(g_stops, 0);
    EXPECT_NE(im->findEntry("TS1"), nullptr);
    // Emptied here so that the indexes below count from the first line of the last exit.
    log.clear();
    EXPECT_EQ(modServiceExit(module), 1);
    EXPECT_EQ(g_stops, 1);
    EXPECT_EQ(moduleGlobals().debugState, 0);
    EXPECT_EQ(log.lines[0], "Twofold DLL Deinitialized...");
    // The interfaces go in reverse order of their listing in the module, TS2 before TS1.
    EXPECT_EQ(log.lines[1], "Interface TS2 successfully unregistered.");
    EXPECT_EQ(log.lines[2], "Interface TS1 successfully unregistered.");
    EXPECT_EQ(modServiceExit(module), 0);  // nothing left to undo
    EXPECT_EQ(g_stops, 1);
}

TEST_F(ModuleEntryTest, ARefusedRegistrationIsNotUndoneOnExit) {
    // Another module holds TS1 already: this module's registration is refused, and its exit must not
    // remove the other module's entry (nor one it never made).
    int other = 0;
    auto otherOwner = reinterpret_cast<ModuleHandle>(0x7100);
    ASSERT_EQ(im->imRegisterInterface("TS1", &other, otherOwner), 1);
    // The start and stop steps are left out, so the helper also has to work without them.
    const ServiceModule module{"Second", "TS1", &g_object, "TS2", &g_object};
    // The result is still 3: a refused registration does not make the entry fail, and TS2 is
    // registered all the same.
    EXPECT_EQ(modServiceInit(module, reinterpret_cast<ModuleHandle>(0x7000), im), 3);
    EXPECT_TRUE(log.contains("Interface TS1 already registered."));
    EXPECT_EQ(im->findEntry("TS2")->owner, reinterpret_cast<ModuleHandle>(0x7000));
    EXPECT_EQ(modServiceExit(module), 1);
    ASSERT_NE(im->findEntry("TS1"), nullptr);
    EXPECT_EQ(im->findEntry("TS1")->object, &other);
    EXPECT_EQ(im->findEntry("TS1")->owner, otherOwner);
    EXPECT_EQ(im->findEntry("TS2"), nullptr);
    // The entry points at a local variable, so it is removed before that variable goes out of
    // scope.
    im->imUnregisterInterface("TS1");
}

}  // namespace
