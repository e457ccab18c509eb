/*
 * Binds a module to the host's services and undoes that binding, with all state kept in
 * moduleGlobals(). modInitGlue acquires the interfaces and stores the texts, and modExitGlue gives
 * them back in nearly the reverse order; initDepth decides which call does the real work. For
 * service modules, modServiceInit wraps the glue with the start callbacks and the registration,
 * and modServiceExit runs the opposite steps before handing over to modExitGlue. The file
 * shortcuts read the FMG pointer on each call, so they turn into no-ops once it is released.
 */
#include "support/module_entry.h"

#include <cstdio>

#include "support/interfaces/app.h"
#include "support/interfaces/dbg.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mem.h"
#include "support/interfaces/rnd.h"
#include "support/strings.h"

namespace {

// The version numbers every module carries.
constexpr int kVersionMonth = 7;
constexpr int kVersionDay = 5;
constexpr int kVersionYear = 5;

// Pads to two digits, so 7 is appended as "07". Twelve bytes hold the longest 32-bit value,
// "-2147483648", with its terminator.
void appendNumber(char* buffer, int size, int value) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%02d", value);
    strAppend(buffer, digits, size);
}

// Releases an interface and forgets the pointer even when the release failed (its provider was
// unregistered first): nothing may call through it afterwards.
template <typename T>
int releaseAndClear(const char* code, T** pointer) {
    int result = imRelease(moduleGlobals().im, code, pointer);
    *pointer = nullptr;
    return result;
}

}  // namespace

void modInitGlue(const char* code, ImInterface* im) {
    ModuleGlobals& g = moduleGlobals();
    // The count rises on every call, also when the function returns here, so each entry needs its
    // own exit. The code and im of a later entry are ignored.
    if (g.initDepth++ > 0) return;  // this copy of the module is bound already
    g.im = im;
    strCopy(g.ownerTagText, code, sizeof g.ownerTagText);
    // Set before anything is allocated or built: modAlloc passes this tag to MEM, and
    // modBuildBanner puts it into the banner.
    g.ownerTag = g.ownerTagText;
    modAcquireDbg();
    // MEM has to be bound before the first allocation. modAlloc uses malloc without it, while
    // modFree hands any block to memFree once MEM is there.
    modAcquireMem();
    imGet(im, "APP", &g.app);
    imGet(im, "DLL", &g.dll);
    imGet(im, "FMG", &g.fmg);
    imGet(im, "RND", &g.rnd);
    if (g.app) {
        g.instanceHandle = g.app->appGetInstanceHandle();
        g.windowHandle = g.app->appGetWindowHandle();
        // Copied by value, so later changes to APP's record do not show up in windowRect.
        if (const WindowRect* rect = g.app->appGetWindowRectRecord()) g.windowRect = *rect;
    }
    // The builders return static buffers that the next call rewrites, so the globals keep copies
    // of their own.
    g.banner = strDuplicate(modBuildBanner());
    g.version = strDuplicate(modBuildVersionString());
}

int modExitGlue(const char* code) {
    ModuleGlobals& g = moduleGlobals();
    // A mismatch leaves initDepth as it was, so the module stays bound.
    if (!strEqual(code, g.ownerTag, 1)) {
        dbgPrint("Unable to exit application shell %s from DLL %s!", logText(code), logText(g.ownerTag));
        return 0;
    }
    // With two entries live, the first exit takes the depth from 2 to 1 and releases nothing; the
    // second passes this test and does the release.
    if (g.initDepth > 1) {  // another entry of this copy is still live
        --g.initDepth;
        return 1;
    }
    g.initDepth = 0;
    // The texts go while MEM is still bound, because modFree does nothing once g.mem is null.
    strFree(&g.banner);
    strFree(&g.version);
    g.instanceHandle = nullptr;
    g.windowHandle = nullptr;
    releaseAndClear("RND", &g.rnd);
    releaseAndClear("FMG", &g.fmg);
    releaseAndClear("DLL", &g.dll);
    releaseAndClear("APP", &g.app);
    // MEM and DBG go last, so that memory and dbgPrint stay usable while the other interfaces are
    // released.
    modReleaseMem();
    return modReleaseDbg();
}

int modAcquireMem() { return imGet(moduleGlobals().im, "MEM", &moduleGlobals().mem); }

int modReleaseMem() {
    ModuleGlobals& g = moduleGlobals();
    // This is the tag modAlloc passes with its allocations. The call needs the interface, so it
    // must come before the pointer is released and cleared.
    if (g.mem) g.mem->memFreeOwner(g.ownerTag);
    return releaseAndClear("MEM", &g.mem);
}

int modAcquireDbg() { return imGet(moduleGlobals().im, "DBG", &moduleGlobals().dbg); }

int modReleaseDbg() { return releaseAndClear("DBG", &moduleGlobals().dbg); }

int modSetDebugState(int value) { return moduleGlobals().debugState = value; }

const char* modGetBanner() { return moduleGlobals().banner; }

const char* modGetVersion() { return moduleGlobals().version; }

const char* modBuildVersionString() {
    static char text[16];
    strCopy(text, "v", sizeof text);
    appendNumber(text, sizeof text, kVersionMonth);
    strAppend(text, ".", sizeof text);
    appendNumber(text, sizeof text, kVersionDay);
    strAppend(text, ".", sizeof text);
    appendNumber(text, sizeof text, kVersionYear);
    return text;
}

const char* modBuildBanner() {
    // With the tag "OBJ" the text is "Airhost OBJ module v07.05.05"; without a tag it is "Airhost
    // module v07.05.05". A 7-character tag gives 32 characters, well within the buffer.
    static char text[64];
    strCopy(text, "Airhost ", sizeof text);
    if (!strIsEmpty(moduleGlobals().ownerTag)) {
        strAppend(text, moduleGlobals().ownerTag, sizeof text);
        strAppend(text, " ", sizeof text);
    }
    strAppend(text, "module ", sizeof text);
    strAppend(text, modBuildVersionString(), sizeof text);
    return text;
}

int fileExists(const char* name, int localOnly) {
    FmgInterface* fmg = moduleGlobals().fmg;
    return fmg ? fmg->fmgFileExists(name, localOnly) : 0;
}

int32_t fileGetSize(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    return fmg ? fmg->fmgGetFileSize(name) : 0;
}

int dirPush() {
    FmgInterface* fmg = moduleGlobals().fmg;
    return fmg ? fmg->fmgPushDirectory() : 0;
}

void dirPop() {
    if (FmgInterface* fmg = moduleGlobals().fmg) fmg->fmgPopDirectory();
}

int modServiceInit(const ServiceModule& module, ModuleHandle handle, ImInterface* im) {
    // Must be read before modInitGlue, which raises the depth even on a repeated entry.
    bool first = moduleGlobals().initDepth == 0;
    modInitGlue(module.code, im);
    if (first) {
        if (module.start) module.start();
        // A module without startChecked counts as ready. The check runs after start, so it can
        // judge what start managed to acquire.
        const bool ready = module.startChecked == nullptr || module.startChecked() != 0;
        moduleGlobals().registeredCodes = 0;
        if (im && ready) {
            // The two registrations are independent: the second code is tried even when the first
            // was refused. Both succeeding gives registeredCodes 3, only the second gives 2.
            if (im->imRegisterInterface(module.code, module.object, handle))
                moduleGlobals().registeredCodes |= 1;
            if (module.secondCode && im->imRegisterInterface(module.secondCode, module.secondObject,
                                                             module.secondWithoutOwner ? nullptr : handle))
                moduleGlobals().registeredCodes |= 2;
        }
        if (module.logName != nullptr)
            dbgPrint("%s Initialized...", module.logName);
        else
            dbgPrint("%s DLL Initialized...", logText(module.name));
    }
    return modSetDebugState(3);
}

int modServiceExit(const ServiceModule& module) {
    ModuleGlobals& g = moduleGlobals();
    // Without this return, an exit with no matching entry would call stop on a module that is not
    // running.
    if (g.initDepth == 0) return 0;                        // never started
    if (g.initDepth > 1) return modExitGlue(module.code);  // another load of this file is live
    modSetDebugState(0);
    if (module.logName != nullptr)
        dbgPrint("%s Deinitialized...", module.logName);
    else
        dbgPrint("%s DLL Deinitialized...", logText(module.name));
    // stop runs while the services are still bound and the codes still registered, so it can use
    // memory, the log and other interfaces. modExitGlue takes those away and must stay the last
    // step.
    if (module.stop) module.stop();
    if (g.im) {
        if (module.secondCode && (g.registeredCodes & 2)) g.im->imUnregisterInterface(module.secondCode);
        if (g.registeredCodes & 1) g.im->imUnregisterInterface(module.code);
    }
    g.registeredCodes = 0;
    return modExitGlue(module.code);
}
