// A tracker for tests: it answers the tracker entry points from a pose that the test sets.
// The library TrackerScripted.so exports one instance through the entry points, plus
// trkScriptSetPose, trkScriptSetFailing, trkScriptGetState and trkScriptReset for the test that
// opens the same library.
#pragma once

#include "platform/tracker/tracker.h"

namespace plat::tracker {

struct ScriptState {
    void* window = nullptr;  // the registered window, null when none
    int32_t profile = -1;    // the registered profile, -1 when none
    uint16_t requestMask = 0;
    int32_t transmitting = 0;  // data transmission started
    int32_t cursor = 1;        // cursor control on (the tracker's own default)
    int32_t getDataCalls = 0;
};

class ScriptedTracker {
public:
    static constexpr uint16_t kVersion = 0x0100;

    Result registerWindow(void* window);
    Result unregisterWindow();
    Result registerProfile(int16_t profile);
    Result queryVersion(uint16_t* version) const;
    Result requestData(uint16_t mask);
    // Fails while set to fail, without a window, or while not transmitting.
    Result getData(DataFrame* frame);
    Result startCursor();
    Result stopCursor();
    Result startDataTransmission();
    Result stopDataTransmission();

    // A new pose: the next frames carry it under a new signature.
    void setPose(float yaw, float pitch, float roll, float x, float y, float z);
    void setFailing(bool failing) { failing_ = failing; }
    const ScriptState& state() const { return state_; }
    void reset();

private:
    ScriptState state_;
    DataFrame pose_;
    bool failing_ = false;
};

}  // namespace plat::tracker
