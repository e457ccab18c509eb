// The Audiodev module loaded for real by the host core, on a window with a recording output, and
// on no window at all.
#include <filesystem>

#include "devices/Audiodev/tests/sound_fixture.h"
#include "host/core/debug_log.h"
#include "host/core/dll_manager.h"
#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"
#include "testing/core_log.h"
#include "testing/fake_app.h"

namespace sndtest {
namespace {

struct ModuleHost {
    explicit ModuleHost(plat::win::HeadlessWindow* window) : app(window) {
        std::filesystem::copy_file(AUDIODEV_MODULE, dir.file("Audiodev.so"));
        memoryManagerStart();
        im = interfaceManagerInit();
        im->imRegisterInterface("DBG", static_cast<DbgInterface*>(&debugLog()), nullptr);
        im->imRegisterInterface("MEM", static_cast<MemInterface*>(&memoryManager()), nullptr);
        im->imRegisterInterface("APP", static_cast<AppInterface*>(&app), nullptr);
        dll = dllManagerInit(im);
        fileManagerInit();
        im->imRegisterInterface("FMG", static_cast<FmgInterface*>(&fileManager()), nullptr);
    }
    ~ModuleHost() {
        dllManagerShutdown();
        fileManagerShutdown();
        for (const char* code : {"FMG", "APP", "MEM", "DBG"}) im->imUnregisterInterface(code);
        interfaceManagerShutdown();
        memoryManagerStop();
    }
    SndInterface* load() {
        EXPECT_EQ(dll->dllLoadLibrary("Audiodev"), 1);
        SndInterface* snd = nullptr;
        imGet(im, "SND", &snd);
        return snd;
    }
    void unload(SndInterface** snd) {
        imRelease(im, "SND", snd);
        EXPECT_EQ(dll->dllFreeLibrary("Audiodev"), 1);
        EXPECT_EQ(dll->moduleCount(), 0);
    }

    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
    testkit::CoreLog log;
    testkit::FakeApp app;
    ImInterface* im = nullptr;
    DllManager* dll = nullptr;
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
    EXPECT_NEAR(m, 16000, 50);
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
