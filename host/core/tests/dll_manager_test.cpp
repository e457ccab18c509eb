#include "host/core/dll_manager.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"
#include "host/core/tests/modules/test_module_api.h"
#include "platform/os/heap.h"
#include "platform/os/library.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"

namespace {

namespace fs = std::filesystem;

class Recorder final : public RecorderInterface {
public:
    void recNote(const char* module, const char* event) override {
        events.push_back(std::string(module) + " " + event);
    }
    std::vector<std::string> events;
};

// Forwards to the host's memory manager and keeps the owner tag of the last allocation.
class OwnerRecordingMem final : public MemInterface {
public:
    void* memAllocate(size_t size, int a, int b, const char* owner) override {
        lastOwner = owner ? owner : "(null)";
        return memoryManager().memAllocate(size, a, b, owner);
    }
    void memFree(void* block) override { memoryManager().memFree(block); }
    void memFreeOwner(const char*) override {}
    void memCompactMemory() override {}
    void memReport(const char*) override {}
    std::string lastOwner;
};

using Events = std::vector<std::string>;

// The loader on the shared core bring-up; modules allocate through a MEM that records owner tags.
class DllManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        im->imRegisterInterface("REC", static_cast<RecorderInterface*>(&recorder), nullptr);
        install("Testprovider.so", "Testprovider.so");
        install("Testconsumer.so", "Testconsumer.so");
        install("Testloader.so", "Testloader.so");
        baselineBlocks = core.heapBlocks();
    }
    void TearDown() override {
        dll->dllFreeAllLibraries();
        for (const char* code : {"REC", "MEM", "DBG"})
            EXPECT_EQ(core.count(code), 0) << code << ": every acquisition was released";
        EXPECT_EQ(dll->moduleCount(), 0);
        im->imUnregisterInterface("REC");
    }
    // Copies a built test module into the game folder of the test.
    void install(const std::string& module, const std::string& target) {
        core.install(std::string(TEST_MODULE_DIR) + "/" + module, target);
    }
    template <typename T>
    T* get(const char* code) {
        T* p = nullptr;
        im->imGetInterface(code, reinterpret_cast<void**>(&p));
        return p;
    }
    template <typename T>
    void release(const char* code, T* p) {
        im->imReleaseInterface(code, reinterpret_cast<void**>(&p));
    }
    int32_t useCount(const char* name) {
        const LoadedModule* m = dll->findModule(name);
        return m ? m->useCount : -99;
    }
    bool registered(const char* code) { return im->findEntry(code) != nullptr; }

    Recorder recorder;
    OwnerRecordingMem mem;
    testkit::CoreBringup core{testkit::CoreOptions().use(&mem)};
    testkit::CoreLog& log = core.log;
    testkit::TempDir& dir = core.dir;
    InterfaceManager* im = &core.im();
    DllManager* dll = &core.dll();
    size_t baselineBlocks = 0;
};

TEST_F(DllManagerTest, LibraryPathDefaultsAndSetting) {
    EXPECT_TRUE(log.contains("DLL Library Manager initialized..."));
    EXPECT_TRUE(registered("DLL"));
    EXPECT_STREQ(dll->dllGetLibraryPath(), ".\\");
    dll->dllSetLibraryPath("Modules");
    EXPECT_STREQ(dll->dllGetLibraryPath(), "Modules");
    EXPECT_TRUE(log.contains("DLL library path set to Modules."));
    dll->dllSetLibraryPath(nullptr);
    EXPECT_STREQ(dll->dllGetLibraryPath(), ".\\");
    dll->dllSetLibraryPath("");
    EXPECT_TRUE(log.contains("DLL library path set to .\\."));
}

TEST_F(DllManagerTest, UseCountsAndOneInitAndExitPerLoad) {
    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    EXPECT_TRUE(log.contains("Loading DLL library Testprovider..."));
    EXPECT_TRUE(log.contains("Testprovider DLL Initialized..."));
    EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL"}));
    EXPECT_TRUE(registered("TPA"));

    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    EXPECT_TRUE(log.contains("...DLL library Testprovider already loaded (2)."));
    EXPECT_EQ(dll->moduleCount(), 1);
    EXPECT_EQ(useCount("Testprovider"), 2);

    EXPECT_EQ(dll->dllFreeLibrary("Testprovider"), 1);
    EXPECT_TRUE(log.contains("...DLL library Testprovider still in use (1)."));
    EXPECT_EQ(recorder.events.size(), 2u);  // no exit yet

    EXPECT_EQ(dll->dllFreeLibrary("Testprovider"), 1);
    EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL", "TPA ExitDLL", "TPA stop"}));
    EXPECT_EQ(log.countOf("Testprovider DLL Deinitialized..."), 1);
    EXPECT_FALSE(registered("TPA"));
    EXPECT_EQ(dll->moduleCount(), 0);
    EXPECT_EQ(core.heapBlocks(), baselineBlocks);  // record, name, texts freed

    EXPECT_EQ(dll->dllFreeLibrary("Testprovider"), 0);
    EXPECT_TRUE(log.contains("...unable to free DLL library Testprovider."));
}

TEST_F(DllManagerTest, OneFileUnderSeveralNamesKeepsItsBindingUntilTheLastRecordGoes) {
    // Names are compared as text: three records, one mapping of one file.
    for (const char* name : {"Testprovider", "Testprovider.DLL", "testprovider"})
        ASSERT_EQ(dll->dllLoadLibrary(name), 1) << name;
    EXPECT_EQ(dll->moduleCount(), 3);
    EXPECT_EQ(dll->findModule("Testprovider")->handle, dll->findModule("Testprovider.DLL")->handle);
    EXPECT_EQ(dll->findModule("Testprovider")->handle, dll->findModule("testprovider")->handle);
    EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL", "TPA InitDLL", "TPA InitDLL"}));

    ASSERT_EQ(dll->dllFreeLibrary("Testprovider.DLL"), 1);
    ASSERT_EQ(dll->dllFreeLibrary("Testprovider"), 1);
    // The remaining record still has a working module: its interface and its globals are intact.
    auto* probe = get<ProbeInterface>("TPA");
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->probeOwnerTag(), "TPA");
    EXPECT_EQ(probe->probeMem(), &mem);
    EXPECT_EQ(probe->probeDebugState(), 3);
    void* block = probe->probeAllocate(10);
    EXPECT_NE(block, nullptr);
    probe->probeFree(block);
    release("TPA", probe);

    ASSERT_EQ(dll->dllFreeLibrary("testprovider"), 1);
    EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL", "TPA InitDLL", "TPA InitDLL",
                                       "TPA ExitDLL", "TPA ExitDLL", "TPA ExitDLL", "TPA stop"}));
    EXPECT_FALSE(registered("TPA"));
    EXPECT_EQ(core.heapBlocks(), baselineBlocks);
}

TEST_F(DllManagerTest, AModuleWhoseInterfaceIsHeldCannotBeFreed) {
    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testconsumer"), 1);  // holds TPA
    EXPECT_EQ(im->findEntry("TPA")->count, 1);

    log.clear();
    EXPECT_EQ(dll->dllFreeLibrary("Testprovider"), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Freeing DLL library Testprovider...",
                                                   "...unable to free DLL library Testprovider."}));
    EXPECT_EQ(useCount("Testprovider"), 0);  // kept, listed, its use given back
    EXPECT_TRUE(registered("TPA"));

    EXPECT_EQ(dll->dllFreeLibrary("Testconsumer"), 1);
    EXPECT_EQ(dll->dllFreeLibrary("Testprovider"), 1);  // the count goes below 0 and the free is tried again
    EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL", "TPB start", "TPB InitDLL", "TPB ExitDLL",
                                       "TPB stop", "TPA ExitDLL", "TPA stop"}));
    EXPECT_EQ(dll->moduleCount(), 0);
}

TEST_F(DllManagerTest, FreeAllLibrariesIgnoresUseCountsAndFreesTheEndOfTheListBackToFront) {
    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testconsumer"), 1);

    // While the test holds TPB nothing can go.
    auto* held = get<ProbeInterface>("TPB");
    log.clear();
    dll->dllFreeAllLibraries();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"...unable to free DLL library Testprovider.",
                                                   "...unable to free DLL library Testconsumer."}));
    EXPECT_EQ(dll->moduleCount(), 2);
    release("TPB", held);

    log.clear();
    dll->dllFreeAllLibraries();
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "...unable to free DLL library Testprovider.", "Freeing DLL library Testconsumer.",
                  "Testconsumer DLL Deinitialized...", "Interface TPB successfully unregistered.",
                  "Freeing DLL library Testprovider.", "Testprovider DLL Deinitialized...",
                  "Interface TPA successfully unregistered."}));
    EXPECT_EQ(dll->moduleCount(), 0);
}

TEST_F(DllManagerTest, ModulesThatLoadAndFreeModulesFromTheirEntryPoints) {
    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testloader"), 1);  // loads Testprovider again from its InitDLL
    ASSERT_EQ(dll->dllLoadLibrary("Testconsumer"), 1);
    EXPECT_EQ(useCount("Testprovider"), 2);

    // Its ExitDLL frees Testprovider, which moves the list's cursor; the right record still goes.
    ASSERT_EQ(dll->dllFreeLibrary("Testloader"), 1);
    EXPECT_EQ(dll->findModule("Testloader"), nullptr);
    EXPECT_EQ(useCount("Testprovider"), 1);
    EXPECT_EQ(useCount("Testconsumer"), 1);
    EXPECT_EQ(dll->moduleCount(), 2);
    ASSERT_EQ(dll->dllFreeLibrary("Testconsumer"), 1);

    // The pass goes on correctly behind a module whose ExitDLL changed the list.
    ASSERT_EQ(dll->dllFreeLibrary("Testprovider"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testloader"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testconsumer"), 1);
    recorder.events.clear();
    dll->dllFreeAllLibraries();
    EXPECT_EQ(recorder.events,
              (Events{"TPC ExitDLL", "TPC stop", "TPB ExitDLL", "TPB stop", "TPA ExitDLL", "TPA stop"}));
    EXPECT_EQ(dll->moduleCount(), 0);
}

TEST_F(DllManagerTest, FileNamesFromFolderNameAndExtension) {
    fs::remove(dir.file("Testprovider.so"));
    install("Testprovider.so", "plug.ins/Testprovider.so");
    install("Testprovider.so", "Other.mod");
    const std::string tooLong = "plug.ins\\" + std::string(250, 'x') + "\\..\\Testprovider";
    struct Case {
        const char* folder;
        std::string name;
        int loaded;
    } cases[] = {
        {".\\", "Testprovider", 0},       // not in the library folder
        {"plug.ins", "Testprovider", 1},  // the dot in the folder is no extension: ".DLL" added
        {"plug.ins\\", "Testprovider.DLL", 1},
        {"nowhere", "plug.ins\\Testprovider", 1},  // a name with a backslash is not joined to the folder
        {"nowhere", ".\\Other.mod", 1},            // another extension is kept
        {"plug.ins", "Other.mod", 0},              // joined: plug.ins\Other.mod does not exist
        {"nowhere", "", 0},
        {"nowhere", tooLong, 0},  // does not fit in a file name: refused, not cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dll->dllSetLibraryPath(c.folder);
        recorder.events.clear();
        log.clear();
        ASSERT_EQ(dll->dllLoadLibrary(c.name.c_str()), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(dll->dllFreeLibrary(c.name.c_str()), 1);
            EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL", "TPA ExitDLL", "TPA stop"}));
        } else {
            EXPECT_TRUE(log.contains("...unable to load DLL library " + c.name + "!"));
            EXPECT_EQ(dll->moduleCount(), 0);
        }
    }
}

TEST_F(DllManagerTest, AModuleCutShortIsRefusedWithTheReasonNeverASignal) {
    std::string whole = dir.read("Testprovider.so");
    // Cuts inside the headers, the program header table and the mapped segments: the system loader
    // would map pages the file does not have, and touching them is a bus error.
    for (size_t length : {0, 20, 64, 100, 1024, 4096, 8192, 12288}) {
        SCOPED_TRACE(length);
        dir.write("Cut.so", whole.substr(0, length));
        log.clear();
        ASSERT_EQ(dll->dllLoadLibrary("Cut.so"), 0);
        const std::string why = dllLastLoadError();
        EXPECT_EQ(why.rfind("./Cut.so: ", 0), 0u) << why;
        EXPECT_TRUE(why.find(length < 64 ? "file too short" : "cut short") != std::string::npos) << why;
        EXPECT_TRUE(log.contains("..." + why));
        EXPECT_EQ(dll->moduleCount(), 0);
    }
    struct Case {
        const char* name;
        const char* contents;
        const char* why;
    } cases[] = {
        {"Text.so", "not a module at all, but long enough to hold an ELF header of 64 bytes....",
         "./Text.so: not a module (no ELF header)"},
        {"Missing.so", nullptr, ".\\Missing.so: not found"},
    };
    for (const Case& c : cases) {
        if (c.contents) dir.write(c.name, c.contents);
        EXPECT_EQ(dll->dllLoadLibrary(c.name), 0);
        EXPECT_STREQ(dllLastLoadError(), c.why);
    }
    EXPECT_EQ(dll->dllLoadLibrary("Testprovider.so"), 1);  // the whole file still loads
    EXPECT_EQ(dll->dllFreeLibrary("Testprovider.so"), 1);
}

TEST_F(DllManagerTest, TwoModulesKeepTheirOwnGlobalsOwnerTagsAndInterfacePointers) {
    ASSERT_EQ(dll->dllLoadLibrary("Testprovider"), 1);
    ASSERT_EQ(dll->dllLoadLibrary("Testconsumer"), 1);
    auto* a = get<ProbeInterface>("TPA");
    auto* b = get<ProbeInterface>("TPB");
    ASSERT_TRUE(a && b);

    EXPECT_NE(a->probeGlobals(), b->probeGlobals());
    EXPECT_NE(a->probeGlobals(), &moduleGlobals());
    EXPECT_NE(b->probeGlobals(), &moduleGlobals());
    EXPECT_STREQ(a->probeOwnerTag(), "TPA");
    EXPECT_STREQ(b->probeOwnerTag(), "TPB");
    EXPECT_EQ(moduleGlobals().ownerTag, nullptr);  // the host itself never ran the module glue
    EXPECT_EQ(b->probeHeldInterface(), a);
    EXPECT_EQ(a->probeHeldInterface(), nullptr);

    // Each allocation carries its own module's tag.
    void* pa = a->probeAllocate(8);
    EXPECT_EQ(mem.lastOwner, "TPA");
    void* pb = b->probeAllocate(8);
    EXPECT_EQ(mem.lastOwner, "TPB");
    a->probeFree(pa);
    b->probeFree(pb);

    // The consumer's exit clears its own pointers only.
    release("TPB", b);
    ASSERT_EQ(dll->dllFreeLibrary("Testconsumer"), 1);
    EXPECT_EQ(a->probeMem(), &mem);
    EXPECT_EQ(moduleGlobals().mem, &memoryManager());
    EXPECT_EQ(im->findEntry("TPA")->count, 1);  // only the test's own get is left
    release("TPA", a);
}

TEST_F(DllManagerTest, EntryPointsCalledDirectlyReturnTheirResults) {
    plat::os::LibraryHandle h = plat::os::libraryOpen("Testprovider.DLL");
    ASSERT_NE(h, nullptr);
    auto init = reinterpret_cast<InitDllFunction>(plat::os::librarySymbol(h, "InitDLL"));
    auto exit = reinterpret_cast<ExitDllFunction>(plat::os::librarySymbol(h, "ExitDLL"));
    ASSERT_TRUE(init && exit);
    EXPECT_EQ(plat::os::librarySymbol(h, "_Z13moduleGlobalsv"),
              nullptr);  // only the entry points are exported
    EXPECT_EQ(init(h, im), 3);
    EXPECT_EQ(im->findEntry("TPA")->owner, h);
    EXPECT_EQ(exit(), 1);
    EXPECT_EQ(exit(), 0);  // a second exit finds nothing to undo
    EXPECT_EQ(recorder.events, (Events{"TPA start", "TPA InitDLL", "TPA ExitDLL", "TPA stop"}));
    EXPECT_TRUE(plat::os::libraryClose(h));
}

// Modules opened and closed again and again, not in last-in-first-out order, each asking for the
// thread's identity and a refused open's reason at load: every open succeeds, and each closed module
// is really gone (a module that leaves per-thread state behind either stays loaded or uses up the
// process's small static TLS room after a few hundred loads).
TEST(ModuleUnload, ModulesOpenedAndClosedOutOfOrderLeaveNothingBehind) {
    const std::string provider = std::string(TEST_MODULE_DIR) + "/Testprovider.so";
    const std::string consumer = std::string(TEST_MODULE_DIR) + "/Testconsumer.so";
    for (int round = 0; round < 400; ++round) {
        plat::os::LibraryHandle first = plat::os::libraryOpen(provider.c_str());
        ASSERT_NE(first, nullptr) << "round " << round << ": " << plat::os::libraryError();
        plat::os::LibraryHandle second = plat::os::libraryOpen(consumer.c_str());
        ASSERT_NE(second, nullptr) << "round " << round << ": " << plat::os::libraryError();
        ASSERT_TRUE(plat::os::libraryClose(first));
        ASSERT_TRUE(plat::os::libraryClose(second));
    }
    for (const std::string& path : {provider, consumer})
        EXPECT_EQ(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << path << " is still loaded";
}

}  // namespace
