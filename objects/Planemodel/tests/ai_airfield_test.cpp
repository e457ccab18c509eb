// The AI pilot on the airfield: the return to base and the approach queue, taxi, take-off and the
// taxi spacing, the landing on the glide path, and the point mass coming round onto the final and
// going around a missed approach.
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

// Taxiing on a kinematic ground: the taxi throttle gives 2 m/s^2 per unit against 0.5 m/s^2 of
// rolling drag, the brakes (a turn on the spot or a hold) stop the aircraft at 3 m/s^2. The parameter
// lists the laws flown as first written ([AIData] UnmendedLaws).
class TaxiLawTest : public AIPilotTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        AIPilotTest::SetUp();
        std::string settings = kPilotSettings;
        settings.insert(settings.find("[AIData]\n") + 9, std::string("UnmendedLaws=") + GetParam() + "\n");
        startPilots("[GameplayOptions]\nFlightModel=1\nTargeting=1\n", settings.c_str());
        group.add(4, kX, kY, 0.0);
        group.add(5, kX, kY + 100.0, 0.0);
    }
    bool unmended(const char* law) const { return std::string(GetParam()) == law; }
    PilotHost& onGround(int index) {
        PilotHost& h = host(index);
        group.members.push_back(h.getObjectID());
        h.flight.flags = kFlightOnGround;
        h.flight.heightAboveGround = 0.0f;
        h.start(&group, 10.0);
        h.state.stepTime = kStep;
        return h;
    }
    // Taxies h from (kX, kY) facing north at 3 m/s to the point (right, ahead) of it for up to two
    // minutes: the time it reaches it (-1 when it never does), the nearest it came to the point and
    // to `other` (standing).
    double roll(PilotHost& h, double right, double ahead, const PilotHost* other = nullptr) {
        h.body.position = DVec3{kX, kY, 10.0};
        h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
        float speed = 3.0f;
        EXPECT_EQ(h.pilot.handleRequest(32, -1, std::array<double, 3>{kX + right, kY + ahead, 10.0}.data()),
                  1);
        for (int i = 0; i < 1200; ++i) {
            h.state.forwardSpeed = speed;
            h.body.setBodyVelocity(Vec3{0.0f, speed, 0.0f});
            h.pilot.runAction();
            if (h.pilot.action() != kActionTaxi) return i * kStep;
            const bool braking = h.pilot.attackPhase == 1 || h.pilot.attackPhase == 2;
            const float push = braking ? -3.0f : 2.0f * h.controls[kInputThrottle] - 0.5f;
            speed = std::max(speed + push * kStep, 0.0f);
            const double heading = h.body.angles.y;
            h.body.position.x += std::sin(heading) * speed * kStep;
            h.body.position.y += std::cos(heading) * speed * kStep;
            const DVec3& at = h.body.position;
            nearestPoint = std::min(nearestPoint, std::hypot(at.x - kX - right, at.y - kY - ahead));
            if (other != nullptr)
                nearestOther = std::min(
                    nearestOther, std::hypot(at.x - other->body.position.x, at.y - other->body.position.y));
        }
        return -1.0;
    }
    static constexpr float kStep = 0.1f;
    testkit::RouteGroup group;
    double nearestPoint = 1e9, nearestOther = 1e9;
};

// A point inside the circle a taxiing aircraft turns on (5 degrees a second at its 5 to 8 knots: 30
// to 47 m) is never reached by rolling on. Sent 25 m to the right and 5 m ahead, it stops, turns on
// the spot and reaches the point (within 10 m) in 17 s; rolling on as first written (SpotTurn) it
// circles for two minutes, never within 23 m of the point.
TEST_P(TaxiLawTest, APointInsideTheTurnIsReachedByTurningOnTheSpot) {
    PilotHost& h = onGround(0);
    const double reached = roll(h, 25.0, 5.0);
    std::printf("taxi, unmended '%s': reached the point at %.1f s, nearest %.1f m\n", GetParam(), reached,
                nearestPoint);
    if (!unmended("SpotTurn")) {
        EXPECT_GE(reached, 0.0);
        EXPECT_LT(reached, 30.0);
    } else {
        EXPECT_LT(reached, 0.0) << "rolling on, it never reaches the point";
        EXPECT_GT(nearestPoint, 10.0);
    }
}

// The flight's lead taxies to a point 150 m ahead; its wingman stands 60 m ahead on its line, facing
// it and holding for it. The lead passes it 20 m beside it and reaches the point; taxiing on through
// the flight's aircraft as first written (TaxiHold) it runs straight through the wingman.
TEST_P(TaxiLawTest, ATaxiingAircraftGoesRoundOneOfItsFlightStandingInItsWay) {
    PilotHost& lead = onGround(0);
    PilotHost& wingman = onGround(1);
    wingman.body.position = DVec3{kX, kY + 60.0, 10.0};
    wingman.body.setAngles(Vec3{0.0f, kPi, 0.0f});
    const double reached = roll(lead, 0.0, 150.0, &wingman);
    std::printf("taxi, unmended '%s': reached the point at %.1f s, nearest the wingman %.1f m\n", GetParam(),
                reached, nearestOther);
    EXPECT_GE(reached, 0.0);
    if (!unmended("TaxiHold"))
        EXPECT_GT(nearestOther, 15.0);
    else
        EXPECT_LT(nearestOther, 1.0) << "through the wingman";
}

INSTANTIATE_TEST_SUITE_P(Laws, TaxiLawTest, ::testing::Values("", "SpotTurn", "TaxiHold"));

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
        // The next decision starts the held taxi again: it goes on holding, its brakes set again.
        h.requests.clear();
        h.pilot.beginAction(kActionTaxi, nullptr);
        ASSERT_FALSE(h.requests.empty());
        EXPECT_EQ(h.requests.back(), 25) << what;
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

// Landings flown by the point mass onto a runway running east: the touchdown point W, the line-up
// point 5 km west of it, the approach point south-east of the line-up point, on the runway's side.
struct LandingCase {
    const char* name;
    double x, y, z;
    float heading, speed;
    bool onFinal, missed;
};
const LandingCase kLandingCases[] = {
    {"from the runway's side", kX + 7000.0, kY - 3500.0, 450.0, 290.0f, 110.0f, false, false},
    {"too high at the decision point", kX + 5000.0 - 1700.0, kY, 210.0, 90.0f, 75.0f, true, true},
    {"across the runway", kX + 5000.0 - 1550.0, kY - 20.0, 95.0, 65.0f, 75.0f, true, true},
};

struct LandingOutcome {
    bool down = false;
    bool wentAround = false;
    double along = 0.0, across = 0.0;  // from W where it came down (or stopped flying)
    double farSide = -1e9;             // the furthest north of the final while lining up
    double lowest = 1e9;               // the lowest height over the ground 3 km or more short of W
    float firstHeading = 0.0f;         // the heading asked at the first step, off north (rad)
    float firstBearing = 0.0f;         // and the bearing of the pilot's destination then
};

class PointMassLandingTest : public AIPilotTest {
protected:
    // The laws flown without their mends, as [AIData] UnmendedLaws lists them ("" for none).
    void start(const std::string& unmended) {
        startPilots("[GameplayOptions]\nFlightModel=1\nEnemySkill=2\n",
                    (std::string(kRouteSettings) + "UnmendedLaws=" + unmended + "\n").c_str());
    }
    // The aircraft flies at `place` in its flight's queue (the places ahead of it already down).
    LandingOutcome fly(int index, const LandingCase& c, int place = 0) {
        const double wx = kX + 5000.0;
        FlightControlAssist assist;
        assist.throttleForDrag = 0.5f;  // what the point mass needs to hold its speed
        const float dt = 0.05f;
        testkit::RouteGroup group;
        group.add(0, kX + 20000.0, kY - 10000.0, 1000.0);
        group.add(7, kX + 7000.0, kY - 3500.0, 450.0, 110.0f, 1000.0f);
        group.add(8, kX, kY, 300.0, 90.0f, 1000.0f);
        group.add(9, wx, kY, 0.0, 70.0f, 50.0f);
        group.order = 13;  // the flight's approach order
        PilotHost& h = host(index, &group);
        const std::string wentAround = "AI " + std::to_string(h.getObjectID()) + " goes around";
        for (int k = 0; k < place; ++k) group.members.push_back(objectHandleMake(5, k));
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
        LandingOutcome o;
        EXPECT_EQ(h.pilot.giveOrder(13, 0), 1);
        h.pilot.beginAction(kActionLandLineup, nullptr);
        if (c.onFinal) {
            EXPECT_EQ(h.pilot.giveOrder(14, 0), 1);
            h.pilot.beginAction(kActionLandTouchdown, nullptr);
        }
        for (int i = 0; i < 20 * 900 && !o.down && h.flight.heightAboveGround > -1.0f; ++i) {
            h.pilot.think();
            if (i == 0) {
                o.firstHeading = h.pilot.desiredHeading;
                o.firstBearing = static_cast<float>(std::atan2(h.pilot.destination[0] - h.body.position.x,
                                                               h.pilot.destination[1] - h.body.position.y));
            }
            stepPointMass(h, terrain, dt);
            wld.wldClampToArea(&h.body.position.x);  // as the aircraft's step keeps it in the world
            const double across = h.body.position.y - kY;
            if (h.pilot.action() == kActionLandLineup && !c.onFinal) o.farSide = std::max(o.farSide, across);
            if (h.pilot.action() != kActionLandStop && h.body.position.x < wx - 3000.0)
                o.lowest = std::min(o.lowest, static_cast<double>(h.flight.heightAboveGround));
            o.down = h.pilot.action() == kActionLandStop;
        }
        o.wentAround = dbg.contains(wentAround);
        o.along = h.body.position.x - wx;
        o.across = h.body.position.y - kY;
        std::printf("%s: down %d at %.0f m from W, %.1f m off the line; far side %.0f m, lowest %.0f m\n",
                    c.name, o.down ? 1 : 0, o.along, o.across, o.farSide, o.lowest);
        return o;
    }
    testkit::RecordingDbg dbg;
};

// From the approach point the queue point asks a turn of some 150 degrees: flown straight at, the
// aircraft comes round on its own side of the final, never crossing it, and lands. One begun on the
// glide path but too high, or crossing the runway at 25 degrees, at the decision point 1,500 m out
// goes around, climbs out, flies back to its queue point and lands. Each touches down within 10 m of
// the centre line, on the runway.
TEST_F(PointMassLandingTest, ALandingFromTheWrongSideComesRoundAndAMissedOneGoesAround) {
    start("");
    int index = 0;
    for (const LandingCase& c : kLandingCases) {
        SCOPED_TRACE(c.name);
        const LandingOutcome o = fly(index++, c);
        ASSERT_TRUE(o.down) << "landed";
        EXPECT_EQ(o.wentAround, c.missed);
        EXPECT_LT(std::fabs(o.across), 10.0) << "on the centre line";
        EXPECT_GT(o.along, -500.0);
        EXPECT_LT(o.along, 500.0);
        EXPECT_GT(o.lowest, 100.0) << "not sinking short of the field";
        if (!c.onFinal) {
            EXPECT_NEAR(mathWrapAngle(o.firstHeading - o.firstBearing), 0.0f, 1e-4f)
                << "straight at its point";
            EXPECT_LT(o.farSide, 50.0) << "never across the final before turning onto it";
        }
    }
}

// The world ends 3,000 m west of the line-up point: the fourth of a flight, whose place lies 6,000 m
// back along the final, gets a place inside it (the queue closes up to 667 m apart, 1,000 m from the
// edge) and lands. With the places 2,000 m apart wherever the world ends (Queue), its place lies
// outside the world: held at the edge, 3,000 m short of its place and 8,000 m short of the touchdown
// point, it never comes near enough to its place to turn onto the final and never lands in the 15
// minutes flown.
class QueueEdgeTest : public PointMassLandingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(QueueEdgeTest, TheFourthOfAQueueTheWorldCutsShortLands) {
    start(GetParam());
    wld.limited = true;
    wld.minX = kX - 3000.0;
    wld.maxX = kX + 30000.0;
    wld.minY = kY - 30000.0;
    wld.maxY = kY + 30000.0;
    const LandingOutcome o = fly(0, kLandingCases[0], 3);
    if (*GetParam() == 0) {
        EXPECT_TRUE(o.down);
        EXPECT_LT(std::fabs(o.across), 10.0);
    } else {
        EXPECT_FALSE(o.down) << "never lands";
    }
}

INSTANTIATE_TEST_SUITE_P(Laws, QueueEdgeTest, ::testing::Values("", "Queue"));

// Without the go-around (UnmendedLaws=GoAround) the touchdown begun 1,700 m out and 210 m up (far
// above the glide path) is flown on as first written: over the runway too high to come down, past the
// touchdown point the leg's far end is behind it, and it flies on westwards at the approach point's
// height, away from the field and never to land in the 15 minutes flown. The one crossing the
// runway at 25 degrees lines up and lands without it.
TEST_F(PointMassLandingTest, TooHighOnTheGlidePathWithoutTheGoAroundItNeverLands) {
    start("GoAround");
    const LandingOutcome high = fly(0, kLandingCases[1]);
    EXPECT_FALSE(high.down);
    EXPECT_FALSE(high.wentAround);
    EXPECT_LT(high.along, -100000.0) << "flown away from the field";
    const LandingOutcome across = fly(1, kLandingCases[2]);
    EXPECT_TRUE(across.down);
    EXPECT_LT(std::fabs(across.across), 10.0);
}

}  // namespace
}  // namespace planetest
