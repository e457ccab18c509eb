// Flares and chaff offered to missiles of the real Rocketmodel: an infrared seeker takes a flare and a
// radar seeker chaff, each then chasing the falling decoy past the aircraft it was after; a seeker
// that rejects countermeasures entirely, and a flare offered to a radar seeker, keep the aircraft.
// Craters: a missile's ground hit, and a cluster bomb's bomblets each as it lands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "objects/Hulkmodel/wreck.h"
#include "objects/Rocketmodel/missile.h"
#include "objects/light/tests/light_world.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/weapon_types.h"
#include "testing/recording_model.h"

namespace {

using weaponstest::kStep;

// Fills in a missile whose seeker type and countermeasure rating are the caller's choice. All else
// is the same for each record, so a different outcome comes from those two or from the decoy
// offered.
WeaponRecord seeking(const char* name, int32_t seekerType, float counterCountermeasures) {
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
    s.acquisitionScale = 0.0f;  // no search of its own: it keeps the target it is given
    s.launchAnimation = -1;
    WeaponMotor& m = r.guided.motor;
    m.maxFlightTime = 40.0f;
    m.counterCountermeasures = counterCountermeasures;
    m.clutterRejection = 100.0f;
    m.burnTime = 6.0f;
    m.thrust = 20.0f;
    m.seekerFlags = kSeekerAllAspect;
    return r;
}

double distance(const DVec3& a, const DVec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class DecoyTest : public LightWorld {
protected:
    // Releases a missile from a fixed point at 300 m/s and hands it its target. Returns null when
    // the object lacks a mount or guidance part; the target itself must not be null.
    Missile* launch(int32_t weapon, GameObject* target) {
        GameObject* launcher = flyer(DVec3{16000.0, 12000.0, 4000.0}, Vec3{}, "ENEMY");
        WeaponCreateParams p{};
        p.weaponIndex = weapon;
        p.modelIndex = -1;
        p.position[0] = 16000.0;
        p.position[1] = 12000.0;
        p.position[2] = 4000.0;
        p.velocity[1] = 300.0f;
        GameObject* o = object(obj->objCreateObject(missileType, missileGroup, &p));
        auto* mount = part<StoreMountPart>(o, kInterfaceStoreMount);
        auto* guidance = part<GuidedWeaponPart>(o, kInterfaceGuidedWeapon);
        if (mount == nullptr || guidance == nullptr) return nullptr;
        // The carrier is set before the mount is attached, and detaching it again is the release;
        // the target is given only after that.
        mount->setCarrier(launcher);
        mount->setAttached(1);
        mount->setAttached(0);
        guidance->setTarget(target->getObjectID());
        return static_cast<Missile*>(static_cast<WeaponObject*>(o));
    }
    // Gives the world origin for an object without a motion state.
    static DVec3 where(GameObject* o) {
        DVec3 p{};
        if (auto* m = part<MotionState>(o, kInterfaceMotionState)) m->getPosition(&p);
        return p;
    }
};

TEST_F(DecoyTest, SeekersTakeTheirDecoyAndFollowItPastTheAircraft) {
    // The rows below pick a weapon by its index in this list: 0 and 1 differ in seeker type, 0 and
    // 2 only in rating.
    weapons = {seeking("Sting", 10, 50.0f), seeking("Lance", 12, 50.0f), seeking("Sure", 10, 100.0f)};
    startLight(
        "",
        "[FlareData]\r\nEffectName=Flare\r\nMaxVisibleDistance=8000\r\nHeatSignature=50\r\nDragFactor=0.4\r\n"
        "LifeTime=20\r\n[ChaffData]\r\nMaxVisibleDistance=8000\r\nRadarCrossSection=40\r\nDragFactor=2\r\n"
        "LifeTime=20\r\n");
    struct Row {
        const char* what;
        int32_t weapon;
        int32_t kind;
        bool decoyed;
    };
    const Row rows[] = {
        {"infrared seeker, flare", 0, kCountermeasureFlare, true},
        {"radar seeker, chaff", 1, kCountermeasureChaff, true},
        {"rating 100, flare", 2, kCountermeasureFlare, false},
        {"radar seeker, flare", 1, kCountermeasureFlare, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The aircraft crosses ahead of the missile; the decoy drops from it 1 s after the launch and
        // falls behind it.
        GameObject* aircraft = flyer(DVec3{15700.0, 14500.0, 4000.0}, Vec3{150.0f, 0.0f, 0.0f});
        Missile* m = launch(r.weapon, aircraft);
        ASSERT_NE(m, nullptr);
        auto* guidance = part<GuidedWeaponPart>(m, kInterfaceGuidedWeapon);
        // 60 steps are 1 s, in which the aircraft moves from x = 15700 to about 15850.
        for (int i = 0; i < 60; ++i) frame(kStep);
        // The missile must still be after the aircraft here, or the check that follows the offer
        // would prove nothing.
        ASSERT_EQ(guidance->getTargetId(), aircraft->getObjectID());
        GameObject* decoy = object(countermeasure(r.kind, where(aircraft), Vec3{0.0f, 0.0f, -20.0f}));
        ASSERT_NE(decoy, nullptr);
        // The offer is made directly to the guidance part, and the target is read back before
        // another frame runs.
        guidance->decoy(r.kind, decoy->getObjectID());
        EXPECT_EQ(guidance->getTargetId(), r.decoyed ? decoy->getObjectID() : aircraft->getObjectID());
        // Start values no real approach reaches: if the missile dies before the first sample, the
        // checks for under 30 m fail.
        double nearestAircraft = 1e9, nearestDecoy = 1e9;
        for (int i = 0; i < 600 && m->isActive(); ++i) {
            frame(kStep);
            const DVec3 at = m->body.position;
            // Sampled once a frame, after the step. A missile closing at 600 m/s moves 10 m per
            // step, so the 30 m limit allows for a closest point between two samples.
            nearestAircraft = std::min(nearestAircraft, distance(at, where(aircraft)));
            if (decoy->isActive()) nearestDecoy = std::min(nearestDecoy, distance(at, where(decoy)));
        }
        if (r.decoyed) {
            EXPECT_LT(nearestDecoy, 30.0);
            // The aircraft flies on at 150 m/s and so draws 200 m away from the drop point in
            // about 1.3 s, which lets the two limits tell the chases apart.
            EXPECT_GT(nearestAircraft, 200.0);
        } else {
            EXPECT_LT(nearestAircraft, 30.0);
        }
        // The rows share one world, so the aircraft, decoy and missile of this row are removed
        // before the next begins.
        obj->objDestroyObject(aircraft->getObjectID());
        obj->objDestroyObject(decoy->getObjectID());
        if (m->isActive()) obj->objDestroyObject(m->getObjectID());
        obj->objRemoveDeadObjects();
    }
}

}  // namespace

namespace {

// Same fixture under a suite name of its own.
class CraterTest : public DecoyTest {};

TEST_F(CraterTest, AMissileThatHitsTheGroundLeavesACraterOfItsSetsType) {
    WeaponRecord dart = seeking("Dart", 0, 0.0f);
    // Without thrust the missile only falls, and no target is given to it.
    dart.guided.motor.thrust = 0.0f;
    dart.guided.warhead.fuzeDistance = 0.0f;  // no burst in the air: it meets the ground
    weapons = {dart};
    // Set before startLight, like the weapons; the tests here all keep that order.
    missileHitSettings = "CraterType=1\r\n";
    startLight();
    const double x = 15000.0, y = 15000.0;
    const float ground = groundAt(x, y);
    WeaponCreateParams p{};
    p.weaponIndex = 0;
    p.modelIndex = -1;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = ground + 200.0;
    p.angles[0] = -1.5f;  // nose down
    p.velocity[1] = 100.0f;
    GameObject* launcher = flyer(DVec3{x, y, ground + 210.0}, Vec3{}, "ENEMY");
    GameObject* o = object(obj->objCreateObject(missileType, missileGroup, &p));
    auto* mount = part<StoreMountPart>(o, kInterfaceStoreMount);
    ASSERT_NE(mount, nullptr);
    mount->setCarrier(launcher);
    mount->setAttached(1);
    mount->setAttached(0);
    // Up to 600 steps, 10 s. Even a plain drop from 200 m takes only sqrt(2 x 200 / 9.81) = 6.4 s.
    for (int i = 0; i < 600 && o->isActive(); ++i) frame(kStep);
    ASSERT_EQ(o->isActive(), 0);
    // Craters are kept as wrecks in the wreck group, so a single hit must leave a single active
    // one.
    ASSERT_EQ(count(wreckGroup), 1);
    for (int32_t slot = 0; slot < 16; ++slot) {
        GameObject* w = obj->objGetObject(objectHandleMake(wreckGroup, slot));
        if (w == nullptr || !w->isActive()) continue;
        void* concrete = nullptr;
        w->getInterface(kInterfaceObject, &concrete);
        // The pointer comes back as void*, so it is cast to GameObject first and only then down to
        // Wreck.
        auto* wreck = static_cast<Wreck*>(static_cast<GameObject*>(concrete));
        const int model = gfx.modelOfInstance(wreck->model());
        EXPECT_GE(model, 0);  // one of the crater type's three models
        EXPECT_LE(model, 2);
        // Compared with the ground height at the aiming point, so 3 m is left for the slope
        // between there and the crater.
        EXPECT_NEAR(wreck->position().z, ground, 3.0);
        EXPECT_NEAR(wreck->position().x, x, 60.0);
    }
}

}  // namespace

namespace {

// A cluster bomb opens at its burst height; each bomblet's crater is made with the bomblet's fall
// time and shows when the bomblet lands, in the step the world sets off the bomblet's blast.
TEST_F(CraterTest, ClusterBombletsLeaveCratersThatShowAsTheyLand) {
    WeaponRecord cluster{};
    std::strcpy(cluster.name, "Hailstone");
    cluster.weaponClass = kWeaponUnpowered;
    cluster.mass = 450.0f;
    cluster.diameter = 0.4f;
    cluster.length = 3.2f;
    cluster.dragArea = 0.01f;
    cluster.stability = 2.0f;
    cluster.damping = 4.0f;
    std::strcpy(cluster.hitEffectSetName, "Hits");
    constexpr int32_t kBomblets = 12;
    // 300 is the burst height in metres, kBomblets the number released and 0.3 the dispersion that
    // the checks below build on.
    cluster.guided.warhead = WeaponWarhead{8, 120.0f, 300.0f, 15.0f, kBomblets, 0.3f};
    cluster.guided.seeker.launchAnimation = -1;
    weapons = {cluster};
    missileHitSettings = "CraterType=1\r\n";
    startLight();
    // Scripted random draws in golden-ratio steps: 0.137, 0.755, 0.373, 0.991 and so on. They
    // cover 0 to 1 evenly without bunching and are the same on every run, so the bomblets scatter
    // repeatably.
    for (int i = 0; i < 400; ++i) rnd.push({std::fmod(0.137f + 0.618034f * static_cast<float>(i), 1.0f)});
    const double x = 15000.0, y = 15000.0;
    const float ground = groundAt(x, y);
    WeaponCreateParams p{};
    p.weaponIndex = 0;
    p.modelIndex = -1;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = ground + 320.0;
    p.velocity[1] = 150.0f;
    GameObject* o = object(obj->objCreateObject(missileType, missileGroup, &p));
    ASSERT_NE(o, nullptr);
    int frames = 0;
    for (; frames < 600 && o->isActive(); ++frames) run(1, kStep);
    ASSERT_EQ(o->isActive(), 0);
    // Falling 20 m takes about 2 s, some 120 frames; 300 frames are 5 s.
    ASSERT_LT(frames, 300) << "the bomb opens at 300 m, 20 m below its release";

    struct Crater {
        Wreck* wreck;
        // -1 in either field means it has not happened yet.
        int shownAt = -1;  // the first frame after which it is drawn
        int landedAt = -1;
    };
    std::vector<Crater> craters;
    // Collected right after the bomb opens, while the bomblets are still falling: the craters
    // exist already but are not drawn.
    for (int32_t slot = 0; slot < 4096; ++slot) {
        GameObject* w = obj->objGetObject(objectHandleMake(wreckGroup, slot));
        if (w != nullptr && w->isActive()) craters.push_back({as<Wreck>(w)});
    }
    ASSERT_GE(craters.size(), 1u);
    // There may be fewer craters than bomblets, since one that comes down in water leaves none.
    ASSERT_LE(craters.size(), static_cast<size_t>(kBomblets));
    for (const Crater& c : craters) {
        const DVec3& at = c.wreck->position();
        EXPECT_EQ(ter->terIsWater(at.x, at.y), 0);
        EXPECT_NEAR(at.z, ter->terGetSurfaceHeight(at.x, at.y), 1e-3);
        // Fall time sqrt(0.204 x 300) = 7.8 s, spread by the dispersion 0.3 either way.
        EXPECT_GT(c.wreck->delay(), 7.8f * 0.7f - 0.1f);
        EXPECT_LT(c.wreck->delay(), 7.8f * 1.3f + 0.1f);
        // At 150 m/s, the 2 s before opening and the shortest fall of about 5.5 s would cover some
        // 1100 m; 800 leaves room for drag.
        EXPECT_GT(at.y - y, 800.0) << "ahead along the track";
    }
    // Effects started before this point, up to the bomb's opening, are not landings, so counting
    // begins after them.
    const size_t before = pts.effectStarts().size();
    std::vector<std::pair<DVec3, int>> landings;  // the world's ground effect of each bomblet
    // 12 s, longer than the longest fall of about 10.1 s.
    for (int f = 0; f < 12 * 60; ++f) {
        run(1, kStep);
        const std::vector<testkit::RecordingPts::Start> starts = pts.effectStarts();
        // before + landings.size() is the first start not yet seen, so each effect is recorded
        // once, with the frame it appeared in.
        for (size_t i = before + landings.size(); i < starts.size(); ++i) {
            const EffectStartRecord& r = starts[i].record;
            landings.push_back({DVec3{r.position[0], r.position[1], r.position[2]}, f});
        }
        for (Crater& c : craters) {
            const int drawn = static_cast<testkit::RecordingModel*>(c.wreck->model())->positionDrawCount;
            if (c.shownAt < 0 && drawn > 0) c.shownAt = f;
            // A crater not drawn yet must still have time left on its delay.
            if (c.shownAt < 0) {
                EXPECT_GT(c.wreck->delay(), 0.0f);
            }
        }
    }
    // Bomblets that fall in water count here too; the loop below leaves them out.
    ASSERT_EQ(landings.size(), static_cast<size_t>(kBomblets));
    size_t onLand = 0;
    for (const auto& [at, f] : landings) {
        if (ter->terIsWater(at.x, at.y) != 0) continue;
        ++onLand;
        for (Crater& c : craters)
            if (c.wreck->position().x == at.x && c.wreck->position().y == at.y) c.landedAt = f;
    }
    // One crater for each bomblet that came down on land, no more and no fewer.
    EXPECT_EQ(craters.size(), onLand);
    for (const Crater& c : craters) {
        ASSERT_GE(c.landedAt, 0) << "a crater where no bomblet landed";
        EXPECT_GE(c.shownAt, 0);
        // One frame of slack lets the end of the delay and the blast fall in neighbouring frames.
        EXPECT_LE(std::abs(c.shownAt - c.landedAt), 1) << "shown in the step its bomblet lands";
    }
}

}  // namespace
