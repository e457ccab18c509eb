// Components and systems: hook lists, mass, destruction with and without a cause, the damaged look
// and its notice, burning children, detaching when the object is not drawn, the damage-state rule;
// and the collision and sensor parts of the damageable object.
#include <gtest/gtest.h>

#include <cmath>

#include "framework_fixture.h"
#include "objects/debris.h"
#include "objects/rigid_body.h"

namespace frameworktest {
namespace {

class Components : public FrameworkFixture {
protected:
    FakeModel model;
};

TEST_F(Components, HookListsMassAndSystemLookUp) {
    ComponentData* root = record({-1, -1, -1}, {1, 1, 1}, -1);
    ComponentData* bare = record({2, -1, -1}, {4, 1, 1}, 0);
    addSystem(root, 5.0f);
    TestObject* o = makeObject({root, bare}, &model);
    ObjectComponent* c = o->component(0);
    EXPECT_EQ(c->stepList.count(), 1);
    EXPECT_EQ(c->updateList.count(), 1);
    EXPECT_EQ(c->renderList.count(), 1);
    EXPECT_EQ(c->postRenderList.count(), 1);
    c->postRenderSystems();
    EXPECT_EQ(static_cast<CountingSystem*>(c->getSystem(0))->postRenders, 1);
    EXPECT_EQ(c->getSystem(1), nullptr);  // index equal to the count
    EXPECT_EQ(c->getSystem(-1), nullptr);
    o->update(0.1f);
    EXPECT_FLOAT_EQ(o->state.massSum, 20.0f);  // the component without systems adds its mass too
    EXPECT_EQ(c->getSystem(0)->componentIndex, 0);
}

TEST_F(Components, DestructionWithAndWithoutACause) {
    ComponentData* root = record({-1, -1, -1}, {1, 1, 1}, -1, 0);
    ComponentData* arm = record({2, -1, -1}, {4, 1, 1}, 0, 3, kDamageDisabled);
    arm->detachWhenDestroyed = 1;
    addSystem(arm, 5.0f);
    TestObject* o = makeObject({root, arm}, &model, kNetObject);
    o->render(0.02f);
    ObjectComponent* c = o->component(1);
    c->destroyComponent(0, 1);
    EXPECT_EQ(o->state.damageState, kDamageDisabled);
    EXPECT_EQ(c->getSystem(0)->isActive(), 0);
    EXPECT_TRUE(obj.created.empty());  // cause 0: nothing detached, nothing thrown
    for (const std::string& call : model.calls) EXPECT_EQ(call.find("detach"), std::string::npos);
    ASSERT_EQ(net.objectMessages.size(), 2u);  // the damaged look (12), then the destruction (3)
    c->destroyComponent(1, 1);                 // dead: nothing, no second notice
    c->showDamaged();
    EXPECT_EQ(net.objectMessages.size(), 2u);
    EXPECT_EQ(o->state.lastDamagedComponent, &c->trailKind);
}

TEST_F(Components, HiddenObjectsDeselectAndModelLessOnesOnlyMarkTheBounds) {
    ComponentData* root = record({-1, -1, -1}, {1, 1, 1}, -1, 0);
    ComponentData* arm = record({2, -1, -1}, {4, 1, 1}, 0, 3);
    arm->detachWhenDestroyed = 1;
    TestObject* hidden = makeObject({root, arm}, &model);
    model.visible = 0;
    hidden->render(0.02f);
    hidden->component(1)->destroyComponent(1, 0);
    EXPECT_EQ(model.calls.back(), "selected 3 0");
    EXPECT_TRUE(obj.created.empty());

    TestObject* bare = makeObject({root, arm}, nullptr);
    bare->component(1)->destroyComponent(1, 0);
    EXPECT_TRUE(obj.created.empty());
    EXPECT_NE(bare->state.stateBits & kStateBoundsPending, 0u);
}

TEST_F(Components, BurningEatsChildrenNeverTheRoot) {
    ComponentData* root = record({-1, -1, -1}, {1, 1, 1}, -1);
    ComponentData* arm = record({2, -1, -1}, {4, 1, 1}, 0);
    ComponentData* leg = record({-1, 2, -1}, {1, 4, 1}, 0);
    root->fireDamageChance = arm->fireDamageChance = leg->fireDamageChance = 100;
    arm->fireDamageRate = leg->fireDamageRate = root->fireDamageRate = 1.0f;
    TestObject* o = makeObject({root, arm, leg}, &model);
    o->state.stateBits |= kStateBurning;
    o->update(0.5f);  // burn = 0.5 x 1 x 8 = 4 of 8
    EXPECT_FLOAT_EQ(o->component(0)->strength, 8.0f);
    EXPECT_FLOAT_EQ(o->component(1)->strength, 4.0f);
    EXPECT_GE(o->state.damageState, kDamageDestroyed);
    o->update(0.5f);  // both children burn down in the damage step; the root is left alone
    EXPECT_EQ(o->component(1)->isAlive(), 0);
    EXPECT_EQ(o->component(2)->isAlive(), 0);
    EXPECT_EQ(o->state.damageState, kDamageDestroyed);
    o->update(0.5f);  // one of three works: killed, and it explodes
    EXPECT_EQ(o->state.damageState, kDamageRemoved);
}

TEST_F(Components, DamageStateRuleOnlyLeavesNone) {
    struct Case {
        int32_t before;
        float hit;  // the structure's r
        int32_t after;
    };
    for (const Case& k : {Case{kDamageNone, 5.0f, kDamageHeavy}, Case{kDamageLight, 5.0f, kDamageLight},
                          Case{kDamageNone, 1.0f, kDamageLight}}) {
        ComponentData* root = record({-1, -1, -1}, {1, 1, 1}, -1);
        TestObject* o = makeObject({root}, nullptr);
        o->state.damageState = k.before;
        // Armour kept and U(0); r = U[0, 0.1 x 100) = hit.
        script({0.99f, 0.0f, k.hit / 10.0f});
        o->component(0)->applyHitDamage({0, 0, 0}, {0, 0, 5}, kArmorTop, 100.0f);
        EXPECT_EQ(o->state.damageState, k.after) << k.before << " " << k.hit;
    }
}

TEST_F(Components, CollisionAndSensorParts) {
    ComponentData* near = record({-1, -1, -1}, {1, 1, 1}, -1);
    ComponentData* far = record({-1, 4, -1}, {1, 6, 1}, 0);
    TestObject* o = makeObject({near, far}, &model);
    o->body.position = DVec3{1000, 0, 0};
    double out[3] = {-7, -7, -7};
    const double from[3] = {1000, 10, 0};
    const double to[3] = {1000, -10, 0};
    ASSERT_EQ(o->intersectSegment(to, from, out), 1);
    EXPECT_NEAR(out[1], 6.0, 1e-4);  // the far box's face, the first hit seen from `from`
    const double missTo[3] = {1100, 10, 0};
    const double missFrom[3] = {1100, -10, 0};
    out[0] = -7;
    EXPECT_EQ(o->intersectSegment(missTo, missFrom, out), 0);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(o->segmentCrosses(to, from), 1);
    const double inside[3] = {1000, 5, 0};
    const double outside[3] = {1000, 50, 0};
    EXPECT_EQ(o->containsPoint(inside), 1);
    EXPECT_EQ(o->containsPoint(outside), 0);

    EXPECT_EQ(o->getLastDetectedPosition(out), 0);
    msn.missionTime = 12.5f;
    o->markDetected();
    EXPECT_EQ(o->getLastDetectedPosition(out), 1);
    EXPECT_EQ(out[0], 1000.0);
    EXPECT_FLOAT_EQ(o->detectionTime, 12.5f);

    void* part = nullptr;
    ASSERT_EQ(o->getInterface(kInterfaceCollision, &part), 1);
    void* root = nullptr;
    EXPECT_EQ(static_cast<CollisionPart*>(part)->getInterface(kInterfaceGameObject, &root), 1);
    EXPECT_EQ(root, static_cast<GameObject*>(o));
    EXPECT_EQ(o->getInterface(kInterfaceVehicle, &part), 0);
    EXPECT_EQ(part, nullptr);
}

TEST_F(Components, HeadingStaysSafeForNonFiniteAngles) {
    TestObject* o = makeObject({record({-1, -1, -1}, {1, 1, 1}, -1)}, &model);
    for (float a : {NAN, INFINITY, -INFINITY, 1.0e30f, -0.5f}) {
        o->body.angles.y = a;
        o->updateHeadingAndSpeed();  // returns at once whatever the angle
        if (std::isfinite(a)) {
            EXPECT_GE(o->state.heading, 0.0f) << a;
            EXPECT_LT(o->state.heading, 6.2831855f) << a;
        }
    }
}

TEST_F(Components, ThreatsOnlyFromHostileSidesAndNoControllerIsInactive) {
    TestObject* o = makeObject({record({-1, -1, -1}, {1, 1, 1}, -1)}, &model);
    msn.relation = 1;
    EXPECT_EQ(o->offerThreat(0x01000004), 0);
    EXPECT_EQ(o->getTargetID(), kNoObject);
    o->update(0.1f);  // no controller: the step runs without one
    EXPECT_EQ(o->state.damageState, kDamageNone);
}

TEST_F(Components, DebrisDrawsInOrderAndBouncesOffTheGround) {
    DebrisData& debris = objectModuleState().settings.componentDebris;
    debris.speed = 10.0f;
    debris.velocityDeviation = 1.0f;
    debris.angleRateFactor = 1.0f;
    debris.debrisType = 7;
    RigidBody body;
    body.worldVelocity = Vec3{0, 0, -20};
    ObjectState owner{};
    owner.body = &body;
    owner.stateBits = kStateOnGround;
    FakeModel model;
    // Spread x, y, z (U[0, 2)), then the spin of y, x, z (U[0, 2 pi)).
    script({0.5f, 0.5f, 0.25f, 0.5f, 0.25f, 0.75f});
    debris.createDebris(&model, &owner, Vec3{0, 0, 0}, kTrailSmoke);
    ASSERT_EQ(obj.created.size(), 1u);
    const DebrisParams& p = obj.created[0].params;
    // velocity.z = -20 + 10 x (0.5 - 1) = -25, turned up at 0.4 on the ground.
    EXPECT_FLOAT_EQ(p.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(p.velocity.z, 10.0f);
    EXPECT_NEAR(p.angularRates.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.angularRates.x, 3.14159265f * 0.5f, 1e-5f);
    EXPECT_NEAR(p.angularRates.z, -3.14159265f * 0.5f, 1e-5f);
    EXPECT_EQ(p.sourceObject, -1);
    EXPECT_TRUE(rnd.script.empty());

    DebrisData& shrapnel = objectModuleState().settings.shrapnelDebris;
    shrapnel.speed = 10.0f;
    shrapnel.velocityDeviation = 1.5f;  // no spread: only the three spin draws
    shrapnel.prepareShrapnel(&owner, Vec3{0, 0, -2});
    script({0.5f, 0.5f, 0.5f});
    shrapnel.spawnShrapnel();
    // The object's own downward velocity is turned up at full size; the burst flies down from it.
    EXPECT_FLOAT_EQ(obj.created[1].params.velocity.z, 20.0f - 10.0f);
    EXPECT_EQ(obj.created[1].params.model, nullptr);
    EXPECT_TRUE(rnd.script.empty());
}

}  // namespace
}  // namespace frameworktest
