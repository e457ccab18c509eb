// The aircraft object and its step on the Jet: creation (an unknown type, air and ground starts, the
// fuel percentage, the creation values), player control with ForceAIPilot, the control values, the
// pause and a step time that is not a number, the stick shaping at level 2, the autopilot's
// disengagement, the black-out, fuel running out, the simple model without stall or corner speed,
// and the landing sound of a touchdown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/creator_link.h"
#include "objects/module_state.h"
#include "support/interfaces/flight_pilot.h"

namespace planetest {
namespace {

// The fuel of the aircraft's tanks in component order.
std::vector<float> tankFuel(Aircraft* a) {
    std::vector<float> fuel;
    for (int32_t c = 0; c < a->componentCount(); ++c)
        for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i) {
            ObjectSystem* s = a->component(c)->getSystem(i);
            if (s->getSystemType() == kSystemFuelTank) fuel.push_back(static_cast<FuelTankSystem*>(s)->fuel);
        }
    return fuel;
}

bool finite(const RigidBody& b) {
    return std::isfinite(b.position.x) && std::isfinite(b.position.y) && std::isfinite(b.position.z) &&
           std::isfinite(b.worldVelocity.x) && std::isfinite(b.worldVelocity.y) &&
           std::isfinite(b.worldVelocity.z) && std::isfinite(b.angularVelocity.x) &&
           std::isfinite(b.angles.x) && std::isfinite(b.angles.y);
}

TEST_F(AircraftTest, ACreationRecordOfNoTypeGivesAnObjectWithoutModelThatNeverMoves) {
    start();
    for (int32_t type : {7, -1}) {
        AircraftRecord r = airborne();
        r.aircraftType = type;
        Aircraft* a = make(r);
        ASSERT_NE(a, nullptr) << type;
        EXPECT_EQ(a->type(), nullptr);
        EXPECT_EQ(a->state.model, nullptr);
        EXPECT_EQ(a->componentCount(), 0);
        EXPECT_EQ(a->getTypeFullName(), nullptr);
        const DVec3 before = a->body.position;
        a->update(0.05f);
        EXPECT_EQ(a->body.position.y, before.y);
    }
    // By name: the name-lookup flag with index -1 finds the type.
    AircraftRecord named = airborne();
    named.aircraftType = -1;
    named.typeByName = 1;
    std::snprintf(named.typeName, sizeof named.typeName, "JET");
    Aircraft* found = make(named);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found->type(), nullptr);
    EXPECT_NE(found->state.model, nullptr);
}

TEST_F(AircraftTest, TheFuelPercentageEmptiesTheTanksFromTheFedNumberDown) {
    start();
    // Tanks: the body's of number 0, the wing's of number 1 (fed first), 100 kg each.
    const struct {
        int16_t percent;
        float body, wing, lowFuel;
    } cases[] = {
        {100, 100, 100, 0},                     // nothing changes
        {120, 100, 100, 0}, {75, 100, 50, 45},  // 50 kg from the wing's; 30 % of 150 kg
        {50, 100, 0, 30},   {25, 50, 0, 15},   {0, 0, 0, 0}, {-5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        AircraftRecord r = airborne();
        r.fuelPercent = c.percent;
        Aircraft* a = make(r);
        const std::vector<float> fuel = tankFuel(a);
        ASSERT_EQ(fuel.size(), 2u);
        EXPECT_FLOAT_EQ(fuel[0], c.body) << c.percent;
        EXPECT_FLOAT_EQ(fuel[1], c.wing) << c.percent;
        EXPECT_FLOAT_EQ(a->lowFuelLevel(), c.lowFuel) << c.percent;
    }
}

TEST_F(AircraftTest, CreationValuesAndTheStartOnTheGround) {
    start();
    AircraftRecord r = airborne();
    r.flightIndex = 3;
    r.flightPosition = 2;
    Aircraft* a = make(r);
    EXPECT_EQ(a->getProperty(42), 3);
    EXPECT_EQ(a->getProperty(43), 2);
    EXPECT_NE(a->flight().flags & kFlightAirborne, 0u);
    EXPECT_FLOAT_EQ(a->getFloatValue(0), 1000.0f);
    EXPECT_FLOAT_EQ(a->getFloatValue(17), 0.0f);  // no step yet
    a->update(0.02f);
    EXPECT_FLOAT_EQ(a->getFloatValue(17), 200.0f);  // both tanks
    // Level 1: half the fuel in the mass.
    EXPECT_FLOAT_EQ(a->getFloatValue(15), 1000.0f + 100.0f);
    // The control values: the whole table's, and never fewer than fourteen.
    EXPECT_EQ(a->controlValueCount(), 14);
    a->setControlValue(13, 0.5f);
    EXPECT_FLOAT_EQ(a->getControlValue(13), 0.5f);
    a->setControlValue(14, 0.5f);
    EXPECT_FLOAT_EQ(a->getControlValue(14), 0.0f);

    // On the ground: at the ground height (the Jet's lowest point 0.5 m below its centre of
    // gravity), standing.
    wld.groundHeight = 12.0f;
    AircraftRecord g = airborne();
    g.onGround = 1;
    g.head.speed = 0.0f;
    Aircraft* parked = make(g);
    EXPECT_FLOAT_EQ(static_cast<float>(parked->body.position.z), 12.5f);
    EXPECT_EQ(parked->flight().flags & (kFlightOnGround | kFlightStanding),
              kFlightOnGround | kFlightStanding);
}

// The member's pilot of the creation record gives the AI pilot its skill and, halved, its reaction
// time as the think interval; a creator link of the record's own, or no crew, keeps theirs.
TEST_F(AircraftTest, TheCrewInTheRecordGivesThePilotItsSkillAndPace) {
    struct Link final : CreatorLink {
        float getThinkInterval() override { return 6.0f; }
        int32_t getLevel() override { return 3; }
    } link;
    struct Case {
        int16_t skill, points;
        bool withCrew, withLink;
        int32_t wantSkill;
        float wantInterval;
    } cases[] = {
        {4, 90, true, false, 4, 0.5f},  // an Ace: (100 - 90) x 0.05 + 0.5 = 1 s, halved
        {0, 10, true, false, 0, 2.5f},  // a Novice: 5 s, halved
        {0, 10, true, true, 3, 3.0f},   // the record's own link wins
        {0, 0, false, false, 2, 2.0f},  // no crew: the Regular row and 4 s, halved
    };
    start();
    for (const Case& c : cases) {
        FlightPilot crew;
        crew.skillLevel = c.skill;
        crew.skillPoints = c.points;
        AircraftRecord r = airborne();
        r.crew = c.withCrew ? &crew : nullptr;
        r.head.creator = c.withLink ? &link : nullptr;
        Aircraft* a = make(r);
        EXPECT_EQ(a->pilot().skillLevel(), c.wantSkill) << c.skill << " " << c.withLink;
        EXPECT_FLOAT_EQ(a->pilot().thinkInterval(), c.wantInterval) << c.skill << " " << c.withLink;
    }
}

TEST_F(AircraftTest, ForceAIPilotLeavesThePlayersAircraftToTheAI) {
    start("[GameplayOptions]\nFlightModel=2\n[MiscOptions]\nForceAIPilot=TRUE\n");
    Aircraft* a = make(airborne());
    playerControl(a);
    EXPECT_EQ(a->state.stateBits & kStatePlayerControl, 0u);
    EXPECT_NE(a->getObjectFlags() & 0x10, 0u) << "still the player's object";
    EXPECT_EQ(a->isPlayerControlled(), 0);
}

TEST_F(AircraftTest, APauseOrAStepTimeThatIsNoNumberChangesNothing) {
    start();
    Aircraft* a = make(airborne());
    a->update(0.02f);
    const RigidBody before = a->body;
    const FlightState flight = a->flight();
    for (float dt :
         {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        a->update(dt);
        EXPECT_EQ(a->body.position.y, before.position.y) << dt;
        EXPECT_EQ(a->body.worldVelocity.y, before.worldVelocity.y) << dt;
        EXPECT_EQ(a->flight().altitude, flight.altitude) << dt;
        EXPECT_EQ(a->flight().inverseStepTime, flight.inverseStepTime) << dt;
        EXPECT_EQ(a->state.stepTime, dt > 0.0f || std::isnan(dt) || std::isinf(dt) ? 0.0f : dt) << dt;
        EXPECT_TRUE(finite(a->body));
    }
}

TEST_F(AircraftTest, AtLevelTwoThePlayersStickIsSquaredWithItsSign) {
    const struct {
        int flightModel;
        float ranged, control;
    } cases[] = {{2, -500, -0.25f}, {2, 500, 0.25f}, {2, -1000, -1.0f}, {1, -500, -0.5f}, {0, -500, -0.5f}};
    for (const auto& c : cases) {
        start("[GameplayOptions]\nFlightModel=" + std::to_string(c.flightModel) + "\n");
        Aircraft* a = make(airborne());
        playerControl(a);
        ctl.rangedValues[0] = c.ranged;
        ctl.rangedValues[1] = c.ranged;
        a->update(0.02f);
        EXPECT_FLOAT_EQ(a->getFloatValue(5), c.control) << c.flightModel << " " << c.ranged;
        EXPECT_FLOAT_EQ(a->getFloatValue(6), c.control) << c.flightModel << " " << c.ranged;
        for (GameObject* o : aircraft) o->destroyObject();
        aircraft.clear();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
    }
}

TEST_F(AircraftTest, MovingTheStickPastHalfSwitchesTheAutopilotOff) {
    start();
    const struct {
        float pitch, roll;
        bool staysOn;
    } cases[] = {{500, 0, true}, {600, 0, false}, {0, -600, false}, {-500, 500, true}};
    for (const auto& c : cases) {
        Aircraft* a = make(airborne());
        playerControl(a);
        a->flight().flags |= kFlightAutopilot;
        ctl.rangedValues[0] = c.pitch;
        ctl.rangedValues[1] = c.roll;
        a->update(0.02f);
        EXPECT_EQ((a->flight().flags & kFlightAutopilot) != 0, c.staysOn) << c.pitch << " " << c.roll;
        EXPECT_EQ(a->getProperty(30), c.staysOn ? 1 : 0);
        // While on, the autopilot flies: its controls stay within the stick's range.
        EXPECT_LE(std::fabs(a->getFloatValue(5)), 1.0f);
    }
    // The AI flying the player's aircraft lets go first; the autopilot stays.
    Aircraft* a = make(airborne());
    playerControl(a);
    a->state.stateBits |= kStateAIFlies;
    a->flight().flags |= kFlightAutopilot;
    ctl.rangedValues[0] = 700;
    a->update(0.02f);
    EXPECT_EQ(a->getProperty(29), 0);
    EXPECT_EQ(a->getProperty(30), 1);
}

TEST_F(AircraftTest, TheBlackOutFollowsTheLoadFactorAsTheOptionSays) {
    // BlackoutStartG 5, BlackoutAmount 0.1, RedoutStartG -2, RedoutAmount 0.2, RestoreRate 0.05.
    const float dt = 0.1f;
    const struct {
        int option;
        float g0, g, levelBefore, levelAfter;
    } cases[] = {
        {0, 7, 7, 0.5f, 0.5f},                                 // off: never changes
        {1, 7, 7, 0, (7 - 5) * dt * 0.1f},                     // steady 7 g
        {1, 6, 7, 0, (7 - 5) * dt * 0.1f * (1 + 1 / dt)},      // rising by 1 g in the step
        {2, 6, 7, 0, (7 - 5) * dt * 0.1f * 2 * (1 + 1 / dt)},  // doubled onset
        {2, 7, 7, 0, (7 - 5) * dt * 0.1f * 2},
        {1, -3, -3, 0, -(1) * dt * 0.2f},  // red-out
        {1, 1, 1, 0.3f, 0.25f},            // back toward 0
        {1, 1, 1, 0.04f, 0.0f},            // within the restore rate
        {1, 1, 1, -0.3f, -0.25f},
        {1, 30, 30, 1.9f, 2.0f},  // limited to 2
    };
    for (const auto& c : cases) {
        start("[GameplayOptions]\nFlightModel=1\nBlackout=" + std::to_string(c.option) + "\n");
        Aircraft* a = make(airborne());
        playerControl(a);
        a->state.stepTime = dt;
        a->flight().inverseStepTime = 1.0f / dt;
        a->flight().previousLoadFactor = c.g0;
        a->flight().blackout = c.levelBefore;
        a->body.setMass(1000.0f);
        a->control().lastLift = c.g * 1000.0f / 0.1019368f;
        aircraftModule().level = 1;
        a->updateFlightState();
        EXPECT_NEAR(a->flight().loadFactor, c.g, 1e-4f);
        EXPECT_NEAR(a->getFloatValue(18), c.levelAfter, 1e-5f) << c.option << " " << c.g0 << " -> " << c.g;
        for (GameObject* o : aircraft) o->destroyObject();
        aircraft.clear();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
    }
}

TEST_F(AircraftTest, AnAIAircraftThatRunsDryIsRefuelledThePlayersStarves) {
    start();
    AircraftRecord r = airborne();
    r.fuelPercent = 0;
    Aircraft* ai = make(r);
    Aircraft* player = make(r);
    playerControl(player);
    ai->update(0.02f);
    player->update(0.02f);
    EXPECT_FLOAT_EQ(ai->getFloatValue(17), 1.0f);
    EXPECT_EQ(ai->flight().flags & kFlightComponentLost, 0u);
    EXPECT_FLOAT_EQ(player->getFloatValue(17), 0.0f);
    EXPECT_NE(player->flight().flags & kFlightComponentLost, 0u);
    // With fuel on board nobody starves.
    Aircraft* full = make(airborne());
    playerControl(full);
    full->update(0.02f);
    EXPECT_EQ(full->flight().flags & kFlightComponentLost, 0u);
}

TEST_F(AircraftTest, TheSimpleModelFliesWithoutStallOrCornerSpeed) {
    // The simple model divides by both speeds: without them there is no stall and no turn from the
    // stick, and nothing becomes a NaN; the same at rest.
    start("[GameplayOptions]\nFlightModel=0\n", jetData("MaxSpeedSL=300\nMaxG=8\nMachLimit=0.9\n"));
    for (float speed : {100.0f, 0.0f}) {
        Aircraft* a = make(airborne(1000.0, speed));
        playerControl(a);
        ctl.rangedValues[0] = -800;
        ctl.rangedValues[3] = 1000;
        for (int i = 0; i < 50; ++i) a->update(0.02f);
        EXPECT_TRUE(finite(a->body)) << speed;
        EXPECT_FLOAT_EQ(a->body.angularVelocity.x, 0.0f) << speed;
    }
}

TEST_F(AircraftTest, TheSimpleModelTurnsTheStickIntoRatesAndHoldsItsHeight) {
    start("[GameplayOptions]\nFlightModel=0\n");
    Aircraft* a = make(airborne(1000.0, 150.0f));
    playerControl(a);
    for (int i = 0; i < 20; ++i) a->update(0.05f);
    EXPECT_NEAR(a->body.position.z, 1000.0, 1e-3) << "level without a stick";
    EXPECT_FLOAT_EQ(a->body.bodyVelocity.x, 0.0f);
    EXPECT_LT(a->body.bodyVelocity.y, 150.0f) << "the throttle at rest slows it";
    // A pull at the corner speed: the load factor 1 - (MaxG - 1) x c; the pitch rate moves toward
    // -0.08 x c x MaxG (0.64 rad/s) by at most pi/4 rad/s per second.
    a->body.setBodyVelocity(Vec3{0, 150, 0});
    ctl.rangedValues[0] = -1000;
    a->update(0.05f);
    EXPECT_NEAR(a->body.angularVelocity.x, 0.7853982f * 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(a->getFloatValue(14), 8.0f);
}

TEST_F(AircraftTest, OneLandingSoundPerTouchdown) {
    start();
    Aircraft* a = make(airborne());
    a->hearingDistanceSquared = 1e12f;
    a->state.cameraDistanceSquared = 0.0f;
    const int thud = a->type()->sounds.sounds[kLandingSound].id;
    ASSERT_GE(thud, 0);
    auto landings = [&] {
        int n = 0;
        for (const std::string& line : snd.callsOf("sndPlaySound3D " + std::to_string(thud) + " "))
            n += !line.empty();
        return n;
    };
    const int16_t wheels[] = {0, 2, 3, 3, 3, 0, 0, 3};
    const int expected[] = {0, 1, 2, 2, 2, 2, 2, 3};
    for (size_t i = 0; i < sizeof wheels / sizeof wheels[0]; ++i) {
        a->flight().wheelContacts = wheels[i];
        a->renderSecond();
        EXPECT_EQ(landings(), expected[i]) << "frame " << i;
    }
    // Not while a catapult launch is pending.
    a->flight().flags |= kFlightCatapultPending;
    a->flight().wheelContacts = 0;
    a->renderSecond();
    a->flight().wheelContacts = 3;
    a->renderSecond();
    EXPECT_EQ(landings(), 3);
}

}  // namespace
}  // namespace planetest
