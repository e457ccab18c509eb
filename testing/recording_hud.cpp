#include "testing/recording_hud.h"

#include "testing/call_text.h"

namespace testkit {

void RecordingHud::hudInitHUD(const char* dataFile) { calls.push_back("hudInitHUD " + callText(dataFile)); }
void RecordingHud::hudReleaseHUD() { calls.emplace_back("hudReleaseHUD"); }
void RecordingHud::hudSetViewPosition(const double p[3]) {
    calls.push_back("hudSetViewPosition " + callVector(p));
    if (p != nullptr)
        for (int i = 0; i < 3; ++i) position[i] = p[i];
}
void RecordingHud::hudSetViewOrientation(const float m[9]) {
    calls.push_back("hudSetViewOrientation " + callVector(m, 9));
    if (m != nullptr)
        for (int i = 0; i < 9; ++i) orientation[i] = m[i];
}
void RecordingHud::hudDrawHUD() { calls.emplace_back("hudDrawHUD"); }
void RecordingHud::hudDrawOverlay() { calls.emplace_back("hudDrawOverlay"); }
void RecordingHud::hudNotify(int value) { calls.push_back("hudNotify " + callNumber(value)); }

}  // namespace testkit
