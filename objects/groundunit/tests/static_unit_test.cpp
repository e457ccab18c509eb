// The static ground unit: its set-up from the record (no type, the model and its shadow, the
// components, the sounds), a step of no time, being seen farther once it has fired, a round along a
// segment through its components from the highest down, and its end: the wreck, the destruction
// effect and one kill reported, none of it for a unit removed while inactive.
#include <cmath>
#include <string>

#include "objects/groundunit/tests/unit_fixture.h"
#include "objects/object_component.h"

namespace groundtest {
namespace {

// Adds to the plain ground fixture what a dying radar needs: a destroyed model, one effect type
// and one sound type. The effect and the sound are alone in their lists, so both have index 0 in
// the checks below. The ruin's name and its model are appended together and come last, which lets
// the kill test work out the wreck's model number from the length of the name list.
class StaticUnitTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        types({{"RADAR", kRadarType}, {"GUN", kGunType}});
        auto* ruin = new testkit::RecordingModel();
        models.emplace_back(ruin);
        gfx.modelNames.push_back("RADARRUIN");
        gfx.models.push_back(ruin);
        pts.effectTypes = {"Blaze"};
        snd.types = {"Generator"};
    }
};

TEST_F(StaticUnitTest, ARecordWithoutATypeMakesAUnitThatNeverUpdates) {
    GroundUnitCreateParams p{};
    // No record stands behind this type number: the constructor gets null for it, and a unit
    // without a type must still be a whole object that can be updated and destroyed.
    p.groundType = 42;
    auto* u = new StaticGroundUnit(&p.head, nullptr);
    EXPECT_EQ(u->type, nullptr);
    EXPECT_EQ(u->state.model, nullptr);
    EXPECT_EQ(u->isActive(), 0);
    EXPECT_EQ(u->isRemovable(), 1) << "removed like any inactive object";
    // The calls to the world and to the object list are counted together; an equal sum after the
    // update shows that it returned before asking either of them anything.
    const size_t calls = wld.calls.size() + obj.calls.size();
    u->update(0.1f);
    EXPECT_EQ(wld.calls.size() + obj.calls.size(), calls);
    u->destroyObject();
    // Null records the same.
    u = new StaticGroundUnit(nullptr, nullptr);
    EXPECT_EQ(u->type, nullptr);
    u->destroyObject();
}

TEST_F(StaticUnitTest, AStepOfNoTimeDoesNothing) {
    StaticGroundUnit* u = unit("GUN", DVec3{0.0, 0.0, 0.0});
    flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    // The order and the flyer give the AI something to work on, so a think timer and a count of
    // random draws that stay put show that the step was refused, not that it was idle.
    u->ai.giveOrder(5, kNoObject);
    const float think = u->ai.thinkTimer();
    const size_t draws = rnd.draws.size();
    // NaN is in the list because every ordered comparison with it is false: a guard written as dt
    // <= 0 would let it through, one written as !(dt > 0) stops it.
    for (const float dt : {0.0f, -0.5f, NAN}) {
        u->update(dt);
        EXPECT_EQ(u->ai.thinkTimer(), think) << dt;
        EXPECT_EQ(u->state.stepTime, 0.0f) << dt;
    }
    EXPECT_EQ(rnd.draws.size(), draws);
    // The same unit then takes a real step, so the refused ones have left it in working order.
    u->update(0.5f);
    EXPECT_EQ(u->state.stepTime, 0.5f);
}

TEST_F(StaticUnitTest, TheUnitIsSetUpFromItsType) {
    struct Case {
        int32_t shadow;
        int cast;
    };
    // The setting has to be in place before the unit is made, as its model gets the shadow flag
    // during set-up. Only levels 2 and 3 let a ground unit cast one.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}}) {
        reset();
        groundModule().shadow = c.shadow;
        StaticGroundUnit* u = unit("RADAR", DVec3{100.0, 200.0, 0.0}, 0.5f);
        EXPECT_EQ(modelOf(u)->castShadow, c.cast) << "Shadow " << c.shadow;
        EXPECT_EQ(modelOf(u)->drawAllNodes, 1);
    }
    StaticGroundUnit* u = units.back();
    EXPECT_EQ(u->componentCount(), 2);
    // Compared as a whole, not by one bit: a new unit stands still and has no other link flag, in
    // particular none that says it has fired.
    EXPECT_EQ(u->linksRecord.flags, kLinkStationary);
    EXPECT_EQ(u->state.typeData, &u->linksRecord);
    EXPECT_EQ(u->state.controller, &u->ai);
    EXPECT_EQ(u->soundSlotCount, 5);
    EXPECT_EQ(u->state.sounds[0].typeId, 0) << "the engine sound";
    EXPECT_EQ(u->state.sounds[1].typeId, -1) << "no movement sound";
    EXPECT_FLOAT_EQ(u->hearingDistanceSquared, 100.0f) << "the largest sound range (10 m), squared";
    EXPECT_NE(u->state.stateBits & kStateOnGround, 0u);
    EXPECT_EQ(u->getProperty(kGroundPropertyRole), 0);
    EXPECT_STREQ(u->getTypeFullName(), "The RADAR");
    void* record = nullptr;
    u->getTypeRecord(&record);
    EXPECT_EQ(record, u->type);
    void* self = nullptr;
    EXPECT_EQ(u->getInterface(kInterfaceObject, &self), 1);
    EXPECT_EQ(self, u);
    EXPECT_EQ(u->getInterface(kInterfaceObjectType, &self), 0) << "made without a type object";
    EXPECT_EQ(u->getInterface(kInterfaceView, &self), 0);
    EXPECT_EQ(u->getInterface(kInterfaceNetworkObject, &self), 1);
}

TEST_F(StaticUnitTest, WhereTheWorldGivesNoGroundOrientationTheUnitStandsUprightOnItsHeading) {
    // Must be switched off before the unit is made, because the orientation is asked for during
    // set-up. The record's heading of 0.5 then has to come through alone, with no pitch or roll.
    wld.answersGroundOrientation = false;
    StaticGroundUnit* u = unit("RADAR", DVec3{100.0, 200.0, 0.0}, 0.5f);
    EXPECT_NEAR(u->body.angles.x, 0.0f, 1e-5f);
    EXPECT_NEAR(u->body.angles.y, 0.5f, 1e-5f);
    EXPECT_NEAR(u->body.angles.z, 0.0f, 1e-5f);
    EXPECT_NEAR(u->body.orientation.up.z, 1.0f, 1e-5f);
}

TEST_F(StaticUnitTest, OnceItHasFiredItIsSeenFourTimesAsFar) {
    StaticGroundUnit* u = unit("GUN", DVec3{0.0, 0.0, 0.0});
    EXPECT_FLOAT_EQ(u->getVisibleDistance(), 4000.0f);
    // Two flags with different lives: kLinkFiredThisStep lasts until the next weapon step, while
    // kLinkHasFired stays and carries the factor of four, 4,000 m to 16,000 m.
    u->linksRecord.flags |= kLinkFiredThisStep | kLinkHasFired;
    EXPECT_FLOAT_EQ(u->getVisibleDistance(), 16000.0f);
    u->ai.setActive(0);
    u->update(0.1f);
    EXPECT_EQ(u->linksRecord.flags & kLinkFiredThisStep, 0u) << "cleared by the weapon step";
    EXPECT_FLOAT_EQ(u->getVisibleDistance(), 16000.0f) << "for good";
}

TEST_F(StaticUnitTest, ARoundAlongASegmentMeetsTheHighestComponentFirst) {
    // The turret (Guns, centre 1.7 m, strength 2.4 x 4.5 x 1.4 x 60 = 907) before the carriage
    // (centre 0.5 m, 3.2 x 5 x 1 x 60 = 960). A round of 10,000 straight down through both, every roll
    // at 99 % of its range: the turret takes 990 and falls, the carriage 900 of the 9,093 left and
    // stands (in index order it would be the other way round).
    struct Case {
        ObjectFlags side;
        double x;
    };
    // The owner's unit and a remote copy go through the same hit and must end up the same, since
    // neither sends the result to the other.
    for (const Case c : {Case{kNetObject, 0.0}, Case{kRemoteObject, 50.0}}) {
        StaticGroundUnit* u = unit("GUN", DVec3{c.x, 0.0, 0.0}, 0.0f, kGround | kEnemy | c.side);
        EXPECT_EQ(u->type->componentOrder[0], 1);
        EXPECT_EQ(u->type->componentOrder[1], 0);
        testkit::StraightFlyer* shooter = flyer(DVec3{c.x, 50.0, 10.0}, Vec3{0.0f, 0.0f, 0.0f});
        rnd.whenEmpty = 0.99f;
        // The segment runs 1 m beside the centre line. The narrowest side of the two boxes is 2.4
        // m, so it is still inside both, and it starts above the turret and ends below the ground.
        const double top[3] = {c.x + 1.0, 0.0, 10.0}, bottom[3] = {c.x + 1.0, 0.0, -1.0};
        u->applyHit(top, bottom, 1e4f, shooter->getObjectID(), 3);
        EXPECT_EQ(u->component(1)->isAlive(), 0) << "the turret first";
        EXPECT_EQ(u->component(0)->isAlive(), 1);
        // The turret uses up its own 907.2 of the round, which leaves 9,092.8. A tenth of that at
        // the 99 % roll is 900.2, so about 59.8 of the carriage's 960 remains.
        EXPECT_NEAR(u->component(0)->strength, 960.0f - 0.99f * 0.1f * (1e4f - 907.2f), 0.5f);
        EXPECT_GE(u->state.damageState, 1);
        EXPECT_EQ(u->attacker, shooter->getObjectID());
        EXPECT_EQ(u->attackerWeapon, 3);
    }
    EXPECT_TRUE(net.objectMessages.empty()) << "applied on owner and copy alike, nothing sent";
}

TEST_F(StaticUnitTest, KilledByABlastItLeavesItsWreckAndReportsOneKill) {
    StaticGroundUnit* u = unit("RADAR", DVec3{300.0, 400.0, 0.0}, 0.25f);
    testkit::StraightFlyer* bomber = flyer(DVec3{300.0, 400.0, 100.0}, Vec3{0.0f, 0.0f, 0.0f});
    rnd.whenEmpty = 0.99f;
    const double at[3] = {300.0, 400.0, 1.0};
    u->applyBlast(at, 1e9f, 400.0f, bomber->getObjectID(), 9, 0);
    // The updates carry the unit to damage state 5. The limit of five steps keeps a unit that
    // never gets there from hanging the test; the assertion after the loop reports it.
    for (int i = 0; i < 5 && u->state.damageState < 5; ++i) u->update(0.1f);
    ASSERT_EQ(u->state.damageState, 5) << "exploded";
    EXPECT_EQ(u->isRemovable(), 1);
    ASSERT_EQ(wrecks.size(), 1u) << "the wreck of its destroyed model";
    EXPECT_EQ(wrecks[0].wreckType, -1);
    EXPECT_EQ(wrecks[0].model, static_cast<int32_t>(gfx.modelNames.size()) - 1);
    EXPECT_DOUBLE_EQ(wrecks[0].position[0], 300.0);
    EXPECT_DOUBLE_EQ(wrecks[0].position[1], 400.0);
    // Index 4 of the flat orientation is the y of the forward vector, so the wreck has to lie on
    // the heading of 0.25 that the unit had.
    EXPECT_FLOAT_EQ(wrecks[0].orientation[4], u->body.orientation.forward.y);
    int blazes = 0;
    // Type 0 is Blaze, and the exact x of 300 picks out effects placed at the unit itself; effects
    // elsewhere or of another type do not count.
    for (const auto& s : pts.effectStarts()) blazes += s.type == 0 && s.record.position[0] == 300.0;
    EXPECT_EQ(blazes, 1) << "the destruction effect at the unit";
    ASSERT_EQ(eventsOfKind(4), 1);
    const MissionEvent& kill = msn.events.back();
    // In a kill event the object is the killer and the other is the victim. The value is the
    // weapon number given to applyBlast, here 9.
    EXPECT_EQ(kill.object, bomber->getObjectID());
    EXPECT_EQ(kill.other, u->getObjectID());
    EXPECT_EQ(kill.value, 9);
    // Asked a second time on purpose: the object list may repeat the question, and the answer must
    // not add another kill or another wreck.
    EXPECT_EQ(u->isRemovable(), 1);
    EXPECT_EQ(eventsOfKind(4), 1) << "reported once";
    EXPECT_EQ(wrecks.size(), 1u);
}

TEST_F(StaticUnitTest, AUnitRemovedWhileInactiveLeavesNoWreck) {
    StaticGroundUnit* u = unit("RADAR", DVec3{0.0, 0.0, 0.0});
    u->setActive(0);
    // The same damage state as in the kill test, set by hand after the unit was switched off, so
    // being inactive is what makes the difference.
    u->state.damageState = 5;
    EXPECT_EQ(u->isRemovable(), 1);
    EXPECT_TRUE(wrecks.empty());
    EXPECT_TRUE(pts.effectStarts().empty());
}

}  // namespace
}  // namespace groundtest
