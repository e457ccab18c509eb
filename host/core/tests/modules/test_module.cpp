// A small service module on the entry template. Built three times: "Testprovider" registers TPA;
// "Testconsumer" registers TPB and holds TPA while it runs; "Testloader" registers TPC, loads
// Testprovider itself through DLL when it starts, holds TPA, and frees Testprovider when it stops.
#include "host/core/tests/modules/test_module_api.h"
#include "platform/os/library.h"
#include "platform/os/sync.h"
#include "support/interfaces/dll.h"
#include "support/module_entry.h"

namespace {

// At load the module asks for the thread's identity and for the reason of a refused open, as the
// game's modules do (their locks, their own module loads), so that the loader tests see what those
// leave behind once the module is gone.
struct LoadTimeQuestions {
    LoadTimeQuestions() {
        threadId = plat::os::currentThreadId();
        plat::os::libraryOpen("");
        refused = plat::os::libraryError()[0] != 0;
    }
    uint32_t threadId = 0;
    bool refused = false;
} g_loadTimeQuestions;

RecorderInterface* g_recorder = nullptr;
ProbeInterface* g_held = nullptr;

class Probe final : public ProbeInterface {
public:
    const void* probeGlobals() override { return &moduleGlobals(); }
    const char* probeOwnerTag() override { return moduleGlobals().ownerTag; }
    const void* probeMem() override { return moduleGlobals().mem; }
    void* probeAllocate(size_t size) override { return modAlloc(size); }
    void probeFree(void* block) override { modFree(block); }
    const void* probeHeldInterface() override { return g_held; }
    int probeDebugState() override { return moduleGlobals().debugState; }
    WindowHandle probeWindowHandle() override { return moduleGlobals().windowHandle; }
};

Probe g_probe;

void note(const char* event) {
    if (g_recorder) g_recorder->recNote(TEST_MODULE_CODE, event);
}

void start() {
    imGet(moduleGlobals().im, "REC", &g_recorder);
    if (*TEST_MODULE_LOADS && moduleGlobals().dll) moduleGlobals().dll->dllLoadLibrary(TEST_MODULE_LOADS);
    if (*TEST_MODULE_ACQUIRES) imGet(moduleGlobals().im, TEST_MODULE_ACQUIRES, &g_held);
    note("start");
}

void stop() {
    note("stop");
    imRelease(moduleGlobals().im, TEST_MODULE_ACQUIRES, &g_held);
    imRelease(moduleGlobals().im, "REC", &g_recorder);
    if (*TEST_MODULE_LOADS && moduleGlobals().dll) moduleGlobals().dll->dllFreeLibrary(TEST_MODULE_LOADS);
}

const ServiceModule kModule{TEST_MODULE_NAME,
                            TEST_MODULE_CODE,
                            static_cast<ProbeInterface*>(&g_probe),
                            nullptr,
                            nullptr,
                            start,
                            stop};

}  // namespace

AIRHOST_EXPORT int InitDLL(ModuleHandle handle, ImInterface* im) {
    int result = modServiceInit(kModule, handle, im);
    note("InitDLL");
    return result;
}

AIRHOST_EXPORT int ExitDLL() {
    note("ExitDLL");
    return modServiceExit(kModule);
}
