// The aircraft data file: the general sections with their defaults and conversions, the components
// with their links and masses, the coefficient blocks, the system list, and the rating.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/aircraft_data_reader.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/system_records.h"
#include "type_data_fixture.h"

namespace planetest {
namespace {

class AircraftDataTest : public ReaderTest {
protected:
    void TearDown() override { freeAircraftComponents(&record); }
    int read(const std::string& text) {
        freeAircraftComponents(&record);
        return readAircraftData(load(text), &record, state);
    }
    const AircraftComponentData& component(int32_t i) const { return *record.components.record(i); }
    AircraftTypeRecord record;
};

TEST_F(AircraftDataTest, ReferenceValuesMassAndInertia) {
    const struct {
        const char* keys;
        float chord;
        Vec3 inertiaPerMass;
        float ratio;
    } cases[] = {
        {"EmptyMass=1000\nEmptyInertia=2000,3000,4000\nReferenceArea=10\nReferenceSpan=4\n",
         2.5f,
         {2, 3, 4},
         1.0f},
        // No mass: the inertia is kept as read; the fuel ratio takes a mass of 1.
        {"EmptyInertia=2000,3000,4000\nReferenceArea=10\nReferenceSpan=4\nReferenceChord=3\n",
         3.0f,
         {2000, 3000, 4000},
         1.0f},
        // No span: no chord to default to (not an infinite one).
        {"EmptyMass=500\nReferenceArea=10\nReferenceSpan=0\n", 0.0f, {0, 0, 0}, 1.0f},
        {"EmptyMass=nan\nReferenceArea=inf\nReferenceSpan=-inf\n", 0.0f, {0, 0, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(read(std::string("[AircraftData]\n") + c.keys + "Component[001]=Body\n[Body]\n"), 1)
            << c.keys;
        EXPECT_FLOAT_EQ(state.referenceChord, c.chord) << c.keys;
        EXPECT_FLOAT_EQ(record.inertiaPerMass.x, c.inertiaPerMass.x) << c.keys;
        EXPECT_FLOAT_EQ(record.inertiaPerMass.z, c.inertiaPerMass.z) << c.keys;
        EXPECT_FLOAT_EQ(record.fuelMassRatio, c.ratio) << c.keys;
    }
}

TEST_F(AircraftDataTest, ComponentsLinkedByNameWithMassesFromFractions) {
    // Seventeen keys: sixteen read. Two roots: the first is the main component, the second gets its
    // fraction. A missing section leaves an empty slot that no name matches.
    std::string text = "[AircraftData]\nEmptyMass=1000\nCGPosition=0,1,0\n";
    for (int i = 1; i <= 17; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Component[%03d]=C%d\n", i, i);
        text += line;
    }
    text += "[C1]\nMaxExtentPosition=1,3,1\nMinExtentPosition=-1,-1,-1\n"
            "[C2]\nParentComponentName=c1\nMassFraction=0.25\nSupportComponentName=C4\n"
            "[C3]\nMassFraction=0.125\nMaxExtentPosition=2,2,2\n"
            "[C4]\nParentComponentName=C5\nMassFraction=0.1\n";
    for (int i = 6; i <= 17; ++i) text += "[C" + std::to_string(i) + "]\nParentComponentName=C1\n";
    ASSERT_EQ(read(text), 1);
    ASSERT_EQ(record.components.count(), 16);
    EXPECT_TRUE(logged("Component C5 not found!"));
    EXPECT_EQ(component(4).ownIndex, -1);
    EXPECT_EQ(component(3).parentIndex, -1);  // C5 is an empty slot: C4 is a root
    EXPECT_EQ(component(1).parentIndex, 0);   // names compare without regard to case
    EXPECT_EQ(component(1).supportIndex, 3);
    EXPECT_EQ(component(0).damageRating, kDamageDestroyed);
    EXPECT_FLOAT_EQ(component(1).mass, 250.0f);
    EXPECT_FLOAT_EQ(component(2).mass, 125.0f);  // the second root
    EXPECT_FLOAT_EQ(component(3).mass, 100.0f);
    EXPECT_FLOAT_EQ(component(0).mass, 1000.0f - 475.0f);
    // Roots sit at the centre of gravity; the others keep their extents' centre less it.
    EXPECT_FLOAT_EQ(component(0).centre.y, 0.0f);
    EXPECT_FLOAT_EQ(component(2).centre.y, 0.0f);
    EXPECT_FLOAT_EQ(component(5).centre.y, -1.0f);
    EXPECT_FLOAT_EQ(component(0).box.maximum.y, 2.0f);
    EXPECT_EQ(component(15).ownIndex, 15);
}

TEST_F(AircraftDataTest, ATypeWithoutAMainComponentIsRefused) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"[AircraftData]\nEmptyMass=1\n", nullptr},
        {"[AircraftData]\nComponent[001]=A\nComponent[002]=B\n[A]\nParentComponentName=B\n[B]"
         "\nParentComponentName=A\n",
         "no main component"},
        {"[AircraftData]\nComponent[001]=R\nComponent[002]=A\nComponent[003]=B\n[R]\n[A]"
         "\nParentComponentName=B\n"
         "[B]\nParentComponentName=A\n",
         "parents in a ring"},
        {"[AircraftData]\nComponent[001]=Missing\n", "no main component"},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        EXPECT_EQ(read(c.text), 0) << c.text;
        if (c.why != nullptr) {
            EXPECT_TRUE(logged(c.why)) << c.text;
        }
    }
}

TEST_F(AircraftDataTest, MissionFlightControlDetectAndSound) {
    ASSERT_EQ(
        read(dataText("[MissionData]\nNationName=North\nAircraftRole=bomber\nAircraftCapability=NIGHT\n"
                      "ServiceStartYear=1970\nServiceEndYear=99999\nExportStartYear=1975\nAvailability=rare\n"
                      "PrimaryRoles= cap , Sead,NOPE\nSecondaryRoles=\nMinBaseSize=LARGE\nCeiling=9000\n"
                      "[FlightControl]\nGunBoresightAngle=2\n"
                      "[DetectSystem]\nRadarType=RANGING\nRadarSearchRange=50\nDopplerLookdown=TRUE\n"
                      "[Sound]\nEngineSoundName=Jet\nEngineSoundPosition=0,2,0\n")),
        1);
    const AircraftMissionData& m = record.missionData;
    EXPECT_STREQ(m.nationName, "North");
    EXPECT_EQ(m.role, kRoleBomber);
    EXPECT_EQ(m.capability, kDayOnly);  // not a keyword of the table
    EXPECT_EQ(m.serviceEndYear, 32767);
    EXPECT_EQ(m.exportStartYear, 0);  // not Exported: the export keys are not read
    EXPECT_EQ(m.availability, 2);
    EXPECT_EQ(m.primaryRoles, 0x2u | 0x40u);
    EXPECT_EQ(m.secondaryRoles, 0u);
    EXPECT_EQ(m.minBaseSize, 2);
    EXPECT_FLOAT_EQ(record.ceiling, 9000.0f);
    const FlightControlData& f = record.flightControl;
    EXPECT_FLOAT_EQ(f.maxSpeedSL, 340.29f);
    EXPECT_FLOAT_EQ(f.machLimit, 1.0f);
    EXPECT_NEAR(f.gunBoresightAngle, 2.0f * kDeg, 1e-7f);
    // A ranging radar reads none of the air-intercept keys.
    EXPECT_EQ(record.detectSystem.radarFlags, 1u);
    EXPECT_EQ(record.detectSystem.searchRange, 0.0f);
    EXPECT_FLOAT_EQ(record.detectSystem.maxVisibleDistance, 8000.0f);
    EXPECT_FLOAT_EQ(record.detectSystem.baseRCSModifier, 1.0f);
    EXPECT_STREQ(record.sounds.sounds[kEngineSound].name, "Jet");
    EXPECT_EQ(record.sounds.sounds[kEngineSound].id, -1);
    EXPECT_EQ(record.sounds.sounds[kWindSound].id, -1);
    EXPECT_FLOAT_EQ(record.sounds.engineSoundPosition.y, 2.0f);
    EXPECT_EQ(record.systemFlags, 0u);  // no OnGroundPitchAngle

    ASSERT_EQ(read("[AircraftData]\nOnGroundPitchAngle=10\nCGPosition=0,1,0\nComponent[001]=Body\n[Body]\n"
                   "[MissionData]\nExported=TRUE\nServiceStartYear=1970\nServiceEndYear=1990\n"
                   "ExportEndYear=1995\nExportAvailability=VERY_COMMON\n"
                   "[DetectSystem]\nRadarType=air_intercept\nRangeUnit=NM\nRadarSearchRange=10\n"
                   "RadarSearchStrength=2\nHasRWR=TRUE\n[Sound]\n"),
              1);
    EXPECT_EQ(record.missionData.exportStartYear, 1970);
    EXPECT_EQ(record.missionData.exportEndYear, 1995);
    EXPECT_EQ(record.missionData.exportAvailability, 4);
    EXPECT_EQ(record.detectSystem.radarFlags, 0x2u | 0x100000u);
    EXPECT_FLOAT_EQ(record.detectSystem.searchRange, 18520.0f);
    const float r = 18520.0f;
    EXPECT_NEAR(record.detectSystem.searchStrength, r * r * r * r * 0.25f * (0.005f * 2.0f + 0.5f), 1e12f);
    EXPECT_EQ(record.systemFlags, 0x10000000u);
    EXPECT_NEAR(record.onGroundPitchAngle, 10.0f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(record.sounds.engineSoundPosition.y, 0.0f);  // without the key: zero
}

TEST_F(AircraftDataTest, CoefficientBlocksOfLiftingAndOtherSurfaces) {
    state.referenceArea = 0;  // set from the file
    ASSERT_EQ(
        read(
            "[AircraftData]\nReferenceArea=20\nReferenceSpan=10\nComponent[001]=Body\nComponent[002]=Wing\n"
            "Component[003]=Fin\nComponent[004]=Pod\n"
            "[Body]\nHasAeroCoefficients=FALSE\nMovingSurface=TRUE\nLiftSurface=TRUE\nCD0=1\n"
            "[Wing]\nParentComponentName=Body\nHasAeroCoefficients=TRUE\nCL0=0.1\nCLa=2.5\nCmq=-3\nClp=-0.4\n"
            "Cnb=0.05\nLiftSurface=TRUE\nCheckStall=TRUE\nAlphaStall=15\nAlphaMax=18\nStallHysteresis=1.5\n"
            "CDLAlphaTableNumData=2\nCDLAlphaTableDeltaX=10\nCDLAlphaTableStartX=-10\nCDLAlphaTableData=1,2\n"
            "ClbAlphaTableNumData=2\nClbAlphaTableDeltaX=0\nClbAlphaTableStartX=5\nClbAlphaTableData=1,2\n"
            "[Fin]\nParentComponentName=Body\nHasAeroCoefficients=TRUE\nMovingSurface=TRUE\nControlSystemID="
            "2\n"
            "LiftSurface=FALSE\nCheckStall=TRUE\n"
            "[Pod]\nParentComponentName=Body\nHasAeroCoefficients=TRUE\nLiftSurface=TRUE\nCheckStall=TRUE\n"
            "CLa=1\nCLmax=5\nStallHysteresis=-0.2\nAlphaDepart=30\n"),
        1);
    EXPECT_EQ(component(0).aero, nullptr);
    EXPECT_EQ(component(0).componentFlags, 0u);
    EXPECT_EQ(component(0).controlSystemIndex, -1);

    const AeroCoefficients& w = *component(1).aero;
    EXPECT_EQ(component(1).componentFlags, kComponentHasAeroCoefficients);
    EXPECT_FLOAT_EQ(w.CL0, 2.0f);
    EXPECT_FLOAT_EQ(w.CLa, 50.0f);
    EXPECT_FLOAT_EQ(w.Cmq, -3.0f * 2.0f * 2.0f * 20.0f * 0.5f);
    EXPECT_FLOAT_EQ(w.Clp, -0.4f * 10.0f * 10.0f * 20.0f * 0.5f);
    EXPECT_FLOAT_EQ(w.Cnb, 0.05f * 10.0f * 20.0f);
    // CLmax midway between the lift at the stall and at the maximum angle, scaled by S once.
    const float atStall = 2.0f + 50.0f * 15.0f * kDeg, atMax = 2.0f + 50.0f * 18.0f * kDeg;
    EXPECT_NEAR(w.clMax, 0.5f * (atStall + atMax), 1e-4f);
    EXPECT_FLOAT_EQ(w.stallHysteresisAlpha, 0.0f);  // 1.5 is taken as 1
    EXPECT_FLOAT_EQ(w.stallMoment, -0.03f * 2.0f * 20.0f);
    EXPECT_FLOAT_EQ(w.stallDrag, 0.2f * 20.0f);
    EXPECT_NEAR(w.postStallZeroLiftAlpha, 45.0f * kDeg, 1e-6f);
    EXPECT_NEAR(w.CDLAlphaTable.step, 10.0f * kDeg, 1e-7f);
    EXPECT_NEAR(w.CDLAlphaTable.inverseStep, 1.0f / (10.0f * kDeg), 1e-3f);
    EXPECT_FLOAT_EQ(w.ClbAlphaTable.start, 5.0f);  // DeltaX 0: nothing converted
    EXPECT_EQ(w.ClbAlphaTable.extrapolate, 1);
    EXPECT_FLOAT_EQ(tableLookup(&w.QrAlphaTable, 0.1f), 0.0f);  // lifting, no data

    const AircraftComponentData& fin = component(2);
    EXPECT_EQ(fin.componentFlags, kComponentHasAeroCoefficients | kComponentMovingSurface);
    EXPECT_EQ(fin.controlSystemIndex, 1);
    EXPECT_FLOAT_EQ(tableLookup(&fin.aero->QrAlphaTable, 0.1f), 1.0f);  // not a lifting surface
    EXPECT_EQ(fin.aero->checkStall, 0);

    const AeroCoefficients& pod = *component(3).aero;
    EXPECT_FLOAT_EQ(pod.clMax, 20.0f * 18.0f * kDeg);            // 5 x S limited to the lift at AlphaMax
    EXPECT_NEAR(pod.stallHysteresisAlpha, 30.0f * kDeg, 1e-6f);  // -0.2 is taken as 0
}

TEST_F(AircraftDataTest, SystemsInNameOrderSkippingWhatHasNoRecord) {
    ASSERT_EQ(read(dataText("SystemName[001]=Gun\nSystemName[002]=Missing\nSystemName[003]=Nav\n"
                            "SystemName[004]=Odd\nSystemName[005]=Tank\nSystemName[007]=Late\n"
                            "[Gun]\nSystemType=fixed_gun\nMaxExtentPosition=1,1,1\nMinExtentPosition=0,0,0\n"
                            "[Nav]\nSystemType=NAVIGATOR_COCKPIT\n[Odd]\nSystemType=WARP_DRIVE\n"
                            "[Tank]\nSystemType=FUEL_TANK\nMaxFuelAmount=1000\nHasArmor=FALSE\n"
                            "[Late]\nSystemType=LIGHT\n")),
              1);
    const PointerArray& systems = component(0).systems;
    ASSERT_EQ(systems.count(), 2);
    const auto* gun = static_cast<const SystemData*>(systems.item(0));
    const auto* tank = static_cast<const SystemData*>(systems.item(1));
    EXPECT_EQ(gun->systemType, kSystemFixedGun);
    EXPECT_EQ(gun->extentKnown, 1);
    EXPECT_FLOAT_EQ(gun->centre.x, 0.5f);
    EXPECT_EQ(tank->systemType, kSystemFuelTank);
    EXPECT_EQ(tank->hasArmor, 1);  // a fuel tank's default armour
    EXPECT_FLOAT_EQ(tank->armor[0], 100.0f);
    EXPECT_FLOAT_EQ(record.fuelMassRatio, 2.0f);
    EXPECT_EQ(record.systemFlags, 0x1u);
}

// Rating terms: thrust counts jets only (wet thrust with an afterburner), wing loading and speed
// are limited, guns, stations and missiles count up to their caps.
TEST_F(AircraftDataTest, TheRatingFromThePerformance) {
    const std::string body =
        "[AircraftData]\nEmptyMass=5000\nReferenceArea=20\nReferenceSpan=10\nComponent[001]=B\n"
        "[FlightControl]\nMaxSpeedSL=300\nMachLimit=0.95\nMaxG=8\n"
        "[MissionData]\nMaxMissionRadius=600\n";
    const struct {
        const char* systems;
        int16_t rating;
    } cases[] = {
        // 15 x wing 0.5 + 15 x 0.4 x 0.95 + 10 x 8/9 + 5 x 0.6 = 25.08
        {"[B]\n", 25},
        // a propeller adds nothing; a dry jet 24525 N = 0.5 g: + 10
        {"[B]\nSystemName[001]=P\nSystemName[002]=J\n[P]\nSystemType=PROP_ENGINE\nSLPowerDry=1e6\n"
         "[J]\nSystemType=JET_ENGINE\nSLThrustDry=24525\nSLThrustWet=99999\n",
         35},
        // the wet thrust with an afterburner: 49050 N = 1 g: + 20
        {"[B]\nSystemName[001]=J\n[J]\nSystemType=JET_ENGINE\nHasAfterburner=TRUE\nSLThrustDry="
         "1\nSLThrustWet=49050\n",
         45},
        // guns capped at 1 (+5), two stations (+1) with 7257.6 kg of load (+10), two IRM (+2), one
        // radar-homing (+1), one ARM (+0.5)
        {"[B]\nSystemName[001]=G\nSystemName[002]=F\nSystemName[003]=S1\nSystemName[004]=S2\n"
         "[G]\nSystemType=FIXED_GUN\nMaxAmmo=1000\n[F]\nSystemType=FLEXIBLE_GUN\n"
         "[S1]\nSystemType=WEAPON_STATION\nAllowedWeaponClass=IRM,SAHM,ARM\nLoadLimit=3628.8\n"
         "[S2]\nSystemType=WEAPON_STATION\nAllowedWeaponClass=IRM\nLoadLimit=3628.8\n",
         44},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(read(body + c.systems), 1) << c.systems;
        EXPECT_EQ(record.missionData.rating, c.rating) << c.systems;
    }
    // An air-intercept radar adds its ranges; without a reference area the wing term is 0.
    ASSERT_EQ(
        read("[AircraftData]\nEmptyMass=5000\nComponent[001]=B\n[B]\n[FlightControl]\nMachLimit="
             "0\nMaxSpeedSL=0\n"
             "[DetectSystem]\nRadarType=AIR_INTERCEPT\nRadarSearchRange=225000\nRadarTrackRange=100000\n"),
        1);
    EXPECT_EQ(record.missionData.rating, 7);  // 10 x (325000 x 0.000002 + 0.1) = 7.5
}

}  // namespace
}  // namespace planetest
