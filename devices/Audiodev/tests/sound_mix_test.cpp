// The recorded mix through SND: volume, 3-D side and roll-off, the maximum distance, frequency,
// master and stream levels.
#include "devices/Audiodev/tests/sound_fixture.h"

namespace sndtest {
namespace {

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(SoundTest, VolumeAndFrequencyOfA2DSound) {
    writeTone("tone.wav");
    const int tone = makeType("tone.wav", "3DSound=FALSE\r\nLooped=TRUE\r\n");
    int h = -1;
    snd.sndPlaySound(&h, tone, 0);
    frame(200);
    const int full = peak(0);
    EXPECT_NEAR(full, 16000 * mixLevel(), 50);
    EXPECT_EQ(crossings(0), 88);

    snd.sndSetSoundVolume(h, -600);
    snd.sndSetSoundFrequency(h, 2.0f);
    snd.sndUpdate();
    snd.sndUpdate();  // deferred settings are committed at the end of an update
    const size_t from = output.framesKept();
    output.advanceMs(200);
    EXPECT_NEAR(peak(0, from) / double(full), 0.501, 0.01);  // about half the amplitude
    EXPECT_NEAR(crossings(0, from), 176, 1);                 // twice the pitch
}

TEST_F(SoundTest, AThreeDSoundToTheRightIsLouderThereAndFallsOffByTheRolloffRule) {
    writeTone("engine.wav");
    const int engine = makeType("engine.wav", "MaxDist=100\r\nMinDist=2\r\nLooped=TRUE\r\n");
    snd.sndSetListenerOrientation(kIdentity);  // facing +y, z up: +x is to the right
    int h = -1;
    const double right2[3] = {2, 0, 0};
    snd.sndPlaySound3D(&h, engine, right2, 1);
    frame(100);
    const int r2 = peak(1), l2 = peak(0);
    EXPECT_NEAR(r2, 16000 * mixLevel(), 50);
    EXPECT_LT(l2, r2 / 2);

    struct Case {
        double position[3];
        float rolloff;
        double gain;  // of the right channel, against 2 away
    } cases[] = {{{8, 0, 0}, 1, 2.0 / 8.0}, {{4, 0, 0}, 1, 2.0 / 4.0}, {{8, 0, 0}, 3, 2.0 / 20.0}};
    for (const Case& c : cases) {
        snd.sndSetRolloffFactor(c.rolloff);
        snd.sndPlaySound3D(&h, engine, c.position, 1);  // moves the playing sound
        snd.sndUpdate();
        snd.sndUpdate();
        const size_t from = output.framesKept();
        output.advanceMs(100);
        EXPECT_NEAR(peak(1, from) / double(r2), c.gain, 0.01) << c.position[0] << " " << c.rolloff;
        EXPECT_GT(peak(1, from), peak(0, from));
    }
    // Behind and to the left: louder on the left.
    snd.sndSetRolloffFactor(1);
    const double left[3] = {-3, -1, 0};
    snd.sndPlaySound3D(&h, engine, left, 1);
    snd.sndUpdate();
    snd.sndUpdate();
    const size_t from = output.framesKept();
    output.advanceMs(100);
    EXPECT_GT(peak(0, from), 2 * peak(1, from));
}

TEST_F(SoundTest, MasterAndStreamLevelsApply) {
    writeTone("tone.wav");
    writeWave("music.wav", testkit::sineSamples(220, 16000, kRate, kRate));
    const int tone = makeType("tone.wav", "3DSound=FALSE\r\nLooped=TRUE\r\n");
    int h = -1;
    snd.sndPlaySound(&h, tone, 0);
    snd.sndSetMasterVolumeLevel(50);  // -301: 0.707
    frame(100);
    EXPECT_NEAR(peak(0) / (16000.0 * mixLevel()), 0.707, 0.01);
    snd.sndStopSound(&h);

    ASSERT_EQ(snd.sndPlayStream("music.wav", 1), 1);
    snd.sndSetStreamVolume(-600);  // its own -600 on top of the master's -301: 0.354
    size_t from = output.framesKept();
    frame(100);
    EXPECT_NEAR(peak(0, from) / (16000.0 * mixLevel()), 0.354, 0.01);
    snd.sndSetStreamRelativeVolumeLevel(10);  // offset -1000: effective -1301, the master stays
    EXPECT_EQ(snd.sndGetMasterVolumeLevel(), 50);
    from = output.framesKept();
    frame(100);
    EXPECT_NEAR(peak(0, from) / (16000.0 * mixLevel()), 0.112, 0.005);  // -1301 - 600
    snd.sndSetMasterVolume(0);                                          // the offset stays: effective -1000
    from = output.framesKept();
    frame(100);
    EXPECT_NEAR(peak(0, from) / (16000.0 * mixLevel()), 0.158, 0.005);  // -1000 - 600
    snd.sndStopStream();
}

}  // namespace
}  // namespace sndtest
