/*
 * Writes avionics calls down as text lines, the name followed by any argument, and answers from
 * fields the test sets.
 */
#include "testing/recording_avn.h"

#include <algorithm>

#include "testing/call_text.h"

namespace testkit {

void RecordingAvn::avnLoadAvionicsData(const char* dataFile) {
    note("avnLoadAvionicsData " + callText(dataFile));
}

void RecordingAvn::avnSetOwnerObject(GameObject* object) {
    note(object != nullptr ? "avnSetOwnerObject (object)" : "avnSetOwnerObject (null)");
    owner = object;
}

void RecordingAvn::avnUpdate(float dt) { note("avnUpdate " + callNumber(dt)); }

void RecordingAvn::avnHandleCommand(int command) { note("avnHandleCommand " + callNumber(command)); }

void RecordingAvn::avnGetTargetObject(GameObject** out) {
    note("avnGetTargetObject");
    if (out != nullptr) *out = targetObject;
}

// Compares whole lines: "avnUpdate" alone does not match a line that also carries its time step.
int RecordingAvn::countOf(const std::string& operation) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

}  // namespace testkit
