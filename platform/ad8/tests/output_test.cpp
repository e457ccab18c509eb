// Outputs: attaching to the window's output, restarts at a new rate, the silent fall-back on the
// real clock, WAV files.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/ad8/clocked_output.h"
#include "platform/ad8/tests/ad8_rig.h"
#include "platform/ad8/wav_writer.h"
#include "platform/os/sync.h"
#include "testing/temp_dir.h"

namespace ad8test {
namespace {

// Each char passes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bytes. The last byte is widened to uint32_t before the shift by 24, which
// could otherwise reach an int's sign bit. The caller checks that at + 3 lies inside the string.
uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

TEST(Ad8Output, TheMixerFollowsThePrimaryRateAndLeavesWithTheSoundObject) {
    RecordingOutput output;
    plat::win::HeadlessWindow window;
    window.setAudioOutput(&output);
    Audio* audio = nullptr;
    ASSERT_EQ(createAudio(&audio), kOk);
    // Giving the window an output attaches nothing yet; the cooperative level ties the sound
    // object to it.
    EXPECT_FALSE(output.attached());
    ASSERT_EQ(audio->setCooperativeLevel(&window, kCoopPriority), kOk);
    EXPECT_TRUE(output.attached());
    EXPECT_EQ(output.rate(), 22050);
    Buffer* primary = nullptr;
    BufferDesc desc;
    desc.flags = kBufPrimary;
    ASSERT_EQ(audio->createBuffer(desc, &primary), kOk);
    Buffer* again = nullptr;
    ASSERT_EQ(audio->createBuffer(desc, &again), kOk);
    EXPECT_EQ(again, primary);  // one primary buffer
    // Drops only the reference the second createBuffer handed out; primary stays usable below.
    again->release();
    ASSERT_EQ(primary->setFormat(pcmFormat(44100, 2, 16)), kOk);
    EXPECT_EQ(output.rate(), 44100);
    // One start at 22050 on attaching, a second for the new rate.
    EXPECT_EQ(output.startCount(), 2);
    Listener* listener = nullptr;
    EXPECT_EQ(primary->getListener(&listener), kErrNoInterface);  // made without 3-D control
    primary->release();
    audio->release();
    EXPECT_FALSE(output.attached());
}

TEST(Ad8Output, AWindowWithoutOutputPlaysSilentlyOnTheRealClock) {
    plat::win::HeadlessWindow window;
    Audio* audio = nullptr;
    ASSERT_EQ(createAudio(&audio), kOk);
    ASSERT_EQ(audio->setCooperativeLevel(&window, kCoopPriority), kOk);
    WaveFormat f = pcmFormat(1000);
    BufferDesc desc;
    desc.flags = kBufCtrlPositionNotify;
    // With 2-byte frames this is 10 frames at 1000 Hz.
    desc.bytes = 20;  // 10 ms
    desc.format = &f;
    Buffer* b = nullptr;
    ASSERT_EQ(audio->createBuffer(desc, &b), kOk);
    Notify* notify = nullptr;
    ASSERT_EQ(b->getNotify(&notify), kOk);
    plat::os::Event* stopped = plat::os::eventCreate(false);
    // kOffsetStop asks for the event when playing stops, not at a byte offset.
    PositionNotify at{kOffsetStop, stopped};
    ASSERT_EQ(notify->setNotificationPositions(1, &at), kOk);
    ASSERT_EQ(b->play(0), kOk);
    EXPECT_TRUE(plat::os::eventWait(stopped, 10000));  // it played to its end
    notify->release();
    b->release();
    audio->release();
    // Destroyed last, since the buffer's notification refers to it.
    plat::os::eventDestroy(stopped);
}

TEST(Ad8Output, WavFilesHoldTheFramesOfTheLastRate) {
    testkit::TempDir dir;
    const std::string path = dir.file("mix.wav");
    WavWriter writer;
    ASSERT_TRUE(writer.open(path.c_str()));
    // Two stereo frames, 8 bytes, which the second write must replace.
    const int16_t early[4] = {1, 2, 3, 4};
    writer.write(early, 2, 22050);
    const int16_t frames[6] = {100, -100, 200, -200, 32767, -32768};
    writer.write(frames, 3, 44100);  // the rate changed: the file starts again
    ASSERT_TRUE(writer.close());
    const std::string bytes = dir.read("mix.wav");
    // Three frames of 4 bytes follow the header; the two early ones are not counted.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), 36u + 12u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 16), 16u);
    EXPECT_EQ(le32(bytes, 20), 1u | 2u << 16);  // PCM, two channels
    EXPECT_EQ(le32(bytes, 24), 44100u);
    EXPECT_EQ(le32(bytes, 28), 44100u * 4);
    EXPECT_EQ(le32(bytes, 32), 4u | 16u << 16);  // alignment 4, 16 bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 12u);
    // The left sample lies in the low half, the right one above it: -100 is 0xFF9C in 16 bits.
    EXPECT_EQ(le32(bytes, 44), 100u | 0xFF9Cu << 16);
    // Opening creates no folders, so a missing one makes it fail.
    EXPECT_FALSE(writer.open((dir.path() + "/no/such/folder/x.wav").c_str()));
}

}  // namespace
}  // namespace ad8test
