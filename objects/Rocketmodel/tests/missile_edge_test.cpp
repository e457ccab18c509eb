// The weapon list and the missiles' edge cases through the real Rocketmodel: shared hit-effect sets,
// look-ups, weapon values, requests; missiles without a record or a weapon, a launcher that dies,
// the lost-guidance self-destruct, the largest flight time, decoys, jamming and the sun, a cluster's
// bomblets, with the random draws scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "objects/Rocketmodel/missile.h"
#include "objects/Rocketmodel/tests/weapons_world.h"
#include "objects/Rocketmodel/weapon_type_list.h"

namespace {

using weaponstest::kStep;

WeaponRecord guided(const char* name, int32_t seekerType) {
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
    r.guided.warhead = WeaponWarhead{1, 20.0f, 8.0f, 20.0f, 0, 0.0f};
    WeaponSeeker& s = r.guided.seeker;
    s.seekerType = seekerType;
    s.probability = 90.0f;
    s.guidanceDelay = 0.3f;
    s.maxLoadFactor = 30.0f;
    s.acquisitionCone = 40.0f;
    s.gimbalCone = 120.0f;
    s.range = 30000.0f;
    s.acquisitionScale = 1.0f;
    s.launchAnimation = -1;
    WeaponMotor& m = r.guided.motor;
    m.maxFlightTime = 40.0f;
    m.counterCountermeasures = 50.0f;
    m.clutterRejection = 50.0f;
    m.burnTime = 6.0f;
    m.thrust = 20.0f;
    return r;
}

class MissileEdgeTest : public WeaponsWorld {
protected:
    void SetUp() override {
        WeaponRecord sting = guided("Sting", 10);
        sting.guided.motor.seekerFlags = kSeekerAllAspect;
        WeaponRecord unguided = guided("Dart", 0);
        unguided.guided.motor.maxFlightTime = 2.0f;
        unguided.guided.warhead.explosiveMass = 4.0f;
        std::strcpy(unguided.hitEffectSetName, "HITS");  // the same set in another case
        WeaponRecord small = guided("Small", 0);
        small.weaponClass = kWeaponUnpowered;
        small.guided.warhead.explosiveMass = 4.0f;
        small.guided.warhead.submunitions = 1 << 30;  // more than any warhead scatters
        WeaponRecord larger = small;
        std::strcpy(larger.name, "Larger");
        larger.guided.warhead.explosiveMass = 29.0f;
        WeaponRecord again = guided("lance", 12);  // a second record of the name, in another case
        start({guided("Lance", 12), guided("Longbow", 13), sting, unguided, small, larger, again}, {},
              nullptr);
        launchPoint = DVec3{16000.0, 14000.0, 4000.0};
    }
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
    float fly(Missile* m, float seconds) {
        float t = 0.0f;
        while (m->isActive() && t < seconds) {
            frame(kStep);
            t += kStep;
        }
        return t;
    }
    int objectHits() const {
        int n = 0;
        for (const MissionEvent& e : msn.events) n += e.kind == 3;
        return n;
    }
    DVec3 launchPoint;
};

TEST_F(MissileEdgeTest, TheListFindsSharesValuesAndRequests) {
    WeaponTypeList* list = weaponList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 7);
    EXPECT_EQ(list->findType("LANCE"), 0);  // without regard to case, the first of the name
    EXPECT_EQ(list->findType("Nothing"), -1);
    EXPECT_EQ(list->getTypeName(7), nullptr);
    WeaponRecord* r = nullptr;
    EXPECT_EQ(list->getType(-1, &r), 0);
    EXPECT_EQ(r, nullptr);
    // Weapon values: an unguided class 1 is 0.5 m + largest flight time x 0.2, unrounded; class 0 of
    // warhead kind 1 is 5 per started 10 kg, at least 5.
    ASSERT_EQ(list->getType(3, &r), 1);
    EXPECT_FLOAT_EQ(r->value, 0.5f * 4.0f + 2.0f * 0.2f);
    ASSERT_EQ(list->getType(4, &r), 1);
    EXPECT_FLOAT_EQ(r->value, 5.0f);
    ASSERT_EQ(list->getType(5, &r), 1);
    EXPECT_FLOAT_EQ(r->value, 10.0f);
    // A request by name writes the index and prepares the record; two names of one set in two cases
    // share it.
    WeaponCreateParams p{};
    p.weaponIndex = -1;
    p.byName = 1;
    std::strcpy(p.weaponName, "dart");
    list->requestType(&p);
    EXPECT_EQ(p.weaponIndex, 3);
    WeaponRecord* lance = nullptr;
    list->getType(3, &r);
    list->getType(0, &lance);
    p.weaponIndex = 0;
    p.byName = 0;
    list->requestType(&p);
    ASSERT_NE(r->hitEffects, nullptr);
    EXPECT_EQ(r->hitEffects, lance->hitEffects);
    EXPECT_NE(r->flags & kWeaponNeededInFlight, 0u);
    EXPECT_FLOAT_EQ(lance->guided.seeker.gimbalCosine, std::cos(60.0f * 3.14159265f / 180.0f));
    EXPECT_EQ(r->objectGroup, missileGroup);
    // A record flagged for the flight but not prepared yet is prepared by the request.
    list->markTypeUsed(2);
    p.weaponIndex = 2;
    list->requestType(&p);
    list->getType(2, &r);
    EXPECT_NE(r->hitEffects, nullptr);
    list->getType(4, &r);
    EXPECT_EQ(r->guided.warhead.submunitions, kMaxSubmunitions);
}

// The launcher's infrared search and check (list operations 8 and 9) for the infrared Sting (all
// aspects, range 30 km, acquisition cone 40, gimbal cone 120 degrees) from an aircraft at the
// launch point looking north: every aircraft gives off the same heat, so the score is 0.25 R² / d².
TEST_F(MissileEdgeTest, TheLaunchersInfraredSearchAndCheck) {
    WeaponTypeList* list = weaponList();
    ASSERT_NE(list, nullptr);
    const ObjectFlags air = obj->objGetStatusFlags("AIR");
    auto aircraft = [&](double east, double north) {
        GameObject* o =
            flyer(DVec3{launchPoint.x + east, launchPoint.y + north, launchPoint.z}, Vec3{}, "ENEMY");
        o->setObjectFlags(o->getObjectFlags() | air);
        return o;
    };
    GameObject* launcher = aircraft(0.0, 0.0);
    const Matrix3 north{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    part<MotionState>(launcher, kInterfaceMotionState)->setOrientationMatrix(&north);
    WeaponCreateParams arming{};  // the launcher's loadout asks for its weapon's record
    arming.weaponIndex = 2;
    list->requestType(&arming);
    GameObject* far = aircraft(0.0, 2000.0);
    GameObject* behind = aircraft(0.0, -500.0);
    GameObject* wide =
        aircraft(1000.0, 1000.0);  // 45 degrees off: beyond the acquisition cone, inside the gimbal
    GameObject* beyond = aircraft(0.0, 31000.0);  // beyond the seeker's range
    int32_t target = 0, chance = 0;
    EXPECT_EQ(list->findSeekerTarget(launcher, 2, 0, &target, &chance), 1);
    EXPECT_EQ(target, far->getObjectID());
    EXPECT_EQ(chance, static_cast<int32_t>(0.25f * 30000.0f * 30000.0f / (2000.0f * 2000.0f)));
    GameObject* near = aircraft(0.0, 1000.0);  // nearer, so stronger
    EXPECT_EQ(list->findSeekerTarget(launcher, 2, 0, &target, &chance), 1);
    EXPECT_EQ(target, near->getObjectID());
    EXPECT_EQ(chance, 225);
    // Only an infrared missile searches or checks.
    EXPECT_EQ(list->findSeekerTarget(launcher, 0, 0, &target, &chance), 0);
    EXPECT_EQ(target, -1);
    EXPECT_EQ(chance, 0);
    EXPECT_EQ(list->checkSeekerTarget(launcher, 0, near->getObjectID()), 0);
    struct Row {
        const char* name;
        GameObject* target;
        int expected;
    };
    const Row rows[] = {{"ahead", near, 1},
                        {"far ahead", far, 1},
                        {"inside the gimbal cone", wide, 1},
                        {"behind", behind, 0},
                        {"out of range", beyond, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(list->checkSeekerTarget(launcher, 2, r.target->getObjectID()), r.expected) << r.name;
    // An object that is no aircraft, and none at all.
    near->setObjectFlags(near->getObjectFlags() & ~air);
    EXPECT_EQ(list->checkSeekerTarget(launcher, 2, near->getObjectID()), 0);
    EXPECT_EQ(list->checkSeekerTarget(launcher, 2, -1), 0);
    EXPECT_EQ(list->checkSeekerTarget(nullptr, 2, far->getObjectID()), 0);
}

TEST_F(MissileEdgeTest, AMissileWithoutItsWeaponStaysInactiveAndIsRemoved) {
    WeaponCreateParams p{};
    p.weaponIndex = 99;
    for (const void* params : {static_cast<const void*>(&p), static_cast<const void*>(nullptr)}) {
        const ObjectHandle h = obj->objCreateObject(missileType, missileGroup, params);
        ASSERT_GE(h, 0);
        EXPECT_EQ(object(h)->isActive(), 0);
        frame(kStep);
        obj->objRemoveDeadObjects();  // marked for removal on the first pass
        EXPECT_EQ(obj->objGetStateValue(), 1);
        obj->objRemoveDeadObjects();
    }
}

TEST_F(MissileEdgeTest, ALauncherThatDiesEndsSemiActiveGuidanceButNotActive) {
    struct Case {
        int32_t weapon;
        bool hits;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.weapon);
        msn.events.clear();
        GameObject* target = flyer(DVec3{16000.0, 24000.0, 4000.0}, Vec3{250.0f, 0.0f, 0.0f});
        GameObject* launcher = nullptr;
        Missile* m = launch(c.weapon, target, &launcher);
        ASSERT_NE(m, nullptr);
        fly(m, 1.0f);
        obj->objDestroyObject(launcher->getObjectID());
        const size_t effects = pts.effectStarts().size();
        const float t = fly(m, 40.0f);
        EXPECT_EQ(objectHits(), c.hits ? 1 : 0);
        if (!c.hits) {
            // Lost at once, then five seconds of lost guidance: a self-destruct with an air burst.
            EXPECT_NEAR(t, 5.0f, 2.0f * kStep);
            ASSERT_EQ(pts.effectStarts().size(), effects + 1);
        }
        obj->objDestroyObject(target->getObjectID());
        obj->objRemoveDeadObjects();
    }
}

TEST_F(MissileEdgeTest, AnUnguidedMissileEndsAtItsLargestFlightTime) {
    Missile* m = launch(3, nullptr);
    ASSERT_NE(m, nullptr);
    const float t = fly(m, 10.0f);
    EXPECT_NEAR(t, 2.0f, 1.5f * kStep);
    EXPECT_EQ(m->isActive(), 0);
}

TEST_F(MissileEdgeTest, DecoysAndJammingTakeTheRadarSeekerOff) {
    GameObject* target = flyer(DVec3{16000.0, 24000.0, 4000.0}, Vec3{0.0f, -200.0f, 0.0f});
    GameObject* flare = flyer(DVec3{16000.0, 23900.0, 4000.0}, Vec3{0.0f, -50.0f, 0.0f});
    Missile* m = launch(1, target);
    ASSERT_NE(m, nullptr);
    auto* guidance = part<GuidedWeaponPart>(m, kInterfaceGuidedWeapon);
    guidance->decoy(0, flare->getObjectID());  // a flare means nothing to a radar seeker
    EXPECT_EQ(guidance->getTargetId(), target->getObjectID());
    guidance->decoy(1, flare->getObjectID());  // chaff: the seeker's range makes the chance certain
    EXPECT_EQ(guidance->getTargetId(), flare->getObjectID());
    guidance->jam(100.0f);  // a draw of 0 passes the (100 - 50) % chance
    EXPECT_EQ(guidance->getTargetId(), -1);
}

TEST_F(MissileEdgeTest, AnInfraredSeekerLooksIntoTheSunAndStaysLocked) {
    rnd.whenEmpty = 0.99f;  // every chance fails: the sun's clutter roll locks the seeker
    float sun[3];
    env->envGetSunDirection(sun);
    if (sun[2] < 0.05f) {
        GTEST_SKIP() << "the sample sky's sun is below the horizon at its start time";
    }
    Missile* m = launch(2, nullptr, nullptr, Vec3{sun[0], sun[1], sun[2]});
    ASSERT_NE(m, nullptr);
    fly(m, 2.0f);
    EXPECT_NE(m->flags & kMissileSunLock, 0u);
    // Locked, it steers toward the sun and never takes a target again.
    GameObject* target = flyer(DVec3{16000.0, 16000.0, 4000.0}, Vec3{});
    fly(m, 2.0f);
    EXPECT_EQ(m->targetId, -1);
    EXPECT_NE(m->flags & kMissileSunLock, 0u);
    Vec3 f = m->body.orientation.forward;
    EXPECT_GT(f.x * sun[0] + f.y * sun[1] + f.z * sun[2], 0.99f);
    (void)target;
}

TEST_F(MissileEdgeTest, TheOwnersHitMessageEndsTheCopyWithItsEffect) {
    GameObject* target = flyer(DVec3{16000.0, 17000.0, 4000.0}, Vec3{0.0f, -200.0f, 0.0f});
    Missile* owner = launch(1, target);
    ASSERT_NE(owner, nullptr);
    WeaponCreateParams p{};
    p.weaponIndex = 1;
    p.position[0] = launchPoint.x;
    p.position[1] = launchPoint.y;
    p.position[2] = launchPoint.z;
    const ObjectHandle copyHandle = obj->objCreateObject(missileType, missileGroup, &p);
    auto* copy = static_cast<Missile*>(static_cast<WeaponObject*>(object(copyHandle)));
    ASSERT_NE(copy, nullptr);
    part<NetworkObjectPart>(owner, kInterfaceNetworkObject)->markNetworkObject();
    auto* copyNet = part<NetworkObjectPart>(copy, kInterfaceNetworkObject);
    copyNet->markNetworkObject();
    copyNet->markRemoteObject();
    net.loopback(owner->getObjectID(), owner, copyHandle, copy);

    // A message shorter than 48 bytes, or of another kind, changes nothing.
    uint8_t payload[kMissileHitEffectSize] = {};
    payload[0] = 3;
    copyNet->handleNetworkMessage(kMissileHitMessage, payload, kMissileHitEffectSize - 1);
    payload[0] = 9;
    copyNet->handleNetworkMessage(kMissileHitMessage, payload, kMissileHitEffectSize);
    EXPECT_EQ(copy->isActive(), 1);

    fly(owner, 10.0f);
    ASSERT_EQ(objectHits(), 1);
    ASSERT_EQ(net.objectMessages.size(), 1u);
    EXPECT_EQ(net.objectMessages[0].type, kMissileHitMessage);
    EXPECT_EQ(net.objectMessages[0].payload.size(), 48u);
    const size_t effects = pts.effectStarts().size();
    EXPECT_EQ(net.deliverObjectMessages(), 1);
    EXPECT_EQ(copy->isActive(), 0);
    ASSERT_EQ(pts.effectStarts().size(), effects + 1);
    EXPECT_NEAR(pts.effectStarts().back().record.position[1], owner->body.position.y, 1.0);
}

// A cluster's bomblets, each a timed blast of the world, as the world sets them off: each starts the
// set's ground effect (1 without a set) where it lands. Their fall time is sqrt(0.204 h), or h / |vz|
// when that is shorter and the fall faster than 1 m/s; without dispersion all land together at the
// centre, t x the horizontal velocity ahead; with it they spread over the track's box and in time.
TEST_F(MissileEdgeTest, ClusterBombletsFallTheirTimeAndSpreadOverTheirBox) {
    struct Row {
        const char* name;
        float h, vx, vz, k, mass;
        int32_t n;
        bool withSet;
        float t;  // the expected fall time; 0: nothing posted
    };
    const float free200 = std::sqrt(0.204f * 200.0f);
    const Row rows[] = {
        {"fast fall: h / |vz|", 200.0f, 0.0f, -50.0f, 0.0f, 40.0f, 6, true, 4.0f},
        {"slow fall: free fall", 200.0f, 0.0f, -10.0f, 0.0f, 40.0f, 6, true, free200},
        {"level: free fall", 200.0f, 0.0f, -0.5f, 0.0f, 40.0f, 6, true, free200},
        {"moving on: centre ahead", 200.0f, 120.0f, -10.0f, 0.0f, 40.0f, 6, true, free200},
        {"no set: effect 1", 200.0f, 0.0f, -50.0f, 0.0f, 40.0f, 3, false, 4.0f},
        {"spread along and across", 200.0f, 120.0f, -10.0f, 0.3f, 40.0f, 24, true, free200},
        {"spread straight down", 200.0f, 0.0f, -10.0f, 0.3f, 40.0f, 24, true, free200},
        {"too low", 1.0f, 0.0f, -10.0f, 0.0f, 40.0f, 6, true, 0.0f},
        {"no bomblets", 200.0f, 0.0f, -10.0f, 0.0f, 40.0f, 0, true, 0.0f},
        {"no explosive", 200.0f, 0.0f, -10.0f, 0.0f, 0.0f, 6, true, 0.0f},
    };
    for (int i = 0; i < 400; ++i) rnd.push({std::fmod(0.05f + 0.618034f * static_cast<float>(i), 1.0f)});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Missile* m = launch(4, nullptr);
        ASSERT_NE(m, nullptr);
        // The burst-height fuze opens it in its first step, just below the fuze's height.
        WeaponWarhead warhead{8, r.mass, r.h + 1.0f, 15.0f, r.n, r.k};
        m->warhead = &warhead;
        if (!r.withSet) m->hitEffects = nullptr;
        const double x0 = 16000.0, y = 14000.0;
        m->body.position = DVec3{x0, y, ter->terGetSurfaceHeight(x0, y) + r.h};
        m->body.worldVelocity = Vec3{r.vx, 0.0f, r.vz};
        frame(kStep);
        ASSERT_EQ(m->isActive(), 0);
        const size_t before = pts.effectStarts().size();  // after its own air burst
        const double x = m->body.position.x;
        const float h = static_cast<float>(m->body.position.z - ter->terGetSurfaceHeight(x, y));
        const float vz = m->body.worldVelocity.z, vx = m->body.worldVelocity.x;
        ASSERT_NEAR(h, r.h, 1.0f);
        ASSERT_NEAR(vz, r.vz, 0.3f);
        // The row's time, for the state the fuze saw.
        const float expected = r.t == 0.0f  ? 0.0f
                               : vz < -1.0f ? std::min(std::sqrt(0.204f * h), h / -vz)
                                            : std::sqrt(0.204f * h);
        EXPECT_NEAR(expected, r.t, 0.05f);
        std::vector<std::pair<float, DVec3>> landed;
        float t = 0.0f;
        for (; t < 12.0f; t += kStep) {
            frame(kStep);
            const std::vector<testkit::RecordingPts::Start> starts = pts.effectStarts();
            for (size_t i = before + landed.size(); i < starts.size(); ++i) {
                EXPECT_EQ(starts[i].type, r.withSet ? 0 : 1);
                const double* p = starts[i].record.position;
                landed.push_back({t + kStep, DVec3{p[0], p[1], p[2]}});
            }
        }
        if (r.t == 0.0f) {
            EXPECT_TRUE(landed.empty());
            continue;
        }
        ASSERT_EQ(landed.size(), static_cast<size_t>(r.n));
        const double d = expected * vx;
        const double cx = x + d;
        for (const auto& [when, at] : landed) {
            EXPECT_NEAR(at.z, ter->terGetSurfaceHeight(at.x, at.y), 1e-3);
            if (r.k == 0.0f) {
                EXPECT_NEAR(when, expected, 1.01f * kStep);
                EXPECT_NEAR(at.x, cx, 0.05);
                EXPECT_NEAR(at.y, y, 0.05);
                continue;
            }
            EXPECT_GE(when, expected * (1.0f - r.k) - kStep);
            EXPECT_LE(when, expected * (1.0f + r.k) + kStep);
            const double along = d > 1.0 ? (d / h * r.k + 1.0) * h * r.k : h * r.k;
            EXPECT_LE(std::abs(at.x - cx), along + 0.05);
            EXPECT_LE(std::abs(at.y - y), h * r.k + 0.05);
        }
        if (r.k > 0.0f) {
            // Spread over the box, not heaped at its centre.
            const auto [lo, hi] =
                std::minmax_element(landed.begin(), landed.end(),
                                    [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
            EXPECT_GT(hi->second.x - lo->second.x, h * r.k);
        }
        obj->objRemoveDeadObjects();
    }
}

}  // namespace
