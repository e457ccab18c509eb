// The bring-up of the ground units' tests: the test's own module globals over a temporary folder
// (the ground type files written there and read by the real list), the framework's module state
// pointed at the recording doubles (OBJ, MSN with two sides, WLD over a terrain double, GFX that
// makes a model instance per unit, PTS, SND, ENV, NET), the gun and weapon lists, a scripted RND, and
// helpers that make static units and straight-flying aircraft and step them.
//
// Status bits: AIR 0x1, GROUND 0x2, FRIENDLY 0x4, ENEMY 0x8, DETECTED 0x10, IDENTIFIED 0x20,
// NETOBJECT 0x40, REMOTEOBJECT 0x80, ASLEEP 0x100. Groups: aircraft 1, ground units 2.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/Landfixture/static_ground_unit.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_list.h"
#include "objects/module_state.h"
#include "objects/radar_signal.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/wreck_params.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/recording_env.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/recording_weapon.h"
#include "testing/recording_wld.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"
#include "testing/terrain_double.h"
#include "testing/weapon_lists_double.h"

namespace groundtest {

inline constexpr ObjectFlags kAir = 0x1;
inline constexpr ObjectFlags kGround = 0x2;
inline constexpr ObjectFlags kFriendly = 0x4;
inline constexpr ObjectFlags kEnemy = 0x8;
inline constexpr ObjectFlags kDetected = 0x10;
inline constexpr ObjectFlags kIdentified = 0x20;
inline constexpr ObjectFlags kNetObject = 0x40;
inline constexpr ObjectFlags kRemoteObject = 0x80;
inline constexpr int32_t kAircraftGroup = 1;
inline constexpr int32_t kGroundGroup = 2;
inline constexpr int32_t kRoundType = 11;
inline constexpr int32_t kRoundGroup = 12;
inline constexpr int32_t kMissileType = 13;
inline constexpr int32_t kMissileGroup = 14;
inline constexpr int32_t kWreckType = 15;
inline constexpr int32_t kWreckGroup = 16;
inline constexpr float kRad = 0.017453292f;

// The type files of the tests (sections after [LandfixtureData] and the components):
// RADAR: a search-and-track radar on a mast (search 20 km, track 10 km), no optics, no weapons.
// GUN: a twin flak gun with optics (4 km) and a fire-control radar, turret nodes Turret and Guns.
// LAUNCHER: a one-missile launcher fed by a data link, turret nodes Turret and Rail.
// OPTICS: a gun with optics only.
extern const char* const kRadarType;
extern const char* const kGunType;
extern const char* const kLauncherType;
extern const char* const kOpticsType;

class GroundUnitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the module file, the type list (NAME=text pairs, in order) and reads it.
    void types(const std::vector<std::pair<std::string, std::string>>& list);
    // A unit of the named type (its model offered with the nodes Base, Turret, Guns, Rail, Mast,
    // Antenna) at the point, made as Landfixture makes it; its handle is in the ground group.
    StaticGroundUnit* unit(const char* typeName, DVec3 at, float heading = 0.0f,
                           ObjectFlags flags = kGround | kEnemy);
    // The creation record unit() makes, and a unit made of a record as Landfixture makes it.
    static GroundUnitCreateParams record(const char* typeName, DVec3 at, float heading, ObjectFlags flags);
    StaticGroundUnit* unitFrom(GroundUnitCreateParams* record);
    testkit::StraightFlyer* flyer(DVec3 at, Vec3 velocity, ObjectFlags flags = kAir | kFriendly);
    // Every unit and flyer stepped n times by dt (flyers first).
    void step(float dt, int n = 1);
    // Steps by dt until the condition holds: the seconds it took, or -1 after the limit.
    template <typename Condition>
    float until(Condition condition, float dt, float limit) {
        float t = 0.0f;
        while (!condition()) {
            if (t > limit) return -1.0f;
            step(dt);
            t += dt;
        }
        return t;
    }
    // Every unit, flyer, weapon and recorded event gone (the types stay).
    void reset();
    // The recording model instance of a unit.
    testkit::RecordingModel* modelOf(StaticGroundUnit* u) const;
    int eventsOfKind(int32_t kind) const;

    testkit::CountingMem mem;
    testkit::RecordingDbg dbg;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::ScriptedRnd rnd;
    testkit::FakeObj obj;
    testkit::RecordingMsn msn;
    testkit::FakeTerrain terrain{40000.0f, 40000.0f};
    testkit::RecordingWld wld;
    testkit::RecordingGfx gfx;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::RecordingEnv env;
    testkit::RecordingNet net;
    testkit::FakeGunTypes guns;
    testkit::FakeWeaponTypes weapons;
    GroundTypes groundTypes;
    std::vector<std::unique_ptr<testkit::RecordingModel>> models;
    std::vector<StaticGroundUnit*> units;
    std::vector<std::unique_ptr<testkit::StraightFlyer>> flyers;
    std::vector<std::unique_ptr<testkit::RecordingWeapon>> madeWeapons;
    std::vector<RoundCreateParams> rounds;
    std::vector<WreckCreateParams> wrecks;
    int nextWeapon = 0;
    RndInterface* previousRnd = nullptr;
};

}  // namespace groundtest
