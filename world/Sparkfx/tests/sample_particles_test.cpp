// The sample game's particle data in the build's game folder: it loads at every effects detail with
// nothing missing, uses every update, render, emission and element type, names only generated
// textures, has every effect the game's objects, targets and sky name, and its additional folder's
// spark burst hides the main file's; and Sparkfx.so through the module loader.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/interfaces/dll.h"
#include "support/interfaces/pts.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/temp_dir.h"
#include "tools/imagegen/effect_art.h"
#include "world/Sparkfx/particle_system.h"

namespace {

// Effect names the sample game's data and modules start: the object types' debris and damage
// effects, the theatre's target effects, the sky's rain, and the aircraft's and the world's.
const char* const kNamedEffects[] = {
    "DebrisSmoke", "DebrisFire",   "SmallSparks",  "DustPuff",      "VehicleFire", "VehicleExplosion",
    "PartBreak",   "RunwayCrater", "BuildingFire", "FuelExplosion", "BlackSmoke",  "Rain",
    "Smoke",       "Fire",         "Explosion",    "Sparks",        "WaterSplash", "Exhaust",
    "Afterburner", "Contrail",     "FuelLeak",     "EngineFire",    "FuelFire",    "Wake"};

class SampleParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.readMaterials = true;
        gfx.makeMeshes = true;
        gfx.makeLights = true;
        ps.useGraphics(&gfx);
        ps.start();
    }
    void TearDown() override { ps.stop(); }

    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::RecordingGfx gfx;
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    ParticleSystem ps;
};

TEST_F(SampleParticlesTest, LoadsAtEveryDetailWithNothingMissing) {
    for (int32_t detail : {0, 1, 2}) {
        core.log.clear();
        ASSERT_EQ(ps.ptsLoadSparkfxData("Sparkfx.ini", detail), 1) << detail;
        std::vector<std::string> missing;
        for (const std::string& line : core.log.lines) {
            if (line.find("not found") != std::string::npos) missing.push_back(line);
            EXPECT_EQ(line.find("Unable"), std::string::npos) << detail << ": " << line;
            EXPECT_EQ(line.find("Sparkfx:"), std::string::npos) << detail << ": " << line;
        }
        // The embers are an effect level above the lowest detail: the fires go without them there.
        const std::vector<std::string> expected =
            detail == 0 ? std::vector<std::string>{"Effect Fire, element 1, Embers not found!",
                                                   "Effect VehicleFire, element 2, Embers not found!"}
                        : std::vector<std::string>{};
        EXPECT_EQ(missing, expected) << detail;
        for (const char* name : kNamedEffects)
            EXPECT_GE(ps.ptsFindEffectType(name), 0) << detail << ": " << name;
        EXPECT_GE(ps.ptsFindEffectType("Glint"), 0) << "the additional folder's own effect";
    }
    // The rings fit the flight's vertex buffers (MaxVertexCount 4096 of Flight.ini: 4 a particle).
    EXPECT_LE(ps.largestParticleCount() * 4, 4096);
    EXPECT_EQ(ps.maxEmitters(), 96);
}

TEST_F(SampleParticlesTest, UsesEveryKindAndTheAdditionalFolderHidesTheMainFilesSparks) {
    ASSERT_EQ(ps.ptsLoadSparkfxData("Sparkfx.ini", 2), 1);
    std::set<int32_t> updates, renders, emissions, emitterMotions, elements;
    for (int32_t i = 0; i < ps.emitterTypeCount(); ++i) {
        const EmitterType& t = *ps.emitterType(i);
        updates.insert(t.particle.updateType);
        renders.insert(t.particle.renderType);
        emissions.insert(t.emissionType);
        emitterMotions.insert(t.updateType);
    }
    for (int32_t i = 0; i < ps.effectTypeCount(); ++i)
        for (int32_t k = 0; k < ps.effectType(i)->elementCount; ++k)
            elements.insert(ps.effectType(i)->elements[k].elementType);
    EXPECT_EQ(updates.size(), 4u);
    EXPECT_EQ(renders.size(), 9u);
    EXPECT_EQ(emissions.size(), 5u);
    EXPECT_EQ(elements.size(), 3u);
    EXPECT_GE(emitterMotions.size(), 3u) << "emitters that stay, drift and fly";
    // The additional file is read first: its SparkBurst is the one found, and the effects use it.
    const int32_t sparks = ps.ptsFindEmitterType("SparkBurst");
    ASSERT_GE(sparks, 0);
    EXPECT_LT(sparks, 2) << "one of the additional file's two types";
    EXPECT_FLOAT_EQ(ps.emitterType(sparks)->emissionRate, 0.003f);
    const EffectType& burst = *ps.effectType(ps.ptsFindEffectType("Sparks"));
    EXPECT_EQ(burst.elements[0].emitterType, sparks);
    // Every texture the materials name is one the picture generator makes.
    std::set<std::string> made;
    for (std::string name : effectArtFileNames()) {
        for (char& c : name)
            if (c == '/') c = '\\';
        made.insert(name);
        made.insert("..\\" + name);
    }
    ASSERT_FALSE(gfx.textures.empty());
    for (const std::string& texture : gfx.textures) EXPECT_EQ(made.count(texture), 1u) << texture;
}

TEST(SparkfxModuleTest, RegistersPtsAndLoadsTheSampleData) {
    testkit::ScopedWorkingDir cwd{AIRHOST_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    moduleGlobals().dll->dllSetLibraryPath(AIRHOST_GAME_DIR);
    ASSERT_EQ(core.load("Sparkfx"), 1);
    EXPECT_TRUE(core.log.contains("Sparkfx DLL Initialized..."));
    auto* pts = core.acquire<PtsInterface>("PTS");
    ASSERT_NE(pts, nullptr);
    EXPECT_EQ(pts->ptsLoadSparkfxData("Sparkfx.ini", 1), 1);
    EXPECT_GE(pts->ptsFindEffectType("Explosion"), 0);
    EXPECT_EQ(pts->ptsLoadSparkfxData("Missing.ini", 1), 0);
    EXPECT_TRUE(core.log.contains("...Particle System Missing.ini not found!"));
    core.release("PTS", pts);
    EXPECT_EQ(core.unload("Sparkfx"), 1);
    EXPECT_TRUE(core.log.contains("Sparkfx DLL Deinitialized..."));
    EXPECT_FALSE(core.registered("PTS"));
}

}  // namespace
