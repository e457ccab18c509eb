#include "graphics/engine_entry/fpu_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/recording_fpu_word.h"

namespace {

// A control word in memory with a record of every load.
using FakeUnit = testkit::RecordingFpuWord;

TEST(FpuControlTest, DrawingWordClearsPrecisionAndRoundingAndMasksEverythingElseKept) {
    struct Case {
        uint16_t kept;
        bool needsLoad;
        uint16_t render;
    };
    const Case cases[] = {
        {0x037F, true, 0x007F},                           // the usual start-up word: 64-bit precision
        {0x027F, true, 0x007F},                           // 53-bit precision
        {0x007F, false, 0x007F},                          // already 24-bit, nearest, masked
        {0x003F, false, 0x003F}, {0x0C7F, true, 0x007F},  // round toward zero
        {0x0472, true, 0x007F},                           // round down, two exceptions unmasked
        {0x0040, true, 0x007F},                           // every exception unmasked
        {0x007E, true, 0x007F},                           // invalid-operation unmasked only
        {0x1F72, true, 0x107F},                           // infinity-control bit 12 is kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fpuNeedsRenderWord(c.kept), c.needsLoad) << std::hex << c.kept;
        EXPECT_EQ(fpuRenderWord(c.kept), c.render) << std::hex << c.kept;
    }
}

TEST(FpuControlTest, AHostAlreadyInDrawingModeGetsNoLoadUntilTheRestore) {
    FakeUnit::word = 0x007F;
    FpuControl fpu(FakeUnit::port());
    fpu.fpuSaveControlWord();
    fpu.fpuSetRenderControlWord();
    EXPECT_TRUE(FakeUnit::loads.empty());
    fpu.fpuRestoreControlWord();
    EXPECT_EQ(FakeUnit::loads, std::vector<uint16_t>{0x007F});
}

TEST(FpuControlTest, RestoreLoadsTheWordKeptAtStartNotTheHostsLaterOne) {
    FakeUnit::word = 0x037F;
    FpuControl fpu(FakeUnit::port());
    fpu.fpuSaveControlWord();
    FakeUnit::word = 0x0C7F;  // the host changes its word after the module started
    fpu.fpuSetRenderControlWord();
    EXPECT_EQ(FakeUnit::word, 0x007F);  // made from the kept word
    fpu.fpuRestoreControlWord();
    EXPECT_EQ(FakeUnit::word, 0x037F);
    EXPECT_EQ(fpu.keptWord(), 0x037F);
    EXPECT_EQ(FakeUnit::loads, (std::vector<uint16_t>{0x007F, 0x037F}));
}

#if defined(__i386__) || defined(__x86_64__)
TEST(FpuControlTest, TheProcessorsWordIsSwitchedAndGivenBack) {
    const FpuPort cpu = fpuHardwarePort();
    const uint16_t start = cpu.read();
    FpuControl fpu;
    fpu.fpuSaveControlWord();
    fpu.fpuSetRenderControlWord();
    EXPECT_EQ(cpu.read(), fpuRenderWord(start));
    volatile long double one = 1.0L, three = 3.0L;
    const long double third = one / three;  // x87 arithmetic, now rounded to 24 bits
    EXPECT_EQ(third, static_cast<long double>(1.0f / 3.0f));
    fpu.fpuRestoreControlWord();
    EXPECT_EQ(cpu.read(), start);
    EXPECT_NE(one / three, static_cast<long double>(1.0f / 3.0f));
}
#endif

}  // namespace
