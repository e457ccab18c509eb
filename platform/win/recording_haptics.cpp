/*
 * Stands in for a motor by appending a record to a shared journal for each accepted call. An
 * effect's id is its index in a list of live flags, and calls with an unknown or destroyed id fail
 * without leaving a record.
 */
#include "platform/win/recording_haptics.h"

#include <algorithm>

namespace plat::win {

// The journal is borrowed, so it must outlive the device: even release writes to it.
RecordingHapticDevice::RecordingHapticDevice(HapticJournal* journal, int controller)
    : journal_(journal), controller_(controller) {
    write(HapticRecord::kOpen, -1, 0);
}

void RecordingHapticDevice::write(int32_t op, int32_t effect, int32_t value, const HapticEffect& shape) {
    HapticRecord r;
    r.op = op;
    r.controller = controller_;
    r.effect = effect;
    r.value = value;
    r.shape = shape;
    journal_->records.push_back(r);
}

bool RecordingHapticDevice::known(int id) const {
    return id >= 0 && static_cast<size_t>(id) < live_.size() && live_[static_cast<size_t>(id)];
}

int RecordingHapticDevice::createEffect(const HapticEffect& effect) {
    const int id = static_cast<int>(live_.size());
    // Slots are never reused, so a destroyed effect's id stays invalid and later ids keep counting
    // up.
    live_.push_back(true);
    HapticEffect shape = effect;
    shape.gain = std::clamp(shape.gain, 0, 10000);
    write(HapticRecord::kCreate, id, 0, shape);
    return id;
}

bool RecordingHapticDevice::startEffect(int id, uint32_t iterations) {
    if (!known(id)) return false;
    // Recorded before the refusal is looked at, so a refused start still shows in the journal.
    write(HapticRecord::kStart, id, static_cast<int32_t>(iterations));
    return !journal_->refuseStarts;
}

bool RecordingHapticDevice::stopEffect(int id) {
    if (!known(id)) return false;
    write(HapticRecord::kStop, id, 0);
    return true;
}

bool RecordingHapticDevice::setEffectGain(int id, int32_t gain) {
    if (!known(id)) return false;
    write(HapticRecord::kGain, id, std::clamp(gain, 0, 10000));
    return true;
}

void RecordingHapticDevice::destroyEffect(int id) {
    if (!known(id)) return;
    live_[static_cast<size_t>(id)] = false;
    write(HapticRecord::kDestroy, id, 0);
}

void RecordingHapticDevice::release() {
    // Effects still alive get their destroy records before the close record.
    for (size_t id = 0; id < live_.size(); ++id) {
        if (live_[id]) destroyEffect(static_cast<int>(id));
    }
    write(HapticRecord::kClose, -1, 0);
    delete this;
}

}  // namespace plat::win
