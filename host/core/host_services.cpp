/*
 * Brings the core services up and down for the host and keeps the interfaces it uses in its module
 * globals. Start obtains the interface manager, fetches the host's interfaces through it and
 * builds the banner and version texts. Stop undoes this in a fixed order, using the selection
 * remembered from start.
 */
#include "host/core/host_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/core/app_service.h"
#include "host/core/interface_manager.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

InterfaceManager* g_im = nullptr;
// Kept so that stop treats the same services as left out that start did.
CoreServiceSelection g_selection;
char* g_banner = nullptr;
char* g_version = nullptr;

}  // namespace

void* hostAlloc(unsigned long size) { return modAlloc(size); }
void* hostAllocUnchecked(unsigned long size) { return modAllocUnchecked(size); }
void hostFree(void* block) { modFree(block); }

ImInterface* hostInterfaceManager() { return g_im; }

// Null until the services start. Stop frees the text, so the pointer must not be kept beyond that.
const char* hostBanner() { return g_banner; }

void hostFormatVersion(const char* buildDate, char* out, int size) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0, day = 0, year = 0;
    // Expects the layout of __DATE__, "Mmm dd yyyy", which is 11 characters. "Mar  7 2024" becomes
    // v03.07.24: atoi skips the padding space before the day, and 2024 % 100 is 24. A null or
    // shorter text gives v00.00.00.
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

int hostStartCoreServices() { return hostStartCoreServices(CoreServiceSelection{}); }

int hostStartCoreServices(const CoreServiceSelection& selection) {
    g_selection = selection;
    g_im = coreServicesStart(selection);
    if (g_im == nullptr) return 0;

    // The host's own use of the services.
    ModuleGlobals& host = moduleGlobals();
    host.im = g_im;
    // Taken directly from the service object, not through imGet, so stop just clears it without an
    // imRelease.
    host.app = static_cast<AppInterface*>(coreServiceObject(selection, kCoreApp));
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
        // The host gives back what it holds first, and every module still loaded is freed while all
        // the services it releases are still there.
        if (!g_selection.leftOut[kCoreApp]) appServiceClearHandles();
        strFree(&g_banner);
        strFree(&g_version);
        host.app = nullptr;
        imRelease(g_im, "RND", &host.rnd);
        imRelease(g_im, "FMG", &host.fmg);
        // Called through host.dll, so it has to run before the DLL interface is released.
        if (host.dll) host.dll->dllFreeAllLibraries();
        imRelease(g_im, "DLL", &host.dll);
    }
    const int result = coreServicesStop(g_im, g_selection);
    g_im = nullptr;
    host.im = nullptr;
    g_selection = CoreServiceSelection{};
    return result;
}
