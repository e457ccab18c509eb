// The host core for a test: the core services started and registered exactly as the host starts
// them (the table of host/core/core_services.h), the test executable in the host's place, a
// temporary game folder as the working folder and the core's log lines kept. Module tests copy
// their built module into the game folder and load it through DLL; tests of code that runs on the
// test's own module globals ask for empty globals and bind them as a module would.
//
//     testkit::CoreBringup core;                                  // everything; the test is the host
//     testkit::CoreBringup core{testkit::CoreOptions().use(&app)};  // a double registered as APP
//     testkit::CoreBringup core{testkit::CoreOptions().without("OPT")};  // OPT left out
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/core/core_services.h"
#include "support/module_globals.h"
#include "testing/core_log.h"
#include "testing/temp_dir.h"

class InterfaceManager;
class DllManager;
class MemInterface;
class FmgInterface;
class RndInterface;
class ClkInterface;
class OptInterface;

namespace testkit {

class HeapMem;

// What a test changes of the host's start-up; chain the calls:
//     testkit::CoreOptions().without("OPT").use(&fakeApp).asModule()
struct CoreOptions {
    // Leaves a core service out: neither started nor registered ("DLL", "FMG", "RND", "CLK", "OPT",
    // "APP"; the debug log and the memory manager always run).
    CoreOptions& without(const char* code) {
        leftOut.emplace_back(code);
        return *this;
    }
    // Registers a double in place of the core's own object; the core's service still starts, so a
    // double may forward to it.
    CoreOptions& use(MemInterface* double_) { return set(mem, double_); }
    CoreOptions& use(AppInterface* double_) { return set(app, double_); }
    CoreOptions& use(FmgInterface* double_) { return set(fmg, double_); }
    CoreOptions& use(RndInterface* double_) { return set(rnd, double_); }
    CoreOptions& use(ClkInterface* double_) { return set(clk, double_); }
    CoreOptions& use(OptInterface* double_) { return set(opt, double_); }
    // For code that binds itself through the entry glue: the test's module globals start as a
    // freshly loaded module's but for DBG and MEM, which the core services linked into the test log
    // and allocate through; the host's are kept aside meanwhile. Without it the test's module
    // globals are the host's (the host keeps APP and holds DLL, FMG and RND in them).
    CoreOptions& asModule() {
        hostGlobals = false;
        return *this;
    }
    // Stays in the current working folder instead of a temporary game folder.
    CoreOptions& inCurrentFolder() {
        gameFolder = false;
        return *this;
    }
    // For code that runs on the test's module globals with the doubles of testing/module_doubles.h
    // as DBG and MEM (so that a test counts its blocks and can make allocations fail): no interface
    // manager and no core debug log or memory manager; the other services start in table order
    // (DLL, which needs the registry, is left out) and FMG, RND and APP (or their doubles) are put
    // into the test's module globals. Declare the doubles before the bring-up. A test without a MEM
    // double gets a plain one over the C heap for the bring-up's life (without one every free of
    // module code is ignored).
    CoreOptions& withoutRegistry() {
        registry = false;
        return *this;
    }

    std::vector<std::string> leftOut;
    MemInterface* mem = nullptr;
    AppInterface* app = nullptr;
    FmgInterface* fmg = nullptr;
    RndInterface* rnd = nullptr;
    ClkInterface* clk = nullptr;
    OptInterface* opt = nullptr;
    bool hostGlobals = true;
    bool gameFolder = true;
    bool registry = true;

private:
    template <typename T>
    CoreOptions& set(T*& field, T* value) {
        field = value;
        return *this;
    }
};

class CoreBringup {
public:
    explicit CoreBringup(const CoreOptions& options = {});
    ~CoreBringup();
    // Frees the modules still loaded, stops the core and puts the test's module globals back (the
    // destructor does it when the test did not, for a leak check after the core is down).
    void stop();
    CoreBringup(const CoreBringup&) = delete;
    CoreBringup& operator=(const CoreBringup&) = delete;

    // True while the core is up (a failed start is also reported as a test failure).
    bool up() const { return im_ != nullptr || started_; }
    // The interface manager (not without the registry) and the module loader.
    InterfaceManager& im() const { return *im_; }
    DllManager& dll() const;
    // Blocks live on the core's heap: compare before and after to find a leak.
    size_t heapBlocks() const;

    // Copies a built file (a module) into the game folder; target is relative to it (folders on the
    // way are made) and defaults to the file's own name.
    void install(const std::string& builtFile, const std::string& target = {}) const;
    // dllLoadLibrary / dllFreeLibrary of the core's loader.
    int load(const char* name) const;
    int unload(const char* name) const;

    // imGetInterface / imReleaseInterface, typed.
    template <typename T>
    T* acquire(const char* code) const {
        T* p = nullptr;
        imGet(imInterface(), code, &p);
        return p;
    }
    template <typename T>
    void release(const char* code, T*& p) const {
        imRelease(imInterface(), code, &p);
    }
    // Whether a code is registered, and its acquisition count (-1 when it is not registered).
    bool registered(const char* code) const;
    int count(const char* code) const;

    TempDir dir;  // the game folder
    CoreLog log;  // every line the core and the test's globals log while the core is up

private:
    ImInterface* imInterface() const;
    void startOnModuleGlobals();

    std::unique_ptr<ScopedWorkingDir> cwd_;
    // Without the registry: the memory service lent to a test that declared none.
    std::unique_ptr<HeapMem> lentMem_;
    ModuleGlobals saved_;
    ModuleGlobals host_;
    bool hostGlobals_ = true;
    bool registry_ = true;
    bool started_ = false;  // without the registry: the services are up
    CoreServiceSelection selection_;
    InterfaceManager* im_ = nullptr;
};

}  // namespace testkit
