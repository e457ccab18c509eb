// The host program in-process on the sample game: the sound module plays the menu music, and
// --sound-wav writes what the headless run mixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/airhost/host_program.h"
#include "host/airhost/host_sound.h"
#include "platform/ad8/audio.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/im.h"
#include "support/interfaces/snd.h"
#include "testing/temp_dir.h"

namespace host_sound_test {
namespace {

int32_t le32(const std::string& s, size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
                                static_cast<uint8_t>(s[at + 2]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

void onFrame(void* context, ImInterface* im, int64_t) {
    SndInterface* snd = nullptr;
    if (!imGet(im, "SND", &snd)) return;
    *static_cast<int*>(context) += snd->sndIsStreamPlaying();
    imRelease(im, "SND", &snd);
}

TEST(HostSound, AHeadlessRunWritesTheMusicItMixed) {
    testkit::TempDir dir;
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 30;
    options.soundWav = dir.file("mix.wav");
    int playingFrames = 0;
    HostHooks hooks;
    hooks.frame = onFrame;
    hooks.context = &playingFrames;
    ASSERT_EQ(runHost(options, hooks), 0);
    EXPECT_GE(playingFrames, 30) << "the sample game did not load Audiodev or its music";
    const std::string wav = dir.read("mix.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wav, 24), 44100);
    EXPECT_EQ(static_cast<size_t>(le32(wav, 40)), wav.size() - 44);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | wav[i + 1] << 8)));
    EXPECT_GT(peak, 5000);  // loud music, at the mix's level 6 dB below full scale
}

// In a flight on stepped time the sound follows the flight's clock: what is mixed is what the clock
// moved, whatever the machine's speed; a clock started again is followed from its new time, and
// nothing is mixed before a sound object attaches.
TEST(HostSound, TheSoundOfASteppedFlightFollowsTheFlightsClock) {
    testkit::TempDir dir;
    {
        HostSound sound;
        ASSERT_TRUE(sound.openWav(dir.file("stepped.wav")));
        plat::win::HeadlessWindow window;
        sound.attach(window, true);
        sound.follow(100);  // no source yet: nothing to mix
        plat::ad8::Audio* audio = nullptr;
        ASSERT_EQ(plat::ad8::createAudio(&audio), plat::ad8::kOk);
        ASSERT_EQ(audio->setCooperativeLevel(&window, plat::ad8::kCoopPriority), plat::ad8::kOk);
        for (uint32_t ms : {200u, 700u, 1200u, 300u, 550u}) sound.follow(ms);  // 500 + 500, reset, 250
        audio->release();
        ASSERT_TRUE(sound.finish());
    }
    const std::string wav = dir.read("stepped.wav");
    ASSERT_GE(wav.size(), 44u);
    const int32_t rate = le32(wav, 24);
    EXPECT_EQ(le32(wav, 40), rate * 5 / 4 * 4) << "1.25 s of stereo 16-bit frames at " << rate;
}

TEST(HostSound, AnUnwritableSoundFileStopsTheRunBeforeItStarts) {
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 1;
    options.soundWav = "/proc/no/such/folder/mix.wav";
    EXPECT_EQ(runHost(options), 2);
}

}  // namespace
}  // namespace host_sound_test
