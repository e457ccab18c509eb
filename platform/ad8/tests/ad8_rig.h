// A sound object on a headless window whose audio goes to a recording output (virtual clock), with
// the primary buffer at 16-bit stereo and its listener; helpers to make buffers and to measure the
// recorded mix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ad8/audio.h"
#include "platform/ad8/recording_output.h"
#include "platform/win/headless_window.h"

namespace ad8test {

using namespace plat::ad8;

inline WaveFormat pcmFormat(uint32_t rate, uint16_t channels = 1, uint16_t bits = 16) {
    WaveFormat f;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.samplesPerSec = rate;
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

struct Rig {
    explicit Rig(int rate = 44100) {
        window.setAudioOutput(&output);
        EXPECT_EQ(createAudio(&audio), kOk);
        EXPECT_EQ(audio->setCooperativeLevel(&window, kCoopPriority), kOk);
        BufferDesc desc;
        desc.flags = kBufPrimary | kBufCtrl3D;
        EXPECT_EQ(audio->createBuffer(desc, &primary), kOk);
        EXPECT_EQ(primary->setFormat(pcmFormat(static_cast<uint32_t>(rate), 2, 16)), kOk);
        EXPECT_EQ(primary->getListener(&listener), kOk);
    }
    ~Rig() {
        for (Buffer3D* p : parts) p->release();
        for (Buffer* b : buffers) b->release();
        if (listener) listener->release();
        if (primary) primary->release();
        if (audio) audio->release();
    }

    // A buffer holding the samples (16-bit, interleaved when stereo).
    Buffer* make(const std::vector<int16_t>& samples, uint32_t rate, uint32_t flags, uint16_t channels = 1) {
        WaveFormat f = pcmFormat(rate, channels);
        BufferDesc desc;
        desc.flags = flags;
        desc.bytes = static_cast<uint32_t>(samples.size() * 2);
        desc.format = &f;
        Buffer* b = nullptr;
        EXPECT_EQ(audio->createBuffer(desc, &b), kOk);
        if (b == nullptr) return nullptr;
        void* p = nullptr;
        uint32_t n = 0;
        EXPECT_EQ(b->lock(0, 0, &p, &n, nullptr, nullptr, kLockEntireBuffer), kOk);
        std::memcpy(p, samples.data(), n);
        EXPECT_EQ(b->unlock(p, n, nullptr, 0), kOk);
        buffers.push_back(b);
        return b;
    }
    Buffer3D* part3D(Buffer* b) {
        Buffer3D* p = nullptr;
        EXPECT_EQ(b->get3D(&p), kOk);
        if (p) parts.push_back(p);
        return p;
    }

    RecordingOutput output;
    plat::win::HeadlessWindow window;
    Audio* audio = nullptr;
    Buffer* primary = nullptr;
    Listener* listener = nullptr;
    std::vector<Buffer*> buffers;
    std::vector<Buffer3D*> parts;
};

// Peak of one channel (0 left, 1 right) of interleaved frames from frame `from` on.
inline int peak(const std::vector<int16_t>& s, int channel, size_t from = 0) {
    int m = 0;
    for (size_t i = from * 2 + channel; i < s.size(); i += 2)
        m = std::max(m, std::abs(static_cast<int>(s[i])));
    return m;
}

// Rising zero crossings of one channel.
inline int crossings(const std::vector<int16_t>& s, int channel) {
    int n = 0;
    for (size_t i = 2 + channel; i < s.size(); i += 2)
        if (s[i - 2] < 0 && s[i] >= 0) ++n;
    return n;
}

}  // namespace ad8test
