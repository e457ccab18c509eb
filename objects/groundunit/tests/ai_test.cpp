// The ground unit's AI: state entries, the decisions by state, the engagement rules (weapon
// available, track needed, contacts that are the defended or attacked object), the order dispatcher
// and the attack order's renewal. The decisions are called directly; the RND script decides the
// chances (a draw of f gives rndRandomInt(100) = 100 f, and a chance of p passes when p is at
// least that).
#include "objects/groundunit/tests/unit_fixture.h"

namespace groundtest {
namespace {

class GroundAITest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        types({{"GUN", kGunType}, {"OPTICS", kOpticsType}});
    }
    // A unit whose AI does not think on its own (the tests call its operations).
    StaticGroundUnit* gun(const char* type = "GUN") {
        StaticGroundUnit* u = unit(type, DVec3{0.0, 0.0, 0.0});
        u->ai.setActive(0);
        return u;
    }
    // The contact handed to the sensor as a radar track of the given state.
    static void contact(StaticGroundUnit* u, GameObject* object, int32_t track) {
        u->sensor.mode = kSensorSearchAndTrack;
        u->sensor.contact = object;
        u->sensor.trackState = track;
    }
};

TEST_F(GroundAITest, StatesAreEnteredByTheirEntries) {
    struct Case {
        int32_t from;
        int32_t to;
        bool withParam;
        int32_t result;
        int32_t state;      // after
        bool thirdIsParam;  // the third target is the parameter's object
        int32_t mode;       // the sensor's
        int16_t enabled;    // the weapons'
    };
    const Case cases[] = {
        {0, 0, false, 0, 0, false, kSensorOff, 0},  // the current state
        {0, 7, false, 0, 0, false, kSensorOff, 0},  // beyond 6
        {0, -1, false, 0, 0, false, kSensorOff, 0},
        {0, 2, false, 0, 0, false, kSensorSearchAndTrack, 1},  // no object: not entered
        {0, 2, true, 1, 2, true, kSensorSearchAndTrack, 1},
        {0, 4, false, 1, 4, false, kSensorSearchAndTrack, 1},
        {0, 4, true, 1, 4, true, kSensorSearchAndTrack, 1},
        {0, 6, false, 0, 0, false, kSensorVisual, 1},
        {0, 6, true, 1, 6, true, kSensorOff, 0},  // sensors and weapons as they were
        {0, 1, false, 1, 1, false, kSensorSearchAndTrack, 1},
        {0, 3, false, 1, 3, false, kSensorSearchAndTrack, 1},
        {0, 5, false, 1, 5, false, kSensorSearchAndTrack, 1},
        {5, 0, false, 1, 0, false, kSensorVisual, 1},
    };
    for (const Case& c : cases) {
        reset();
        StaticGroundUnit* u = gun();
        testkit::StraightFlyer* f = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
        if (c.from != 0) {
            ASSERT_EQ(u->ai.giveOrder(c.from, kNoObject), 1);
        }
        const ObjectHandle param = c.withParam ? f->getObjectID() : kNoObject;
        EXPECT_EQ(u->ai.giveOrder(c.to, param), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ(u->ai.state(), c.state) << c.from << " -> " << c.to;
        EXPECT_EQ(u->ai.thirdTargetId(), c.thirdIsParam ? f->getObjectID() : kNoObject)
            << c.from << " -> " << c.to;
        EXPECT_EQ(u->sensor.mode, c.mode) << c.from << " -> " << c.to;
        EXPECT_EQ(u->weapons.enabled, c.enabled) << c.from << " -> " << c.to;
    }
}

TEST_F(GroundAITest, WithoutRouteOrGroupTheFirstDecisionMakesTheUnitActive) {
    StaticGroundUnit* u = gun();
    EXPECT_EQ(u->ai.state(), 0);
    u->ai.decide();
    EXPECT_EQ(u->ai.state(), 5);
    // State 5 without a target stops at every step, which asks the idle turret for nothing new.
    u->weapons.newAim = 0;
    u->ai.step();
    EXPECT_EQ(u->ai.order(), kGroundOrderNone);
    EXPECT_EQ(u->weapons.newAim, 0);
    // The unit's own order interface answers its state and writes no parameter.
    int32_t param = 1234;
    EXPECT_EQ(u->getOrder(&param), 5);
    EXPECT_EQ(param, 1234);
}

TEST_F(GroundAITest, AContactIsEngagedOnlyWithAWeaponAvailable) {
    struct Case {
        const char* what;
        uint32_t flags;  // since the last decision
        int32_t track;   // of the contact
        int32_t needTrack;
        int32_t result;
    };
    const Case cases[] = {
        {"no weapon", 0, kTrackTracking, 0, 0},
        {"a gun", kAIGunAvailable, kTrackSearching, 0, 1},
        {"a missile", kAIMissileReady, kTrackSearching, 0, 1},
        {"a gun, a track needed, only searching", kAIGunAvailable, kTrackSearching, 1, 0},
        {"a gun, a track needed, acquiring", kAIGunAvailable, kTrackAcquiring, 1, 1},
    };
    for (const Case& c : cases) {
        reset();
        StaticGroundUnit* u = gun();
        testkit::StraightFlyer* f = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
        contact(u, f, c.track);
        u->ai.clearStateBits(0xFFFFFFFFu);
        u->ai.addStateBits(c.flags);
        EXPECT_EQ(u->ai.engageContact(c.needTrack), c.result) << c.what;
        EXPECT_EQ(u->ai.order(), c.result ? kGroundOrderAttack : kGroundOrderNone) << c.what;
        EXPECT_EQ(u->weapons.target, c.result ? f : nullptr) << c.what;
    }
}

TEST_F(GroundAITest, StateTwoAttacksItsObjectOrAnArmedContactElseStops) {
    struct Case {
        const char* what;
        bool contactIsThird;
        uint32_t flags;
        int32_t order;
        bool attacksThird;
    };
    const Case cases[] = {
        {"the contact is the object given: attacked, even without a weapon", true, 0, kGroundOrderAttack,
         true},
        {"another contact, a gun available: that one", false, kAIGunAvailable, kGroundOrderAttack, false},
        {"another contact, no weapon: stop", false, 0, kGroundOrderNone, false},
    };
    for (const Case& c : cases) {
        reset();
        StaticGroundUnit* u = gun();
        testkit::StraightFlyer* given = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
        testkit::StraightFlyer* other = flyer(DVec3{500.0, 1500.0, 400.0}, Vec3{0.0f, 0.0f, 0.0f});
        ASSERT_EQ(u->ai.giveOrder(2, given->getObjectID()), 1);
        contact(u, c.contactIsThird ? given : other, kTrackTracking);
        u->ai.clearStateBits(0xFFFFFFFFu);
        u->ai.addStateBits(c.flags);
        u->ai.decideState2();
        EXPECT_EQ(u->ai.order(), c.order) << c.what;
        GameObject* attacked = c.order != kGroundOrderAttack ? nullptr : (c.attacksThird ? given : other);
        EXPECT_EQ(u->ai.targetObject(), attacked) << c.what;
    }
}

TEST_F(GroundAITest, InStateSixAContactIsAttackedOnTwoChancesOfItsScore) {
    // Abeam at 2 km, flying nowhere: the attack score is the range term 100 (1 - 2000^2 / 3500^2),
    // truncated: 67.
    struct Case {
        float first;
        float second;
        bool attacks;
    };
    for (const Case c : {Case{0.5f, 0.5f, true}, Case{0.5f, 0.8f, false}, Case{0.8f, 0.5f, false}}) {
        reset();
        StaticGroundUnit* u = gun();
        testkit::StraightFlyer* f = flyer(DVec3{2000.0, 0.0, 0.0}, Vec3{0.0f, 0.0f, 0.0f});
        f->position.z = u->body.position.z;
        EXPECT_EQ(u->ai.scoreTarget(f), 67);
        contact(u, f, kTrackTracking);
        rnd.push({c.first, c.second});
        rnd.whenEmpty = 0.99f;
        u->ai.decideState6();
        EXPECT_EQ(u->ai.order() == kGroundOrderAttack, c.attacks) << c.first << " " << c.second;
    }
}

TEST_F(GroundAITest, AnAttackIsRenewedAtEveryDecisionUntilTheTargetCannotBeEngaged) {
    StaticGroundUnit* u = gun("OPTICS");  // optics only: a target is engaged while it is in sight
    u->ai.giveOrder(5, kNoObject);
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(u->ai.dispatchOrder(kGroundOrderAttack, f->getObjectID()), 1);
    EXPECT_EQ(u->ai.orderActive(), 1);
    EXPECT_EQ(u->weapons.target, f);
    // A burst took back the order; the next decision gives it again.
    u->weapons.orderTarget = 0;
    u->ai.decide();
    EXPECT_EQ(u->weapons.orderTarget, 1);
    EXPECT_EQ(u->ai.order(), kGroundOrderAttack);
    // Out of sight (beyond VisualRange 3000): the order becomes a stop.
    f->position.y = 5000.0;
    u->ai.decide();
    EXPECT_EQ(u->ai.order(), kGroundOrderNone);
    EXPECT_EQ(u->ai.orderActive(), 0);
    EXPECT_EQ(u->weapons.target, nullptr);
    EXPECT_EQ(u->ai.targetObject(), nullptr);
}

TEST_F(GroundAITest, TheDispatcherKnowsItsOrders) {
    struct Case {
        int32_t order;
        int32_t result;
        int32_t current;  // the order afterwards
    };
    // A static unit halts, follows and disengages by stopping; 0, 4 and unknown orders stop with 0.
    const Case cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {6, 1, 6},  {7, 1, 7}, {8, 1, 8},
                          {0, 0, 0}, {4, 0, 0}, {9, 0, 0}, {-3, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        reset();
        StaticGroundUnit* u = gun();
        EXPECT_EQ(u->ai.dispatchOrder(c.order, kNoObject), c.result) << c.order;
        EXPECT_EQ(u->ai.order(), c.current) << c.order;
        EXPECT_EQ(u->ai.orderActive(), 0);
    }
}

TEST_F(GroundAITest, DefendingAnObjectMeansAttackingWhatThreatensIt) {
    StaticGroundUnit* u = gun();
    StaticGroundUnit* ward = unit("OPTICS", DVec3{100.0, 0.0, 0.0});
    ward->ai.setActive(0);
    testkit::StraightFlyer* attacker = flyer(DVec3{100.0, -1500.0, 300.0}, Vec3{0.0f, 100.0f, 0.0f});
    ASSERT_EQ(u->ai.giveOrder(4, ward->getObjectID()), 1);
    // Nothing threatens the ward: nothing happens.
    EXPECT_EQ(u->ai.decideState4(), 0);
    // Its AI's second target is the attacker (a threat it was told of): attack it.
    ASSERT_EQ(ward->ai.setSecondTarget(attacker->getObjectID()), 1);
    contact(u, attacker, kTrackTracking);
    EXPECT_EQ(u->ai.decideState4(), 1);
    EXPECT_EQ(u->ai.targetObject(), attacker);
}

}  // namespace
}  // namespace groundtest
