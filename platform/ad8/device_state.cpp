/*
 * Connects the mixer to an output and keeps that output at the primary format's rate. outputMutex_
 * is taken before mutex, and mutex is never held across start or stop, because stopping waits for
 * a render that needs it.
 */
#include "platform/ad8/device_state.h"

namespace plat::ad8 {

DeviceState::DeviceState() {
    // A device starts at 22,050 Hz, 8-bit stereo until the primary format is set.
    primaryFormat.formatTag = kFormatPcm;
    primaryFormat.channels = 2;
    primaryFormat.samplesPerSec = 22050;
    primaryFormat.bitsPerSample = 8;
    primaryFormat.blockAlign = 2;
    primaryFormat.avgBytesPerSec = 44100;
}

DeviceState::~DeviceState() { detach(); }

void DeviceState::attach(AudioOutput* output) {
    std::lock_guard<std::mutex> order(outputMutex_);
    if (output_ != nullptr) return;
    int rate;
    {
        std::lock_guard<std::mutex> lock(mutex);
        rate = static_cast<int>(primaryFormat.samplesPerSec);
        // Set before start, since the first render may come at once and mixVoice divides by it.
        outputRate_ = rate;
    }
    if (output != nullptr && output->start(this, rate)) {
        output_ = output;
        return;
    }
    fallback_ = std::make_unique<ClockedOutput>();
    if (fallback_->start(this, rate)) output_ = fallback_.get();
}

void DeviceState::detach() {
    std::lock_guard<std::mutex> order(outputMutex_);
    if (output_ != nullptr) output_->stop(this);
    // Cleared before the fallback is destroyed, as it may point to it.
    output_ = nullptr;
    fallback_.reset();
}

void DeviceState::restartOutput() {
    std::lock_guard<std::mutex> order(outputMutex_);
    if (output_ == nullptr) return;
    // An output takes one source at a time, so it must be stopped before start can succeed.
    output_->stop(this);
    int rate;
    {
        std::lock_guard<std::mutex> lock(mutex);
        rate = static_cast<int>(primaryFormat.samplesPerSec);
        outputRate_ = rate;
    }
    if (!output_->start(this, rate)) output_ = nullptr;
}

}  // namespace plat::ad8
