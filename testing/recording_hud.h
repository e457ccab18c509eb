// A double of the head-up display HUD: every call written down as a line ("hudInitHUD Hud.ini",
// "hudSetViewPosition 1,2,3"), the camera of the last frame kept.
#pragma once

#include <string>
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
    double position[3] = {};
    float orientation[9] = {};
};

}  // namespace testkit
