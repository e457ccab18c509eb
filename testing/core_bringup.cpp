/*
 * Starts the host's core services for a test and puts the module globals back afterwards. The
 * constructor takes one of two paths: with a registry it runs hostStartCoreServices, without one
 * it starts the services one by one straight onto the module globals. stop(), which the destructor
 * also calls, undoes the path that was taken. Both paths rely on the copy of the globals taken
 * before anything is changed.
 */
#include "testing/core_bringup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/core/core_services.h"
#include "host/core/dll_manager.h"
#include "host/core/host_services.h"
#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"
#include "platform/os/heap.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mem.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/rnd.h"

namespace testkit {

namespace fs = std::filesystem;

// A memory service over the C heap, lent to a test's module globals that have none: without one
// module code allocates from the C heap but ignores every free. Blocks still held when the bring-up
// ends stay where they are, for the leak checker to find.
class HeapMem final : public MemInterface {
public:
    void* memAllocate(size_t size, int, int, const char*) override { return std::malloc(size); }
    void memFree(void* block) override { std::free(block); }
    void memFreeOwner(const char*) override {}
    void memCompactMemory() override {}
    void memReport(const char*) override {}
};

namespace {

CoreServiceSelection selectionOf(const CoreOptions& options) {
    CoreServiceSelection s;
    for (const std::string& code : options.leftOut) {
        const int i = coreServiceIndex(code.c_str());
        // The sign is tested first because coreService needs a valid index. ADD_FAILURE marks the
        // test as failed but does not leave the loop, so the other codes are still handled.
        if (i < 0 || coreService(i).beforeRegistry)
            ADD_FAILURE() << code << " is no core service a test can leave out";
        else
            s.leftOut[i] = true;
    }
    s.standIn[kCoreMem] = options.mem;
    s.standIn[kCoreApp] = options.app;
    s.standIn[kCoreFmg] = options.fmg;
    s.standIn[kCoreRnd] = options.rnd;
    s.standIn[kCoreClk] = options.clk;
    s.standIn[kCoreOpt] = options.opt;
    return s;
}

}  // namespace

CoreBringup::CoreBringup(const CoreOptions& options)
    : log(false), saved_(moduleGlobals()), hostGlobals_(options.hostGlobals), registry_(options.registry) {
    // Comes before either start path, so the services already start inside the test's folder.
    if (options.gameFolder) cwd_ = std::make_unique<ScopedWorkingDir>(dir.path());
    selection_ = selectionOf(options);
    if (!registry_) {
        startOnModuleGlobals();
        return;
    }
    moduleGlobals() = ModuleGlobals();
    if (!hostStartCoreServices(selection_)) {
        ADD_FAILURE() << "the core services did not start";
        return;
    }
    im_ = static_cast<InterfaceManager*>(hostInterfaceManager());
    if (!hostGlobals_) {
        // The globals filled by the start are set aside for stop(), and the test goes on with
        // empty ones that hold just the log and the memory service.
        host_ = moduleGlobals();
        moduleGlobals() = ModuleGlobals();
        moduleGlobals().dbg = host_.dbg;
        moduleGlobals().mem = host_.mem;
    }
}

CoreBringup::~CoreBringup() { stop(); }

void CoreBringup::startOnModuleGlobals() {
    // The loader needs the registry; the debug log and the memory manager are the test's doubles.
    selection_.leftOut[kCoreDll] = true;
    ModuleGlobals& g = moduleGlobals();
    // A memory service the test brought itself is kept. The lent one disappears from the globals
    // when stop() restores the saved copy, in which this pointer is null.
    if (g.mem == nullptr) {
        lentMem_ = std::make_unique<HeapMem>();
        g.mem = lentMem_.get();
    }
    for (int i = 0; i < kCoreServiceCount; ++i) {
        const CoreService& s = coreService(i);
        if (s.beforeRegistry || selection_.leftOut[i]) continue;
        // There is no registry to pass on this path. Objects are put into the globals inside the
        // loop, so a later service starts with the earlier ones already in place.
        s.start(nullptr);
        void* object = coreServiceObject(selection_, i);
        if (i == kCoreFmg) g.fmg = static_cast<FmgInterface*>(object);
        if (i == kCoreRnd) g.rnd = static_cast<RndInterface*>(object);
        if (i == kCoreApp) g.app = static_cast<AppInterface*>(object);
    }
    started_ = true;
}

void CoreBringup::stop() {
    if (!registry_) {
        if (!started_) return;
        // Cleared first, so that the destructor does nothing after an explicit stop().
        started_ = false;
        // Runs backwards, so a service stops before those that were started ahead of it.
        for (int i = kCoreServiceCount - 1; i >= 0; --i) {
            const CoreService& s = coreService(i);
            // The same conditions as in startOnModuleGlobals, so no service is stopped that was
            // not started; a service may also have no stop function.
            if (!s.beforeRegistry && !selection_.leftOut[i] && s.stop) s.stop();
        }
        moduleGlobals() = saved_;
        return;
    }
    if (im_ == nullptr) return;
    // The services must shut down with the globals they were started with, not the reduced set the
    // test saw.
    if (!hostGlobals_) moduleGlobals() = host_;
    hostStopCoreServices();
    im_ = nullptr;
    moduleGlobals() = saved_;
}

DllManager& CoreBringup::dll() const { return dllManager(); }

ImInterface* CoreBringup::imInterface() const { return im_; }

size_t CoreBringup::heapBlocks() const { return plat::os::heapBlockCount(memoryManager().heap); }

void CoreBringup::install(const std::string& builtFile, const std::string& target) const {
    // With an empty target the file keeps its own name: "build/A.dll" lands in the test folder as
    // "A.dll".
    const fs::path to = dir.file(target.empty() ? fs::path(builtFile).filename().string() : target);
    // copy_file does not create missing folders, so a target such as "sub/A.dll" needs this step.
    fs::create_directories(to.parent_path());
    fs::copy_file(builtFile, to, fs::copy_options::overwrite_existing);
}

int CoreBringup::load(const char* name) const { return dllManager().dllLoadLibrary(name); }

int CoreBringup::unload(const char* name) const { return dllManager().dllFreeLibrary(name); }

bool CoreBringup::registered(const char* code) const { return im_ && im_->findEntry(code) != nullptr; }

int CoreBringup::count(const char* code) const {
    // -1 tells an unregistered code, or a bring-up without a registry, from an entry whose count
    // is 0.
    const InterfaceEntry* e = im_ ? im_->findEntry(code) : nullptr;
    return e ? e->count : -1;
}

}  // namespace testkit
