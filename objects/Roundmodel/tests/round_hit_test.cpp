// What a round does where its path meets something, on the round module's own code with doubles of
// the world (its segment test answers what the test sets), the object manager and mission control:
// the side filter, events, effects, blasts and kinetic damage, mission targets and the ground.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "objects/Roundmodel/bullet.h"
#include "objects/Roundmodel/gun_type_list.h"
#include "objects/module_state.h"
#include "objects/weaponlists/weapon_list_codec.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/recording_env.h"
#include "testing/recording_msn.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/recording_wld.h"
#include "testing/straight_flyer.h"

namespace {

// Two shooters are needed because the hit table fires with relation 1 from both: the round of
// kShooter then leaves the victim untouched, while that of kPlayer still hits it.
constexpr ObjectHandle kShooter = 7;
constexpr ObjectHandle kPlayer = 8;
constexpr ObjectHandle kVictim = 9;
// Given as the hit id for mission target hits and expected back unchanged in the damage report;
// here it only has to differ from the object handles above.
constexpr int32_t kTarget = 0x40000003;

// A target that keeps the energy of every kinetic hit.
class Victim final : public testkit::StraightFlyer {
public:
    // Records kinetic hits only. Blasts land in the list inherited from the flyer, so the two
    // kinds of damage can be checked apart.
    void applyHit(const double[3], const double[3], float energy, ObjectHandle attacker,
                  int weapon) override {
        kinetic.push_back(energy);
        lastAttacker = attacker;
        lastWeapon = weapon;
    }
    std::vector<float> kinetic;
    ObjectHandle lastAttacker = -1;
    int lastWeapon = 0;
};

// Starts from an all-zero record, so the two guns built with it differ only in name and explosive
// mass. The names are copied with their terminator and must fit the record's arrays.
GunRecord gun(const char* name, float explosive) {
    GunRecord g{};
    std::strcpy(g.name, name);
    g.muzzleVelocity = 500.0f;
    g.roundMass = 0.2f;
    g.explosiveMass = explosive;
    g.blastRadius = 6.0f;
    g.accuracy = 100.0f;
    // Names the [Hits] section that SetUp writes into the ini file, where the ground, water and
    // object effects are listed.
    std::strcpy(g.hitEffectSetName, "Hits");
    return g;
}

class RoundHitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order here fixes the gun indices the tests use: Solid is 0, Shell is 1, and 2 is the
        // first index outside the list.
        const GunRecord solid = gun("Solid", 0.0f), shell = gun("Shell", 0.1f);
        const std::vector<uint8_t> list = encodeGunList({&solid, &shell});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before readAll opens it.
        std::ofstream(core.dir.path() + "/Guns.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
        core.dir.write("Roundmodel.ini",
                       "[GunData]\r\nGunTypeList=Guns.dat\r\n[Hits]\r\nGroundHitEffectName=Ground\r\n"
                       "WaterHitEffectName=Water\r\nObjectHitEffectName=Object\r\n");
        ASSERT_EQ(roundGunTypes().readAll(), 1);
        pts.effectTypes = {"Ground", "Water", "Object"};
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.wld = &wld;
        s.msn = &msn;
        s.pts = &pts;
        s.snd = &snd;
        s.env = &env;
        s.status.remoteObject = 0x200;
        s.gravityVector = Vec3{0.0f, 0.0f, -9.8f};
        roundGunTypes().prepareForFlight(1, 2);
        obj.add(kVictim, &victim);
        obj.playerObject = kPlayer;
        msn.playerObject = kPlayer;
    }
    // The module state outlives the fixture, whose members are the doubles, so the interface
    // pointers stored by SetUp are cleared before those members are destroyed. The gun list is
    // freed first, while the interfaces are still set.
    void TearDown() override {
        roundGunTypes().freeAll();
        ObjectModuleState& s = objectModuleState();
        s.obj = nullptr;
        s.wld = nullptr;
        s.msn = nullptr;
        s.pts = nullptr;
        s.snd = nullptr;
        s.env = nullptr;
    }
    // One round of the gun from the shooter, stepped once into what the world answers.
    void fire(int32_t gunIndex, ObjectHandle shooter, int tracer, HitKind kind, int32_t id) {
        // Whatever segment the round asks about, the world answers with this hit. Its x of 100 is
        // as far as a velocity of 500 carries the round in the one step of 0.2.
        wld.hit = HitResult{kind, id, {100.0, 5.0, 50.0}};
        RoundCreateParams p{};
        p.gunIndex = gunIndex;
        p.position[2] = 50.0;
        p.direction[0] = 1.0f;
        p.tracer = tracer;
        p.shooter = shooter;
        Bullet round(nullptr);
        round.initObject(reinterpret_cast<const ObjectCreateParams*>(&p));
        // A fatal assertion leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_EQ(round.isActive(), 1);
        round.update(0.2f);
        // This holds for the filtered hit as well: a round that meets its own side ends there,
        // though it leaves no event, effect or damage.
        EXPECT_EQ(round.isActive(), 0);
    }

    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingMsn msn;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::RecordingEnv env;
    Victim victim;
    testkit::CoreBringup core;
};

// Each row fires one round and lists what it may leave behind. The zeros are checked as strictly
// as the values, so a hit that blasts and also strikes kinetically fails the row.
TEST_F(RoundHitTest, TheHitTable) {
    // 0.5 * 0.2 * 500 * 500 = 25000, the same for both guns as they share mass and velocity. The
    // player's row expects ten times that, 250000.
    const float kinetic = 0.5f * 0.2f * 500.0f * 500.0f;
    struct Case {
        const char* what;
        int32_t gun;
        ObjectHandle shooter;
        int tracer;
        HitKind kind;
        int32_t relation;  // of the shooter and the object hit
        int event;         // the event kind logged, 0 none
        int effects;
        size_t blasts;      // world hit events
        float hitEnergy;    // the kinetic hit on the object, 0 none
        bool targetDamage;  // msnDamageTarget
    };
    // Neighbouring rows differ in one thing, which shows the rule. Explosive mass turns the
    // kinetic hit into a blast unless the round is a tracer; a mission target logs event 5 instead
    // of 2; the explosive round on it blasts without a direct target damage call.
    const Case cases[] = {
        {"own side untouched", 0, kShooter, 0, kHitObject, 1, 0, 0, 0, 0.0f, false},
        {"the player's round is not filtered", 0, kPlayer, 0, kHitObject, 1, 2, 1, 0, 10.0f * kinetic, false},
        {"a solid round hits with its energy", 0, kShooter, 0, kHitObject, 2, 2, 1, 0, kinetic, false},
        {"an explosive round blasts", 1, kShooter, 0, kHitObject, 2, 2, 1, 1, 0.0f, false},
        {"an explosive tracer hits with its energy", 1, kShooter, 1, kHitObject, 2, 2, 1, 0, kinetic, false},
        {"a solid round on a mission target", 0, kShooter, 0, kHitMissionTarget, 2, 5, 1, 0, 0.0f, true},
        {"an explosive round on a mission target", 1, kShooter, 0, kHitMissionTarget, 2, 5, 1, 1, 0.0f,
         false},
        {"the ground", 0, kShooter, 0, kHitGround, 2, 0, 1, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message. An ASSERT below ends the whole test, so the rows
        // after a failed one do not run.
        SCOPED_TRACE(c.what);
        // The doubles collect over the whole test; without clearing, the size checks would count
        // the records of earlier rows.
        msn.events.clear();
        msn.targetDamages.clear();
        wld.hitEvents.clear();
        victim.kinetic.clear();
        victim.blasts.clear();
        pts.starts.clear();
        // Set anew for each row because the map keeps its entries: the first and third rows use
        // the same pair, with 1 and then 2.
        msn.relations[{c.shooter, kVictim}] = c.relation;
        // The ground row passes the victim's handle too, so its empty kinetic list shows that a
        // ground hit does not reach that object.
        fire(c.gun, c.shooter, c.tracer, c.kind, c.kind == kHitMissionTarget ? kTarget : kVictim);
        // Asserted rather than expected, since element 0 is read next.
        ASSERT_EQ(msn.events.size(), c.event != 0 ? 1u : 0u);
        if (c.event != 0) {
            EXPECT_EQ(msn.events[0].kind, c.event);
            EXPECT_EQ(msn.events[0].object, c.shooter);
            EXPECT_EQ(msn.events[0].value, c.gun);
        }
        EXPECT_EQ(static_cast<int>(pts.effectStarts().size()), c.effects);
        ASSERT_EQ(wld.hitEvents.size(), c.blasts);
        if (c.blasts > 0) {
            const HitEvent& e = wld.hitEvents[0];
            // The blast energy follows the explosive mass alone: 0.1 gives 4.2e6, with no share of
            // the round's speed.
            EXPECT_FLOAT_EQ(e.energy, 4.2e7f * 0.1f);
            EXPECT_EQ(e.valueA, c.gun + 0xFFFF);
            EXPECT_EQ(e.valueB, c.shooter);
            // The blast names the object struck as its source, and -1 when a mission target was
            // struck. Only in the first case does the victim also receive the blast.
            EXPECT_EQ(e.source, c.kind == kHitObject ? kVictim : -1);
            EXPECT_EQ(victim.blasts.size(), c.kind == kHitObject ? 1u : 0u);
        }
        if (c.hitEnergy > 0.0f) {
            ASSERT_EQ(victim.kinetic.size(), 1u);
            // Two percent either way, 500 on an energy of 25000.
            EXPECT_NEAR(victim.kinetic[0], c.hitEnergy, 0.02f * c.hitEnergy);
            EXPECT_EQ(victim.lastWeapon, c.gun + 0xFFFF);
        } else {
            EXPECT_TRUE(victim.kinetic.empty());
        }
        ASSERT_EQ(msn.targetDamages.size(), c.targetDamage ? 1u : 0u);
        if (c.targetDamage) {
            EXPECT_EQ(msn.targetDamages[0].target, kTarget);
            EXPECT_EQ(msn.targetDamages[0].weaponValue, c.gun + 0xFFFF);
            EXPECT_NEAR(msn.targetDamages[0].energy, kinetic, 0.02f * kinetic);
        }
    }
}

TEST_F(RoundHitTest, ARoundOfAGunNotInTheListIsInactiveAtOnce) {
    // The nearest index below the list, the first one past its two guns, and one so large that
    // scaling it by the record size overflows 32 bits.
    for (int32_t index : {-1, 2, 1 << 30}) {
        RoundCreateParams p{};
        p.gunIndex = index;
        Bullet round(nullptr);
        round.initObject(reinterpret_cast<const ObjectCreateParams*>(&p));
        EXPECT_EQ(round.isActive(), 0);
    }
    Bullet none(nullptr);
    // A null parameter pointer must end the same way as a bad index, with an inactive round.
    none.initObject(nullptr);
    EXPECT_EQ(none.isActive(), 0);
}

TEST_F(RoundHitTest, ABadBallisticTableIsLoggedAndLeavesTheRoundsWithoutDrag) {
    struct Case {
        const char* what;
        int32_t count;
        float step;
        const char* line;
    };
    // The step of -2.5 appears as -2 in the expected line because conversion to an integer drops
    // the fraction towards zero.
    const Case cases[] = {
        {"a count of 0", 0, 0.1f, "Table size 0 is less than zero!"},
        {"a negative step, logged as an integer", 3, -2.5f, "Delta-X -2 is less than zero!"},
        {"values cut short", 3, 0.1f, "Error while reading table 1D!"},
    };
    core.dir.write("Roundmodel.ini", "[GunData]\r\nGunTypeList=Guns.dat\r\nBallisticData=Ballistic.dat\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallisticTable t;
        t.step = c.step;
        t.values = {0.2f, 0.3f, 0.4f};
        std::vector<uint8_t> bytes = encodeBallisticTable(t);
        // Written over the first four bytes after encoding, so that the count in the file can
        // disagree with the three values behind it.
        std::memcpy(bytes.data(), &c.count, 4);
        // Takes half of the last four-byte value away. Every row is cut, but a bad count or step
        // is logged with its own line; only the last row expects the read error.
        bytes.resize(bytes.size() - 2);
        std::ofstream(core.dir.path() + "/Ballistic.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        roundGunTypes().reload();
        EXPECT_TRUE(core.log.contains(c.line));
        EXPECT_EQ(roundGunTypes().dragTable().count, 0);
        // The two guns must survive a bad table: only the drag data is dropped.
        EXPECT_EQ(roundGunTypes().count(), 2);
    }
    // With the file gone but still named in the ini, the reload takes the path of a table that
    // cannot be opened.
    std::remove((core.dir.path() + "/Ballistic.dat").c_str());
    roundGunTypes().reload();
    EXPECT_TRUE(core.log.contains("Unable to open ballistic data file Ballistic.dat!"));
}

}  // namespace
