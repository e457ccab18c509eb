// The software mixer: every playing secondary buffer is resampled (linear interpolation, 32.32
// fixed-point positions) to the output rate, weighted by its volume and pan or by its 3-D gains,
// summed in floats, kept inside full scale by the output limiter and converted to 16 bits. Position
// notifications are signalled for every frame the play cursor passed during a render.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ad8/audio.h"
#include "platform/ad8/device_state.h"
#include "platform/ad8/spatial.h"
#include "platform/os/sync.h"

namespace plat::ad8 {

namespace {

// Turns the lower 32 bits of a position into a fraction: 2147483648 becomes 0.5.
constexpr float kFracScale = 1.0f / 4294967296.0f;

// Reads frame i of a buffer as left and right in [-1, 1); Mono folds stereo to one signal.
template <int Bits, int Channels, bool Mono>
inline void fetch(const uint8_t* data, uint32_t i, float& left, float& right) {
    if constexpr (Bits == 16) {
        int16_t s[2];
        // Copied bytewise, so the data needs no 16-bit alignment.
        std::memcpy(s, data + static_cast<size_t>(i) * Channels * 2, Channels * 2);
        left = s[0] * (1.0f / 32768.0f);
        right = Channels == 2 ? s[1] * (1.0f / 32768.0f) : left;
    } else {
        const uint8_t* p = data + static_cast<size_t>(i) * Channels;
        // 8-bit samples are unsigned with silence at 128: 192 gives 0.5 and 0 gives -1.
        left = (p[0] - 128) * (1.0f / 128.0f);
        right = Channels == 2 ? (p[1] - 128) * (1.0f / 128.0f) : left;
    }
    if constexpr (Mono && Channels == 2) left = right = 0.5f * (left + right);
}

struct MixRun {
    uint64_t position;   // in: start; out: where the voice stands
    uint64_t consumed;   // frames the cursor passed
    bool ended = false;  // a non-looping voice reached its end
};

// Adds one voice to the mix until count frames are done or a voice that does not loop runs out.
// The format is fixed at compile time to keep tests of it out of the inner loop. frames and step
// must be at least 1: frames - 1 would wrap around, and step is a divisor.
template <int Bits, int Channels, bool Mono>
MixRun mixFrames(const uint8_t* data, uint32_t frames, bool looping, uint64_t position, uint64_t step,
                 float gainL, float gainR, float* mix, int count) {
    MixRun r{position, 0};
    const uint64_t span = static_cast<uint64_t>(frames) << 32;
    const uint64_t last = static_cast<uint64_t>(frames - 1) << 32;  // below it both neighbours are inside
    const uint64_t startFrame = position >> 32;
    uint64_t wrapped = 0;  // frames added by loops
    uint64_t pos = position;
    int i = 0;
    while (i < count) {
        if (pos >= span) {
            if (!looping) {
                r.ended = true;
                break;
            }
            // A large step can pass the end several times over: position 250.5 in a 100-frame loop
            // adds 200 frames and goes on at 50.5.
            wrapped += (pos / span) * frames;
            pos %= span;
            continue;
        }
        float l0, r0, l1, r1;
        if (pos < last) {
            // The steps until pos reaches the last frame, rounded up, so the inner loop needs no
            // bounds test. With 100 frames, position 97.5 and step 1 it is 2: 97.5 and 98.5 are
            // read here, and 99.5 is left to the other branch.
            const uint64_t run =
                std::min<uint64_t>((last - pos + step - 1) / step, static_cast<uint64_t>(count - i));
            float* out = mix + static_cast<size_t>(i) * 2;
            for (uint64_t k = 0; k < run; ++k) {
                const uint32_t idx = static_cast<uint32_t>(pos >> 32);
                const float frac = static_cast<float>(pos & 0xFFFFFFFFu) * kFracScale;
                fetch<Bits, Channels, Mono>(data, idx, l0, r0);
                fetch<Bits, Channels, Mono>(data, idx + 1, l1, r1);
                out[0] += (l0 + (l1 - l0) * frac) * gainL;
                out[1] += (r0 + (r1 - r0) * frac) * gainR;
                out += 2;
                pos += step;
            }
            i += static_cast<int>(run);
        } else {
            // The last frame leads into the first (looping) or is held.
            const float frac = static_cast<float>(pos & 0xFFFFFFFFu) * kFracScale;
            fetch<Bits, Channels, Mono>(data, frames - 1, l0, r0);
            fetch<Bits, Channels, Mono>(data, looping ? 0 : frames - 1, l1, r1);
            mix[i * 2] += (l0 + (l1 - l0) * frac) * gainL;
            mix[i * 2 + 1] += (r0 + (r1 - r0) * frac) * gainR;
            pos += step;
            ++i;
        }
    }
    if (r.ended) {
        r.consumed = frames - startFrame + wrapped;
        // Back to the start, so that the next play begins there.
        r.position = 0;
    } else {
        // Looped frames are added back: from frame 90 of 100, 20 steps of 1 end at frame 10, and
        // 10 + 100 - 90 gives 20.
        r.consumed = ((pos >> 32) + wrapped) - startFrame;
        r.position = pos;
    }
    return r;
}

using MixFunction = MixRun (*)(const uint8_t*, uint32_t, bool, uint64_t, uint64_t, float, float, float*, int);

// A single channel needs no folded variant, since fetch already gives both sides the same value.
MixFunction pickMix(int bits, int channels, bool mono) {
    if (bits == 16) {
        if (channels == 1) return mixFrames<16, 1, false>;
        return mono ? mixFrames<16, 2, true> : mixFrames<16, 2, false>;
    }
    if (channels == 1) return mixFrames<8, 1, false>;
    return mono ? mixFrames<8, 2, true> : mixFrames<8, 2, false>;
}

}  // namespace

void DeviceState::signal(plat::os::Event* event) {
    if (event == nullptr) return;
    plat::os::eventSet(event);
    // Atomic because settle reads it without the mutex.
    signalled_ = true;
}

void DeviceState::signalStop(const Voice& voice) {
    for (const PositionNotify& n : voice.notifies)
        if (n.offset == kOffsetStop) signal(n.event);
}

void DeviceState::mixVoice(Voice& v, float* mix, int frames) {
    if (v.frames == 0 || v.data == nullptr || outputRate_ <= 0) return;
    const float gain = (v.flags & kBufCtrlVolume) ? volumeToGain(v.volume) : 1.0f;
    float gainL = gain, gainR = gain, pitch = 1.0f;
    const bool spatial = (v.flags & kBufCtrl3D) != 0;
    // A 3-D voice gets its left and right from its place relative to the listener, so its stereo
    // data is folded to one signal and pan is ignored.
    if (spatial) {
        const Spatial s = spatialize(v.current, listener, (v.flags & kBufMute3DAtMaxDistance) != 0);
        gainL *= s.left;
        gainR *= s.right;
        pitch = s.pitch;
    } else if (v.flags & kBufCtrlPan) {
        float l, r;
        panGains(v.pan, &l, &r);
        gainL *= l;
        gainR *= r;
    }
    const double ratio = static_cast<double>(v.frequency) * pitch / outputRate_;
    // A 22,050 Hz voice on a 44,100 Hz output moves 0.5 frames a step, 2147483648 in 32.32. The
    // lower bound keeps the step from being 0, the upper one limits it to 4096 frames.
    const uint64_t step = static_cast<uint64_t>(std::clamp(ratio * 4294967296.0, 1.0, 4294967296.0 * 4096.0));
    const uint32_t align = v.format.blockAlign;
    // Taken before the position is overwritten below; the notifications are measured from here.
    const uint64_t startByte = (v.position >> 32) * align;

    MixRun r = pickMix(v.format.bitsPerSample, v.format.channels, spatial)(
        v.data->data(), v.frames, v.looping, v.position, step, gainL, gainR, mix, frames);
    v.position = r.position;

    // Notifications for every frame the cursor passed.
    const uint64_t passed = r.consumed * align;
    for (const PositionNotify& n : v.notifies) {
        if (n.offset == kOffsetStop || n.offset >= v.bytes) continue;
        const uint64_t frameByte = n.offset / align * align;
        // The way forward from the old cursor, around the end if needed. In 1,000 bytes with
        // 4-byte frames, a cursor at 960 and an offset of 42 give frame byte 40 and distance 80.
        const uint64_t distance = (frameByte + v.bytes - startByte) % v.bytes;
        // The end is exclusive: 80 bytes passed do not reach distance 80, and the next render,
        // starting on that frame, signals it. An event fires once per entry and render, however
        // often the voice looped.
        if (distance < passed) signal(n.event);
    }
    if (r.ended) {
        // The voice stays in the device's list and is skipped until play is called again.
        v.playing = false;
        signalStop(v);
    }
}

void DeviceState::render(int16_t* out, int frames) {
    if (out == nullptr || frames <= 0) return;
    // Held for the whole render, so settings cannot change halfway through a block. A thread woken
    // by a notification waits here before it can use a buffer.
    std::lock_guard<std::mutex> lock(mutex);
    mix_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (Buffer* b : buffers)
        if (b->voice_.playing) mixVoice(b->voice_, mix_.data(), frames);
    OutputLimiter::apply(mix_.data(), mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i) {
        // The limiter leaves at most about 32,276 (0.985 times 32,768), so ordinary sums do not
        // reach these bounds.
        const float x = std::clamp(mix_[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(x));
    }
}

float OutputLimiter::shape(float sample) {
    const float size = std::fabs(sample);
    if (!(size > kKnee)) return sample;  // a NaN passes too: the conversion clamps it
    const float room = kCeiling - kKnee;
    // Dividing by room makes the slope 1 at the knee, so the curve joins without a corner. A
    // sample of 1.0 comes out at about 0.977.
    const float bent = kKnee + room * std::tanh((size - kKnee) / room);
    return sample < 0.0f ? -bent : bent;
}

void OutputLimiter::apply(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) samples[i] = shape(samples[i]);
}

void DeviceState::settle() {
    // The exchange clears the flag, so several signals lead to one wait and a render without
    // signals to none. The mutex is not held, because the woken threads may need it to finish.
    if (signalled_.exchange(false)) plat::os::threadsWaitIdle(10000);
}

}  // namespace plat::ad8
