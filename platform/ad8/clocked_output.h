// A silent output on the real clock: a thread of its own renders, every few milliseconds, the
// frames that are due since the start and passes them to the sink when one is set (a headless run
// of the host writes them to a WAV file). Also the sound object's fall-back when its window has no
// output of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ad8/audio_output.h"

namespace plat::ad8 {

class ClockedOutput final : public HostOutput {
public:
    ClockedOutput() = default;
    ~ClockedOutput() override;
    ClockedOutput(const ClockedOutput&) = delete;
    ClockedOutput& operator=(const ClockedOutput&) = delete;

    bool start(AudioSource* source, int rate) override;
    void stop(AudioSource* source) override;
    void setSink(FrameSink* sink) override;
    const char* kind() const override { return "silent"; }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    AudioSource* source_ = nullptr;
    FrameSink* sink_ = nullptr;
    int rate_ = 0;
    bool running_ = false;
    std::vector<int16_t> frames_;
};

}  // namespace plat::ad8
