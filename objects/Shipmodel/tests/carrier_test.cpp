// The carrier on the ground units' test bring-up: its deck as a height provider (the rectangle and
// the deck mesh, the deck value, its registration), the catapult commands (count, reserve, release,
// the launch modes, the shuttle and its acceleration, an aircraft riding the shuttle off the bow),
// the arresting cables by the hook's place, flight operations and the headings and aim point.
#include <algorithm>
#include <cmath>
#include <string>

#include "objects/Shipmodel/tests/ship_fixture.h"
#include "objects/groundunit/ground_systems.h"

namespace groundtest {
namespace {

class CarrierTest : public ShipTest {
protected:
    int32_t command(NavalUnit* s, int32_t code, int32_t value) {
        return s->executeCommand(code, kNoObject, &value);
    }
    int32_t command(NavalUnit* s, int32_t code, CarrierCommandRecord& r) {
        return s->executeCommand(code, kNoObject, &r);
    }
    // One ship step: the catapults' own step, then the sailing.
    void stepShip(NavalUnit* s, float dt) {
        s->state.stepTime = dt;
        for (int32_t n = 0; CatapultSystem* c = s->catapultAt(n); ++n) c->stepSystem();
        s->movement.step(dt, settings);
    }
};

TEST_F(CarrierTest, TheDeckIsTheMeshWithinItsRectangle) {
    // Heading east: the deck's length lies along x.
    NavalUnit* carrier = ship("CARRIER", DVec3{1000.0, 2000.0, 0.0}, kPi / 2.0f);
    NavalUnit* warship = ship("WARSHIP", DVec3{5000.0, 2000.0, 0.0});
    struct Case {
        const char* what;
        double x, y;
        int over;
    };
    const Case cases[] = {
        {"amidships", 1000.0, 2000.0, 1},
        {"near the bow", 1110.0, 2005.0, 1},
        {"in the rectangle, off the mesh", 1000.0, 2015.0, 0},
        {"beyond the bow", 1125.0, 2000.0, 0},
        {"abeam", 1000.0, 2030.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(carrier->isOverDeck(c.x, c.y), c.over) << c.what;
    EXPECT_EQ(warship->isOverDeck(5000.0, 2000.0), 0);
    EXPECT_FLOAT_EQ(carrier->getDeckValue(), kCarrierDeckValue);
    EXPECT_FLOAT_EQ(warship->getDeckValue(), 0.0f);
    EXPECT_FLOAT_EQ(warship->getDeckHeight(), 0.0f);
    float up[3] = {};
    carrier->getDeckNormal(up);
    EXPECT_FLOAT_EQ(up[2], 1.0f);
    void* part = nullptr;
    ASSERT_EQ(carrier->getInterface(kInterfaceHeightProvider, &part), 1);
    EXPECT_EQ(part, static_cast<HeightProviderPart*>(carrier));
    // Only the carrier is a height provider, from its set-up to its release.
    auto count = [this](const char* call) {
        return std::count(wld.calls.begin(), wld.calls.end(), std::string(call));
    };
    EXPECT_EQ(count("wldAddHeightProvider"), 1);
    carrier->destroyObject();
    ships.erase(ships.begin());
    EXPECT_EQ(count("wldRemoveHeightProvider"), 1);
}

TEST_F(CarrierTest, CatapultsAreCountedReservedAndReleased) {
    NavalUnit* carrier = ship("CARRIER", DVec3{0.0, 0.0, 0.0});
    NavalUnit* warship = ship("WARSHIP", DVec3{5000.0, 0.0, 0.0});
    int32_t value = -5;
    EXPECT_EQ(warship->executeCommand(kCarrierCountCatapults, kNoObject, &value), 0);
    EXPECT_EQ(value, 0) << "a ship without catapults counts none";
    EXPECT_EQ(command(warship, kCarrierReserveCatapult, 0), 0) << "no deck";
    EXPECT_EQ(carrier->executeCommand(kCarrierCountCatapults, kNoObject, nullptr), 0);
    EXPECT_EQ(carrier->executeCommand(kCarrierCountCatapults, kNoObject, &value), 1);
    EXPECT_EQ(value, 2);
    int32_t first = 0, second = 0, third = -3;
    EXPECT_EQ(carrier->executeCommand(kCarrierReserveCatapult, kNoObject, &first), 1);
    EXPECT_EQ(carrier->executeCommand(kCarrierReserveCatapult, kNoObject, &second), 1);
    EXPECT_EQ(carrier->executeCommand(kCarrierReserveCatapult, kNoObject, &third), 0);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
    EXPECT_EQ(third, -3);
    EXPECT_EQ(carrier->executeCommand(kCarrierCountCatapults, kNoObject, &value), 0);
    EXPECT_EQ(command(carrier, kCarrierReleaseCatapult, 8), 1);
    EXPECT_EQ(command(carrier, kCarrierReleaseCatapult, 99), 0);
    EXPECT_EQ(command(carrier, kCarrierReleaseCatapult, -1), 0);
    EXPECT_EQ(carrier->executeCommand(kCarrierCountCatapults, kNoObject, &value), 1);
    EXPECT_EQ(value, 1);
    // Beginning twice and ending once leaves the catapults as they are; the last end frees them all.
    EXPECT_EQ(command(carrier, kCarrierFlightOps, 1), 1);
    EXPECT_EQ(command(carrier, kCarrierFlightOps, 1), 1);
    EXPECT_EQ(command(carrier, kCarrierFlightOps, 0), 1);
    EXPECT_EQ(carrier->ai.flightOpsCount, 1);
    EXPECT_EQ(carrier->catapultAt(0)->reserved, 1);
    EXPECT_EQ(command(carrier, kCarrierFlightOps, 0), 1);
    EXPECT_EQ(carrier->catapultAt(0)->reserved, 0);
    EXPECT_EQ(carrier->executeCommand(kCarrierCountCatapults, kNoObject, &value), 1);
    EXPECT_EQ(value, 2);
}

TEST_F(CarrierTest, TheLaunchModesAndAnAircraftRidingTheShuttleOffTheBow) {
    NavalUnit* carrier = ship("CARRIER", DVec3{0.0, 0.0, 0.0});
    CarrierCommandRecord r{};
    r.id = 8;
    EXPECT_EQ(command(carrier, kCarrierLaunchMotion, r), 1);
    EXPECT_EQ(r.acceleration[1], 0.0f) << "no push before the launch";
    EXPECT_EQ(command(carrier, kCarrierCatapultState, 8), kCatapultIdle);
    // Prepare only: it waits, however long.
    r.launchCommand = kLaunchPrepare;
    ASSERT_EQ(command(carrier, kCarrierLaunch, r), 1);
    for (int i = 0; i < 200; ++i) stepShip(carrier, 0.05f);
    EXPECT_EQ(command(carrier, kCarrierCatapultState, 8), kCatapultPreparing);
    // A test aircraft asks for the launch at once and rides the shuttle: its speed is the push it
    // is told of, summed over the launch.
    r.launchCommand = kLaunchAtOnce;
    ASSERT_EQ(command(carrier, kCarrierLaunch, r), 1);
    double speed = 0.0;
    const float dt = 0.005f;
    int steps = 0;
    for (; steps < 2000 && command(carrier, kCarrierCatapultState, 8) != kCatapultReturning; ++steps) {
        stepShip(carrier, dt);
        ASSERT_EQ(command(carrier, kCarrierLaunchMotion, r), 1);
        speed +=
            std::sqrt(r.acceleration[0] * r.acceleration[0] + r.acceleration[1] * r.acceleration[1]) * dt;
        EXPECT_NEAR(r.heading, 0.0f, 1e-6f);
    }
    // 70 m of stroke in 2.5 s: 2 x 70 / 2.5 = 56 m/s off the bow.
    EXPECT_NEAR(speed, 56.0, 0.56);
    ASSERT_EQ(command(carrier, kCarrierShuttle, r), 1);
    EXPECT_NEAR(r.position[1], 110.0, 1e-3);
    EXPECT_NEAR(r.position[2], 18.0, 1e-3);
    // Launch after the hold: the ready animation (2 s), then 6 s more.
    for (int i = 0; i < 400 && command(carrier, kCarrierCatapultState, 8) != kCatapultIdle; ++i)
        stepShip(carrier, 0.05f);
    ASSERT_EQ(command(carrier, kCarrierCatapultState, 7), kCatapultIdle);
    r.id = 7;
    r.launchCommand = kLaunchAfterHold;
    ASSERT_EQ(command(carrier, kCarrierLaunch, r), 1);
    float t = 0.0f;
    while (t < 20.0f && command(carrier, kCarrierCatapultState, 7) == kCatapultPreparing) {
        stepShip(carrier, 0.05f);
        t += 0.05f;
    }
    EXPECT_NEAR(t, 8.05f, 0.06f);
    // Raising a preparing catapult to "at once" launches it without the hold.
    for (int i = 0; i < 400 && command(carrier, kCarrierCatapultState, 7) != kCatapultIdle; ++i)
        stepShip(carrier, 0.05f);
    r.launchCommand = kLaunchAfterHold;
    ASSERT_EQ(command(carrier, kCarrierLaunch, r), 1);
    stepShip(carrier, 0.05f);
    r.launchCommand = kLaunchAtOnce;
    ASSERT_EQ(command(carrier, kCarrierLaunch, r), 1);
    stepShip(carrier, 0.05f);
    EXPECT_EQ(command(carrier, kCarrierCatapultState, 7), kCatapultLaunching);
    r.id = 99;
    EXPECT_EQ(command(carrier, kCarrierLaunch, r), 0);
    EXPECT_EQ(command(carrier, kCarrierShuttle, r), 0);
}

TEST_F(CarrierTest, AnAircraftOnTheShuttleMovesWithTheShip) {
    NavalUnit* carrier = ship("CARRIER", DVec3{0.0, 0.0, 0.0}, kPi / 2.0f, 10.0f);
    carrier->movement.commandedSpeed = 10.0f;
    carrier->movement.commandedHeading = kPi / 2.0f;
    CarrierCommandRecord r{};
    r.id = 7;
    ASSERT_EQ(command(carrier, kCarrierShuttle, r), 1);
    EXPECT_NEAR(r.position[0], 40.0, 1e-3);  // 40 m ahead of the middle, the ship heading east
    EXPECT_NEAR(r.position[1], 5.0, 1e-3);   // 5 m to port is north of it
    EXPECT_NEAR(r.heading, kPi / 2.0f, 1e-5f);
    for (int i = 0; i < 100; ++i) stepShip(carrier, 0.1f);
    ASSERT_EQ(command(carrier, kCarrierShuttle, r), 1);
    EXPECT_NEAR(r.position[0], 140.0, 1e-2);
    EXPECT_NEAR(r.position[1], 5.0, 1e-3);
}

TEST_F(CarrierTest, AHookCatchesTheWireItLiesAcross) {
    NavalUnit* carrier = ship("CARRIER", DVec3{0.0, 0.0, 0.0});
    struct Case {
        const char* what;
        double x, y, z;
        int32_t result;
        int32_t id;  // -1: none written
    };
    const Case cases[] = {
        {"0.3 m above the deck", 0.0, -80.0, 18.3, 0, -1},
        {"0.1 m above, across the first wire", 0.0, -80.0, 18.1, 1, 1},
        // A 30 m wire sees a hook within about 12 m of it; the first wire is tried first.
        {"0.1 m above, 5 m past the first wire", 0.0, -75.0, 18.1, 1, 1},
        {"0.1 m above, 10 m past the second wire", 3.0, -60.0, 18.1, 1, 2},
        {"0.1 m above, far ahead of the wires", 0.0, -40.0, 18.1, 1, -1},
        {"beyond the wire's end", 16.0, -80.0, 18.1, 1, -1},
    };
    for (const Case& c : cases) {
        CarrierCommandRecord r{};
        r.id = -1;
        r.position[0] = c.x;
        r.position[1] = c.y;
        r.position[2] = c.z;
        EXPECT_EQ(command(carrier, kCarrierTestCables, r), c.result) << c.what;
        EXPECT_EQ(r.id, c.id) << c.what;
    }
}

TEST_F(CarrierTest, TheHeadingsAndTheAimPointFollowTheWindAndTheShip) {
    env.windDirection = 0.0f;  // blowing north: into the wind is south
    NavalUnit* carrier = ship("CARRIER", DVec3{100.0, 200.0, 0.0}, kPi);
    float heading = 0.0f;
    EXPECT_EQ(carrier->executeCommand(kCarrierLandingHeading, kNoObject, &heading), 1);
    EXPECT_NEAR(heading, kPi - 9.0f * kRad, 1e-5f);
    EXPECT_EQ(carrier->executeCommand(kCarrierLaunchHeading, kNoObject, &heading), 1);
    EXPECT_NEAR(heading, kPi, 1e-5f);
    double aim[3] = {};
    EXPECT_EQ(carrier->executeCommand(kCarrierLandingAimPoint, kNoObject, aim), 1);
    // Heading south, the stern lies north and port lies east.
    EXPECT_NEAR(aim[0], 102.0, 1e-3);
    EXPECT_NEAR(aim[1], 275.0, 1e-3);
    EXPECT_NEAR(aim[2], 18.0, 1e-3);
    NavalUnit* warship = ship("WARSHIP", DVec3{0.0, 0.0, 0.0});
    EXPECT_EQ(warship->executeCommand(kCarrierLandingAimPoint, kNoObject, aim), 0);
    EXPECT_EQ(carrier->executeCommand(kCarrierLandingAimPoint, kNoObject, nullptr), 0);
    // Other commands are the ground unit's.
    EXPECT_EQ(carrier->executeCommand(kGroundCommandMissilesInFlight, kNoObject, nullptr), 0);
}

}  // namespace
}  // namespace groundtest
