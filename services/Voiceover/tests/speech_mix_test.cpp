// A sentence spoken through the real sound module on a virtual-clock recording output: its fragments
// play one after another in the recorded mix, in the order they were added, and a fragment whose
// file is missing is passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "platform/ad8/recording_output.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/recording_msg.h"
#include "testing/wave_fixtures.h"

namespace {

constexpr uint32_t kWaveRate = 22050;
constexpr uint32_t kOutputRate = 44100;
constexpr size_t kWindow = kOutputRate / 25;  // 40 ms of output frames

constexpr const char* kSpeechFile =
    "[Voiceover]\r\nMaxSpeechFragments=8\r\n"
    "[Fragment001]\r\nName=Low\r\nSpeechFormat=Low%d_%02d.wav\r\nNumVariation=1\r\n"
    "[Fragment002]\r\nName=Gone\r\nSpeechFormat=Gone%d_%02d.wav\r\nNumVariation=1\r\n"
    "[Fragment003]\r\nName=Mid\r\nSpeechFormat=Mid%d_%02d.wav\r\nNumVariation=1\r\n"
    "[Fragment004]\r\nName=High\r\nSpeechFormat=High%d_%02d.wav\r\nNumVariation=1\r\n";

// A run of 40 ms windows of one kind: a tone's frequency, or 0 for silence.
struct ToneRun {
    int hz;
    size_t windows;
};

// The left channel cut into 40 ms windows, each named by the tone it holds (upward zero crossings
// x 25, snapped to the nearest of the tones), 0 when silent, -1 when it is none of them.
std::vector<ToneRun> toneRuns(const std::vector<int16_t>& stereo, const std::vector<int>& tones) {
    std::vector<ToneRun> runs;
    const size_t frames = stereo.size() / 2;
    for (size_t start = 0; start + kWindow <= frames; start += kWindow) {
        int peak = 0, crossings = 0;
        for (size_t i = start; i < start + kWindow; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(stereo[i * 2])));
            if (i > start && stereo[(i - 1) * 2] < 0 && stereo[i * 2] >= 0) ++crossings;
        }
        int kind = 0;
        if (peak > 1000) {
            kind = -1;
            for (int hz : tones)
                if (std::abs(crossings * 25 - hz) <= hz / 8) kind = hz;
        }
        if (!runs.empty() && runs.back().hz == kind)
            ++runs.back().windows;
        else
            runs.push_back({kind, 1});
    }
    return runs;
}

class SpeechMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setAudioOutput(&output);
        core.install(std::string(AIRHOST_GAME_DIR) + "/Audiodev.so");
        core.install(std::string(AIRHOST_GAME_DIR) + "/Voiceover.so");
        ASSERT_EQ(core.im().imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr), 1);
        ASSERT_EQ(core.load("Audiodev"), 1);
        ASSERT_EQ(core.load("Voiceover"), 1);
        snd = core.acquire<SndInterface>("SND");
        spc = core.acquire<SpcInterface>("SPC");
        ASSERT_NE(snd, nullptr);
        ASSERT_NE(spc, nullptr);
    }
    // Also after a failed assertion: a module whose interface is still held stays loaded.
    void TearDown() override {
        core.release("SPC", spc);
        core.release("SND", snd);
        EXPECT_EQ(core.unload("Voiceover"), 1);
        EXPECT_EQ(core.unload("Audiodev"), 1);
        core.im().imUnregisterInterface("MSG");
    }

    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::RecordingMsg msg;
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    SndInterface* snd = nullptr;
    SpcInterface* spc = nullptr;
};

TEST_F(SpeechMixTest, ASentencesFragmentsPlayInOrderInTheRecordedMix) {
    core.dir.write("Speech.ini", kSpeechFile);
    // Three fragments of 0.3 s, each a tone of its own pitch, spoken by the first speaker.
    const std::vector<int> tones = {300, 600, 1200};
    const char* names[] = {"Low", "Mid", "High"};
    for (int i = 0; i < 3; ++i) {
        testkit::WaveFields wave;
        wave.rate = kWaveRate;
        wave.samples = testkit::pcm16(testkit::sineSamples(tones[i], 12000, kWaveRate, kWaveRate * 3 / 10));
        core.dir.write(std::string("Speech/") + names[i] + "1_01.wav", testkit::makeWave(wave));
    }
    spc->spcSetSpeechDirectory("Speech");
    spc->spcLoadSpeechData("Speech.ini");
    ASSERT_EQ(spc->spcBeginSentence(1, 4, 0, nullptr), 1);
    for (const char* name : {"Low", "Gone", "Mid", "High"})
        spc->spcAddFragment(spc->spcFindFragment(name), 0);
    spc->spcEndSentence();

    // The flight's frames: speech, then the sound manager, then 10 ms of mixing.
    int frames = 0;
    int lastFrameStillAudible = 0;  // frames with nothing queued while the last fragment plays
    for (; frames < 300 && (spc->spcIsSpeaking() || snd->sndIsStreamPlaying()); ++frames) {
        spc->spcUpdate();
        snd->sndUpdate();
        output.advanceMs(10);
        if (!spc->spcIsSpeaking() && snd->sndIsStreamPlaying()) ++lastFrameStillAudible;
    }
    output.advanceMs(100);
    EXPECT_LT(frames, 300) << "the sentence ends";
    EXPECT_GT(lastFrameStillAudible, 20) << "no longer speaking once the last file went to the stream";

    // Each tone whole, in the order added, the missing file passed over; between two fragments at
    // most the few windows the stream takes to notice the end and the next frame to start.
    const std::vector<ToneRun> runs = toneRuns(output.samples(), tones);
    std::vector<ToneRun> heard;
    for (const ToneRun& r : runs)
        if (r.hz > 0 && r.windows >= 2) heard.push_back(r);
    ASSERT_EQ(heard.size(), 3u);
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].hz, tones[i]);
        EXPECT_NEAR(static_cast<double>(heard[i].windows), 7.5, 1.5) << "0.3 s";
    }
    size_t windows = 0;
    for (const ToneRun& r : runs) windows += r.windows;
    EXPECT_LE(windows, 3 * 8 + 2 * 3 + 4u) << "no long pause between the fragments";
    spc->spcUnloadSpeechData();
}

}  // namespace
