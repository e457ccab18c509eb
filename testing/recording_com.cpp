#include "testing/recording_com.h"

#include <algorithm>

#include "testing/call_text.h"

namespace testkit {

void RecordingCom::comLoadRadioMenu(const char* dataFile) {
    calls.push_back("comLoadRadioMenu " + callText(dataFile));
}

void RecordingCom::comToggleMenu() {
    calls.emplace_back("comToggleMenu");
    open = !open;
}

void RecordingCom::comSelectItem(int keyCode) { calls.push_back("comSelectItem " + callNumber(keyCode)); }

void RecordingCom::comUpdate(float seconds) { calls.push_back("comUpdate " + callNumber(seconds)); }

int RecordingCom::countOf(const std::string& operation) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

}  // namespace testkit
