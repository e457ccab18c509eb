// The stream on the virtual clock: blocks, refills beyond the first three seconds, loops, the end
// of a file, restarts and stops.
#include "devices/Audiodev/audio_stream.h"
#include "devices/Audiodev/tests/sound_fixture.h"

namespace sndtest {
namespace {

// A pattern no two neighbouring blocks share: sample i of a stereo file.
int16_t pattern(size_t i) { return static_cast<int16_t>((i * 7919u) % 60000u) - 30000; }

std::vector<int16_t> stereoPattern(size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = pattern(i);
    return s;
}

TEST(StreamBlocks, ThreeSixteenthsOfASecondCutToTheAlignment) {
    auto format = [](uint32_t rate, uint16_t align) {
        plat::ad8::WaveFormat f;
        f.samplesPerSec = rate;
        f.blockAlign = align;
        return f;
    };
    const struct {
        uint32_t rate;
        uint16_t align;
        uint32_t block;
    } cases[] = {{44100, 4, 33072}, {22050, 2, 8268}, {11025, 1, 2067}, {8000, 3, 4500},
                 {0, 4, 0},         {44100, 0, 0},    {1, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(audiodev::streamBlockSize(format(c.rate, c.align)), c.block) << c.rate;
}

TEST_F(SoundTest, ALongFilePlaysWholeThroughItsRefillsThenStops) {
    const size_t frames = kRate * 5;  // beyond the 3 s the buffer holds
    const std::vector<int16_t> file = stereoPattern(frames);
    writeWave("Briefing.wav", file, 2);
    ASSERT_EQ(snd.sndPlayStream("Briefing.wav", 0), 1);
    EXPECT_EQ(snd.stream().blockSize(), 33072u);
    EXPECT_EQ(snd.stream().bufferSize(), 16u * 33072u);
    output.advanceMs(5000);
    const auto& mix = output.samples();
    ASSERT_EQ(mix.size(), file.size());
    const size_t firstDifference = firstOffMixLevel(mix, file, file.size());
    EXPECT_EQ(firstDifference, file.size()) << "at frame " << firstDifference / 2;
    EXPECT_EQ(snd.sndIsStreamPlaying(), 1);
    output.advanceMs(400);  // the RIFF size is reached within the next blocks
    EXPECT_EQ(snd.sndIsStreamPlaying(), 0);
    EXPECT_EQ(peak(0, frames) + peak(1, frames), 0);
}

TEST_F(SoundTest, ALoopedFileShorterThanABlockRepeatsWithoutAGap) {
    const size_t frames = 1000;  // 23 ms, a block is 187.5 ms
    const std::vector<int16_t> file = stereoPattern(frames);
    writeWave("Loop.wav", file, 2);
    ASSERT_EQ(snd.sndPlayStream("Loop.wav", 1), 1);
    output.advanceMs(4000);  // through several refills
    const auto& mix = output.samples();
    ASSERT_EQ(mix.size(), kRate * 4 * 2);
    const size_t off = firstOffMixLevel(mix, file, mix.size());
    EXPECT_EQ(off, mix.size()) << "frame " << off / 2;
    EXPECT_EQ(snd.sndIsStreamPlaying(), 1);
    snd.sndStopStream();
    EXPECT_EQ(snd.sndIsStreamPlaying(), 0);
    output.clear();
    output.advanceMs(100);
    EXPECT_EQ(peak(0) + peak(1), 0);
}

TEST_F(SoundTest, AShortFilePlaysOnceThenSilenceUntilItsRiffSizeIsPlayed) {
    const std::vector<int16_t> file = stereoPattern(kRate / 2);
    writeWave("Click.wav", file, 2);
    ASSERT_EQ(snd.sndPlayStream("Click.wav", 0), 1);
    output.advanceMs(600);
    EXPECT_EQ(firstOffMixLevel(output.samples(), file, file.size()), file.size());
    EXPECT_EQ(peak(0, kRate / 2) + peak(1, kRate / 2), 0);
    EXPECT_EQ(snd.sndIsStreamPlaying(), 0);  // 0.5 s + 36 bytes: stopped at the end of the third block
}

TEST_F(SoundTest, TheSameFileGoesOnAndAnotherReplacesIt) {
    const std::vector<int16_t> first = stereoPattern(kRate);
    std::vector<int16_t> second(kRate * 2, 1234);
    writeWave("Music.wav", first, 2);
    writeWave("Other.wav", second, 2);
    ASSERT_EQ(snd.sndPlayStream("Music.wav", 1), 1);
    output.advanceMs(500);
    ASSERT_EQ(snd.sndPlayStream("MUSIC.WAV", 1), 1);  // other letter case: not restarted
    output.advanceMs(100);
    const auto& mix = output.samples();
    EXPECT_EQ(firstOffMixLevel(mix, first, mix.size()), mix.size());
    ASSERT_EQ(snd.sndPlayStream("Other.wav", 1), 1);
    const size_t from = output.framesKept();
    output.advanceMs(100);
    EXPECT_EQ(output.samples()[from * 2], atMixLevel(1234));
    EXPECT_EQ(peak(0, from), atMixLevel(1234));
    // Stopped at once after each start: the stop waits for a thread that may not have run yet.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(snd.sndPlayStream(i % 2 ? "Music.wav" : "Other.wav", 0), 1);
        snd.sndStopStream();
        EXPECT_EQ(snd.sndIsStreamPlaying(), 0);
    }
}

TEST_F(SoundTest, ALoopedStreamWithEmptyDataStops) {
    testkit::WaveFields empty;
    empty.channels = 2;
    dir.write("Empty.wav", testkit::makeWave(empty));
    ASSERT_EQ(snd.sndPlayStream("Empty.wav", 1), 1);  // it plays silence...
    output.advanceMs(200);
    EXPECT_EQ(snd.sndIsStreamPlaying(), 0);  // ...and stops after the first block, not looping for ever
    EXPECT_EQ(peak(0) + peak(1), 0);
}

}  // namespace
}  // namespace sndtest
