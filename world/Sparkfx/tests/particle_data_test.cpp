// The particle data file: the limits and their reduction by the effects detail, the bounds that keep
// the meshes' 16-bit counts, the three forms of value tables, the derived ring capacity, effect
// levels, effect elements and their log line, the additional folder whose types come first, shared
// materials, and a missing file.
#include <cmath>
#include <string>

#include "world/Sparkfx/tests/particle_fixture.h"

namespace sparkfxtest {
namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ParticleDataTest : public ParticleTest {};

// The key-less section still counts as a valid file, so the load returns 1 and the defaults apply:
// room for 64 emitters, but none for effects.
TEST_F(ParticleDataTest, ASectionWithoutKeysGivesTheDefaultLimits) {
    ASSERT_EQ(load("[Sparkfx]\r\n"), 1);
    EXPECT_EQ(ps.maxParticlesPerEmitter(), 256);
    EXPECT_EQ(ps.maxEmitters(), 64);
    EXPECT_EQ(ps.maxEffects(), 0);
    EXPECT_EQ(ps.emitterTypeCount(), 0);
    EXPECT_EQ(ps.effectTypeCount(), 0);
    EXPECT_EQ(logCount("Block memory of size 0 not allocated..."), 3)
        << "no emitter or effect types, no effects";
    // No effect can start with MaxEffects 0.
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    EXPECT_EQ(pts.ptsStartEffect(&h, 0, &r, 0.0f), 0);
    EXPECT_EQ(h, kNoEffect);
}

// Loads one file at four detail levels and compares every value that the level scales. Level 7
// must act like level 2, so anything above the highest level means full detail.
TEST_F(ParticleDataTest, TheEffectsDetailReducesLimitsDistancesHoldTimesAndScatterCounts) {
    const std::string file =
        "[Sparkfx]\r\nMaxParticlesPerEmitter=256\r\nMaxEmitters=64\r\nMaxEffects=10\r\n" +
        emitter(1, "Spark", "MaxVisibleDistance=100\nParticleLifeTime=1\nEmissionRate=0.1") +
        "[EffectType001]\r\nName=Burst\r\nElement[01].ElementType=HOLD_EMITTER\r\n"
        "Element[01].ElementName=Spark\r\nElement[01].StartTime=1\r\nElement[01].EjectTime=5\r\n"
        "Element[02].ElementType=SCATTER_EMITTERS\r\nElement[02].ElementName=Spark\r\n"
        "Element[02].ScatterCount=10\r\nElement[03].ElementType=HOLD_EMITTER\r\n"
        "Element[03].ElementName=Spark\r\nElement[03].StartTime=2\r\n";
    // The distance factor works on the square: 100 * 100 * 0.75 = 7500 at level 0. The eject time
    // scales only the span held after the start: 1 + (5 - 1) * 0.75 = 4, and with 0.9 it is 4.6.
    // Counts are rounded, not cut: 64 emitters at 0.9 are 57.6, expected as 58.
    const struct {
        int32_t detail, particles, emitters, effects;
        float distance, eject;
        int32_t scatter;
    } cases[] = {{0, 128, 58, 8, 7500.0f, 4.0f, 5},
                 {1, 192, 64, 10, 9000.0f, 4.6f, 8},
                 {2, 256, 64, 10, 10000.0f, 5.0f, 10},
                 {7, 256, 64, 10, 10000.0f, 5.0f, 10}};
    for (const auto& c : cases) {
        ASSERT_EQ(load(file, c.detail), 1);
        const std::string what = "detail " + std::to_string(c.detail);
        EXPECT_EQ(ps.maxParticlesPerEmitter(), c.particles) << what;
        EXPECT_EQ(ps.maxEmitters(), c.emitters) << what;
        EXPECT_EQ(ps.maxEffects(), c.effects) << what;
        ASSERT_EQ(ps.effectTypeCount(), 1) << what;
        EXPECT_FLOAT_EQ(ps.emitterType(0)->visibleDistanceSquared, c.distance) << what;
        const EffectType& burst = *ps.effectType(0);
        // The effect has no distance key of its own; the expected value is that of Spark, the
        // emitter its elements name.
        EXPECT_FLOAT_EQ(burst.visibleDistanceSquared, c.distance) << what;
        EXPECT_NEAR(burst.elements[0].ejectTime, c.eject, 1e-5) << what;
        EXPECT_EQ(burst.elements[1].scatterCount, c.scatter) << what;
        // An eject time of 0 (held while the effect is restarted) stays 0 at every detail.
        EXPECT_EQ(burst.elements[2].ejectTime, 0.0f) << what;
    }
}

// Three steps: out-of-range limits in the file, the largest ring a mesh can serve, and a pool
// whose rings together would be too large.
TEST_F(ParticleDataTest, LimitsAreBoundedBeforeTheyAreConverted) {
    // The particle limit is held to 1..5461 and logged when it had to change; 5461 itself is
    // allowed silently. Emitters and effects are held to 0..32767, which fits the 16-bit index of
    // a handle. The last column covers only the particle message, so the last case expects none.
    const struct {
        const char* keys;
        int32_t particles, emitters, effects;
        bool logged;
    } cases[] = {
        {"MaxParticlesPerEmitter=10000", 5461, 64, 0, true},
        {"MaxParticlesPerEmitter=5461", 5461, 64, 0, false},
        {"MaxParticlesPerEmitter=0", 1, 64, 0, true},
        {"MaxParticlesPerEmitter=-7\r\nMaxEmitters=-3\r\nMaxEffects=-1", 1, 0, 0, true},
        {"MaxEffects=70000\r\nMaxEmitters=40000\r\nMaxParticlesPerEmitter=8", 8, 32767, 32767, false},
    };
    for (const auto& c : cases) {
        // The log gathers messages over loads, so it is emptied to count those of one case.
        core.log.clear();
        ASSERT_EQ(load(std::string("[Sparkfx]\r\n") + c.keys + "\r\n"), 1);
        EXPECT_EQ(ps.maxParticlesPerEmitter(), c.particles) << c.keys;
        EXPECT_EQ(ps.maxEmitters(), c.emitters) << c.keys;
        EXPECT_EQ(ps.maxEffects(), c.effects) << c.keys;
        EXPECT_EQ(logCount("Sparkfx: MaxParticlesPerEmitter"), c.logged ? 1 : 0) << c.keys;
    }
    // A type at the largest ring: its mesh's counts fit 16 bits (4 and 6 a particle).
    gfx.calls.clear();
    ASSERT_EQ(load("[Sparkfx]\r\nMaxParticlesPerEmitter=9000\r\nMaxEmitters=2\r\n" +
                   emitter(1, "Dense", "ParticleLifeTime=100\nEmissionRate=0.001")),
              1);
    // 100 s at 0.001 s a particle asks for about 100000 slots; the per-emitter limit, itself cut
    // from 9000, caps the ring.
    EXPECT_EQ(ps.emitterType(0)->capacity, 5461);
    // One mesh for each of the two emitters: 4 * 5461 = 21844 vertices and 6 * 5461 = 32766
    // indices. One more particle would need 32772 indices, beyond a signed 16-bit count. The last
    // number is the vertex format.
    EXPECT_EQ(gfx.callsOf("gfxCreateMesh"),
              (std::vector<std::string>{"gfxCreateMesh 21844 32766 4", "gfxCreateMesh 21844 32766 4"}));
    // So many rings that they could not all be had: the pool is cut to what the rings may hold.
    core.log.clear();
    ASSERT_EQ(load("[Sparkfx]\r\nMaxParticlesPerEmitter=5461\r\nMaxEmitters=32767\r\n" +
                   emitter(1, "Dense", "ParticleLifeTime=100\nEmissionRate=0.001")),
              1);
    // 48 rings hold 262128 particles, within the 262144 allowed; a 49th would pass it.
    EXPECT_EQ(ps.maxEmitters(), kMaxRingSlots / 5461);
    EXPECT_EQ(logCount("Sparkfx: 32767 emitters of 5461 particles are too many, 48 kept"), 1);
}

// One emitter type carries all three forms: a constant size, a linear colour, and point tables for
// a vector and a scalar. The lower-case "table" shows that the form's keyword is matched without
// regard to case.
TEST_F(ParticleDataTest, ValueTablesInTheirThreeForms) {
    ASSERT_EQ(
        load("[Sparkfx]\r\n" +
             emitter(1, "Tables",
                     "ParticleSize=3\nParticleSizeDeviation=0.25\n"
                     "ParticleColorTableType=LINEAR\nParticleColorStart=0,0,1\nParticleColorEnd=1,2,0,0\n"
                     "EmissionVelocityTableType=table\n"
                     "EmissionVelocity[01].Time=0.5\nEmissionVelocity[01].Value=6,8,0\n"
                     "EmissionVelocity[02].Time=0.0\nEmissionVelocity[02].Value=100,100,100\n"
                     "EmissionVelocity[03].Time=0.75\nEmissionVelocity[03].Value=0,0,10\n"
                     "RadialVelocityTableType=TABLE\n"
                     "RadialVelocity[01].Time=0.25\nRadialVelocity[01].Value=4\n"
                     "RadialVelocity[02].Time=0.5\nRadialVelocity[02].Value=8\n"
                     "RadialVelocity[03].Time=2\nRadialVelocity[03].Value=12\n"
                     "RadialVelocity[05].Time=0.9\nRadialVelocity[05].Value=99")),
        1);
    const EmitterType& t = *ps.emitterType(0);
    // CONSTANT: the value in entry 0, marked constant, and its deviation.
    EXPECT_EQ(t.particle.size.constant, 1);
    // Only entry 0 is checked, because a constant table keeps its value there and nowhere else
    // that counts.
    EXPECT_EQ(t.particle.size.entries[0], 3.0f);
    EXPECT_EQ(t.particle.size.deviation, 0.25f);
    // LINEAR: entry i = Start + i (End - Start) / 256, each colour read clamped to 0..1.
    EXPECT_EQ(t.particle.color.constant, 0);
    EXPECT_FLOAT_EQ(t.particle.color.entries[0][2], 1.0f);
    EXPECT_FLOAT_EQ(t.particle.color.entries[0][3], 1.0f) << "alpha 1 when omitted";
    // Halfway: 0 + 128 * (1 - 0) / 256 = 0.5.
    EXPECT_FLOAT_EQ(t.particle.color.entries[128][0], 0.5f);
    EXPECT_FLOAT_EQ(t.particle.color.entries[128][1], 0.5f) << "the end's 2 read as 1";
    // Alpha runs from 1 to 0, but the last entry is 255 steps of 256 along, so the end value
    // itself is not reached.
    EXPECT_FLOAT_EQ(t.particle.color.entries[255][3], 1.0f / 256.0f);
    // TABLE: the first point's value before it; a point not after the one before it skipped; lines
    // between points; the last value to the end. Lengths kept for the deviation.
    const VectorTable& v = t.emissionVelocity;
    // The first point is at 0.5, entry 128, and fills everything before it. The second, at 0.0,
    // lies behind it and is dropped; its 100s would show here otherwise.
    EXPECT_EQ(v.entries[0][0], 6.0f);
    EXPECT_EQ(v.entries[128][1], 8.0f);
    // The points at 0.5 and 0.75 fall on entries 128 and 192. Entry 160 is midway, so z is half of
    // 10 and x half of 6.
    EXPECT_FLOAT_EQ(v.entries[160][2], 5.0f);
    EXPECT_FLOAT_EQ(v.entries[160][0], 3.0f);
    EXPECT_EQ(v.entries[255][2], 10.0f);
    // The length of (6, 8, 0) is the root of 36 + 64.
    EXPECT_FLOAT_EQ(v.lengths[128], 10.0f);
    // A point beyond the table ends the line there; points after a gap in the numbers are not read.
    const ScalarTable& radial = t.radialVelocity;
    EXPECT_EQ(radial.entries[0], 4.0f);
    EXPECT_EQ(radial.entries[128], 8.0f);
    // Time 2 falls on entry 512, so the line from 128 spans 384 entries and rises by 4. The table
    // stops after 127 of them, at about 9.32. Point 05 is not read because there is no point 04.
    EXPECT_FLOAT_EQ(radial.entries[255], 8.0f + 127.0f * 4.0f / 384.0f);
}

// Separates two kinds of missing numbers: a colour with only two is rejected whole, alpha
// included, while a tail fade with three keeps them.
TEST_F(ParticleDataTest, ColoursOfTooFewNumbersAreTransparentBlack) {
    ASSERT_EQ(
        load("[Sparkfx]\r\n" + emitter(1, "Grey", "ParticleColor=0.5,0.5\nParticleTailFade=1,0.5,0.25")), 1);
    const EmitterType& t = *ps.emitterType(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.particle.color.entries[0][i], 0.0f) << i;
    EXPECT_EQ(t.particle.tailFade[1], 0.5f);
    // The fourth factor was not given and falls back to 1, which leaves its channel unfaded.
    EXPECT_EQ(t.particle.tailFade[3], 1.0f);
}

// Checks how the ring size follows from life and rate, and which geometry each render type uses.
TEST_F(ParticleDataTest, LivesAndRatesHaveTheirMinimumsAndTheRingFollowsThem) {
    // The expected sizes fit the particles emitted in the life that counts, times 1.25, plus 1,
    // with the fraction dropped: 10 give 13, 20 give 26, 40 give 51. LifeTime=1 brings 20 down to
    // 10, and LifeTime=4 brings the connected types to 40. The last case would need thousands and
    // stops at the limit of 256. The first case names no render type and gets line geometry.
    const struct {
        const char* keys;
        float particleLife, rate;
        int32_t capacity, primitiveKind;
    } cases[] = {
        {"ParticleLifeTime=0\nEmissionRate=0", 0.01f, 0.001f, 13, 7},
        {"ParticleLifeTime=2\nEmissionRate=0.1\nParticleRenderType=SPRITE", 2.0f, 0.1f, 26, 4},
        {"ParticleLifeTime=2\nEmissionRate=0.1\nLifeTime=1\nParticleRenderType=STREAK", 2.0f, 0.1f, 13, 7},
        {"ParticleLifeTime=2\nEmissionRate=0.1\nLifeTime=4\nParticleRenderType=CONNECTED_SPRITE", 2.0f, 0.1f,
         51, 4},
        {"ParticleLifeTime=2\nEmissionRate=0.1\nLifeTime=4\nParticleRenderType=connected_line", 2.0f, 0.1f,
         51, 7},
        {"ParticleLifeTime=50\nEmissionRate=0.01\nParticleRenderType=ANIMATED_SPRITE", 50.0f, 0.01f, 256, 4},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(load("[Sparkfx]\r\n" + emitter(1, "Type", c.keys)), 1) << c.keys;
        const EmitterType& t = *ps.emitterType(0);
        EXPECT_FLOAT_EQ(t.particle.lifeTime, c.particleLife) << c.keys;
        EXPECT_FLOAT_EQ(t.emissionRate, c.rate) << c.keys;
        EXPECT_EQ(t.capacity, c.capacity) << c.keys;
        EXPECT_EQ(t.primitiveKind, c.primitiveKind) << c.keys;
        // With a single type loaded, its ring is also the largest, the size that buildPools gives
        // every slot.
        EXPECT_EQ(ps.largestParticleCount(), c.capacity) << c.keys;
    }
}

// Cells are numbered along a row and then downwards, with the row length taken from the cell size.
TEST_F(ParticleDataTest, AnimationCellsRunAlongRowsOfTheAtlas) {
    ASSERT_EQ(load("[Sparkfx]\r\n" +
                   emitter(1, "Flame",
                           "ParticleRenderType=ANIMATED_SPRITE\nParticleNumAnimationFrame=16\n"
                           "ParticleAnimationScale=0.25") +
                   emitter(2, "Odd", "ParticleRenderType=ANIMATED_SPRITE\nParticleNumAnimationFrame=-4")),
              1);
    const ParticleType& p = ps.emitterType(0)->particle;
    ASSERT_EQ(p.frameCount, 16);
    // A scale of 0.25 gives four cells a row. Frame 9 is row 2, column 1, so u = 1 * 0.25 and v =
    // 2 * 0.25.
    const struct {
        int frame;
        float u, v;
    } cells[] = {{0, 0, 0}, {3, 0.75f, 0}, {4, 0, 0.25f}, {9, 0.25f, 0.5f}, {15, 0.75f, 0.75f}};
    for (const auto& c : cells) {
        EXPECT_FLOAT_EQ(p.frames[c.frame].u, c.u) << c.frame;
        EXPECT_FLOAT_EQ(p.frames[c.frame].v, c.v) << c.frame;
    }
    EXPECT_EQ(ps.emitterType(1)->particle.frameCount, 1) << "at least one cell";
}

// Spark needs level 2, and Dust names a material section that does not exist, so the effects that
// use them lose elements at load. The levels 0 to 3 cover both sides of that limit.
TEST_F(ParticleDataTest, EffectLevelsHideTypesFromLowerDetailAndTheirElementsAreLogged) {
    const std::string file = "[Sparkfx]\r\nMaxEffects=4\r\n" + emitter(1, "Smoke", "MaxVisibleDistance=500") +
                             emitter(2, "Spark", "EffectLevel=2\nMaxVisibleDistance=900") +
                             "[EmitterType003]\r\nName=Dust\r\nTextureMaterial=Nowhere\r\n" +
                             "[EffectType001]\r\nName=Blast\r\nElement[01].ElementType=SCATTER_EMITTERS\r\n"
                             "Element[01].ElementName=Spark\r\nElement[02].ElementType=PLACE_"
                             "EMITTER\r\nElement[02].ElementName=Smoke\r\n"
                             "[EffectType002]\r\nName=Nothing\r\nElement[01].ElementType=PLACE_"
                             "EMITTER\r\nElement[01].ElementName=Dust\r\n"
                             "[EffectType003]\r\nName=Late\r\nElement[01].ElementType=PLACE_"
                             "EMITTER\r\nElement[01].ElementName=Smoke\r\n";
    for (int32_t detail : {0, 1, 2, 3}) {
        core.log.clear();
        ASSERT_EQ(load(file, detail), 1);
        const bool sparks = detail >= 2;
        const std::string what = "detail " + std::to_string(detail);
        // Skipped sections leave their records to the next: the types are packed.
        EXPECT_EQ(ps.emitterTypeCount(), sparks ? 2 : 1) << what;
        // Smoke holds record 0 at every level, so Spark gets 1 when it is kept.
        EXPECT_EQ(pts.ptsFindEmitterType("Spark"), sparks ? 1 : -1) << what;
        EXPECT_EQ(pts.ptsFindEmitterType("Dust"), -1) << what << ": its material section is missing";
        // The message counts elements from 0, so the file's Element[01] is element 0.
        EXPECT_EQ(logCount("Effect Blast, element 0, Spark not found!"), sparks ? 0 : 1) << what;
        EXPECT_EQ(logCount("Effect Nothing, element 0, Dust not found!"), 1) << what;
        // An effect with no element left is left out; the next one takes its record.
        ASSERT_EQ(ps.effectTypeCount(), 2) << what;
        // Late is the third section but the second record, because Nothing lost its only element.
        EXPECT_EQ(pts.ptsFindEffectType("Late"), 1) << what;
        EXPECT_EQ(pts.ptsFindEffectType("Nothing"), -1) << what;
        const EffectType& blast = *ps.effectType(0);
        EXPECT_EQ(blast.elementCount, sparks ? 2 : 1) << what;
        const float factor = detail == 0 ? 0.75f : detail == 1 ? 0.9f : 1.0f;
        // With both elements the effect takes Spark's square, 900 * 900, the larger of the two;
        // without Spark it takes Smoke's 500 * 500. The level's factor then applies: 250000 * 0.75
        // = 187500 at level 0.
        EXPECT_FLOAT_EQ(blast.visibleDistanceSquared, (sparks ? 810000.0f : 250000.0f) * factor) << what;
    }
}

// Two emitter types share a name, and the field sections have a gap in their numbers, to show
// which of them count.
TEST_F(ParticleDataTest, NamesAreFoundExactlyAndFieldTypesNever) {
    ASSERT_EQ(load("[Sparkfx]\r\nMaxEffects=1\r\n" + emitter(1, "Smoke", "") + emitter(2, "Smoke", "") +
                   "[EffectType001]\r\nName=Fire\r\nElement[01].ElementName=Smoke\r\n"
                   "Element[01].ElementType=PLACE_EMITTER\r\n[FieldType001]\r\n[FieldType002]\r\n["
                   "FieldType004]\r\n"),
              1);
    EXPECT_EQ(pts.ptsFindEmitterType("Smoke"), 0) << "the first of two";
    // Case, a trailing space and the empty name all miss. Fire is loaded, but as an effect, and
    // the two kinds are searched apart.
    for (const char* name : {"smoke", "SMOKE", "", "Smoke ", "Fire"})
        EXPECT_EQ(pts.ptsFindEmitterType(name), -1) << name;
    EXPECT_EQ(pts.ptsFindEmitterType(nullptr), -1);
    EXPECT_EQ(pts.ptsFindEffectType("Fire"), 0);
    for (const char* name : {"fire", "", "Smoke"}) EXPECT_EQ(pts.ptsFindEffectType(name), -1) << name;
    // Sections are counted up to the first missing number, so FieldType004 is not reached.
    EXPECT_EQ(ps.fieldTypeCount(), 2);
    for (const char* name : {"", "Field", "FieldType001"}) EXPECT_EQ(pts.ptsFindFieldType(name), -1) << name;
}

// Both files define a Smoke and a Puffs, so the index found by name tells which file was read
// first. The main file names no folder here, so Effects is the default one.
TEST_F(ParticleDataTest, TheAdditionalFolderComesFirstAndItsTypesHideTheMainFilesNames) {
    core.dir.write("Effects/Extra.ini",
                   emitter(1, "Smoke", "LifeTime=9") + emitter(2, "Ember", "") +
                       "[EffectType001]\r\nName=Puffs\r\nElement[01].ElementType=PLACE_EMITTER\r\n"
                       "Element[01].ElementName=Smoke\r\n" +
                       kMaterialSection);
    // An INI file without type sections must add nothing and not disturb the numbering.
    core.dir.write("Effects/Notes.ini", "[Readme]\r\nText=no types here\r\n");
    core.dir.write("Effects/Ignored.txt", emitter(1, "Hidden", ""));
    const std::string file = "[Sparkfx]\r\nMaxEffects=2\r\n" + emitter(1, "Smoke", "LifeTime=1") +
                             emitter(2, "Fire", "") +
                             "[EffectType001]\r\nName=Puffs\r\nElement[01].ElementType=PLACE_EMITTER\r\n"
                             "Element[01].ElementName=Fire\r\n";
    ASSERT_EQ(load(file), 1);
    // Two from Extra.ini and two from the main file. The main Smoke is loaded as well, in record
    // 2, but a look-up by name stops at record 0.
    ASSERT_EQ(ps.emitterTypeCount(), 4);
    EXPECT_EQ(pts.ptsFindEmitterType("Smoke"), 0);
    EXPECT_EQ(ps.emitterType(0)->lifeTime, 9.0f) << "the additional file's Smoke";
    EXPECT_EQ(pts.ptsFindEmitterType("Ember"), 1);
    EXPECT_EQ(pts.ptsFindEmitterType("Fire"), 3);
    EXPECT_EQ(pts.ptsFindEmitterType("Hidden"), -1) << "only INI files are read";
    ASSERT_EQ(ps.effectTypeCount(), 2);
    // Index 0 is Smoke, so this is the Puffs of the additional file; the main file's Puffs would
    // point at Fire, record 3.
    EXPECT_EQ(ps.effectType(pts.ptsFindEffectType("Puffs"))->elements[0].emitterType, 0);

    // The folder named by the file, relative to the game folder; an empty name reads none.
    ASSERT_EQ(load("[Sparkfx]\r\nAdditionalEffectsFolder=\r\n" + emitter(1, "Smoke", "LifeTime=1")), 1);
    // Extra.ini is still on disk, so a count of 1 proves that the empty name turned the folder
    // off.
    EXPECT_EQ(ps.emitterTypeCount(), 1);
    EXPECT_EQ(ps.emitterType(0)->lifeTime, 1.0f);
    core.dir.write("More/Only.ini", "[Readme]\r\n");
    ASSERT_EQ(load("[Sparkfx]\r\nAdditionalEffectsFolder=More\r\n" + emitter(1, "Smoke", "LifeTime=1")), 1);
    EXPECT_EQ(ps.emitterTypeCount(), 1) << "a folder of files without types leaves the main file's";
    // A folder that is not there is no error: the load succeeds with the main file's types.
    ASSERT_EQ(load("[Sparkfx]\r\nAdditionalEffectsFolder=Absent\r\n" + emitter(1, "Smoke", "")), 1);
    EXPECT_EQ(ps.emitterTypeCount(), 1);
}

// A and B use the same material section while C names Glow, so three types need two materials.
// Both materials draw on one texture, which lets the use counts be checked apart from the number
// of textures.
TEST_F(ParticleDataTest, EqualMaterialsAreSharedAndEveryTextureUseGoesBack) {
    ASSERT_EQ(
        load(
            "[Sparkfx]\r\nMaxEmitters=3\r\n" + emitter(1, "A", "") + emitter(2, "B", "") +
            "[EmitterType003]\r\nName=C\r\nTextureMaterial=Glow\r\n" +
            "[Glow]\r\nBlendOp=BLEND_ONE\r\nNumTextureStages=1\r\nTextureStage[01].TextureName=Puff.tga\r\n"),
        1);
    EXPECT_EQ(ps.materialCount(), 2);
    EXPECT_EQ(ps.emitterType(0)->particle.material, ps.emitterType(1)->particle.material);
    EXPECT_NE(ps.emitterType(0)->particle.material, ps.emitterType(2)->particle.material);
    EXPECT_EQ(gfx.count("gfxRegisterMaterial"), 2);
    EXPECT_EQ(gfx.liveTextures(), 1);
    // B's material was equal to A's and was not kept, so a use taken while reading it must have
    // been returned; otherwise this would be 3.
    EXPECT_EQ(gfx.textureUses[0], 2) << "one use for each kept material";
    // One mesh per emitter slot, MaxEmitters of them, whether or not an emitter is running.
    EXPECT_EQ(gfx.liveMeshes(), 3);
    pts.ptsUnloadSparkfxData();
    EXPECT_EQ(gfx.liveTextures(), 0);
    EXPECT_EQ(gfx.liveMeshes(), 0);
    EXPECT_EQ(ps.materialCount(), 0);
    // The light is made in start() and released in stop(), so an unload must leave it alone.
    EXPECT_EQ(gfx.liveLights(), 1) << "the particle light lives as long as the module";
}

// A good load comes first so that there is data to lose: the failed load must not leave the old
// types usable.
TEST_F(ParticleDataTest, AMissingFileIsLoggedAndTheEarlierDataIsGone) {
    ASSERT_EQ(load("[Sparkfx]\r\n" + emitter(1, "Smoke", "")), 1);
    EXPECT_EQ(pts.ptsLoadSparkfxData("Nowhere.ini", 2), 0);
    EXPECT_EQ(logCount("...Particle System Nowhere.ini not found!"), 1);
    // A null name fails in the same way, returning 0 instead of reading anything.
    EXPECT_EQ(pts.ptsLoadSparkfxData(nullptr, 2), 0);
    EXPECT_EQ(ps.emitterTypeCount(), 0);
    EXPECT_EQ(ps.maxEmitters(), 0);
    EXPECT_EQ(gfx.liveMeshes(), 0);
    EffectHandle h = kNoEffect;
    const EffectStartRecord r = at(0, 0, 0);
    // Index 0 was valid before the failed load; now there is no type behind it and the start is
    // refused.
    EXPECT_EQ(pts.ptsStartEmitter(&h, 0, &r, 0.0f), 0);
    // Updating and drawing with empty pools must simply do nothing.
    pts.ptsUpdate(0.1f);
    pts.ptsRender();
}

}  // namespace
}  // namespace sparkfxtest
