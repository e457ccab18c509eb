// An output on a virtual clock: nothing is mixed until its owner advances the clock (a test, or the
// host in a headless flight on stepped time); every mixed frame is kept (unless told otherwise) and
// passed to the sink when one is set. The clock moves in steps of a hundredth of a second at most,
// and after each step the source settles (the threads that its notifications woke have done their
// work), so a recorded mix is the same on every run and on any machine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ad8/audio_output.h"

namespace plat::ad8 {

class RecordingOutput final : public HostOutput {
public:
    RecordingOutput() = default;
    ~RecordingOutput() override = default;
    RecordingOutput(const RecordingOutput&) = delete;
    RecordingOutput& operator=(const RecordingOutput&) = delete;

    bool start(AudioSource* source, int rate) override;
    void stop(AudioSource* source) override;
    void setSink(FrameSink* sink) override { sink_ = sink; }
    const char* kind() const override { return "silent"; }

    // Mixes the next frames (silence while no source is attached).
    void advance(int64_t frames);
    void advanceMs(int64_t milliseconds) { advance(milliseconds * rate_ / 1000); }

    bool attached() const { return source_ != nullptr; }
    int rate() const { return rate_; }
    // Interleaved left/right samples of every frame kept.
    const std::vector<int16_t>& samples() const { return samples_; }
    int64_t framesKept() const { return static_cast<int64_t>(samples_.size() / 2); }
    void clear() { samples_.clear(); }
    // false: frames are mixed but not kept (benchmarks).
    void setKeep(bool keep) { keep_ = keep; }
    int startCount() const { return starts_; }

private:
    AudioSource* source_ = nullptr;
    FrameSink* sink_ = nullptr;
    int rate_ = 44100;
    bool keep_ = true;
    int starts_ = 0;
    std::vector<int16_t> samples_;
    std::vector<int16_t> step_;
};

}  // namespace plat::ad8
