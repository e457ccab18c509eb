// MMG: the mission manager. Decides which mission-control module (the provider of MSN) is loaded
// and holds its MSN while it is; loads the network module on request; keeps the folders of the
// mission-control modules, missions, campaigns and pilots, and the name of the pilot list file.
//
// Texts passed in are copied. Folder getters copy at most size - 1 characters and a terminating
// zero, and give ".\" for a folder that is not set; an empty text given to a setter unsets it.
#pragma once

class IniFile;

// Operations in slot order.
class MmgInterface {
public:
    // Appends the modules named by the MissionControl%03d sections of the list file (read in the
    // mission-control folder) to the mission-control list.
    virtual void mmgLoadMissionControlList(const char* iniName) = 0;
    // Unloads the mission-control and network modules and empties the mission-control list.
    virtual void mmgUnloadAll() = 0;
    virtual void mmgSetMissionControlDirectory(const char* path) = 0;
    virtual void mmgGetMissionControlDirectory(char* buffer, int size) = 0;
    virtual int mmgIsMissionControlLoaded() = 0;
    // Loads the listed module of that name (unloading another one first) and acquires its MSN.
    virtual void mmgLoadMissionControl(const char* dllName) = 0;
    virtual void mmgUnloadMissionControl() = 0;
    virtual void mmgSetMissionDirectory(const char* path) = 0;
    virtual void mmgGetMissionDirectory(char* buffer, int size) = 0;
    virtual void mmgSetCampaignDirectory(const char* path) = 0;
    virtual void mmgGetCampaignDirectory(char* buffer, int size) = 0;
    virtual void mmgSetNetworkLayerName(const char* dllName) = 0;
    virtual int mmgIsNetworkLayerLoaded() = 0;
    // Loads the network module by the name set; returns the loaded flag (0 without a name).
    virtual int mmgLoadNetworkLayer() = 0;
    virtual void mmgUnloadNetworkLayer() = 0;
    virtual void mmgSetPilotDirectory(const char* path) = 0;
    virtual void mmgGetPilotDirectory(char* buffer, int size) = 0;
    virtual void mmgSetPilotListFile(const char* iniName) = 0;
    // A new INI object of the pilot list file (the name as set, not joined to the pilot folder) in
    // *out: 1; null and 0 when it cannot be made. The caller gives it back with mmgReleasePilotList.
    virtual int mmgOpenPilotList(IniFile** out) = 0;
    // Destroys the object and clears *ini.
    virtual void mmgReleasePilotList(IniFile** ini) = 0;

protected:
    ~MmgInterface() = default;
};
