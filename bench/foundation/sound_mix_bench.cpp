// The sound module's hot paths: mixing a second of 44.1 kHz stereo with sixteen moving 3-D channels
// (Doppler, frequency factors, so every one is resampled) and a looping music stream, through the
// sound manager on a virtual-clock output (the stream thread's refills included); sndUpdate with
// sixteen busy channels; and, beside them, SDL's own mixing of seventeen ready 16-bit buffers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "devices/Audiodev/sound_manager.h"
#include "host/core/file_manager.h"
#include "platform/ad8/recording_output.h"
#include "platform/win/headless_window.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"
#include "testing/wave_fixtures.h"

#if AIRHOST_BENCH_SDL
#include <SDL.h>
#endif

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 16;

class SoundRig {
public:
    SoundRig() : cwd_(dir_.path()) {
        fileManagerStart();
        previous_ = moduleGlobals().fmg;
        moduleGlobals().fmg = &fileManager();
        for (int i = 0; i < kChannels; ++i) {
            testkit::WaveFields s;
            s.rate = 22050;
            s.samples = testkit::pcm16(testkit::sineSamples(200 + 37 * i, 12000, 22050, 22050));
            const std::string name = "engine" + std::to_string(i);
            dir_.write(name + ".wav", testkit::makeWave(s));
            dir_.write(name + ".INI",
                       "[" + name +
                           "]\r\nLooped=TRUE\r\nMaxDist=5000\r\nMinDist=20\r\nDopplerEffect=TRUE\r\n");
        }
        testkit::WaveFields music;
        music.channels = 2;
        music.rate = kRate;
        music.samples = testkit::pcm16(testkit::sineSamples(220, 10000, kRate, kRate * 4, 2));
        dir_.write("music.wav", testkit::makeWave(music));

        output.setKeep(false);
        window.setAudioOutput(&output);
        snd.start(&window);
        for (int i = 0; i < kChannels; ++i) {
            int id = -1;
            snd.sndCreateSoundType(&id, ("engine" + std::to_string(i)).c_str());
            ids_.push_back(id);
            handles_.push_back(-1);
        }
        move(0);
        snd.sndPlayStream("music.wav", 1);
        snd.sndUpdate();
    }
    ~SoundRig() {
        snd.exit();
        fileManagerStop();
        moduleGlobals().fmg = previous_;
    }

    // Every sound circles the listener at its own distance and speed.
    void move(double t) {
        for (int i = 0; i < kChannels; ++i) {
            const double a = t * (0.5 + 0.1 * i) + i;
            const double r = 100 + 150 * i;
            const double at[3] = {r * std::cos(a), r * std::sin(a), 50};
            snd.sndPlaySound3D(&handles_[i], ids_[i], at, 1);
            const float v[3] = {static_cast<float>(-r * std::sin(a) * 0.5),
                                static_cast<float>(r * std::cos(a) * 0.5), 0};
            snd.sndSetSoundDopplerVelocity(handles_[i], v);
            snd.sndSetSoundFrequency(handles_[i], static_cast<float>(0.8 + 0.03 * i));
        }
    }

    testkit::TempDir dir_;
    testkit::ScopedWorkingDir cwd_;
    FmgInterface* previous_ = nullptr;
    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    audiodev::SoundManager snd;
    std::vector<int> ids_;
    std::vector<int> handles_;
};

// One second of sound a round: 60 frames of sndUpdate and 1/60 s of mixing each.
void BM_MixSixteen3DChannelsAndAStream_SecondOfSound(benchmark::State& state) {
    SoundRig rig;
    double t = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            t += 1.0 / 60;
            rig.move(t);
            rig.snd.sndUpdate();
            rig.output.advance(kRate / 60);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_MixSixteen3DChannelsAndAStream_SecondOfSound)->Unit(benchmark::kMillisecond);

void BM_SndUpdateSixteenBusyChannels(benchmark::State& state) {
    SoundRig rig;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        rig.move(t);
        rig.snd.sndUpdate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SndUpdateSixteenBusyChannels)->Unit(benchmark::kMicrosecond);

#if AIRHOST_BENCH_SDL
// SDL's mixer adds ready buffers of the output format: no resampling, panning or distance.
void BM_SdlMixSeventeenBuffers_SecondOfSound(benchmark::State& state) {
    std::vector<std::vector<int16_t>> sources;
    for (int i = 0; i < kChannels + 1; ++i)
        sources.push_back(testkit::sineSamples(200 + 37 * i, 2000, kRate, kRate, 2));
    std::vector<int16_t> out(static_cast<size_t>(kRate) * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), int16_t{0});
        for (const auto& s : sources)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(s.data()),
                               AUDIO_S16SYS, static_cast<Uint32>(out.size() * 2), SDL_MIX_MAXVOLUME / 2);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_SdlMixSeventeenBuffers_SecondOfSound)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
