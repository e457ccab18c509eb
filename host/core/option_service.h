// OPT: the player's option INI file, shared by every module and borrowed with a use count, so that
// a save can read the file back once nobody holds it any more.
#pragma once

#include <cstdint>

#include "support/interfaces/opt.h"

class OptionService final : public OptInterface {
public:
    IniFile* optLoadOptions(const char* fileName) override;
    void optReloadOptions() override;
    int optGetOptions(IniFile** options) override;
    void optReleaseOptions(IniFile** options) override;
    int optReleaseAndSaveOptions(IniFile** options) override;
    int optSetReadOnly(int flag) override;

    IniFile* file = nullptr;
    int32_t useCount = 0;
    int32_t readOnly = 0;

private:
    // The checks shared by both releases; false when the count was already 0.
    bool release(IniFile** options);
};

OptionService& optionService();
void optionServiceStart();
// "Reference count for OptionIniFile is %d!" while held, then destroys the file object.
void optionServiceStop();
