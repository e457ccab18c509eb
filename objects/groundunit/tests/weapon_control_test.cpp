// The ground unit's weapon control: the aim at constant-velocity targets against the lead and drop
// of the aim tables (LeadAmount[k] = k/10, AimOffset[k] = 0.022 - 0.002 k in the fixture's module
// file), the aim-quality indices, gun and missile ranges, when the guns may fire and a missile may
// go, the idle turret, and the copies that fire only when told. The AI is off: the tests give the
// targets.
#include <cmath>
#include <string>

#include "objects/groundunit/tests/unit_fixture.h"
#include "objects/state_packing.h"

namespace groundtest {
namespace {

constexpr float kDt = 0.05f;

// The aim of the weapon control, written out: offset to the target, the climb of the offset index,
// the drop over 1.2 times the flight time of 1 ms per metre, the lead over that time; unit length.
Vec3 expectedAim(const DVec3& unit, const DVec3& target, const Vec3& velocity, int offsetIndex,
                 int leadIndex) {
    const double dx = target.x - unit.x, dy = target.y - unit.y, dz = target.z - unit.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double t = 1.2 * d * 0.001;
    const double climb = 0.022 - 0.002 * (offsetIndex + 1);
    const double lead = 0.1 * (leadIndex + 1);
    double x = dx + velocity.x * lead * t;
    double y = dy + velocity.y * lead * t;
    double z = dz + d * climb + 0.5 * 9.81 * t * t + velocity.z * lead * t;
    const double n = std::sqrt(x * x + y * y + z * z);
    return Vec3{static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)};
}

class WeaponControlTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        std::string stabilized = kGunType;
        stabilized.replace(stabilized.find("GunRange=3500"), 13, "GunRange=3500\r\nGunStabilization=TRUE");
        std::string finder = kGunType;
        finder.replace(finder.find("RangeFinder=2"), 13, "RangeFinder=5");
        types({{"GUN", kGunType}, {"STABLE", stabilized}, {"FINDER", finder}, {"LAUNCHER", kLauncherType}});
    }
    StaticGroundUnit* armed(const char* type, GameObject* target) {
        StaticGroundUnit* u = unit(type, DVec3{0.0, 0.0, 0.0});
        u->ai.setActive(0);
        u->weapons.setEnabled(1);
        u->weapons.setTarget(target);
        return u;
    }
};

TEST_F(WeaponControlTest, TheAimLeadsAndLiftsByTheTables) {
    struct Case {
        const char* what;
        DVec3 target;
        Vec3 velocity;
        int quality;  // aimQuality before the step (RangeFinder 2, BallisticComputer 3)
        int offsetIndex;
        int leadIndex;
    };
    const Case cases[] = {
        {"crossing at 2 km", {0.0, 2000.0, 500.0}, {200.0f, 0.0f, 0.0f}, 0, 2, 3},
        {"closing at 3 km", {1000.0, 2800.0, 800.0}, {-50.0f, -250.0f, 0.0f}, 2, 4, 5},
        {"climbing away", {-500.0, 1000.0, 300.0}, {0.0f, 150.0f, 60.0f}, 5, 7, 8},
        {"the best crew", {0.0, 3000.0, 1000.0}, {250.0f, 0.0f, 0.0f}, 9, 9, 9},
        {"standing still", {300.0, 400.0, 100.0}, {0.0f, 0.0f, 0.0f}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        reset();
        testkit::StraightFlyer* f = flyer(c.target, c.velocity);
        StaticGroundUnit* u = armed("GUN", f);
        u->weapons.aimQuality = static_cast<int16_t>(c.quality);
        u->update(kDt);
        const Vec3 want = expectedAim(u->body.position, f->position, c.velocity, c.offsetIndex, c.leadIndex);
        EXPECT_NEAR(u->weapons.aim.x, want.x, 1e-5f) << c.what;
        EXPECT_NEAR(u->weapons.aim.y, want.y, 1e-5f) << c.what;
        EXPECT_NEAR(u->weapons.aim.z, want.z, 1e-5f) << c.what;
        // The commanded angles of that direction (the unit stands level facing +y).
        EXPECT_NEAR(u->weapons.yaw, std::atan2(want.x, want.y), 1e-4f) << c.what;
        EXPECT_NEAR(u->weapons.pitch, std::atan2(want.z, std::hypot(want.x, want.y)), 1e-4f) << c.what;
    }
}

TEST_F(WeaponControlTest, QualityIndicesStopAtNineAndRadarTrackingAimsBest) {
    // aimQuality 7 with RangeFinder 5 climbs by the offset of index 9.
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    StaticGroundUnit* u = armed("FINDER", f);
    u->weapons.aimQuality = 7;
    u->update(kDt);
    Vec3 want = expectedAim(u->body.position, f->position, Vec3{}, 9, 9);
    EXPECT_NEAR(u->weapons.aim.z, want.z, 1e-5f);
    // A burst since the last aim raises the quality by one, never beyond 9.
    u->weapons.aimImprove = 1;
    u->weapons.aimQuality = 9;
    u->update(kDt);
    EXPECT_EQ(u->weapons.aimQuality, 9);
    EXPECT_EQ(u->weapons.aimImprove, 0);

    // The gun radar tracking its target: quality 9 and both indices 9, whatever the crew.
    reset();
    f = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{100.0f, 0.0f, 0.0f});
    u = armed("GUN", f);
    u->sensor.setMode(kSensorSearchAndTrack);
    u->sensor.contact = f;
    u->sensor.trackState = kTrackTracking;
    u->update(kDt);
    EXPECT_EQ(u->weapons.aimQuality, 9);
    want = expectedAim(u->body.position, f->position, Vec3{100.0f, 0.0f, 0.0f}, 9, 9);
    EXPECT_NEAR(u->weapons.aim.x, want.x, 1e-5f);
    EXPECT_NEAR(u->weapons.aim.z, want.z, 1e-5f);
}

TEST_F(WeaponControlTest, GunsFireInsideGunRangeAboveTheMinimumHeight) {
    struct Case {
        const char* what;
        double range;   // horizontal, along +y
        double height;  // of the target above the flat ground
        bool inRange;
        bool fires;
    };
    const Case cases[] = {
        {"well inside", 2000.0, 500.0, true, true},       {"exactly at GunRange", 3500.0, 0.0, false, false},
        {"just inside", 3499.0, 0.0, true, false},  // on the ground: not above GunMinAltitude
        {"at GunMinAltitude", 1000.0, 10.0, true, false}, {"just above it", 1000.0, 10.5, true, true},
    };
    for (const Case& c : cases) {
        reset();
        testkit::StraightFlyer* f = flyer(DVec3{0.0, c.range, c.height}, Vec3{0.0f, 0.0f, 0.0f});
        StaticGroundUnit* u = armed("GUN", f);
        // The distance is measured between the positions: level with the unit for the range cases.
        if (c.height == 0.0) f->position.z = u->body.position.z;
        bool fired = false;
        for (int i = 0; i < 100 && !fired; ++i) {
            u->weapons.orderTarget = 1;
            u->update(kDt);
            fired = u->weapons.fireRequest != 0;
        }
        EXPECT_EQ(u->weapons.inRange != 0, c.inRange) << c.what;
        EXPECT_EQ(fired, c.fires) << c.what;
    }
}

TEST_F(WeaponControlTest, OnTheMoveOnlyStabilisedGunsFireAndNoMissileGoes) {
    struct Case {
        const char* type;
        bool moving;
        bool fires;
        bool launches;
    };
    const Case cases[] = {
        {"GUN", false, true, false},      {"GUN", true, false, false},      {"STABLE", true, true, false},
        {"LAUNCHER", false, false, true}, {"LAUNCHER", true, false, false},
    };
    for (const Case& c : cases) {
        reset();
        testkit::StraightFlyer* f = flyer(DVec3{0.0, 3000.0, 800.0}, Vec3{0.0f, 0.0f, 0.0f});
        StaticGroundUnit* u = armed(c.type, f);
        if (c.moving) u->linksRecord.flags &= ~static_cast<uint32_t>(kLinkStationary);
        bool fired = false, launched = false;
        for (int i = 0; i < 200; ++i) {
            u->weapons.orderTarget = 1;
            u->update(kDt);
            fired = fired || u->weapons.fireRequest != 0;
            // A launcher may release at once, clearing the request in the same step.
            launched = launched || u->weapons.launchRequest != 0 || eventsOfKind(1) > 0;
        }
        EXPECT_EQ(fired, c.fires) << c.type << (c.moving ? " moving" : " standing");
        EXPECT_EQ(launched, c.launches) << c.type << (c.moving ? " moving" : " standing");
    }
}

TEST_F(WeaponControlTest, AMissileWaitsForItsLaunchTimeInsideItsRanges) {
    struct Case {
        double range;
        bool launches;
    };
    // MissileRange 24 km, MinMissileRange 2 km, MissileLaunchTime 1.5 s.
    for (const Case c :
         {Case{1900.0, false}, Case{2100.0, true}, Case{23900.0, true}, Case{24100.0, false}}) {
        reset();
        testkit::StraightFlyer* f = flyer(DVec3{0.0, c.range, 0.0}, Vec3{0.0f, 0.0f, 0.0f});
        StaticGroundUnit* u = armed("LAUNCHER", f);
        f->position.z = u->body.position.z + 1.0;
        const float took =
            until([&] { return u->weapons.launchRequest != 0 || eventsOfKind(1) > 0; }, kDt, 20.0f);
        EXPECT_EQ(took > 0.0f, c.launches) << c.range;
    }
}

TEST_F(WeaponControlTest, AnIdleTurretWithoutAReferenceLooksStraightAhead) {
    StaticGroundUnit* u = unit("GUN", DVec3{0.0, 0.0, 0.0});
    u->ai.setActive(0);
    testkit::StraightFlyer* f = flyer(DVec3{1000.0, 1000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    u->weapons.setEnabled(1);
    u->weapons.setTarget(f);
    step(kDt, 40);
    ASSERT_GT(std::fabs(u->weapons.turret.yaw), 0.5f) << "turned toward the target";
    // The target gone, the next idle direction is the default: no look-around (a draw of 99 of
    // 100 fails the 40 % chance) and no face-the-viewer (fails the 50 %).
    rnd.whenEmpty = 0.99f;
    f->setActive(0);
    step(kDt, 1);
    EXPECT_EQ(u->weapons.idleMode, kIdleTargetLost);
    // A stop order asks for a new aim.
    u->weapons.setTarget(nullptr);
    step(kDt, 1);
    EXPECT_EQ(u->weapons.idleMode, kIdleDefault);
    EXPECT_EQ(u->weapons.previousIdleMode, kIdleTargetLost);
    EXPECT_EQ(u->weapons.yaw, 0.0f);
    EXPECT_NEAR(u->weapons.pitch, 30.0f * kRad, 1e-6f) << "DefaultPitchAngle";
    step(kDt, 40);
    EXPECT_NEAR(u->weapons.turret.yaw, 0.0f, 1e-6f);
    EXPECT_EQ(modelOf(u)->nodes[1].turnZ, u->weapons.turret.yaw) << "the Turret node follows";
}

TEST_F(WeaponControlTest, ATargetThatIsNotAPlaceGivesNoAim) {
    testkit::StraightFlyer* f = flyer(DVec3{0.0, NAN, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    StaticGroundUnit* u = armed("GUN", f);
    const Vec3 before = u->weapons.aim;
    for (int i = 0; i < 20; ++i) u->update(kDt);
    EXPECT_EQ(u->weapons.fireRequest, 0);
    EXPECT_EQ(u->weapons.aim.x, before.x);
    EXPECT_TRUE(std::isfinite(u->weapons.turret.yaw) && std::isfinite(u->weapons.turret.pitch));
}

TEST_F(WeaponControlTest, ACopyFiresOnlyWhenTheOwnersMessageSaysSo) {
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 2000.0, 500.0}, Vec3{0.0f, 0.0f, 0.0f});
    objectModuleState().net = &net;
    net.networkIds[f->getObjectID()] = NetObjectRef{2, 77};
    StaticGroundUnit* copy = unit("GUN", DVec3{0.0, 0.0, 0.0}, 0.0f, kGround | kEnemy | kRemoteObject);
    copy->ai.setActive(0);
    copy->weapons.setEnabled(1);
    copy->weapons.setTarget(f);
    for (int i = 0; i < 100; ++i) {
        copy->weapons.orderTarget = 1;
        copy->update(kDt);
        ASSERT_EQ(copy->weapons.fireRequest, 0) << "the copy's own decision never fires";
    }
    // The owner's turret message 19: aim and fire.
    WeaponSelection aim{-1, -1, NetObjectRef{2, 77}, packAngle16(0.25f), packAngle16(-0.5f)};
    uint8_t payload[kWeaponAimSize];
    encodeWeaponSelection(aim, kWeaponMessageAim, payload);
    copy->handleNetworkMessage(kWeaponMessageAim, payload, sizeof payload);
    EXPECT_NEAR(copy->weapons.turret.pitch, 0.25f, 1e-4f) << "the turret takes the angles at once";
    EXPECT_NEAR(copy->weapons.turret.yaw, -0.5f, 1e-4f);
    copy->update(kDt);
    EXPECT_EQ(copy->weapons.fireRequest, 1);
    // Message 20: the target only, and no more fire.
    encodeWeaponSelection(aim, kWeaponMessageTarget, payload);
    copy->handleNetworkMessage(kWeaponMessageTarget, payload, kWeaponTargetSize);
    copy->update(kDt);
    EXPECT_EQ(copy->weapons.fireRequest, 0);
    EXPECT_EQ(copy->weapons.target, f);
}

}  // namespace
}  // namespace groundtest
