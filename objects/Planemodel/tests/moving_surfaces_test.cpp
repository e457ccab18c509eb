// The control surfaces, high-lift devices and airbrakes on the Jet (an elevator on the tail, an
// automatic slat on the wing, an airbrake on the body), stepped by the aircraft step and on their
// own with the air data set by the test; and a Jet whose tail moves whole with its control surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/object_state.h"

namespace planetest {
namespace {

// qMax 2,000 Pa: 0.6125 x 57.142857^2.
std::string surfacedJet(const std::string& airbrakeKeys = "CloseWhenGearsDown=TRUE\n") {
    std::string data = jetData();
    auto after = [&data](const std::string& at, const std::string& text) {
        data.replace(data.find(at), at.size(), at + text);
    };
    after("CheckStall=FALSE\n", "SystemName[001]=Elevator\n");
    after("SystemName[001]=WingTank\n", "SystemName[002]=Slat\n");
    after("SystemName[002]=BodyTank\n", "SystemName[003]=Brake\n");
    data += "[Elevator]\nSystemType=CONTROL_SURFACE\nInputName=PITCH\nMinDeflection=-20\nMaxDeflection=20\n"
            "ControlRate=100\nMaxControlSpeed=57.142857\nCmdc=-1\nCLiftdc=0.5\n"
            "[Slat]\nSystemType=HIGHLIFT_DEVICE\nMinDeflection=0\nMaxDeflection=20\nControlRate=100\n"
            "CLiftdc=0.2\nCDdc=0.05\nDeploymentMethod=AUTOMATIC_SPEED\nSetting[1].Angle=20\n"
            "Setting[1].DeployValue=80\nSetting[1].RetractValue=90\nDeltaStallAlpha=4\nAreaRatio=1.2\n"
            "[Brake]\nSystemType=AIRBRAKE\nMaxDeflection=60\nDeployTime=1.5\nRetractTime=2\nDragArea=0."
            "8\nMaxDeploySpeed=200\n" +
            airbrakeKeys;
    return data;
}

class MovingSurfaceTest : public AircraftTest {
protected:
    // The systems are tested on the airframe alone.
    Aircraft* make(const AircraftRecord& record) { return makeAirframe(record); }
    void SetUp() override {
        AircraftTest::SetUp();
        start("[GameplayOptions]\nFlightModel=1\n", surfacedJet());
        jet = make(airborne(1000.0, 100.0f));
        ASSERT_NE(jet, nullptr);
        elevator = static_cast<ControlSurfaceSystem*>(find(kSystemControlSurface));
        slat = static_cast<HighLiftDeviceSystem*>(find(kSystemHighLiftDevice));
        brake = static_cast<AirbrakeSystem*>(find(kSystemAirbrake));
        ASSERT_NE(elevator, nullptr);
        ASSERT_NE(slat, nullptr);
        ASSERT_NE(brake, nullptr);
        jet->state.stepTime = 0.02f;
        jet->flight().flags &= ~static_cast<uint32_t>(kFlightGearDown);
    }
    ObjectSystem* find(int32_t type) {
        for (int32_t c = 0; c < jet->componentCount(); ++c)
            for (int32_t i = 0; i < jet->component(c)->getSystemCount(); ++i)
                if (jet->component(c)->getSystem(i)->getSystemType() == type)
                    return jet->component(c)->getSystem(i);
        return nullptr;
    }
    // The air data the component hands its surfaces.
    void air(float q, float eas) {
        aircraftModule().componentQ = q;
        aircraftModule().componentStall = 0.0f;
        aircraftModule().level = 1;
        aircraftModule().windAxes = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        jet->flight().dynamicPressure = q;
        jet->flight().equivalentAirspeed = eas;
    }

    Aircraft* jet = nullptr;
    ControlSurfaceSystem* elevator = nullptr;
    HighLiftDeviceSystem* slat = nullptr;
    AirbrakeSystem* brake = nullptr;
};

TEST_F(MovingSurfaceTest, AboveItsLargestControlSpeedASurfaceMovesOnlyPartOfItsRange) {
    struct Case {
        float q, input, position;
    } cases[] = {
        {1000.0f, 1.0f, 1.0f}, {4000.0f, 1.0f, 0.5f}, {4000.0f, -1.0f, -0.5f}, {8000.0f, 1.0f, 0.25f}};
    for (const Case& c : cases) {
        air(c.q, 100.0f);
        jet->flight().controls[0] = c.input;
        for (int i = 0; i < 5; ++i) elevator->stepSystem();
        EXPECT_FLOAT_EQ(elevator->position, c.position) << "q " << c.q;
        EXPECT_NEAR(elevator->getDeflection(), c.position * 20.0f * 0.017453292f, 1e-6f);
    }
    // A faulty input leaves the surface where it is.
    jet->flight().controls[0] = std::numeric_limits<float>::quiet_NaN();
    elevator->stepSystem();
    EXPECT_FLOAT_EQ(elevator->position, 0.25f);
}

TEST_F(MovingSurfaceTest, TheElevatorPitchesTheAircraft) {
    // At level 1 the moment about its own axis: q x demand x Cmdc (x c x S x D).
    air(1000.0f, 100.0f);
    jet->flight().controls[0] = 0.5f;
    jet->body.momentSum = Vec3{0, 0, 0};
    const float hinge = jet->control().hingeMomentSum;
    elevator->stepSystem();
    const float expected = 1000.0f * 0.5f * elevator->record()->Cmdc;
    EXPECT_NEAR(jet->body.momentSum.x, expected, 1e-2f);
    EXPECT_LT(jet->body.momentSum.x, 0.0f) << "Cmdc -1: nose down for a positive input";
    EXPECT_NEAR(jet->control().hingeMomentSum - hinge, expected, 1e-2f);
    // Through the aircraft step: pushing the stick (positive input here) pitches the nose down.
    Aircraft* other = make(airborne(1000.0, 100.0f));
    other->flight().controls[0] = 1.0f;
    for (int i = 0; i < 10; ++i) other->update(0.02f);
    Aircraft* level = make(airborne(1000.0, 100.0f));
    for (int i = 0; i < 10; ++i) level->update(0.02f);
    EXPECT_LT(other->body.angularVelocity.x, level->body.angularVelocity.x - 0.01f);
}

TEST_F(MovingSurfaceTest, TheAirbrakeGivesItsFullDragFromTheSmallestOpeningAndClosesForTheGear) {
    air(1000.0f, 100.0f);
    jet->flight().flags |= kFlightAirbrake;
    jet->state.stepTime = 0.001f;
    const float drag = jet->control().dragSum;
    jet->body.forceSum = Vec3{0, 0, 0};
    brake->stepSystem();
    EXPECT_GT(brake->position, 0.0f);
    EXPECT_LT(brake->position, 0.001f);
    EXPECT_NEAR(jet->control().dragSum - drag, 0.8f * 1000.0f, 1e-2f) << "the whole DragArea at once";
    EXPECT_NEAR(jet->body.forceSum.y, -800.0f, 1e-2f);
    // Open at 1 / DeployTime a second; with the gear selected down it closes though still requested.
    jet->state.stepTime = 0.75f;
    brake->stepSystem();
    EXPECT_NEAR(brake->position, 0.5f + 0.00066667f, 1e-4f);
    jet->flight().flags |= kFlightGearDown;
    brake->stepSystem();
    EXPECT_NEAR(brake->position, 0.5f + 0.00066667f - 0.375f, 1e-4f) << "closing at 1 / RetractTime";
    // Too fast to open.
    jet->flight().flags &= ~static_cast<uint32_t>(kFlightGearDown);
    brake->position = 0.0f;
    air(1000.0f, 250.0f);
    brake->stepSystem();
    EXPECT_FLOAT_EQ(brake->position, 0.0f);
}

TEST_F(MovingSurfaceTest, AnAutomaticSlatDeploysBelowItsDeploySpeedAndRetractsAboveItsRetractSpeed) {
    struct Step {
        float eas;
        float position;
        int deployed;
    } steps[] = {{120.0f, 0.0f, 0}, {85.0f, 0.0f, 0}, {79.0f, 1.0f, 1}, {85.0f, 1.0f, 1},
                 {89.0f, 1.0f, 1},  {91.0f, 0.0f, 0}, {85.0f, 0.0f, 0}};
    for (const Step& s : steps) {
        air(1000.0f, s.eas);
        for (int i = 0; i < 3; ++i) slat->stepSystem();
        EXPECT_FLOAT_EQ(slat->position, s.position) << s.eas << " m/s";
        EXPECT_EQ(slat->isDeployed(), s.deployed) << s.eas << " m/s";
    }
    // Deployed: more lift and drag, the stall later, the wing's lift factor up.
    air(1000.0f, 70.0f);
    const float lift = jet->control().liftSum, drag = jet->control().dragSum;
    slat->stepSystem();
    EXPECT_NEAR(jet->control().liftSum - lift, 1000.0f * slat->record()->CLiftdc, 1e-2f);
    EXPECT_GT(jet->control().dragSum - drag, 0.0f);
    EXPECT_NEAR(slat->getStallAlphaShift(), 4.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(slat->getLiftFactor(), 1.2f);
}

// The Jet with an all-moving tail: the tail component follows its own control surface (a visual-only
// one, MovingSurface in both sections), its aerodynamic centre 3 m behind the centre of gravity.
std::string allMovingTailJet() {
    std::string data = jetData();
    const std::string tail =
        "CLa=2\nLiftSurface=TRUE\n"
        "XacMachTableNumData=1\nXacMachTableDeltaX=1\nXacMachTableStartX=0\nXacMachTableData=0\n"
        "CheckStall=FALSE\n";
    const size_t at = data.find(tail, data.find("[Tail]"));
    data.replace(
        at, tail.size(),
        "CLa=2\nLiftSurface=TRUE\nXacMachTableNumData=1\nXacMachTableDeltaX=1\nXacMachTableStartX=0\n"
        "XacMachTableData=-3\nCheckStall=FALSE\nMovingSurface=TRUE\nControlSystemID=1\n"
        "SystemName[001]=Stabilator\n");
    return data + "[Stabilator]\nSystemType=CONTROL_SURFACE\nInputName=PITCH\nMinDeflection=-10\n"
                  "MaxDeflection=10\nControlRate=100\nMovingSurface=TRUE\n";
}

class AllMovingTailTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        start("[GameplayOptions]\nFlightModel=1\n", allMovingTailJet());
    }
};

TEST_F(AllMovingTailTest, TheTailMeetsTheAirAtItsDeflectionAndTheTrimCountsIt) {
    const AircraftTypeRecord* type = aircraftModuleType().typeList().record(0);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->components.record(2)->componentFlags & kComponentMovingSurface, 0u)
        << "the tail keeps its MovingSurface bit: its control system is a visual-only surface";
    Aircraft* jet = makeAirframe(airborne(1000.0, 100.0f));
    ASSERT_NE(jet, nullptr);
    const float deflection = 10.0f * 0.017453292f;
    // Its share of the control effectiveness: 10 degrees x Xac(0.4) -3 x CLa 2.
    EXPECT_NEAR(jet->control().controlEffectiveness, deflection * -3.0f * 2.0f, 1e-5f);

    // One step of the tail with the stick full forward: its angle of attack is the aircraft's plus
    // the deflection, and the hinge sum gets -Q x CLa x delta x arm.
    auto* stabilator = static_cast<ControlSurfaceSystem*>(componentOf(jet, 2)->getSystem(0));
    ASSERT_EQ(stabilator->getSystemType(), kSystemControlSurface);
    jet->state.stepTime = 0.02f;
    jet->flight().controls[0] = 1.0f;
    aircraftModule().componentQ = 1000.0f;
    stabilator->stepSystem();
    ASSERT_NEAR(stabilator->getDeflection(), deflection, 1e-6f);
    aircraftModule().level = 1;
    jet->body.setBodyVelocity(Vec3{0, 100, 0});
    jet->body.angularVelocity = Vec3{0, 0, 0};
    jet->flight().dynamicPressure = 1000.0f;
    jet->flight().alpha = 0.02f;
    AircraftComponent* tail = componentOf(jet, 2);
    tail->previousAlpha = 0.02f + deflection;
    const float hinge = jet->control().hingeMomentSum;
    tail->updateAerodynamics(0.02f);
    EXPECT_NEAR(tail->last.alpha, 0.02f + deflection, 1e-6f);
    EXPECT_NEAR(tail->last.liftCoefficient, 2.0f * (0.02f + deflection), 1e-5f);
    EXPECT_NEAR(jet->control().hingeMomentSum - hinge, -1000.0f * 2.0f * deflection * -3.0f, 1e-2f);

    // Through the aircraft's steps: the stick pitches the Jet whose only pitch control is its tail.
    Aircraft* pushed = makeAirframe(airborne(1000.0, 100.0f));
    Aircraft* level = makeAirframe(airborne(1000.0, 100.0f));
    pushed->flight().controls[0] = 1.0f;
    for (int i = 0; i < 10; ++i) {
        pushed->update(0.02f);
        level->update(0.02f);
    }
    EXPECT_LT(pushed->body.angularVelocity.x, level->body.angularVelocity.x - 0.01f) << "nose down";
}

}  // namespace
}  // namespace planetest
