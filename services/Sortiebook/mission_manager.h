// The mission manager object behind MMG: the folders, the mission-control list, the loaded
// mission-control module with its held MSN, the network module and the pilot list file.
#pragma once

#include <cstdint>

#include "support/interfaces/mmg.h"
#include "support/pointer_array.h"

class MsnInterface;

// One module of the mission-control list.
struct MissionControlEntry {
    char* dllName;  // heap copy of the section's DLLName; null when the key was empty
};

class MissionManager final : public MmgInterface {
public:
    void mmgLoadMissionControlList(const char* iniName) override;
    void mmgUnloadAll() override;
    void mmgSetMissionControlDirectory(const char* path) override;
    void mmgGetMissionControlDirectory(char* buffer, int size) override;
    int mmgIsMissionControlLoaded() override;
    void mmgLoadMissionControl(const char* dllName) override;
    void mmgUnloadMissionControl() override;
    void mmgSetMissionDirectory(const char* path) override;
    void mmgGetMissionDirectory(char* buffer, int size) override;
    void mmgSetCampaignDirectory(const char* path) override;
    void mmgGetCampaignDirectory(char* buffer, int size) override;
    void mmgSetNetworkLayerName(const char* dllName) override;
    int mmgIsNetworkLayerLoaded() override;
    int mmgLoadNetworkLayer() override;
    void mmgUnloadNetworkLayer() override;
    void mmgSetPilotDirectory(const char* path) override;
    void mmgGetPilotDirectory(char* buffer, int size) override;
    void mmgSetPilotListFile(const char* iniName) override;
    int mmgOpenPilotList(IniFile** out) override;
    void mmgReleasePilotList(IniFile** ini) override;

    // The module object's start and exit. Start: nothing set, empty list, nothing loaded. Exit:
    // frees the texts and the list and gives back a still-held MSN; it unloads no module.
    void start();
    void stop();

private:
    // The cursor search of the list by DLLName (case-insensitive): from the entry found last to the
    // end, then from the first; null when no named entry matches.
    MissionControlEntry* findEntry(const char* name);
    void clearList();

    char* missionControlFolder_ = nullptr;
    char* missionFolder_ = nullptr;
    char* campaignFolder_ = nullptr;
    char* pilotFolder_ = nullptr;
    char* loadedName_ = nullptr;  // the name the loaded mission-control module was asked for
    char* loadedPath_ = nullptr;  // the path it was loaded by, which frees it again
    char* pilotListFile_ = nullptr;
    char* networkName_ = nullptr;
    int32_t networkLoaded_ = 0;
    char* networkLoadedName_ = nullptr;  // the name the network module was loaded by
    PointerArray list_;                  // MissionControlEntry records
    MsnInterface* msn_ = nullptr;        // held while a mission-control module is loaded
};
