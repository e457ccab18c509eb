// The aircraft's own values that other modules read (ObjectInfo integer values) and the cockpit's
// light, on the armament tests' Jet: the heat- and radar-homing missiles carried (24, 25), whether
// the pilot's target is a mission target of its flight (37, the head-up display's box title), and the
// module light in the inside view from the seat's light record of its cockpit file by day, at night
// and without a sun.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/tests/armament_fixture.h"
#include "support/interfaces/light.h"
#include "testing/recording_camera.h"

namespace planetest {
namespace {

TEST_F(ArmamentTest, TheMissilesCarriedByHowTheyHome) {
    WeaponRecord& heat = weapons.add("Sting", kWeaponMissile, kStoreType, 51);
    heat.flags = kWeaponGroup1;
    heat.guided.seeker.seekerType = 10;
    begin();
    // A heat-homing missile on the left pylon, the radar-homing Dart on the right, bombs in the bay.
    Aircraft* a = armed({{{0, 3, -1, 1}}, {{1, 1, -1, 1}}, {{2, 0, -1, 4}}});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getProperty(24), 1);
    EXPECT_EQ(a->getProperty(25), 1);
    EXPECT_EQ(a->getProperty(44), 6);
    // Both fired: none left of either kind.
    for (int32_t station : {0, 1}) {
        a->flight().selectedStation = station;
        a->markSelectedWeapon();
        a->startRelease();
        stepStations(a, 0.05f);
        a->stopRelease();
    }
    EXPECT_EQ(a->getProperty(24), 0);
    EXPECT_EQ(a->getProperty(25), 0);
}

// 37: the pilot's target is a target of the flight's mission (the creation record's flight), or,
// with the radar tracking, the target is also the pilot's second target.
TEST_F(ArmamentTest, ThePilotsTargetIsAMissionTargetOfItsFlight) {
    begin();
    AircraftRecord r = airborne();
    r.flightIndex = 3;
    Aircraft* a = makeAirframe(r);
    Aircraft* other = makeAirframe(airborne(1200.0));
    ASSERT_NE(a, nullptr);
    obj.add(78, other);
    EXPECT_EQ(a->getProperty(37), 0) << "no target";
    a->pilot().setTarget(78);
    ASSERT_EQ(a->pilot().getTargetID(), 78);
    EXPECT_EQ(a->getProperty(37), 0);
    msn.missionTargets.insert({78, 2});
    EXPECT_EQ(a->getProperty(37), 0) << "another flight's target";
    msn.missionTargets.insert({78, 3});
    EXPECT_EQ(a->getProperty(37), 1);
    msn.missionTargets.clear();
    a->pilot().setSecondTarget(78);
    a->sensor().mode = kSensorModeTrack;
    EXPECT_EQ(a->getProperty(37), 1) << "tracked, and both of the pilot's slots";
    a->sensor().mode = kSensorModeSearch;
    EXPECT_EQ(a->getProperty(37), 0);
}

class CockpitLightTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        write(
            "Types/Jet/Pit.ini",
            "[CockpitSeat001]\nPosition=0,2,1\nLightRange=2\nLightOuterConeAngle=60\nLightInnerConeAngle=30\n"
            "LightAngles=-90,0,0\nDiffuseLightFactor=0.6\nNightLightOn=0.3\nNightLightColor=0.9,0.4,0.3\n");
        start("[GameplayOptions]\nFlightModel=1\n", jetData(), mainText("CockpitDataFile=Pit.ini\n"));
        jet = makeAirframe(airborne());
        ASSERT_NE(jet, nullptr);
        jet->cockpit()->selectSeat(0);
        jet->insideView = 1;
        aircraftModule().camera = &camera;
        sun = gfx.gfxCreateLight(0);
        LightRecord* s = nullptr;
        sun->lightGetRecord(&s);
        s->diffuse = ColorRGB{1.0f, 0.8f, 0.5f};
    }
    void TearDown() override {
        if (sun != nullptr) gfx.gfxReleaseLight(&sun);
        AircraftTest::TearDown();
    }
    void sunFrom(float x, float y, float z) {
        LightRecord* s = nullptr;
        sun->lightGetRecord(&s);
        s->direction[0] = x;
        s->direction[1] = y;
        s->direction[2] = z;
    }

    Aircraft* jet = nullptr;
    testkit::RecordingCamera camera;
    LightObject* sun = nullptr;
};

TEST_F(CockpitLightTest, TheCockpitIsLitByItsOwnLightAtNightAndByTheSunByDay) {
    struct Case {
        const char* what;
        float level;
        bool withSun;
        Vec3 sunDirection;
        ColorRGB colour;
    };
    const Case cases[] = {
        {"night: the seat's own light", 0.1f, true, {0, 0, -1}, {0.9f, 0.4f, 0.3f}},
        {"sun overhead, the view level: at most the factor", 0.8f, true, {0, 0, -1}, {0.6f, 0.48f, 0.3f}},
        {"looking away from the sun", 0.8f, true, {0, 1, 0}, {0.0f, 0.0f, 0.0f}},
        {"looking half away", 0.8f, true, {0, 0.6f, -0.8f}, {0.4f, 0.32f, 0.2f}},
        {"no sun: the factor", 0.8f, false, {0, 0, -1}, {0.6f, 0.6f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.lightLevel = c.level;
        env.sunLight = c.withSun ? sun : nullptr;
        sunFrom(c.sunDirection.x, c.sunDirection.y, c.sunDirection.z);
        gfx.lightsAdded.clear();
        jet->updateModel();
        ASSERT_EQ(gfx.lightsAdded.size(), 1u);
        const LightRecord& l = gfx.lightsAdded[0];
        EXPECT_NEAR(l.diffuse.r, c.colour.r, 1e-5f);
        EXPECT_NEAR(l.diffuse.g, c.colour.g, 1e-5f);
        EXPECT_NEAR(l.diffuse.b, c.colour.b, 1e-5f);
        EXPECT_EQ(l.type, kLightKindSpot);
        EXPECT_FLOAT_EQ(l.range, 2.0f);
        EXPECT_EQ(l.outerAngle, 60);
        EXPECT_EQ(l.innerAngle, 30);
    }
    // At night the light shines along the seat's light angles (90 degrees down, the Jet level).
    env.lightLevel = 0.1f;
    gfx.lightsAdded.clear();
    jet->updateModel();
    ASSERT_EQ(gfx.lightsAdded.size(), 1u);
    EXPECT_NEAR(gfx.lightsAdded[0].direction[2], -1.0f, 1e-5f);
    // Outside the cockpit no light.
    jet->insideView = 0;
    gfx.lightsAdded.clear();
    jet->updateModel();
    EXPECT_TRUE(gfx.lightsAdded.empty());
}

}  // namespace
}  // namespace planetest
