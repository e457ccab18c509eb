// The ground vehicle and the vehicle AI on the ground units' test bring-up: the movement step (speed
// limit, acceleration and braking, turning on the spot, a copy that never drives), how far it is
// seen and how often its motion is sent, and the movement orders (the route, the slot beside the
// leader, the attack manoeuvre).
#include <cmath>
#include <memory>
#include <vector>

#include "objects/Landvehicle/mobile_ground_unit.h"
#include "objects/groundunit/tests/unit_fixture.h"
#include "support/strings.h"
#include "testing/fake_obj.h"
#include "testing/route_group.h"

namespace groundtest {
namespace {

// A truck: 20 m/s on the road, 12 off it, brakes at 4 m/s^2, turns at 30 degrees a second, sees
// 4 km with its crew's eyes and is seen at 3 km.
const char* const kTruckType =
    "[LandfixtureData]\r\nComponent[001]=Body\r\n"
    "[Body]\r\nModelNodeName=Base\r\nMaxExtentPosition=1.2,3,2.5\r\nMinExtentPosition=-1.2,-3,0\r\n"
    "DamageRating=DESTROYED\r\n"
    "[DetectSystem]\r\nTargetType=GROUND\r\nVisualRange=4000\r\nViewportPosition=0,1,2\r\n"
    "MaxVisibleDistance=3000\r\n"
    "[MovementSystem]\r\nMaxRoadSpeed=20\r\nMaxOffRoadSpeed=12\r\nPowerAvailable=200000\r\nMaxDeceleration="
    "4\r\n"
    "MaxTurnRate=30\r\nSuspensionConstant=5\r\n";

constexpr float kPi = 3.14159265f;

class VehicleTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        types({{"TRUCK", kTruckType}});
        wld.answersGroundOrientation = false;  // upright on its heading
        objectModuleState().status.remoteObject = kRemoteObject;
        objectModuleState().status.netObject = kNetObject;
        objectModuleState().status.ground = kGround;
    }
    void TearDown() override {
        for (MobileGroundUnit* v : vehicles) v->destroyObject();
        vehicles.clear();
        GroundUnitTest::TearDown();
    }

    MobileGroundUnit* vehicle(DVec3 at, float heading = 0.0f, float speed = 0.0f, GameObject* group = nullptr,
                              ObjectFlags flags = kGround | kEnemy) {
        GroundUnitCreateParams p{};
        strCopy(p.head.name, "TRUCK", sizeof p.head.name);
        p.head.position = at;
        p.head.heading = heading;
        p.head.speed = speed;
        p.head.flags = flags;
        p.groundType = -1;
        p.formation = group;
        strCopy(p.typeName, "TRUCK", sizeof p.typeName);
        groundTypes.requestType(&p);
        auto* v = new MobileGroundUnit(&p.head, nullptr, &settings);
        const ObjectHandle handle =
            objectHandleMake(kGroundGroup, 100 + static_cast<int32_t>(vehicles.size()));
        v->setObjectID(handle);
        obj.add(handle, v);
        vehicles.push_back(v);
        return v;
    }
    // A leader standing at the point with its heading and speed, in the object list.
    testkit::OrderedObject* leader(DVec3 at, float heading, float speed) {
        leaders.push_back(std::make_unique<testkit::OrderedObject>());
        testkit::OrderedObject* l = leaders.back().get();
        l->hasInfo = true;
        l->position = at;
        l->heading = heading;
        l->forwardSpeed = speed;
        l->setObjectID(objectHandleMake(kAircraftGroup, 50 + static_cast<int32_t>(leaders.size())));
        obj.add(l->getObjectID(), l);
        return l;
    }
    void drive(MobileGroundUnit* v, float dt, int n = 1) {
        for (int i = 0; i < n; ++i) v->movement.step(dt, settings);
    }

    GroundMobileSettings settings;
    std::vector<MobileGroundUnit*> vehicles;
    std::vector<std::unique_ptr<testkit::OrderedObject>> leaders;
};

TEST_F(VehicleTest, ARecordWithoutATypeMakesAVehicleThatNeverMoves) {
    GroundUnitCreateParams p{};
    p.groundType = 42;
    for (const ObjectCreateParams* record : std::vector<const ObjectCreateParams*>{&p.head, nullptr}) {
        auto* v = new MobileGroundUnit(record, nullptr, nullptr);
        EXPECT_EQ(v->type, nullptr);
        EXPECT_EQ(v->state.model, nullptr);
        EXPECT_EQ(v->isActive(), 0);
        v->movement.commandedSpeed = 10.0f;
        v->update(1.0f);
        EXPECT_EQ(v->body.position.y, 0.0);
        v->destroyObject();
    }
}

TEST_F(VehicleTest, TheMovementStepHoldsTheTypesLimits) {
    struct Case {
        const char* what;
        float startSpeed;
        float commandedSpeed;
        float dt;
        int steps;
        float speed;  // after the steps
    };
    const Case cases[] = {
        {"30 m/s asked, the road's 20 driven", 0.0f, 30.0f, 0.5f, 4, 20.0f},
        {"from standing the speed is taken at once", 0.0f, 10.0f, 0.1f, 1, 10.0f},
        {"braking at 4 m/s^2", 20.0f, 0.0f, 0.5f, 2, 16.0f},
        {"braking ends at the speed asked", 3.0f, 0.0f, 1.0f, 1, 0.0f},
        // Power 200 kW over speed 10 and mass 0 counts as no mass: the speed asked at once.
        {"speeding up", 10.0f, 12.0f, 0.1f, 1, 12.0f},
    };
    for (const Case& c : cases) {
        MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0}, 0.0f, c.startSpeed);
        v->movement.commandedSpeed = c.commandedSpeed;
        v->movement.commandedHeading = 0.0f;
        drive(v, c.dt, c.steps);
        EXPECT_NEAR(v->state.forwardSpeed, c.speed, 1e-4f) << c.what;
        EXPECT_LE(v->movement.commandedSpeed, 20.0f) << c.what;
    }
}

TEST_F(VehicleTest, AVehicleDrivesAlongItsHeadingOnTheGround) {
    terrain.height = [](double, double) { return 12.0f; };
    MobileGroundUnit* v = vehicle(DVec3{100.0, 100.0, 0.0}, kPi / 2.0f, 10.0f);
    v->movement.commandedSpeed = 10.0f;
    v->movement.commandedHeading = kPi / 2.0f;
    drive(v, 0.5f, 4);
    EXPECT_NEAR(v->body.position.x, 120.0, 1e-3);
    EXPECT_NEAR(v->body.position.y, 100.0, 1e-3);
    EXPECT_FLOAT_EQ(static_cast<float>(v->body.position.z), 12.0f);
    EXPECT_EQ(v->linksRecord.flags & kLinkStationary, 0u);
}

TEST_F(VehicleTest, TurningOnTheSpotRewritesTheOrientationAndLeavesItStationary) {
    MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0});
    v->movement.commandedSpeed = 0.0f;
    v->movement.commandedHeading = kPi / 2.0f;
    drive(v, 1.0f);
    const float turned = 30.0f * kRad;
    EXPECT_NEAR(v->state.heading, turned, 1e-5f);
    EXPECT_NEAR(v->body.orientation.forward.x, std::sin(turned), 1e-5f);
    EXPECT_NEAR(v->body.orientation.forward.y, std::cos(turned), 1e-5f);
    EXPECT_NEAR(v->body.bodyVelocity.y, 0.0f, 1e-6f);
    EXPECT_NE(v->linksRecord.flags & kLinkStationary, 0u);
    EXPECT_EQ(v->body.position.x, 0.0);
    // Within one step's turn the heading snaps to the one asked, across north.
    v->movement.commandedHeading = -10.0f * kRad;
    drive(v, 1.0f);
    EXPECT_NEAR(v->state.heading, 0.0f, 1e-5f);
    drive(v, 1.0f);
    EXPECT_NEAR(v->state.heading, 2.0f * kPi - 10.0f * kRad, 1e-5f);
}

TEST_F(VehicleTest, ACopyNeverDrivesItself) {
    MobileGroundUnit* v =
        vehicle(DVec3{0.0, 0.0, 0.0}, 0.0f, 10.0f, nullptr, kGround | kNetObject | kRemoteObject);
    v->movement.commandedSpeed = 10.0f;
    v->update(1.0f);
    EXPECT_EQ(v->body.position.y, 0.0);
    MobileGroundUnit* owner = vehicle(DVec3{0.0, 0.0, 0.0}, 0.0f, 10.0f);
    owner->movement.commandedSpeed = 10.0f;
    owner->ai.setActive(0);  // no AI orders in the way
    owner->update(1.0f);
    EXPECT_NEAR(owner->body.position.y, 10.0, 1e-4);
}

TEST_F(VehicleTest, SeenFartherMovingAndAfterFiringAndSentMoreOftenMoving) {
    struct Case {
        uint32_t flags;
        float visible;
        float interval;
    };
    const Case cases[] = {
        {kLinkStationary, 3000.0f, 10.0f},
        {0, 6000.0f, 5.0f},
        {kLinkStationary | kLinkHasFired, 12000.0f, 10.0f},
        {kLinkHasFired, 12000.0f, 5.0f},
    };
    MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0});
    for (const Case& c : cases) {
        v->linksRecord.flags = c.flags;
        EXPECT_FLOAT_EQ(v->getVisibleDistance(), c.visible) << c.flags;
        EXPECT_FLOAT_EQ(v->getUpdateInterval(), c.interval) << c.flags;
    }
}

TEST_F(VehicleTest, SpeedLevelsAreSharesOfTheOffRoadSpeed) {
    MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0});
    const std::pair<int32_t, float> levels[] = {{1, 12.0f * 0.333f}, {2, 12.0f * 0.667f}, {3, 12.0f},
                                                {0, 0.0f},           {4, 0.0f},           {-1, 0.0f}};
    for (const auto& [level, speed] : levels) {
        v->movement.setSpeedLevel(level);
        EXPECT_FLOAT_EQ(v->movement.commandedSpeed, speed) << level;
    }
}

TEST_F(VehicleTest, TheRouteOrderHeadsForTheGroupsPointAndStopsAfterTheLast) {
    testkit::RouteGroup group;
    group.add(1, 1000.0, 0.0, 0.0, 0.0f, 10.0f);  // no speed: two thirds of the off-road speed
    group.add(1, 0.0, 1000.0, 0.0, 7.0f, 10.0f);
    MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0}, 0.3f, 0.0f, &group);
    struct Case {
        int32_t current;
        float heading;
        float speed;
    };
    const Case cases[] = {{0, kPi / 2.0f, 12.0f * 0.667f}, {1, 0.0f, 7.0f}, {2, 0.3f, 0.0f}};
    for (const Case& c : cases) {
        group.current = c.current;
        EXPECT_EQ(v->ai.orderFollowRoute(kNoObject), 1) << c.current;
        EXPECT_NEAR(v->movement.commandedHeading, c.heading, 1e-5f) << c.current;
        EXPECT_NEAR(v->movement.commandedSpeed, c.speed, 1e-5f) << c.current;
    }
    // Without a group the order fails.
    MobileGroundUnit* alone = vehicle(DVec3{0.0, 0.0, 0.0});
    EXPECT_EQ(alone->ai.orderFollowRoute(kNoObject), 0);
}

TEST_F(VehicleTest, AtItsSlotTheSpeedFollowsHowFarTheSlotLiesAhead) {
    // The leader at the origin heading north at 10 m/s; the slot 30 m behind it.
    testkit::OrderedObject* l = leader(DVec3{0.0, 0.0, 0.0}, 0.0f, 10.0f);
    const float offset[3] = {0.0f, -30.0f, 0.0f};
    struct Case {
        double y;  // the vehicle's place on the column's line
        float factor;
    };
    const Case cases[] = {{-35.0, 1.25f}, {-25.0, 0.75f}, {-30.0, 1.0f}};
    for (const Case& c : cases) {
        MobileGroundUnit* v = vehicle(DVec3{0.0, c.y, 0.0});
        v->ai.setWaypointSource(l->getObjectID());
        v->ai.setVector(offset);
        ASSERT_EQ(v->ai.orderFollowLeader(kNoObject), 1) << c.y;
        EXPECT_NE(v->ai.getStateBits() & kAIAtFormationSlot, 0u) << c.y;
        EXPECT_FLOAT_EQ(v->movement.commandedSpeed, 10.0f) << "the leader's speed at the slot";
        v->ai.stepState3();
        EXPECT_NEAR(v->movement.commandedSpeed, 10.0f * c.factor, 1e-4f) << c.y;
        EXPECT_NEAR(v->movement.commandedHeading, 0.0f, 1e-6f) << c.y;
    }
}

TEST_F(VehicleTest, AwayFromItsSlotItDrivesThereOrWaitsForItToComeBy) {
    testkit::OrderedObject* l = leader(DVec3{0.0, 0.0, 0.0}, 0.0f, 0.0f);
    const float offset[3] = {0.0f, -30.0f, 0.0f};
    struct Case {
        const char* what;
        DVec3 at;
        float heading;
        float speed;
        float commandedHeading;
    };
    const Case cases[] = {
        // 50 m ahead of its slot, which lies behind the formation and behind itself: it waits facing
        // the leader's heading.
        {"the slot behind", DVec3{0.0, 20.0, 0.0}, 0.0f, 0.0f, 0.0f},
        // 200 m out: all speed towards the slot.
        {"far out", DVec3{0.0, -230.0, 0.0}, 0.0f, 12.0f, 0.0f},
        // Within 100 m, the slot less than 90 degrees off the formation's heading: full speed.
        {"ahead and beside", DVec3{-50.0, -60.0, 0.0}, kPi / 2.0f, 12.0f, std::atan2(50.0f, 30.0f)},
        // The slot behind the formation but ahead of the unit: a third of the speed towards it.
        {"behind and beside", DVec3{-50.0, 0.0, 0.0}, kPi / 2.0f, 12.0f * 0.333f, std::atan2(50.0f, -30.0f)},
    };
    for (const Case& c : cases) {
        MobileGroundUnit* v = vehicle(c.at, c.heading);
        v->ai.setWaypointSource(l->getObjectID());
        v->ai.setVector(offset);
        ASSERT_EQ(v->ai.orderFollowLeader(kNoObject), 1) << c.what;
        EXPECT_EQ(v->ai.getStateBits() & kAIAtFormationSlot, 0u) << c.what;
        EXPECT_NEAR(v->movement.commandedSpeed, c.speed, 1e-4f) << c.what;
        EXPECT_NEAR(mathWrapAngle(v->movement.commandedHeading - c.commandedHeading), 0.0f, 1e-3f) << c.what;
    }
    // Without a leader the order fails, and the leader step sends the unit back to state 0.
    MobileGroundUnit* alone = vehicle(DVec3{0.0, 0.0, 0.0});
    EXPECT_EQ(alone->ai.orderFollowLeader(kNoObject), 0);
    alone->ai.giveOrder(3, kNoObject);
    alone->ai.stepState3();
    EXPECT_EQ(alone->ai.state(), 0);
}

TEST_F(VehicleTest, FollowingItsLeaderOnTheRouteItTakesUpItsSlotTheStepItReachesIt) {
    // The leader at the origin heading north at 10 m/s; the slot 30 m behind it. The member came in
    // from the side on an intercept heading, in the leader's state 1 with the follow order.
    testkit::OrderedObject* l = leader(DVec3{0.0, 0.0, 0.0}, 0.0f, 10.0f);
    const float offset[3] = {0.0f, -30.0f, 0.0f};
    struct Case {
        const char* what;
        double x;  // beside the column's line, 30 m behind the leader
        float heading;
        float speed;
    };
    const Case cases[] = {
        // Reached between decisions: the leader's heading at once, and its speed with the slot 6 m
        // to the right of the member's nose.
        {"within 10 m", -6.0, 0.0f, 10.0f * (1.0f + 0.05f * 6.0f * std::sin(0.8f))},
        // Not there yet: the intercept course holds until the next decision.
        {"12 m out", -12.0, 0.8f, 12.0f},
    };
    for (const Case& c : cases) {
        MobileGroundUnit* v = vehicle(DVec3{-40.0, -30.0, 0.0}, 0.8f);
        v->ai.setWaypointSource(l->getObjectID());
        v->ai.setVector(offset);
        ASSERT_EQ(v->ai.giveOrder(1, kNoObject), 1) << c.what;
        ASSERT_EQ(v->ai.dispatchOrder(kGroundOrderFollowLeader, kNoObject), 1) << c.what;
        ASSERT_EQ(v->ai.getStateBits() & kAIAtFormationSlot, 0u) << c.what;
        v->movement.commandedHeading = 0.8f;
        v->movement.commandedSpeed = 12.0f;
        v->body.position.x = c.x;
        v->ai.step();
        EXPECT_NEAR(v->movement.commandedHeading, c.heading, 1e-5f) << c.what;
        EXPECT_NEAR(v->movement.commandedSpeed, c.speed, 1e-4f) << c.what;
    }
}

TEST_F(VehicleTest, TheAttackManoeuvreDependsOnTheTarget) {
    MobileGroundUnit* target = vehicle(DVec3{1000.0, 1000.0, 0.0});  // 45 degrees right of north
    testkit::StraightFlyer* aircraft = flyer(DVec3{0.0, 1500.0, 300.0}, Vec3{0.0f, 0.0f, 0.0f});
    struct Case {
        const char* what;
        GameObject* target;
        bool stationary;
        float heading;  // commanded
        float speed;
    };
    const Case cases[] = {
        {"a ground target within 90 degrees of a standing unit's nose", target, true, 0.0f, 12.0f},
        {"a ground target for a moving unit", target, false, kPi / 4.0f, 12.0f},
        {"an aircraft", aircraft, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0});
        v->linksRecord.flags = c.stationary ? kLinkStationary : 0u;
        v->movement.commandedSpeed = 5.0f;
        ASSERT_EQ(v->ai.orderAttack(c.target->getObjectID()), 1) << c.what;
        EXPECT_NEAR(v->movement.commandedHeading, c.heading, 1e-4f) << c.what;
        EXPECT_NEAR(v->movement.commandedSpeed, c.speed, 1e-4f) << c.what;
    }
}

TEST_F(VehicleTest, HaltStopsOnTheUnitsHeading) {
    MobileGroundUnit* v = vehicle(DVec3{0.0, 0.0, 0.0}, 1.0f, 8.0f);
    v->movement.commandedHeading = 2.0f;
    EXPECT_EQ(v->ai.orderHalt(kNoObject), 1);
    EXPECT_FLOAT_EQ(v->movement.commandedSpeed, 0.0f);
    EXPECT_FLOAT_EQ(v->movement.commandedHeading, 1.0f);
}

}  // namespace
}  // namespace groundtest
