// The stand-in vehicle type's data file of the sample game, read from the game folder: the framework
// settings, the debris and effect names resolved per flight, and the three components with armour,
// detach and remove nodes, built into an object that a blast reaches.
#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "testing/temp_dir.h"

namespace frameworktest {
namespace {

class SampleStandin : public FrameworkFixture {};

TEST_F(SampleStandin, SettingsAndComponentsFromTheGameFolder) {
    testkit::ScopedWorkingDir cwd(AIRHOST_GAME_DIR);
    IniFile ini("Objects\\Standin.ini", 0, 0, kIniReadReserve);
    readGameObjectData(ini);
    GameObjectSettings& g = objectModuleState().settings;
    EXPECT_FLOAT_EQ(g.volumeStructurePoint, 40.0f);
    EXPECT_FLOAT_EQ(g.fire.checkTime, 4.0f);
    EXPECT_EQ(g.fire.suppressionChance, 60);
    EXPECT_FLOAT_EQ(g.componentDebris.speed, 12.0f);
    EXPECT_FLOAT_EQ(g.shrapnelDebris.velocityDeviation, 1.0f);
    EXPECT_FLOAT_EQ(g.systemDebris.params.lifeTime, 12.0f);
    EXPECT_EQ(g.effects.damageShrapnelMaximum, 6);

    pts.effectTypes = {"DebrisSmoke", "DebrisFire", "DustPuff", "VehicleExplosion"};
    snd.types = {"Explosion"};
    obj.types["Fragmentmodel"] = 12;
    obj.groups["DebrisGroup"] = 9;
    g.componentDebris.load();
    g.effects.resolve();
    EXPECT_EQ(g.componentDebris.debrisType, 12);
    EXPECT_EQ(g.componentDebris.trailEffects[1], 0);
    EXPECT_EQ(g.componentDebris.trailEffects[2], 1);
    EXPECT_EQ(g.componentDebris.params.groundHitEffect, 2);
    EXPECT_EQ(g.componentDebris.params.objectHitEffect, -1);  // not a listed effect
    EXPECT_EQ(g.effects.explosionEffect, 3);
    EXPECT_EQ(g.effects.explosionSound, 0);

    const char* sections[] = {"Component001", "Component002", "Component003"};
    std::vector<ComponentData*> list;
    for (const char* s : sections) {
        records.push_back(std::make_unique<ComponentData>());
        readComponentData(ini, s, records.back().get(), nullptr, 0.0f);
        list.push_back(records.back().get());
    }
    ComponentData& hull = *list[0];
    EXPECT_NEAR(hull.armor[kArmorFront], 64.0f * 0.16f, 1e-4f);
    EXPECT_NEAR(hull.armor[kArmorBottom], 16.0f * 0.01f, 1e-5f);
    EXPECT_NEAR(hull.strength, 2.4f * 5.0f * 1.0f * 2.0f * 40.0f, 1e-2f);
    EXPECT_EQ(hull.damageRating, kDamageDestroyed);
    EXPECT_EQ(hull.removeNodes.count(), 1);
    EXPECT_EQ(list[1]->detachNodes.count(), 2);
    EXPECT_EQ(list[1]->detachWhenDestroyed, 1);
    EXPECT_EQ(list[2]->fireDamageChance, 60);
    EXPECT_STREQ(list[1]->parentName, "Hull");

    // The owning type resolves the parents by node name; then a blast at the front reaches all three.
    for (ComponentData* r : list) r->parentIndex = r->parentName[0] != 0 ? 0 : -1;
    objectModuleState().systemFactory = nullptr;
    FakeModel model;
    TestObject* o = makeObject(list, &model);
    EXPECT_EQ(o->mainComponent, o->component(0));
    o->applyBlastDamage({0, 4, 0.5f}, 5000.0f, 400.0f, 0x01000001, 3);
    EXPECT_GE(o->state.damageState, kDamageLight);
    EXPECT_EQ(o->attacker, 0x01000001);
}

}  // namespace
}  // namespace frameworktest
