/*
 * Renders the attached source into one reused stereo block at a time, on the thread that calls
 * advance, then passes that block to the recording and the sink; start and stop only attach and
 * detach the source.
 */
#include "platform/ad8/recording_output.h"

#include <algorithm>

namespace plat::ad8 {

bool RecordingOutput::start(AudioSource* source, int rate) {
    if (source == nullptr || rate <= 0 || source_ != nullptr) return false;
    source_ = source;
    rate_ = rate;
    ++starts_;
    return true;
}

void RecordingOutput::stop(AudioSource* source) {
    if (source != nullptr && source == source_) source_ = nullptr;
}

void RecordingOutput::advance(int64_t frames) {
    // At 44100 Hz a step is 441 frames, so advance(1000) renders 441, 441 and 118. The minimum of
    // 1 keeps the loop moving at rates below 100 Hz.
    const int stepFrames = std::max(1, rate_ / 100);
    step_.resize(static_cast<size_t>(stepFrames) * 2);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<int64_t>(frames, stepFrames));
        if (source_ != nullptr) {
            source_->render(step_.data(), n);
            source_->settle();
        } else {
            std::fill(step_.begin(), step_.begin() + n * 2, int16_t{0});
        }
        if (keep_) samples_.insert(samples_.end(), step_.begin(), step_.begin() + n * 2);
        if (sink_ != nullptr) sink_->write(step_.data(), n, rate_);
        frames -= n;
    }
}

}  // namespace plat::ad8
