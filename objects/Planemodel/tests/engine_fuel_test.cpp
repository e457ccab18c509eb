// The engines and fuel tanks: the shared rate routines and the envelope limits as tables; the jet's
// throttle, afterburner stages, fuel flow, starvation and vectoring nozzle through the real aircraft step on
// the Jet (an afterburning engine added to its data); the tanks' feeding, drawing, leaks and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/systems/system_rates.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/object_state.h"
#include "support/interfaces/aircraft_values.h"

namespace planetest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SystemRates, RateLimitsAndApproaches) {
    const RateLimit r{0.01f, 1.0f, 0.5f, -1.0f};
    struct Case {
        float current, target, dt, expected;
    } cases[] = {
        {0.5f, 1.0f, 0.1f, 0.55f},   // rises at the rate
        {0.5f, 0.0f, 0.1f, 0.45f},   // falls at the rate
        {0.5f, 0.52f, 0.1f, 0.52f},  // within a step: the target
        {0.02f, 0.0f, 1.0f, 0.01f},  // clamped below: a running engine never drops under 0.01
        {0.5f, kNaN, 0.1f, 0.5f},    // a faulty input leaves the value alone
        {0.5f, kInf, 0.1f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rateLimit(r, c.current, c.target, c.dt), c.expected)
            << c.current << " -> " << c.target;
    EXPECT_FLOAT_EQ(moveToward(2.0f, 0.0f, 1.0f, 0.1f), 0.2f);
    EXPECT_FLOAT_EQ(moveToward(2.0f, 0.95f, 1.0f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(moveToward(2.0f, 0.5f, kNaN, 0.1f), 0.5f);
    // approachValue: the step is clamp(|d|, 0.01, 10) x rate x dt.
    const EngineCurve curve{420.0f, 0.5f, 1.0f};
    EXPECT_FLOAT_EQ(approachValue(curve, 500.0f, 400.0f, 0.1f), 401.0f);  // |d| 100 counts as 10
    EXPECT_FLOAT_EQ(approachValue(curve, 402.0f, 400.0f, 0.5f), 401.0f);  // 2 x 1 x 0.5
    EXPECT_FLOAT_EQ(approachValue(curve, 400.001f, 400.0f, 1.0f), 400.001f);
    EXPECT_FLOAT_EQ(approachValue(curve, kNaN, 400.0f, 1.0f), 400.0f);
    // valueAtRpm: linear above idle, proportional below, 0 without an idle speed.
    EXPECT_FLOAT_EQ(valueAtRpm(curve, 80.0f, 60.0f), 430.0f);
    EXPECT_FLOAT_EQ(valueAtRpm(curve, 30.0f, 60.0f), 210.0f);
    EXPECT_FLOAT_EQ(valueAtRpm(curve, 0.5f, 1.0f), 0.0f);
}

TEST(SystemRates, ADynamicPressureAboveTheLimitShrinksTheRange) {
    const RateLimit r{-0.5f, 1.0f, 100.0f, 2000.0f};
    EXPECT_FLOAT_EQ(rateLimitBySpeed(r, 4000.0f, 0.0f, 1.0f, 1.0f), 0.5f) << "half the range at twice qMax";
    EXPECT_FLOAT_EQ(rateLimitBySpeed(r, 4000.0f, 0.0f, -1.0f, 1.0f), -0.25f);
    EXPECT_FLOAT_EQ(rateLimitBySpeed(r, 1000.0f, 0.0f, 1.0f, 1.0f), 1.0f) << "below qMax the full range";
    const RateLimit none{-1.0f, 1.0f, 100.0f, -1.0f};
    EXPECT_FLOAT_EQ(rateLimitBySpeed(none, 1e6f, 0.0f, 1.0f, 1.0f), 1.0f) << "no limit";
}

TEST(SystemRates, EnvelopeLimitsCutTheThrust) {
    FlightControlData limits{};
    limits.machLimit = 1.0f;
    limits.maxSpeedSL = 300.0f;
    struct Case {
        float mach, eas, altitude, expected;
    } cases[] = {
        {0.9f, 200.0f, 1000.0f, 1000.0f}, {1.05f, 200.0f, 1000.0f, 500.0f}, {1.1f, 200.0f, 1000.0f, 0.0f},
        {1.2f, 200.0f, 1000.0f, 0.0f},    {0.9f, 310.0f, 1000.0f, 500.0f},  {0.9f, 200.0f, 12250.0f, 0.0f},
        {0.9f, 200.0f, 12100.0f, 600.0f},
    };
    for (const Case& c : cases) {
        FlightState f{};
        f.mach = c.mach;
        f.equivalentAirspeed = c.eas;
        f.altitude = c.altitude;
        EXPECT_NEAR(applyEnvelopeLimits(1000.0f, f, &limits, 12000.0f), c.expected, 0.5f)
            << "Mach " << c.mach << ", EAS " << c.eas << ", altitude " << c.altitude;
    }
}

// The Jet with an afterburning engine (Max at 0.8 of the full-afterburner throttle, three stages),
// the given extra engine keys and the given flight-control keys.
std::string afterburningJet(const std::string& engineKeys = "", const std::string& flightControl = "") {
    std::string data = jetData(flightControl.empty() ? std::string("StallSpeed=50\nCornerSpeed=150\n"
                                                                   "MaxSpeedSL=300\nMaxG=8\nMachLimit=0.9\n")
                                                     : flightControl);
    const std::string at = "ThrustPosition=0,-2,0\n";
    data.replace(
        data.find(at), at.size(),
        at +
            "ThrottleRate=100\nHasAfterburner=TRUE\nIdleThrottle=0\nIdleRPM=60\nCruiseThrottle=0.5\n"
            "CruiseRPM=80\nMilThrottle=0.7\nMilRPM=95\nMaxThrottle=0.8\nMaxRPM=100\nFullABThrottle=1\n"
            "FullABRPM=100\nSLThrustWet=16000\nNumAfterburnerStages=3\nTSFCM0=0.8\nTSFCM1=0.8\n"
            "AfterburnerTSFC=2.0\nMinFuelFlow=0.1\nExhaustEmitterName=Trail\n" +
            engineKeys);
    return data;
}

class EngineTest : public AircraftTest {
protected:
    // The systems are tested on the airframe alone.
    Aircraft* make(const AircraftRecord& record) { return makeAirframe(record); }
    JetEngineSystem* engineOf(Aircraft* a) {
        return static_cast<JetEngineSystem*>(a->component(0)->getSystem(0));
    }
    FuelTankSystem* tankOf(Aircraft* a, int component) {
        ObjectComponent* c = a->component(component);
        for (int32_t i = 0; i < c->getSystemCount(); ++i)
            if (c->getSystem(i)->getSystemType() == kSystemFuelTank)
                return static_cast<FuelTankSystem*>(c->getSystem(i));
        return nullptr;
    }
    void setThrottle(Aircraft* a, float value) { a->flight().controls[3] = value; }
};

TEST_F(EngineTest, TheThrottleSetsTheStageAndTheEffectiveThrottle) {
    start("[GameplayOptions]\nFlightModel=1\n", afterburningJet());
    Aircraft* a = make(airborne());
    ASSERT_NE(a, nullptr);
    JetEngineSystem* jet = engineOf(a);
    ASSERT_EQ(jet->getSystemType(), kSystemJetEngine);
    struct Case {
        float throttle, effective;
        int stage;
    } cases[] = {
        {0.4f, 0.5f, 0},  {0.79f, 0.9875f, 0}, {0.7999f, 0.99f, 0},  // never the full dry thrust below Max
        {0.8f, 1.0f, 1},  {0.85f, 1.0f, 1},    {0.9f, 1.0f, 2},      // halfway: ceil(1.5)
        {0.95f, 1.0f, 3}, {1.0f, 1.0f, 3},
    };
    for (const Case& c : cases) {
        float t = 0.0f;
        int16_t stage = -1;
        jet->effectiveThrottle(c.throttle, &t, &stage);
        EXPECT_NEAR(t, c.effective, 1e-5f) << c.throttle;
        EXPECT_EQ(stage, c.stage) << c.throttle;
    }
}

TEST_F(EngineTest, AnAfterburnerRangeOfNothingGivesEveryStageAtMax) {
    // Max at the full-afterburner throttle: (throttle - Max) / (1 - Max) would be 0 / 0.
    std::string data = afterburningJet();
    data.replace(data.find("MaxThrottle=0.8"), 15, "MaxThrottle=1.0");
    start("[GameplayOptions]\nFlightModel=1\n", data);
    Aircraft* a = make(airborne());
    float t = 0.0f;
    int16_t stage = -1;
    engineOf(a)->effectiveThrottle(1.0f, &t, &stage);
    EXPECT_EQ(stage, 3);
    engineOf(a)->effectiveThrottle(0.5f, &t, &stage);
    EXPECT_EQ(stage, 0);
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST_F(EngineTest, ThrustAndFuelFlowFollowTheThrottle) {
    start("[GameplayOptions]\nFlightModel=1\n", afterburningJet());
    Aircraft* a = make(airborne(1000.0, 100.0f));
    JetEngineSystem* jet = engineOf(a);
    const float minFlow = jet->record()->minFuelFlow;
    ASSERT_GT(minFlow, 0.0f);
    // Input 0: the throttle sits at 0.01 and the engine burns its minimum flow.
    setThrottle(a, 0.0f);
    a->update(0.02f);
    EXPECT_FLOAT_EQ(jet->throttle, 0.01f);
    EXPECT_FLOAT_EQ(jet->fuelFlow, std::fmax(minFlow, jet->record()->tsfcM0 * jet->thrust));
    EXPECT_FLOAT_EQ(jet->fuelFlow, minFlow);
    // Dry: the thrust at the effective throttle; in afterburner stage 2 of 3 two thirds of the way
    // from the dry to the wet thrust, burning at the afterburner's ratio.
    setThrottle(a, 0.4f);
    for (int i = 0; i < 10; ++i) a->update(0.02f);
    EXPECT_NEAR(jet->thrust, 0.5f * 10000.0f, 1.0f);
    const float dryFlow = jet->fuelFlow;
    EXPECT_NEAR(dryFlow, jet->record()->tsfcM0 * 5000.0f, 1e-4f);
    setThrottle(a, 0.9f);
    for (int i = 0; i < 10; ++i) a->update(0.02f);
    EXPECT_EQ(jet->afterburnerStage, 2);
    EXPECT_EQ(a->getProperty(19), 2) << "the step's highest stage";
    EXPECT_NEAR(jet->thrust, 10000.0f + (16000.0f - 10000.0f) * 2.0f / 3.0f, 1.0f);
    EXPECT_NEAR(jet->fuelFlow, jet->record()->tsfcM0 * jet->thrust * jet->record()->afterburnerTsfcRatio,
                1e-3f);
    EXPECT_GT(jet->fuelFlow, 3.0f * dryFlow);
    // A faulty input (a device gone wrong) leaves the throttle where it was.
    const float before = jet->throttle;
    setThrottle(a, kNaN);
    a->update(0.02f);
    EXPECT_FLOAT_EQ(jet->throttle, before);
    EXPECT_TRUE(std::isfinite(jet->thrust));
}

TEST_F(EngineTest, EmptyTanksStopThePlayersJetButNotAnAIJet) {
    start("[GameplayOptions]\nFlightModel=1\nFuelUsage=2\n", afterburningJet());
    AircraftRecord r = airborne();
    r.fuelPercent = 0;
    Aircraft* ai = make(r);
    Aircraft* player = make(r);
    playerControl(player);
    ctl.rangedValues[3] = 500.0f;  // 0.001 per unit
    setThrottle(ai, 0.5f);
    for (int i = 0; i < 5; ++i) {
        ai->update(0.02f);
        player->update(0.02f);
    }
    EXPECT_EQ(engineOf(ai)->isRunning(), 1);
    EXPECT_GT(engineOf(ai)->thrust, 0.0f);
    EXPECT_EQ(engineOf(player)->isRunning(), 0);
    EXPECT_FLOAT_EQ(engineOf(player)->thrust, 0.0f);
    EXPECT_FLOAT_EQ(engineOf(player)->fuelFlow, 0.0f);
}

// At level 2 a turning rotor adds (-h wz, 0, h wx), h = t x H; a reversed sense the opposite.
class RotorTest : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RotorTest, TheRotorsGyroscopicMomentTurnsWithItsSense) {
    std::string data = jetData();
    const std::string at = "ThrustPosition=0,-2,0\n";
    data.replace(data.find(at), at.size(),
                 at + "ThrottleRate=100\nMomentOfInertia=1\nMaxTurbineRPM=9549.297\nPropRotationDirection=" +
                     GetParam() + "\n");
    start("[GameplayOptions]\nFlightModel=2\n", data);
    Aircraft* a = make(airborne());
    playerControl(a);
    ctl.rangedValues[3] = 1000.0f;
    a->update(0.02f);
    JetEngineSystem* jet = engineOf(a);
    const float h = jet->record()->rotorMomentum;
    ASSERT_NEAR(h, 1000.0f, 0.1f) << "9549.297 rpm is 1000 rad/s";
    const bool reversed = (jet->record()->engineFlags & kEngineReversedRotation) != 0;
    EXPECT_EQ(reversed, std::string(GetParam()) == "0") << "a sense of 0 counts as reversed";
    a->body.angularVelocity = Vec3{0.1f, 0.0f, 0.2f};
    a->body.momentSum = Vec3{0, 0, 0};
    aircraftModule().level = 2;
    jet->stepSystem();
    const float s = reversed ? -1.0f : 1.0f;
    // The thrust through the centre line adds no moment about x or z.
    EXPECT_NEAR(a->body.momentSum.x, -s * h * jet->throttle * 0.2f, 1e-2f);
    EXPECT_NEAR(a->body.momentSum.z, s * h * jet->throttle * 0.1f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Senses, RotorTest, ::testing::Values("1", "0"));

// A vectoring nozzle (0 to 30 degrees of pitch on the rudder control, 5 per second) turns the thrust,
// its moment arm, the rotor's gyroscopic moment, the exhaust point and its animation.
TEST_F(EngineTest, AVectoringNozzleTurnsTheThrustItsMomentsAndTheExhaust) {
    model->lastAnimation = 5;
    start("[GameplayOptions]\nFlightModel=2\n",
          afterburningJet("ThrustVectoring=TRUE\nThrustVectorInputName=RUDDER\nMaxVectoredPitchAngle=30\n"
                          "ThrustVectorControlRate=5\nThrustVectorAnimationID=3\nExhaustPosition=0,-4,0\n"
                          "MomentOfInertia=2\nMaxTurbineRPM=600\n"));
    Aircraft* a = make(airborne(1000.0, 100.0f));
    JetEngineSystem* jet = engineOf(a);
    const JetEngineData* r = jet->record();
    ASSERT_NE(jet->vectorState, nullptr);
    const ThrustVectorState& v = *jet->vectorState;
    EXPECT_FLOAT_EQ(v.input, -1.0f);
    EXPECT_FLOAT_EQ(v.direction.y, 1.0f) << "straight ahead until the first step";
    ASSERT_GT(r->rotorMomentum, 0.0f);
    const float h = 0.5f / 0.8f * r->rotorMomentum;  // at the effective throttle of 0.5
    struct Case {
        float control, input;
    } cases[] = {
        {0.6f, 0.6f},   // the first step takes the control at once
        {1.0f, 0.7f},   // then 5 per second: 0.1 a step
        {kNaN, 0.7f},   // a faulty control leaves the nozzle where it is
        {-1.0f, 0.6f},  // within 0 .. 1
    };
    for (const Case& c : cases) {
        a->flight().controls[2] = c.control;
        setThrottle(a, 0.5f);
        a->body.angularVelocity = Vec3{0.1f, 0.0f, 0.2f};
        a->body.forceSum = a->body.momentSum = Vec3{0, 0, 0};
        a->state.stepTime = 0.02f;
        aircraftModule().level = 2;  // the level of the player's full flight model
        jet->stepSystem();
        EXPECT_NEAR(v.input, c.input, 1e-5f) << c.control;
        const float angle = c.input * 30.0f * 3.14159265f / 180.0f, cs = std::cos(angle),
                    sn = std::sin(angle);
        const float f = jet->thrust;
        EXPECT_NEAR(f, 0.625f * 10000.0f, 1.0f);
        EXPECT_NEAR(a->body.forceSum.y, f * cs, 0.1f) << c.control;
        EXPECT_NEAR(a->body.forceSum.z, f * sn, 0.1f) << c.control;
        // The thrust's moment about the centre of gravity, and the rotor's (-h wz, 0, h wx) turned
        // about the lateral axis with the nozzle.
        const Vec3& p = r->thrustPosition;
        const Vec3 thrustMoment{p.y * f * sn - p.z * f * cs, p.z * 0.0f - p.x * f * sn, p.x * f * cs};
        EXPECT_NEAR(a->body.momentSum.x, thrustMoment.x - h * 0.2f, 0.5f) << c.control;
        EXPECT_NEAR(a->body.momentSum.y, thrustMoment.y - sn * h * 0.1f, 0.5f) << c.control;
        EXPECT_NEAR(a->body.momentSum.z, thrustMoment.z + cs * h * 0.1f, 0.5f) << c.control;
        // The exhaust point swings about the thrust position: 2 m behind it, now below as well.
        EXPECT_NEAR(v.exhaustPosition.y - p.y, -2.0f * cs, 1e-4f);
        EXPECT_NEAR(v.exhaustPosition.z - p.z, -2.0f * sn, 1e-4f);
        a->state.stepTime = 0.02f;
        jet->renderSystem();
        EXPECT_FLOAT_EQ(a->state.animationTimes[2], c.input) << "the vectoring animation";
    }
    // The exhaust shows at the turned exhaust point.
    a->flight().flags |= kFlightAirborne;
    jet->updateSystem();
    ASSERT_FALSE(pts.emitterStarts().empty());
    DVec3 at;
    a->body.bodyToWorldPoint(at, v.exhaustPosition);
    EXPECT_NEAR(pts.emitterStarts().back().record.position[2], at.z, 1e-3);
}

TEST_F(EngineTest, TanksOfOneFeedShareTheDraw) {
    // Two tanks in group 2 (fed first), one in group 1.
    std::string data = jetData();
    data.replace(data.find("SystemName[001]=WingTank\n"), 25,
                 "SystemName[001]=WingTank\nSystemName[002]=WingTank2\n");
    data += "[WingTank2]\nSystemType=FUEL_TANK\nMaxFuelAmount=100\nFuelTankID=2\n";
    start("[GameplayOptions]\nFlightModel=1\n", data);
    Aircraft* a = make(airborne());
    FuelTankSystem* body = tankOf(a, 0);
    ObjectComponent* wing = a->component(1);
    auto* w1 = static_cast<FuelTankSystem*>(wing->getSystem(0));
    auto* w2 = static_cast<FuelTankSystem*>(wing->getSystem(1));
    ASSERT_EQ(w2->getFuelTankNumber(), 1);
    setThrottle(a, 1.0f);
    const int steps = 50;
    double burnt = 0.0;
    for (int i = 0; i < steps; ++i) {
        a->update(0.02f);
        burnt += engineOf(a)->fuelFlow * 0.02;
    }
    EXPECT_EQ(a->flight().feedCount, 2);
    EXPECT_FLOAT_EQ(body->fuel, 100.0f) << "a tank not fed from keeps its fuel";
    EXPECT_FLOAT_EQ(w1->fuel, w2->fuel);
    EXPECT_NEAR(200.0 - w1->fuel - w2->fuel, burnt, 1e-3 * burnt);
    // The HUD's fuel line: the fuel as a fraction of the tanks' capacity.
    EXPECT_NEAR(a->getFloatValue(kInfoFuelFraction), (100.0 + w1->fuel + w2->fuel) / 300.0, 1e-5);
}

TEST_F(EngineTest, DrawFuelTakesAShareOrWhatIsLeft) {
    start();
    Aircraft* a = make(airborne());
    FuelTankSystem* tank = tankOf(a, 0);
    struct Case {
        float fuel, amount;
        int count;
        float taken, left;
    } cases[] = {
        {10.0f, 100.0f, 4, 10.0f, 0.0f}, {30.0f, 100.0f, 4, 25.0f, 5.0f},
        {30.0f, 100.0f, 0, 0.0f, 30.0f}, {30.0f, 100.0f, -2, 0.0f, 30.0f},  // no share of nothing
        {30.0f, kNaN, 1, 0.0f, 30.0f},
    };
    for (const Case& c : cases) {
        tank->fuel = c.fuel;
        EXPECT_FLOAT_EQ(tank->drawFuel(c.amount, c.count), c.taken) << c.fuel << " / " << c.count;
        EXPECT_FLOAT_EQ(tank->fuel, c.left);
    }
}

TEST_F(EngineTest, HitsLeakUnlessTheTankHealsItself) {
    std::string data = jetData();
    data.replace(data.find("FuelTankID=1\n"), 13, "FuelTankID=1\nFireSuppression=TRUE\n");
    data.replace(data.find("FuelTankID=2\n"), 13, "FuelTankID=2\nSelfHealing=TRUE\n");
    start("[GameplayOptions]\nFlightModel=1\n", data);
    Aircraft* a = make(airborne());
    FuelTankSystem* suppressed = tankOf(a, 0);
    FuelTankSystem* healing = tankOf(a, 1);
    suppressed->onRoundHit();
    healing->onRoundHit();
    EXPECT_FLOAT_EQ(suppressed->leakRate, 10.0f) << "fire suppression does not stop a leak";
    EXPECT_EQ(suppressed->fire.burning, 0);
    EXPECT_FLOAT_EQ(healing->leakRate, 0.0f);
    setThrottle(a, 0.0f);
    a->update(0.5f);
    EXPECT_NEAR(suppressed->fuel, 95.0f, 1e-3f) << "10 kg/s for half a second";
}

TEST_F(EngineTest, AnEmptyTankLostSparesTheAircraft) {
    start();
    Aircraft* b = make(airborne());
    FuelTankSystem* tank = tankOf(b, 0);
    tank->fuel = 0.0f;
    tank->destroySystem(1, 0);
    EXPECT_EQ(b->state.stateBits & kStateDestroyed, 0u);
    EXPECT_NE(b->flight().flags & kFlightComponentLost, 0u);
    FuelTankSystem* full = tankOf(b, 1);
    full->destroySystem(1, 0);
    EXPECT_NE(b->state.stateBits & kStateDestroyed, 0u) << "a tank with fuel takes the aircraft with it";
}

}  // namespace
}  // namespace planetest
