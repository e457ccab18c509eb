// The damage rules with every draw of the scripted RND known: armour sides and materials, the
// resistance roll, the round-hit, point and blast rules, debris spread, shrapnel counts and fire.
#include <gtest/gtest.h>

#include <cmath>

#include "framework_fixture.h"
#include "objects/damage_model.h"
#include "objects/debris.h"
#include "objects/fire_state.h"
#include "objects/game_object_data.h"
#include "objects/object_state.h"
#include "support/ini_file.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"

namespace frameworktest {
namespace {

TEST(DamageModel, ArmorSideFromDirection) {
    struct Case {
        Vec3 d;
        ArmorSide side;
    };
    const Case cases[] = {
        {{0, 0, -1}, kArmorBottom},    {{1, 1, 0}, kArmorFront},  // x^2 is not greater than y^2
        {{-1, 0.5f, 1.2f}, kArmorTop}, {{0, 0, 0}, kArmorBottom},   {{2, 1, 0}, kArmorRight},
        {{-2, 1, 0}, kArmorLeft},      {{0, -1, 0.5f}, kArmorRear},
    };
    for (const Case& c : cases)
        EXPECT_EQ(armorSideFromDirection(c.d), c.side) << c.d.x << " " << c.d.y << " " << c.d.z;
}

TEST(DamageModel, ReadersOfArmourAndDamageState) {
    testkit::CountingMem mem;  // module memory: the reader's copies are freed
    testkit::TempDir dir;
    dir.write("armor.ini",
              "[Hull]\nArmorMaterial=steel\nArmor[FRONT].Thickness=0.5\nArmor[REAR].Thickness=0.5\n"
              "Armor[REAR].Material=WOOD\nArmor[TOP].Thickness=0.1\nDamageRating=heavy\n"
              "[Plain]\nArmor[FRONT].Thickness=1\nArmorMaterial=PAPER\nDamageRating=REMOVED\n");
    testkit::ScopedWorkingDir cwd(dir.path());
    IniFile ini("armor.ini", 0, 0, kIniReadReserve);
    float armor[kArmorSideCount] = {1, 1, 1, 1, 1, 1};
    readArmorSides(ini, "Hull", armor);
    EXPECT_FLOAT_EQ(armor[kArmorFront], 16.0f);  // STEEL 64 x 0.25
    EXPECT_FLOAT_EQ(armor[kArmorRear], 1.0f);    // WOOD 2 x 0.25 = 0.5 stays below the preset 1
    EXPECT_FLOAT_EQ(armor[kArmorTop], 1.0f);     // 0.64 never lowers the preset
    EXPECT_EQ(readDamageState(ini, "Hull", "DamageRating"), kDamageHeavy);
    EXPECT_EQ(readDamageState(ini, "Plain", "DamageRating"), kDamageNone);  // REMOVED is not accepted
    EXPECT_EQ(readDamageState(ini, "Plain", "Missing"), kDamageNone);
    EXPECT_FLOAT_EQ(readArmorMaterial(ini, "Plain", "ArmorMaterial"), 16.0f);  // unknown: ALUMINUM
}

TEST(DamageModel, ComponentRecordFromItsSection) {
    testkit::CountingMem mem;  // module memory: the reader's copies are freed
    testkit::TempDir dir;
    dir.write("c.ini", "[A]\nMaxExtentPosition=1,1,1\nMinExtentPosition=-1,-1,-1\nStructuralFactor=2\n"
                       "DetachNode[001]=flap\nDetachNode[002]=\nDetachNode[003]=gear\nRemoveNode[001]=pylon\n"
                       "[B]\nMaxExtentPosition=-1,-1,-1\nMinExtentPosition=1,1,1\nStructuralFactor="
                       "2\nFireDamageBurnTime=5\n");
    testkit::ScopedWorkingDir cwd(dir.path());
    IniFile ini("c.ini", 0, 0, kIniReadReserve);
    objectModuleState().settings.volumeStructurePoint = 3.0f;
    ComponentData a;
    ComponentData b;
    readComponentData(ini, "A", &a, nullptr, 0.0f);
    readComponentData(ini, "B", &b, nullptr, 0.0f);
    for (ComponentData* r : {&a, &b}) {
        EXPECT_FLOAT_EQ(r->box.maximum.x, 1.0f);
        EXPECT_FLOAT_EQ(r->box.minimum.z, -1.0f);
        EXPECT_NEAR(r->radius, 1.7320508f, 1e-5f);
        EXPECT_FLOAT_EQ(r->strength, 8.0f * 2.0f * 3.0f);
        EXPECT_EQ(r->fireDamageChance, 40);
    }
    EXPECT_NEAR(a.fireDamageRate, 1.0f / 15.0f, 1e-7f);
    EXPECT_NEAR(b.fireDamageRate, 0.2f, 1e-7f);
    ASSERT_EQ(a.detachNodes.count(), 2);  // the empty value is skipped, the keys go on after it
    EXPECT_STREQ(static_cast<ComponentNode*>(a.detachNodes.item(1))->name, "gear");
    EXPECT_EQ(a.removeNodes.count(), 1);
    releaseComponentList(&a);
    releaseComponentList(&b);
    objectModuleState() = ObjectModuleState{};
}

TEST(DamageModel, SystemArmourAndExtent) {
    testkit::CountingMem mem;  // module memory: the reader's copies are freed
    testkit::TempDir dir;
    dir.write("s.ini", "[Gun]\nMaxExtentPosition=2,2,2\nMinExtentPosition=0,0,0\nHasArmor=FALSE\n"
                       "[Tank]\nHasArmor=TRUE\nArmor[TOP].Thickness=1\nArmorMaterial=GLASS\n");
    testkit::ScopedWorkingDir cwd(dir.path());
    IniFile ini("s.ini", 0, 0, kIniReadReserve);
    objectModuleState().settings.volumeStructurePoint = 2.0f;
    SystemData gun;
    readSystemArmor(ini, "Gun", &gun, nullptr, 3.0f);  // a default armour above 0 means armour
    EXPECT_EQ(gun.hasArmor, 1);
    EXPECT_FLOAT_EQ(gun.armor[kArmorRear], 3.0f);
    EXPECT_FLOAT_EQ(gun.strength, 0.0f);  // the extent is read only once it is known
    gun.extentKnown = 1;
    const Vec3 offset{1, 0, 0};
    readSystemArmor(ini, "Gun", &gun, &offset, 3.0f);
    EXPECT_FLOAT_EQ(gun.centre.x, 0.0f);
    EXPECT_FLOAT_EQ(gun.strength, 8.0f * 2.0f);
    SystemData tank;
    readSystemArmor(ini, "Tank", &tank, nullptr, 0.0f);
    EXPECT_EQ(tank.hasArmor, 1);
    EXPECT_FLOAT_EQ(tank.armor[kArmorTop], 4.0f);

    frameworktest::FakeModel model;
    SystemData fromNode;
    systemExtentFromNode(&fromNode, &model, 2, &offset);
    EXPECT_EQ(fromNode.extentKnown, 1);
    EXPECT_FLOAT_EQ(fromNode.centre.x, 0.0f);  // the node at (1, 0, 0) less the offset
    EXPECT_FLOAT_EQ(fromNode.box.maximum.x, 0.0f);
    EXPECT_FLOAT_EQ(fromNode.strength, 16.0f);
    fromNode.centre.x = 9.0f;
    systemExtentFromNode(&fromNode, &model, 2, nullptr);  // known already: unchanged
    EXPECT_FLOAT_EQ(fromNode.centre.x, 9.0f);
    objectModuleState() = ObjectModuleState{};
}

TEST(DamageModel, DebrisSpreadAndShrapnelCounts) {
    testkit::ScriptedRnd rnd{0.75f, 0.25f, 0.5f};
    RndInterface* previous = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    Vec3 out;
    debrisRandomVelocity(out, Vec3{1, 2, 3}, 10.0f, 1.5f);  // deviation above 1: no spread, no draw
    EXPECT_EQ(rnd.draws.size(), 0u);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    debrisRandomVelocity(out, Vec3{1, 2, 3}, 10.0f, 1.0f);  // the full spread of +- speed, x y z
    EXPECT_FLOAT_EQ(out.x, 1.0f + 10.0f * (1.5f - 1.0f));
    EXPECT_FLOAT_EQ(out.y, 2.0f + 10.0f * (0.5f - 1.0f));
    EXPECT_FLOAT_EQ(out.z, 3.0f);
    moduleGlobals().rnd = previous;

    struct Case {
        float factor;
        int32_t maximum;
        float damage;
        int32_t count;
    };
    const Case cases[] = {
        {0.0f, 0, 50.0f, 0},  {0.0f, 3, 50.0f, 1}, {0.5f, 10, 5.0f, 3},      {0.5f, 10, 100.0f, 10},
        {1.0f, 10, -5.0f, 0}, {1.0f, 10, NAN, 1},  {1.0f, 10, INFINITY, 10}, {1e30f, 4, 1e30f, 4},
    };
    for (const Case& c : cases) {
        GameObjectEffect e;
        e.damageShrapnelFactor = c.factor;
        e.damageShrapnelMaximum = c.maximum;
        EXPECT_EQ(e.damageShrapnelCount(c.damage), c.count)
            << c.factor << " " << c.maximum << " " << c.damage;
    }
}

class DamageRules : public FrameworkFixture {};

TEST_F(DamageRules, ResistanceRollIgnoresArmourOnceInAHundred) {
    script({0.0f, 0.99f, 0.5f});
    EXPECT_FLOAT_EQ(armorResistanceRoll(10.0f), 0.0f);   // percent draw 0 <= 1: armour ignored, one draw
    EXPECT_FLOAT_EQ(armorResistanceRoll(10.0f), 15.0f);  // 50 > 1: 10 + U[0, 10) = 15
    EXPECT_TRUE(rnd.script.empty());
}

TEST_F(DamageRules, SurvivingSystemAbsorbsTheWholeRound) {
    ComponentData* hull = record({-1, -1, -1}, {1, 1, 1}, -1);
    addSystem(hull, 100.0f);
    addSystem(hull, 100.0f);
    TestObject* o = makeObject({hull}, nullptr);
    ObjectComponent* c = o->component(0);
    // armour roll of the component (0.99: kept, U(0)), the first system's r and its 25 % roll.
    script({0.99f, 0.0f, 0.5f, 0.99f});
    const float left = c->applyHitDamage({0, 0, 0}, {0, 0, 5}, kArmorTop, 10.0f);
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(c->getSystem(0)->strength, 95.0f);
    EXPECT_FLOAT_EQ(c->getSystem(1)->strength, 100.0f);  // nothing passed on
    EXPECT_FLOAT_EQ(c->strength, 8.0f);
    EXPECT_TRUE(rnd.script.empty());
}

TEST_F(DamageRules, DestroyedSystemPassesOnTheRestAndRaisesHeavy) {
    ComponentData* hull = record({-1, -1, -1}, {1, 1, 1}, -1);
    addSystem(hull, 2.0f);
    TestObject* o = makeObject({hull}, nullptr);
    ObjectComponent* c = o->component(0);
    auto* system = static_cast<CountingSystem*>(c->getSystem(0));
    // component armour (kept, 0), system r = 0.5 x 10 = 5 >= 2, 25 % roll succeeds (draw 0),
    // then the structure's r = U[0, 0.8) of D = 8.
    script({0.99f, 0.0f, 0.5f, 0.0f, 0.5f});
    const float left = c->applyHitDamage({0, 0, 0}, {0, 0, 5}, kArmorTop, 10.0f);
    EXPECT_EQ(system->active, 0);
    EXPECT_EQ(system->roundHits, 1);
    EXPECT_EQ(o->state.damageState, kDamageHeavy);
    EXPECT_FLOAT_EQ(c->strength, 8.0f - 0.4f);
    EXPECT_FLOAT_EQ(left, 8.0f - 0.4f);
    EXPECT_TRUE(rnd.script.empty());
}

TEST_F(DamageRules, PointDamageFeedsTheSystemsASmallShare) {
    ComponentData* hull = record({-1, -1, -1}, {1, 1, 1}, -1);
    addSystem(hull, 100.0f);
    TestObject* o = makeObject({hull}, nullptr);
    ObjectComponent* c = o->component(0);
    // Armour kept and U(0); the system's share r = U[0, 0.05 x 6) = 0.2; its own roll U[0, 0.2) =
    // 0.1 and the 25 % roll (kept); the structure takes the remaining 5.8.
    script({0.99f, 0.0f, 2.0f / 3.0f, 0.5f, 0.99f});
    c->applyPointDamage({0, 0, 3}, 6.0f);
    EXPECT_NEAR(c->getSystem(0)->strength, 99.9f, 1e-4f);
    EXPECT_NEAR(c->strength, 8.0f - 5.8f, 1e-4f);
    EXPECT_EQ(o->state.damageState, kDamageHeavy);  // below half its strength on an undamaged object
    EXPECT_TRUE(rnd.script.empty());
    script({0.99f, 0.0f, 0.5f, 0.5f, 0.99f});
    c->applyPointDamage({0, 0, 3}, 6.0f);  // 5.85 >= 2.2: destroyed
    EXPECT_EQ(c->isAlive(), 0);
}

TEST_F(DamageRules, BlastFallsOffOnlyBeyondOne) {
    struct Case {
        Vec3 at;
        float maxDistanceSquared;
        float damage;  // expected structural damage, -1 when the blast misses
    };
    // Radius 0.5; energy 100 gives A = 2; with draws 0.5 (armour kept, U(0)) then 0.5.
    const Case cases[] = {
        {{0, 0, 0}, 0.0f, 2.0f * (0.05f + 0.95f * 0.5f)},     // centre: no range test, no fall-off
        {{0, 1.5f, 0}, 0.0f, 2.0f * (0.05f + 0.95f * 0.5f)},  // d = 1 exactly
        {{0, 2.5f, 0}, 4.0f, -1.0f},                          // d = 2: d^2 >= MD2
        {{0, 2.5f, 0}, 5.0f, 2.0f * 0.5f / 8.0f},             // d = 2: A U / d^3
    };
    for (const Case& k : cases) {
        ComponentData* hull = record({-1, -1, -1}, {1, 1, 1}, -1);
        hull->radius = 0.5f;
        hull->centre = Vec3{0, 0, 0};
        TestObject* o = makeObject({hull}, nullptr);
        ObjectComponent* c = o->component(0);
        const float before = c->strength;
        script({0.99f, 0.0f, 0.5f});
        c->applyBlastDamage(k.at, 100.0f, k.maxDistanceSquared);
        if (k.damage < 0) {
            EXPECT_FLOAT_EQ(c->strength, before);
            rnd.script.clear();
        } else {
            EXPECT_NEAR(before - c->strength, k.damage, 1e-5f) << k.at.y;
            EXPECT_TRUE(rnd.script.empty());
        }
    }
}

TEST_F(DamageRules, FireChecksEveryFourSecondsAndGoesOut) {
    FireData data{4.0f, 100, 0, 0, 0, 100, 0};
    ObjectState owner{};
    FireState fire;
    fire.init(&data, &owner, 0);
    fire.fireCheckArmourPiercing();  // 100 %: the system catches fire
    ASSERT_EQ(fire.burning, 1);
    fire.update(3.9f);
    EXPECT_EQ(fire.burning, 1);
    fire.update(0.2f);  // the check at 4 s: suppression 100 % while the object does not burn
    EXPECT_EQ(fire.burning, 0);
    EXPECT_NEAR(fire.timer, 3.9f, 1e-5f);

    FireState second;
    second.init(&data, &owner, 1);
    data.heRoundExplosionChance = 100;
    second.fireCheckHighExplosive();  // an explosive system's explosion roll kills the object
    EXPECT_NE(owner.stateBits & kStateKilled, 0u);
    fire.fireCheck(100, 0);
    fire.fireCheck(100, 0);  // a burning system's second fire sets the object burning
    EXPECT_NE(owner.stateBits & kStateBurning, 0u);
}

}  // namespace
}  // namespace frameworktest
