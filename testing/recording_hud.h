// A double of the head-up display HUD: every call written down as a line ("hudInitHUD Hud.ini",
// "hudSetViewPosition 1,2,3"), the camera of the last frame kept.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/hud.h"

namespace testkit {

class RecordingHud final : public HudInterface {
public:
    void hudInitHUD(const char* dataFile) override;
    void hudReleaseHUD() override;
    void hudSetViewPosition(const double position[3]) override;
    void hudSetViewOrientation(const float orientation[9]) override;
    void hudDrawHUD() override;
    void hudDrawOverlay() override;
    void hudNotify(int value) override;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    double position[3] = {};
    float orientation[9] = {};
};

}  // namespace testkit
