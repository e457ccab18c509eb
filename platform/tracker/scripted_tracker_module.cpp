// TrackerScripted.so: the scripted tracker behind the tracker entry points, for tests.
#include "platform/tracker/scripted_tracker.h"

// C linkage keeps each exported name equal to its plain text, which the string lookups in
// Client::load and in the tests depend on. Default visibility keeps the symbol exported even when
// the library is built with hidden symbols.
#define TRACKER_EXPORT extern "C" __attribute__((visibility("default")))

using plat::tracker::DataFrame;
using plat::tracker::Result;
using plat::tracker::ScriptedTracker;
using plat::tracker::ScriptState;

namespace {
// Built on the first call and then shared by the tracker entry points and the trkScript functions,
// so a pose set through one library handle is seen by a client that holds another.
ScriptedTracker& tracker() {
    static ScriptedTracker instance;
    return instance;
}
}  // namespace

TRACKER_EXPORT Result trkRegisterWindow(void* window) { return tracker().registerWindow(window); }
TRACKER_EXPORT Result trkUnregisterWindow() { return tracker().unregisterWindow(); }
TRACKER_EXPORT Result trkRegisterProfile(int16_t profile) { return tracker().registerProfile(profile); }
TRACKER_EXPORT Result trkQueryVersion(uint16_t* version) { return tracker().queryVersion(version); }
TRACKER_EXPORT Result trkRequestData(uint16_t mask) { return tracker().requestData(mask); }
TRACKER_EXPORT Result trkGetData(DataFrame* frame) { return tracker().getData(frame); }
TRACKER_EXPORT Result trkStartCursor() { return tracker().startCursor(); }
TRACKER_EXPORT Result trkStopCursor() { return tracker().stopCursor(); }
TRACKER_EXPORT Result trkStartDataTransmission() { return tracker().startDataTransmission(); }
TRACKER_EXPORT Result trkStopDataTransmission() { return tracker().stopDataTransmission(); }

// The trkScript names are not in kEntryNames, so a Client never binds them; a test looks them up
// itself.
TRACKER_EXPORT void trkScriptSetPose(float yaw, float pitch, float roll, float x, float y, float z) {
    tracker().setPose(yaw, pitch, roll, x, y, z);
}
TRACKER_EXPORT void trkScriptSetFailing(int failing) { tracker().setFailing(failing != 0); }
TRACKER_EXPORT void trkScriptGetState(ScriptState* out) {
    if (out != nullptr) *out = tracker().state();
}
TRACKER_EXPORT void trkScriptReset() { tracker().reset(); }
