// Missiles through the real Rocketmodel in a world with the sample sky: the guidance table against
// aircraft at constant velocity (proportional navigation of types 12 and 13 hits by the proximity
// fuze in every row; pursuit of type 11 beside it), and the edge cases of launch, guidance and
// countermeasures with the random draws scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "objects/Rocketmodel/missile.h"
#include "objects/Rocketmodel/tests/weapons_world.h"
#include "testing/straight_flyer.h"

namespace {

using weaponstest::kStep;

WeaponRecord missileRecord(const char* name, int32_t seekerType) {
    WeaponRecord r{};
    std::strcpy(r.name, name);
    r.weaponClass = kWeaponMissile;
    r.mass = 200.0f;
    r.diameter = 0.2f;
    r.length = 3.5f;
    r.dragArea = 0.012f;
    r.stability = 2.0f;
    r.damping = 4.0f;
    std::strcpy(r.hitEffectSetName, "Hits");
    r.guided.warhead.kind = 1;
    r.guided.warhead.explosiveMass = 20.0f;
    r.guided.warhead.fuzeDistance = 8.0f;
    r.guided.warhead.blastRadius = 20.0f;
    WeaponSeeker& s = r.guided.seeker;
    s.seekerType = seekerType;
    s.probability = 90.0f;
    s.guidanceDelay = 0.3f;
    s.maxLoadFactor = 30.0f;
    s.acquisitionCone = 40.0f;
    s.gimbalCone = 120.0f;
    s.range = 30000.0f;
    s.acquisitionScale = 1.0f;
    s.valuePercent = 100.0f;
    s.launchAnimation = -1;
    WeaponMotor& m = r.guided.motor;
    m.maxLaunchRange = 30000.0f;
    m.maxFlightTime = 40.0f;
    m.counterCountermeasures = 50.0f;
    m.clutterRejection = 50.0f;
    m.burnTime = 6.0f;
    m.thrust = 20.0f;
    return r;
}

class MissileGuidanceTest : public WeaponsWorld {
protected:
    void SetUp() override {
        WeaponRecord sting = missileRecord("Sting", 10);
        sting.guided.motor.seekerFlags = kSeekerAllAspect;
        WeaponRecord bomb = missileRecord("Glide", 3);  // position guidance
        bomb.weaponClass = kWeaponMissile;
        start({missileRecord("Pursuer", 11), missileRecord("Lance", 12), missileRecord("Longbow", 13), sting,
               bomb},
              {}, nullptr);
        launchPoint = DVec3{16000.0, 14000.0, 4000.0};
    }
    // A launcher standing at the launch point, a missile of the weapon on it, released at the target.
    Missile* launch(int32_t weapon, GameObject* target, GameObject** launcherOut = nullptr,
                    const Vec3& direction = Vec3{0.0f, 1.0f, 0.0f}) {
        GameObject* launcher = flyer(launchPoint, Vec3{}, "ENEMY");
        if (launcherOut != nullptr) *launcherOut = launcher;
        WeaponCreateParams p{};
        p.weaponIndex = weapon;
        p.modelIndex = -1;
        p.position[0] = launchPoint.x;
        p.position[1] = launchPoint.y;
        p.position[2] = launchPoint.z;
        Vec3 angles;
        anglesFromDirection(angles, direction);
        p.angles[0] = angles.x;
        p.angles[1] = angles.y;
        p.velocity[1] = 300.0f;
        GameObject* o = object(obj->objCreateObject(missileType, missileGroup, &p));
        auto* mount = part<StoreMountPart>(o, kInterfaceStoreMount);
        auto* guidance = part<GuidedWeaponPart>(o, kInterfaceGuidedWeapon);
        if (mount == nullptr || guidance == nullptr) return nullptr;
        mount->setCarrier(launcher);
        mount->setAttached(1);
        mount->setAttached(0);
        guidance->setTarget(target != nullptr ? target->getObjectID() : -1);
        return static_cast<Missile*>(static_cast<WeaponObject*>(o));
    }
    // Steps until the missile ends or the time runs out; the flight time.
    float fly(Missile* m, float seconds, GameObject* target = nullptr) {
        float t = 0.0f;
        closest = 1e30;
        while (m->isActive() && t < seconds) {
            // The nearest approach in the step at the velocities it starts with.
            if (auto* motion = part<MotionState>(target, kInterfaceMotionState)) {
                DVec3 tp;
                Vec3 tv;
                motion->getPosition(&tp);
                motion->getVelocity(&tv);
                const double d[3] = {m->body.position.x - tp.x, m->body.position.y - tp.y,
                                     m->body.position.z - tp.z};
                const double v[3] = {m->body.worldVelocity.x - tv.x, m->body.worldVelocity.y - tv.y,
                                     m->body.worldVelocity.z - tv.z};
                const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
                double s = v2 > 0.0 ? -(d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / v2 : 0.0;
                s = std::clamp(s, 0.0, static_cast<double>(kStep));
                const double x = d[0] + s * v[0], y = d[1] + s * v[1], z = d[2] + s * v[2];
                closest = std::min(closest, std::sqrt(x * x + y * y + z * z));
            }
            frame(kStep);
            t += kStep;
        }
        return t;
    }
    int hits(ObjectHandle target) const {
        int n = 0;
        for (const MissionEvent& e : msn.events) n += e.kind == 3 && e.other == target;
        return n;
    }
    DVec3 launchPoint;
    double closest = 0.0;  // the nearest approach of the last flight
};

struct Geometry {
    const char* name;
    double range;
    Vec3 offset;    // unit direction from the launch point to the target
    Vec3 velocity;  // the target's
};

// The time to a collision course at the missile's mean speed: the smallest t with
// |offset + v t| = speed t.
double collisionTime(const Geometry& g, double speed) {
    const double px = g.offset.x * g.range, py = g.offset.y * g.range, pz = g.offset.z * g.range;
    const double a = g.velocity.x * g.velocity.x + g.velocity.y * g.velocity.y + g.velocity.z * g.velocity.z -
                     speed * speed;
    const double b = 2.0 * (px * g.velocity.x + py * g.velocity.y + pz * g.velocity.z);
    const double c = px * px + py * py + pz * pz;
    const double d = b * b - 4.0 * a * c;
    return d < 0.0 ? -1.0 : (-b - std::sqrt(d)) / (2.0 * a);
}

TEST_F(MissileGuidanceTest, ProportionalNavigationHitsEveryRowByTheProximityFuze) {
    const Geometry rows[] = {
        {"head-on", 10000.0, {0.0f, 1.0f, 0.0f}, {0.0f, -250.0f, 0.0f}},
        {"crossing at 90 degrees", 6000.0, {0.0f, 1.0f, 0.0f}, {250.0f, 0.0f, 0.0f}},
        {"tail chase", 4000.0, {0.0f, 1.0f, 0.0f}, {0.0f, 200.0f, 0.0f}},
        {"climbing", 8000.0, {0.0f, 0.96f, 0.28f}, {0.0f, -150.0f, 120.0f}},
        {"close, oblique", 2000.0, {0.2f, 0.98f, 0.0f}, {-150.0f, -150.0f, 0.0f}},
    };
    std::printf("%-24s %6s %8s %8s %8s %10s\n", "row", "type", "hit", "time s", "miss m", "course s");
    for (const Geometry& g : rows) {
        for (int32_t weapon : {0, 1, 2}) {
            SCOPED_TRACE(std::string(g.name) + " weapon " + std::to_string(weapon));
            const DVec3 at{launchPoint.x + g.offset.x * g.range, launchPoint.y + g.offset.y * g.range,
                           launchPoint.z + g.offset.z * g.range};
            GameObject* target = flyer(at, g.velocity);
            msn.events.clear();
            Missile* m = launch(weapon, target);
            ASSERT_NE(m, nullptr);
            const DVec3 start = m->body.position;
            const float t = fly(m, 45.0f, target);
            const bool hit = hits(target->getObjectID()) == 1;
            const double miss = closest;
            const double travelled =
                std::sqrt((m->body.position.x - start.x) * (m->body.position.x - start.x) +
                          (m->body.position.y - start.y) * (m->body.position.y - start.y) +
                          (m->body.position.z - start.z) * (m->body.position.z - start.z));
            std::printf("%-24s %6d %8s %8.2f %8.2f %10.2f\n", g.name, weapon + 11, hit ? "yes" : "no", t,
                        miss, collisionTime(g, travelled / t));
            if (weapon > 0) {
                EXPECT_TRUE(hit);
                EXPECT_LE(miss, 12.5);  // the fuze distance and one step of the target
            }
            obj->objDestroyObject(target->getObjectID());
            obj->objRemoveDeadObjects();
        }
    }
}

// Position guidance, the guided air-to-ground kinds 2 to 8: pursuit of the given target, an object
// (its target point) or a mission target (its position 2 m up), to a hit by the proximity fuze; a
// mission target the mission does not know is no guidance at all, and after 5 s without it the
// missile destroys itself in an air burst.
TEST_F(MissileGuidanceTest, PositionGuidanceFliesEachAirToGroundKindIntoItsTarget) {
    constexpr int32_t kGlide = 4;
    WeaponRecord* glide = nullptr;
    ASSERT_EQ(weaponList()->getType(kGlide, &glide), 1);
    const double gx = 16000.0, gy = 17000.0;
    const TargetHandle site = 0x40000000 | 7;
    msn.targets[site].position[0] = gx;
    msn.targets[site].position[1] = gy;
    msn.targets[site].position[2] = ter->terGetSurfaceHeight(gx, gy);
    const Vec3 down = [&] {
        Vec3 d{0.0f, static_cast<float>(gy - launchPoint.y),
               static_cast<float>(msn.targets[site].position[2] - launchPoint.z)};
        vecNormalize(d);
        return d;
    }();
    std::printf("%-6s %-16s %8s %8s\n", "kind", "target", "event", "time s");
    for (int32_t kind = 2; kind <= 8; ++kind) {
        glide->guided.seeker.seekerType = kind;
        struct Row {
            const char* name;
            int event;  // the mission event of the hit; 0: none, an air burst at 5 s
        };
        for (const Row& r :
             {Row{"mission target", 6}, Row{"crossing vehicle", 3}, Row{"unknown target", 0}}) {
            SCOPED_TRACE(std::string(r.name) + " kind " + std::to_string(kind));
            msn.events.clear();
            GameObject* vehicle = nullptr;
            GameObject* launcher = nullptr;
            Missile* m = nullptr;
            if (r.event == 3) {
                vehicle = flyer(DVec3{gx - 200.0, gy, msn.targets[site].position[2] + 2.0},
                                Vec3{20.0f, 0.0f, 0.0f});
                ASSERT_NE(vehicle, nullptr);
                m = launch(kGlide, vehicle, &launcher, down);
            } else {
                m = launch(kGlide, nullptr, &launcher,
                           r.event == 6 ? down : Vec3{0.0f, 1.0f, 0.0f});  // level: no ground
                ASSERT_NE(m, nullptr);
                part<GuidedWeaponPart>(m, kInterfaceGuidedWeapon)
                    ->setTarget(r.event == 6 ? site : (0x40000000 | 99));
            }
            ASSERT_NE(m, nullptr);
            const size_t effects = pts.effectStarts().size();
            const float t = fly(m, 30.0f);
            int event = 0;
            for (const MissionEvent& e : msn.events)
                if (e.kind == 3 || e.kind == 6) event = e.kind;
            std::printf("%-6d %-16s %8d %8.2f\n", kind, r.name, event, t);
            EXPECT_EQ(m->isActive(), 0);
            EXPECT_EQ(event, r.event);
            ASSERT_EQ(msn.events.empty(), r.event == 0);
            if (r.event == 6) {
                EXPECT_EQ(msn.events.back().other, site);
                EXPECT_NEAR(msn.events.back().position[0], gx, 15.0);
                EXPECT_NEAR(msn.events.back().position[1], gy, 15.0);
            }
            if (r.event == 3) {
                EXPECT_EQ(msn.events.back().other, vehicle->getObjectID());
            }
            if (r.event == 0) {
                EXPECT_NEAR(t, 0.3f + 5.0f, 2.0f * kStep) << "guidance from 0.3 s, then 5 s without it";
                ASSERT_GT(pts.effectStarts().size(), effects);
            }
            for (GameObject* o : {vehicle, launcher})
                if (o != nullptr) obj->objDestroyObject(o->getObjectID());
            obj->objRemoveDeadObjects();
        }
    }
}

}  // namespace
