// The object framework's sections of the sample game's aircraft type, read from the game folder: the
// framework settings of Planemodel.ini, the debris and effect names resolved per flight, and the
// Swift's components (SwiftData.ini) with armour, detach and remove nodes and fire damage, built into
// an object that a blast reaches.
#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "testing/temp_dir.h"

namespace frameworktest {
namespace {

class SampleObjectData : public FrameworkFixture {};

TEST_F(SampleObjectData, SettingsAndComponentsFromTheGameFolder) {
    testkit::ScopedWorkingDir cwd(AIRHOST_GAME_DIR);
    IniFile ini("Planemodel.ini", 0, 0, kIniReadReserve);
    readGameObjectData(ini);
    GameObjectSettings& g = objectModuleState().settings;
    EXPECT_FLOAT_EQ(g.volumeStructurePoint, 30.0f);
    EXPECT_FLOAT_EQ(g.fire.checkTime, 3.0f);
    EXPECT_EQ(g.fire.suppressionChance, 40);
    EXPECT_FLOAT_EQ(g.componentDebris.speed, 15.0f);
    EXPECT_FLOAT_EQ(g.shrapnelDebris.velocityDeviation, 1.0f);
    EXPECT_FLOAT_EQ(g.systemDebris.params.lifeTime, 10.0f);
    EXPECT_EQ(g.effects.damageShrapnelMaximum, 8);

    pts.effectTypes = {"DebrisSmoke", "DebrisFire", "DustPuff", "Explosion", "Fire"};
    snd.types = {"Explosion"};
    obj.types["Fragmentmodel"] = 12;
    obj.groups["DebrisGroup"] = 9;
    g.componentDebris.load();
    g.effects.resolve();
    EXPECT_EQ(g.componentDebris.debrisType, 12);
    EXPECT_EQ(g.componentDebris.trailEffects[1], 0);
    EXPECT_EQ(g.componentDebris.trailEffects[2], 1);
    EXPECT_EQ(g.componentDebris.params.groundHitEffect, 2);
    EXPECT_EQ(g.componentDebris.params.objectHitEffect, -1);  // not named
    EXPECT_EQ(g.effects.explosionEffect, 3);
    EXPECT_EQ(g.effects.fireEffect, 4);
    EXPECT_EQ(g.effects.explosionSound, 0);

    // The Swift's components, their positions from the model's origin.
    IniFile data("Models\\Swift\\SwiftData.ini", 0, 0, kIniReadReserve);
    const char* sections[] = {"FuselageSection", "LeftWingSection", "RightWingSection", "TailSection"};
    std::vector<ComponentData*> list;
    for (const char* s : sections) {
        records.push_back(std::make_unique<ComponentData>());
        readComponentData(data, s, records.back().get(), nullptr, 0.0f);
        list.push_back(records.back().get());
    }
    const ComponentData& fuselage = *list[0];
    EXPECT_NEAR(fuselage.armor[kArmorFront], 50.0f * 0.64f, 1e-4f);      // titanium, 0.8
    EXPECT_NEAR(fuselage.armor[kArmorBottom], 64.0f * 1.44f, 1e-4f);     // steel, 1.2
    EXPECT_FLOAT_EQ(fuselage.armor[kArmorRight], 0.0f);                  // no thickness given
    EXPECT_NEAR(fuselage.strength, 1.2f * 10.0f * 1.2f * 30.0f, 1e-2f);  // box x VolumeStructurePoint
    EXPECT_EQ(fuselage.damageRating, kDamageDestroyed);
    EXPECT_FLOAT_EQ(fuselage.effectSize, 2.0f);
    EXPECT_EQ(fuselage.removeNodes.count(), 1);
    EXPECT_EQ(list[1]->detachNodes.count(), 1);
    EXPECT_EQ(list[1]->detachWhenDestroyed, 1);
    EXPECT_EQ(list[1]->fireDamageChance, 60);
    EXPECT_FLOAT_EQ(list[1]->fireDamageRate, 0.1f);
    EXPECT_FLOAT_EQ(list[3]->fireDamageRate, 1.0f / 15.0f);  // the default burn time
    EXPECT_STREQ(list[1]->parentName, "FuselageSection");

    // The owning type resolves the parents by name; then a blast at the nose reaches all four.
    for (ComponentData* r : list) r->parentIndex = r->parentName[0] != 0 ? 0 : -1;
    objectModuleState().systemFactory = nullptr;
    FakeModel model;
    TestObject* o = makeObject(list, &model);
    EXPECT_EQ(o->mainComponent, o->component(0));
    o->applyBlastDamage({0, 6, 0.5f}, 5000.0f, 400.0f, 0x01000001, 3);
    EXPECT_GE(o->state.damageState, kDamageLight);
    EXPECT_EQ(o->attacker, 0x01000001);
}

// A burn time that is no positive number is taken as the default: the component does not burn away
// at once (an infinite rate) or grow back (a negative one).
TEST_F(SampleObjectData, ABurnTimeThatIsNoTimeTakesTheDefault) {
    testkit::TempDir dir;
    dir.write("Burn.ini", "[Zero]\nFireDamageBurnTime=0\n[Negative]\nFireDamageBurnTime=-4\n"
                          "[Text]\nFireDamageBurnTime=soon\n[Eight]\nFireDamageBurnTime=8\n");
    testkit::ScopedWorkingDir cwd(dir.path());
    IniFile ini("Burn.ini", 0, 0, kIniReadReserve);
    const struct {
        const char* section;
        float rate;
    } cases[] = {
        {"Zero", 1.0f / 15.0f}, {"Negative", 1.0f / 15.0f}, {"Text", 1.0f / 15.0f}, {"Eight", 0.125f}};
    for (const auto& c : cases) {
        ComponentData r;
        readComponentData(ini, c.section, &r, nullptr, 0.0f);
        EXPECT_FLOAT_EQ(r.fireDamageRate, c.rate) << c.section;
    }
}

}  // namespace
}  // namespace frameworktest
