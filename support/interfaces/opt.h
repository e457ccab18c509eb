// OPT: the one option INI file of the player, borrowed with a use count.
#pragma once

class IniFile;

// Operations in slot order.
class OptInterface {
public:
    virtual IniFile* optLoadOptions(const char* fileName) = 0;
    virtual void optReloadOptions() = 0;
    virtual int optGetOptions(IniFile** options) = 0;
    virtual void optReleaseOptions(IniFile** options) = 0;
    virtual int optReleaseAndSaveOptions(IniFile** options) = 0;
    virtual int optSetReadOnly(int flag) = 0;

protected:
    ~OptInterface() = default;
};
