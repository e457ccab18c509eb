/*
 * Starts and stops the host's core services as a whole, then drives the version text and the
 * application service separately. The first two tests read the interface registry while the host
 * runs and the recorded log lines after it has stopped, because the shut-down report is the only
 * trace the registry leaves. The log sink, the module globals and the application service are
 * shared by the whole process, so each test must stop what it starts before the next one runs.
 */
#include "host/core/host_services.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/core/app_service.h"
#include "host/core/debug_log.h"
#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"
#include "platform/os/heap.h"
#include "platform/win/headless_window.h"
#include "platform/win/messages.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "testing/core_log.h"
#include "testing/module_doubles.h"

namespace {

// Records the host's log lines for one test: the host starts the debug log itself.
struct HostLog {
    std::vector<std::string> lines;
    HostLog() {
        // The sink holds a bare pointer to this object, so the destructor must clear it; a line
        // logged later would otherwise be appended to a dead vector.
        debugLogSetSink(
            [](void* self, const char* line) { static_cast<HostLog*>(self)->lines.emplace_back(line); },
            this);
    }
    ~HostLog() { debugLogSetSink(nullptr, nullptr); }
    bool contains(const std::string& l) const {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    }
};

TEST(HostServices, StartRegistersEveryServiceAndStopTakesThemAllDown) {
    HostLog log;
    void* before = hostAlloc(32);  // the C library before the start
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(hostStartCoreServices(), 1);
    auto* im = static_cast<InterfaceManager*>(hostInterfaceManager());
    ASSERT_NE(im, nullptr);
    // Use counts straight after the start: the host itself holds DLL, FMG and RND, hence 1, while
    // the others are registered but not yet acquired.
    struct Expect {
        const char* code;
        int count;
    } expected[] = {{"DBG", 0}, {"MEM", 0}, {"DLL", 1}, {"FMG", 1},
                    {"RND", 1}, {"CLK", 0}, {"OPT", 0}, {"APP", 0}};
    for (const Expect& e : expected) {
        const InterfaceEntry* entry = im->findEntry(e.code);
        ASSERT_NE(entry, nullptr) << e.code;
        EXPECT_EQ(entry->count, e.count) << e.code;
        EXPECT_EQ(entry->owner, nullptr) << e.code;
    }
    EXPECT_EQ(im->registry.count(), 8);
    // Registration order is the start-up order.
    std::vector<std::string> order;
    for (ListNode* n = im->registry.first(); n; n = n->next)
        order.emplace_back(static_cast<InterfaceEntry*>(n->data)->code);
    EXPECT_EQ(order, (std::vector<std::string>{"DBG", "MEM", "DLL", "FMG", "RND", "CLK", "OPT", "APP"}));
    EXPECT_NE(moduleGlobals().fmg, nullptr);
    EXPECT_STREQ(hostBanner(), (std::string("Airhost ") + hostBuildVersionString()).c_str());

    void* during = hostAlloc(16);
    // The registry's entries live in this heap too, so no exact block count is expected here.
    EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap) > 0, true);
    hostFree(during);

    // A module-like registration still held at shut-down is reported with its count.
    int object = 0;
    im->imRegisterInterface("XYZ", &object, reinterpret_cast<ModuleHandle>(0x10));
    void* p = nullptr;
    // This get has no matching release, so XYZ goes into the shut-down with a count of 1.
    im->imGetInterface("XYZ", &p);
    // Start-up lines are dropped here, so the checks below see only what the stop writes.
    log.lines.clear();
    hostStopCoreServices();
    EXPECT_EQ(hostInterfaceManager(), nullptr);
    EXPECT_TRUE(log.contains("...Interface XYZ has reference count of 1."));
    // DLL, FMG and RND stood at 1 after the start, so their absence from the report shows that the
    // host gives up its own holds before the registry is closed.
    for (const char* code : {"DBG", "MEM", "DLL", "FMG", "RND", "CLK", "OPT", "APP"})
        EXPECT_FALSE(log.contains(std::string("...Interface ") + code + " has reference count of 1."))
            << code;
    for (const char* line :
         {"DLL Library Manager deinitialized...", "File Manager deinitialized...",
          "Memory Manager interface unregistered...", "Debug System interface unregistered...",
          "Interface Manager deinitialized...", "Debug System deinitialized..."})
        EXPECT_TRUE(log.contains(line)) << line;

    void* after = hostAlloc(8);  // the C library again; the free is ignored
    ASSERT_NE(after, nullptr);
    // Were this call to free the block, the std::free below would free it twice.
    hostFree(after);
    std::free(after);
    std::free(before);
}

// Left-out services are neither registered nor started, and the rest keep their relative order:
// the eight codes without DLL and OPT give the six expected below.
TEST(HostServices, ASelectionLeavesServicesOutAndRegistersStandIns) {
    HostLog log;
    // The registry and the module globals keep this object's address, so it has to live until the
    // host has stopped.
    class StandInRandom final : public RndInterface {
    public:
        void rndSetSeed(uint32_t) override {}
        uint32_t rndGetSeed() override { return 7; }
        float rndRandomFloat(float) override { return 0; }
        int rndRandomInt(int) override { return 0; }
        int rndRandom() override { return 0; }
    } random;
    CoreServiceSelection selection;
    selection.leftOut[kCoreOpt] = true;
    selection.leftOut[kCoreDll] = true;
    // The cast selects the address of the interface part, which the registry entry must give back
    // unchanged below.
    selection.standIn[kCoreRnd] = static_cast<RndInterface*>(&random);
    ASSERT_EQ(hostStartCoreServices(selection), 1);
    auto* im = static_cast<InterfaceManager*>(hostInterfaceManager());
    std::vector<std::string> order;
    for (ListNode* n = im->registry.first(); n; n = n->next)
        order.emplace_back(static_cast<InterfaceEntry*>(n->data)->code);
    EXPECT_EQ(order, (std::vector<std::string>{"DBG", "MEM", "FMG", "RND", "CLK", "APP"}));
    EXPECT_EQ(im->findEntry("RND")->object, static_cast<RndInterface*>(&random));
    EXPECT_EQ(moduleGlobals().rnd, &random);
    EXPECT_EQ(moduleGlobals().dll, nullptr);
    EXPECT_EQ(im->findEntry("RND")->count, 1);  // the host holds the stand-in like the service
    log.lines.clear();
    hostStopCoreServices();
    EXPECT_FALSE(log.contains("DLL Library Manager deinitialized..."));  // never started
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("reference count"), std::string::npos) << line;
    EXPECT_TRUE(log.contains("Debug System deinitialized..."));
}

// The date has the layout of the compiler's __DATE__, where a one-digit day is padded with a
// space. The month name becomes its number, the day gets two digits and the year keeps its last
// two: "Jan  5 2027" gives v01.05.27. An unknown month or an empty date gives zeros, not a
// failure.
TEST(HostServices, VersionTextFromTheBuildDate) {
    struct Case {
        const char* date;
        const char* version;
    } cases[] = {{"Dec 13 2026", "v12.13.26"},
                 {"Jan  5 2027", "v01.05.27"},
                 {"Xyz  1 2000", "v00.01.00"},
                 {"", "v00.00.00"}};
    char out[16];
    for (const Case& c : cases) {
        hostFormatVersion(c.date, out, sizeof out);
        EXPECT_STREQ(out, c.version) << c.date;
    }
    // One "v", three two-digit numbers and two dots make 9 characters on whatever day the build
    // runs.
    EXPECT_EQ(std::string(hostBuildVersionString()).size(), 9u);
}

// Runs the application service on a window without a screen, with the memory and debug interfaces
// replaced by doubles. The service is one object for the whole process, so it is started and
// stopped around each test.
class AppServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        appServiceStart();
        // With no sleep between tries, the refused foreground request below ends at once.
        applicationService().foregroundSleepMs = 0;
        appServiceAttachWindow(&window, &rect);
    }
    void TearDown() override { appServiceStop(); }
    // Packs both arguments into one number, so (1, 2) is kept as 1002 and (3, 4) as 3004; this
    // stays unambiguous while l is between 0 and 999.
    static void record(uintptr_t w, intptr_t l) { calls.push_back(static_cast<int>(w * 1000 + l)); }
    // The callback is a plain function without a context pointer, so its record must be static; it
    // outlives a test and has to be cleared by the next user.
    static inline std::vector<int> calls;
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    plat::win::HeadlessWindow window;
    WindowRect rect{0, 0, 640, 480};
    ApplicationService& app = applicationService();
};

TEST_F(AppServiceTest, CallbacksAreKeptOncePerIdAndCalledInOrder) {
    calls.clear();
    app.appAddMessageCallback(plat::win::kMsgUser, record);
    app.appAddMessageCallback(plat::win::kMsgUser, record);
    EXPECT_TRUE(log.contains("Duplicate message callback! MsgID = 1024"));
    app.appAddMessageCallback(plat::win::kMsgUser + 1, record);
    // Three adds leave two entries, because the repeated pair of id and function was refused.
    EXPECT_EQ(app.callbackCount(), 2);
    app.appSetActive(1);
    window.postMessage(plat::win::kMsgUser, 1, 2);
    window.postMessage(plat::win::kMsgUser + 1, 3, 4);
    // One call empties the queue, delivering both messages in the order they were posted.
    EXPECT_EQ(app.appProcessMessages(), 1);
    EXPECT_EQ(calls, (std::vector<int>{1002, 3004}));
    app.appRemoveMessageCallback(plat::win::kMsgUser, record);
    app.appRemoveMessageCallback(plat::win::kMsgUser + 1, record);
    EXPECT_EQ(app.callbackCount(), 0);
    // Removing the last callback frees the list as well as its entries.
    EXPECT_EQ(mem.liveBlocks(), 0u);
    app.appAddMessageCallback(plat::win::kMsgUser, record);  // a new list
    EXPECT_EQ(app.callbackCount(), 1);
}

TEST_F(AppServiceTest, PumpReturnsAtOnceWhenActiveAndZeroAfterQuit) {
    app.appSetActive(1);
    EXPECT_EQ(app.appIsActive(), 1);
    EXPECT_EQ(app.appProcessMessages(), 1);  // empty queue
    window.postQuitMessage(0);
    EXPECT_EQ(app.appProcessMessages(), 0);
    // Inactive with nothing that can ever come: the pump ends instead of waiting for ever.
    app.appSetActive(0);
    EXPECT_EQ(app.appProcessMessages(), 1);
}

TEST_F(AppServiceTest, CursorCountAndBoundedForeground) {
    app.appShowCursor(0);
    app.appShowCursor(0);
    // Asking for the count changes it: this call lowers it by one, so a result below -1 means that
    // it was already negative. The next line restores it.
    EXPECT_LT(window.showCursor(false), -1);  // still below 0 after two hides
    window.showCursor(true);
    app.appShowCursor(1);
    // A single show undoes both hides. The probe raises the count by one, so 1 is subtracted to
    // get the value before it.
    EXPECT_GE(window.showCursor(true) - 1, 0);
    window.showCursor(false);

    window.showWindow(plat::win::kShowMinimized);
    window.setForegroundRefusals(-1);  // the window system never gives the focus
    window.setForeground();
    app.appBringToForeground();  // returns after its tries
    EXPECT_FALSE(window.isForeground());
    window.setForegroundRefusals(0);
    app.appBringToForeground();
    EXPECT_TRUE(window.isForeground());
    app.appSetWindowed(1);
    app.appSetWindowPosition(10, 20, 300, 200);
    WindowRect r;
    app.appGetWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    // The position is passed as left, top, width and height but kept as edges: left 10 and width
    // 300 put the right edge at 310.
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(app.appGetWindowHandle(), &window);
    EXPECT_EQ(app.appGetInstanceHandle(), &window);
    // The service hands back the caller's own rectangle attached in SetUp, not a copy.
    EXPECT_EQ(app.appGetWindowRectRecord(), &rect);
}

}  // namespace
