// The pools and their handles: a handle names one start of one slot, a start with the same variable
// keeps that start alive, a reused slot's old handle starts a new one, the distance test with its
// partial sums, refused starts, the low-detail pool, and the free-slot search.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "world/Sparkfx/tests/particle_fixture.h"

namespace sparkfxtest {
namespace {

class ParticlePoolTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ASSERT_EQ(
            load("[Sparkfx]\r\nMaxEmitters=3\r\nMaxEffects=2\r\n" +
                 emitter(
                     1, "Puff",
                     "MaxVisibleDistance=100\nParticleLifeTime=0.5\nEmissionType=SINGLE_PARTICLE_EMITTER") +
                 "[EffectType001]\r\nName=Pop\r\nElement[01].ElementType=HOLD_EMITTER\r\n"
                 "Element[01].ElementName=Puff\r\n"),
            1);
    }
};

TEST_F(ParticlePoolTest, TheSameVariableKeepsOneStartAliveAndAFreshOneStartsAnother) {
    const EffectStartRecord r = at(10, 0, 0);
    EffectHandle kept = kNoEffect;
    ASSERT_EQ(pts.ptsStartEmitter(&kept, 0, &r, 0.0f), 1);
    EXPECT_EQ(kept, (1 << 16) | 0) << "serial 1, slot 0";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(pts.ptsStartEmitter(&kept, 0, &r, 0.0f), 1);
        EXPECT_EQ(kept, (1 << 16) | 0);
        pts.ptsUpdate(0.01f);
    }
    EXPECT_EQ(ps.liveEmitters(), 1);
    // A variable holding -1 each time: a new emitter each time, until the pool is full.
    for (int i = 1; i < 3; ++i) {
        EffectHandle once = kNoEffect;
        ASSERT_EQ(pts.ptsStartEmitter(&once, 0, &r, 0.0f), 1);
        EXPECT_EQ(once, ((1 + i) << 16) | i);
    }
    EffectHandle full = kNoEffect;
    EXPECT_EQ(pts.ptsStartEmitter(&full, 0, &r, 0.0f), 0);
    EXPECT_EQ(full, kNoEffect);
    EXPECT_EQ(ps.liveEmitters(), 3);
}

TEST_F(ParticlePoolTest, AReusedSlotNoLongerAnswersItsOldHandle) {
    const EffectStartRecord r = at(0, 0, 0);
    EffectHandle first = kNoEffect;
    ASSERT_EQ(pts.ptsStartEmitter(&first, 0, &r, 0.0f), 1);
    // Its single particle dies after half a second; the emitter with it.
    pts.ptsUpdate(0.0f);
    pts.ptsUpdate(0.6f);
    EXPECT_EQ(ps.liveEmitters(), 0);
    EXPECT_EQ(ps.emitterSearchStart(), 0) << "the search starts at the slot that became free";
    EffectHandle second = kNoEffect;
    ASSERT_EQ(pts.ptsStartEmitter(&second, 0, &r, 0.0f), 1);
    EXPECT_EQ(second & 0xFFFF, first & 0xFFFF) << "the same slot";
    EXPECT_NE(second, first);
    // The stale handle starts a new emitter in the next slot and is overwritten.
    EffectHandle stale = first;
    ASSERT_EQ(pts.ptsStartEmitter(&stale, 0, &r, 0.0f), 1);
    EXPECT_EQ(stale, (3 << 16) | 1);
    EXPECT_EQ(ps.liveEmitters(), 2);
    // A handle whose index lies outside the pool is no handle either: a new start in the last slot.
    EffectHandle outside = (9 << 16) | 7;
    ASSERT_EQ(pts.ptsStartEmitter(&outside, 0, &r, 0.0f), 1);
    EXPECT_EQ(outside, (4 << 16) | 2);
}

TEST_F(ParticlePoolTest, TheDistanceTestRefusesAtTheLimitOnAnAxisAndAcceptsItOnADiagonal) {
    const double camera[3] = {1000.0, -500.0, 200.0};
    pts.ptsSetCameraPosition(camera);
    const struct {
        double dx, dy, dz;
        int32_t started;
    } cases[] = {
        // On the x or y axis alone the partial sum reaches the limit: refused.
        {99.99, 0, 0, 1},
        {100, 0, 0, 0},
        {0, -100, 0, 0},
        // The height is added last and the full sum may equal the limit: accepted.
        {0, 60, 80, 1},
        {60, 0, -80, 1},
        {0, 0, 100, 1},
        // A diagonal on the ground reaches the limit with its partial sum over x and y.
        {60, 80, 0, 0},
        {0, 60, 80.01, 0},
        {-57.8, 57.8, 57.8, 0},
    };
    for (const auto& c : cases) {
        pts.ptsUnloadSparkfxData();
        ASSERT_EQ(load("[Sparkfx]\r\nMaxEffects=1\r\n" +
                       emitter(1, "Puff", "MaxVisibleDistance=100\nEmissionType=SINGLE_PARTICLE_EMITTER") +
                       "[EffectType001]\r\nName=Pop\r\nElement[01].ElementType=PLACE_EMITTER\r\n"
                       "Element[01].ElementName=Puff\r\n"),
                  1);
        const EffectStartRecord r = at(camera[0] + c.dx, camera[1] + c.dy, camera[2] + c.dz);
        const std::string what =
            std::to_string(c.dx) + " " + std::to_string(c.dy) + " " + std::to_string(c.dz);
        EffectHandle h = kNoEffect;
        EXPECT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), c.started) << what;
        EXPECT_EQ(h != kNoEffect, c.started == 1) << what;
        EffectHandle f = kNoEffect;
        EXPECT_EQ(pts.ptsStartEffect(&f, 0, &r, 0.0f), c.started) << what << " (effect)";
    }
}

TEST_F(ParticlePoolTest, StartsThatCannotBeMadeAreRefusedWithoutAHandle) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int32_t type;
        EffectStartRecord record;
    };
    EffectStartRecord zero = at(0, 0, 0), negative = at(0, 0, 0), nanScale = at(0, 0, 0);
    zero.scale = 0.0f;
    negative.scale = -1.0f;
    nanScale.scale = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{"type -1", -1, at(0, 0, 0)},
                          {"type past the list", 1, at(0, 0, 0)},
                          {"scale 0", 0, zero},
                          {"negative scale", 0, negative},
                          {"scale not a number", 0, nanScale},
                          {"x not a number", 0, at(nan, 0, 0)},
                          {"z not a number", 0, at(0, 0, nan)},
                          {"infinite y", 0, at(0, inf, 0)}};
    for (const Case& c : cases) {
        EffectHandle h = 12345;
        EXPECT_EQ(pts.ptsStartEmitter(&h, c.type, &c.record, 0.0f), 0) << c.what;
        EXPECT_EQ(h, kNoEffect) << c.what;
        h = 12345;
        EXPECT_EQ(pts.ptsStartEffect(&h, c.type, &c.record, 0.0f), 0) << c.what << " (effect)";
        EXPECT_EQ(h, kNoEffect) << c.what;
    }
    const EffectStartRecord r = at(0, 0, 0);
    EXPECT_EQ(pts.ptsStartEmitter(nullptr, 0, &r, 0.0f), 0);
    EffectHandle h = kNoEffect;
    EXPECT_EQ(pts.ptsStartEmitter(&h, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(ps.liveEmitters(), 0);
    // A live emitter is not refreshed by a record that is not a number either: its handle goes.
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    const EffectStartRecord lost = at(nan, 0, 0);
    EXPECT_EQ(pts.ptsStartEmitter(&h, 0, &lost, 0.0f), 0);
    EXPECT_EQ(h, kNoEffect);
    EXPECT_EQ(ps.emitter(0)->record.position[0], 0.0);
}

TEST_F(ParticlePoolTest, EffectHandlesAreCheckedAgainstTheEffectPool) {
    const EffectStartRecord r = at(0, 0, 0);
    EffectHandle a = kNoEffect, b = kNoEffect;
    ASSERT_EQ(pts.ptsStartEffect(&a, 0, &r, 0.0f), 1);
    ASSERT_EQ(pts.ptsStartEffect(&b, 0, &r, 0.0f), 1);
    EXPECT_EQ(a, (1 << 16) | 0);
    EXPECT_EQ(b, (2 << 16) | 1);
    EXPECT_EQ(pts.ptsStartEffect(&a, 0, &r, 0.5f), 1) << "a restart";
    EXPECT_EQ(ps.effect(0)->clock, 0.5f);
    // Index 2 is an emitter slot, not an effect slot: not found, and the pool is full.
    EffectHandle past = (3 << 16) | 2;
    EXPECT_EQ(pts.ptsStartEffect(&past, 0, &r, 0.0f), 0);
    EXPECT_EQ(past, kNoEffect);
}

TEST_F(ParticlePoolTest, LowDetailPoolsHoldFiftyEightEmittersOfAHundredAndTwentyEightParticles) {
    ASSERT_EQ(
        load("[Sparkfx]\r\n" + emitter(1, "Stream",
                                       "ParticleLifeTime=10\nEmissionRate=0.01\nEmissionType=POINT_EMITTER\n"
                                       "MaxVisibleDistance=100"),
             0),
        1);
    EXPECT_EQ(ps.emitterType(0)->capacity, 128);
    const EffectStartRecord r = at(0, 0, 0);
    std::vector<EffectHandle> handles(58, kNoEffect);
    for (EffectHandle& h : handles) ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    EffectHandle h = kNoEffect;
    EXPECT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 0);
    EXPECT_EQ(ps.liveEmitters(), 58);
    // Held, every ring fills to 128 particles and no further.
    pts.ptsUpdate(0.0f);
    for (int frame = 0; frame < 6; ++frame) {
        for (EffectHandle& kept : handles) ASSERT_EQ(pts.ptsStartEmitter(&kept, 0, &r, 0.0f), 1);
        pts.ptsUpdate(0.25f);
    }
    for (int i = 0; i < 58; ++i) EXPECT_EQ(ps.emitter(i)->usedSlots, 128) << i;
    EXPECT_EQ(ps.liveParticles(), 58 * 128);
}

}  // namespace
}  // namespace sparkfxtest
