// AI Swifts on Selkie Field through the sample game's real object types, Theatre, Landscape and
// Skyweather: one standing at the runway's western end, cleared, runs down the runway, rotates and
// climbs out past 35 m onto its route; one on the final approach from the west flies the line-up and
// the glide path, touches down on the runway's first half near the centre line, rolls out, brakes
// and goes to sleep on the runway. The runway runs east (90 degrees), 2,000 m long, its middle at
// (16,200, 15,400); the flight's route is the route group double's, its answers "no carrier". The
// aircraft are measured on their real models (the real graphics engine, headless) and their types'
// flight data loaded as a flight loads them: measured on the model double, the gear's wheels sat at
// the centre of gravity, the resting height came out a tenth of a metre and a Swift standing on the
// runway was destroyed by its airframe's ground contact within a few steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/rnd.h"

namespace {

using aircombat::kStep;
constexpr float kEast = 1.5707964f;
constexpr double kMiddleX = 16200.0, kCentreY = 15400.0, kHalfLength = 1000.0;

// A Swift on final from 5,000 m west of the touchdown point, 850 m short of the runway's middle:
// where it touches down (first below 2.5 m over the ground), how fast, and where it stops.
struct RunwayLanding {
    bool touched = false, intact = false, asleep = false;
    DVec3 touchdown{}, stop{};
    float touchSpeed = 0.0f;
};

class AirFieldTest : public AirCombatWorld {
protected:
    AirFieldTest() { realGraphics = true; }
    RunwayLanding landOnTheRunway(int seed);
    void SetUp() override {
        AirCombatWorld::SetUp();
        if (HasFatalFailure()) return;
        loadAircraftTypes();
        wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
        msn.runwayHeading = kEast;
    }
    double ground(double x, double y) const { return std::max(0.0f, ter->terGetHeight(x, y)); }
    DVec3 where(ObjectHandle h) const {
        DVec3 p{};
        if (auto* m = part<MotionState>(object(h), kInterfaceMotionState)) m->getPosition(&p);
        return p;
    }
    float speed(ObjectHandle h) const {
        Vec3 v{};
        if (auto* m = part<MotionState>(object(h), kInterfaceMotionState)) m->getVelocity(&v);
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    // The speed through the air: the velocity less the wind's.
    float airspeed(ObjectHandle h) const {
        Vec3 v{};
        if (auto* m = part<MotionState>(object(h), kInterfaceMotionState)) m->getVelocity(&v);
        float w[3] = {0.0f, 0.0f, 0.0f};
        const double p[3] = {0.0, 0.0, 0.0};
        env->envGetWindVelocity(w, p);
        return std::sqrt((v.x - w[0]) * (v.x - w[0]) + (v.y - w[1]) * (v.y - w[1]) +
                         (v.z - w[2]) * (v.z - w[2]));
    }
    // Not destroyed nor badly damaged (an aircraft asleep is not active, so flying() says no).
    bool intact(ObjectHandle h) const {
        auto* damage = part<DamagePart>(object(h), kInterfaceDamage);
        return damage != nullptr && damage->getDamageState() < 3;
    }
    // The sample carrier at the place, standing, heading into the wind as in flight operations.
    AIOrderPart* carrier(const DVec3& at, ObjectHandle* id) {
        GroundUnitCreateParams p{};
        p.head.position = at;
        p.head.heading = std::fmod(env->envGetWindDirection() + 3.14159265f, 6.2831853f);
        p.head.flags = obj->objGetStatusFlags("FRIENDLY");
        p.groundType = -1;
        p.placement = -1;
        std::snprintf(p.typeName, sizeof p.typeName, "CARRIER");
        *id = obj->objCreateObject(obj->objFindObjectType("Shipmodel"),
                                   obj->objFindObjectGroup("LandfixtureGroup"), &p);
        return part<AIOrderPart>(object(*id), kInterfaceAIOrder);
    }
    bool asleep(ObjectHandle h) const {
        GameObject* o = object(h);
        return o != nullptr && (o->getObjectFlags() & obj->objGetStatusFlags("ASLEEP")) != 0;
    }
    // A Swift standing on the runway 900 m short of its middle, facing east, its flight's route from
    // there out to the east and up to 1,500 m.
    ObjectHandle swiftOnTheRunway(const char* name) {
        testkit::RouteGroup& route = flights.emplace_back();
        const double x0 = kMiddleX - 900.0;
        route.add(5, x0, kCentreY, ground(x0, kCentreY));
        route.add(0, kMiddleX + 12000.0, kCentreY + 4000.0, 1500.0);
        route.current = 1;
        route.order = 1;
        startOnGround = 1;
        const ObjectHandle h =
            swift(route, name, DVec3{x0, kCentreY, ground(x0, kCentreY)}, kEast, "FRIENDLY", 2);
        startOnGround = 0;
        return h;
    }
    // A frame of a flight run at eight times the speed: 0.128 s, stepped as 0.05 s and 0.078 s.
    void longFrame() {
        frame(0.05f);
        frame(0.078f);
    }
    // A Swift on the runway settled on its wheels over 20 long frames; *z0 is its height over the
    // ground then. kNoObject when it is not there or no longer flies.
    ObjectHandle settledSwift(const char* name, double* z0) {
        const ObjectHandle h = swiftOnTheRunway(name);
        if (h == kNoObject) return kNoObject;
        for (int i = 0; i < 20; ++i) longFrame();
        if (!flying(h)) return kNoObject;
        *z0 = where(h).z - ground(kMiddleX - 900.0, kCentreY);
        return h;
    }
    Vec3 anglesOf(ObjectHandle h) {
        Vec3 angles{};
        if (auto* m = part<MotionState>(object(h), kInterfaceMotionState)) m->getAngles(&angles);
        return angles;
    }
    // Taxied to where it stands and ordered to face heading, the aircraft is stepped 150 long frames
    // (while it flies); returns how high it rose at most above z0 over the ground. each runs after
    // every frame.
    double turnOnTheSpot(ObjectHandle h, float heading, double z0, const std::function<void()>& each = {}) {
        auto* orders = part<AIOrderPart>(object(h), kInterfaceAIOrder);
        if (orders == nullptr) return 1e9;
        double here[3] = {where(h).x, where(h).y, where(h).z};
        if (orders->executeCommand(32, -1, here) != 1 || orders->executeCommand(33, -1, &heading) != 1)
            return 1e9;
        double highest = 0.0;
        for (int i = 0; i < 150 && flying(h); ++i) {
            longFrame();
            const DVec3 p = where(h);
            highest = std::max(highest, p.z - ground(p.x, p.y) - z0);
            if (each) each();
        }
        return highest;
    }
};

TEST_F(AirFieldTest, ASwiftClearedForTakeOffRunsDownTheRunwayAndClimbsOut) {
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        rnd->rndSetSeed(seed);
        const double x0 = kMiddleX - 900.0;
        const ObjectHandle h = swiftOnTheRunway("Runner");
        ASSERT_NE(h, kNoObject);
        // Standing with its brakes on for two seconds: not harmed, not moved.
        for (int i = 0; i < 100; ++i) frame(kStep);
        ASSERT_TRUE(flying(h)) << "standing on the runway";
        EXPECT_LT(std::hypot(where(h).x - x0, where(h).y - kCentreY), 1.0);
        // The flight clears it.
        auto* orders = part<AIOrderPart>(object(h), kInterfaceAIOrder);
        ASSERT_NE(orders, nullptr);
        orders->executeCommand(30, -1, nullptr);
        double worstOffCentre = 0.0, liftOff = 0.0;
        float climbedOut = -1.0f;
        for (float t = 0.0f; t < 90.0f && flying(h); t += kStep) {
            frame(kStep);
            const DVec3 p = where(h);
            const double above = p.z - ground(p.x, p.y);
            if (above < 5.0) worstOffCentre = std::max(worstOffCentre, std::fabs(p.y - kCentreY));
            if (liftOff == 0.0 && above > 5.0) liftOff = p.x;
            if (above > 60.0) {
                climbedOut = t;
                break;
            }
        }
        std::printf("seed %d: lift-off %.0f m down the runway, %.1f m off the centre line, 60 m up after "
                    "%.1f s\n",
                    seed, liftOff - x0, worstOffCentre, climbedOut);
        ASSERT_TRUE(flying(h));
        EXPECT_GT(climbedOut, 0.0f) << "climbed out";
        EXPECT_LT(worstOffCentre, 5.0);
        EXPECT_GT(liftOff, x0);
        EXPECT_LT(liftOff, kMiddleX + kHalfLength) << "off the ground before the runway's end";
        clear();
    }
}

// Turning on the spot with its brakes held (the pilot sets the heading a step at a time, 10 degrees
// a second) through 2.4 radians, in the frames of a flight run at eight times the speed (0.128 s,
// stepped as 0.05 s and 0.078 s), a Swift settled on the runway stays on its wheels (its struts
// bounce it a few centimetres at these steps), unharmed, where it stood.
TEST_F(AirFieldTest, ASwiftTurningOnTheSpotAtLongStepsStaysOnItsWheels) {
    const double x0 = kMiddleX - 900.0;
    double z0 = 0.0;
    const ObjectHandle h = settledSwift("Turner", &z0);
    ASSERT_NE(h, kNoObject);
    // Taxied to where it stands, to face 2.4 radians round.
    const float heading = kEast + 2.4f;
    const double highest = turnOnTheSpot(h, heading, z0);
    ASSERT_TRUE(flying(h)) << "not destroyed";
    EXPECT_TRUE(intact(h));
    EXPECT_LT(highest, 0.3) << "stayed on its wheels";
    EXPECT_LT(std::hypot(where(h).x - x0, where(h).y - kCentreY), 2.0);
    EXPECT_LT(std::fabs(mathWrapAngle(anglesOf(h).y - heading)), 0.01f) << "turned round";
}

// A Swift holding on its brakes, in the frames of a flight run at eight times the speed, is rocked in
// pitch (a nose-up rate of 0.2 rad/s, about 0.05 rad of pitch): its struts take the rocking out (its
// swing halves within three seconds) and, turned on the spot at once, it stays on its wheels. With the
// struts' damping taken explicitly over these steps and the body's angular acceleration capped, it
// kept rocking (+-0.05 rad, 1.5 s), the turn fed the rocking, it left its wheels and its tail struck.
TEST_F(AirFieldTest, ASwiftRockedInPitchOnItsGearAtLongStepsSettlesAndTurnsOnItsWheels) {
    const auto pitch = [this](ObjectHandle h) { return anglesOf(h).x; };
    rnd->rndSetSeed(1);
    double z0 = 0.0;
    const ObjectHandle h = settledSwift("Rocker", &z0);
    ASSERT_NE(h, kNoObject);
    const float rest = pitch(h);
    auto* vehicle = part<VehiclePart>(object(h), kInterfaceVehicle);
    ASSERT_NE(vehicle, nullptr);
    const Vec3 rate{0.2f, 0.0f, 0.0f};
    vehicle->setAngularVelocity(&rate);
    // The swing over the first and the fourth 1.5 s (12 frames of 0.128 s each).
    float first = 0.0f, fourth = 0.0f;
    for (int i = 0; i < 48 && flying(h); ++i) {
        longFrame();
        const float swing = std::fabs(pitch(h) - rest);
        if (i < 12) first = std::max(first, swing);
        if (i >= 36) fourth = std::max(fourth, swing);
    }
    std::printf("pitch swing %.3f rad over the first 1.5 s, %.3f rad over the fourth\n", first, fourth);
    ASSERT_TRUE(flying(h));
    EXPECT_GT(first, 0.02f) << "rocked";
    EXPECT_LT(fourth, 0.5f * first) << "the rocking dies down";
    // Rocked again and turned round on the spot while it rocks.
    vehicle->setAngularVelocity(&rate);
    float worst = 0.0f;
    const double highest =
        turnOnTheSpot(h, kEast + 2.4f, z0, [&] { worst = std::max(worst, std::fabs(pitch(h) - rest)); });
    std::printf("turning: %.2f m up at most, pitch %.3f rad off its rest at most\n", highest, worst);
    ASSERT_TRUE(flying(h)) << "not destroyed";
    EXPECT_TRUE(intact(h));
    EXPECT_LT(highest, 0.3) << "stayed on its wheels";
    EXPECT_LT(worst, 0.1f);
}

RunwayLanding AirFieldTest::landOnTheRunway(int seed) {
    RunwayLanding r;
    rnd->rndSetSeed(static_cast<uint32_t>(seed));
    testkit::RouteGroup& route = flights.emplace_back();
    const double xt = kMiddleX - 850.0, zt = ground(xt, kCentreY);
    route.add(0, 2000.0, 12000.0, 900.0, 200.0f);
    route.add(7, 7000.0, kCentreY, 600.0, 120.0f);
    route.add(8, xt - 5000.0, kCentreY, zt + 280.0, 90.0f);
    route.add(9, xt, kCentreY, zt, 75.0f);
    route.current = 2;
    route.order = 13;
    route.answer = 0;  // no carrier, nobody ahead
    startSpeed = 120.0f;
    const ObjectHandle h =
        swift(route, "Lander", DVec3{5500.0, kCentreY - 800.0, 600.0}, kEast, "FRIENDLY", 2);
    startSpeed = 200.0f;
    EXPECT_NE(h, kNoObject);
    if (h == kNoObject) return r;
    float time = 0.0f;
    for (; time < 240.0f && flying(h) && !asleep(h); time += kStep) {
        frame(kStep);
        const DVec3 p = where(h);
        if (!r.touched && p.x > xt - 3000.0 && p.z - ground(p.x, p.y) < 2.5) {
            r.touched = true;
            r.touchdown = p;
            r.touchSpeed = speed(h);
        }
    }
    r.stop = where(h);
    r.intact = intact(h);
    r.asleep = asleep(h);
    std::printf("seed %d: touchdown %.0f m from the threshold, %.1f m off the centre line at %.1f m/s; "
                "asleep after %.0f s, %.0f m further, %.1f m off\n",
                seed, r.touchdown.x - (kMiddleX - kHalfLength), r.touchdown.y - kCentreY, r.touchSpeed, time,
                r.stop.x - r.touchdown.x, r.stop.y - kCentreY);
    return r;
}

TEST_F(AirFieldTest, ASwiftOnFinalTouchesDownOnTheRunwaysFirstHalfAndSleepsOnIt) {
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const RunwayLanding r = landOnTheRunway(seed);
        ASSERT_TRUE(r.intact) << "no crash";
        ASSERT_TRUE(r.touched);
        EXPECT_GT(r.touchdown.x, kMiddleX - kHalfLength) << "on the runway";
        EXPECT_LT(r.touchdown.x, kMiddleX) << "before the runway's middle";
        EXPECT_LT(std::fabs(r.touchdown.y - kCentreY), 10.0);
        EXPECT_TRUE(r.asleep) << "stopped and asleep";
        EXPECT_LT(r.stop.x, kMiddleX + kHalfLength) << "on the runway";
        EXPECT_LT(std::fabs(r.stop.y - kCentreY), 10.0);
        clear();
    }
}

// The glide path's pull moves the aircraft onto the path but leaves its motion to the flight model.
// With its vertical speed left there too ([AIData] UnmendedLaws=SinkLimit) the Swift, held on the
// path while diving inside the pull, reaches the runway at 102 m/s instead of 69 and rolls 3.4 km
// on, 1.5 km past the runway's end, where it stops off the runway.
class SinkUnlimitedTest : public AirFieldTest {
protected:
    void SetUp() override {
        settingsLines = {{"AIData", "UnmendedLaws=SinkLimit"}};
        AirFieldTest::SetUp();
    }
};

TEST_F(SinkUnlimitedTest, WithoutTheSinkLimitTheSwiftRunsOffTheRunwaysEnd) {
    const RunwayLanding r = landOnTheRunway(1);
    ASSERT_TRUE(r.touched);
    EXPECT_GT(r.touchSpeed, 90.0f);
    EXPECT_GT(r.stop.x, kMiddleX + kHalfLength + 1000.0) << "past the runway's end";
}

// The sample carrier standing at sea south of the island, heading into a 12 m/s wind: a Swift stands on
// its catapult, is cleared, waits for the catapult's ready animation and hold, is launched off the bow
// faster through the air than it stalls and climbs away onto its route; the catapult is the carrier's
// again. The catapult alone gives it 56 m/s (2 x 70 m / 2.5 s), short of the Swift's 62 m/s: the wind
// over the deck makes up the rest, as the carrier's turn into the wind is for.
TEST_F(AirFieldTest, ASwiftOnTheCarriersCatapultIsLaunchedAndClimbsAway) {
    const DVec3 at{12000.0, 9000.0, 0.0};
    env->envSetWind(env->envGetWindDirection(), 12.0f, 0.0f);
    ObjectHandle ship = kNoObject;
    AIOrderPart* deck = carrier(at, &ship);
    ASSERT_NE(deck, nullptr);
    frame(kStep);
    // Where the first catapult's shuttle waits.
    int32_t catapult = -1;
    ASSERT_EQ(deck->executeCommand(kCarrierReserveCatapult, kNoObject, &catapult), 1);
    CarrierCommandRecord shuttle{};
    shuttle.id = catapult;
    ASSERT_EQ(deck->executeCommand(kCarrierShuttle, kNoObject, &shuttle), 1);
    deck->executeCommand(kCarrierReleaseCatapult, kNoObject, &catapult);

    testkit::RouteGroup& route = flights.emplace_back();
    route.add(5, shuttle.position[0], shuttle.position[1], 0.0);
    route.add(0, at.x, at.y + 20000.0, 1500.0);
    route.current = 1;
    route.order = 1;
    startOnGround = 1;
    const ObjectHandle h = swift(route, "Deck", DVec3{shuttle.position[0], shuttle.position[1], 0.0},
                                 shuttle.heading, "FRIENDLY", 2);
    startOnGround = 0;
    ASSERT_NE(h, kNoObject);
    for (int i = 0; i < 50; ++i) frame(kStep);
    ASSERT_TRUE(flying(h)) << "standing on the deck";
    EXPECT_NEAR(where(h).z, 18.0, 3.0) << "on the deck";
    int32_t free = 0;
    deck->executeCommand(kCarrierCountCatapults, kNoObject, &free);
    EXPECT_EQ(free, 1) << "one of the two catapults held by the Swift";
    part<AIOrderPart>(object(h), kInterfaceAIOrder)->executeCommand(30, -1, nullptr);
    float offDeck = -1.0f, speedOff = 0.0f, t = 0.0f;
    double highest = 0.0;
    for (; t < 60.0f && flying(h); t += kStep) {
        frame(kStep);
        const DVec3 q = where(h);
        if (offDeck < 0.0f && wld->wldIsOverHeightProvider(q.x, q.y) == 0) {
            offDeck = t;
            speedOff = airspeed(h);
        }
        highest = std::max(highest, q.z);
    }
    std::printf("off the bow %.1f s after clearance at %.1f m/s through the air; %.0f m up at most\n",
                offDeck, speedOff, highest);
    ASSERT_TRUE(flying(h));
    EXPECT_GT(offDeck, 0.0f);
    EXPECT_GT(speedOff, 62.0f) << "faster than the Swift's stall speed";
    EXPECT_GT(highest, 100.0) << "climbing away";
    deck->executeCommand(kCarrierCountCatapults, kNoObject, &free);
    EXPECT_EQ(free, 2) << "the catapult released";
}

// The same carrier: a Swift of a carrier flight (its flight names the carrier) on final flies the
// deck's approach along the landing heading, hook down, touches down on the deck, is caught by a wire
// and stops on it, asleep.
TEST_F(AirFieldTest, ASwiftOnFinalToTheCarrierLandsOnItsDeckAndStops) {
    const DVec3 at{12000.0, 9000.0, 0.0};
    ObjectHandle ship = kNoObject;
    AIOrderPart* deck = carrier(at, &ship);
    ASSERT_NE(deck, nullptr);
    frame(kStep);
    float heading = 0.0f;
    double aim[3] = {};
    ASSERT_EQ(deck->executeCommand(kCarrierLandingHeading, -1, &heading), 1);
    ASSERT_EQ(deck->executeCommand(kCarrierLandingAimPoint, -1, aim), 1);
    const double sx = std::sin(heading), sy = std::cos(heading);
    testkit::RouteGroup& route = flights.emplace_back();
    route.add(0, aim[0] - 20000.0 * sx, aim[1] - 20000.0 * sy, 900.0, 200.0f);
    route.add(7, aim[0] - 10000.0 * sx, aim[1] - 10000.0 * sy, 600.0, 120.0f);
    route.add(8, aim[0] - 5000.0 * sx, aim[1] - 5000.0 * sy, aim[2] + 280.0, 90.0f);
    route.add(9, aim[0], aim[1], aim[2], 75.0f);
    route.current = 2;
    route.order = 13;
    route.carrier = ship;
    startSpeed = 120.0f;
    const ObjectHandle h =
        swift(route, "Hook", DVec3{aim[0] - 8000.0 * sx - 500.0, aim[1] - 8000.0 * sy, 600.0}, heading,
              "FRIENDLY", 2);
    startSpeed = 200.0f;
    ASSERT_NE(h, kNoObject);
    float onDeck = -1.0f, t = 0.0f, touchSpeed = 0.0f;
    double touchAlong = 0.0;
    const auto along = [&](const DVec3& q) { return (q.x - aim[0]) * sx + (q.y - aim[1]) * sy; };
    for (; t < 240.0f && intact(h) && !asleep(h); t += kStep) {
        frame(kStep);
        const DVec3 q = where(h);
        if (onDeck < 0.0f && wld->wldIsOverHeightProvider(q.x, q.y) != 0 && q.z < aim[2] + 5.0) {
            onDeck = t;
            touchAlong = along(q);
            touchSpeed = speed(h);
        }
    }
    const DVec3 stop = where(h);
    std::printf(
        "on the deck after %.1f s at %.1f m/s, %.0f m from the aim point; asleep after %.1f s, %.0f m "
        "further, %.1f m up\n",
        onDeck, touchSpeed, touchAlong, t, along(stop) - touchAlong, stop.z);
    ASSERT_TRUE(intact(h)) << "no crash";
    EXPECT_GT(onDeck, 0.0f);
    EXPECT_TRUE(asleep(h)) << "stopped and parked";
    EXPECT_NE(wld->wldIsOverHeightProvider(stop.x, stop.y), 0) << "on the deck";
    EXPECT_NEAR(stop.z, aim[2] + 2.0, 2.0);
    // Held by a wire: from the approach speed to rest in a run no wheel brakes could give.
    EXPECT_GT(touchSpeed, 60.0f);
    EXPECT_LT(along(stop) - touchAlong, 120.0);
}

}  // namespace
