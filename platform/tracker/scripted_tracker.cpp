/*
 * Answers tracker calls from a scripted pose. Registration, mask, transmission and cursor calls
 * just record their effect in state_, and getData combines that state with the pose from setPose.
 * A frame needs a registered window, started transmission and a clear failing flag.
 */
#include "platform/tracker/scripted_tracker.h"

namespace plat::tracker {

Result ScriptedTracker::registerWindow(void* window) {
    if (window == nullptr) return kInvalidArgument;
    state_.window = window;
    return kOk;
}

Result ScriptedTracker::unregisterWindow() {
    if (state_.window == nullptr) return kNotRegistered;
    state_.window = nullptr;
    return kOk;
}

Result ScriptedTracker::registerProfile(int16_t profile) {
    state_.profile = profile;
    return kOk;
}

Result ScriptedTracker::queryVersion(uint16_t* version) const {
    if (version == nullptr) return kInvalidArgument;
    *version = kVersion;
    return kOk;
}

Result ScriptedTracker::requestData(uint16_t mask) {
    state_.requestMask = mask;
    return kOk;
}

Result ScriptedTracker::getData(DataFrame* frame) {
    if (frame == nullptr) return kInvalidArgument;
    // Counted before the checks below, so failed calls count too, except those with a null frame.
    ++state_.getDataCalls;
    // This check comes first: with neither window nor transmission the result is kFailed, not
    // kNotRegistered.
    if (failing_ || !state_.transmitting) return kFailed;
    if (state_.window == nullptr) return kNotRegistered;
    const uint16_t m = state_.requestMask;
    *frame = DataFrame{};
    frame->status = kStatusTracking;
    frame->frameSignature = pose_.frameSignature;
    // An axis outside the mask reads 0: with kDataYaw alone, the other five are 0.
    frame->yaw = (m & kDataYaw) ? pose_.yaw : 0;
    frame->pitch = (m & kDataPitch) ? pose_.pitch : 0;
    frame->roll = (m & kDataRoll) ? pose_.roll : 0;
    frame->x = (m & kDataX) ? pose_.x : 0;
    frame->y = (m & kDataY) ? pose_.y : 0;
    frame->z = (m & kDataZ) ? pose_.z : 0;
    return kOk;
}

Result ScriptedTracker::startCursor() {
    state_.cursor = 1;
    return kOk;
}

Result ScriptedTracker::stopCursor() {
    state_.cursor = 0;
    return kOk;
}

Result ScriptedTracker::startDataTransmission() {
    state_.transmitting = 1;
    return kOk;
}

Result ScriptedTracker::stopDataTransmission() {
    state_.transmitting = 0;
    return kOk;
}

void ScriptedTracker::setPose(float yaw, float pitch, float roll, float x, float y, float z) {
    // Taken from the old pose before it is replaced; the cast wraps 65535 to 0.
    const uint16_t signature = static_cast<uint16_t>(pose_.frameSignature + 1);
    pose_ = DataFrame{kStatusTracking, signature, roll, pitch, yaw, x, y, z};
}

void ScriptedTracker::reset() {
    state_ = ScriptState{};
    pose_ = DataFrame{};
    failing_ = false;
}

}  // namespace plat::tracker
