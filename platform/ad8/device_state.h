// What a sound object and all its buffers share: the lock, the list of secondary buffers, the
// listener, the primary format, and the mixer that the audio output pulls frames from. Internal to
// the sound layer.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ad8/audio_output.h"
#include "platform/ad8/clocked_output.h"
#include "platform/ad8/voice.h"

namespace plat::ad8 {

class Buffer;

// Keeps the summed mix inside full scale without clipping it: a sample up to the knee passes
// unchanged, one beyond it is bent smoothly (the slope goes on from 1 and flattens) towards a
// ceiling below full scale that no sum reaches. Each sample is shaped by its own value alone, so
// the level never pumps: a loud sound takes nothing from the sounds before or after it.
struct OutputLimiter {
    static constexpr float kKnee = 0.93f;      // about -0.6 dB of full scale
    static constexpr float kCeiling = 0.985f;  // what the loudest sums come close to, never reach

    static float shape(float sample);
    // Shapes interleaved samples in place.
    static void apply(float* samples, size_t count);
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
};

}  // namespace plat::ad8
