// A double of the radio command menu COM: every call written down as a line ("comLoadRadioMenu
// Radio.ini", "comUpdate 0.1", "comToggleMenu"), the open state toggled.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/com.h"

namespace testkit {

class RecordingCom final : public ComInterface {
public:
    void comLoadRadioMenu(const char* dataFile) override;
    void comUnloadRadioMenu() override { record("comUnloadRadioMenu"); }
    void comToggleMenu() override;
    void comSelectItem(int keyCode) override;
    void comUpdate(float seconds) override;
    void comRender() override { record("comRender"); }

    int countOf(const std::string& operation) const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    int open = 0;
};

}  // namespace testkit
