// The Audiodev module loaded for real by the host core, on a window with a recording output, and
// on no window at all.
#include "devices/Audiodev/tests/sound_fixture.h"
#include "host/core/dll_manager.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"

namespace sndtest {
namespace {

// The core of the shared bring-up with a fake APP over the window (or without one).
struct ModuleHost {
    explicit ModuleHost(plat::win::HeadlessWindow* window) : app(window) { core.install(AUDIODEV_MODULE); }
    SndInterface* load() {
        EXPECT_EQ(core.load("Audiodev"), 1);
        return core.acquire<SndInterface>("SND");
    }
    void unload(SndInterface** snd) {
        core.release("SND", *snd);
        EXPECT_EQ(core.unload("Audiodev"), 1);
        EXPECT_EQ(core.dll().moduleCount(), 0);
    }

    testkit::FakeApp app;
    testkit::CoreBringup core{testkit::CoreOptions().use(&app)};
    testkit::TempDir& dir = core.dir;
    testkit::CoreLog& log = core.log;
};

TEST(AudiodevModule, RegistersSndAndPlaysIntoTheWindowsOutput) {
    plat::ad8::RecordingOutput output;
    plat::win::HeadlessWindow window;
    window.setAudioOutput(&output);
    ModuleHost host(&window);
    host.dir.write("Tone.wav", [] {
        testkit::WaveFields s;
        s.rate = kRate;
        s.samples = testkit::pcm16(testkit::sineSamples(441, 16000, kRate, kRate));
        return testkit::makeWave(s);
    }());
    SndInterface* snd = host.load();
    ASSERT_NE(snd, nullptr);
    EXPECT_TRUE(host.log.contains("SoundManager DLL (Audiodev3D) Initialized..."));
    EXPECT_TRUE(output.attached());
    EXPECT_EQ(output.rate(), 44100);
    ASSERT_EQ(snd->sndPlayStream("Tone.wav", 1), 1);
    output.advanceMs(100);
    int m = 0;
    for (int16_t v : output.samples()) m = std::max(m, std::abs(int(v)));
    EXPECT_NEAR(m, 16000 * mixLevel(), 50);
    host.unload(&snd);  // the stream stops with the module
    EXPECT_TRUE(host.log.contains("SoundManager DLL (Audiodev3D) Deinitialized..."));
    EXPECT_FALSE(output.attached());
}

TEST(AudiodevModule, WithoutAWindowEveryOperationDoesNothing) {
    ModuleHost host(nullptr);
    SndInterface* snd = host.load();
    ASSERT_NE(snd, nullptr);
    int id = 7, handle = 7;
    EXPECT_EQ(snd->sndLoadSoundList("SoundList.ini"), 0);
    EXPECT_EQ(snd->sndCreateSoundType(&id, "Tone"), 0);
    snd->sndPlaySound(&handle, 0, 0);
    EXPECT_EQ(handle, 7);
    EXPECT_EQ(snd->sndFindSoundType("Tone"), -1);
    EXPECT_EQ(snd->sndGetSoundTypeRange(0), 0.0f);
    EXPECT_EQ(snd->sndPlayStream("Tone.wav", 0), 0);
    snd->sndUpdate();
    host.unload(&snd);
}

}  // namespace
}  // namespace sndtest
