// The module settings file: its sections in their forms (degrees kept in radians, ranges squared,
// angles as cosines, factors applied), their defaults, and the names kept as copies.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "type_data_fixture.h"

namespace planetest {
namespace {

// One long settings text is read into a single settings object and the converted values are
// checked section by section. A second, much shorter text is then read into the same object to
// show that nothing of the first survives. The names are copies in module memory that the settings
// own, while the input object data lives outside them and is reached through inputObjectData(), so
// each has its own free function. The test ends by freeing both and comparing the live blocks with
// the baseline.
class ModuleSettingsTest : public ReaderTest {
protected:
    // Also runs when the test has already freed everything, so both functions must accept being
    // called a second time.
    void TearDown() override {
        freeModuleSettingsNames(&settings);
        freeInputObjectData();
    }
    AircraftModuleSettings settings;
};

TEST_F(ModuleSettingsTest, SectionsInTheirForms) {
    // Some sections and keys are left out or empty on purpose, [DogfightAce] and the fuel fire
    // effect among them, so that one read covers defaults as well as given values.
    readModuleSettingsFile(
        load("[AircraftData]\nDataDirectory=Types\nTextFile=Plane.str\n"
             "[BaseSoundType]\nEngineSoundName=Jet\nEngineSoundPosition=0,-3,0\n"
             "[DefaultPilot]\nDefaultPilotModel=Pilot\nDefaultPilotHeadNode=Head\n"
             "[PilotHeadMovement]\nPilotPitchUpLimit=60\nPilotLookTurnChance=70\nPilotCheckRate=3\n"
             "[InputObjectData]\nDeathView=Wreck\n[Control001]\nName=PITCH\n"
             "[Effects]\nAircraftSmokeEffect=Smoke\nFuelFireEffect=\nAfterburnerMaterial=Flame\n"
             "[Flame]\nBlendOp=ADD\nEmissiveColor=1,0.5,0\n"
             "[Views]\nDefaultCockpit=Pit.ini\nHeadMoveLimit=0.1\n"
             "[Light]\nMaxVertexCount=64\nLightMaterial=Missing\n"
             "[AIData]\nAileronDeltaRoll=2\nMaxPitchForAltitude=30\nMinPitchForAltitude=-"
             "20\nMaxRollForHeading=60\n"
             "MinRollHeading=0.05\nGunnerFireTime=2\n"
             "[DogfightVeteran]\nLookoutAngle=60\nMaxCannonRange=1000\nChanceHardTurn=40\nMaxPitchInput=0.8\n"
             "[LevelBombAI]\nRollInRange=4000\nRollInAlt=3000\nReleaseCount=4\n"
             "[StrafeAI]\nRollInRange=0\nRollInAlt=500\n"
             "[CollisionData]\nSlowdownSpeed=5\nDampingFactor=4\n"
             "[PilotGLimits]\nBlackoutStartG=7\n[IRGrowl]\nGrowlSound=Tone\n"
             "[ForceFeedback]\nGunFireEffect=GunFire\n[Avionics]\nSimpleAvionicsDLL=Basic\n"),
        &settings);
    const AircraftModuleSettings& m = settings;
    EXPECT_STREQ(m.dataDirectory, "Types");
    EXPECT_STREQ(m.textFile, "Plane.str");
    EXPECT_STREQ(m.baseSounds.sounds[3].name, "Jet");
    EXPECT_FLOAT_EQ(m.baseSounds.engineSoundPosition.y, -3.0f);
    EXPECT_STREQ(m.defaultPilotHeadNode, "Head");
    // 60 degrees in the text is kept as about 1.047 radians.
    EXPECT_NEAR(m.headMovement.pitchUpLimit, 60.0f * kDeg, 1e-6f);
    EXPECT_EQ(m.headMovement.lookTurnChance, 70);
    EXPECT_FLOAT_EQ(m.headMovement.checkRate, 3.0f);
    EXPECT_STREQ(inputObjectData().deathView, "Wreck");
    EXPECT_EQ(inputObjectData().controls.entries.count(), 1);
    EXPECT_STREQ(m.effects.smokeEffect, "Smoke");
    EXPECT_EQ(m.effects.fuelFireEffect, nullptr);  // empty: none
    // Exact comparison works here because 0.5 has an exact binary form.
    EXPECT_EQ(m.effects.afterburnerMaterial.emissive[1], 0.5f);
    EXPECT_STREQ(m.views.defaultCockpit, "Pit.ini");
    EXPECT_EQ(m.light.maxVertexCount, 64);
    EXPECT_NEAR(m.gains.maxPitchForAltitude, 30.0f * kDeg, 1e-6f);
    EXPECT_NEAR(m.gains.minPitchForAltitude, -20.0f * kDeg, 1e-6f);
    EXPECT_NEAR(m.gains.maxRollForHeading, 60.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(m.gains.minRollHeading, 0.05f);
    EXPECT_FLOAT_EQ(m.gains.aileronDeltaRoll, 2.0f);
    // The text gives only the gunner's fire time, so 100 is the default chance.
    EXPECT_EQ(m.gunnerFireChance, 100);
    EXPECT_FLOAT_EQ(m.gunnerFireTime, 2.0f);
    EXPECT_FLOAT_EQ(m.cos30, 0.8660254f);

    // The skill sections fill an array by level: [DogfightVeteran] is entry 3 and [DogfightAce]
    // entry 4.
    const DogfightSkillData& veteran = m.skills[3];
    // The cosine of the 60 degrees given.
    EXPECT_NEAR(veteran.lookoutAngleCos, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(veteran.maxCannonRangeSquared, 1e6f);
    EXPECT_EQ(veteran.chanceHardTurn, 40);
    EXPECT_FLOAT_EQ(veteran.maxPitchInput, 0.8f);
    EXPECT_FLOAT_EQ(m.skills[4].maxPitchInput, 1.0f);  // [DogfightAce] missing
    // The default is the cosine of a zero angle.
    EXPECT_FLOAT_EQ(m.skills[4].cannonFireAngleCos, 1.0f);

    const AttackProfileData& level = m.attackProfiles[0];
    // 4000 m squared; code that uses this field must compare it with a squared distance.
    EXPECT_FLOAT_EQ(level.rollInRangeSquared, 1.6e7f);
    EXPECT_EQ(level.releaseCount, 4);
    // The slope is roll-in height over roll-in range, 3000 / 4000 = 0.75, and the angle is its
    // arctangent, about 0.64 radians or 37 degrees.
    EXPECT_NEAR(level.diveAngle, std::atan2(3000.0f, 4000.0f), 1e-6f);
    EXPECT_FLOAT_EQ(level.diveSlope, 0.75f);
    const AttackProfileData& dive = m.attackProfiles[1];  // missing: its defaults
    EXPECT_FLOAT_EQ(dive.rollInRangeSquared, 1.0f);
    EXPECT_EQ(dive.releaseCount, 1);
    const AttackProfileData& strafe = m.attackProfiles[3];
    // A roll-in range of 0 takes its default of 1 m, so that the slope divides by something.
    EXPECT_FLOAT_EQ(strafe.rollInRangeSquared, 1.0f);
    // 500 m of height over the 1 m default gives a slope of 500 and an angle of about 1.569
    // radians, just short of vertical.
    EXPECT_FLOAT_EQ(strafe.diveSlope, 500.0f);
    EXPECT_NEAR(strafe.diveAngle, std::atan2(500.0f, 1.0f), 1e-6f);

    EXPECT_FLOAT_EQ(m.collision.slowdownSpeedSquared, 25.0f);
    // The file's 4 is scaled by a tenth when it is read.
    EXPECT_FLOAT_EQ(m.collision.dampingFactor, 0.4f);
    EXPECT_FLOAT_EQ(m.gLimits.blackoutStartG, 7.0f);
    EXPECT_STREQ(m.growlSound, "Tone");
    EXPECT_EQ(m.growlLockSound, nullptr);
    // Effects sit at fixed places in the array; one that the text does not name stays null, as
    // entry 0 does.
    EXPECT_STREQ(m.forceFeedbackEffects[5], "GunFire");
    EXPECT_EQ(m.forceFeedbackEffects[0], nullptr);
    EXPECT_STREQ(m.simpleAvionicsModule, "Basic");

    // Read again: the names of the first read are freed, not leaked.
    readModuleSettingsFile(load("[Effects]\nAircraftSmokeEffect=Other\n"), &settings);
    EXPECT_STREQ(settings.effects.smokeEffect, "Other");
    // The second text has no [IRGrowl] section, so the null shows that a read starts afresh
    // instead of merging into the old values.
    EXPECT_EQ(settings.growlSound, nullptr);
    // The names, the input data and the loaded text all have to go before the count, or their
    // blocks would show as leaks.
    freeModuleSettingsNames(&settings);
    freeInputObjectData();
    unload();
    EXPECT_EQ(mem.liveBlocks(), baseline);
}

}  // namespace
}  // namespace planetest
