// The aircraft's radar and eye search on a pilot host (at (kX, kY, 2000) facing +y) over straight
// flyers of the aircraft and ground groups: modes, the sweep's limits, low targets, jamming, timing,
// events, acquisition and lock, the player's avionics mirror, and what the aircraft's sensor-target
// part answers. The RND script's empty draws are 0: every chance passes and the first sweep comes
// after one search time, unless a test says otherwise.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/module_state.h"
#include "support/interfaces/avn.h"
#include "support/module_globals.h"
#include "testing/recording_avn.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"

namespace planetest {
namespace {

constexpr ObjectFlags kAir = 0x1, kFriendly = 0x20, kEnemy = 0x40;
constexpr float kDt = 0.125f;  // steps that add up exactly

class AircraftSensorTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        moduleGlobals().rnd = &rnd;
        obj.groups["AircraftGroup"] = 1;
        obj.groups["LandfixtureGroup"] = 2;
        msn.friendlyFlag = kFriendly;
        msn.enemyFlag = kEnemy;
        obj.statusFlags["DETECTED"] = 0x100;
        obj.statusFlags["IDENTIFIED"] = 0x200;
        start();
        // 60 degrees each way; search 20 km, track 15 km; a 1 m^2 target returns 100 at 10 km.
        detect.radarFlags = kRadarAirIntercept;
        detect.azimuthLimit = detect.elevationLimit = 1.0471976f;
        detect.searchTime = 2.0f;
        detect.searchRange = 20000.0f;
        detect.searchStrength = 1.0e18f;
        detect.trackTime = 3.0f;
        detect.trackRange = 15000.0f;
        detect.trackStrength = 1.0e18f;
        obj.add(objectHandleMake(3, 0), &host);
        host.setObjectID(objectHandleMake(3, 0));
        host.setObjectFlags(kFriendly | kAir);
        host.start(nullptr);
        host.state.stepTime = kDt;
        sensor.radarInit(&host.state, &detect);
    }
    void TearDown() override {
        moduleGlobals().rnd = nullptr;
        aircraftModule().avn = nullptr;
        AircraftTest::TearDown();
    }
    // A flyer at an offset from the host, in the aircraft group (or the ground group), hostile.
    testkit::StraightFlyer& flyer(int index, double x, double y, double z = 0.0, int32_t group = 1) {
        testkit::StraightFlyer& f = flyers[static_cast<size_t>(index)];
        f.position = DVec3{kX + x, kY + y, 2000.0 + z};
        f.setObjectFlags(kEnemy | kAir);
        f.setActive(1);
        f.illuminations.clear();
        f.jammerOn = 0;
        f.noiseJamming = f.deceptiveJamming = 0.0f;
        f.damageState = 0;
        f.groundLevel = -100000.0;  // high above the ground: no clutter
        const ObjectHandle id = objectHandleMake(group, index);
        f.setObjectID(id);
        obj.add(id, &f);
        return f;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) sensor.radarStep();
    }
    int eventsOfKind(int32_t kind) const {
        int n = 0;
        for (const MissionEvent& e : msn.events) n += e.kind == kind ? 1 : 0;
        return n;
    }

    testkit::ScriptedRnd rnd;
    DetectSystemData detect{};
    PilotHost host;
    AircraftSensorState sensor;
    testkit::StraightFlyer flyers[4];
};

TEST_F(AircraftSensorTest, ModesNeedAnAirInterceptRadar) {
    struct Case {
        uint32_t flags;
        int32_t requested;
        int32_t mode;
        int32_t track;
    };
    const Case cases[] = {
        {kRadarAirIntercept, 2, kSensorModeSearch, kSensorTrackSearching},
        {kRadarAirIntercept, 3, kSensorModeAcquisition, kSensorTrackSearching},
        {kRadarAirIntercept, 4, kSensorModeTrack, kSensorTrackSearching},
        {kRadarAirIntercept, 5, kSensorModeGroundMap, kSensorTrackNone},
        {kRadarAirIntercept, 1, kSensorModeStandby, kSensorTrackNone},
        {kRadarAirIntercept, 9, 9, kSensorTrackNone},
        {0, 2, kSensorModeStandby, kSensorTrackNone},
        {0, 4, kSensorModeStandby, kSensorTrackNone},
        {0, 5, kSensorModeGroundMap, kSensorTrackNone},
    };
    for (const Case& c : cases) {
        detect.radarFlags = c.flags;
        sensor.radarInit(&host.state, &detect);
        sensor.radarSetMode(c.requested);
        EXPECT_EQ(sensor.mode, c.mode) << c.flags << " asked for " << c.requested;
        EXPECT_EQ(sensor.trackState, c.track) << c.flags << " asked for " << c.requested;
        EXPECT_EQ(sensor.radarGetTrackState(), c.track);
    }
    // In ground-map mode the radar never sweeps.
    flyer(0, 0.0, 5000.0);
    step(100);
    EXPECT_EQ(sensor.contact, nullptr);
    EXPECT_TRUE(flyers[0].illuminations.empty());
    // The AI pilot's sensor orders reach the sensor through the flight state.
    detect.radarFlags = kRadarAirIntercept;
    sensor.radarSetMode(2);
    host.flight.sensor = &sensor;
    host.pilot.giveOrder(1, 0);  // fly the route: standby
    EXPECT_EQ(sensor.mode, kSensorModeStandby);
    host.flight.sensor = nullptr;
}

TEST_F(AircraftSensorTest, TheSweepFindsWhatIsStrictlyInsideRangeAndLimits) {
    struct Case {
        const char* what;
        double x, y, z;
        bool found;
    };
    const Case cases[] = {
        {"exactly at the search range", 0.0, 20000.0, 0.0, false},
        {"a metre inside", 0.0, 19999.0, 0.0, true},
        {"exactly abeam", 5000.0, 0.0, 0.0, false},
        {"behind", 0.0, -5000.0, 0.0, false},
        {"outside the azimuth limit", 5000.0, 1000.0, 0.0, false},
        {"inside the azimuth limit", 1000.0, 5000.0, 0.0, true},
        {"above the elevation limit", 0.0, 1000.0, 5000.0, false},
    };
    for (const Case& c : cases) {
        sensor.radarInit(&host.state, &detect);
        testkit::StraightFlyer& f = flyer(0, c.x, c.y, c.z);
        sensor.radarSetMode(2);
        step(17);  // the first sweep after one search time of 2 s
        EXPECT_EQ(sensor.contact == &f, c.found) << c.what;
        EXPECT_EQ(f.illuminations.size(), c.found ? 1u : 0u) << c.what;
        const double p[3] = {f.position.x, f.position.y, f.position.z};
        EXPECT_EQ(sensor.radarGetSignalAt(p) > 0.0f, c.found) << c.what;
    }
    // The nearest of several wins; the search signal falls with the square of the distance.
    sensor.radarInit(&host.state, &detect);
    flyer(1, 0.0, 12000.0);
    testkit::StraightFlyer& near = flyer(2, 0.0, 6000.0);
    sensor.radarSetMode(2);
    step(17);
    EXPECT_EQ(sensor.contact, &near);
    const double at[3] = {kX, kY + 10000.0, 2000.0};
    EXPECT_FLOAT_EQ(sensor.radarGetSignalAt(at), 0.75e18f);
}

TEST_F(AircraftSensorTest, LowTargetsLoseHalfTheirReturnWithoutDopplerLookdown) {
    // 1 km ahead and 500 m below, 500 m above the ground: the return of 120 halves.
    struct Case {
        uint32_t flags;
        double height;  // of the target above the ground
        double below;
        float expected;
    };
    const Case cases[] = {
        {kRadarAirIntercept, 500.0, -500.0, 60.0f},
        {kRadarAirIntercept | kRadarDopplerLookdown, 500.0, -500.0, 120.0f},
        {kRadarAirIntercept, 500.0, 0.0, 120.0f},  // level with the radar: no clutter
        {kRadarAirIntercept, 2000.0, -500.0, 120.0f},
    };
    for (const Case& c : cases) {
        detect.radarFlags = c.flags;
        testkit::StraightFlyer& f = flyer(0, 0.0, 1000.0, c.below);
        f.groundLevel = f.position.z - c.height;
        EXPECT_FLOAT_EQ(sensor.radarTrackSignal(&f), c.expected) << c.flags << " " << c.height;
    }
}

TEST_F(AircraftSensorTest, JammingHidesFromSweepsAndBreaksTracks) {
    // Noise jamming against a return of 100 at 10 km: a sweep finds the target only above 1.0.
    struct Case {
        float noise;
        bool found;
    };
    for (const Case c : {Case{99.0f, false}, Case{98.0f, true}, Case{500.0f, false}}) {
        sensor.radarInit(&host.state, &detect);
        testkit::StraightFlyer& f = flyer(0, 0.0, 10000.0);
        f.jammerOn = 1;
        f.noiseJamming = c.noise;
        sensor.radarSetMode(2);
        step(17 + 16 * 3);
        EXPECT_EQ(sensor.contact == &f, c.found) << c.noise;
    }
    // Deceptive jamming that leaves the held return at 1.0 breaks the track at the next step.
    sensor.radarInit(&host.state, &detect);
    testkit::StraightFlyer& f = flyer(0, 0.0, 10000.0);
    sensor.radarSetMode(4);
    step(17);
    ASSERT_EQ(sensor.contact, &f);
    EXPECT_EQ(sensor.trackState, kSensorTrackAcquired);
    f.jammerOn = 1;
    f.deceptiveJamming = 99.0f;
    step(1);
    EXPECT_EQ(sensor.contact, nullptr);
    EXPECT_EQ(sensor.trackState, kSensorTrackSearching);
    EXPECT_FLOAT_EQ(sensor.lockProgress, 0.0f);
}

TEST_F(AircraftSensorTest, TheFirstSweepComesAfterARandomShareOfTheSearchTime) {
    rnd.push({0.5f});
    sensor.radarInit(&host.state, &detect);
    EXPECT_FLOAT_EQ(sensor.searchTimer, 1.0f);
    testkit::StraightFlyer& f = flyer(0, 0.0, 5000.0);
    sensor.radarSetMode(2);
    step(8);
    EXPECT_TRUE(f.illuminations.empty()) << "2.0 s is not past the search time";
    step(1);
    EXPECT_EQ(f.illuminations.size(), 1u);
    step(15);
    EXPECT_EQ(f.illuminations.size(), 1u);
    step(1);
    EXPECT_EQ(f.illuminations.size(), 2u) << "then every search time";
    // Every sweep paints it; only the first logs the contact and marks it.
    step(16 * 5);
    EXPECT_EQ(f.illuminations.size(), 7u);
    EXPECT_EQ(eventsOfKind(kEventRadarContact), 1);
    const ObjectStatusBits& bits = objectModuleState().status;
    ASSERT_NE(bits.detected, 0u);
    EXPECT_EQ(f.getObjectFlags() & (bits.detected | bits.identified), bits.detected);
    ASSERT_FALSE(msn.events.empty());
    EXPECT_EQ(msn.events[0].object, host.getObjectID());
    EXPECT_EQ(msn.events[0].other, f.getObjectID());
}

TEST_F(AircraftSensorTest, ALockTakesJustOverTheTrackTimeAtTheCappedReturn) {
    testkit::StraightFlyer& f = flyer(0, 0.0, 1000.0);  // return 120 (capped), counted as 100
    sensor.radarSetMode(4);
    step(17);
    ASSERT_EQ(sensor.contact, &f);
    EXPECT_EQ(sensor.trackState, kSensorTrackAcquired);
    EXPECT_EQ(sensor.visualContact, 0);
    step(24);  // 3.0 s: not yet past the track time
    EXPECT_FLOAT_EQ(sensor.lockProgress, 3.0f);
    EXPECT_EQ(sensor.trackState, kSensorTrackAcquired);
    step(1);
    EXPECT_EQ(sensor.trackState, kSensorTrackLocked);
    // The contact going inactive drops it at the next step.
    f.setActive(0);
    step(1);
    EXPECT_EQ(sensor.contact, nullptr);
}

TEST_F(AircraftSensorTest, TheEyeSearchFindsTheNearestInSightOnceIdentified) {
    const ObjectStatusBits& bits = objectModuleState().status;
    testkit::StraightFlyer& far = flyer(0, 0.0, 8000.0);
    testkit::StraightFlyer& near = flyer(1, 0.0, -5000.0);  // the eyes see behind too
    testkit::StraightFlyer& ground = flyer(2, 0.0, 9000.0, 0.0, 2);
    sensor.visualScan();
    EXPECT_EQ(sensor.contact, nullptr) << "nothing before the sensor is started";
    sensor.radarSetMode(1);
    sensor.visualScan();
    EXPECT_EQ(sensor.contact, &near);
    EXPECT_EQ(sensor.visualContact, 1);
    EXPECT_EQ(near.getObjectFlags() & (bits.detected | bits.identified), bits.detected | bits.identified);
    // A disabled target counts four times its squared distance; the excluded one is passed over.
    near.damageState = 3;
    sensor.visualScan();
    EXPECT_EQ(sensor.contact, &far);
    sensor.excludedId = far.getObjectID();
    sensor.visualScan();
    EXPECT_EQ(sensor.contact, &near);
    EXPECT_EQ(eventsOfKind(kEventVisualContact), 2) << "once per object";
    // The contact stays in standby until the next eye search; in ground-map mode the eyes look at
    // the ground objects.
    step(100);
    EXPECT_EQ(sensor.contact, &near);
    sensor.radarSetMode(5);
    sensor.contact = nullptr;
    sensor.visualScan();
    EXPECT_EQ(sensor.contact, &ground);
    // A contact held in a radar mode is kept.
    sensor.radarSetMode(2);
    sensor.contact = &far;
    sensor.visualScan();
    EXPECT_EQ(sensor.contact, &far);
}

TEST_F(AircraftSensorTest, ThePlayersAircraftMirrorsTheAvionicsRadar) {
    testkit::StraightFlyer& f = flyer(0, 0.0, 5000.0);
    testkit::RecordingAvn avn;
    host.state.stateBits |= kStatePlayerControl;
    struct Case {
        int avnMode;
        bool target;
        bool targetActive;
        int32_t mode;
        int32_t track;
        bool contact;
        int32_t visual;
    };
    const Case cases[] = {
        {kRadarSearch, true, true, kSensorModeSearch, kSensorTrackSearching, false, 1},
        {kRadarBoresight, true, true, kSensorModeSearch, kSensorTrackSearching, false, 1},
        {kRadarAcquisition, true, true, kSensorModeAcquisition, kSensorTrackAcquired, true, 0},
        {kRadarTrack, true, true, kSensorModeTrack, kSensorTrackLocked, true, 0},
        {kRadarTrack, false, true, kSensorModeSearch, kSensorTrackSearching, false, 1},
        {kRadarTrack, true, false, kSensorModeSearch, kSensorTrackSearching, false, 1},
        {kRadarGroundMap, true, true, kSensorModeGroundMap, kSensorTrackNone, false, 1},
        {kRadarOff, true, true, kSensorModeStandby, kSensorTrackNone, false, 1},
        {kRadarTerrainAvoidance, true, true, kSensorModeStandby, kSensorTrackNone, false, 1},
    };
    for (const Case& c : cases) {
        // Without an avionics module nothing changes.
        aircraftModule().avn = nullptr;
        sensor.radarSetTrackState(2);
        step(1);
        EXPECT_EQ(sensor.trackState, kSensorTrackAcquired);
        aircraftModule().avn = &avn;
        avn.radarMode = c.avnMode;
        avn.targetObject = c.target ? &f : nullptr;
        f.setActive(c.targetActive ? 1 : 0);
        step(1);
        EXPECT_EQ(sensor.mode, c.mode) << c.avnMode;
        EXPECT_EQ(sensor.trackState, c.track) << c.avnMode;
        EXPECT_EQ(sensor.contact == &f, c.contact) << c.avnMode;
        EXPECT_EQ(sensor.visualContact, c.visual) << c.avnMode;
    }
    EXPECT_TRUE(f.illuminations.empty()) << "the player's aircraft never sweeps itself";
}

TEST_F(AircraftSensorTest, AnAircraftWithoutRadarShowsNoEmissionButIsSeen) {
    Aircraft* a = makeAirframe(airborne());
    ASSERT_NE(a, nullptr);
    void* part = nullptr;
    ASSERT_EQ(a->getInterface(kInterfaceSensorTarget, &part), 1);
    auto* target = static_cast<SensorTargetPart*>(part);
    a->sensor().radarSetMode(2);
    EXPECT_EQ(a->sensor().mode, kSensorModeStandby);
    a->sensor().radarSetTrackState(3);  // a network copy's word
    EXPECT_EQ(target->getTrackState(), 0);
    a->sensor().contact = &flyer(0, 0.0, 1000.0);
    EXPECT_EQ(target->getTrackedObjectId(), kNoObject);
    const double p[3] = {0.0, 1000.0, 1000.0};
    EXPECT_FLOAT_EQ(target->getRadarSignalAt(p), 0.0f);
    // Visible distances and the cross-section come from the type's values.
    AircraftTypeRecord* type = const_cast<AircraftTypeRecord*>(a->type());
    type->detectSystem.maxVisibleDistance = 5000.0f;
    type->detectSystem.baseRCSModifier = 2.0f;
    EXPECT_FLOAT_EQ(target->getVisibleDistance(), 5000.0f);
    EXPECT_FLOAT_EQ(target->getCloseVisibleDistance(), 3000.0f);
    const float r = a->getBoundingRadius();
    EXPECT_FLOAT_EQ(target->getRadarCrossSection(p), 2.0f * r * r * 0.04f);
    EXPECT_GE(target->getInfraredSignature(p), 1.0f);
    // With an air-intercept radar the network copy's word shows.
    type->detectSystem.radarFlags = kRadarAirIntercept;
    EXPECT_EQ(target->getTrackState(), 3);
    EXPECT_EQ(target->getTrackedObjectId(), flyers[0].getObjectID());
    a->sensor().contact = nullptr;
}

}  // namespace
}  // namespace planetest
