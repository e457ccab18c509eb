// The AI pilot on test hosts: its set-up, the steering laws with known gains, the orders and the
// decision loop with a route group double, the requests, the radio calls and the enemy search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/enemy_search.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/creator_link.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/module_globals.h"
#include "testing/module_doubles.h"
#include "testing/route_group.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"

namespace planetest {
namespace {

constexpr float kDeg = 0.017453292f;
constexpr float kPi = 3.14159265f;

// The gains the laws are checked with: bank input = the clamped demand, speed error x 0.02 on the
// throttle, no rate terms.
const char* const kPilotSettings =
    "[AIData]\nAileronDeltaRoll=1\nAileronRollRate=0\nElevatorDeltaPitch=1\nElevatorPitchRate=0\n"
    "ThrottleDeltaSpeed=0.02\nThrottleVelocity=0\nDeltaSpeedForAfterburner=50\nDeltaSpeedForAirbrakes=-30\n"
    "PitchForThrottle=0\nMaxPitchForAltitude=20\nMinPitchForAltitude=-20\nPitchForAltitude=0.002\n"
    "PitchForVerticalVelocity=0\nRollForHeading=10\nRollForHeadingRate=0\nMaxRollForHeading=70\n"
    "PitchForRoll=0\n"
    "[DogfightNovice]\nSafeAltitude=111\n[DogfightRegular]\nSafeAltitude=222\nMaxPitchInput=0.8\n"
    "[DogfightAce]\nSafeAltitude=999\n";

class Link final : public CreatorLink {
public:
    explicit Link(int32_t level) : level_(level) {}
    float getThinkInterval() override { return 4.0f; }
    int32_t getLevel() override { return level_; }

private:
    int32_t level_;
};

class AIPilotTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        moduleGlobals().rnd = &rnd;
        obj.groups["AircraftGroup"] = 1;
        obj.groups["LandfixtureGroup"] = 2;
        aiSearchTimer() = 0.0f;
    }
    void TearDown() override {
        moduleGlobals().rnd = nullptr;
        AircraftTest::TearDown();
    }
    // The module loaded with the pilot's gains and skills (the Jet's own [AIData] set aside).
    void startPilots(const std::string& options = "[GameplayOptions]\nFlightModel=1\nTargeting=1\n",
                     const char* pilotSettings = kPilotSettings) {
        std::string settings = jetSettings(pilotSettings);
        settings.replace(settings.find("[AIData]"), 8, "[JetAIData]");
        write("Planemodel.ini", settings);
        write("Options.ini", options);
        writeType("Jet", jetData(), mainText());
        ASSERT_EQ(aircraftModuleType().attach(), 1);
        started = true;
        ASSERT_EQ(aircraftModuleType().load(), 1);
    }
    // A host at (kX, kY) facing +y at 2000 m, registered with the object manager in group 3.
    PilotHost& host(int index, GameObject* group = nullptr) {
        PilotHost& h = hosts[static_cast<size_t>(index)];
        obj.add(objectHandleMake(3, index), &h);
        h.start(group);
        return h;
    }
    // A candidate of the aircraft group at an offset from the hosts.
    testkit::StraightFlyer& candidate(int index, double x, double y, double z = 2000.0) {
        testkit::StraightFlyer& c = flyers[static_cast<size_t>(index)];
        c.position = DVec3{kX + x, kY + y, z};
        obj.add(objectHandleMake(1, index), &c);
        return c;
    }

    testkit::ScriptedRnd rnd{0.25f};
    PilotHost hosts[4];
    testkit::StraightFlyer flyers[4];
};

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
        Link link(c.level);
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

TEST_F(AIPilotTest, ReturnToBaseFliesToTheLastPointBeforeTheLandingOnesEachPlaceHigher) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, 0.0, 10000.0, 2000.0);
    group.add(0, 10000.0, 10000.0, 1500.0);
    group.add(8, 20000.0, 10000.0, 500.0);
    group.add(9, 25000.0, 10000.0, 0.0);
    for (int i = 0; i < 3; ++i) group.members.push_back(objectHandleMake(3, i));
    const double expected[3] = {1500.0, 1650.0, 1800.0};
    for (int i = 0; i < 3; ++i) {
        PilotHost& h = host(i, &group);
        ASSERT_EQ(h.pilot.giveOrder(15, 0), 1);
        EXPECT_EQ(h.pilot.waypointIndex(), 1);
        EXPECT_DOUBLE_EQ(h.pilot.destination[2], expected[i]) << i;
        EXPECT_TRUE(h.sent(24)) << "stores jettisoned";
    }
}

// The approach order: the line-up point of the route (the one before the touchdown point), each
// aircraft 2,000 m further back along the approach than the one ahead (climbing a fifth as steeply);
// without the point after it, or before it, the order is refused and the route taken up again.
TEST_F(AIPilotTest, TheApproachOrderQueuesTheFlightAlongTheFinalLeg) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, 0.0, 10000.0, 2000.0);
    group.add(7, 10000.0, 10000.0, 600.0);
    group.add(8, 20000.0, 10000.0, 300.0);
    group.add(9, 23000.0, 14000.0, 0.0);
    for (int i = 0; i < 3; ++i) group.members.push_back(objectHandleMake(3, i));
    // u = (3000, 4000, -300) / 5009.0 from the line-up point towards the touchdown point.
    const double norm = std::sqrt(3000.0 * 3000.0 + 4000.0 * 4000.0 + 300.0 * 300.0);
    for (int i = 0; i < 3; ++i) {
        PilotHost& h = host(i, &group);
        ASSERT_EQ(h.pilot.giveOrder(13, 0), 1) << i;
        EXPECT_EQ(h.pilot.waypointIndex(), 2);
        EXPECT_EQ(h.pilot.holdAction(), 1);
        EXPECT_EQ(h.pilot.attackPhase, i);
        const double back = 2000.0 * i;
        EXPECT_NEAR(h.pilot.destination[0], 20000.0 - 3000.0 / norm * back, 1e-6) << i;
        EXPECT_NEAR(h.pilot.destination[1], 10000.0 - 4000.0 / norm * back, 1e-6) << i;
        EXPECT_NEAR(h.pilot.destination[2], 300.0 + 0.2 * 300.0 / norm * back, 1e-6) << i;
    }
    // An aircraft outside the flight keeps the point itself.
    PilotHost& stranger = host(3, &group);
    ASSERT_EQ(stranger.pilot.giveOrder(13, 0), 1);
    EXPECT_EQ(stranger.pilot.attackPhase, -1);
    EXPECT_DOUBLE_EQ(stranger.pilot.destination[0], 20000.0);
    // A route of two points has no point after the line-up point: refused, back on the route.
    testkit::RouteGroup shortRoute;
    shortRoute.add(0, 0.0, 10000.0, 2000.0);
    shortRoute.add(8, 10000.0, 10000.0, 300.0);
    PilotHost& h = hosts[0];
    h.start(&shortRoute);
    EXPECT_EQ(h.pilot.giveOrder(13, 0), 0);
    EXPECT_EQ(h.pilot.order(), 1);
}

// Where the world's area ends before the queue's last place, the flight closes up evenly along the
// final so that its last place stays 1,000 m inside the edge: a four-ship whose line-up point is
// 2,500 m from the edge queues 500 m apart, in order, each place still higher than the one ahead.
TEST_F(AIPilotTest, TheApproachQueueClosesUpToStayInsideTheWorld) {
    startPilots();
    wld.limited = true;
    wld.minX = 8000.0;
    wld.maxX = 24000.0;
    wld.minY = 8000.0;
    wld.maxY = 24000.0;
    testkit::RouteGroup group;
    group.add(0, 20000.0, 20000.0, 1000.0);
    group.add(7, 10500.0, 15400.0, 320.0);
    group.add(9, 15000.0, 15400.0, 0.0);
    for (int i = 0; i < 4; ++i) group.members.push_back(objectHandleMake(3, i));
    double height = 0.0;
    for (int i = 0; i < 4; ++i) {
        PilotHost& h = host(i, &group);
        ASSERT_EQ(h.pilot.giveOrder(13, 0), 1) << i;
        EXPECT_NEAR(h.pilot.destination[0], 10500.0 - 500.0 * i, 1.0) << i;
        EXPECT_DOUBLE_EQ(h.pilot.destination[1], 15400.0) << i;
        EXPECT_GE(h.pilot.destination[0], 9000.0 - 1.0) << i;
        if (i > 0) {
            EXPECT_GT(h.pilot.destination[2], height) << i;
        }
        height = h.pilot.destination[2];
    }
}

// On the airfield: an aircraft started on the ground waits with its brakes on, taxies to the point
// it is sent to (turning only between 3 and 20 knots), turns onto the runway, waits for clearance,
// runs down the runway's heading (90 degrees seen from 250 is 270), rotates to 15 degrees at 1.2 x
// the stall speed and more as it gathers speed, and hands over to the route above 35 m.
TEST_F(AIPilotTest, AGroundStartedAircraftTaxiesTurnsOntoTheRunwayAndTakesOff) {
    startPilots();
    testkit::RouteGroup group;
    group.add(4, kX, kY, 0.0);
    group.add(5, kX, kY + 100.0, 0.0);
    group.add(6, kX, kY + 5000.0, 600.0);
    group.add(0, kX, kY + 20000.0, 3000.0);
    PilotHost& h = host(0);
    h.flight.flags = kFlightOnGround;
    h.type.flightControl.stallSpeed = 60.0f;
    h.type.flightControl.climbSpeed = 150.0f;
    h.flight.heightAboveGround = 0.0f;
    h.start(&group, 10.0);
    ASSERT_EQ(h.pilot.action(), kActionWaitTakeOff);
    EXPECT_TRUE(h.sent(25) && h.sent(18)) << "brakes on, flaps down a step";
    h.controls[kInputThrottle] = 0.7f;
    h.pilot.runAction();
    EXPECT_EQ(h.controls[kInputThrottle], 0.0f);
    EXPECT_EQ(h.pilot.action(), kActionWaitTakeOff) << "nowhere to go, no clearance";
    // Sent 200 m east: it taxies there with the brakes off.
    double to[3] = {kX + 200.0, kY, 10.0};
    ASSERT_EQ(h.pilot.handleRequest(32, -1, to), 1);
    h.pilot.runAction();
    ASSERT_EQ(h.pilot.action(), kActionTaxi);
    EXPECT_TRUE(h.sent(26));
    const struct {
        float speed;
        float heading;  // after one step of 0.1 s, degrees
        float throttle;
        float yaw;
    } taxi[] = {{0.3f, 0.0f, 0.6f, 0.0f},
                {1.5f, 0.0f, 0.4f, 0.0f},
                {3.0f, 0.5f, 0.7f, 0.2f},
                {5.0f, 0.5f, 0.0f, 0.2f}};
    for (const auto& c : taxi) {
        h.body.setAngles(Vec3{0.02f, 0.0f, 0.1f});
        h.body.setBodyVelocity(Vec3{3.0f, c.speed, 0.0f});
        h.state.forwardSpeed = c.speed;
        h.controls[kInputThrottle] = 0.7f;
        h.pilot.runAction();
        EXPECT_NEAR(h.body.angles.y, c.heading * kDeg, 1e-5f) << c.speed;
        EXPECT_FLOAT_EQ(h.controls[kInputThrottle], c.throttle) << c.speed;
        EXPECT_FLOAT_EQ(h.controls[kInputYaw], c.yaw) << c.speed;
        EXPECT_FLOAT_EQ(h.body.angles.x, 0.02f) << "pitch kept";
        EXPECT_EQ(h.body.angles.z, 0.0f) << "wings level";
        EXPECT_EQ(h.body.bodyVelocity.x, 0.0f) << "no sideways speed";
    }
    // A point inside its turn (40 m to the right, 30 m ahead) or behind it: it stops with the brakes
    // on and turns on the spot towards it, 10 degrees a second, and rolls on once it points at it.
    for (const auto& [right, ahead] : {std::pair{40.0, 30.0}, {-20.0, -20.0}}) {
        h.body.position = DVec3{kX, kY, 10.0};
        h.pilot.handleRequest(32, -1, std::array<double, 3>{kX + right, kY + ahead, 10.0}.data());
        ASSERT_EQ(h.pilot.action(), kActionTaxi);
        h.requests.clear();
        h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
        h.body.setBodyVelocity(Vec3{0.0f, 3.0f, 0.0f});
        h.state.forwardSpeed = 3.0f;
        h.pilot.runAction();
        EXPECT_TRUE(h.sent(25)) << right;
        EXPECT_EQ(h.controls[kInputThrottle], 0.0f) << right;
        EXPECT_NEAR(std::fabs(h.body.angles.y - (right > 0 ? 0.0f : 2.0f * kPi)), 1.0f * kDeg, 1e-4f)
            << right;
        EXPECT_FLOAT_EQ(h.controls[kInputYaw], right > 0 ? 0.4f : -0.4f) << right;
        const float bearing = static_cast<float>(std::atan2(right, ahead));
        h.body.setAngles(Vec3{0.0f, bearing < 0 ? bearing + 2.0f * kPi : bearing, 0.0f});
        h.state.forwardSpeed = 0.3f;
        h.pilot.runAction();
        EXPECT_TRUE(h.sent(26)) << "brakes off, rolling on " << right;
        EXPECT_FLOAT_EQ(h.controls[kInputThrottle], 0.6f) << right;
    }
    h.pilot.handleRequest(32, -1, to);
    // Within 10 m it turns on the spot to the runway's heading, 10 degrees a second.
    h.body.position = DVec3{kX + 195.0, kY, 10.0};
    h.pilot.runAction();
    ASSERT_EQ(h.pilot.action(), kActionTaxiRotate);
    h.pilot.desiredHeading = 90.0f * kDeg;
    h.body.setAngles(Vec3{0.0f, 80.0f * kDeg, 0.0f});
    h.pilot.runAction();
    EXPECT_NEAR(h.body.angles.y, 81.0f * kDeg, 1e-5f);
    EXPECT_FLOAT_EQ(h.controls[kInputYaw], 0.4f);
    h.body.setAngles(Vec3{0.0f, 90.0f * kDeg, 0.0f});
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionWaitTakeOff) << "aligned, not cleared";
    // Cleared: it takes off along the runway, whichever way it faces.
    msn.runwayHeading = 90.0f * kDeg;
    h.body.setAngles(Vec3{0.0f, 250.0f * kDeg, 0.0f});
    h.pilot.takeOffClearance = 1;
    h.pilot.beginAction(kActionTakeOff, nullptr);
    ASSERT_EQ(h.pilot.action(), kActionTakeOff);
    EXPECT_NEAR(h.pilot.desiredHeading, 270.0f * kDeg, 1e-5f);
    EXPECT_FLOAT_EQ(h.pilot.desiredSpeed, 150.0f);
    EXPECT_EQ(h.pilot.avoidGround, 0);
    msn.runwayHeading = -1.0f;  // off the airfield: its own heading
    h.pilot.beginAction(kActionTakeOff, nullptr);
    EXPECT_NEAR(h.pilot.desiredHeading, 250.0f * kDeg, 1e-5f);
    h.state.forwardSpeed = 70.0f;
    h.pilot.runAction();
    EXPECT_FLOAT_EQ(h.controls[kInputThrottle], 1.0f);
    EXPECT_EQ(h.pilot.action(), kActionTakeOff) << "70 m/s is below 1.2 x 60";
    h.state.forwardSpeed = 73.0f;
    h.pilot.runAction();
    ASSERT_EQ(h.pilot.action(), kActionTakeOffRotate);
    for (const auto& [speed, pitch] :
         {std::pair{60.0f, 15.0f}, {75.0f, 22.5f}, {90.0f, 30.0f}, {120.0f, 30.0f}}) {
        h.state.forwardSpeed = speed;
        h.pilot.runAction();
        EXPECT_NEAR(h.pilot.desiredPitch, pitch * kDeg, 1e-4f) << speed;
    }
    // Above 35 m: the route (past the taxi and take-off points) with the ground watched.
    h.flight.flags = kFlightAirborne;
    h.flight.heightAboveGround = 36.0f;
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.order(), 1);
    EXPECT_EQ(h.pilot.waypointIndex(), 2);
    EXPECT_EQ(group.current, 2) << "the group's route moves on with it";
    EXPECT_EQ(h.pilot.avoidGround, 1);
    EXPECT_NE(std::find(group.requests.begin(), group.requests.end(), 29), group.requests.end());
    // Flying the route it heads for the third point, not back to the runway.
    h.pilot.beginAction(kActionWaypoint, nullptr);
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.waypointIndex(), 2);
    EXPECT_DOUBLE_EQ(h.pilot.destination[1], kY + 5000.0);
    // Airborne, a take-off is refused.
    EXPECT_EQ(h.pilot.startTakeOff(nullptr), 0);
    EXPECT_EQ(h.pilot.startWaitTakeOff(nullptr), 0);
}

// Taxiing aircraft of a flight keep 60 m along the taxi line to the one in front: closer, within
// 20 m of its line and on the same ground, the one behind holds with its brakes on and rolls on once
// the way is clear. Of two face to face, the later place in the flight holds.
TEST_F(AIPilotTest, ATaxiingAircraftHoldsSixtyMetresBehindTheOneInFront) {
    startPilots();
    testkit::RouteGroup group;
    group.add(4, kX, kY, 0.0);
    group.add(5, kX, kY + 100.0, 0.0);
    for (int i = 0; i < 2; ++i) group.members.push_back(objectHandleMake(3, i));
    PilotHost* planes[2] = {&host(0), &host(1)};
    for (PilotHost* p : planes) {
        p->flight.flags = kFlightOnGround;
        p->flight.heightAboveGround = 0.0f;
        p->start(&group, 10.0);
    }
    const struct {
        int taxiing;          // which of the two taxies north to (kX, kY + 300)
        double right, ahead;  // where the other stands from it, m
        double up;
        float otherHeading;  // degrees
        bool holds;
    } cases[] = {
        {0, 0.0, 80.0, 0.0, 0.0f, false},    // beyond the spacing
        {0, 0.0, 59.0, 0.0, 0.0f, true},     // inside it, straight ahead
        {0, 15.0, 40.0, 0.0, 90.0f, true},   // turning in the lane
        {0, 25.0, 40.0, 0.0, 0.0f, false},   // beside the lane
        {0, 0.0, -30.0, 0.0, 0.0f, false},   // behind
        {0, 0.0, 40.0, 100.0, 0.0f, false},  // flying over the field
        {0, 0.0, 40.0, 0.0, 180.0f, false},  // face to face: the lead goes first
        {1, 0.0, 40.0, 0.0, 180.0f, true},   // and its wingman holds
    };
    for (const auto& c : cases) {
        PilotHost& h = *planes[c.taxiing];
        PilotHost& other = *planes[1 - c.taxiing];
        h.body.position = DVec3{kX, kY, 10.0};
        h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
        h.body.setBodyVelocity(Vec3{0.0f, 0.3f, 0.0f});
        h.state.forwardSpeed = 0.3f;
        other.body.position = DVec3{kX + c.right, kY + c.ahead, 10.0 + c.up};
        other.body.setAngles(Vec3{0.0f, c.otherHeading * kDeg, 0.0f});
        h.pilot.handleRequest(32, -1, std::array<double, 3>{kX, kY + 300.0, 10.0}.data());
        ASSERT_EQ(h.pilot.action(), kActionTaxi);
        h.requests.clear();
        h.pilot.runAction();
        const std::string what =
            std::to_string(c.taxiing) + " " + std::to_string(c.right) + " " + std::to_string(c.ahead);
        EXPECT_EQ(h.sent(25), c.holds) << what;
        EXPECT_FLOAT_EQ(h.controls[kInputThrottle], c.holds ? 0.0f : 0.6f) << what;
        if (!c.holds) continue;
        // Held, it stays held; once the one in front has moved on it releases the brakes and rolls.
        h.requests.clear();
        h.pilot.runAction();
        EXPECT_FALSE(h.sent(25) || h.sent(26)) << what;
        EXPECT_EQ(h.controls[kInputThrottle], 0.0f) << what;
        other.body.position = DVec3{kX, kY + 70.0, 10.0};
        h.pilot.runAction();
        EXPECT_TRUE(h.sent(26)) << what;
        EXPECT_FLOAT_EQ(h.controls[kInputThrottle], 0.6f) << what;
        EXPECT_EQ(h.pilot.action(), kActionTaxi);
    }
}

// The landing: in the queue each place flies 20 m higher and 5 knots slower than the one ahead (never
// below 1.2 x the stall speed); on the glide path an aircraft 0.2 degree off the centre line aims at
// the touchdown point, 5 degrees off at a point 0.9 x t x L short of it; rolled out below 2 m/s an AI
// aircraft sleeps, the player's taxies 500 m on along the runway.
TEST_F(AIPilotTest, TheLandingQueuesGlidesOntoTheCentreLineAndStops) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, 0.0, 10000.0, 2000.0);
    group.add(7, 10000.0, 10000.0, 600.0, 120.0f);
    group.add(8, 20000.0, 10000.0, 300.0, 80.0f);
    group.add(9, 23000.0, 10000.0, 0.0, 70.0f);
    group.order = 13;
    for (int i = 0; i < 3; ++i) group.members.push_back(objectHandleMake(3, i));
    for (const auto& [approachSpeed, last] : {std::pair{120.0f, 120.0f - 2 * 2.5722198f}, {73.0f, 72.0f}}) {
        group.route[1].speed = approachSpeed;
        for (int i = 0; i < 3; ++i) {
            PilotHost& h = host(i, &group);
            h.type.flightControl.stallSpeed = 60.0f;
            ASSERT_EQ(h.pilot.giveOrder(13, 0), 1);
            h.pilot.beginAction(kActionLandLineup, nullptr);
            ASSERT_EQ(h.pilot.action(), kActionLandLineup);
            // Short of the leg: the approach point's height and speed, then the place's share.
            h.body.position = DVec3{0.0, 10000.0, 600.0};
            h.pilot.runAction();
            EXPECT_EQ(h.pilot.action(), kActionLandLineup);
            EXPECT_FLOAT_EQ(h.pilot.desiredAltitude, 600.0f + 20.0f * i) << i;
            if (i == 2) {
                EXPECT_NEAR(h.pilot.desiredSpeed, last, 1e-4f) << approachSpeed;
            }
            EXPECT_NEAR(h.pilot.destination[0], 20000.0 - 2000.0 * i * 3000.0 / std::hypot(3000.0, 300.0),
                        1e-6)
                << i;
        }
    }
    // 300 m short of the line-up point, the way clear: on to the touchdown, the order 14 given.
    PilotHost& h = hosts[0];
    h.body.position = DVec3{19700.0, 10000.0, 320.0};
    h.body.setAngles(Vec3{0.0f, 90.0f * kDeg, 0.0f});
    h.state.forwardSpeed = 80.0f;
    h.pilot.runAction();
    ASSERT_EQ(h.pilot.action(), kActionLandTouchdown);
    EXPECT_EQ(h.pilot.order(), 14);
    EXPECT_EQ(h.pilot.waypointIndex(), 3);
    // Off the centre line: 0.2 degree aims at the touchdown point, 5 degrees at a point of the line
    // ten seconds' flight (800 m) ahead of the one abeam.
    msn.runwayHeading = 90.0f * kDeg;
    h.pilot.beginAction(kActionLandTouchdown, nullptr);
    EXPECT_NEAR(h.pilot.desiredHeading, 90.0f * kDeg, 1e-5f);
    for (const auto& [off, ahead] : {std::pair{0.2f, -1.0}, {5.0f, 800.0}}) {
        const double aside = 1500.0 * std::tan(off * kDeg);
        h.body.position = DVec3{21500.0, 10000.0 + aside, 200.0};
        h.flight.altitude = 200.0f;
        h.pilot.runAction();
        const double t = std::hypot(1500.0, aside) / 3000.0;
        const double expected = ahead < 0.0 ? 23000.0 : 23000.0 - 3000.0 * t + ahead;
        EXPECT_NEAR(h.pilot.destination[0], expected, 0.5) << off;
        EXPECT_NEAR(h.pilot.destination[1], 10000.0, 1e-6) << off;
    }
    EXPECT_GT(h.body.position.y, 10000.0) << "pulled towards the centre line";
    // On the runway, all wheels down: braking above 2 m/s, then asleep (AI) or taxiing on (player).
    obj.statusFlags["ASLEEP"] = 0x40;
    statusFlagsInit();
    const ObjectFlags asleep = objectModuleState().status.asleep;
    ASSERT_NE(asleep, 0u);
    for (const bool player : {false, true}) {
        h.type.landingGearCount = 3;
        h.flight.wheelContacts = 3;
        h.flight.flags = kFlightOnGround;
        h.state.stateBits = player ? static_cast<uint32_t>(kStatePlayerControl) : 0u;
        h.setObjectFlags(0);
        h.body.position = DVec3{23300.0, 10000.0, 1.0};
        h.pilot.beginAction(kActionLandStop, nullptr);
        ASSERT_EQ(h.pilot.action(), kActionLandStop);
        h.state.forwardSpeed = 20.0f;
        h.requests.clear();
        h.pilot.runAction();
        EXPECT_EQ(h.pilot.attackPhase, 2);
        EXPECT_TRUE(h.sent(25)) << "brakes";
        EXPECT_EQ(h.getObjectFlags() & asleep, 0u);
        h.state.forwardSpeed = 1.5f;
        h.pilot.runAction();
        EXPECT_EQ((h.getObjectFlags() & asleep) != 0, !player);
        EXPECT_EQ(h.pilot.attackPhase, player ? 3 : 2);
        if (player) {
            EXPECT_NEAR(h.pilot.destination[0], 23800.0, 1e-3);
            EXPECT_NEAR(h.pilot.destination[1], 10000.0, 1e-3);
        }
    }
}

// Home at full speed to the return point, where the landing begins; the forward air controller
// circles the flight's point on its left, 300 m above the ground 3,000 m out and 85 m at 600 m.
TEST_F(AIPilotTest, ReturnToBaseEndsInTheLandingAndTheControllerCirclesLow) {
    startPilots();
    testkit::RouteGroup group;
    group.add(0, kX, kY + 10000.0, 1500.0);
    group.add(7, kX + 10000.0, kY + 10000.0, 600.0);
    group.add(8, kX + 20000.0, kY + 10000.0, 300.0);
    group.add(9, kX + 23000.0, kY + 10000.0, 0.0);
    group.members.push_back(objectHandleMake(3, 0));
    PilotHost& h = host(0, &group);
    h.type.flightControl.maxSpeedSL = 300.0f;
    h.type.flightControl.cornerSpeed = 170.0f;
    ASSERT_EQ(h.pilot.giveOrder(15, 0), 1);
    h.pilot.beginAction(kActionRtb, nullptr);
    ASSERT_EQ(h.pilot.action(), kActionRtb);
    EXPECT_EQ(h.pilot.waypointIndex(), 1);
    EXPECT_NEAR(h.pilot.desiredHeading, 45.0f * kDeg, 1e-4f) << "straight at the return point";
    EXPECT_FLOAT_EQ(h.pilot.desiredAltitude, 600.0f);
    EXPECT_FLOAT_EQ(h.pilot.desiredSpeed, 300.0f / env.envGetDensityRatioRoot(h.flight.altitude))
        << "true top speed";
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionRtb);
    h.body.position = DVec3{kX + 10000.0, kY + 9900.0, 600.0};
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionLandLineup);
    EXPECT_EQ(h.pilot.order(), 13);

    // The controller: no point from the flight, no orbit.
    EXPECT_EQ(h.pilot.startFac(nullptr), 0);
    group.answer = 1;  // the point is the pilot's destination as it stands
    for (int i = 0; i < 3; ++i) h.pilot.destination[i] = i == 2 ? 0.0 : (i == 0 ? kX : kY);
    ASSERT_EQ(h.pilot.beginAction(kActionFac, nullptr), 1);
    ASSERT_EQ(h.pilot.action(), kActionFac);
    EXPECT_EQ(h.pilot.avoidGround, 0);
    for (const auto& [out, height] : {std::pair{3000.0, 300.0f}, {600.0, 85.0f}, {200.0, 75.0f}}) {
        h.body.position = DVec3{kX - out, kY, 300.0};
        h.flight.heightAboveGround = 300.0f;
        h.pilot.runAction();
        EXPECT_FLOAT_EQ(h.pilot.desiredAltitude, height) << out;
        EXPECT_NEAR(h.pilot.desiredHeading, 135.0f * kDeg, 1e-4f) << "the point on the left";
    }
    h.flight.heightAboveGround = 40.0f;
    h.pilot.runAction();
    EXPECT_NEAR(h.body.position.z, 300.0 + h.state.stepTime, 1e-6) << "lifted below 50 m";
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

// A leader banking towards the slot lowers it (200 m per radian, at most 50 m) but leaves it where it
// was along the leader's line. In the leader's turn, at its rate from its bank at its speed, the slot
// 40 m to the right flies slower on the inside of a right turn and faster on the outside of a left
// one, and the settled wingman's speed demand holds the slot's speed.
TEST_F(FormationTest, ALeaderBankingTowardsTheSlotLowersItAndTheSlotsSpeedIsHeld) {
    objectModuleState().gravity = 9.81f;
    const struct {
        float leaderRoll;
        float altitude;
    } cases[] = {{0.3f, 1950.0f}, {0.1f, 1980.0f}, {-0.3f, 2000.0f}};
    for (const auto& c : cases) {
        leader().body.setAngles(Vec3{0.0f, 0.0f, c.leaderRoll});
        placeWingman(0.0, 0.0);
        wingman().pilot.beginAction(kActionFormation, nullptr);
        wingman().pilot.runAction();
        EXPECT_NEAR(wingman().pilot.desiredAltitude, c.altitude, 1e-2f) << c.leaderRoll;
        EXPECT_NEAR(wingman().pilot.formationOffset[1], 0.0f, 1e-2f) << c.leaderRoll;
        const float slotSpeed = 200.0f - 40.0f * 9.81f * std::tan(c.leaderRoll) / 200.0f;
        EXPECT_NEAR(wingman().pilot.desiredSpeed, slotSpeed + 20.0f * (slotSpeed - 200.0f), 0.01f)
            << c.leaderRoll;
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

// Gains for the point-mass flyer below: a quick pitch and roll, speed and vertical-speed damping.
const char* const kRouteSettings =
    "[AIData]\nAileronDeltaRoll=1\nAileronRollRate=0\nElevatorDeltaPitch=2\nElevatorPitchRate=0\n"
    "ThrottleDeltaSpeed=0.02\nThrottleVelocity=-0.02\nDeltaSpeedForAfterburner=50\n"
    "DeltaSpeedForAirbrakes=-30\nPitchForThrottle=0\nMaxPitchForAltitude=25\nMinPitchForAltitude=-25\n"
    "PitchForAltitude=0.01\nPitchForVerticalVelocity=-0.001\nRollForHeading=3\nRollForHeadingRate=0\n"
    "MaxRollForHeading=60\nPitchForRoll=0\n";

// One step of a point mass that answers the pilot's inputs: the pitch input turns the nose at up to
// 1 rad/s (negative up), the roll input rolls at up to 1 rad/s, the bank turns it as a level turn
// does, and the throttle beyond 0.5 accelerates it (20 m/s^2 per unit) against gravity along the
// path. The terrain gives the height above the ground.
void stepPointMass(PilotHost& h, const testkit::FakeTerrain& ground, float dt) {
    RigidBody& b = h.body;
    Vec3 a = b.angles;
    const float v = h.state.forwardSpeed;
    a.x += -h.controls[kInputPitch] * dt;
    a.z += h.controls[kInputRoll] * dt;
    a.y += 9.81f * std::tan(std::fmax(-1.4f, std::fmin(1.4f, a.z))) / std::fmax(v, 50.0f) * dt;
    const float accel = 20.0f * (h.controls[kInputThrottle] - 0.5f) - 9.81f * std::sin(a.x);
    b.setAngles(a);
    b.angularVelocity = Vec3{-h.controls[kInputPitch], h.controls[kInputRoll], 0.0f};
    b.bodyAcceleration = Vec3{0.0f, accel, 0.0f};
    h.state.forwardSpeed = v + accel * dt;
    const float s = h.state.forwardSpeed;
    b.worldVelocity =
        Vec3{s * std::sin(a.y) * std::cos(a.x), s * std::cos(a.y) * std::cos(a.x), s * std::sin(a.x)};
    b.position.x += b.worldVelocity.x * dt;
    b.position.y += b.worldVelocity.y * dt;
    b.position.z += b.worldVelocity.z * dt;
    h.state.heading = a.y;
    h.flight.altitude = static_cast<float>(b.position.z);
    h.flight.heightAboveGround = h.flight.altitude - ground.height(b.position.x, b.position.y);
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

// Landings flown by the point mass onto a runway running east: the touchdown point W, the line-up
// point 5 km west of it, the approach point south-east of the line-up point, on the runway's side.
// From there the queue point would ask a turn of some 150 degrees, flown straight at it the aircraft
// overshot the final to its far side: it comes round a turn circle on its own side of the final
// instead, never crossing it, and lands. One begun on the glide path but too high, or crossing the
// runway at 25 degrees, at the decision point 1,500 m out goes around, climbs out, comes round and
// lands. Each touches down within 10 m of the centre line, on the runway.
TEST_F(AIPilotTest, ALandingFromTheWrongSideComesRoundAndAMissedOneGoesAround) {
    startPilots("[GameplayOptions]\nFlightModel=1\nEnemySkill=2\n", kRouteSettings);
    testkit::RecordingDbg dbg;
    const double wx = kX + 5000.0;
    struct Case {
        const char* name;
        double x, y, z;
        float heading, speed;
        bool onFinal, missed;
    };
    const Case cases[] = {
        {"from the runway's side", kX + 7000.0, kY - 3500.0, 450.0, 290.0f, 110.0f, false, false},
        {"too high at the decision point", wx - 1700.0, kY, 210.0, 90.0f, 75.0f, true, true},
        {"across the runway", wx - 1550.0, kY - 20.0, 95.0, 65.0f, 75.0f, true, true},
    };
    FlightControlAssist assist;
    assist.throttleForDrag = 0.5f;  // what the point mass needs to hold its speed
    const float dt = 0.05f;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::RouteGroup group;
        group.add(0, kX + 20000.0, kY - 10000.0, 1000.0);
        group.add(7, kX + 7000.0, kY - 3500.0, 450.0, 110.0f, 1000.0f);
        group.add(8, kX, kY, 300.0, 90.0f, 1000.0f);
        group.add(9, wx, kY, 0.0, 70.0f, 50.0f);
        group.order = 13;  // the flight's approach order
        PilotHost& h = host(index, &group);
        const std::string wentAround = "AI " + std::to_string(h.getObjectID()) + " goes around";
        group.members.push_back(h.getObjectID());
        h.type.flightControl.stallSpeed = 60.0f;
        h.flight.control = &assist;
        h.body.position = DVec3{c.x, c.y, c.z};
        h.body.setAngles(Vec3{0.0f, c.heading * kDeg, 0.0f});
        h.state.forwardSpeed = c.speed;
        h.flight.altitude = static_cast<float>(c.z);
        h.flight.heightAboveGround = h.flight.altitude;
        h.state.stepTime = dt;
        h.flight.inverseStepTime = 1.0f / dt;
        ASSERT_EQ(h.pilot.giveOrder(13, 0), 1);
        h.pilot.beginAction(kActionLandLineup, nullptr);
        if (c.onFinal) {
            ASSERT_EQ(h.pilot.giveOrder(14, 0), 1);
            h.pilot.beginAction(kActionLandTouchdown, nullptr);
        }
        double farSide = -1e9, lowest = 1e9;
        bool down = false;
        for (int i = 0; i < 20 * 900 && !down; ++i) {
            h.pilot.think();
            stepPointMass(h, terrain, dt);
            const double across = h.body.position.y - kY;
            if (h.pilot.action() == kActionLandLineup && !c.onFinal) farSide = std::max(farSide, across);
            if (h.pilot.action() != kActionLandStop && h.body.position.x < wx - 3000.0)
                lowest = std::min(lowest, static_cast<double>(h.flight.heightAboveGround));
            down = h.pilot.action() == kActionLandStop;
        }
        const double* p = &h.body.position.x;
        std::printf("%s: down %d at %.0f m from W, %.1f m off the line; far side %.0f m, lowest %.0f m\n",
                    c.name, down ? 1 : 0, p[0] - wx, p[1] - kY, farSide, lowest);
        ASSERT_TRUE(down) << "landed";
        EXPECT_EQ(dbg.contains(wentAround), c.missed);
        EXPECT_LT(std::fabs(p[1] - kY), 10.0) << "on the centre line";
        EXPECT_GT(p[0], wx - 500.0);
        EXPECT_LT(p[0], wx + 500.0);
        EXPECT_GT(lowest, 100.0) << "not sinking short of the field";
        if (!c.onFinal) {
            EXPECT_LT(farSide, 50.0) << "never across the final before turning onto it";
        }
        ++index;
    }
}

}  // namespace
}  // namespace planetest
