// The ground-object seeker of the real Rocketmodel against the sample's ground units (Landfixture with
// the sample game's types) over Selkie: a missile launched without a target searches once a second
// for the strongest radar signal inside its acquisition cone, within its range and in sight, takes
// that unit and flies into it; one that finds nothing searches again and again instead of destroying
// itself as the radar seekers do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "objects/Rocketmodel/missile.h"
#include "objects/light/tests/light_world.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/weapon_types.h"
#include "support/strings.h"
#include "testing/recording_model.h"

namespace {

using weaponstest::kStep;

WeaponRecord groundSeeking() {
    WeaponRecord r{};
    std::strcpy(r.name, "Harrow");
    r.weaponClass = kWeaponMissile;
    r.mass = 300.0f;
    r.diameter = 0.3f;
    r.length = 4.0f;
    r.dragArea = 0.02f;
    r.stability = 2.0f;
    r.damping = 4.0f;
    std::strcpy(r.hitEffectSetName, "Hits");
    r.guided.warhead = WeaponWarhead{1, 50.0f, 15.0f, 20.0f, 0, 0.0f};
    WeaponSeeker& s = r.guided.seeker;
    s.seekerType = 9;
    s.probability = 90.0f;  // each search a draw (the scripted draws succeed)
    s.guidanceDelay = 0.5f;
    s.maxLoadFactor = 20.0f;
    s.acquisitionCone = 30.0f;
    s.gimbalCone = 90.0f;
    s.range = 8000.0f;
    s.acquisitionScale = 1.0f;
    s.launchAnimation = -1;
    WeaponMotor& m = r.guided.motor;
    m.maxFlightTime = 60.0f;
    m.burnTime = 3.0f;
    m.thrust = 10.0f;
    return r;
}

class GroundSeekerTest : public LightWorld {
protected:
    void SetUp() override {
        groundUnits = true;
        weapons = {groundSeeking()};
        startLight();
        for (const char* name : {"SAMRADAR", "SAMRADARDMG", "SAMRADARRUIN"}) {
            gfx.modelNames.emplace_back(name);
            gfx.models.push_back(&radarModel);
        }
    }
    ObjectHandle radar(double x, double y) {
        GroundUnitCreateParams p{};
        strCopy(p.head.name, "SAMRADAR", sizeof p.head.name);
        p.head.position = DVec3{x, y, groundAt(x, y)};
        p.head.flags = obj->objGetStatusFlags("ENEMY");
        p.groundType = -1;
        strCopy(p.typeName, "SAMRADAR", sizeof p.typeName);
        return obj->objCreateObject(groundType, groundGroup, &p);
    }
    // Launched from a launcher beside it, toward a point.
    Missile* launch(const DVec3& from, const DVec3& toward) {
        GameObject* launcher = flyer(DVec3{from.x + 20.0, from.y, from.z}, Vec3{}, "FRIENDLY");
        Vec3 direction{static_cast<float>(toward.x - from.x), static_cast<float>(toward.y - from.y),
                       static_cast<float>(toward.z - from.z)};
        vecNormalize(direction);
        Vec3 angles;
        anglesFromDirection(angles, direction);
        WeaponCreateParams p{};
        p.weaponIndex = 0;
        p.modelIndex = -1;
        p.position[0] = from.x;
        p.position[1] = from.y;
        p.position[2] = from.z;
        p.angles[0] = angles.x;
        p.angles[1] = angles.y;
        p.velocity[1] = 250.0f;
        GameObject* o = object(obj->objCreateObject(missileType, missileGroup, &p));
        auto* mount = part<StoreMountPart>(o, kInterfaceStoreMount);
        if (mount == nullptr) return nullptr;
        mount->setCarrier(launcher);
        mount->setAttached(1);
        mount->setAttached(0);
        return static_cast<Missile*>(static_cast<WeaponObject*>(o));
    }
    int hitsOn(ObjectHandle unit) const {
        int n = 0;
        for (const MissionEvent& e : msn.events) n += e.kind == 3 && e.other == unit;
        return n;
    }

    testkit::RecordingModel radarModel{{"Base", "Mast", "Dish", "Antenna"}};
};

TEST_F(GroundSeekerTest, ItTakesTheRadarAheadAndFliesIntoIt) {
    const double x = 16000.0, y = 15200.0;  // on the island, south of its hills
    const ObjectHandle ahead = radar(x, y);
    const ObjectHandle behind = radar(x, 11500.0);  // nearer to the missile, so stronger, but behind it
    ASSERT_NE(object(ahead), nullptr);
    ASSERT_NE(object(behind), nullptr);
    const DVec3 from{x, 13200.0, 1500.0};  // 2 km short and 1.5 km up: a dive onto it
    Missile* m = launch(from, DVec3{x, y, groundAt(x, y)});
    ASSERT_NE(m, nullptr);
    float t = 0.0f;
    for (; t < 2.0f; t += kStep) frame(kStep);
    EXPECT_EQ(m->targetId, ahead) << "found by its first search, a second after launch";
    EXPECT_EQ(m->targetAssigned, 1);
    for (; t < 30.0f && m->isActive(); t += kStep) frame(kStep);
    EXPECT_EQ(m->isActive(), 0);
    EXPECT_EQ(hitsOn(ahead), 1);
    EXPECT_EQ(hitsOn(behind), 0);
}

TEST_F(GroundSeekerTest, FindingNothingItSearchesOnAndDoesNotDestroyItself) {
    const double x = 16000.0;
    const ObjectHandle behind = radar(x, 11500.0);
    ASSERT_NE(object(behind), nullptr);
    // Level and away from the radar, over the sea: nothing in its cone.
    Missile* m = launch(DVec3{x, 12200.0, 1500.0}, DVec3{x, 20000.0, 1500.0});
    ASSERT_NE(m, nullptr);
    const size_t draws = rnd.draws.size();
    for (float t = 0.0f; t < 8.0f; t += kStep) frame(kStep);
    EXPECT_EQ(m->isActive(), 1) << "no self-destruct after 5 s without a target";
    EXPECT_EQ(m->targetId, -1);
    EXPECT_EQ(m->targetAssigned, 0);
    // One chance drawn for each second's search.
    EXPECT_GE(rnd.draws.size() - draws, 7u);
}

}  // namespace
