#include <algorithm>
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "host/core/frame_clock.h"
#include "host/core/option_service.h"
#include "host/core/random_table.h"
#include "platform/os/file.h"
#include "platform/os/sync.h"
#include "support/ini_file.h"
#include "testing/core_log.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// A time source that a test moves by hand: the first two reads of a tick see the time the test set
// (the frame's length), every further read of the busy wait advances it by 1 ms, so a wait ends
// without spinning on the real clock.
uint32_t g_fakeNow = 0;
int g_frozenReads = 0;
uint32_t fakeTime() {
    if (g_frozenReads > 0) {
        --g_frozenReads;
        return g_fakeNow;
    }
    return ++g_fakeNow;
}

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fakeNow = 1000;
        frameClockSetTimeSource(fakeTime);
        frameClockStart();
    }
    void TearDown() override { frameClockSetTimeSource(nullptr); }
    // Lets `ms` pass since the last tick (the reads of the tick itself advance the clock too).
    uint32_t frameAfter(uint32_t ms) {
        g_fakeNow = clock.startTime + clock.lastTick + ms;
        g_frozenReads = 2;
        clock.clkTick();
        return clock.clkGetFrameMs();
    }
    FrameClock& clock = frameClock();
};

TEST_F(ClockTest, FixedStepsRoundLateFramesUpToWholeSteps) {
    struct Case {
        uint32_t step;
        uint32_t took;
        uint32_t reported;
    } cases[] = {
        {10, 23, 30},  // waits for the end of the step the frame falls in
        {8, 16, 16},   // an exact multiple of a step a float holds exactly
        {10, 20, 30},  // 0.1 is not exact in a float: one more step
        {10, 10, 10},  // one step: no rounding
        {10, 3, 10},   // early: waits for the step
        {25, 51, 75},
    };
    for (const Case& c : cases) {
        clock.clkSetFixedStep(1, c.step);
        EXPECT_EQ(frameAfter(c.took), c.reported) << c.step << " / " << c.took;
    }
    clock.clkSetFixedStep(1, 0);  // off: the free period (the timer's 1 ms) is back
    EXPECT_EQ(clock.fixedStepFlag, 0);
    EXPECT_EQ(frameAfter(23), 23u);
    EXPECT_EQ(frameAfter(0), 1u);
}

TEST_F(ClockTest, MinimumPeriodFrameRateAndReset) {
    clock.clkSetMinFramePeriod(16);
    EXPECT_EQ(frameAfter(5), 16u);
    EXPECT_EQ(frameAfter(40), 40u);
    EXPECT_FLOAT_EQ(clock.clkGetFrameSeconds(), 0.04f);
    EXPECT_FLOAT_EQ(clock.clkGetFrameRate(), 25.0f);
    clock.clkSetMinFramePeriod(0);
    g_fakeNow = clock.startTime + clock.lastTick;
    frameClockSetTimeSource([]() -> uint32_t { return g_fakeNow; });  // time stands still
    clock.clkTick();
    EXPECT_EQ(clock.clkGetFrameMs(), 0u);
    EXPECT_FLOAT_EQ(clock.clkGetFrameRate(), -1.0f);
    frameClockSetTimeSource(fakeTime);
    clock.clkReset();
    EXPECT_LE(clock.clkGetElapsedMs(), 2u);
}

// Stepped time: every frame is exactly the minimum period or the fixed step, however long the
// frame's work took on the real clock, and no tick waits on it.
TEST(SteppedClock, EveryFrameIsExactlyThePeriodOrTheStep) {
    frameClockSetSteppedTime(true);
    frameClockStart();
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    for (int i = 0; i < 3; ++i) {
        clock.clkTick();
        EXPECT_EQ(clock.clkGetFrameMs(), 16u) << i;
    }
    EXPECT_FLOAT_EQ(clock.clkGetFrameSeconds(), 0.016f);
    clock.clkWait(5);  // reads of a wait between ticks do not lengthen the next frame
    clock.clkTick();
    EXPECT_EQ(clock.clkGetFrameMs(), 16u);
    clock.clkSetFixedStep(1, 25);
    clock.clkTick();
    EXPECT_EQ(clock.clkGetFrameMs(), 25u);
    clock.clkSetFixedStep(0, 0);
    const uint32_t elapsed = clock.clkGetElapsedMs();
    clock.clkTick();
    EXPECT_EQ(clock.clkGetElapsedMs(), elapsed + 16);
    frameClockSetSteppedTime(false);
}

// Paced, the steps stay exact but the frames never run ahead of the real clock: ten frames of 16 ms
// take about 160 ms of it or more (a loaded machine only makes them slower).
TEST(SteppedClock, PacedFramesKeepTheirStepsAndTheRealClocksPace) {
    frameClockSetSteppedTime(true, true);
    frameClockStart();
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    const uint32_t start = plat::os::monotonicMs();
    for (int i = 0; i < 10; ++i) {
        clock.clkTick();
        EXPECT_EQ(clock.clkGetFrameMs(), 16u) << i;
    }
    EXPECT_GE(plat::os::monotonicMs() - start, 150u);
    frameClockSetSteppedTime(false);
}

// Paced in real time (a network game), the frames never run ahead of the real clock either, and a
// frame that took longer than its period lasts as long as it took: the game's time keeps the real
// clock's on a machine too slow for the frame rate (two machines flying together keep one time).
// Frames are never shorter than their period.
TEST(SteppedClock, PacedInRealTimeSlowFramesLastWhatTheyTook) {
    frameClockSetSteppedTime(true, true, 5000, true);
    frameClockStart();
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    const uint32_t start = plat::os::monotonicMs();
    const uint32_t startTime = clock.clkGetElapsedMs();
    // The real time of the slow frames below is counted from before the last paced tick: the clock
    // reads its own time within that tick, so the game's time since then cannot exceed it.
    uint32_t slowStart = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 9) slowStart = plat::os::monotonicMs();
        clock.clkTick();
        EXPECT_GE(clock.clkGetFrameMs(), 16u) << i;
    }
    EXPECT_GE(plat::os::monotonicMs() - start, 150u);
    // Frames that each take 50 ms of work: the game's time moves on with the real clock's.
    const uint32_t slowTime = clock.clkGetElapsedMs();
    uint32_t longest = 0;
    for (int i = 0; i < 10; ++i) {
        plat::os::sleepMs(50);
        clock.clkTick();
        longest = std::max(longest, clock.clkGetFrameMs());
    }
    const uint32_t real = plat::os::monotonicMs() - slowStart;
    const uint32_t game = clock.clkGetElapsedMs() - slowTime;
    // Each frame took 50 ms or more, and the game's time never runs ahead of the real clock.
    EXPECT_GE(longest, 50u);
    EXPECT_GE(game, 500u) << "the game's time fell behind the real clock";
    EXPECT_LE(game, real + 2);
    EXPECT_GT(clock.clkGetElapsedMs(), startTime);
    frameClockSetSteppedTime(false);
}

// A stall (a flight loading) puts paced frames behind the real clock; forgiven, the frames after it
// keep the real clock's pace instead of running without waiting until they made it up.
TEST(SteppedClock, AForgivenStallIsNotMadeUpByHurriedFrames) {
    frameClockSetSteppedTime(true, true, 60000);
    frameClockStart();
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    plat::os::sleepMs(400);
    frameClockForgetPaceDebt();
    const uint32_t start = plat::os::monotonicMs();
    for (int i = 0; i < 10; ++i) clock.clkTick();
    EXPECT_GE(plat::os::monotonicMs() - start, 150u);
    frameClockSetSteppedTime(false);
}

// A run that leaves stepped time (a network game opened from the menus) goes on on the real clock
// from the stepped time's reading: its next frame is a frame, not the distance between the two clocks.
TEST(SteppedClock, LeavingSteppedTimeGoesOnFromItsReading) {
    frameClockSetSteppedTime(true);
    frameClockStart();
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    for (int i = 0; i < 5000; ++i) clock.clkTick();  // 80 s of stepped time, far ahead of the real clock
    const uint32_t stepped = frameClockNowMs();
    frameClockSetSteppedTime(false);
    clock.clkTick();
    EXPECT_LT(clock.clkGetFrameMs(), 1000u);
    EXPECT_GE(frameClockNowMs(), stepped);
    EXPECT_LT(frameClockNowMs() - stepped, 1000u);
    frameClockSetSteppedTime(true);  // and back: stepped time starts from the real clock's reading
    EXPECT_LT(frameClockNowMs() - stepped, 1000u);
    frameClockSetSteppedTime(false);
}

TEST(RandomTable, DrawsAreRepeatableAndInRange) {
    RandomTable& rnd = randomTable();
    randomTableStart();
    EXPECT_EQ(rnd.rndGetSeed(), 1u);
    EXPECT_FLOAT_EQ(rnd.table[0], 41 / 32768.0f);  // the C runtime's first number for seed 1
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(rnd.rndRandomFloat(1));
    for (int i = 10; i < RandomTable::kSize; ++i) rnd.rndRandom();
    EXPECT_FLOAT_EQ(rnd.rndRandomFloat(1), first[0]);  // the 4,097th draw repeats the first

    rnd.rndSetSeed(77);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) a.push_back(rnd.rndRandomInt(1000));
    rnd.rndSetSeed(77);
    for (int i = 0; i < 50; ++i) b.push_back(rnd.rndRandomInt(1000));
    EXPECT_EQ(a, b);
    for (int i = 0; i < 20000; ++i) {
        int v = rnd.rndRandomInt(100);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 99);
        ASSERT_LE(rnd.rndRandom(), 32766);
        float f = rnd.rndRandomFloat(1);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(rnd.rndRandomInt(0), 0);
}

class OptionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("Options.ini", "[GraphicsOptions]\r\nGamma=1\r\n");
        optionServiceStart();
    }
    void TearDown() override { optionServiceStop(); }
    testkit::CountingMem mem;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
    testkit::CoreLog log;
    OptionService& opt = optionService();
};

TEST_F(OptionServiceTest, BorrowingAndSavingReloadOnlyAfterTheLastUser) {
    IniFile* before = reinterpret_cast<IniFile*>(0x1);
    EXPECT_EQ(opt.optGetOptions(&before), 0);  // nothing loaded
    EXPECT_EQ(before, reinterpret_cast<IniFile*>(0x1));

    ASSERT_NE(opt.optLoadOptions("Options"), nullptr);
    IniFile *first = nullptr, *second = nullptr;
    ASSERT_EQ(opt.optGetOptions(&first), 1);
    ASSERT_EQ(opt.optGetOptions(&second), 1);
    EXPECT_EQ(first->iniGetInt("SoundOptions", "Volume", 70), 70);  // added: read-write
    first->iniSetInt("GraphicsOptions", "Gamma", 2);

    IniFile* loaded = opt.file;
    EXPECT_EQ(opt.optReleaseAndSaveOptions(&first), 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(opt.file, loaded);  // still held by the second user: not reloaded
    EXPECT_EQ(dir.read("Options.ini"),
              "[GraphicsOptions]\r\nGamma=2\r\n\r\n[SoundOptions]\r\nVolume=70\r\n\r\n");

    EXPECT_EQ(opt.optReleaseAndSaveOptions(&second), 1);
    EXPECT_EQ(opt.useCount, 0);
    EXPECT_NE(opt.file, nullptr);
    IniFile* again = nullptr;
    ASSERT_EQ(opt.optGetOptions(&again), 1);
    EXPECT_EQ(again->iniGetInt("SoundOptions", "Volume", 0), 70);  // read back as written
    opt.optReleaseOptions(&again);

    opt.optReleaseOptions(&again);  // null and count 0
    EXPECT_TRUE(log.contains("Invalid pOptionsIniFile!!"));
    EXPECT_TRUE(log.contains("Unable to release OptionIniFile, reference count already at 0!"));
    IniFile* held = nullptr;
    opt.optGetOptions(&held);
    log.clear();
    optionServiceStop();
    EXPECT_TRUE(log.contains("Reference count for OptionIniFile is 1!"));
}

// Options that cannot be saved (a full disk) keep the file as it was and tell the player why.
TEST_F(OptionServiceTest, OptionsThatCannotBeSavedAreToldAndKept) {
    dir.write("Options.ini", "; mine\r\n[SoundOptions]\r\nVolume=70\r\n");
    ASSERT_NE(opt.optLoadOptions("Options"), nullptr);
    IniFile* options = nullptr;
    ASSERT_EQ(opt.optGetOptions(&options), 1);
    options->iniSetInt("SoundOptions", "Volume", 20);
    plat::os::fileInjectWriteFailure(0, ENOSPC);
    EXPECT_EQ(opt.optReleaseAndSaveOptions(&options), 0);
    plat::os::fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(dir.read("Options.ini"), "; mine\r\n[SoundOptions]\r\nVolume=70\r\n");
    EXPECT_TRUE(
        log.contains("Not saved: the options could not be saved (cannot write .\\Options.INI: No space "
                     "left on device); the options saved before are kept"));
}

TEST_F(OptionServiceTest, ReadOnlyStopsAddingMissingKeys) {
    ASSERT_NE(opt.optLoadOptions("Options.ini"), nullptr);
    EXPECT_EQ(opt.optSetReadOnly(1), 0);
    IniFile* ini = nullptr;
    ASSERT_EQ(opt.optGetOptions(&ini), 1);
    EXPECT_EQ(ini->iniGetInt("MiscOptions", "Subtitles", 1), 1);
    EXPECT_FALSE(ini->iniKeyExists("MiscOptions", "Subtitles"));
    EXPECT_EQ(opt.optSetReadOnly(0), 1);
    EXPECT_EQ(ini->iniGetInt("MiscOptions", "Subtitles", 1), 1);
    EXPECT_TRUE(ini->iniKeyExists("MiscOptions", "Subtitles"));
    opt.optReleaseOptions(&ini);
}

}  // namespace
