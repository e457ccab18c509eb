// Emitters, effects and particles in motion: emission spread along a held emitter's path, the ring,
// particles emitted older than their life, lives that cannot be 0, steps that are ignored, emitters
// that live by themselves or while held, the effects' element schedule (eject times, restarts,
// scatters that stop at a full pool), and the velocity rules of the emission types.
#include <cmath>
#include <limits>
#include <string>

#include "world/Sparkfx/tests/particle_fixture.h"

namespace sparkfxtest {
namespace {

class ParticleMotionTest : public ParticleTest {
protected:
    // Loads one emitter type "T" (and the given effect sections) with room for a few emitters.
    void loadType(const std::string& keys, const std::string& more = "", const std::string& limits = "") {
        ASSERT_EQ(load("[Sparkfx]\r\nMaxEmitters=4\r\nMaxEffects=2\r\n" + limits +
                       emitter(1, "T", "MaxVisibleDistance=10000\nParticleRandomOrientation=FALSE\n" + keys) +
                       more),
                  1);
    }
    const Particle& particle(int32_t pool, int32_t slot) { return ps.emitter(pool)->particles[slot]; }
};

TEST_F(ParticleMotionTest, AHeldEmitterMovedTenMetresEmitsFourParticlesTwoAndAHalfMetresApart) {
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.125\nParticleLifeTime=10");
    EffectHandle h = kNoEffect;
    EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.5f);  // the first update only notes where the path starts
    EXPECT_EQ(ps.emitter(0)->usedSlots, 1);
    r.position[0] = 10.0;
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.5f);
    const EmitterInstance& e = *ps.emitter(0);
    ASSERT_EQ(e.usedSlots, 5);
    EXPECT_EQ(e.liveCount, 5);
    const float expected[4][2] = {{2.5f, 0.0375f}, {5.0f, 0.025f}, {7.5f, 0.0125f}, {10.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(particle(0, i + 1).position[0], expected[i][0]) << i;
        // Each aged by the part of the frame after its emission.
        EXPECT_NEAR(particle(0, i + 1).age, expected[i][1], 1e-6) << i;
    }
    EXPECT_DOUBLE_EQ(e.record.position[0], 10.0);
    EXPECT_DOUBLE_EQ(e.previousPosition[0], 10.0);
}

TEST_F(ParticleMotionTest, ARingOfEightOverwritesItsOldestParticleWithTheNinth) {
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.1\nParticleLifeTime=100", "",
             "MaxParticlesPerEmitter=8\r\n");
    EXPECT_EQ(ps.emitterType(0)->capacity, 8);
    EffectHandle h = kNoEffect;
    EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.1f);
    for (int k = 1; k <= 8; ++k) {
        r.position[0] = k;
        ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
        pts.ptsUpdate(0.1f);
    }
    const EmitterInstance& e = *ps.emitter(0);
    EXPECT_EQ(e.usedSlots, 8);
    EXPECT_EQ(e.nextSlot, 1);
    EXPECT_EQ(particle(0, 0).position[0], 8.0) << "the ninth in the first slot";
    for (int k = 1; k < 8; ++k) EXPECT_EQ(particle(0, k).position[0], k) << k;
}

TEST_F(ParticleMotionTest, AParticleEmittedOlderThanItsLifeDiesAtOnce) {
    // A ribbon's ring is sized by the longer of the two lives: room for every particle of the frame.
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.125\nParticleLifeTime=0.25\nLifeTime=10\n"
             "ParticleRenderType=CONNECTED_LINE");
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.0f);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(1.0f);
    // Eight emitted, aged 0.875 .. 0 s by the rest of the frame: the two younger than 0.25 s live.
    EXPECT_EQ(ps.emitter(0)->usedSlots, 9);
    EXPECT_EQ(ps.emitter(0)->liveCount, 2);
    EXPECT_EQ(ps.liveParticles(), 2);
}

TEST_F(ParticleMotionTest, DeviatedLivesAreAtLeastAHundredthOfASecond) {
    loadType("EmissionType=SINGLE_PARTICLE_EMITTER\nParticleLifeTime=1\nParticleLifeTimeDeviation=1\n"
             "LifeTime=2\nLifeTimeDeviation=1");
    rnd.push({0.0f, 0.0f});  // rand2 = -1: the emitter's and the particle's lives deviated to 0
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    EXPECT_FLOAT_EQ(ps.emitter(0)->ageRate, 100.0f);
    EXPECT_FLOAT_EQ(particle(0, 0).ageRate, 100.0f);
    pts.ptsUpdate(0.0f);
    pts.ptsUpdate(0.005f);
    EXPECT_NEAR(particle(0, 0).age, 0.5f, 1e-5);
    EXPECT_EQ(ps.liveEmitters(), 1);
    pts.ptsUpdate(0.006f);
    EXPECT_EQ(ps.liveEmitters(), 0) << "its particle died and its slot is free again";
}

TEST_F(ParticleMotionTest, StepsThatAreNotFiniteOrBelowZeroAreIgnored) {
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.01\nParticleLifeTime=5");
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.0f);
    pts.ptsUpdate(0.5f);
    const float age = particle(0, 0).age;
    for (const float dt : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), -0.25f}) {
        ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
        pts.ptsUpdate(dt);
        EXPECT_EQ(particle(0, 0).age, age) << dt;
        EXPECT_EQ(ps.emitter(0)->usedSlots, 1) << dt;
    }
}

// An emitter that ran out its life inside a long step owes the rest of the step to its next
// emission. Held again and stepped by no time at all, it has no path to spread that emission along:
// its particles stay where it was, not at positions divided by the zero step.
TEST_F(ParticleMotionTest, AStepOfNoTimeSpreadsNoParticlesAlongAPath) {
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.1\nParticleLifeTime=5\nLifeTime=1");
    EffectHandle h = kNoEffect;
    EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.0f);
    pts.ptsUpdate(2.0f);
    ASSERT_LT(ps.emitter(0)->emissionTimer, 0.0f);
    r.position[0] = 5.0;
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.0f);
    const EmitterInstance& e = *ps.emitter(0);
    for (int32_t i = 0; i < e.usedSlots; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(particle(0, i).position[k])) << i;
    EXPECT_TRUE(std::isfinite(e.record.position[0]));
}

TEST_F(ParticleMotionTest, EmittersLiveByTheirLifeOrWhileTheyAreHeld) {
    // A POINT emitter without a life, not started again: only its start particle, then it ends.
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.1\nParticleLifeTime=1");
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    for (int i = 0; i < 4; ++i) pts.ptsUpdate(0.3f);
    EXPECT_EQ(ps.emitter(0)->usedSlots, 1);
    EXPECT_EQ(ps.liveEmitters(), 1);
    pts.ptsUpdate(0.3f);
    EXPECT_EQ(ps.liveEmitters(), 0);

    // With a life of 1 s it runs on by itself: 0.25 s a particle until its age reaches 1, then it
    // ends once they have died.
    loadType("EmissionType=POINT_EMITTER\nEmissionRate=0.25\nParticleLifeTime=0.6\nLifeTime=1");
    h = kNoEffect;
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    pts.ptsUpdate(0.0f);
    for (int i = 0; i < 4; ++i) pts.ptsUpdate(0.5f);
    EXPECT_EQ(ps.emitter(0)->usedSlots, 4) << "a ring of four: the fifth particle took the first's slot";
    EXPECT_GE(ps.emitter(0)->age, 1.0f);
    EXPECT_EQ(ps.liveEmitters(), 0);
}

TEST_F(ParticleMotionTest, AHoldParticleFollowsItsEmitterAtItsHeightOffsetWhileHeld) {
    loadType("EmissionType=HOLD_PARTICLE_EMITTER\nPositionHeightOffset=2\nParticleLifeTime=0.5\n"
             "ParticleUpdateType=SIMPLE_POINT");
    EffectHandle h = kNoEffect;
    EffectStartRecord r = at(0, 0, 100);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    EXPECT_EQ(particle(0, 0).position[2], 102.0);
    pts.ptsUpdate(0.1f);
    for (int frame = 1; frame <= 10; ++frame) {
        r.position[0] = 5.0 * frame;
        r.velocity[0] = 50.0f;
        ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
        pts.ptsUpdate(0.1f);
        EXPECT_EQ(particle(0, 0).position[0], 5.0 * frame) << frame;
        EXPECT_EQ(particle(0, 0).position[2], 102.0) << frame;
        EXPECT_EQ(particle(0, 0).velocity[0], 50.0f) << frame;
    }
    EXPECT_EQ(ps.liveEmitters(), 1) << "held for a second, past its particle's life";
    pts.ptsUpdate(0.1f);
    EXPECT_EQ(ps.liveEmitters(), 1) << "no longer held: its particle lives on";
    for (int i = 0; i < 5; ++i) pts.ptsUpdate(0.1f);
    EXPECT_EQ(ps.liveEmitters(), 0);
}

TEST_F(ParticleMotionTest, ParticlesSinkDriftAndSlowByTheirUpdateType) {
    const float windVector[3] = {4.0f, 0.0f, 2.0f};
    const struct {
        const char* keys;
        double x, z;
        float vx, vz;
    } cases[] = {
        {"ParticleUpdateType=NON_MOVING", 0.0, 100.0, 0.0f, 0.0f},
        // Sinks at 3 m/s and drifts with half the wind.
        {"ParticleUpdateType=RANDOM_MOVING\nParticleWeight=3\nParticleWindFactor=0.5", 1.0, 100.0 + 0.5 - 1.5,
         0.0f, -3.0f},
        // Moves with the inherited velocity (20, 0, 10) x 0.5; the weight lowers the height, not the
        // speed; the drag takes 0.1 of it per second.
        {"ParticleUpdateType=SIMPLE_POINT\nParticleWeight=3\nParticleInheritence=0.5\nParticleDragFactor=0."
         "1\n"
         "ParticleWindFactor=0.5",
         0.5 * 10.0 + 1.0, 100.0 + 0.5 * (5.0 - 3.0) + 0.5, 9.5f, 4.75f},
    };
    pts.ptsSetWind(windVector);
    for (const auto& c : cases) {
        // A POINT emitter that is not held leaves its start particle to move by itself.
        loadType(std::string("EmissionType=POINT_EMITTER\nParticleLifeTime=10\n") + c.keys);
        EffectHandle h = kNoEffect;
        EffectStartRecord r = at(0, 0, 100);
        r.velocity[0] = 20.0f;
        r.velocity[2] = 10.0f;
        ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
        pts.ptsUpdate(0.0f);
        pts.ptsUpdate(0.5f);
        const Particle& p = particle(0, 0);
        EXPECT_NEAR(p.position[0], c.x, 1e-5) << c.keys;
        EXPECT_NEAR(p.position[2], c.z, 1e-5) << c.keys;
        EXPECT_NEAR(p.velocity[0], c.vx, 1e-5) << c.keys;
        EXPECT_NEAR(p.velocity[2], c.vz, 1e-5) << c.keys;
    }
}

TEST_F(ParticleMotionTest, EmissionTypesAddVelocitiesByTheirRules) {
    const struct {
        const char* keys;
        float vz;
    } cases[] = {
        {"EmissionType=POINT_EMITTER", -4.0f},
        {"EmissionType=POINT_EMITTER\nPositiveZOnly=TRUE", 6.0f},
        {"EmissionType=RADIAL_EMITTER\nPositiveZOnly=TRUE", 6.0f},
        {"EmissionType=ORIENTED_EMITTER\nPositiveZOnly=TRUE", -4.0f},
        {"EmissionType=POINT_EMITTER\nZeroVelocityZ=TRUE", 0.0f},
        {"EmissionType=RADIAL_EMITTER\nZeroVelocityZ=TRUE", 0.0f},
        {"EmissionType=ORIENTED_EMITTER\nZeroVelocityZ=TRUE", 0.0f},
    };
    for (const auto& c : cases) {
        loadType(
            std::string("ParticleUpdateType=SIMPLE_POINT\nParticleLifeTime=1\nEmissionVelocity=0,0,1\n") +
            c.keys);
        EffectHandle h = kNoEffect;
        EffectStartRecord r = at(0, 0, 0);
        r.velocity[2] = -5.0f;
        ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
        EXPECT_FLOAT_EQ(particle(0, 0).velocity[2], c.vz) << c.keys;
    }
    // An oriented emitter turns its emission velocity by the record's angles: heading 90 degrees
    // sends "forward" east.
    loadType("ParticleUpdateType=SIMPLE_POINT\nParticleLifeTime=1\nEmissionVelocity=0,7,0\n"
             "EmissionType=ORIENTED_EMITTER");
    EffectHandle h = kNoEffect;
    EffectStartRecord r = at(0, 0, 0);
    r.angles[1] = 1.5707964f;
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    EXPECT_NEAR(particle(0, 0).velocity[0], 7.0f, 1e-5);
    EXPECT_NEAR(particle(0, 0).velocity[1], 0.0f, 1e-5);
}

TEST_F(ParticleMotionTest, AVectorDeviationAddsAtMostItsShareOfTheEntrysLength) {
    loadType("ParticleUpdateType=SIMPLE_POINT\nParticleLifeTime=1\nEmissionType=POINT_EMITTER\n"
             "EmissionVelocity=0,0,10\nEmissionVelocityDeviation=0.5");
    // Three draws for the emission box, then the deviation's three at the ends of their range.
    rnd.push({0.5f, 0.5f, 0.5f, 0.99999f, 0.0f, 0.99999f});
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 1);
    const Particle& p = particle(0, 0);
    EXPECT_NEAR(p.velocity[0], 5.0f, 1e-3);
    EXPECT_FLOAT_EQ(p.velocity[1], -5.0f);
    EXPECT_NEAR(p.velocity[2], 15.0f, 1e-3);
}

class EffectScheduleTest : public ParticleMotionTest {
protected:
    void loadEffect(const std::string& elements, const std::string& limits = "") {
        loadType("EmissionType=HOLD_PARTICLE_EMITTER\nParticleLifeTime=0.25",
                 "[EffectType001]\r\nName=E\r\n" + elements, limits);
    }
};

TEST_F(EffectScheduleTest, AHoldElementStopsRefreshingItsEmitterOnceTheClockPassesItsEjectTime) {
    loadEffect("Element[01].ElementType=HOLD_EMITTER\r\nElement[01].ElementName=T\r\n"
               "Element[01].EjectTime=3\r\n");
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    ASSERT_EQ(pts.ptsStartEffect(&h, 0, &r, 0.0f), 1);
    // The first update does not move the clock; then a second an update.
    const float clocks[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        pts.ptsUpdate(i == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(ps.effect(0)->clock, clocks[i]) << i;
        EXPECT_EQ(ps.effect(0)->active, i < 4 ? 1 : 0) << "clock " << clocks[i];
        EXPECT_EQ(ps.liveEmitters(), i < 4 ? 1 : 0) << "clock " << clocks[i];
    }
}

TEST_F(EffectScheduleTest, AnEffectRestartedEveryFrameKeepsItsClockAtItsOffset) {
    loadEffect("Element[01].ElementType=HOLD_EMITTER\r\nElement[01].ElementName=T\r\n"
               "Element[02].ElementType=PLACE_EMITTER\r\nElement[02].ElementName=T\r\n"
               "Element[02].StartTime=0.5\r\n");
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_EQ(pts.ptsStartEffect(&h, 0, &r, 0.0f), 1);
        pts.ptsUpdate(0.1f);
        EXPECT_EQ(ps.effect(0)->clock, 0.0f);
        EXPECT_EQ(ps.liveEmitters(), 1) << "the hold element's only; the later element never starts";
    }
    EXPECT_EQ(ps.effect(0)->pendingCount, 2);
    // The first update without a restart: the hold element is done, the place element waits.
    pts.ptsUpdate(0.1f);
    EXPECT_EQ(ps.effect(0)->pendingCount, 1);
    for (int i = 0; i < 5; ++i) pts.ptsUpdate(0.1f);
    EXPECT_EQ(ps.effect(0)->active, 0) << "the place element fired at 0.5 s";
}

TEST_F(EffectScheduleTest, AScatterStopsAtTheFirstEmitterThePoolRefuses) {
    loadEffect("Element[01].ElementType=SCATTER_EMITTERS\r\nElement[01].ElementName=T\r\n"
               "Element[01].ScatterCount=2000000000\r\nElement[01].ScatterVolume=10,10,0\r\n"
               "Element[01].ScatterVelocity=1,1,1\r\nElement[01].ScatterVelocityBias=0,0,5\r\n");
    EffectHandle h = kNoEffect;
    EffectStartRecord r = at(0, 0, 0);
    r.scale = 2.0f;
    ASSERT_EQ(pts.ptsStartEffect(&h, 0, &r, 0.0f), 1);
    rnd.draws.clear();
    pts.ptsUpdate(0.0f);
    EXPECT_EQ(ps.liveEmitters(), 4);
    EXPECT_LT(rnd.draws.size(), 100u);
    EXPECT_EQ(ps.effect(0)->active, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ps.emitter(i)->record.scale, 2.0f) << i;
        EXPECT_EQ(ps.emitter(i)->record.velocity[2], 5.0f) << i;
    }
}

}  // namespace
}  // namespace sparkfxtest
