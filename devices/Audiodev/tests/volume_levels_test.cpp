/*
 * Checks the conversion between levels and volumes both ways, on the table alone and then through
 * the sound manager's master volume.
 */
#include "devices/Audiodev/tests/sound_fixture.h"

namespace sndtest {
namespace {

TEST(VolumeLevels, TableAndInverse) {
    audiodev::VolumeLevels levels;
    const struct {
        int level, volume;
    } table[] = {{-5, -10000}, {0, -10000}, {1, -2000}, {10, -1000}, {25, -602},
                 {50, -301},   {75, -124},  {99, -4},   {100, 0},    {150, 0}};
    // From 1 up the entries follow 1000 * log10(level / 100) cut toward zero: 75 gives -124.9, so
    // -124.
    for (const auto& t : table) EXPECT_EQ(levels.levelToVolume(t.level), t.volume) << t.level;
    const struct {
        int volume, level;
    } inverse[] = {{-20000, 0}, {-10000, 0}, {-9999, 1}, {-301, 50},
                   {-300, 51},  {-4, 99},    {0, 100},   {50, 100}};
    // Rounds up to the first level at least as loud: -300 is above level 50's -301, so 51.
    for (const auto& t : inverse) EXPECT_EQ(levels.volumeToLevel(t.volume), t.level) << t.volume;
}

TEST_F(SoundTest, MasterVolumeAsLevel) {
    snd.sndSetMasterVolumeLevel(50);
    EXPECT_EQ(snd.sndGetMasterVolumeLevel(), 50);
    snd.sndSetMasterVolume(-300);
    EXPECT_EQ(snd.sndGetMasterVolumeLevel(), 51);
}

}  // namespace
}  // namespace sndtest
