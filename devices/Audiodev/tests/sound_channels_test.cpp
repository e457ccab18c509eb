// Channels: taking them in order, take-over by priority and distance, pools, handles, the maximum
// distance, stops, releases.
#include "devices/Audiodev/tests/sound_fixture.h"

namespace sndtest {
namespace {

constexpr const char* k3D = "3DSound=TRUE\r\nMaxDist=2000\r\nMinDist=1\r\nLooped=TRUE\r\n";

TEST_F(SoundTest, SeventeenLowSoundsTakeTheSixteenChannelsInOrder) {
    std::vector<int> ids;
    for (int i = 0; i < 17; ++i) {
        const std::string name = "low" + std::to_string(i) + ".wav";
        writeTone(name, 441, 4410);
        ids.push_back(makeType(name, "3DSound=FALSE\r\n"));
    }
    snd.sndUpdate();
    for (int i = 0; i < 17; ++i) {
        int handle = -1;
        snd.sndPlaySound(&handle, ids[i], 0);
        if (i < 16) {
            EXPECT_EQ(handle, 256 + i) << i;  // channel i, first use
        } else {
            EXPECT_EQ(handle, -1);  // nothing lower than LOW, and 2-D distances are all 0
        }
    }
}

TEST_F(SoundTest, AHighSoundTakesOverTheLowChannelThePriorityAndDistanceRuleNames) {
    writeTone("engine.wav");
    writeTone("alarm.wav");
    const int low = makeType("engine.wav", std::string(k3D) + "NumBuffers=16\r\n");
    const int high = makeType("alarm.wav", std::string(k3D) + "Priority=HIGH\r\n");
    // Squared distances of the sixteen LOW channels.
    const double distance[16] = {50, 10, 30, 5, 40, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int handles[16];
    for (int i = 0; i < 16; ++i) {
        const double at[3] = {std::sqrt(distance[i]), 0, 0};
        handles[i] = -1;
        snd.sndPlaySound3D(&handles[i], low, at, 1);
        ASSERT_EQ(handles[i] & 0xFF, i);
    }
    snd.sndUpdate();  // all busy: no free-channel hint
    EXPECT_EQ(snd.freeChannelHint(), -1);
    // Channel 0 is taken for its lower priority; then 2 (30 > 20), then 4 (40 > 30) raise the bar.
    int handle = -1;
    const double at[3] = {0, std::sqrt(20.0), 0};
    snd.sndPlaySound3D(&handle, high, at, 0);
    EXPECT_EQ(handle & 0xFF, 4);
    EXPECT_EQ(handle >> 8, 2);                        // the channel's second use
    EXPECT_EQ(snd.sndIsSoundPlaying(handles[4]), 0);  // the old handle is gone...
    EXPECT_EQ(snd.sndIsSoundPlaying(handles[0]), 1);
    // ...and starts a new sound: the pool has a free buffer again, there is no hint, and the LOW
    // channel 0 is the farthest of its priority.
    snd.sndPlaySound3D(&handles[4], low, at, 1);
    EXPECT_EQ(handles[4], 2 * 256 + 0);
    EXPECT_EQ(snd.sndIsSoundPlaying(handles[0]), 0);
    EXPECT_EQ(snd.sndIsSoundPlaying(handle), 1);
}

TEST_F(SoundTest, AFullPoolTakesOverTheFirstFartherCopyOrNothing) {
    writeTone("gun.wav");
    const int gun = makeType("gun.wav", std::string(k3D) + "NumBuffers=2\r\n");
    int a = -1, b = -1;
    const double near[3] = {3, 0, 0}, far[3] = {8, 0, 0};
    snd.sndPlaySound3D(&a, gun, near, 1);
    snd.sndPlaySound3D(&b, gun, far, 1);
    frame();
    const struct {
        double distance;
        int takesOver;  // the handle taken over, or -1
    } cases[] = {{1000, -1}, {5, b}};
    for (const auto& c : cases) {
        int h = -1;
        const double at[3] = {0, 0, c.distance};
        snd.sndPlaySound3D(&h, gun, at, 1);
        if (c.takesOver < 0) {
            EXPECT_EQ(h, -1);
            EXPECT_TRUE(snd.sndIsSoundPlaying(a) && snd.sndIsSoundPlaying(b));
        } else {
            EXPECT_EQ(h & 0xFF, c.takesOver & 0xFF);
            EXPECT_EQ(snd.sndIsSoundPlaying(c.takesOver), 0);
            EXPECT_EQ(snd.sndIsSoundPlaying(a), 1);
        }
    }
}

TEST_F(SoundTest, TheMaximumDistanceStartsNothingAndStopsWhatGoesBeyond) {
    writeTone("jet.wav");
    const int jet = makeType("jet.wav", "MaxDist=10\r\nMinDist=1\r\nLooped=TRUE\r\n");
    int h = -1;
    const double edge[3] = {6, 8, 0};  // exactly 10 away
    snd.sndPlaySound3D(&h, jet, edge, 1);
    EXPECT_EQ(h, -1);
    const double inside[3] = {0, 5, 0};
    snd.sndPlaySound3D(&h, jet, inside, 1);
    ASSERT_NE(h, -1);
    frame(50);
    EXPECT_GT(peak(0), 1000);
    const double listener[3] = {0, -5, 0};  // now exactly 10 away: it goes on
    snd.sndSetListenerPosition(listener);
    frame();
    EXPECT_EQ(snd.sndIsSoundPlaying(h), 1);
    const double farther[3] = {0, -5.5, 0};
    snd.sndSetListenerPosition(farther);
    frame();
    EXPECT_EQ(snd.sndIsSoundPlaying(h), 0);
    output.clear();
    output.advanceMs(50);
    EXPECT_EQ(peak(0) + peak(1), 0);  // stopped, silent
}

TEST_F(SoundTest, StopsReleasesAndHandles) {
    writeTone("click.wav");
    const int click = makeType("click.wav", "3DSound=FALSE\r\n");
    int h = -1;
    snd.sndPlaySound(&h, click, 0);
    EXPECT_EQ(h, 256);
    snd.sndStopSound(&h);  // in the same frame: it never starts
    EXPECT_EQ(h, -1);
    frame(50);
    EXPECT_EQ(peak(0), 0);

    snd.sndPlaySound(&h, click, 1);
    EXPECT_EQ(h, 512);  // channel 0 again, its second use
    int same = h;
    snd.sndPlaySound(&same, click, 1);
    EXPECT_EQ(same, h);  // a valid handle keeps its sound
    frame(50);
    EXPECT_GT(peak(0), 15000 * mixLevel());

    // Releasing the last reference stops the channels that play the type before its buffers go.
    int again = -1;
    ASSERT_EQ(snd.sndCreateSoundType(&again, "CLICK"), 1);
    EXPECT_EQ(again, click);  // the same path in other letter case: one more reference
    snd.sndReleaseSoundType(&again);
    EXPECT_EQ(snd.sndIsSoundPlaying(h), 1);
    int id = click;
    snd.sndReleaseSoundType(&id);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(snd.sndIsSoundPlaying(h), 0);
    EXPECT_EQ(snd.sndFindSoundType("click.wav"), -1);
    id = click;
    snd.sndReleaseSoundType(&id);  // twice: nothing more
    output.clear();
    frame(50);
    EXPECT_EQ(peak(0), 0);
    int fresh = -1;
    ASSERT_EQ(snd.sndCreateSoundType(&fresh, "click.wav"), 1);
    EXPECT_NE(fresh, click);  // ids are never given out again

    // At most 256 channels: a handle keeps the index in 8 bits.
    snd.sndSetNumChannels(300);
    EXPECT_EQ(snd.channelCount(), 256);
    snd.sndSetNumChannels(0);
    EXPECT_TRUE(logged("Block memory of size 0 not allocated..."));
    snd.sndPlaySound(&h, fresh, 0);
    EXPECT_EQ(h, -1);
}

// A sound's own settings file is optional: without it the type takes the defaults (a 3-D sound) and
// nothing is logged; with it its keys hold.
TEST_F(SoundTest, ASoundsOwnSettingsFileIsOptional) {
    writeTone("plain.wav");
    writeTone("looped.wav");
    const int plain = makeType("plain.wav");
    const int looped = makeType("looped.wav", "3DSound=FALSE\r\nLooped=TRUE\r\n");
    EXPECT_EQ(snd.sndIsSoundType3D(plain), 1);
    EXPECT_EQ(snd.sndIsSoundTypeLooped(plain), 0);
    EXPECT_EQ(snd.sndIsSoundType3D(looped), 0);
    EXPECT_EQ(snd.sndIsSoundTypeLooped(looped), 1);
    EXPECT_FALSE(logHas("not found")) << "a missing settings file is no fault";
}

TEST_F(SoundTest, TypesFromTheSoundListAndFromOtherTypes) {
    writeTone("Sounds/Jet.wav");
    writeTone("Sounds/Click.wav");
    dir.write("Sounds/SoundList.ini",
              "[SoundList]\r\nSoundFile001=Jet\r\nSoundFile002=Click.wav\r\nSoundFile003=Missing\r\n"
              "[Jet]\r\n3DSound=TRUE\r\nLooped=TRUE\r\nMaxDist=5000\r\nPriority=HIGH\r\nNumBuffers=3\r\n"
              "DopplerEffect=TRUE\r\n[Click]\r\nPriority=normal\r\nFrequencyControl=FALSE\r\n"
              "NumBuffers=2000000000\r\n");
    EXPECT_EQ(snd.sndLoadSoundList("Nowhere.ini"), 0);
    EXPECT_TRUE(logged("...Sound Type List Nowhere.ini not found!"));
    snd.sndSetSoundFolder("Sounds");
    ASSERT_EQ(snd.sndLoadSoundList("Sounds\\SoundList.ini"), 1);
    const int jet = snd.sndFindSoundType("jet");
    const int click = snd.sndFindSoundType("CLICK.WAV");
    ASSERT_EQ(jet, 0);
    ASSERT_EQ(click, 1);
    EXPECT_EQ(snd.soundType(2)->buffersCreated, 0);  // Missing: listed, without buffers
    EXPECT_EQ(snd.sndIsSoundType3D(jet), 1);
    EXPECT_EQ(snd.sndIsSoundTypeLooped(jet), 1);
    EXPECT_EQ(snd.sndGetSoundTypeRange(jet), 5000.0f);
    EXPECT_EQ(snd.soundType(jet)->priority, audiodev::kPriorityHigh);
    EXPECT_EQ(snd.soundType(jet)->buffersCreated, 3);
    EXPECT_EQ(snd.soundType(jet)->baseFrequency, float(kRate));
    EXPECT_EQ(snd.soundType(click)->priority, audiodev::kPriorityNormal);
    EXPECT_EQ(snd.soundType(click)->buffersCreated, 256);  // no more copies than channels
    EXPECT_EQ(snd.sndIsSoundType3D(click), 0);
    EXPECT_EQ(snd.sndGetSoundTypeRange(99), 0.0f);

    int copy = -1;
    EXPECT_EQ(snd.sndCreateSoundTypeFrom(&copy, "Click", 42), 0);
    EXPECT_TRUE(logged("Unable to create new sound type Click, base Sound Type ID 42 not found!"));
    writeTone("Sounds/Jet2.wav");
    ASSERT_EQ(snd.sndCreateSoundTypeFrom(&copy, "Jet2", jet), 1);
    EXPECT_EQ(snd.sndIsSoundTypeLooped(copy), 1);
    EXPECT_EQ(snd.sndGetSoundTypeRange(copy), 5000.0f);
    EXPECT_EQ(snd.soundType(copy)->buffersCreated, 3);
}

}  // namespace
}  // namespace sndtest
