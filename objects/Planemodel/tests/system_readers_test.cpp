// The class readers of the system sections: each class's keys, defaults and conversions, the values
// gathered over a file, and the divisors that data must not make infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/control_table.h"
#include "objects/Planemodel/typedata/data_values.h"
#include "objects/Planemodel/typedata/system_readers.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "type_data_fixture.h"

namespace planetest {
namespace {

// Lets unique_ptr give a record back through deleteSystemRecord, which takes the common part and
// not the concrete type.
struct RecordDeleter {
    void operator()(SystemData* r) const { deleteSystemRecord(r); }
};

// Reads one section at a time into a record of its type. The state is shared by all reads of a
// test, so totals, maxima and flags gathered by an earlier read are still there for the next one.
class SystemReaderTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The order of the sections fixes the input indices the tests expect: PITCH 0,
        // THROTTLE_CONTROL 1, THRUST_VECTOR_CONTROL 2 and RUDDER 3.
        readControlTable(&controls,
                         load("[Control001]\nName=PITCH\n[Control002]\nName=THROTTLE_CONTROL\n"
                              "[Control003]\nName=THRUST_VECTOR_CONTROL\n[Control004]\nName=RUDDER\n"));
        state.controls = &controls;
        // These references enter the expected values: coefficients are multiplied by the area, and
        // moments also by span or chord; the mass scales the gear spring, and the centre of
        // gravity is taken off positions, so a y of 2.5 is read as 2.
        state.referenceArea = 20.0f;
        state.referenceSpan = 10.0f;
        state.referenceChord = 2.0f;
        state.emptyMass = 5000.0f;
        state.centreOfGravity = Vec3{0.0f, 0.5f, 0.0f};
    }
    void TearDown() override {
        // The records go through their deleter before the control table is freed, not later when
        // the fixture is destroyed.
        records.clear();
        freeControlTable(&controls);
    }
    // Reads section S of the text as a record of its SystemType.
    template <typename T>
    T* read(const std::string& keys) {
        IniFile& ini = load("[S]\n" + keys);
        // The fixture owns the record until TearDown, so a pointer from an earlier read stays
        // valid after later ones; the vector may move its unique pointers, but not the records.
        records.emplace_back(newSystemRecord(readTypeOf(ini)));
        SystemData* r = records.back().get();
        if (r == nullptr) return nullptr;
        readSystemClass(ini, "S", r, state);
        // The cast is not checked: T has to be the record type that belongs to the SystemType in
        // the text.
        return static_cast<T*>(r);
    }
    static int32_t readTypeOf(IniFile& ini);

    ControlTable controls;
    std::vector<std::unique_ptr<SystemData, RecordDeleter>> records;
};

// The index of the name in kSystemTypeNames is the type. The comparison is exact, case included,
// and a missing or unknown name gives -1.
int32_t SystemReaderTest::readTypeOf(IniFile& ini) {
    char type[64];
    ini.iniGetString("S", "SystemType", "", type, sizeof type);
    for (int32_t i = 0; i < kSystemTypeCount; ++i)
        if (std::string(type) == kSystemTypeNames[i]) return i;
    return -1;
}

TEST_F(SystemReaderTest, ControlSurfaceDeflectionsAndCoefficients) {
    auto* s = read<ControlSurfaceData>(
        "SystemType=CONTROL_SURFACE\nInputName=pitch\nMinDeflection=-20\nMaxDeflection=10\nLockoutSpeed=100\n"
        "HasGearDownSetting=TRUE\nGearDownMinDeflection=-10\nGearDownMaxDeflection=30\n"
        "Cydc=1\nCDdc=1\nCLiftdc=1\nCmdc=1\nCldc=1\nCndc=1\nAnimationID=3\nRotationAxis=Z-Axis\n"
        "CmdcAlphaTableNumData=2\nCmdcAlphaTableDeltaX=10\nCmdcAlphaTableStartX=-5\nCmdcAlphaTableData=1,"
        "2\n");
    // The larger of the two limits by magnitude, 20 against 10, is the full deflection. The limits
    // are stored as fractions of it: -20/20 = -1 and 10/20 = 0.5.
    const float d = 20.0f * kDeg;
    EXPECT_EQ(s->inputIndex, 0);
    EXPECT_NEAR(s->maxDeflection, d, 1e-6f);
    EXPECT_FLOAT_EQ(s->deflection.minimum, -1.0f);
    EXPECT_FLOAT_EQ(s->deflection.maximum, 0.5f);
    EXPECT_FLOAT_EQ(s->deflection.rate, 1.0f);
    EXPECT_FLOAT_EQ(s->deflection.speedLimit, -1.0f);  // no MaxControlSpeed
    EXPECT_FLOAT_EQ(s->lockoutSpeed, 100.0f);
    // The gear-down limits have their own full deflection, 30: -10/30 is -1/3 and 30/30 is 1.
    EXPECT_NEAR(s->gearDown.minimum, -1.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s->gearDown.maximum, 1.0f);
    EXPECT_NEAR(s->gearDownScale, 1.5f, 1e-6f);  // G 30 over D 20
    // A coefficient per radian becomes the effect at full deflection: 1 times d (0.349) times the
    // area 20 is about 6.98. Drag and yaw also change sign.
    EXPECT_NEAR(s->Cydc, d * 20.0f, 1e-4f);
    EXPECT_NEAR(s->CDdc, -d * 20.0f, 1e-4f);
    EXPECT_NEAR(s->CLiftdc, d * 20.0f, 1e-4f);
    // Moments take a reference length as well: the chord 2 for pitch, the span 10 for roll and
    // yaw.
    EXPECT_NEAR(s->Cmdc, 2.0f * 20.0f * d, 1e-4f);
    EXPECT_NEAR(s->Cldc, 10.0f * 20.0f * d, 1e-4f);
    EXPECT_NEAR(s->Cndc, -10.0f * 20.0f * d, 1e-4f);
    // Numbers in the file count from 1 and indices from 0, so AnimationID 3 is index 2; -1 stands
    // for none.
    EXPECT_EQ(s->animationIndex, 2);
    EXPECT_EQ(s->rotationAxis, 2);
    EXPECT_EQ(s->modelNodeIndex, -1);
    EXPECT_EQ(s->secondaryInputIndex, -1);
    EXPECT_FLOAT_EQ(s->secondaryInputFactor, 0.0f);
    EXPECT_EQ(s->CmdcAlphaTable.extrapolate, 0);
    // The table's axis is an angle, so its step and start are converted to radians; the data
    // values are not angles.
    EXPECT_NEAR(s->CmdcAlphaTable.step, 10.0f * kDeg, 1e-6f);
    EXPECT_NEAR(s->CmdcAlphaTable.start, -5.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(s->CldcAlphaTable.defaultValue, 1.0f);  // no data: looks up as 1.0
    EXPECT_FLOAT_EQ(tableLookup(&s->CldcAlphaTable, 0.3f), 1.0f);

    // MaxControlSpeed gives the dynamic pressure limit; a reversed input negates the six and turns
    // the model the other way; a found secondary input takes its factor.
    s = read<ControlSurfaceData>(
        "SystemType=CONTROL_SURFACE\nMinDeflection=-10\nMaxDeflection=10\nMaxControlSpeed=100\nReverseInput="
        "TRUE\n"
        "Cydc=1\nCndc=1\nReverseModelOrientation=FALSE\nSecondaryInputName=RUDDER\n");
    // Half the sea-level air density times the speed squared: 0.5 * 1.225 * 100 * 100 = 6125.
    EXPECT_FLOAT_EQ(s->deflection.speedLimit, 6125.0f);
    EXPECT_FLOAT_EQ(s->lockoutSpeed, -1.0f);
    // Both signs are the opposite of those in the first read, where a positive key gave a positive
    // Cydc and a negative Cndc.
    EXPECT_LT(s->Cydc, 0.0f);
    EXPECT_GT(s->Cndc, 0.0f);
    // The key says FALSE, but the reversed input flips it.
    EXPECT_EQ(s->reverseModelOrientation, 1);
    EXPECT_EQ(s->secondaryInputIndex, 3);
    // The factor is 1 by default once the secondary input is found; without one it was 0 above.
    EXPECT_FLOAT_EQ(s->secondaryInputFactor, 1.0f);

    // A visual-only surface reads no coefficient; one without deflection does not move and divides
    // by nothing.
    s = read<ControlSurfaceData>(
        "SystemType=CONTROL_SURFACE\nMinDeflection=-10\nMaxDeflection=10\nMovingSurface=TRUE\nCydc=5\n");
    EXPECT_EQ(s->visualOnly, 1);
    EXPECT_EQ(s->Cydc, 0.0f);
    s = read<ControlSurfaceData>(
        "SystemType=CONTROL_SURFACE\nHasGearDownSetting=TRUE\nGearDownMaxDeflection=5\nCldc=3\n");
    EXPECT_EQ(s->deflection.minimum, 0.0f);
    EXPECT_EQ(s->deflection.maximum, 0.0f);
    // The ratio would be 5 over a normal deflection of 0, so it stays 0 and not infinite.
    EXPECT_EQ(s->gearDownScale, 0.0f);
    EXPECT_EQ(s->Cldc, 0.0f);
    EXPECT_TRUE(logged("a control surface without deflection does not move"));
}

TEST_F(SystemReaderTest, HighLiftSettingsInARowAndTheGatheredFlapSpeeds) {
    auto* h = read<HighLiftDeviceData>(
        "SystemType=HIGHLIFT_DEVICE\nMaxDeflection=40\nDeploymentMethod=manual\n"
        "Setting[1].Angle=10\nSetting[1].DeployValue=90\nSetting[1].RetractValue=95\n"
        "Setting[2].Angle=20\nSetting[2].DeployValue=70\nSetting[4].Angle=40\nDeltaStallAlpha=-2\n");
    // Counting stops at the first gap, so Setting[4] is left out although it has an angle.
    EXPECT_EQ(h->settingCount, 2);  // Setting[3] is missing
    // Angles are fractions of MaxDeflection: 10/40 = 0.25 and 20/40 = 0.5.
    EXPECT_NEAR(h->settings[0].angle, 0.25f, 1e-6f);
    EXPECT_NEAR(h->settings[1].angle, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(h->settings[0].retractValue, 95.0f);
    EXPECT_FLOAT_EQ(h->areaRatio, 1.0f);
    EXPECT_NEAR(h->deltaStallAlpha, -2.0f * kDeg, 1e-6f);
    EXPECT_EQ(state.systemFlags & 0x80000u, 0x80000u);
    // The manual device hands its number of settings and the deploy speeds of its first two
    // settings to the state.
    EXPECT_EQ(state.maxFlapSettings, 2);
    EXPECT_FLOAT_EQ(state.flapSetting1Speed, 90.0f);
    EXPECT_FLOAT_EQ(state.flapSetting2Speed, 70.0f);

    // Automatic by speed: the values are negated; by angle of attack: radians; more than seven
    // settings read seven. The file's manual flag stays set, so these devices are gathered too.
    std::string eight;
    // One setting more than a record holds; the text gives only angles, so the DeployValue of the
    // first setting has to come from its own line.
    for (int i = 1; i <= 8; ++i) eight += "Setting[" + std::to_string(i) + "].Angle=5\n";
    h = read<HighLiftDeviceData>(
        "SystemType=HIGHLIFT_DEVICE\nMaxDeflection=40\nDeploymentMethod=AUTOMATIC_SPEED\n"
        "Setting[1].DeployValue=120\n" +
        eight);
    EXPECT_EQ(h->settingCount, 7);
    EXPECT_FLOAT_EQ(h->settings[0].deployValue, -120.0f);
    h = read<HighLiftDeviceData>(
        "SystemType=HIGHLIFT_DEVICE\nMaxDeflection=40\n"
        "DeploymentMethod=AUTOMATIC_ANGLE_OF_ATTACK\nSetting[1].Angle=5\nSetting[1].DeployValue=10\n");
    EXPECT_NEAR(h->settings[0].deployValue, 10.0f * kDeg, 1e-6f);
    // The number gathered is a maximum over the file: the devices had 2, 7 and 1 settings, and the
    // last does not lower it.
    EXPECT_EQ(state.maxFlapSettings, 7);  // the manual flag of the file stays set
}

TEST_F(SystemReaderTest, AirbrakeRatesAndFlags) {
    auto* a = read<AirbrakeData>(
        "SystemType=AIRBRAKE\nMaxDeflection=60\nDeployTime=2\nReverseModelOrientation=TRUE\n"
        "CloseWhenGearsDown=TRUE\nDeployWhenOnGears=TRUE\n");
    // A time becomes a rate per second: 1/2 = 0.5.
    EXPECT_FLOAT_EQ(a->deployRate, 0.5f);
    EXPECT_FLOAT_EQ(a->retractRate, 0.5f);  // the deploy rate without RetractTime
    // The reversed model is kept as a negative angle, not as a flag.
    EXPECT_NEAR(a->maxDeflection, -60.0f * kDeg, 1e-5f);
    // Without MaxDeploySpeed the limit is the largest float, which no finite speed can exceed.
    EXPECT_FLOAT_EQ(a->maxDeploySpeed, 3.4028235e38f);
    EXPECT_EQ(a->flags, kAirbrakeCloseWithGear | kAirbrakeOnGears);
    EXPECT_EQ(state.systemFlags, 0x10000u);
    // Neither time can be a divisor, 0 being infinite and -1 running backwards, so both rates end
    // at 1.
    a = read<AirbrakeData>("SystemType=AIRBRAKE\nDeployTime=0\nRetractTime=-1\n");
    EXPECT_FLOAT_EQ(a->deployRate, 1.0f);
    EXPECT_FLOAT_EQ(a->retractRate, 1.0f);
    EXPECT_TRUE(logged("S: DeployTime 0 is not above 0, 1 is used"));
}

TEST_F(SystemReaderTest, PropellerSpeedsAndDivisors) {
    auto* p = read<PropEngineData>(
        "SystemType=PROP_ENGINE\nIdlePropRPM=300\nMaxPropRPM=200\nNumBlades=0\n"
        "PropRotationDirection=-1\nSLPowerDry=1000\nPropDiameter=0\n"
        "PropEfficiencyAdvanceRatioTableNumData=3\nPropEfficiencyAdvanceRatioTableDeltaX=1\n"
        "PropEfficiencyAdvanceRatioTableData=0.3,0.8,0.6\n");
    // RPM to radians per second is 2 pi / 60. The idle speed of 300 is above the maximum of 200,
    // and it is the idle speed that gives way.
    const float rpm200 = 200.0f * 0.104719758f;
    EXPECT_FLOAT_EQ(p->maxPropSpeed, rpm200);
    EXPECT_FLOAT_EQ(p->idlePropSpeed, rpm200);
    EXPECT_FLOAT_EQ(p->inverseMaxPropSpeed, 1.0f / rpm200);
    // No blades would leave nothing to divide the circle by, so one is the least; the blur angle
    // is then 360 * 0.39 = 140.4 degrees.
    EXPECT_EQ(p->numBlades, 1);
    EXPECT_NEAR(p->bladeBlurAngle, 360.0f * 0.39f * kDeg, 1e-5f);
    // Only the two rotation bits are compared, so other engine flags do not matter here.
    EXPECT_EQ(p->engineFlags & (kEngineNormalRotation | kEngineReversedRotation), kEngineReversedRotation);
    EXPECT_FLOAT_EQ(p->propDiameter, 2.0f);  // 0 cannot be divided by
    EXPECT_TRUE(logged("S: PropDiameter 0 is not above 0, 2 is used"));
    // The 4 is the square of the replaced diameter 2, so the bound has to be worked out after the
    // diameter is corrected. With a power of 1000 it comes to about 197.5.
    EXPECT_NEAR(p->staticThrustBound,
                std::pow(2.45f * 0.785398185f * 4.0f, 0.3333f) * std::pow(1000.0f, 0.6667f), 0.01f);
    // The peak of the efficiency table, here its middle entry and not the last.
    EXPECT_FLOAT_EQ(p->maxPropEfficiency, 0.8f);
    EXPECT_EQ(p->PropEfficiencyAdvanceRatioTable.extrapolate, 1);
    EXPECT_NEAR(p->bsfc, 0.00298f * 2.83157769e-05f, 1e-12f);
    EXPECT_EQ(p->extentKnown, 1);
    // The shared engine keys: throttle control by default, no vectoring, curves from their defaults.
    EXPECT_EQ(p->inputIndex, 1);
    EXPECT_EQ(p->engineIndex, 0);
    // The control table does have a thrust vector control, but it is taken only when
    // ThrustVectoring is set, as in the jet test.
    EXPECT_EQ(p->thrustVectorInputIndex, -1);
    EXPECT_EQ(p->thrustVectorAnimationIndex, -1);
    EXPECT_FLOAT_EQ(p->gasTemperature.idle, 420.0f);
    // A propeller engine's slopes cover the whole idle-to-maximum range and are not divided by
    // RPM: oil pressure has -20 here, and -20/40 for the jet with its range of 40 RPM.
    EXPECT_FLOAT_EQ(p->gasTemperature.slope, 215.0f);
    EXPECT_FLOAT_EQ(p->oilPressure.slope, -20.0f);
    EXPECT_FLOAT_EQ(p->overheatTemp, 750.0f);
    EXPECT_NEAR(p->lowOilPressTempFactor, 400.0f / 12.0f, 1e-4f);
    EXPECT_FLOAT_EQ(tableLookup(&p->AltitudeTable, 5000.0f), 1.0f);  // no data
    EXPECT_FLOAT_EQ(p->minPowerAnimationTime, 0.0f);                 // no animation
    // A negative power has no static thrust (its power 0.6667 would not be a number).
    p = read<PropEngineData>("SystemType=PROP_ENGINE\nSLPowerDry=-500\n");
    EXPECT_EQ(p->staticThrustBound, 0.0f);
}

TEST_F(SystemReaderTest, JetSettingsNormalisedAndTheirDivisorsChecked) {
    // With an afterburner: five settings divided by the last throttle, inverse steps, the dry and
    // afterburner ranges; slopes per RPM between Idle and Max.
    auto* j = read<JetEngineData>(
        "SystemType=JET_ENGINE\nHasAfterburner=TRUE\nIdleThrottle=0\nIdleRPM=60\nCruiseThrottle=0.5\n"
        "MilThrottle=0.75\nMaxThrottle=1\nMaxRPM=100\nFullABThrottle=1.25\nNumAfterburnerStages=4\n"
        "SLThrustDry=1000\nSLThrustWet=1500\nMinFuelFlow=0.1\nThrustVectoring=TRUE\nMaxTurbineRPM=1000\n"
        "MomentOfInertia=2\nOverheatTemp=600\nGasTempMaxRPM=700\n");
    // Fatal on failure, as the loop below relies on five filled settings.
    ASSERT_EQ(j->settingCount, 5);
    // Each throttle is divided by the last, FullABThrottle 1.25: 0.5 gives 0.4, 0.75 gives 0.6 and
    // 1 gives 0.8.
    const float throttles[5] = {0.0f, 0.4f, 0.6f, 0.8f, 1.0f};
    // One over the distance from the setting before: 1/0.4 = 2.5, then 1/0.2 = 5. The first
    // setting has none before it and keeps 0.
    const float steps[5] = {0.0f, 2.5f, 5.0f, 5.0f, 5.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(j->settings[i].throttle, throttles[i], 1e-6f) << i;
        EXPECT_NEAR(j->settings[i].inverseStep, steps[i], 1e-4f) << i;
    }
    // Built from the normalised MaxThrottle: 1/0.8 = 1.25, and the afterburner range above it is
    // 1/(1 - 0.8) = 5.
    EXPECT_NEAR(j->inverseMaxThrottle, 1.25f, 1e-5f);
    EXPECT_NEAR(j->inverseAfterburnerRange, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(j->inverseStages, 0.25f);
    // The divisor is MaxRPM less IdleRPM, 100 - 60 = 40, so the temperature climbs 7 degrees per
    // RPM.
    EXPECT_FLOAT_EQ(j->gasTemperature.slope, (700.0f - 420.0f) / 40.0f);
    EXPECT_FLOAT_EQ(j->oilPressure.slope, -20.0f / 40.0f);
    EXPECT_FLOAT_EQ(j->overheatTemp, 700.0f);  // never below GasTempMaxRPM
    // MinFuelFlow is a fraction that is scaled by the dry thrust of 1000 and the same unit factor
    // as the fuel consumption.
    EXPECT_NEAR(j->minFuelFlow, 0.1f * 1000.0f * 2.83157769e-05f, 1e-9f);
    EXPECT_NEAR(j->tsfcM1, 1.26f * 2.83157769e-05f, 1e-10f);
    EXPECT_NEAR(j->afterburnerTsfcRatio, 2.5f / 1.26f, 1e-4f);
    // Angular momentum at full speed: 1000 RPM is about 104.72 radians per second, times the
    // inertia of 2.
    EXPECT_NEAR(j->rotorMomentum, 1000.0f * 0.104719758f * 2.0f, 1e-3f);
    EXPECT_EQ(j->thrustVectorInputIndex, 2);
    EXPECT_NEAR(j->maxVectoredPitchAngle, 90.0f * kDeg, 1e-5f);
    EXPECT_EQ(state.systemFlags, 0x2000000u);
    EXPECT_EQ(j->DryMachTable.extrapolate, 0);
    EXPECT_FLOAT_EQ(tableLookup(&j->WetMachTable, 0.9f), 1.0f);

    // Without an afterburner: four settings, FullAB ignored. Throttles and RPMs all 0 divide by
    // nothing: kept as read, steps and slopes 0, each with a log line.
    j = read<JetEngineData>("SystemType=JET_ENGINE\nFullABThrottle=5\nLowOilPress=0\n");
    EXPECT_EQ(j->settingCount, 4);
    // The loop also covers the fifth slot, which would hold a throttle if FullABThrottle had been
    // read.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(j->settings[i].throttle, 0.0f);
        EXPECT_EQ(j->settings[i].inverseStep, 0.0f);
    }
    EXPECT_EQ(j->gasTemperature.slope, 0.0f);
    // LowOilPress is the divisor of this factor, so a value of 0 leaves the factor at 0.
    EXPECT_EQ(j->lowOilPressTempFactor, 0.0f);
    EXPECT_EQ(j->afterburnerTsfcRatio, 0.0f);
    EXPECT_TRUE(logged("the last throttle setting 0 is not above 0"));
    EXPECT_TRUE(logged("S: gas temperature slope divides by 0"));
    EXPECT_TRUE(logged("S: LowOilPress 0"));
}

TEST_F(SystemReaderTest, GearDeploySpeedsSteeringAndShocks) {
    auto* g =
        read<LandingGearData>("SystemType=LANDING_GEAR\nRetractable=TRUE\nMaxDeploySpeed=80\nDeployTime=4\n"
                              "HasBrakes=TRUE\nShockStroke=0.2\nSpringFactor=0.5\nDampingFactor=-1\n"
                              "Steerable=TRUE\nMaxSteeringSpeed=0\nInputName=RUDDER\nShockTravelAxis=Y-Axis\n"
                              "RotationAxis=Z-Axis\nWheelNodeName=Wheel\nWheelNodeName002=Other\n");
    EXPECT_FLOAT_EQ(g->deployRate, 0.25f);
    EXPECT_FLOAT_EQ(g->maxSpeed, 80.0f);  // MaxSpeed defaults to the section's MaxDeploySpeed
    EXPECT_EQ(g->wheelCount, 1);          // no WheelNodeName001: the single key
    EXPECT_STREQ(g->wheels[0].name, "Wheel");
    EXPECT_FLOAT_EQ(g->rollingRadius, 0.1f);
    // The inverse belongs to the default radius of 0.1, as the text has no RollingRadius.
    EXPECT_FLOAT_EQ(g->inverseRollingRadius, 10.0f);
    // SpringFactor 0.5 is raised to 1, so the result is 1/0.2 * 5000 * 5.82714033, about 145679;
    // the unraised factor would give half of it.
    EXPECT_FLOAT_EQ(g->springConstant, 1.0f / 0.2f * 5000.0f * 5.82714033f);  // spring at least 1
    EXPECT_FLOAT_EQ(g->dampingConstant, 0.0f);                                // damping at least 0
    // A MaxSteeringSpeed of 0 cannot be inverted, and 25 takes its place.
    EXPECT_FLOAT_EQ(g->inverseMaxSteeringSpeed, 1.0f / 25.0f);
    EXPECT_EQ(g->steeringInputIndex, 3);
    EXPECT_FLOAT_EQ(g->maxLoadFactor, 6.0f);
    EXPECT_EQ(g->gearFlags,
              kGearRetractable | kGearBrakes | kGearSteerable | kGearShockAxisY | kGearRotationAxisZ);
    g = read<LandingGearData>("SystemType=LANDING_GEAR\nRetractable=TRUE\nMaxDeploySpeed=120\nShockStroke=0\n"
                              "RollingRadius=0\nWheelNodeName001=A\nWheelNodeName002=B\n");
    // A stroke or radius of 0 would make the spring constant or the inverse radius infinite, so
    // both fall back to 0.1.
    EXPECT_FLOAT_EQ(g->shockStroke, 0.1f);
    EXPECT_FLOAT_EQ(g->rollingRadius, 0.1f);
    // Numbered wheel keys are counted from 001; the single key of the first gear is used only in
    // their absence.
    EXPECT_EQ(g->wheelCount, 2);
    // A fixed gear adds nothing to the deploy speed and takes MaxSpeed 0; a skid has no wheels; a
    // gear without ground contact is not counted.
    g = read<LandingGearData>(
        "SystemType=LANDING_GEAR\nMaxDeploySpeed=300\nCastoringWheel=TRUE\nLocking=TRUE\n");
    EXPECT_FLOAT_EQ(g->maxSpeed, 0.0f);
    EXPECT_EQ(g->gearFlags, kGearCastoring | kGearLocking);
    g = read<LandingGearData>("SystemType=LANDING_GEAR\nIsSkid=TRUE\nContactPoint=1,1.5,-1\nRollingRadius=3\n"
                              "NoContactOnGround=TRUE\n");
    EXPECT_EQ(g->gearFlags, kGearSkid | kGearNoGroundContact);
    // The RollingRadius of 3 is ignored for a skid.
    EXPECT_EQ(g->rollingRadius, 0.0f);
    EXPECT_FLOAT_EQ(g->contactPoint.y, 1.0f);
    // The highest speed among the retractable gears, 80 and 120; the fixed gear's 300 is left out.
    EXPECT_FLOAT_EQ(state.gearMaxDeploySpeed, 120.0f);
    // Four gears were read, but the one without ground contact is left out.
    EXPECT_EQ(state.landingGearCount, 3);
    EXPECT_EQ(state.systemFlags, 0x20000u | 0x40000u | 0x1000000u);
}

TEST_F(SystemReaderTest, WeaponStationsByType) {
    auto* w = read<WeaponStationData>(
        "SystemType=WEAPON_STATION\nStationType=INTERNAL\nStationID=5\nNumWeapons=40\nPylonMass=30\n"
        "AttachmentPosition=1,2,3\nAttachmentPosition032=0,9.5,0\nAllowedWeaponClass=BOMB, IRM ,xx,BFT\n"
        "AttachmentType=UNKNOWN\nRackLimitOutsideOnly=FALSE\nRackLimitInsideOnly=TRUE\nNoJettisionTank="
        "TRUE\n");
    // An internal station has at most 32 positions, although NumWeapons asks for 40. The key
    // numbered 032 fills the last one, at index 31.
    EXPECT_EQ(w->bayPositionCount, 32);
    EXPECT_FLOAT_EQ(w->bayPositions[31].y, 9.0f);
    EXPECT_EQ(w->pylonMass, 0.0f);  // external stations only
    EXPECT_EQ(w->extentKnown, 1);
    // The text has no position for the station itself; the result is the y of the first attachment
    // less the centre of gravity, 2 - 0.5.
    EXPECT_FLOAT_EQ(w->centre.y, 1.5f);
    // Three bits for BOMB, IRM and BFT. The spaces around a name are dropped, and the unknown xx
    // adds nothing.
    EXPECT_EQ(w->allowedWeaponClass, 0x1u | 0x1000u | 0x40000000u);
    EXPECT_EQ(w->attachmentType, -1);
    // A key set to FALSE adds no bit, so only two of the three keys show.
    EXPECT_EQ(w->stationFlags, kStationRackInsideOnly | kStationNoJettisonTank);
    EXPECT_EQ(w->stationId, 4);
    EXPECT_EQ(w->stationGroupId, -1);
    EXPECT_EQ(state.systemFlags, 0x2u);  // doors worked by the pilot
    w = read<WeaponStationData>("SystemType=WEAPON_STATION\nStationID=2\nPylonMass=30\nNumWeapons=4\n"
                                "AttachmentType=usn,NATO\nRotatingPylon=TRUE\n");
    // Without StationType the station is external and has a single position, whatever NumWeapons
    // says.
    EXPECT_EQ(w->bayPositionCount, 1);
    EXPECT_FLOAT_EQ(w->pylonMass, 30.0f);
    EXPECT_EQ(w->extentKnown, 0);
    // Two names, one bit each; the lower-case usn is found as well.
    EXPECT_EQ(w->attachmentType, 0x9);
    EXPECT_EQ(w->stationFlags, kStationRotatingPylon);
    // The maximum stays at index 4 from StationID 5; StationID 2 does not lower it.
    EXPECT_EQ(state.maxStationIndex, 4);
}

TEST_F(SystemReaderTest, GunsSeatsAndTheRest) {
    auto* f =
        read<FixedGunData>("SystemType=FIXED_GUN\nGunGroup=3\nAimAngles=0,90,0\nMuzzlePosition=0,5.5,0\n"
                           "EjectPosition=1,1,1\n");
    EXPECT_EQ(f->gunGroup, 2);
    // The second angle of 90 degrees turns the barrel onto the x axis.
    EXPECT_NEAR(f->aimDirection.x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(f->muzzlePosition.y, 5.0f);
    EXPECT_EQ(f->ejectPosition.x, 0.0f);  // only with EjectShells
    EXPECT_FLOAT_EQ(f->gunPortAnimationTime, 1.0f);
    EXPECT_EQ(state.maxGunGroupIndex, 2);
    auto* flexible = read<FlexibleGunData>("SystemType=FLEXIBLE_GUN\nTracerLoading=-3\n");
    // A negative count is raised to 0.
    EXPECT_EQ(flexible->tracerLoading, 0);
    EXPECT_EQ(flexible->gunnerId, 1);

    // The first seat that sets the cockpit position keeps it; the module's head node is the default.
    state.defaultPilotHeadNode = "Head";
    auto* pilot =
        read<PilotSeatData>("SystemType=PILOT_COCKPIT\nPosition=0,2.5,1\nSetCockpitPosition=TRUE\n");
    auto* gunner =
        read<GunnerStationData>("SystemType=GUNNER_STATION\nPosition=0,1,1\nSetCockpitPosition=TRUE\n"
                                "PilotHeadNodeName=Helmet\nMaxYaw=90\nMaxPitch=45\n");
    EXPECT_STREQ(pilot->pilotHeadNodeName, "Head");
    EXPECT_EQ(pilot->showPilot, 1);
    EXPECT_EQ(pilot->seatId, 0);
    EXPECT_STREQ(gunner->pilotHeadNodeName, "Helmet");
    EXPECT_EQ(gunner->maxYaw, 0.0f);  // only when YawLimited
    // MaxPitch is taken although the text has no limit switch at all, unlike MaxYaw.
    EXPECT_NEAR(gunner->maxPitch, 45.0f * kDeg, 1e-6f);
    EXPECT_EQ(gunner->gunnerId, 1);
    EXPECT_TRUE(state.cockpitPositionSet);
    // From the pilot's seat: 2.5 - 0.5 = 2. The gunner's seat, read later, would have given 0.5.
    EXPECT_FLOAT_EQ(state.cockpitPosition.y, 2.0f);
    EXPECT_EQ(state.gunnerStationCount, 1);

    auto* tank = read<FuelTankData>("SystemType=FUEL_TANK\nMaxFuelAmount=400\nFuelTankID=3\n");
    read<FuelTankData>("SystemType=FUEL_TANK\nMaxFuelAmount=100\n");
    EXPECT_EQ(tank->internalTank, 1);
    // The sum of both tanks, 400 + 100. The second has no FuelTankID and leaves the highest index
    // at 2.
    EXPECT_FLOAT_EQ(state.totalFuel, 500.0f);
    EXPECT_EQ(state.maxFuelTankIndex, 2);
    auto* hook = read<ArresterHookData>("SystemType=ARRESTER_HOOK\nRetractable=TRUE\nMaxDeflection=30\n"
                                        "ReverseModelOrientation=TRUE\nDeployTime=0.5\n");
    EXPECT_FLOAT_EQ(hook->deployRate, 2.0f);
    // As with the airbrake, a reversed model makes the angle negative.
    EXPECT_LT(hook->maxDeflection, 0.0f);
    auto* light = read<LightData>("SystemType=LIGHT\nPosition=0,1.5,0\nLightSrcOffset=0,1,0\nCanFlash=TRUE\n"
                                  "FlashTime=2\nColor=1,0.5,0\n");
    // The offset is added to the light's position and the centre of gravity is taken off once: 1.5
    // + 1 - 0.5 = 2.
    EXPECT_FLOAT_EQ(light->sourcePosition.y, 2.0f);
    EXPECT_FLOAT_EQ(light->color[1], 0.5f);
    EXPECT_EQ(light->lightFlags, kLightCanFlash);
    auto* jammer = read<EcmJammerData>("SystemType=ECM_JAMMER\nJammerType=deceptive_jammer\n");
    EXPECT_EQ(jammer->jammerType, 1);
    auto* decoys =
        read<DecoyDispenserData>("SystemType=DECOY_DISPENSER\nNumChaff=12\nEjectVelocity=0,-5,0\n");
    EXPECT_EQ(decoys->numChaff, 12);
    // A velocity is not a position, so the centre of gravity is not taken off.
    EXPECT_FLOAT_EQ(decoys->ejectVelocity.y, -5.0f);
    auto* thrusters = read<ReactionControlData>("SystemType=REACTION_CONTROL_SYSTEM\nMaxThrust=100\n"
                                                "ThrustAngles=90,0,0\nThrustPosition=0,2.5,0\n");
    // The first angle of 90 degrees turns the thrust of 100 onto the z axis. Its arm in y is 2.5 -
    // 0.5 = 2, so the moment about x is 2 * 100 = 200.
    EXPECT_NEAR(thrusters->force.z, 100.0f, 1e-4f);
    EXPECT_NEAR(thrusters->moment.x, 200.0f, 1e-3f);
    EXPECT_EQ(thrusters->vectorInputIndex, 2);  // THRUST_VECTOR_CONTROL by default
    EXPECT_FLOAT_EQ(thrusters->throttleRate.rate, 10.0f);
    // The state is shared, so this is the union of the bits set by all the reads of this test; an
    // extra bit fails it too.
    EXPECT_EQ(state.systemFlags, 0x1u | 0x100000u | 0x200000u | 0x400000u | 0x800000u);
}

// A number that is not finite takes the key's default; positions far out of range are not
// infinite after the centre of gravity is taken off.
TEST_F(SystemReaderTest, NumbersThatAreNotFiniteTakeTheirDefaults) {
    // 1e39 is a finite number as a double, but too large for a float, so it counts as not finite.
    auto* a = read<AirbrakeData>("SystemType=AIRBRAKE\nDeployTime=nan\nDragArea=inf\nMaxDeploySpeed=1e39\n");
    EXPECT_FLOAT_EQ(a->deployRate, 1.0f);
    EXPECT_EQ(a->dragArea, 0.0f);
    EXPECT_FLOAT_EQ(a->maxDeploySpeed, 3.4028235e38f);
    // Makes the subtraction itself overflow: 3e38 is a valid float, but 3e38 - (-3e38) = 6e38 is
    // above the largest one, about 3.4e38, so x falls back to 0.
    state.centreOfGravity = Vec3{-3e38f, 0.0f, 0.0f};
    auto* t = read<FuelTankData>("SystemType=FUEL_TANK\nMaxFuelAmount=-inf\n");
    EXPECT_EQ(t->maxFuelAmount, 0.0f);
    auto* g = read<FixedGunData>("SystemType=FIXED_GUN\nMuzzlePosition=3e38,nan,1\n");
    EXPECT_EQ(g->muzzlePosition.x, 0.0f);
    EXPECT_EQ(g->muzzlePosition.y, 0.0f);
    // Components are handled one by one: the valid z is kept although x and y are replaced.
    EXPECT_FLOAT_EQ(g->muzzlePosition.z, 1.0f);
}

}  // namespace
}  // namespace planetest
