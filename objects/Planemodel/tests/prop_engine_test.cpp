// The propeller engine, the rocket's heat and the reaction-control thrusters on the aircraft tests'
// Jet given a 100 kW piston engine (propeller 2 m across, 600 to 2,400 rpm, efficiency 0.5, 0.8, 0.6
// at advance ratios 0, 0.5, 1): the static bound, the thrust's fall with airspeed, the torque and
// gyroscopic moments with their signs, fuel starvation, seizure, the blades and the instruments.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/object_state.h"

namespace planetest {
namespace {

// This must stay equal to SLPowerDry in propData. The expected thrust, torque and fuel flow are
// worked out from this constant, not read back from the engine's record.
constexpr float kPower = 100000.0f;
// 2400 rpm comes to 251.33 rad/s. The idle speed of 600 rpm is 62.83 rad/s on the same scale. It
// has to agree with MaxPropRPM's value in propData, since the tests use it as the propeller's full
// speed.
constexpr float kMaxSpeed = 2400.0f * 2.0f * kPi / 60.0f;  // rad/s

// The Jet with its engine replaced by the piston engine; extra keys go into the engine's section.
std::string propData(const std::string& keys = "") {
    std::string data = jetData();
    // This text must match jetData's engine lines exactly. If it does not, find returns npos and
    // replace throws, so a changed fixture stops the test instead of letting it run on the jet.
    // The new engine takes the jet's place in the file and so stays the first system of the first
    // component, where engineOf looks for it.
    const std::string jet = "SystemType=JET_ENGINE\nEngineID=1\nInputName=THROTTLE\nSLThrustDry=10000\n"
                            "ThrustAngles=0,0,0\nThrustPosition=0,-2,0\n";
    data.replace(data.find(jet), jet.size(),
                 "SystemType=PROP_ENGINE\nEngineID=1\nInputName=THROTTLE\nThrustAngles=0,0,0\n"
                 "ThrustPosition=0,2,0\nExhaustPosition=0,1,0\nThrottleRate=100\nSLPowerDry=100000\n"
                 "PropDiameter=2\nMaxPropRPM=2400\nIdlePropRPM=600\nSlowPropRPM=300\nFastPropRPM=1200\n"
                 "MomentOfInertia=10\nBSFC=0.5\nMinFuelFlow=0.001\n"
                 "PropEfficiencyAdvanceRatioTableNumData=3\nPropEfficiencyAdvanceRatioTableDeltaX=0.5\n"
                 "PropEfficiencyAdvanceRatioTableStartX=0\nPropEfficiencyAdvanceRatioTableData=0.5,0.8,0.6\n"
                 "StaticPropNodeName=Blades\nSlowPropNodeName=SlowDisc\nFastPropNodeName=FastDisc\n"
                 "SpinnerNodeName=Spinner\n" +
                     keys);
    return data;
}

// The efficiency table at an advance ratio within 0 .. 1.
float efficiency(float j) { return j < 0.5f ? 0.5f + 0.6f * j : 0.8f - 0.4f * (j - 0.5f); }

class PropTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        // The nodes carry the names propData gives for the blades, discs and spinner. They are
        // added before a test creates its aircraft, so that the record's node indices can be found
        // by name; the blades test insists that they are not -1.
        for (const char* name : {"Blades", "SlowDisc", "FastDisc", "Spinner"}) {
            testkit::RecordingModel::Node n;
            n.name = name;
            model->nodes.push_back(n);
        }
    }
    Aircraft* make(const AircraftRecord& record) { return makeAirframe(record); }
    PropEngineSystem* engineOf(Aircraft* a) {
        // The cast is unchecked and relies on the propeller engine being system 0 of component 0.
        // The first test confirms the system type before it trusts the pointer.
        return static_cast<PropEngineSystem*>(a->component(0)->getSystem(0));
    }
    // One thrust step alone at the level and true airspeed, the input at `input`, the propeller at
    // `propSpeed`; the body's sums cleared first.
    void step(Aircraft* a, int level, float airspeed, float input, float propSpeed) {
        // The level stays set in the module after the call. Control 3 is the throttle. The force
        // and moment sums are cleared because systems add to them, and without that a second call
        // would also read the first one's thrust.
        aircraftModule().level = level;
        a->flight().trueAirspeed = airspeed;
        a->flight().controls[3] = input;
        a->body.forceSum = Vec3{0, 0, 0};
        a->body.momentSum = Vec3{0, 0, 0};
        a->state.stepTime = 0.02f;
        PropEngineSystem* e = engineOf(a);
        // The speed is written just before the step because stepSystem changes it. Each call
        // therefore starts from the speed it was given, whatever the previous call left behind.
        // The throttle is not reset here and carries over from one call to the next.
        e->propSpeed = propSpeed;
        e->stepSystem();
    }
};

TEST_F(PropTest, TheThrustIsPowerOverSpeedTimesEfficiencyAndNeverAboveTheStaticBound) {
    start("[GameplayOptions]\nFlightModel=2\n", propData());
    Aircraft* a = make(airborne(0.0, 60.0f));
    ASSERT_NE(a, nullptr);
    PropEngineSystem* e = engineOf(a);
    ASSERT_EQ(e->getSystemType(), kSystemPropEngine);
    // The disc's area is pi / 4 x 2 squared, or 3.14 m2. The first factor is then the cube root of
    // 7.70, about 1.97, and the second about 2155, which gives a bound near 4255 N.
    const float t0 = std::pow(2.45f * kPi / 4.0f * 4.0f, 0.3333f) * std::pow(kPower, 0.6667f);
    ASSERT_NEAR(e->record()->staticThrustBound, t0, 1.0f);
    EXPECT_FLOAT_EQ(e->propSpeed, e->record()->idlePropSpeed) << "an air start turns the propeller at idle";
    // The advance ratio is 2 pi V / (propeller speed x diameter). At full speed, 30 m/s gives
    // 0.375 and efficiency 0.725, so 2417 N; 60 m/s gives 0.75 and 0.7, so 1167 N; 80 m/s gives
    // 1.0 and 0.6, so 750 N. Level 1 ignores the ratio and gives 1333 N at 60 m/s.
    struct Case {
        int level;
        float airspeed, expected;
    } cases[] = {
        {1, 0.0f, t0},                   // standing: P x 0.8 far above T0
        {1, 60.0f, kPower / 60 * 0.8f},  // level 1: the table's best efficiency
        {2, 0.5f, t0},                   // below 1 m/s the power is not divided
        {2, 30.0f, kPower / 30 * efficiency(2 * kPi * 30 / (kMaxSpeed * 2))},
        {2, 60.0f, kPower / 60 * efficiency(2 * kPi * 60 / (kMaxSpeed * 2))},
        {2, 80.0f, kPower / 80 * efficiency(2 * kPi * 80 / (kMaxSpeed * 2))},
    };
    // Starting at twice the bound lets the first moving case at level 2 pass the strict
    // comparison. The level 2 cases must stay in order of rising airspeed, or the check for
    // falling thrust fails.
    float previous = 2.0f * t0;
    for (const Case& c : cases) {
        step(a, c.level, c.airspeed, 1.0f, kMaxSpeed);
        EXPECT_FLOAT_EQ(e->throttle, 1.0f);
        EXPECT_NEAR(e->thrust, c.expected, 1e-3f * c.expected) << "level " << c.level << ", " << c.airspeed;
        EXPECT_LE(e->thrust, t0 + 0.01f);
        EXPECT_NEAR(a->body.forceSum.y, e->thrust, 1e-3f * c.expected) << "along the thrust line";
        // The fuel burnt follows the power, not the thrust, so the flow is the same in the cases
        // where the static bound cuts the thrust.
        EXPECT_NEAR(e->fuelFlow, kPower * e->record()->bsfc, 1e-6f);
        if (c.level == 2 && c.airspeed > 1.0f) {
            EXPECT_LT(e->thrust, previous) << "the thrust falls with airspeed";
            previous = e->thrust;
        }
    }
    // Input 0: the throttle rests at 0.01 and the engine burns at least its minimum.
    step(a, 2, 60.0f, 0.0f, kMaxSpeed);
    EXPECT_FLOAT_EQ(e->throttle, 0.01f);
    EXPECT_FLOAT_EQ(e->fuelFlow, std::fmax(0.01f * kPower * e->record()->bsfc, e->record()->minFuelFlow));
    // At the resting throttle of 0.01 this comes to 30.7.
    EXPECT_FLOAT_EQ(e->manifoldPressure, 30.0f + 70.0f * 0.01f);
}

// The torque reaction about the thrust line and the propeller's gyroscopic moment, negated for a
// reversed rotation sense (0 counts as reversed).
class PropSenseTest : public PropTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PropSenseTest, TorqueAndGyroscopicMomentsTurnWithTheRotationSense) {
    start("[GameplayOptions]\nFlightModel=2\n",
          propData(std::string("PropRotationDirection=") + GetParam() + "\n"));
    Aircraft* a = make(airborne(0.0, 60.0f));
    PropEngineSystem* e = engineOf(a);
    const bool reversed = (e->record()->engineFlags & kEngineReversedRotation) != 0;
    EXPECT_EQ(reversed, std::string(GetParam()) != "1");
    // The turn rates lie across the thrust line, with none about it. They are set before the step,
    // which does not clear them, and the gyroscopic moment comes from them.
    a->body.angularVelocity = Vec3{0.1f, 0.0f, 0.2f};
    step(a, 2, 60.0f, 1.0f, kMaxSpeed);
    const float s = reversed ? -1.0f : 1.0f;
    // The numbers give 100000 / 251.33 = 397.9, times 0.85 for 60 m/s, so -338.2 about the thrust
    // line for the normal sense.
    const float torque = -0.1f * 10.0f * kPower / kMaxSpeed * (1.0f - 0.0025f * 60.0f);
    // The propeller's angular momentum is about 2513, directed along the body's y axis. The
    // expected moment is the cross product of the turn rate with it: (0.1, 0, 0.2) x (0, h, 0) =
    // (-0.2 h, 0, 0.1 h), or about -503 about x and 251 about z. It has no y part, so the y check
    // sees the torque alone.
    const float h = 10.0f * kMaxSpeed;
    // The thrust passes through the centre line: the moments are the propeller's alone.
    EXPECT_NEAR(a->body.momentSum.y, s * torque, 1e-2f);
    EXPECT_NEAR(a->body.momentSum.x, -s * h * 0.2f, 1e-1f);
    EXPECT_NEAR(a->body.momentSum.z, s * h * 0.1f, 1e-1f);
    // Level 1: no moments.
    step(a, 1, 60.0f, 1.0f, kMaxSpeed);
    EXPECT_FLOAT_EQ(a->body.momentSum.y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Senses, PropSenseTest, ::testing::Values("1", "0", "-1"));

TEST_F(PropTest, ThePropellerSpinsUpAndAConstantSpeedPropellerHoldsNearItsMaximum) {
    start("[GameplayOptions]\nFlightModel=2\n", propData());
    Aircraft* a = make(airborne(0.0, 60.0f));
    PropEngineSystem* fixed = engineOf(a);
    // A fixed-pitch propeller runs from idle toward the speed of its throttle, at most 10 pi rad/s2.
    step(a, 2, 60.0f, 1.0f, fixed->record()->idlePropSpeed);
    EXPECT_GT(fixed->propSpeed, fixed->record()->idlePropSpeed);
    // One step may add at most 31.4 x 0.02 = 0.63 rad/s, which takes the propeller from 62.83 to
    // no more than 63.46.
    EXPECT_LE(fixed->propSpeed, fixed->record()->idlePropSpeed + 31.415926f * 0.02f + 1e-3f);
    // getRpm answers a fraction of the maximum speed, not revolutions per minute: here about 0.25.
    EXPECT_FLOAT_EQ(fixed->getRpm(), fixed->propSpeed / kMaxSpeed);
    // Throttled back, it slows at once to its new speed.
    step(a, 2, 60.0f, 0.5f, kMaxSpeed);
    EXPECT_LT(fixed->propSpeed, kMaxSpeed);
    // Half throttle stands for 62.83 + 0.5 x 188.5 = 157.1 rad/s. The propeller may not drop below
    // that in the step.
    EXPECT_GE(fixed->propSpeed,
              fixed->record()->idlePropSpeed + 0.5f * (kMaxSpeed - fixed->record()->idlePropSpeed));
}

TEST_F(PropTest, AConstantSpeedPropellerSettlesBelowItsMaximum) {
    // A light propeller (inertia 1) to settle within the test's minute.
    std::string data = propData("ConstantSpeedProp=TRUE\n");
    // The 18 characters cover the whole of the old key with its value. One fewer would leave the
    // old 0 behind the new 1, and the inertia would still read 10.
    data.replace(data.find("MomentOfInertia=10"), 18, "MomentOfInertia=1");
    start("[GameplayOptions]\nFlightModel=2\n", data);
    Aircraft* a = make(airborne(0.0, 60.0f));
    PropEngineSystem* e = engineOf(a);
    // The engine's own speed is handed back to step, so the spin carries on from one step to the
    // next. The loop runs for at most 3000 x 0.02 s = 60 s and stops early within 0.5 rad/s of
    // 238.8; if it runs out, the check below fails.
    for (int i = 0; i < 3000 && std::fabs(e->propSpeed - 0.95f * kMaxSpeed) > 0.5f; ++i)
        step(a, 2, 60.0f, 0.8f, e->propSpeed);
    EXPECT_NEAR(e->propSpeed, 0.95f * kMaxSpeed, 0.5f) << "a steady throttle holds 95 % of the maximum";
}

TEST_F(PropTest, WithoutFuelEveryPropellerEngineStops) {
    start("[GameplayOptions]\nFlightModel=1\nFuelUsage=2\n", propData());
    AircraftRecord r = airborne(1000.0, 60.0f);
    r.fuelPercent = 0;
    Aircraft* ai = make(r);
    // The whole aircraft is updated here instead of the engine alone, so the empty tanks take
    // their part. playerControl is not called, which leaves the aircraft to the AI.
    for (int i = 0; i < 5; ++i) ai->update(0.02f);
    PropEngineSystem* e = engineOf(ai);
    EXPECT_EQ(e->isRunning(), 0) << "unlike a jet, an AI's propeller engine starves too";
    EXPECT_FLOAT_EQ(e->thrust, 0.0f);
    EXPECT_FLOAT_EQ(e->fuelFlow, 0.0f);
    // Four more seconds must bring the propeller from about idle to exactly zero. A speed that
    // merely decayed toward zero would fail this comparison.
    for (int i = 0; i < 200; ++i) ai->update(0.02f);
    EXPECT_FLOAT_EQ(e->propSpeed, 0.0f) << "the propeller winds down to a stop";
}

TEST_F(PropTest, AnOverheatedEngineSeizesForGood) {
    start("[GameplayOptions]\nFlightModel=1\n", propData("OverheatTemp=700\nGasTempMaxRPM=650\n"));
    Aircraft* a = make(airborne(1000.0, 60.0f));
    playerControl(a);
    PropEngineSystem* e = engineOf(a);
    // The temperature is set straight above the OverheatTemp of 700, so a single update is enough
    // to seize the engine.
    e->exhaustTemperature = 800.0f;
    a->state.stepTime = 0.02f;
    e->updateSystem();
    EXPECT_EQ(e->seized, 1);
    EXPECT_EQ(e->fire.burning, 0) << "a piston engine seizes instead of catching fire";
    // step puts the propeller back to full speed with full throttle, so the missing thrust comes
    // from the seizure and not from a stopped propeller or a closed throttle.
    step(a, 1, 60.0f, 1.0f, kMaxSpeed);
    EXPECT_FLOAT_EQ(e->thrust, 0.0f);
}

TEST_F(PropTest, TheBladesOfThePropellersSpeedShowAndTheInstrumentsRead) {
    start("[GameplayOptions]\nFlightModel=1\n", propData());
    Aircraft* a = make(airborne(1000.0, 60.0f));
    PropEngineSystem* e = engineOf(a);
    auto* shown = dynamic_cast<testkit::RecordingModel*>(a->state.model);
    ASSERT_NE(shown, nullptr);
    const PropEngineData* r = e->record();
    // An index of -1, cast to size_t below, would reach far outside the node list, so the test
    // stops here if a node was not found.
    ASSERT_NE(r->staticPropNodeIndex, -1);
    ASSERT_NE(r->spinnerNodeIndex, -1);
    // The file's limits of 300 and 1200 rpm are 31.4 and 125.7 rad/s. Speeds of 0, 40 and 200
    // therefore fall one in each of the three ranges.
    struct Case {
        float speed;
        int32_t node;
    } cases[] = {
        {0.0f, r->staticPropNodeIndex}, {40.0f, r->slowPropNodeIndex}, {200.0f, r->fastPropNodeIndex}};
    for (const Case& c : cases) {
        e->propSpeed = c.speed;
        // At 200 rad/s a 0.02 s frame would turn the spinner 4 rad, more than pi, so the last case
        // is the one that puts the limit to work; 40 rad/s gives only 0.8 rad.
        a->state.stepTime = 0.02f;
        e->renderSystem();
        for (int32_t node : {r->staticPropNodeIndex, r->slowPropNodeIndex, r->fastPropNodeIndex})
            EXPECT_EQ(shown->nodes[static_cast<size_t>(node)].visible, node == c.node ? 1 : 0) << c.speed;
        // The spinner never turns more than the blur step in a frame.
        EXPECT_LE(std::fabs(shown->nodes[static_cast<size_t>(r->spinnerNodeIndex)].turnY), kPi);
    }
    // The loop leaves the propeller at 200 rad/s, about 80 % of its maximum, so the reading of 60
    // below is not simply the propeller's share of its maximum speed.
    e->throttle = 0.5f;
    e->renderSystem();
    EXPECT_FLOAT_EQ(a->flight().engineSoundPitch, 1.2f);
    EXPECT_EQ(a->flight().rpmPercent, 60);
}

TEST_F(PropTest, ARocketMotorTakesNoEngineSlotPushesNothingAndGlowsHottest) {
    std::string data = jetData();
    // The 25 characters are the whole line with its line break. System names count from 001 but
    // getSystem from 0, so the motor listed as 003 is system 2.
    data.replace(data.find("SystemName[002]=BodyTank\n"), 25,
                 "SystemName[002]=BodyTank\nSystemName[003]=Motor\n");
    data += "[Motor]\nSystemType=ROCKET_ENGINE\n";
    start("[GameplayOptions]\nFlightModel=2\n", data);
    Aircraft* a = make(airborne());
    auto* rocket = static_cast<RocketEngineSystem*>(a->component(0)->getSystem(2));
    ASSERT_EQ(rocket->getSystemType(), kSystemRocketEngine);
    EXPECT_EQ(a->flight().engines[0], a->component(0)->getSystem(0)) << "the jet keeps the first slot";
    EXPECT_EQ(rocket->isRunning(), 1);
    a->body.forceSum = a->body.momentSum = Vec3{0, 0, 0};
    a->state.stepTime = 0.02f;
    rocket->stepSystem();
    rocket->updateSystem();
    // Both terms are squares and cannot cancel, so the sum is zero only when force and moment are
    // both zero.
    EXPECT_FLOAT_EQ(vecLengthSquared(a->body.forceSum) + vecLengthSquared(a->body.momentSum), 0.0f);
    EXPECT_FLOAT_EQ(rocket->getFuelFlow(), 0.0f);
    EXPECT_FLOAT_EQ(rocket->getNozzlePosition() + rocket->getManifoldPressure(), 0.0f);
    EXPECT_EQ(rocket->isInletOverheated(), 0);
    // Ten times a propeller's heat, by the square distance from the exhaust beyond 1 m.
    EXPECT_FLOAT_EQ(rocket->getHeatSignature(rocket->record()->exhaustPosition), 10.0f);
    Vec3 away = rocket->record()->exhaustPosition;
    // Ten metres along the y axis gives 10 / 10 squared = 0.1. At the exhaust itself the distance
    // is zero, and the value there stays at the full 10.
    away.y -= 10.0f;
    EXPECT_FLOAT_EQ(rocket->getHeatSignature(away), 0.1f);
}

TEST_F(PropTest, AReactionThrusterNeverFiresForANegativeInput) {
    std::string data = jetData();
    data.replace(data.find("SystemName[002]=BodyTank\n"), 25,
                 "SystemName[002]=BodyTank\nSystemName[003]=Puffer\n");
    data += "[Puffer]\nSystemType=REACTION_CONTROL_SYSTEM\nInputName=ROLL\nMaxThrust=100\nThrottleRate=100\n"
            "ThrustAngles=90,0,0\nThrustPosition=3,0,0\n";
    start("[GameplayOptions]\nFlightModel=1\n", data);
    Aircraft* a = make(airborne());
    auto* puffer = static_cast<ReactionControlSystem*>(a->component(0)->getSystem(2));
    ASSERT_EQ(puffer->getSystemType(), kSystemReactionControl);
    a->state.stepTime = 0.02f;
    // A full and a slight negative input must both leave the throttle at zero, which rules out a
    // thruster that fires on the input's size alone.
    for (float input : {-1.0f, -0.2f}) {
        a->flight().controls[1] = input;
        a->body.forceSum = Vec3{0, 0, 0};
        puffer->stepSystem();
        EXPECT_FLOAT_EQ(puffer->throttle, 0.0f) << input;
        EXPECT_FLOAT_EQ(a->body.forceSum.z, 0.0f) << input;
    }
    // Control 1 is the roll input named in the thruster's section. Half of it gives half of the
    // 100 N, and the 90 degree thrust angle turns that force onto the z axis.
    a->flight().controls[1] = 0.5f;
    // The moment sum is cleared here as well, because the loop above resets only the force and
    // this part checks both.
    a->body.forceSum = a->body.momentSum = Vec3{0, 0, 0};
    puffer->stepSystem();
    EXPECT_FLOAT_EQ(puffer->throttle, 0.5f);
    EXPECT_NEAR(a->body.forceSum.z, 50.0f, 1e-3f);
    EXPECT_NEAR(a->body.momentSum.y, -150.0f, 1e-3f) << "(3, 0, 0) x (0, 0, 50)";
}

}  // namespace
}  // namespace planetest
