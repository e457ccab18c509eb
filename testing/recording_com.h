// A double of the radio command menu COM: every call written down as a line ("comLoadRadioMenu
// Radio.ini", "comUpdate 0.1", "comToggleMenu"), the open state toggled.
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/com.h"

namespace testkit {

class RecordingCom final : public ComInterface {
public:
    void comLoadRadioMenu(const char* dataFile) override;
    void comUnloadRadioMenu() override { calls.emplace_back("comUnloadRadioMenu"); }
    void comToggleMenu() override;
    void comSelectItem(int keyCode) override;
    void comUpdate(float seconds) override;
    void comRender() override { calls.emplace_back("comRender"); }

    int countOf(const std::string& operation) const;

    std::vector<std::string> calls;
    int open = 0;
};

}  // namespace testkit
