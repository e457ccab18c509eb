#include "host/core/host_services.h"

#include <cstdio>
#include <cstdlib>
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
#include "support/interfaces/dll.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

InterfaceManager* g_im = nullptr;
char* g_banner = nullptr;
char* g_version = nullptr;

}  // namespace

void* hostAlloc(unsigned long size) { return modAlloc(size); }
void* hostAllocUnchecked(unsigned long size) { return modAllocUnchecked(size); }
void hostFree(void* block) { modFree(block); }

ImInterface* hostInterfaceManager() { return g_im; }

const char* hostBanner() { return g_banner; }

void hostFormatVersion(const char* buildDate, char* out, int size) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0, day = 0, year = 0;
    if (buildDate != nullptr && std::strlen(buildDate) >= 11) {
        for (int i = 0; i < 12; ++i)
            if (std::strncmp(buildDate, kMonths[i], 3) == 0) month = i + 1;
        day = std::atoi(buildDate + 4);
        year = std::atoi(buildDate + 7) % 100;
    }
    std::snprintf(out, static_cast<size_t>(size > 0 ? size : 0), "v%02d.%02d.%02d", month, day, year);
}

const char* hostBuildVersionString() {
    static char version[16];
    hostFormatVersion(__DATE__, version, sizeof version);
    return version;
}

int hostStartCoreServices() {
    debugLogStart();
    memoryManagerStart();
    g_im = interfaceManagerInit();
    if (g_im == nullptr) {
        dbgPrint("Unable to Initialize Interface Manager!");
        return 0;
    }
    ModuleGlobals& host = moduleGlobals();
    host.im = g_im;

    g_im->imRegisterInterface("DBG", static_cast<DbgInterface*>(&debugLog()), nullptr);
    dbgPrint("Debug System interface registered...");
    g_im->imRegisterInterface("MEM", static_cast<MemInterface*>(&memoryManager()), nullptr);
    dbgPrint("Memory Manager interface registered...");
    dllManagerInit(g_im);  // registers DLL
    fileManagerInit();
    g_im->imRegisterInterface("FMG", static_cast<FmgInterface*>(&fileManager()), nullptr);
    dbgPrint("FileManager initialized...");
    randomTableStart();
    g_im->imRegisterInterface("RND", static_cast<RndInterface*>(&randomTable()), nullptr);
    frameClockStart();
    g_im->imRegisterInterface("CLK", static_cast<ClkInterface*>(&frameClock()), nullptr);
    optionServiceInit();
    g_im->imRegisterInterface("OPT", static_cast<OptInterface*>(&optionService()), nullptr);
    appServiceInit();
    g_im->imRegisterInterface("APP", static_cast<AppInterface*>(&applicationService()), nullptr);

    // The host's own use of the services.
    host.app = &applicationService();
    imGet(g_im, "DLL", &host.dll);
    imGet(g_im, "FMG", &host.fmg);
    imGet(g_im, "RND", &host.rnd);
    char banner[128];
    std::snprintf(banner, sizeof banner, "Airhost %s", hostBuildVersionString());
    g_banner = strDuplicate(banner);
    g_version = strDuplicate(hostBuildVersionString());
    return 1;
}

int hostStopCoreServices() {
    ModuleGlobals& host = moduleGlobals();
    if (g_im != nullptr) {
        // APP first: the host gives back what it holds, and every module still loaded is freed
        // while all the services it releases are still there.
        ApplicationService& app = applicationService();
        app.windowHandle = nullptr;
        app.instanceHandle = nullptr;
        strFree(&g_banner);
        strFree(&g_version);
        host.app = nullptr;
        imRelease(g_im, "RND", &host.rnd);
        imRelease(g_im, "FMG", &host.fmg);
        if (host.dll) host.dll->dllFreeAllLibraries();
        imRelease(g_im, "DLL", &host.dll);
        appServiceShutdown();
        g_im->imUnregisterInterface("APP");

        optionServiceShutdown();
        g_im->imUnregisterInterface("OPT");
        frameClockStop();
        g_im->imUnregisterInterface("CLK");
        g_im->imUnregisterInterface("RND");
        fileManagerShutdown();
        g_im->imUnregisterInterface("FMG");
        dllManagerShutdown();  // unregisters DLL
        g_im->imUnregisterInterface("MEM");
        dbgPrint("Memory Manager interface unregistered...");
        g_im->imUnregisterInterface("DBG");
        dbgPrint("Debug System interface unregistered...");
        interfaceManagerShutdown();
        g_im = nullptr;
        host.im = nullptr;
    }
    memoryManagerStop();
    return debugLogStop();
}
