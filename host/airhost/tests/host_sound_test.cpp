// The host program in-process on the sample game: the sound module plays the menu music, and
// --sound-wav writes what the headless run mixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/airhost/host_program.h"
#include "support/interfaces/im.h"
#include "support/interfaces/snd.h"
#include "testing/temp_dir.h"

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
    EXPECT_GT(peak, 10000);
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
