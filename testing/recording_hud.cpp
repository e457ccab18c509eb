/*
 * Each call is formatted as text and handed to record, which appends it to the journal, if set,
 * and then to calls; the two camera setters also copy their array.
 */
#include "testing/recording_hud.h"

#include "testing/call_text.h"

namespace testkit {

void RecordingHud::hudInitHUD(const char* dataFile) { record("hudInitHUD " + callText(dataFile)); }
void RecordingHud::hudReleaseHUD() { record("hudReleaseHUD"); }
void RecordingHud::hudSetViewPosition(const double p[3]) {
    record("hudSetViewPosition " + callVector(p));
    // A null p skips the copy, so position keeps its previous values.
    if (p != nullptr)
        for (int i = 0; i < 3; ++i) position[i] = p[i];
}
void RecordingHud::hudSetViewOrientation(const float m[9]) {
    record("hudSetViewOrientation " + callVector(m, 9));
    // m arrives as a bare pointer, so a non-null one must point to nine readable floats.
    if (m != nullptr)
        for (int i = 0; i < 9; ++i) orientation[i] = m[i];
}
void RecordingHud::hudDrawHUD() { record("hudDrawHUD"); }
void RecordingHud::hudDrawOverlay() { record("hudDrawOverlay"); }
void RecordingHud::hudNotify(int value) { record("hudNotify " + callNumber(value)); }

}  // namespace testkit
