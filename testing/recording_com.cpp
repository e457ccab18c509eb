/*
 * Writes radio menu calls down as text lines and lets a test count them; only comToggleMenu
 * changes anything else.
 */
#include "testing/recording_com.h"

#include <algorithm>

#include "testing/call_text.h"

namespace testkit {

void RecordingCom::comLoadRadioMenu(const char* dataFile) {
    record("comLoadRadioMenu " + callText(dataFile));
}

void RecordingCom::comToggleMenu() {
    record("comToggleMenu");
    open = !open;
}

void RecordingCom::comSelectItem(int keyCode) { record("comSelectItem " + callNumber(keyCode)); }

void RecordingCom::comUpdate(float seconds) { record("comUpdate " + callNumber(seconds)); }

// Compares whole lines, arguments included: "comUpdate" alone does not match a recorded "comUpdate
// 0.1".
int RecordingCom::countOf(const std::string& operation) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

}  // namespace testkit
