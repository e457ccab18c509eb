// What a sound object and all its buffers share: the lock, the list of secondary buffers, the
// listener, the primary format, and the mixer that the audio output pulls frames from. Internal to
// the sound layer.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ad8/audio_output.h"
#include "platform/ad8/clocked_output.h"
#include "platform/ad8/voice.h"

namespace plat::ad8 {

class Buffer;

// Keeps the summed mix inside full scale: a sum that would pass the ceiling is turned down at once
// (both sides alike, so the picture does not move), the gain is held while the loud sound goes on
// and comes back slowly after it, so a steady loud scene plays at one steady level instead of being
// clipped, and sounds below the ceiling pass unchanged.
class OutputLimiter {
public:
    static constexpr float kCeiling = 0.89f;        // about -1 dB of full scale
    static constexpr float kHoldSeconds = 0.05f;    // longer than a period of the lowest tones
    static constexpr float kReleaseSeconds = 0.3f;  // time constant of the way back to full gain

    // Limits interleaved stereo frames in place, at the output's sample rate.
    void apply(float* stereo, int frames, int rate);
    float gain() const { return gain_; }

private:
    float gain_ = 1.0f;
    int holdLeft_ = 0;
};

class DeviceState final : public AudioSource {
public:
    DeviceState();
    ~DeviceState();
    DeviceState(const DeviceState&) = delete;
    DeviceState& operator=(const DeviceState&) = delete;

    // Attaches the mixer to an output (null: a silent one on the real clock), once.
    void attach(AudioOutput* output);
    // Detaches it; render is not called any more afterwards.
    void detach();
    // Starts the output again at the primary format's rate.
    void restartOutput();

    void render(int16_t* out, int frames) override;
    void settle() override;

    // Sets a voice's kOffsetStop events. Under the lock.
    void signalStop(const Voice& voice);
    // Sets an event from the mixer and remembers it for settle. Under the lock.
    void signal(plat::os::Event* event);

    // Guarded by mutex:
    std::mutex mutex;
    std::vector<Buffer*> buffers;  // the secondary buffers, mixed in this order
    Buffer* primary = nullptr;
    ListenerParams listener;
    ListenerParams listenerPending;
    WaveFormat primaryFormat;
    bool primaryPlaying = false;
    uint32_t level = 0;
    void* window = nullptr;

private:
    void mixVoice(Voice& voice, float* mix, int frames);

    std::mutex outputMutex_;  // orders attach, detach and restarts
    AudioOutput* output_ = nullptr;
    std::unique_ptr<ClockedOutput> fallback_;
    int outputRate_ = 0;  // under mutex
    std::atomic<bool> signalled_{false};
    std::vector<float> mix_;  // under mutex
    OutputLimiter limiter_;   // under mutex
};

}  // namespace plat::ad8
