// The ground unit's sensors: modes by what the type has, the search sweep (range, return strength,
// the aircraft group for AIR_AND_GROUND), detection events and flags, acquisition by return
// strength, tracks held and lost, optics by day and night, the data link and chaff. The AI is
// switched off so that the tests set the modes; the RND script's empty draws are 0 (every chance
// passes, every random timer starts at 0) unless a test says otherwise.
#include <cmath>

#include "objects/groundunit/tests/unit_fixture.h"
#include "support/interfaces/ground_types.h"

namespace groundtest {
namespace {

class SensorTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        types(
            {{"RADAR", kRadarType}, {"GUN", kGunType}, {"LAUNCHER", kLauncherType}, {"OPTICS", kOpticsType}});
    }
    StaticGroundUnit* quiet(const char* type, DVec3 at = DVec3{0.0, 0.0, 0.0}) {
        StaticGroundUnit* u = unit(type, at);
        u->ai.setActive(0);
        return u;
    }
};

TEST_F(SensorTest, ModesFallBackToWhatTheTypeHas) {
    struct Case {
        const char* type;
        int32_t requested;
        int32_t mode;
        int32_t track;
    };
    const Case cases[] = {
        {"OPTICS", 3, kSensorVisual, kTrackSilent},
        {"OPTICS", 2, kSensorVisual, kTrackSilent},
        {"RADAR", 1, kSensorOff, kTrackSilent},
        {"RADAR", 2, kSensorSearch, kTrackSearching},
        {"RADAR", 3, kSensorSearchAndTrack, kTrackSearching},
        {"GUN", 3, kSensorSearchAndTrack, kTrackSearching},
        {"LAUNCHER", 3, kSensorOff, kTrackSilent},
        {"RADAR", 9, kSensorSearchAndTrack, kTrackSearching},
    };
    for (const Case& c : cases) {
        StaticGroundUnit* u = quiet(c.type);
        u->sensor.setMode(c.requested);
        EXPECT_EQ(u->sensor.mode, c.mode) << c.type << " asked for " << c.requested;
        EXPECT_EQ(u->sensor.trackState, c.track) << c.type << " asked for " << c.requested;
    }
    // An optics-only type's step does nothing: no sweep, no world query.
    StaticGroundUnit* optics = units.front();
    flyer(DVec3{0.0, 1000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    const size_t queries = wld.calls.size();
    for (int i = 0; i < 300; ++i) optics->sensor.step();
    EXPECT_EQ(optics->sensor.contact, nullptr);
    EXPECT_EQ(wld.calls.size(), queries);
}

TEST_F(SensorTest, TheSweepFindsWhatIsStrictlyWithinItsRange) {
    // The radar sits at (0, 0, 6); a flyer exactly 20 km from it is outside, one a metre nearer in.
    struct Case {
        double distance;
        bool found;
    };
    for (const Case c : {Case{20000.0, false}, Case{19999.0, true}, Case{500.0, false}, Case{501.0, true}}) {
        reset();
        StaticGroundUnit* radar = quiet("RADAR");
        testkit::StraightFlyer* f = flyer(DVec3{0.0, c.distance, 6.0}, Vec3{0.0f, 0.0f, 0.0f});
        f->floatValues[kInfoHeightAboveGround] = 1000.0f;  // no low-altitude loss
        radar->sensor.setMode(kSensorSearch);
        step(0.5f, 9);  // past the search time of 4 s
        EXPECT_EQ(radar->sensor.contact == f, c.found) << c.distance << " m";
        EXPECT_EQ((f->getObjectFlags() & kDetected) != 0, c.found) << c.distance << " m";
    }
}

TEST_F(SensorTest, SweepsDetectAndAcquisitionGoesByReturnStrength) {
    // Flyers hold still at three distances of the track radar (10 km, strength 100): returns of
    // the 10 m^2 flyers 100 (limited), 40 and 6.1; acquisition adds min(100, s) x 0.01 per second
    // until it passes the track time of 2 s.
    struct Case {
        double distance;
        float seconds;  // to tracking
    };
    for (const Case c : {Case{3000.0, 2.0f}, Case{5000.0, 5.0f}, Case{8000.0, 32.77f}}) {
        reset();
        StaticGroundUnit* radar = quiet("RADAR");
        testkit::StraightFlyer* f = flyer(DVec3{0.0, c.distance, 6.0}, Vec3{0.0f, 0.0f, 0.0f});
        f->floatValues[kInfoHeightAboveGround] = 1000.0f;
        radar->sensor.setMode(kSensorSearchAndTrack);
        // The first sweep runs once the search time of 4 s has passed.
        step(0.125f, 32);
        EXPECT_EQ(radar->sensor.contact, nullptr) << c.distance;
        step(0.125f, 1);
        ASSERT_EQ(radar->sensor.contact, f) << c.distance;
        EXPECT_EQ(radar->sensor.trackState, kTrackAcquiring);
        EXPECT_EQ(f->getObjectFlags() & (kDetected | kIdentified), kDetected);
        ASSERT_EQ(msn.events.size(), 1u);
        EXPECT_EQ(msn.events[0].kind, 14);
        EXPECT_EQ(msn.events[0].object, radar->getObjectID());
        EXPECT_EQ(msn.events[0].other, f->getObjectID());
        EXPECT_EQ(f->illuminations.size(), 1u) << "told once that the radar searches it";
        const float took = until([&] { return radar->sensor.trackState == kTrackTracking; }, 0.125f, 60.0f);
        EXPECT_NEAR(took, c.seconds, 0.2f) << c.distance;
        // Held: a second sweep never runs and no second detection is logged.
        step(0.125f, 600);
        EXPECT_EQ(radar->sensor.contact, f);
        EXPECT_EQ(radar->sensor.trackState, kTrackTracking);
        EXPECT_EQ(eventsOfKind(14), 1);
    }
}

TEST_F(SensorTest, ATrackIsLostInClutterOutOfRangeAndToChaff) {
    StaticGroundUnit* radar = quiet("RADAR");
    radar->sensor.setMode(kSensorSearchAndTrack);
    // Low: 20 m above the ground, 60 % of the return lost in clutter (minimum height 50 m).
    testkit::StraightFlyer* low = flyer(DVec3{0.0, 3000.0, 20.0}, Vec3{0.0f, 0.0f, 0.0f});
    const auto tracking = [&] { return radar->sensor.trackState == kTrackTracking; };
    ASSERT_GT(until(tracking, 0.125f, 20.0f), 0.0f);
    EXPECT_EQ(radar->sensor.contact, low);
    EXPECT_EQ(radar->sensor.clutterPercent(), 60);
    // Without a chance against it the track holds.
    step(0.125f, 200);
    EXPECT_EQ(radar->sensor.trackState, kTrackTracking);
    // The checks every 4 s roll the clutter share: a draw of 50 loses it.
    rnd.whenEmpty = 0.5f;
    step(0.125f, 33);
    EXPECT_EQ(radar->sensor.contact, nullptr);
    EXPECT_EQ(radar->sensor.trackState, kTrackSearching);
    rnd.whenEmpty = 0.0f;

    // Chaff against the tracked flyer breaks the lock; other countermeasures do not.
    low->position.z = 1000.0;
    ASSERT_GT(until(tracking, 0.125f, 20.0f), 0.0f);
    radar->offerDecoy(low->getObjectID(), 0, kNoObject);
    EXPECT_EQ(radar->sensor.trackState, kTrackTracking);
    radar->offerDecoy(low->getObjectID(), 1, kNoObject);
    EXPECT_EQ(radar->sensor.contact, nullptr);
    EXPECT_EQ(radar->sensor.trackState, kTrackSearching);

    // Out of the track range the return is 0: lost at once.
    ASSERT_GT(until(tracking, 0.125f, 20.0f), 0.0f);
    low->velocity = Vec3{0.0f, 1000.0f, 0.0f};
    const float lost = until([&] { return radar->sensor.trackState != kTrackTracking; }, 0.125f, 20.0f);
    EXPECT_NEAR(lost, 7.0f, 0.2f) << "beyond 10 km";
    EXPECT_EQ(eventsOfKind(14), 1) << "found again, but DETECTED already";
}

TEST_F(SensorTest, AnAirAndGroundRadarSweepsTheAircraftOnly) {
    std::string both = kRadarType;
    both.replace(both.find("TargetType=AIR"), 14, "TargetType=AIR_AND_GROUND");
    groundTypes.freeAll();
    types({{"BOTH", both}, {"GUN", kGunType}});
    StaticGroundUnit* radar = quiet("BOTH");
    unit("GUN", DVec3{0.0, 3000.0, 0.0}, 0.0f, kGround | kFriendly);  // an enemy of the radar's side
    radar->sensor.setMode(kSensorSearch);
    step(0.1f, 50);
    EXPECT_EQ(radar->sensor.contact, nullptr) << "the ground unit is not swept";
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 5000.0, 1000.0}, Vec3{0.0f, 0.0f, 0.0f});
    step(0.1f, 50);
    EXPECT_EQ(radar->sensor.contact, f);
}

TEST_F(SensorTest, OpticsSeeHalfAsFarAtNightWithoutANightSight) {
    std::string night = kOpticsType;
    night.replace(night.find("VisualRange=3000"), 16, "VisualRange=3000\r\nNightSight=TRUE");
    groundTypes.freeAll();
    types({{"OPTICS", kOpticsType}, {"NIGHT", night}});
    struct Case {
        const char* type;
        float visualFactor;  // (light + 1) / 2
        double distance;
        bool seen;
    };
    const Case cases[] = {
        {"OPTICS", 1.0f, 2000.0, true}, {"OPTICS", 0.5f, 2000.0, false}, {"OPTICS", 0.5f, 1400.0, true},
        {"NIGHT", 0.5f, 2000.0, true},  {"OPTICS", 1.0f, 3100.0, false},
    };
    for (const Case& c : cases) {
        reset();
        groundModule().visualFactor = c.visualFactor;
        StaticGroundUnit* u = quiet(c.type);
        testkit::StraightFlyer* f = flyer(DVec3{0.0, c.distance, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
        u->sensor.setMode(kSensorVisual);
        u->sensor.visualSearch();
        EXPECT_EQ(u->sensor.contact == f, c.seen) << c.type << " " << c.visualFactor << " " << c.distance;
        EXPECT_EQ(eventsOfKind(15), c.seen ? 1 : 0);
        EXPECT_EQ(f->getObjectFlags() & (kDetected | kIdentified), c.seen ? kDetected | kIdentified : 0u);
    }
}

TEST_F(SensorTest, TheOpticsTestOfOneObject) {
    StaticGroundUnit* u = quiet("OPTICS");
    u->sensor.setMode(kSensorVisual);
    struct Case {
        const char* what;
        DVec3 at;
        int damage;
        float visible;
        int engage;
    };
    // VisualMinimumAlt 30; range 3000; a DISABLED object counts four times its distance squared
    // (the nearest rule) but is still seen; DESTROYED is not.
    const Case cases[] = {
        {"high and near", {0.0, 1000.0, 500.0}, 0, 20000.0f, 1},
        {"below the minimum height", {0.0, 1000.0, 20.0}, 0, 20000.0f, 0},
        {"beyond its own visible distance", {0.0, 1000.0, 500.0}, 0, 900.0f, 0},
        {"disabled", {0.0, 1000.0, 500.0}, 3, 20000.0f, 1},
        {"destroyed", {0.0, 1000.0, 500.0}, 4, 20000.0f, 0},
    };
    for (const Case& c : cases) {
        testkit::StraightFlyer* f = flyer(c.at, Vec3{0.0f, 0.0f, 0.0f});
        f->damageState = c.damage;
        f->visibleDistance = c.visible;
        EXPECT_EQ(u->sensor.canEngage(f), c.engage) << c.what;
    }
    // Behind a hill the optics see nothing.
    terrain.height = [](double, double y) { return y > 400.0 && y < 600.0 ? 600.0f : 0.0f; };
    EXPECT_EQ(u->sensor.canEngage(flyers.front().get()), 0);
}

TEST_F(SensorTest, TheDataLinkHandsTheSourcesTrackToItsLaunchers) {
    StaticGroundUnit* radar = quiet("RADAR");
    StaticGroundUnit* launcher = quiet("LAUNCHER", DVec3{100.0, 0.0, 0.0});
    EXPECT_EQ(launcher->executeCommand(kGroundCommandDataLink, -1, radar), 1);
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 4000.0, 1000.0}, Vec3{0.0f, 0.0f, 0.0f});
    radar->sensor.setMode(kSensorSearchAndTrack);
    step(0.1f, 45);
    ASSERT_EQ(radar->sensor.trackState, kTrackAcquiring);
    EXPECT_EQ(launcher->sensor.contact, nullptr) << "mode 0 takes the contact only from a tracking source";
    EXPECT_EQ(launcher->executeCommand(kGroundCommandTrackedContact, -1, nullptr), kNoObject);
    step(0.1f, 40);
    ASSERT_EQ(radar->sensor.trackState, kTrackTracking);
    EXPECT_EQ(radar->executeCommand(kGroundCommandTrackedContact, -1, nullptr), f->getObjectID());
    EXPECT_EQ(launcher->sensor.contact, f);
    EXPECT_EQ(launcher->sensor.canEngage(f), 1) << "through the link, without a radar of its own";
    // The source gone, a launcher in mode 0 forgets the contact.
    radar->setActive(0);
    step(0.1f, 1);
    EXPECT_EQ(launcher->sensor.dataLinkSource, nullptr);
    EXPECT_EQ(launcher->sensor.contact, nullptr);
}

TEST_F(SensorTest, WhatOthersReadOfTheRadar) {
    StaticGroundUnit* radar = quiet("RADAR");
    StaticGroundUnit* gun = quiet("OPTICS", DVec3{50.0, 0.0, 0.0});
    double p[3];
    radar->getSensorPoint(p);
    EXPECT_NEAR(p[2], 6.0, 1e-9) << "RadarPosition 6 m above the unit";
    EXPECT_EQ(radar->getTargetFlagsB(), 1);
    EXPECT_EQ(gun->getTargetFlagsB(), 0);
    EXPECT_FLOAT_EQ(radar->getRadarCrossSection(p), 20.0f);
    EXPECT_FLOAT_EQ(radar->getInfraredSignature(p), 2.0f);
    EXPECT_FLOAT_EQ(radar->getVisibleDistance(), 5000.0f);
    // The search signal: (1 - d^2 / range^2) x strength within range, 0 outside and on the radar.
    radar->sensor.setMode(kSensorSearch);
    const double half[3] = {0.0, 10000.0, 6.0}, far[3] = {0.0, 20001.0, 6.0};
    EXPECT_NEAR(radar->getRadarSignalAt(half), 0.75 * radarStrengthForRange(20000.0f, 100.0f), 1e12);
    EXPECT_EQ(radar->getRadarSignalAt(far), 0.0f);
    EXPECT_EQ(gun->getRadarSignalAt(half), 0.0f);
    EXPECT_EQ(gun->getTrackState(), 0);
    EXPECT_EQ(radar->getTrackState(), kTrackSearching);
}

}  // namespace
}  // namespace groundtest
