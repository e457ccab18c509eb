/*
 * Logs each cockpit call and answers from fields the test sets. The seat ties the calls together:
 * attach and releaseModel clear it to -1, selectSeat sets it, and getViewLimits answers only while
 * one is chosen.
 */
#include "testing/recording_cockpit.h"

#include <algorithm>
#include <string>

namespace testkit {

// The seat array is ignored; which indices are valid depends on seatCount alone.
void RecordingCockpit::attach(RecordArray<CockpitSeatData*>*, ObjectState* newOwner) {
    calls.emplace_back("attach");
    owner = newOwner;
    seat = -1;
}

void RecordingCockpit::detach() { calls.emplace_back("detach"); }

int RecordingCockpit::selectSeat(int32_t index) {
    calls.push_back("selectSeat " + std::to_string(index));
    // A refused index is still logged and leaves the earlier seat selected.
    if (index < 0 || index >= seatCount) return 0;
    seat = index;
    return 1;
}

void RecordingCockpit::releaseModel() {
    calls.emplace_back("releaseModel");
    seat = -1;
}

int RecordingCockpit::resetHead() {
    calls.emplace_back("resetHead");
    return 1;
}

// Only logged: seat changes through selectSeat, not here.
void RecordingCockpit::changeSeat(int32_t index) { calls.push_back("changeSeat " + std::to_string(index)); }

void RecordingCockpit::getOrientation(float out[9]) {
    calls.emplace_back("getOrientation");
    if (out != nullptr) std::copy(orientation, orientation + 9, out);
}

void RecordingCockpit::getEyePosition(double out[3]) {
    calls.emplace_back("getEyePosition");
    if (out != nullptr) std::copy(eye, eye + 3, out);
}

void RecordingCockpit::setHeadScale(float) { calls.emplace_back("setHeadScale"); }
void RecordingCockpit::setShake(float, float) { calls.emplace_back("setShake"); }

int RecordingCockpit::getViewLimits(const float*, float* maxYaw, float* minYaw, float* maxPitch,
                                    float* minPitch) {
    calls.emplace_back("getViewLimits");
    if (seat < 0) return 0;
    // The order fixes the meaning of limits: maximum yaw, minimum yaw, maximum pitch, minimum
    // pitch. Null outputs are skipped.
    float* outs[4] = {maxYaw, minYaw, maxPitch, minPitch};
    for (int i = 0; i < 4; ++i)
        if (outs[i] != nullptr) *outs[i] = limits[i];
    return 1;
}

void RecordingCockpit::updateHead() { calls.emplace_back("updateHead"); }
void RecordingCockpit::draw(int flag) { calls.push_back("draw " + std::to_string(flag)); }
void RecordingCockpit::updateInstruments() { calls.emplace_back("updateInstruments"); }
void RecordingCockpit::drawGunsight(const float*, int) { calls.emplace_back("drawGunsight"); }

int RecordingCockpit::countOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // Matches the bare name or the name followed by a space, so "draw" counts "draw 1" but not
        // "drawGunsight".
        return c == operation || c.rfind(operation + " ", 0) == 0;
    }));
}

}  // namespace testkit
