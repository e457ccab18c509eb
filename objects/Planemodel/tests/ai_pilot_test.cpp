// The AI pilot on test hosts: its set-up, the steering laws with known gains, the orders and the
// decision loop with a route group double, the requests, the radio calls and the enemy search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/Planemodel/tests/ai_pilot_fixture.h"

namespace planetest {
namespace {

TEST_F(AIPilotTest, SetUpPicksTheSkillRowTheIntervalAndTheFirstAction) {
    startPilots();
    PilotHost& plain = host(0);
    EXPECT_EQ(plain.pilot.skillLevel(), 2) << "no creation parameters: Regular";
    EXPECT_FLOAT_EQ(plain.pilot.skill()->safeAltitude, 222.0f);
    EXPECT_FLOAT_EQ(plain.pilot.thinkInterval(), 2.0f);
    EXPECT_EQ(plain.pilot.action(), kActionLevelFlight);
    EXPECT_FLOAT_EQ(plain.pilot.desiredAltitude, 2000.0f) << "level flight holds the start height";
    EXPECT_FLOAT_EQ(plain.pilot.desiredSpeed, 200.0f);
    EXPECT_EQ(plain.pilot.pendingCalls, kCallFuel | kCallHit);

    const struct {
        int32_t level;
        int32_t row;
        float safeAltitude;
        float maxPitchInput;
    } skills[] = {{-3, 0, 111.0f, 1.0f}, {0, 0, 111.0f, 1.0f}, {3, 3, 0.0f, 1.0f}, {7, 4, 999.0f, 1.0f}};
    for (const auto& c : skills) {
        SkillLink link(c.level);
        PilotHost& h = hosts[1];
        h.state.creator = &link;
        h.start(nullptr);
        EXPECT_EQ(h.pilot.skillLevel(), c.row) << c.level;
        EXPECT_FLOAT_EQ(h.pilot.skill()->safeAltitude, c.safeAltitude) << c.level;
        EXPECT_FLOAT_EQ(h.pilot.skill()->maxPitchInput, c.maxPitchInput) << c.level;
        EXPECT_FLOAT_EQ(h.pilot.thinkInterval(), 2.0f) << "half the creator's 4 s";
        h.state.creator = nullptr;
    }

    // On the ground: waiting for take-off where it stands.
    PilotHost& ground = hosts[2];
    ground.flight.flags = kFlightOnGround;
    ground.state.heading = 1.5f;
    ground.start(nullptr, 12.0);
    EXPECT_EQ(ground.pilot.action(), kActionWaitTakeOff);
    EXPECT_DOUBLE_EQ(ground.pilot.destination[2], 12.0);
    EXPECT_FLOAT_EQ(ground.pilot.desiredHeading, 1.5f);
}

TEST_F(AIPilotTest, ActionsWithoutAStartFlyLevelAndTheTriggerIsReleasedWithinTheControls) {
    startPilots();
    PilotHost& h = host(0);
    h.controls[kInputGunTrigger] = 1.0f;
    const int32_t actions[] = {kActionExtend, kActionOrbitPosition, kActionCarrierTakeOff, 99, -5};
    for (int32_t action : actions) {
        EXPECT_EQ(h.pilot.beginAction(action, nullptr), 0) << action;
        EXPECT_EQ(h.pilot.action(), kActionLevelFlight) << action;
        EXPECT_STREQ(aiActionName(h.pilot.action()), "LEVEL_FLIGHT");
    }
    EXPECT_EQ(h.controls[kInputGunTrigger], 0.0f);
    EXPECT_EQ(aiActionName(47), nullptr);
    EXPECT_STREQ(aiActionName(46), "FAC");

    // Fewer control values than the trigger's index: nothing is written past them.
    h.flight.controlCount = 4;
    h.controls[kInputGunTrigger] = 7.0f;
    h.pilot.beginAction(kActionLevelFlight, nullptr);
    EXPECT_EQ(h.controls[kInputGunTrigger], 7.0f);
}

TEST_F(AIPilotTest, HeadingLawBankLimitsAndPitchCoupling) {
    startPilots();
    PilotHost& h = host(0);
    const struct {
        float errorDeg;
        float height;
        float rollDeg;  // the aircraft's bank
        float rollInput;
        float pitchInput;  // from 1.0
    } cases[] = {
        {3.0f, 2000.0f, 0.0f, 10.0f * kDeg, 1.0f},                      // 10 degrees at most, no coupling
        {30.0f, 2000.0f, 0.0f, 60.0f * kDeg, 1.0f},                     // twice the error
        {90.0f, 2000.0f, 0.0f, 70.0f * kDeg, 1.0f},                     // the pilot's bank limit
        {3.0f, 100.0f, 0.0f, 0.4f * 10.0f * kDeg, 1.0f},                // 40 % at 100 m
        {30.0f, 100.0f, 0.0f, 0.4f * 60.0f * kDeg, 1.0f},               //
        {30.0f, 2000.0f, 20.0f, 40.0f * kDeg, std::cos(20.0f * kDeg)},  // banked into the turn
        {3.0f, 2000.0f, 20.0f, -10.0f * kDeg, 1.0f},                    // no coupling inside 5 degrees
    };
    for (const auto& c : cases) {
        h.body.setAngles(Vec3{0.0f, 0.0f, c.rollDeg * kDeg});
        h.flight.heightAboveGround = c.height;
        h.pilot.lastHeadingError = c.errorDeg * kDeg;  // no rate term
        h.controls[kInputPitch] = 1.0f;
        h.pilot.steerHeading(c.errorDeg * kDeg);
        EXPECT_NEAR(h.controls[kInputRoll], c.rollInput, 1e-4f) << c.errorDeg << " " << c.height;
        EXPECT_NEAR(h.controls[kInputPitch], c.pitchInput, 1e-4f) << c.errorDeg << " " << c.rollDeg;
    }
    // At 100 m no more than 10 degrees nose down; 90 at altitude.
    h.flight.heightAboveGround = 100.0f;
    EXPECT_NEAR(h.pilot.clampPitch(-1.0f), -10.0f * kDeg, 1e-6f);
    EXPECT_NEAR(h.pilot.clampRoll(3.0f), 1.5707964f, 1e-6f);
    h.flight.heightAboveGround = 2000.0f;
    EXPECT_NEAR(h.pilot.clampPitch(-3.0f), -1.5707964f, 1e-6f);
}

TEST_F(AIPilotTest, HeadingAssistTurnsOneDegreeASecondWithTheAileronsSaturated) {
    startPilots();
    PilotHost& h = host(0);
    for (int i = 0; i < 20; ++i) {
        h.pilot.steerHeading(179.9f * kDeg - h.body.angles.y);
        EXPECT_NEAR(h.controls[kInputRoll], 70.0f * kDeg, 1e-5f);
    }
    EXPECT_NEAR(h.body.angles.y, 2.0f * kDeg, 1e-5f) << "2 s of simulated time";
}

TEST_F(AIPilotTest, ThrottleLawBandDryLimitAndPitchLimits) {
    startPilots();
    PilotHost& h = host(0);
    h.pilot.maxThrottle = 1.0f;
    const struct {
        float throttle;
        float speedError;
        float expected;
    } cases[] = {
        {0.5f, 2.0f, 0.54f},  {0.5f, 1.0f, 0.5f}, {0.5f, -1.0f, 0.5f},  // 2.5 knots band
        {0.8f, 20.0f, 0.85f},                                           // dry limit below 50 m/s
        {0.8f, 60.0f, 1.0f},                                            // full throttle beyond
        {0.1f, -40.0f, 0.0f},                                           // never below idle
    };
    for (const auto& c : cases) {
        h.controls[kInputThrottle] = c.throttle;
        h.pilot.setThrottle(c.speedError);
        EXPECT_NEAR(h.controls[kInputThrottle], c.expected, 1e-5f) << c.throttle << " " << c.speedError;
    }
    // With an afterburner the dry limit is 0.65.
    h.type.systemFlags = kTypeAfterburner;
    h.controls[kInputThrottle] = 0.8f;
    h.pilot.setThrottle(20.0f);
    EXPECT_NEAR(h.controls[kInputThrottle], 0.65f, 1e-6f);

    // A stall fraction of 0.4 leaves at most 0.6 of pull; in combat the skill's limit holds.
    h.flight.stallFraction = 0.4f;
    h.controls[kInputPitch] = 1.0f;
    h.pilot.limitControls();
    EXPECT_FLOAT_EQ(h.controls[kInputPitch], 0.6f);
    h.flight.stallFraction = 0.0f;
    h.pilot.engaged = 1;
    h.controls[kInputPitch] = -1.0f;
    h.pilot.limitControls();
    EXPECT_FLOAT_EQ(h.controls[kInputPitch], -0.8f);
}

TEST_F(AIPilotTest, NonFiniteValuesNeverReachTheControls) {
    startPilots();
    PilotHost& h = host(0);
    // A step without time: no rate term.
    h.flight.inverseStepTime = 0.0f;
    h.pilot.lastHeadingError = 0.5f;
    h.pilot.steerHeading(2.0f * kDeg);
    EXPECT_NEAR(h.controls[kInputRoll], 0.5f * 10.0f * 2.0f * kDeg, 1e-5f);
    h.flight.inverseStepTime = INFINITY;
    h.pilot.steerHeadingCombat(2.0f * kDeg, 0.0f);
    h.pilot.limitControls();
    EXPECT_TRUE(std::isfinite(h.controls[kInputRoll]));
    // A heading error that is no number: the inputs go to 0 and the heading stays.
    const float heading = h.body.angles.y;
    h.pilot.steerHeading(NAN);
    h.pilot.setThrottle(NAN);
    h.controls[kInputPitch] = NAN;
    h.pilot.limitControls();
    for (int i : {kInputPitch, kInputRoll, kInputThrottle}) EXPECT_EQ(h.controls[i], 0.0f) << i;
    EXPECT_EQ(h.body.angles.y, heading);
}

TEST_F(AIPilotTest, OrdersAreGivenOnceAndRefusedOnceDestroyed) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, 0.0, 10000.0, 2000.0);
    group.add(0, 10000.0, 10000.0, 2000.0);
    PilotHost& h = host(0, &group);
    EXPECT_EQ(h.pilot.giveOrder(3, 0), 1);
    EXPECT_EQ(h.pilot.giveOrder(3, 0), 0) << "the same order again";
    EXPECT_EQ(std::count(group.requests.begin(), group.requests.end(), 8), 1) << "the handler ran once";
    EXPECT_EQ(h.pilot.giveOrder(1, 0), 1);
    EXPECT_EQ(h.pilot.giveOrder(1, 0), 0);
    EXPECT_EQ(h.pilot.giveOrder(0, 0), 1);
    EXPECT_EQ(h.pilot.giveOrder(0, 0), 1) << "order 0 always";
    for (int32_t order : {4, 7, 8, 11, 12, 16, -1}) EXPECT_EQ(h.pilot.giveOrder(order, 0), 0) << order;
    EXPECT_EQ(h.pilot.giveOrder(2, 0), 0) << "no air weapons";
    h.flight.weaponState = 0x8;
    EXPECT_EQ(h.pilot.giveOrder(2, 0), 1);

    h.state.damageState = 4;
    h.pilot.decide();
    EXPECT_EQ(h.pilot.action(), kActionDestroyed);
    for (int32_t order : {0, 1, 15}) EXPECT_EQ(h.pilot.giveOrder(order, 0), 0) << order;
    ObjectHandle id = objectHandleMake(1, 0);
    EXPECT_EQ(h.pilot.handleRequest(37, 0, &id), -1);
}

TEST_F(AIPilotTest, DecisionsFlyTheGroupsRouteAndAlternateWithOrderNone) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, 0.0, 10000.0, 3000.0);
    group.add(0, 10000.0, 10000.0, 2000.0);
    PilotHost& h = host(0, &group);
    h.pilot.decide();
    EXPECT_EQ(h.pilot.order(), 1);
    EXPECT_EQ(h.pilot.action(), kActionWaypoint);
    EXPECT_DOUBLE_EQ(h.pilot.destination[2], 3000.0);
    h.pilot.decide();
    EXPECT_EQ(h.pilot.order(), 0);
    EXPECT_EQ(h.pilot.action(), kActionWaypoint);
    // The gear goes up and the flaps in after each decision in the air.
    EXPECT_TRUE(h.sent(16) && h.sent(17));
    // Without a group the route cannot begin: level flight.
    PilotHost& lone = host(1);
    lone.pilot.decide();
    EXPECT_EQ(lone.pilot.action(), kActionLevelFlight);
}

TEST_F(AIPilotTest, AWingmanLosingItsLeaderDecidesAtOnce) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, 0.0, 10000.0, 2000.0);
    group.add(0, 10000.0, 10000.0, 2000.0);
    group.add(8, 20000.0, 10000.0, 500.0);
    group.add(9, 25000.0, 10000.0, 0.0);
    for (int variant = 0; variant < 2; ++variant) {
        PilotHost& leader = host(0, &group);
        PilotHost& wingman = host(1, &group);
        wingman.pilot.setWaypointSource(objectHandleMake(3, 0));
        ASSERT_EQ(wingman.pilot.routeSource(), &leader);
        EXPECT_TRUE(leader.sent(3)) << "the new leader hears of its wingman";
        wingman.pilot.dropLostObjects();
        ASSERT_EQ(wingman.pilot.routeSource(), &leader) << "nothing to drop yet";
        if (variant == 0)
            leader.state.damageState = 3;
        else
            ASSERT_EQ(leader.pilot.giveOrder(13, 0), 1);
        wingman.pilot.dropLostObjects();
        EXPECT_EQ(wingman.pilot.routeSource(), nullptr) << variant;
        EXPECT_GT(wingman.pilot.thinkTimer(), wingman.pilot.thinkInterval()) << variant;
        leader.state.damageState = 0;
    }
}

TEST_F(AIPilotTest, RequestsRadioCallsAndLights) {
    startPilots();
    PilotHost& h = host(0);
    EXPECT_EQ(h.pilot.handleRequest(35, 0, nullptr), 0);
    EXPECT_EQ(h.pilot.releaseCounter, 0);
    EXPECT_EQ(h.pilot.handleRequest(34, 0, nullptr), 1);
    EXPECT_EQ(h.pilot.handleRequest(35, 0, nullptr), 1);
    EXPECT_EQ(h.pilot.releaseCounter, 0);
    // Requests that read through b refuse a null b.
    const struct {
        int32_t request;
        int32_t result;
    } nulls[] = {{32, 0}, {33, 0}, {37, 1}, {56, 0}, {3, 0}};
    for (const auto& c : nulls)
        EXPECT_EQ(h.pilot.handleRequest(c.request, 0, nullptr), c.result) << c.request;
    double point[3] = {5.0, 6.0, 7.0};
    h.pilot.handleRequest(32, 0, point);
    EXPECT_DOUBLE_EQ(h.pilot.destination[1], 6.0);
    EXPECT_EQ(h.pilot.handleRequest(58, 0, nullptr), h.pilot.action());
    EXPECT_EQ(h.pilot.handleRequest(54, 0, nullptr), kNoObject) << "no group";
    EXPECT_EQ(h.pilot.handleRequest(99, 0, nullptr), 0);
    EXPECT_EQ(h.pilot.handleRequest(42, 0, nullptr), 1);
    EXPECT_EQ(h.pilot.handleRequest(43, 0, nullptr), 1) << "returning to base";

    // Radio: 4 does nothing, 48 once while friendly to the player.
    msn.relationsToPlayer[h.getObjectID()] = 1;
    msn.calls.clear();
    h.pilot.makeRadioCall(4);
    EXPECT_TRUE(msn.calls.empty());
    h.pilot.makeRadioCall(61);
    h.pilot.makeRadioCall(61);
    EXPECT_EQ(std::count(msn.calls.begin(), msn.calls.end(), "msnRadioCall"), 2) << "86 then 61, once";

    // Lights on the ground in the dark after every decision.
    PilotHost& ground = hosts[1];
    ground.flight.flags = 0;
    ground.start(nullptr, 10.0);
    for (float light : {0.3f, 0.2f}) {
        aircraftModule().lightLevel = light;
        ground.requests.clear();
        ground.pilot.afterDecision();
        EXPECT_EQ(ground.sent(27), light < 0.25f) << light;
    }
}

TEST_F(AIPilotTest, SearchRunsOnTheFifthCallAndScoresAspectAndRange) {
    startPilots();
    PilotHost& h = host(0);
    candidate(0, 0.0, 2000.0);
    for (int call = 1; call <= 4; ++call) {
        h.pilot.searchEnemies();
        EXPECT_EQ(h.pilot.getTargetID(), kNoObject) << call;
    }
    h.pilot.searchEnemies();
    EXPECT_EQ(h.pilot.getTargetID(), objectHandleMake(1, 0)) << "the fifth call searches";
    EXPECT_FLOAT_EQ(aiSearchTimer(), 0.0f);

    const struct {
        double x, y;
        int32_t score;
    } scores[] = {{0.0, 2000.0, 175}, {0.0, -2000.0, 125}, {0.0, 8000.0, 99}};
    for (const auto& c : scores) {
        h.pilot.clearTarget();
        flyers[0].position = DVec3{kX + c.x, kY + c.y, 2000.0};
        aiSearchTimer() = kSearchTimerThreshold;
        h.pilot.searchEnemies();
        EXPECT_EQ(enemySearchRecord().bestScore, c.score) << c.y;
        EXPECT_EQ(h.pilot.getTargetID(), objectHandleMake(1, 0)) << c.y;
    }
}

TEST_F(AIPilotTest, SearchNeverTakesDisabledOrHiddenCandidatesAndForgetsAFriendlySecondTarget) {
    startPilots();
    PilotHost& h = host(0);
    testkit::StraightFlyer& c = candidate(0, 0.0, 3000.0);
    const struct {
        int damage;
        int32_t clear;
        bool taken;
    } cases[] = {{3, 1, false}, {4, 1, false}, {0, 0, false}, {2, 1, true}};
    for (const auto& k : cases) {
        h.pilot.clearTarget();
        c.damageState = k.damage;
        wld.lineOfSight = k.clear;
        aiSearchTimer() = kSearchTimerThreshold;
        h.pilot.searchEnemies();
        EXPECT_EQ(h.pilot.getTargetID() != kNoObject, k.taken) << k.damage << " " << k.clear;
    }
    // A friendly second target outside the searched groups is forgotten; a hostile one is taken.
    obj.add(objectHandleMake(1, 0), nullptr);
    testkit::StraightFlyer& other = flyers[1];
    other.position = DVec3{kX, kY + 1000.0, 2000.0};
    obj.add(objectHandleMake(5, 1), &other);
    for (int32_t relation : {1, 0}) {
        h.pilot.clearTarget();
        msn.relations[{objectHandleMake(5, 1), h.getObjectID()}] = relation;
        ASSERT_EQ(h.pilot.setSecondTarget(objectHandleMake(5, 1)), 1);
        aiSearchTimer() = kSearchTimerThreshold;
        h.pilot.searchEnemies();
        if (relation == 1) {
            EXPECT_EQ(h.pilot.getSecondTargetID(), kNoObject);
            EXPECT_EQ(h.pilot.getTargetID(), kNoObject);
        } else {
            EXPECT_EQ(h.pilot.getTargetID(), objectHandleMake(5, 1));
        }
    }
}

TEST_F(AIPilotTest, TargetingZeroFindsAMissionTargetUpToFiftyKilometres) {
    for (int targeting : {0, 1}) {
        startPilots("[GameplayOptions]\nFlightModel=1\nTargeting=" + std::to_string(targeting) + "\n");
        PilotHost& h = host(0);
        testkit::StraightFlyer& far = candidate(0, 0.0, 30000.0);
        far.visibleDistance = 20000.0f;
        far.closeVisibleDistance = 12000.0f;
        aiSearchTimer() = kSearchTimerThreshold;
        h.pilot.searchEnemies();
        EXPECT_EQ(h.pilot.getTargetID() != kNoObject, targeting == 0) << targeting;
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
    }
}

// A wingman (host 1) on the leader (host 0), both facing +y at 2000 m and 200 m/s, its slot 40 m
// right and 40 m back; the wingman placed at an offset from the slot in the leader's frame.
class FormationTest : public AIPilotTest {
protected:
    void SetUp() override {
        AIPilotTest::SetUp();
        startPilots();
        PilotHost& l = host(0);
        l.forwardSpeed = 200.0f;
        l.state.forwardSpeed = 200.0f;
        PilotHost& w = host(1);
        w.state.forwardSpeed = 200.0f;
        w.type.flightControl.maxSpeedSL = 400.0f;
        w.pilot.setWaypointSource(objectHandleMake(3, 0));
        const float slot[3] = {40.0f, -40.0f, 0.0f};
        w.pilot.setVector(slot);
    }
    PilotHost& leader() { return hosts[0]; }
    PilotHost& wingman() { return hosts[1]; }
    void placeWingman(double right, double ahead, double up = 0.0) {
        wingman().body.position = DVec3{kX + 40.0 + right, kY - 40.0 + ahead, 2000.0 + up};
        wingman().flight.altitude = static_cast<float>(2000.0 + up);
    }
    float trueSpeed(float figure) { return figure / env.envGetDensityRatioRoot(wingman().flight.altitude); }
};

TEST_F(FormationTest, NearTheSlotTheLateralErrorBanksTheWingmanAndASettledOneLocks) {
    // Settled beside the leader (within two steps of travel), the bank demand is the lateral term
    // alone, shaped: -0.045 rad becomes -10 x 0.045^2.
    const struct {
        double right;
        float roll;
    } cases[] = {{8.0, -0.02025f}, {-8.0, 0.02025f}, {20.0, -0.5f}, {-20.0, 0.5f}, {3.0, 0.0f}};
    for (const auto& c : cases) {
        placeWingman(c.right, 0.0);
        ASSERT_EQ(wingman().pilot.beginAction(kActionFormation, nullptr), 1);
        ASSERT_EQ(wingman().pilot.action(), kActionFormation);
        EXPECT_EQ(wingman().pilot.waypointIndex(), -1);
        wingman().pilot.runAction();
        EXPECT_NEAR(wingman().pilot.desiredRoll, c.roll, 1e-5f) << c.right;
        EXPECT_EQ(wingman().pilot.getStateBits() & 1u, 1u) << "close formation, " << c.right;
        EXPECT_NEAR(wingman().pilot.formationOffset[0], static_cast<float>(-c.right), 1e-3f);
    }
}

// A leader banking towards the slot lowers it and moves it as far again along its fore-aft line (200 m
// per radian, at most 50 m; the slot 40 m back goes further back); banking away leaves it. The settled
// wingman's speed demand is the leader's speed, whatever the leader's bank.
TEST_F(FormationTest, ALeaderBankingTowardsTheSlotLowersItAndMovesItAlongItsLine) {
    objectModuleState().gravity = 9.81f;
    const struct {
        float leaderRoll;
        float altitude;
        float ahead;  // the slot's fore-aft error seen from the unmoved slot
    } cases[] = {{0.3f, 1950.0f, -50.0f}, {0.1f, 1980.0f, -20.0f}, {-0.3f, 2000.0f, 0.0f}};
    for (const auto& c : cases) {
        leader().body.setAngles(Vec3{0.0f, 0.0f, c.leaderRoll});
        placeWingman(0.0, 0.0);
        wingman().pilot.beginAction(kActionFormation, nullptr);
        wingman().pilot.runAction();
        EXPECT_NEAR(wingman().pilot.desiredAltitude, c.altitude, 1e-2f) << c.leaderRoll;
        EXPECT_NEAR(wingman().pilot.formationOffset[1], c.ahead, 1e-2f) << c.leaderRoll;
    }
    EXPECT_NEAR(wingman().pilot.desiredSpeed, 200.0f, 0.01f) << "settled, leader banked away";
}

// Settled (within two steps' travel, 40 m at 200 m/s in the fixture's 0.1 s steps) the wingman's
// demand is the leader's speed plus twice the speed term (ten times the speed difference), and with the
// slot behind 4 x the fore-aft error plus the speed term; its throttle stays within the dry limit,
// whatever it lost.
TEST_F(FormationTest, SettledTheWingmanHoldsTheLeadersSpeedWithinTheDryLimit) {
    const struct {
        double back;  // m behind the slot
        float speed;  // the wingman's, the leader's 200 m/s
        float demand;
    } cases[] = {
        {10.0, 200.0f, 200.0f},  // within the step's travel
        {24.0, 200.0f, 200.0f},  // 4 m lost, at the leader's speed
        {24.0, 196.0f, 280.0f},  // 4 m lost and 4 m/s slower
        {30.0, 200.0f, 200.0f},  // 10 m lost, at the leader's speed
        {30.0, 203.0f, 140.0f},  // 10 m lost, closing at 3 m/s
        {-5.0, 180.0f, 180.0f},  // 5 m ahead, 20 m/s slower: 4 x -5 + 10 x 20
    };
    for (const auto& c : cases) {
        placeWingman(0.0, -c.back);
        wingman().state.forwardSpeed = c.speed;
        ASSERT_EQ(wingman().pilot.beginAction(kActionFormation, nullptr), 1);
        wingman().pilot.runAction();
        EXPECT_EQ(wingman().pilot.getStateBits() & 1u, 1u) << c.back;
        EXPECT_NEAR(wingman().pilot.desiredSpeed, c.demand, 0.01f) << c.back << " m, " << c.speed << " m/s";
        EXPECT_FLOAT_EQ(wingman().pilot.maxThrottle, wingman().pilot.dryLimit())
            << c.back << " m, " << c.speed << " m/s";
    }
}

// A wingman taking up its slot tells its leader (request 3, naming itself): the leader so followed
// flies its route at 0.9 x the dry limit, so that the wingman has power to keep station; unfollowed,
// up to the dry limit.
TEST_F(FormationTest, AFollowedLeaderKeepsATenthOfItsPowerBack) {
    testkit::RouteGroup group;
    group.add(0, kX, kY + 10000.0, 2000.0);
    leader().start(&group);
    ASSERT_EQ(leader().pilot.beginAction(kActionWaypoint, nullptr), 1);
    EXPECT_FLOAT_EQ(leader().pilot.maxThrottle, leader().pilot.dryLimit());
    placeWingman(0.0, 0.0);
    ASSERT_EQ(wingman().pilot.beginAction(kActionFormation, nullptr), 1);
    EXPECT_TRUE(leader().sent(3));
    ASSERT_EQ(leader().pilot.beginAction(kActionWaypoint, nullptr), 1);
    EXPECT_FLOAT_EQ(leader().pilot.maxThrottle, 0.9f * leader().pilot.dryLimit());
}

// A followed leader flies its leg at the waypoint's own speed (here 150 m/s against a cruise speed of
// 250) while its wingman is more than 150 m off, so that the wingman can join, and at its cruise
// speed once the wingman is near; unfollowed, or with the waypoint faster, at its cruise speed.
TEST_F(FormationTest, AFollowedLeaderFliesTheLegsOwnSpeedUntilItsWingmanIsNear) {
    leader().type.flightControl.cruiseSpeed = 250.0f;
    const float factor = 1.0f / env.envGetDensityRatioRoot(2000.0f);
    for (float legSpeed : {150.0f, 300.0f}) {
        testkit::RouteGroup group;
        group.add(0, kX, kY + 10000.0, 2000.0, legSpeed);
        leader().start(&group);
        leader().flight.altitude = 2000.0f;
        ASSERT_EQ(leader().pilot.beginAction(kActionWaypoint, nullptr), 1);
        placeWingman(0.0, -1200.0);
        EXPECT_NEAR(leader().pilot.legSpeed(), 250.0f * factor, 0.01f) << "unfollowed";
        ASSERT_EQ(wingman().pilot.beginAction(kActionFormation, nullptr), 1);
        ASSERT_EQ(leader().pilot.beginAction(kActionWaypoint, nullptr), 1);
        EXPECT_NEAR(leader().pilot.legSpeed(), std::fmin(legSpeed, 250.0f) * factor, 0.01f) << legSpeed;
        placeWingman(0.0, 0.0);
        EXPECT_NEAR(leader().pilot.legSpeed(), 250.0f * factor, 0.01f) << legSpeed;
    }
}

TEST_F(FormationTest, ASettledBomberIsPlacedInItsSlotADamagedOneFliesToIt) {
    wingman().type.missionData.role = kRoleBomber;
    for (int damage : {0, 1}) {
        wingman().state.damageState = damage;
        placeWingman(6.0, -10.0);
        wingman().pilot.beginAction(kActionFormation, nullptr);
        wingman().pilot.runAction();
        const DVec3& p = wingman().body.position;
        if (damage == 0) {
            EXPECT_DOUBLE_EQ(p.x, kX + 40.0);
            EXPECT_DOUBLE_EQ(p.y, kY - 40.0);
        } else {
            EXPECT_DOUBLE_EQ(p.x, kX + 46.0);
            EXPECT_EQ(wingman().pilot.getStateBits() & 1u, 1u);
        }
    }
}

TEST_F(FormationTest, FarBehindTheSlotTheWingmanChasesAtFullThrottleOnlyWhenItMay) {
    // 1200 m straight behind: the true top speed plus the leader's, the throttle at the dry limit.
    placeWingman(0.0, -1200.0);
    wingman().pilot.beginAction(kActionFormation, nullptr);
    wingman().pilot.runAction();
    EXPECT_EQ(wingman().pilot.getStateBits() & 1u, 0u);
    EXPECT_NEAR(wingman().pilot.desiredSpeed, trueSpeed(400.0f) + 200.0f, 0.01f);
    EXPECT_FLOAT_EQ(wingman().pilot.maxThrottle, wingman().pilot.dryLimit());
    EXPECT_NEAR(wingman().pilot.maxPitch, 0.5235988f, 1e-6f);
    // 900 m behind, 600 m to the side (far by distance), slower than the leader plus 50 m/s: full.
    placeWingman(600.0, -900.0);
    wingman().pilot.beginAction(kActionFormation, nullptr);
    wingman().pilot.runAction();
    EXPECT_FLOAT_EQ(wingman().pilot.maxThrottle, 1.0f);
    // Ahead of its slot and far: slow, at the stall speed (level) and on the bearing to the slot.
    wingman().type.flightControl.stallSpeed = 80.0f;
    placeWingman(0.0, 1500.0);
    wingman().pilot.beginAction(kActionFormation, nullptr);
    wingman().pilot.runAction();
    EXPECT_NEAR(wingman().pilot.desiredSpeed, trueSpeed(80.0f), 0.01f);
    EXPECT_NEAR(std::fabs(mathWrapAngle(wingman().pilot.desiredHeading)), 3.14159f, 1e-3f);
    // Without a leader the wingman flies level.
    leader().setActive(0);
    wingman().pilot.dropLostObjects();
    wingman().pilot.runAction();
    EXPECT_EQ(wingman().pilot.action(), kActionLevelFlight);
}

// The route over a ridge: from a take-off point at 0 m a 10 km climb to 3000 m, a turn to the east, a
// turn back south-south-east and a descent to 400 m, the last kilometres over a ridge 500 m high.
TEST_F(AIPilotTest, APointMassFliesTheRouteWaypointByWaypoint) {
    startPilots("[GameplayOptions]\nFlightModel=1\nEnemySkill=2\n", kRouteSettings);
    const double ridgeY = kY + 3000.0;
    terrain.height = [&](double, double y) {
        const double d = std::fabs(y - ridgeY);
        return d < 2000.0 ? static_cast<float>(500.0 * (1.0 - d / 2000.0)) : 0.0f;
    };
    testkit::RouteGroup group;
    group.add(5, kX, kY, 0.0);
    group.add(0, kX, kY + 10000.0, 3000.0);
    group.add(0, kX + 8000.0, kY + 14000.0, 3000.0);
    group.add(0, kX + 12000.0, kY + 2000.0, 400.0);
    group.current = 1;
    PilotHost& h = host(0, &group);
    h.body.position = DVec3{kX, kY, 200.0};
    h.state.forwardSpeed = 200.0f;
    h.flight.altitude = 200.0f;
    h.flight.heightAboveGround = 200.0f;
    ASSERT_EQ(h.pilot.giveOrder(1, 0), 1);
    const float dt = 0.05f;
    h.state.stepTime = dt;
    h.flight.inverseStepTime = 1.0f / dt;
    double closest[4] = {1e9, 1e9, 1e9, 1e9};
    int reached = 0;  // waypoints reached, in order
    float worstProfile = 0.0f, worstSpeed = 0.0f, lowest = 1e9f;
    for (int i = 0; i < 20 * 240 && group.current < 4; ++i) {
        h.pilot.think();
        stepPointMass(h, terrain, dt);
        const double* p = &h.body.position.x;
        const int leg = group.current;
        const double dx = p[0] - group.route[leg].position[0], dy = p[1] - group.route[leg].position[1];
        closest[leg] = std::fmin(closest[leg], std::sqrt(dx * dx + dy * dy));
        // On the first leg, once settled: the altitude profile within 50 m, the speed within 5 m/s.
        if (leg == 1 && i > 20 * 15) {
            worstProfile = std::fmax(worstProfile, std::fabs(h.flight.altitude - h.pilot.desiredAltitude));
            worstSpeed = std::fmax(worstSpeed, std::fabs(h.state.forwardSpeed - h.pilot.desiredSpeed));
        }
        if (std::fabs(p[1] - (kY + 5000.0)) < 50.0 && leg == 1) {
            EXPECT_NEAR(h.pilot.desiredAltitude, 1575.0f, 20.0f) << "halfway up the first leg";
        }
        if (leg == 3) lowest = std::fmin(lowest, h.flight.heightAboveGround);
        if (group.follow(p) != 0) ++reached;
        if (leg == 3 && group.isWaypointReached(3, p) != 0) {
            ++reached;
            break;
        }
    }
    EXPECT_EQ(reached, 3) << "each waypoint passed within 300 m, in order, in 4 minutes";
    EXPECT_LT(worstProfile, 50.0f);
    EXPECT_LT(worstSpeed, 5.0f);
    EXPECT_GT(lowest, 166.67f) << "over the ridge";
    std::printf("route: closest %.0f %.0f %.0f m, profile %.1f m, speed %.2f m/s, lowest %.1f m\n",
                closest[1], closest[2], closest[3], worstProfile, worstSpeed, static_cast<double>(lowest));
}

// The leader flies a route with a right turn; its wingman, begun 600 m behind and 300 m left of its
// slot, joins and holds the slot. Errors on the straight legs are held to 15 m; those in the turn
// are reported.
TEST_F(AIPilotTest, APointMassWingmanJoinsAndHoldsItsSlot) {
    startPilots("[GameplayOptions]\nFlightModel=1\nEnemySkill=2\n", kRouteSettings);
    testkit::RouteGroup group;
    group.add(0, kX, kY, 2000.0);
    group.add(0, kX, kY + 30000.0, 2000.0, 200.0f, 1500.0f);
    group.add(0, kX + 30000.0, kY + 30000.0, 2000.0, 200.0f, 1500.0f);
    group.current = 1;
    PilotHost& lead = host(0, &group);
    PilotHost& wing = host(1);
    lead.type.flightControl.cruiseSpeed = 200.0f;
    const float slot[3] = {40.0f, -40.0f, 0.0f};
    wing.pilot.setWaypointSource(objectHandleMake(3, 0));
    wing.pilot.setVector(slot);
    wing.body.position = DVec3{kX + 40.0 - 300.0, kY - 40.0 - 600.0, 1900.0};
    wing.type.flightControl.maxSpeedSL = 300.0f;
    wing.type.flightControl.stallSpeed = 80.0f;
    wing.type.flightControl.climbSpeed = 150.0f;
    for (PilotHost* h : {&lead, &wing}) {
        h->state.forwardSpeed = 200.0f;
        h->flight.altitude = static_cast<float>(h->body.position.z);
        h->flight.heightAboveGround = h->flight.altitude;
    }
    ASSERT_EQ(lead.pilot.giveOrder(1, 0), 1);
    wing.pilot.forceThink();
    const float dt = 1.0f / 60.0f;
    for (PilotHost* h : {&lead, &wing}) {
        h->state.stepTime = dt;
        h->flight.inverseStepTime = 1.0f / dt;
    }
    float worstStraight = 0.0f, worstTurn = 0.0f, worstHeight = 0.0f;
    int joined = -1, lastTurn = -1;
    for (int i = 0; i < 60 * 300; ++i) {
        lead.pilot.think();
        wing.pilot.think();
        stepPointMass(lead, terrain, dt);
        stepPointMass(wing, terrain, dt);
        lead.forwardSpeed = lead.state.forwardSpeed;
        group.follow(&lead.body.position.x);
        const float psi = lead.body.angles.y;
        const double sx = std::cos(-psi) * 40.0 - std::sin(-psi) * -40.0;
        const double sy = std::sin(-psi) * 40.0 + std::cos(-psi) * -40.0;
        const double ex = lead.body.position.x + sx - wing.body.position.x;
        const double ey = lead.body.position.y + sy - wing.body.position.y;
        const auto error = static_cast<float>(std::sqrt(ex * ex + ey * ey));
        if (joined < 0 && error < 10.0f) joined = i;
        if (std::fabs(lead.body.angles.z) > 0.05f) lastTurn = i;
        if (joined < 0) continue;
        // In the turn and for the 40 s after it the wingman is still catching up (its slot is also
        // lowered and moved aft while the leader banks towards it).
        if (lastTurn >= 0 && i < lastTurn + 60 * 40) {
            worstTurn = std::fmax(worstTurn, error);
            continue;
        }
        worstStraight = std::fmax(worstStraight, error);
        const auto height = static_cast<float>(lead.body.position.z - wing.body.position.z);
        worstHeight = std::fmax(worstHeight, std::fabs(height));
    }
    ASSERT_GE(joined, 0) << "the wingman never reached its slot";
    EXPECT_LT(joined, 60 * 120) << "joined within two minutes";
    EXPECT_LT(joined, 60 * 120) << "joined within two minutes";
    EXPECT_EQ(wing.pilot.action(), kActionFormation);
    EXPECT_LT(worstStraight, 15.0f);
    EXPECT_LT(worstHeight, 15.0f);
    EXPECT_EQ(group.current, 2) << "the leader turned east";
    std::printf(
        "formation: joined after %.1f s; worst slot error %.1f m straight, %.1f m turning, height %.1f m\n",
        static_cast<double>(joined) * dt, static_cast<double>(worstStraight), static_cast<double>(worstTurn),
        static_cast<double>(worstHeight));
}

}  // namespace
}  // namespace planetest
