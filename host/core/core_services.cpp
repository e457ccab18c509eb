#include "host/core/core_services.h"

#include <cstring>

#include "host/core/app_service.h"
#include "host/core/debug_log.h"
#include "host/core/dll_manager.h"
#include "host/core/file_manager.h"
#include "host/core/frame_clock.h"
#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"
#include "host/core/option_service.h"
#include "host/core/random_table.h"
#include "support/module_globals.h"

namespace {

// Each object is handed out as the interface it is registered as.
const CoreService kTable[kCoreServiceCount] = {
    {"DBG", true, [](ImInterface*) { debugLogStart(); },
     [] { return static_cast<void*>(static_cast<DbgInterface*>(&debugLog())); }, [] { debugLogStop(); },
     "Debug System interface registered...", "Debug System interface unregistered..."},
    {"MEM", true, [](ImInterface*) { memoryManagerStart(); },
     [] { return static_cast<void*>(static_cast<MemInterface*>(&memoryManager())); }, memoryManagerStop,
     "Memory Manager interface registered...", "Memory Manager interface unregistered..."},
    {"DLL", false, [](ImInterface* im) { dllManagerStart(im); },
     [] { return static_cast<void*>(static_cast<DllInterface*>(&dllManager())); }, dllManagerStop, nullptr,
     nullptr},
    {"FMG", false, [](ImInterface*) { fileManagerStart(); },
     [] { return static_cast<void*>(static_cast<FmgInterface*>(&fileManager())); }, fileManagerStop,
     "FileManager initialized...", nullptr},
    {"RND", false, [](ImInterface*) { randomTableStart(); },
     [] { return static_cast<void*>(static_cast<RndInterface*>(&randomTable())); }, nullptr, nullptr,
     nullptr},
    {"CLK", false, [](ImInterface*) { frameClockStart(); },
     [] { return static_cast<void*>(static_cast<ClkInterface*>(&frameClock())); }, frameClockStop, nullptr,
     nullptr},
    {"OPT", false, [](ImInterface*) { optionServiceStart(); },
     [] { return static_cast<void*>(static_cast<OptInterface*>(&optionService())); }, optionServiceStop,
     nullptr, nullptr},
    {"APP", false, [](ImInterface*) { appServiceStart(); },
     [] { return static_cast<void*>(static_cast<AppInterface*>(&applicationService())); }, appServiceStop,
     nullptr, nullptr},
};

// A beforeRegistry row cannot be left out: it is started and stopped without regard to the
// selection, so it is registered as well.
bool selected(const CoreServiceSelection& selection, int index) {
    return !selection.leftOut[index] || kTable[index].beforeRegistry;
}

}  // namespace

// The index is not checked, so test the result of coreServiceIndex for -1 before passing it on.
const CoreService& coreService(int index) { return kTable[index]; }

int coreServiceIndex(const char* code) {
    for (int i = 0; code != nullptr && i < kCoreServiceCount; ++i)
        if (std::strcmp(kTable[i].code, code) == 0) return i;
    return -1;
}

void* coreServiceObject(const CoreServiceSelection& selection, int index) {
    if (!selected(selection, index)) return nullptr;
    return selection.standIn[index] != nullptr ? selection.standIn[index] : kTable[index].object();
}

InterfaceManager* coreServicesStart(const CoreServiceSelection& selection) {
    // No manager exists yet, so these rows get null and must not need one to start.
    for (const CoreService& s : kTable)
        if (s.beforeRegistry) s.start(nullptr);
    InterfaceManager* im = interfaceManagerStart();
    if (im == nullptr) {
        dbgPrint("Unable to Initialize Interface Manager!");
        // The beforeRegistry services are still running at this point; coreServicesStop with a
        // null manager stops just those.
        return nullptr;
    }
    for (int i = 0; i < kCoreServiceCount; ++i) {
        if (!selected(selection, i)) continue;
        const CoreService& s = kTable[i];
        // A service is started before it is registered, so whoever looks it up finds it ready.
        if (!s.beforeRegistry) s.start(im);
        im->imRegisterInterface(s.code, coreServiceObject(selection, i), nullptr);
        if (s.registeredLine) dbgPrint("%s", s.registeredLine);
    }
    return im;
}

int coreServicesStop(InterfaceManager* im, const CoreServiceSelection& selection) {
    if (im != nullptr) {
        for (int i = kCoreServiceCount - 1; i >= 0; --i) {
            if (!selected(selection, i)) continue;
            const CoreService& s = kTable[i];
            if (!s.beforeRegistry && s.stop) s.stop();
            im->imUnregisterInterface(s.code);
            if (s.unregisteredLine) dbgPrint("%s", s.unregisteredLine);
        }
        interfaceManagerStop();
    }
    // Unlike the loop above, this one calls stop without a null test, so each beforeRegistry row
    // must supply a stop function.
    for (int i = kCoreServiceCount - 1; i >= 0; --i)
        if (kTable[i].beforeRegistry) kTable[i].stop();
    return 1;
}
