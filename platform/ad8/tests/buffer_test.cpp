// Buffers: formats, locks with wrap, duplicates, play/stop/status, cursors, notifications.
#include "platform/ad8/tests/ad8_rig.h"
#include "platform/os/sync.h"

namespace ad8test {
namespace {

TEST(Ad8Buffer, FormatsAndSizesOutsideWhatTheMixerPlaysAreRefused) {
    Rig rig;
    struct Case {
        const char* name;
        WaveFormat format;
        uint32_t bytes;
        uint32_t flags;
        Result result;
    };
    // With align left at -1 the block alignment computed by pcmFormat stays, so a row can break
    // the alignment alone while the rest of the format remains valid.
    auto fmt = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int align = -1) {
        WaveFormat f = pcmFormat(rate, channels, bits);
        f.formatTag = tag;
        if (align >= 0) f.blockAlign = static_cast<uint16_t>(align);
        return f;
    };
    // Each refused row has one thing wrong, so its result points at one check. "below one frame",
    // for example, offers 2 bytes where a 16-bit stereo frame takes 4.
    const Case cases[] = {
        {"8-bit mono", fmt(1, 1, 8000, 8), 4, 0, kOk},
        {"16-bit stereo", fmt(1, 2, 44100, 16), 4096, kBufCtrl3D, kOk},
        {"compressed", fmt(2, 1, 22050, 16), 1024, 0, kErrBadFormat},
        {"three channels", fmt(1, 3, 22050, 16), 1024, 0, kErrBadFormat},
        {"24 bits", fmt(1, 1, 22050, 24), 1024, 0, kErrBadFormat},
        {"alignment 0", fmt(1, 1, 22050, 16, 0), 1024, 0, kErrBadFormat},
        {"rate 0", fmt(1, 1, 0, 16), 1024, 0, kErrBadFormat},
        {"rate below 100 Hz", fmt(1, 1, 99, 16), 1024, 0, kErrBadFormat},
        {"empty", fmt(1, 1, 22050, 16), 0, 0, kErrInvalidParam},
        {"below one frame", fmt(1, 2, 22050, 16), 2, 0, kErrInvalidParam},
        {"too large", fmt(1, 1, 22050, 16), kBufferSizeMax + 1, 0, kErrInvalidParam},
        {"3-D with pan", fmt(1, 1, 22050, 16), 1024, kBufCtrl3D | kBufCtrlPan, kErrInvalidParam},
    };
    for (const Case& c : cases) {
        BufferDesc desc;
        desc.flags = c.flags;
        desc.bytes = c.bytes;
        desc.format = &c.format;
        Buffer* b = nullptr;
        EXPECT_EQ(rig.audio->createBuffer(desc, &b), c.result) << c.name;
        // A refused call must leave the out pointer null.
        EXPECT_EQ(b != nullptr, c.result == kOk) << c.name;
        if (b) b->release();
    }
    // Controls a buffer was not made with are unavailable.
    Buffer* plain = rig.make(std::vector<int16_t>(100), 22050, 0);
    EXPECT_EQ(plain->setVolume(-100), kErrControlUnavailable);
    EXPECT_EQ(plain->setFrequency(11025), kErrControlUnavailable);
    Buffer3D* part = nullptr;
    EXPECT_EQ(plain->get3D(&part), kErrNoInterface);
    EXPECT_EQ(part, nullptr);
    // The primary format needs the priority level.
    EXPECT_EQ(rig.audio->setCooperativeLevel(&rig.window, kCoopNormal), kOk);
    // The rig set this same kind of format successfully at the priority level, so the lowered
    // level is what causes the refusal.
    EXPECT_EQ(rig.primary->setFormat(pcmFormat(22050, 2, 16)), kErrPriorityNeeded);
    EXPECT_EQ(rig.audio->setCooperativeLevel(nullptr, kCoopPriority), kErrInvalidParam);
}

TEST(Ad8Buffer, LocksWrapAndDuplicatesShareTheSamples) {
    Rig rig;
    std::vector<int16_t> ramp(1000);
    // Each sample's value tells its index, and the largest, 999 * 30 = 29970, still fits in 16
    // bits. The buffer is 2000 bytes long.
    for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<int16_t>(i * 30);
    Buffer* b = rig.make(ramp, 44100, kBufCtrlVolume);

    void *p1, *p2;
    uint32_t n1, n2;
    // From byte 1800 only 200 bytes remain before the end, so the other 200 come from the start of
    // the buffer. The first part therefore begins at sample 900 and the second at sample 0.
    ASSERT_EQ(b->lock(1800, 400, &p1, &n1, &p2, &n2, 0), kOk);
    EXPECT_EQ(n1, 200u);
    EXPECT_EQ(n2, 200u);
    EXPECT_EQ(static_cast<int16_t*>(p2)[0], 0);
    EXPECT_EQ(static_cast<int16_t*>(p1)[0], 900 * 30);
    EXPECT_EQ(b->unlock(p1, n1, p2, n2), kOk);
    // A pointer that does not belong to the buffer is refused.
    int16_t outside = 0;
    EXPECT_EQ(b->unlock(&outside, 2, nullptr, 0), kErrInvalidParam);
    // Offset 2000 is one past the last byte, and 2001 bytes is one more than the buffer holds;
    // neither is wrapped or shortened.
    EXPECT_EQ(b->lock(2000, 4, &p1, &n1, &p2, &n2, 0), kErrInvalidParam);
    EXPECT_EQ(b->lock(0, 2001, &p1, &n1, &p2, &n2, 0), kErrInvalidParam);

    ASSERT_EQ(b->setVolume(-1200), kOk);
    Buffer* copy = nullptr;
    ASSERT_EQ(rig.audio->duplicateBuffer(b, &copy), kOk);
    rig.buffers.push_back(copy);
    int32_t volume = 0;
    ASSERT_EQ(copy->getVolume(&volume), kOk);
    EXPECT_EQ(volume, -1200);  // the settings are copied...
    // Full volume also matters for the last check: the sample written below must reach the output
    // unscaled.
    ASSERT_EQ(copy->setVolume(0), kOk);
    ASSERT_EQ(b->getVolume(&volume), kOk);
    EXPECT_EQ(volume, -1200);  // ...and then its own
    // ...the samples are shared: a write through one plays in the other.
    ASSERT_EQ(b->lock(0, 2, &p1, &n1, nullptr, nullptr, 0), kOk);
    *static_cast<int16_t*>(p1) = 12345;
    b->unlock(p1, n1, nullptr, 0);
    // Only the copy plays, and its rate equals the output's, so the first output frame is the
    // sample written through the original.
    ASSERT_EQ(copy->play(0), kOk);
    rig.output.advance(1);
    EXPECT_EQ(rig.output.samples()[0], 12345);
}

TEST(Ad8Buffer, PlayStopStatusCursorsAndNotifications) {
    Rig rig(1000);  // one output frame per buffer frame at 1000 Hz
    // 100 mono 16-bit frames make 200 bytes. Positions are byte offsets, so 50 lies in frame 25
    // and 199 is the second byte of the last frame, 99.
    Buffer* b = rig.make(std::vector<int16_t>(100, 1000), 1000, kBufCtrlPositionNotify);
    Notify* notify = nullptr;
    ASSERT_EQ(b->getNotify(&notify), kOk);
    // A successful wait has to reset these events: further down, a second wait on stopped must
    // fail when nothing has signalled it again.
    plat::os::Event* at50 = plat::os::eventCreate(false);
    plat::os::Event* at199 = plat::os::eventCreate(false);
    plat::os::Event* stopped = plat::os::eventCreate(false);
    const PositionNotify positions[] = {{50, at50}, {199, at199}, {kOffsetStop, stopped}};
    ASSERT_EQ(notify->setNotificationPositions(3, positions), kOk);

    uint32_t status = 0, play = 0, write = 0;
    ASSERT_EQ(b->getStatus(&status), kOk);
    EXPECT_EQ(status & kStatusPlaying, 0u);
    ASSERT_EQ(b->play(0), kOk);
    EXPECT_EQ(notify->setNotificationPositions(0, nullptr), kErrInvalidCall);  // only while stopped
    // Frames 0 to 24 cover bytes 0 to 49, so the play cursor stands at 50 but that byte has not
    // been played yet.
    rig.output.advance(25);
    EXPECT_FALSE(plat::os::eventWait(at50, 0));
    ASSERT_EQ(b->getCurrentPosition(&play, &write), kOk);
    EXPECT_EQ(play, 50u);
    // 10 ms at 1000 Hz is 10 frames, or 20 bytes, past the play cursor.
    EXPECT_EQ(write, 70u);  // 10 ms ahead
    rig.output.advance(1);  // frame 25 holds byte 50
    EXPECT_TRUE(plat::os::eventWait(at50, 0));
    // 25 + 1 + 73 = 99 frames have now played, up to byte 197; the frame holding byte 199 is still
    // to come.
    rig.output.advance(73);
    EXPECT_FALSE(plat::os::eventWait(at199, 0));
    ASSERT_EQ(b->getStatus(&status), kOk);
    EXPECT_EQ(status & kStatusPlaying, kStatusPlaying);
    rig.output.advance(10);  // the last frame, then the end
    EXPECT_TRUE(plat::os::eventWait(at199, 0));
    EXPECT_TRUE(plat::os::eventWait(stopped, 0));
    ASSERT_EQ(b->getStatus(&status), kOk);
    EXPECT_EQ(status & kStatusPlaying, 0u);
    ASSERT_EQ(b->getCurrentPosition(&play, nullptr), kOk);
    // Reaching the end without looping puts the cursor back at the start.
    EXPECT_EQ(play, 0u);
    const auto& s = rig.output.samples();
    // The recording is stereo, so the left sample of frame n is at index 2 * n.
    EXPECT_EQ(s[2 * 99], 1000);
    EXPECT_EQ(s[2 * 100], 0);  // silence after the end

    // Looping: notifications every pass; stop signals the stop position once.
    ASSERT_EQ(b->setCurrentPosition(150), kOk);
    ASSERT_EQ(b->play(kPlayLooping), kOk);
    ASSERT_EQ(b->getStatus(&status), kOk);
    EXPECT_EQ(status, kStatusPlaying | kStatusLooping | kStatusLocSoftware);
    rig.output.advance(60);  // past the end, into the next pass
    EXPECT_TRUE(plat::os::eventWait(at199, 0));
    EXPECT_FALSE(plat::os::eventWait(stopped, 0));
    // 100 frames are one whole pass, so every position is crossed again wherever the cursor
    // stands.
    rig.output.advance(100);
    EXPECT_TRUE(plat::os::eventWait(at50, 0));
    ASSERT_EQ(b->stop(), kOk);
    EXPECT_TRUE(plat::os::eventWait(stopped, 0));
    ASSERT_EQ(b->stop(), kOk);
    EXPECT_FALSE(plat::os::eventWait(stopped, 0));  // it was not playing any more
    notify->release();
    for (auto* e : {at50, at199, stopped}) plat::os::eventDestroy(e);
}

}  // namespace
}  // namespace ad8test
