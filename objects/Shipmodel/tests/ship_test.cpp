// The ship and its AI on the ground units' test bring-up: the water step (speed limit, acceleration
// and braking, the wake on the water, standing still, pitching only near the camera), sinking (the
// fire on the water while the hull goes down, the owner's removal, carriers afloat, a sink time of
// 0), and the ship's orders (the route and flight operations, the attack angle by range, the patrol
// boat's weave).
#include <cmath>
#include <cstring>

#include "objects/Shipmodel/tests/ship_fixture.h"
#include "objects/damage_model.h"

namespace groundtest {
namespace {

TEST_F(ShipTest, ARecordWithoutATypeMakesAShipThatNeverMoves) {
    GroundUnitCreateParams p{};
    p.groundType = 42;
    for (const ObjectCreateParams* record : std::vector<const ObjectCreateParams*>{&p.head, nullptr}) {
        auto* s = new NavalUnit(record, nullptr, nullptr);
        EXPECT_EQ(s->type, nullptr);
        EXPECT_EQ(s->state.model, nullptr);
        EXPECT_EQ(s->isCarrier(), false);
        s->movement.commandedSpeed = 10.0f;
        s->update(1.0f);
        EXPECT_EQ(s->body.position.y, 0.0);
        float normal[3] = {7.0f, 7.0f, 7.0f};
        s->getDeckNormal(normal);
        EXPECT_EQ(normal[2], 7.0f);
        EXPECT_EQ(s->isOverDeck(0.0, 0.0), 0);
        s->destroyObject();
    }
}

TEST_F(ShipTest, TheWaterStepHoldsTheTypesLimits) {
    struct Case {
        const char* what;
        float startSpeed;
        float commandedSpeed;
        float mass;
        float dt;
        int steps;
        float speed;  // after the steps
    };
    // 20 MW over 5 m/s and 2000 t: 2 m/s^2.
    const Case cases[] = {
        {"at rest, 10 m/s asked are sailed at once", 0.0f, 10.0f, 2.0e6f, 0.1f, 1, 10.0f},
        {"20 m/s asked, the type's 15 sailed", 0.0f, 20.0f, 2.0e6f, 0.5f, 3, 15.0f},
        {"speeding up by dt power / (mass speed)", 5.0f, 12.0f, 2.0e6f, 0.5f, 1, 6.0f},
        {"braking at 1 m/s^2", 10.0f, 0.0f, 2.0e6f, 0.5f, 4, 8.0f},
        {"braking ends at the speed asked", 0.4f, 0.0f, 2.0e6f, 1.0f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        NavalUnit* s = ship("WARSHIP", DVec3{0.0, 0.0, 0.0}, 0.0f, c.startSpeed);
        s->state.massSum = c.mass;
        s->movement.commandedSpeed = c.commandedSpeed;
        s->movement.commandedHeading = 0.0f;
        sail(s, c.dt, c.steps);
        EXPECT_NEAR(s->state.forwardSpeed, c.speed, 1e-4f) << c.what;
        EXPECT_LE(s->movement.commandedSpeed, 15.0f) << c.what;
    }
}

TEST_F(ShipTest, AShipSailsOnTheWaterAndTrailsItsWakeThere) {
    terrain.height = [](double, double) { return 0.0f; };
    NavalUnit* s = ship("WARSHIP", DVec3{100.0, 100.0, 0.0}, kPi / 2.0f, 10.0f);
    s->movement.commandedSpeed = 10.0f;
    s->movement.commandedHeading = kPi / 2.0f;
    sail(s, 0.5f, 4);
    EXPECT_NEAR(s->body.position.x, 120.0, 1e-3);
    EXPECT_NEAR(s->body.position.y, 100.0, 1e-3);
    EXPECT_EQ(s->linksRecord.flags & kLinkStationary, 0u);
    const auto wakes = pts.emitterStarts();
    ASSERT_EQ(wakes.size(), 4u);
    // 40 m astern of the bow's heading east, 1 m above the water.
    EXPECT_NEAR(wakes.back().record.position[0], 80.0, 1e-3);
    EXPECT_NEAR(wakes.back().record.position[2], 1.0, 1e-5);
    EXPECT_FLOAT_EQ(wakes.back().record.scale, 3.0f);
    // Stopped: it keeps its orientation and last body velocity, and is flagged stationary.
    s->movement.commandedSpeed = 0.0f;
    sail(s, 20.0f);
    const Matrix3 before = s->body.orientation;
    const Vec3 velocity = s->body.bodyVelocity;
    sail(s, 0.5f, 3);
    EXPECT_NE(s->linksRecord.flags & kLinkStationary, 0u);
    EXPECT_EQ(s->movement.wakeHandle, -1);
    EXPECT_EQ(std::memcmp(&before, &s->body.orientation, sizeof before), 0);
    EXPECT_EQ(velocity.y, s->body.bodyVelocity.y);
    EXPECT_EQ(pts.emitterStarts().size(), 4u);  // braking 20 m/s^2 in the one step, it stopped at once
}

TEST_F(ShipTest, OnlyShipsNearTheCameraPitch) {
    struct Case {
        float detail2;
        float camera2;
        bool pitches;
    };
    const Case cases[] = {{0.0f, 0.0f, false}, {1.0e6f, 4.0e6f, false}, {1.0e6f, 1.0e4f, true}};
    for (const Case& c : cases) {
        settings.detailMovementDist2 = c.detail2;
        settings.waterRoughness = 0.05f;
        rnd.whenEmpty = 0.9f;  // a kick up every step
        NavalUnit* s = ship("WARSHIP", DVec3{0.0, 0.0, 0.0}, 0.0f, 8.0f);
        s->state.cameraDistanceSquared = c.camera2;
        s->movement.commandedSpeed = 8.0f;
        sail(s, 0.1f, 5);
        EXPECT_EQ(std::fabs(s->body.orientation.forward.z) > 1e-4f, c.pitches)
            << c.detail2 << " " << c.camera2;
        EXPECT_NEAR(vecLength(s->body.orientation.forward), 1.0f, 1e-5f);
    }
}

TEST_F(ShipTest, ASunkShipBurnsOnTheWaterWhileTheHullGoesDown) {
    terrain.height = [](double, double) { return 0.0f; };
    NavalUnit* s = ship("WARSHIP", DVec3{0.0, 0.0, 0.0}, 0.0f, 0.0f);
    rnd.push({0.5f, 0.5f});  // sink time 40 + 10 s; no roll
    const float top = s->box.maximum.z;
    ASSERT_GT(top, 0.0f);
    s->explode();
    EXPECT_EQ(s->sinking, 1);
    EXPECT_EQ(s->state.damageState, kDamageDestroyed);
    EXPECT_FLOAT_EQ(s->sinkTimer, 50.0f);
    s->explode();  // a second explosion starts nothing new
    EXPECT_FLOAT_EQ(s->sinkTimer, 50.0f);
    for (int i = 0; i < 25; ++i) s->update(1.0f);
    EXPECT_NEAR(s->body.position.z, -0.5 * top, 1e-3);
    EXPECT_EQ(s->state.damageState, kDamageDestroyed);
    const auto fires = pts.effectStarts();
    ASSERT_FALSE(fires.empty());
    EXPECT_NEAR(fires.back().record.position[2], 0.0, 1e-3) << "the fire stays on the water";
    for (int i = 0; i < 25; ++i) s->update(1.0f);
    EXPECT_EQ(s->state.damageState, kDamageRemoved);
}

TEST_F(ShipTest, CarriersStayAfloatCopiesWaitForTheOwnerAndNoSinkTimeSinksAtOnce) {
    NavalUnit* carrier = ship("CARRIER", DVec3{0.0, 0.0, 0.0});
    carrier->explode();
    EXPECT_EQ(carrier->sinking, 0);
    EXPECT_NE(carrier->state.damageState, kDamageDestroyed);
    EXPECT_NE(carrier->flightDeck, nullptr);
    EXPECT_FLOAT_EQ(carrier->getDeckHeight(), 18.0f);

    NavalUnit* copy =
        ship("WARSHIP", DVec3{500.0, 0.0, 0.0}, 0.0f, 0.0f, nullptr, kGround | kEnemy | kRemoteObject);
    copy->explode();
    for (int i = 0; i < 80; ++i) copy->update(1.0f);
    EXPECT_EQ(copy->state.damageState, kDamageDestroyed) << "a copy's removal is the owner's";

    // A type sinking in no time goes down in the first step (no division by 0).
    rnd.whenEmpty = 0.0f;
    GroundTypeRecord* warship = nullptr;
    groundTypes.findTypeRecord("WARSHIP", &warship);
    ASSERT_NE(warship, nullptr);
    warship->sinkTime = 0.0f;
    warship->sinkTimeVariation = 0.0f;
    NavalUnit* s = ship("WARSHIP", DVec3{1000.0, 0.0, 0.0});
    s->explode();
    s->update(0.1f);
    EXPECT_TRUE(std::isfinite(s->body.position.z));
    EXPECT_NEAR(s->body.position.z, -s->box.maximum.z, 1e-3);
    EXPECT_EQ(s->state.damageState, kDamageRemoved);
}

TEST_F(ShipTest, TheRouteOrderTurnsACarrierAtFlightOperationsIntoTheWind) {
    env.windDirection = 0.5f;  // blowing towards 0.5 rad: into the wind is 0.5 + pi
    testkit::RouteGroup group;
    group.add(1, 1000.0, 0.0, 0.0, 0.0f, 10.0f);  // no speed: two thirds of the cruising speed
    group.add(1, 0.0, 1000.0, 0.0, 7.0f, 10.0f);
    NavalUnit* s = ship("CARRIER", DVec3{0.0, 0.0, 0.0}, 0.3f, 0.0f, &group);
    EXPECT_NEAR(s->ai.intoWindHeading, 0.5f + kPi, 1e-5f);
    struct Case {
        int32_t flightOps;  // 1 begins, 0 ends, -1 neither
        int32_t current;
        float heading;
        float speed;
        int32_t count;
    };
    const Case cases[] = {
        {-1, 0, kPi / 2.0f, 15.0f * 0.667f, 0},
        {-1, 1, 0.0f, 7.0f, 0},
        {-1, 2, 0.3f, 0.0f, 0},
        {1, 0, 0.5f + kPi, 15.0f, 1},
        {1, 1, 0.5f + kPi, 15.0f, 2},
        {0, 1, 0.5f + kPi, 15.0f, 1},
        {0, 1, 0.0f, 7.0f, 0},
    };
    for (const Case& c : cases) {
        if (c.flightOps >= 0) {
            int32_t flag = c.flightOps;
            EXPECT_EQ(s->executeCommand(kCarrierFlightOps, kNoObject, &flag), 1);
        }
        EXPECT_EQ(s->ai.flightOpsCount, c.count);
        group.current = c.current;
        EXPECT_EQ(s->ai.orderFollowRoute(kNoObject), 1) << c.current;
        EXPECT_NEAR(mathWrapAngle(s->movement.commandedHeading - c.heading), 0.0f, 1e-5f) << c.current;
        EXPECT_NEAR(s->movement.commandedSpeed, c.speed, 1e-4f) << c.current;
    }
    NavalUnit* alone = ship("WARSHIP", DVec3{0.0, 0.0, 0.0});
    EXPECT_EQ(alone->ai.orderFollowRoute(kNoObject), 0);
}

TEST_F(ShipTest, TheAttackAngleFollowsTheRangeAndTheTargetsKind) {
    // The target due north of the ship. Heading 30 degrees right of it, the target lies to the left
    // (delta < 0) and the offsets stay positive; heading 30 degrees left, they turn to the other side.
    struct Case {
        const char* what;
        const char* targetType;
        double range;
        float heading;
        float commanded;  // the heading commanded
        float speed;
    };
    const float h = kPi / 6.0f;
    const Case cases[] = {
        {"beyond the weapons' reach", "WARSHIP", 4000.0, h, 0.0f, 12.0f},
        {"within a quarter of it", "WARSHIP", 700.0, h, 2.0943952f, 12.0f * 0.667f},
        {"beyond three quarters", "BOAT", 2700.0, h, 1.0471976f, 12.0f},
        {"in between", "WARSHIP", 2000.0, h, kPi / 2.0f, 12.0f * 0.667f},
        {"in between, the target to the right", "WARSHIP", 2000.0, -h, -kPi / 2.0f, 12.0f * 0.667f},
        {"a land unit: on as it heads", "LANDUNIT", 700.0, h, h, 12.0f * 0.667f},
    };
    for (const Case& c : cases) {
        reset();
        // Inside the test terrain, which starts at x 0.
        NavalUnit* target = ship(c.targetType, DVec3{1000.0, 1000.0 + c.range, 0.0});
        NavalUnit* s = ship("WARSHIP", DVec3{1000.0, 1000.0, 0.0}, c.heading);
        s->ai.raiseMaximumRange(3000.0f);
        ASSERT_EQ(s->ai.orderAttack(target->getObjectID()), 1) << c.what;
        EXPECT_NEAR(mathWrapAngle(s->movement.commandedHeading - c.commanded), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(s->movement.commandedSpeed, c.speed, 1e-4f) << c.what;
    }
}

TEST_F(ShipTest, APatrolBoatInFormationWeavesByUpTo30Degrees) {
    const float offset[3] = {0.0f, -100.0f, 0.0f};
    struct Case {
        float chance;  // the 70 % draw
        float weave;   // the change's draw
        float offset;
    };
    // Within a quarter of the range (120 degrees), always at full speed; 30 % of the time the
    // offset changes by (draw - 0.5) x 60 degrees.
    const Case cases[] = {{0.1f, 0.9f, 2.0943952f},
                          {0.8f, 0.0f, 2.0943952f - 0.5235988f},
                          {0.8f, 1.0f, 2.0943952f + 0.5235988f}};
    for (const Case& c : cases) {
        reset();
        testkit::OrderedObject leader;
        leader.hasInfo = true;
        leader.setObjectID(objectHandleMake(kAircraftGroup, 60));
        obj.add(leader.getObjectID(), &leader);
        NavalUnit* target = ship("WARSHIP", DVec3{0.0, 500.0, 0.0});
        NavalUnit* boat = ship("BOAT", DVec3{0.0, 0.0, 0.0}, kPi / 6.0f);
        boat->ai.raiseMaximumRange(3000.0f);
        boat->ai.setWaypointSource(leader.getObjectID());
        boat->ai.setVector(offset);
        rnd.script.clear();
        rnd.push({0.0f, c.chance, c.weave});  // the first draw is the sensor's sighting roll
        ASSERT_EQ(boat->ai.orderAttack(target->getObjectID()), 1);
        EXPECT_NEAR(boat->ai.attackOffset, c.offset, 1e-4f) << c.chance << " " << c.weave;
        EXPECT_NEAR(boat->movement.commandedSpeed, 12.0f, 1e-4f);
        for (NavalUnit* u : ships) u->destroyObject();
        ships.clear();
    }
}

}  // namespace
}  // namespace groundtest
