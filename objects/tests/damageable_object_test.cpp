// One object with a root and two child components driven through the real steps: hits raise LIGHT
// then HEAVY, a child whose parent dies falls off at the next step, the kill rule, the explosion
// with its effect, sound and debris, and the removal pass with its one kill event.
#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "objects/module_state.h"

namespace frameworktest {
namespace {

class DamageableObjectTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        objectModuleState().systemFactory = nullptr;  // components without systems
        pts.effectTypes = {"Blast", "Detach"};
        snd.types = {"BlastSound", "DetachSound"};
        GameObjectEffect& e = objectModuleState().settings.effects;
        e.explosionEffect = 0;
        e.explosionSound = 0;
        e.detachEffect = 1;
        e.detachSound = 1;
        objectModuleState().settings.componentDebris.debrisType = 7;
        objectModuleState().settings.componentDebris.debrisGroup = 3;
        hull = record({-1, -1, -1}, {1, 1, 1}, -1, 0, kDamageDestroyed);
        wing = record({3, -1, -1}, {5, 1, 1}, 0, 1, kDamageHeavy);
        wing->detachWhenDestroyed = 1;
        tail = record({-1, -5, -1}, {1, -3, 1}, 1, 2, kDamageLight);  // hangs on the wing
    }

    ComponentData* hull = nullptr;
    ComponentData* wing = nullptr;
    ComponentData* tail = nullptr;
    FakeModel model;
};

TEST_F(DamageableObjectTest, HitsRaiseLightThenHeavyAndTheBranchFallsOff) {
    TestObject* o = makeObject({hull, wing, tail}, &model);
    ASSERT_EQ(o->isActive(), 1);
    EXPECT_EQ(o->mainComponent, o->component(0));
    EXPECT_EQ(wld.cellUpdates, 1);
    o->render(0.02f);  // drawn: the model is within its visible distance
    ASSERT_NE(o->state.stateBits & kStateDrawn, 0u);

    // A round from above on the wing (x = 4): armour kept (0.99) and U(0), then r = U[0, 1) = 0.1.
    script({0.99f, 0.0f, 0.1f});
    o->applyHitDamage({4, 0, 0}, {4, 0, 10}, 10.0f, 0x01000002, 17);
    EXPECT_EQ(o->state.damageState, kDamageLight);
    EXPECT_FLOAT_EQ(o->component(1)->strength, 8.0f - 0.1f);
    EXPECT_EQ(o->component(0)->strength, 8.0f);  // the line missed the hull
    EXPECT_EQ(model.calls.front(), "damaged 1 1");

    // A heavy round destroys the wing: its rating HEAVY, its node thrown as component debris, the
    // detach effect and sound at the object; r = U[0, 10) = 9 >= 7.9.
    script({0.99f, 0.0f, 0.9f, 0.5f, 0.5f, 0.5f});
    o->applyHitDamage({4, 0, 0}, {4, 0, 10}, 100.0f, 0x01000002, 18);
    EXPECT_EQ(o->state.damageState, kDamageHeavy);
    EXPECT_EQ(o->component(1)->isAlive(), 0);
    ASSERT_EQ(obj.created.size(), 1u);
    EXPECT_EQ(obj.created[0].type, 7);
    EXPECT_EQ(obj.created[0].params.model, model.parts[0].get());
    EXPECT_EQ(pts.effectStarts().size(), 1u);
    EXPECT_EQ(snd.callsOf("sndPlaySound3D").size(), 1u);
    EXPECT_TRUE(rnd.script.empty());

    // The next step: the dead wing's byte is cleared and its child falls off in the same pass; one of
    // three components still works, so the object is killed and explodes at once.
    o->update(0.1f);
    EXPECT_EQ(o->component(2)->isAlive(), 0);
    EXPECT_EQ(o->state.componentActive[1], 0);
    EXPECT_EQ(o->state.componentActive[2], 0);
    EXPECT_EQ(o->state.damageState, kDamageRemoved);
    EXPECT_EQ(o->state.stateBits & (kStateKilled | kStateBurning), 0u);
    EXPECT_EQ(pts.effectStarts().back().type, 0);
    EXPECT_EQ(snd.callsOf("sndPlaySound3D").size(), 2u);

    // The removal pass: released, one kill event however often it is asked.
    EXPECT_EQ(o->isRemovable(), 1);
    EXPECT_EQ(o->isRemovable(), 1);
    ASSERT_EQ(msn.events.size(), 1u);
    EXPECT_EQ(msn.events[0].kind, 4);
    EXPECT_EQ(msn.events[0].object, 0x01000002);
    EXPECT_EQ(msn.events[0].other, o->getObjectID());
    EXPECT_EQ(msn.events[0].value, 18);
    EXPECT_EQ(wld.cellRemovals, 1);
    EXPECT_EQ(o->componentCount(), 0);
}

TEST_F(DamageableObjectTest, RefusedDebrisDeletesTheDetachedModel) {
    TestObject* o = makeObject({hull, wing}, &model);
    o->render(0.02f);
    obj.refuseCreation = true;
    o->component(1)->destroyComponent(1, 0);
    ASSERT_EQ(model.parts.size(), 1u);
    bool deleted = false;
    for (const std::string& call : gfx.calls) deleted = deleted || call.find("gfxDeleteModelInstance") == 0;
    EXPECT_TRUE(deleted);
    EXPECT_NE(o->state.stateBits & kStateBoundsPending, 0u);
}

TEST_F(DamageableObjectTest, KillRuleNeedsTwoComponents) {
    struct Case {
        int components;
        bool killed;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        std::vector<ComponentData*> list{hull};
        if (c.components == 2) list.push_back(record({3, -1, -1}, {5, 1, 1}, 0));
        TestObject* o = makeObject(list, &model);
        o->component(c.components - 1)->destroyComponent(0, 0);
        o->update(0.1f);
        EXPECT_EQ(o->state.damageState == kDamageRemoved, c.killed) << c.components;
    }
}

TEST_F(DamageableObjectTest, StepsSkipPausesAndAsleepObjects) {
    ComponentData* h = record({-1, -1, -1}, {1, 1, 1}, -1);
    addSystem(h, 5.0f);
    objectModuleState().systemFactory = makeCountingSystem;
    TestObject* o = makeObject({h}, &model);
    auto* s = static_cast<CountingSystem*>(o->component(0)->getSystem(0));
    o->update(0.0f);
    EXPECT_EQ(s->steps, 0);
    o->update(0.1f);
    o->update(0.1f);
    EXPECT_EQ(s->steps, 2);
    EXPECT_EQ(s->updates, 2);
    EXPECT_FLOAT_EQ(o->state.massSum, 10.0f);  // once per step, not summed across steps
    o->render(0.02f);
    EXPECT_EQ(s->renders, 1);
    o->setObjectFlags(kAsleep);
    EXPECT_EQ(o->isActive(), 0);
}

TEST_F(DamageableObjectTest, SetRemovedNotifiesOnceAndComesBack) {
    TestObject* o = makeObject({hull}, &model);
    o->setRemoved(1);
    EXPECT_EQ(o->state.damageState, kDamageRemoved);
    o->setRemoved(0);
    EXPECT_EQ(o->state.damageState, kDamageDestroyed);
    EXPECT_EQ(o->isActive(), 1);  // the active field is left alone
}

TEST_F(DamageableObjectTest, SeventeenthComponentAndSoundSlotAreRefused) {
    std::vector<ComponentData*> list;
    for (int i = 0; i < 16; ++i) list.push_back(record({-1, -1, -1}, {1, 1, 1}, -1));
    TestObject* o = makeObject(list, &model);
    auto* extra = new ObjectComponent(hull, &o->state);
    EXPECT_EQ(o->addComponent(extra), 0);
    delete extra;
    EXPECT_EQ(o->componentCount(), 16);
    EXPECT_EQ(o->setSoundSlotCount(17), 0);
    EXPECT_EQ(o->setSoundSlotCount(16), 1);
    EXPECT_FALSE(dbg.lines.empty());
}

TEST_F(DamageableObjectTest, SoundsStopAFrameAfterTheirRequestEnds) {
    TestObject* o = makeObject({hull}, &model);
    o->setSoundSlotCount(1);
    o->hearingDistanceSquared = 100.0f;
    o->state.sounds[0].typeId = 0;
    o->state.sounds[0].request = 4;
    o->renderSecond();
    EXPECT_EQ(snd.callsOf("sndPlaySound3D").size(), 1u);
    EXPECT_EQ(o->state.sounds[0].request, 1);
    o->renderSecond();  // not requested again: stopped now
    EXPECT_EQ(snd.callsOf("sndStopSound").size(), 1u);
    EXPECT_EQ(o->state.sounds[0].channel, -1);
}

TEST_F(DamageableObjectTest, MotionFallsUnderTheComponentsWeightUnlessRemoteOrStopped) {
    objectModuleState().gravityVector = Vec3{0, 0, -10};
    TestObject* owner = makeObject({hull}, &model);
    TestObject* copy = makeObject({hull}, &model, kRemoteObject);
    TestObject* stopped = makeObject({hull}, &model);
    stopped->resetMotion();
    for (TestObject* o : {owner, copy, stopped}) {
        o->body.setMass(10.0f);
        o->body.forceSum = Vec3{0, 50, 0};
        o->update(0.1f);  // the component step sums the mass (10)
        o->integrateMotion();
    }
    EXPECT_LT(owner->body.worldVelocity.z, 0.0f);
    EXPECT_GT(owner->body.worldVelocity.y, 0.0f);
    EXPECT_FLOAT_EQ(copy->body.worldVelocity.y, 0.0f);  // a copy's force sums are cleared
    EXPECT_FLOAT_EQ(stopped->body.worldVelocity.z, 0.0f);
    EXPECT_EQ(wld.cellUpdates, 3 + 2);  // finishInit of each, then the two that moved
}

// The network layer asks an object's state block with a null buffer whether it still exists and drops
// the entry of one that answers 0: an object without blocks of its own answers 1, and sends no block.
TEST_F(DamageableObjectTest, AsANetworkObjectItStaysAliveWithoutStateBlocks) {
    TestObject* object = makeObject({hull}, &model);
    NetworkObjectPart* part = nullptr;
    ASSERT_TRUE(object->getInterface(kInterfaceNetworkObject, reinterpret_cast<void**>(&part)));
    ASSERT_NE(part, nullptr);
    uint8_t block[16] = {};
    EXPECT_EQ(part->writeStateB(nullptr), 1);
    EXPECT_EQ(part->getStateSizeB(), 0);
    EXPECT_EQ(part->writeStateB(block), 0);
    EXPECT_EQ(part->writeStateA(block), 0);
}

}  // namespace
}  // namespace frameworktest
