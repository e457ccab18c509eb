// The sample game's sound list and generated waves load into the sound manager, and its music
// streams.
#include "devices/Audiodev/tests/sound_fixture.h"

namespace sndtest {
namespace {

TEST_F(SoundTest, TheSampleGamesSoundListLoadsEveryType) {
    testkit::ScopedWorkingDir game(AIRHOST_GAME_DIR);
    snd.sndSetSoundFolder("Sounds");
    ASSERT_EQ(snd.sndLoadSoundList("Sounds\\SoundList.ini"), 1);
    const char* const names[] = {"Jet",     "Propeller", "Diesel",        "Gun",
                                 "Cannon",  "Explosion", "MissileLaunch", "RadioClick",
                                 "Warning", "LockTone",  "MenuClick"};
    for (int id = 0; id < 11; ++id) {
        SCOPED_TRACE(names[id]);
        EXPECT_EQ(snd.sndFindSoundType(names[id]), id);
        EXPECT_GT(snd.soundType(id)->buffersCreated, 0);
    }
    EXPECT_EQ(snd.sndIsSoundType3D(snd.sndFindSoundType("Jet")), 1);
    EXPECT_EQ(snd.sndIsSoundType3D(snd.sndFindSoundType("MenuClick")), 0);
    EXPECT_FALSE(logHas("Unable"));

    // A jet circling the listener at 500 m, and the music.
    int jet = -1;
    ASSERT_EQ(snd.sndPlayStream("Music\\Theme.wav", 1), 1);
    for (int step = 0; step < 20; ++step) {
        const double angle = step * 0.3;
        const double at[3] = {500 * std::cos(angle), 500 * std::sin(angle), 100};
        snd.sndPlaySound3D(&jet, snd.sndFindSoundType("Jet"), at, 1);
        frame(50);
    }
    EXPECT_EQ(snd.sndIsSoundPlaying(jet), 1);
    EXPECT_GT(peak(0), 8000);
    EXPECT_GT(peak(1), 8000);
    snd.sndStopStream();
}

}  // namespace
}  // namespace sndtest
