#include "services/Sortiebook/mission_manager.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "support/ini_file.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/msn.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// Paths built here are longer than any the module loader accepts, so that an over-long one is
// refused by the loader instead of being cut into another file's name.
constexpr int kPathBuffer = 1024;
constexpr const char* kCurrentFolder = ".\\";
constexpr const char* kListSection = "MissionControl%03d";

void setText(char** field, const char* text) {
    strFree(field);
    if (!strIsEmpty(text)) *field = strDuplicate(text);
}

void getFolder(const char* folder, char* buffer, int size) {
    strCopy(buffer, folder ? folder : kCurrentFolder, size);
}

bool isAbsolute(const char* folder) {
    if (folder[0] == '\\' || folder[0] == '/') return true;
    for (const char* p = folder; *p; ++p)
        if (*p == ':') return true;
    return false;
}

// The folder a module path is joined to. A relative mission-control folder is taken from the
// working folder at the time of the call: the module is loaded after changing into the folder, and
// the folder's own name would not be found again from inside it.
void moduleBaseFolder(const char* folder, char* out, int size) {
    if (folder == nullptr) {
        strCopy(out, kCurrentFolder, size);
    } else if (isAbsolute(folder)) {
        strCopy(out, folder, size);
    } else {
        char current[kPathBuffer];
        pathGetCurrentDirectory(current, sizeof current);
        pathJoin(current, folder, out, size);
    }
}

}  // namespace

void MissionManager::start() {
    missionControlFolder_ = missionFolder_ = campaignFolder_ = pilotFolder_ = nullptr;
    loadedName_ = loadedPath_ = pilotListFile_ = networkName_ = networkLoadedName_ = nullptr;
    networkLoaded_ = 0;
    list_.arrClear();
    msn_ = nullptr;
}

void MissionManager::stop() {
    // The host unloads the modules first; an MSN still held here would keep its module loaded for
    // good once this module is gone, so it is given back (the module itself stays loaded).
    if (msn_) imRelease(moduleGlobals().im, "MSN", &msn_);
    msn_ = nullptr;
    for (char** text : {&missionControlFolder_, &missionFolder_, &campaignFolder_, &pilotFolder_,
                        &loadedName_, &loadedPath_, &pilotListFile_, &networkName_, &networkLoadedName_})
        strFree(text);
    networkLoaded_ = 0;
    clearList();
}

void MissionManager::clearList() {
    for (int32_t i = 0; i < list_.count(); ++i) {
        auto* entry = static_cast<MissionControlEntry*>(list_.item(i));
        if (entry == nullptr) continue;
        strFree(&entry->dllName);
        modFree(entry);
    }
    list_.arrClear();
}

MissionControlEntry* MissionManager::findEntry(const char* name) {
    const int32_t count = list_.count();
    if (count == 0 || strIsEmpty(name)) return nullptr;
    const int32_t start =
        list_.currentIndex() >= 0 && list_.currentIndex() < count ? list_.currentIndex() : 0;
    for (int32_t step = 0; step < count; ++step) {
        const int32_t i = (start + step) % count;
        auto* entry = static_cast<MissionControlEntry*>(list_.item(i));
        if (entry && strEqual(entry->dllName, name, 0)) {
            list_.setCurrentIndex(i);
            return entry;
        }
    }
    list_.setCurrentIndex(-1);
    return nullptr;
}

void MissionManager::mmgLoadMissionControlList(const char* iniName) {
    dirPush();
    if (missionControlFolder_) pathChangeDirectory(missionControlFolder_);
    {
        IniFile ini(iniName, 0, 0, kIniReadReserve);
        const int count = ini.iniCountSections(kListSection);
        // Room for what the list holds already and the new entries, so that none is lost.
        if (count > 0 && list_.count() + count < kPointerArrayLimit) list_.arrReserve(list_.count() + count);
        char section[32];
        for (int i = 1; i <= count; ++i) {
            auto* entry = static_cast<MissionControlEntry*>(modAlloc(sizeof(MissionControlEntry)));
            if (entry == nullptr) break;
            std::snprintf(section, sizeof section, kListSection, i);
            // The whole value: a name is never cut into another one.
            const char* value = ini.iniGetString(section, "DLLName", "", nullptr, 0);
            entry->dllName = strIsEmpty(value) ? nullptr : strDuplicate(value);
            if (!list_.arrPush(entry)) {
                strFree(&entry->dllName);
                modFree(entry);
                dbgPrint("Unable to append MissionControl DLL %s to the list!", logText(value));
                break;
            }
        }
    }
    dirPop();
}

void MissionManager::mmgUnloadAll() {
    mmgUnloadMissionControl();
    mmgUnloadNetworkLayer();
    clearList();
}

void MissionManager::mmgSetMissionControlDirectory(const char* path) {
    setText(&missionControlFolder_, path);
}

void MissionManager::mmgGetMissionControlDirectory(char* buffer, int size) {
    getFolder(missionControlFolder_, buffer, size);
}

int MissionManager::mmgIsMissionControlLoaded() { return msn_ != nullptr ? 1 : 0; }

void MissionManager::mmgLoadMissionControl(const char* dllName) {
    if (msn_ != nullptr) {
        if (strEqual(loadedName_, dllName, 0)) {
            dbgPrint("Mission Control %s already loaded", logText(dllName));
            return;
        }
        mmgUnloadMissionControl();
    }
    char base[kPathBuffer];
    moduleBaseFolder(missionControlFolder_, base, sizeof base);
    dirPush();
    if (missionControlFolder_) pathChangeDirectory(missionControlFolder_);
    if (MissionControlEntry* entry = findEntry(dllName)) {
        char path[kPathBuffer];
        pathJoin(base, entry->dllName, path, sizeof path);
        DllInterface* dll = moduleGlobals().dll;
        if (dll == nullptr || !dll->dllLoadLibrary(path)) {
            dbgPrint("Unable to load MissionControl DLL %s!", path);
        } else {
            imGet(moduleGlobals().im, "MSN", &msn_);
            if (msn_ != nullptr) {
                loadedName_ = strDuplicate(dllName);
                loadedPath_ = strDuplicate(path);
                if (loadedName_ == nullptr || loadedPath_ == nullptr) {
                    // Without the path it could never be freed again: undo the load.
                    imRelease(moduleGlobals().im, "MSN", &msn_);
                    msn_ = nullptr;
                    dll->dllFreeLibrary(path);
                    strFree(&loadedName_);
                    strFree(&loadedPath_);
                }
            }
        }
    }
    dirPop();
}

void MissionManager::mmgUnloadMissionControl() {
    if (msn_ == nullptr) return;
    imRelease(moduleGlobals().im, "MSN", &msn_);
    msn_ = nullptr;
    if (DllInterface* dll = moduleGlobals().dll) dll->dllFreeLibrary(loadedPath_);
    strFree(&loadedPath_);
    strFree(&loadedName_);
}

void MissionManager::mmgSetMissionDirectory(const char* path) { setText(&missionFolder_, path); }

void MissionManager::mmgGetMissionDirectory(char* buffer, int size) {
    getFolder(missionFolder_, buffer, size);
}

void MissionManager::mmgSetCampaignDirectory(const char* path) { setText(&campaignFolder_, path); }

void MissionManager::mmgGetCampaignDirectory(char* buffer, int size) {
    getFolder(campaignFolder_, buffer, size);
}

void MissionManager::mmgSetNetworkLayerName(const char* dllName) { setText(&networkName_, dllName); }

int MissionManager::mmgIsNetworkLayerLoaded() { return networkLoaded_; }

int MissionManager::mmgLoadNetworkLayer() {
    if (networkName_ == nullptr) return 0;
    if (networkLoaded_) return networkLoaded_;  // one use per load: a second load would never be freed
    DllInterface* dll = moduleGlobals().dll;
    networkLoaded_ = dll ? dll->dllLoadLibrary(networkName_) : 0;
    if (!networkLoaded_) {
        dbgPrint("Unable to load NetworkLayer DLL %s!", networkName_);
    } else {
        networkLoadedName_ = strDuplicate(networkName_);
        if (networkLoadedName_ == nullptr) {
            dll->dllFreeLibrary(networkName_);
            networkLoaded_ = 0;
        }
    }
    return networkLoaded_;
}

void MissionManager::mmgUnloadNetworkLayer() {
    if (!networkLoaded_) return;
    // Freed by the name it was loaded by, even when another name was set since.
    if (DllInterface* dll = moduleGlobals().dll) dll->dllFreeLibrary(networkLoadedName_);
    strFree(&networkLoadedName_);
    networkLoaded_ = 0;
}

void MissionManager::mmgSetPilotDirectory(const char* path) { setText(&pilotFolder_, path); }

void MissionManager::mmgGetPilotDirectory(char* buffer, int size) { getFolder(pilotFolder_, buffer, size); }

void MissionManager::mmgSetPilotListFile(const char* iniName) { setText(&pilotListFile_, iniName); }

int MissionManager::mmgOpenPilotList(IniFile** out) {
    if (out == nullptr) return 0;
    *out = modNew<IniFile>(pilotListFile_, 0, 0, kIniReadReserve);
    return *out != nullptr ? 1 : 0;
}

void MissionManager::mmgReleasePilotList(IniFile** ini) {
    if (ini == nullptr || *ini == nullptr) return;
    modDelete(*ini);
    *ini = nullptr;
}
