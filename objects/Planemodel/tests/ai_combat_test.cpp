// The AI pilot in air combat on test hosts: the choice of the air-combat action, the attacks'
// bursts, releases and aim assist, the pursuits, the defensive and recovery manoeuvres, and the
// log line of each action begun. Targets are straight flyers; chances come from scripted draws
// (a draw of 0.25 is 25 out of 100: chance(p) holds for p of 25 and more).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/Planemodel/pilot/combat/combat_parts.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/pilot_host.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/creator_link.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"
#include "testing/straight_flyer.h"
#include "testing/terrain_double.h"

namespace planetest {
namespace {

// Unit gains (no rate terms) and skill rows whose angles the cases below rely on.
const char* const kCombatSettings =
    "[AIData]\nAileronDeltaRoll=1\nAileronRollRate=0\nElevatorDeltaPitch=1\nElevatorPitchRate=0\n"
    "ThrottleDeltaSpeed=0.02\nThrottleVelocity=0\nDeltaSpeedForAfterburner=50\nDeltaSpeedForAirbrakes=-30\n"
    "PitchForThrottle=0\nMaxPitchForAltitude=20\nMinPitchForAltitude=-20\nPitchForAltitude=0.002\n"
    "PitchForVerticalVelocity=0\nRollForHeading=1\nRollForHeadingRate=0\nMaxRollForHeading=70\n"
    "PitchForRoll=0\n"
    "[DogfightNovice]\nLookoutAngle=90\nDefensiveAngle=30\nCannonFireAngle=5\nRQIRMFireAngle=10\n"
    "ASIRMFireAngle=20\nRHMFireAngle=20\nSafeAltitude=500\n"
    "[DogfightGreen]\nLookoutAngle=90\nDefensiveAngle=30\nCannonFireAngle=5\nRQIRMFireAngle=10\n"
    "ASIRMFireAngle=20\nRHMFireAngle=20\n"
    "[DogfightRegular]\nLookoutAngle=120\nDefensiveAngle=30\nCannonFireAngle=5\nRQIRMFireAngle=10\n"
    "ASIRMFireAngle=20\nRHMFireAngle=20\nSafeAltitude=500\nChanceDefensiveTurn=50\nChanceBreakTurn=50\n"
    "ChanceHardTurn=50\nChanceTurnDirection=100\n"
    "[DogfightVeteran]\nLookoutAngle=120\nDefensiveAngle=30\nCannonFireAngle=5\nRQIRMFireAngle=10\n"
    "ASIRMFireAngle=20\nRHMFireAngle=20\n"
    "[DogfightAce]\nLookoutAngle=150\nDefensiveAngle=30\nCannonFireAngle=5\nRQIRMFireAngle=10\n"
    "ASIRMFireAngle=20\nRHMFireAngle=20\n"
    "[LevelBombAI]\nReleaseAlt=1000\nReleaseCount=4\nReleaseInterval=0.2\nPullOutRange=500\n"
    "SecondPassRange=6000\n"
    "[DiveBombAI]\nRollInRange=2000\nRollInAlt=2000\nPullOutRange=1000\nSecondPassRange=2500\n"
    "SecondPassAlt=2500\nReleaseAlt=800\nReleaseCount=3\nReleaseInterval=0.2\n"
    "[RocketAttackAI]\nRollInRange=3500\nRollInAlt=1200\nPullOutRange=800\nReleaseRange=1800\n"
    "ReleaseCount=4\nReleaseInterval=0.15\n"
    "[StrafeAI]\nRollInRange=2500\nRollInAlt=600\nPullOutRange=500\nPullOutAlt=150\nReleaseRange=1000\n";

// A pilot (host 0 at (kX, kY), facing +y at 2000 m) and an air target.
class AICombatTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        moduleGlobals().rnd = &rnd;
        obj.groups["AircraftGroup"] = 1;
        obj.groups["LandfixtureGroup"] = 2;
        obj.statusFlags["GROUND"] = 0x100;
        std::string settings = jetSettings(kCombatSettings);
        settings.replace(settings.find("[AIData]"), 8, "[JetAIData]");
        write("Planemodel.ini", settings);
        write("Options.ini", "[GameplayOptions]\nFlightModel=1\nTargeting=1\n");
        writeType("Jet", jetData(), mainText());
        ASSERT_EQ(aircraftModuleType().attach(), 1);
        started = true;
        ASSERT_EQ(aircraftModuleType().load(), 1);
        air = objectModuleState().status.air;
        ASSERT_NE(air, 0u);
    }
    void TearDown() override {
        moduleGlobals().rnd = nullptr;
        AircraftTest::TearDown();
    }
    // The pilot at a skill level, with fuel, the weapon bits and a speed.
    PilotHost& pilot(int32_t level, int32_t weapons, float speed = 200.0f) {
        link = std::make_unique<SkillLink>(level);
        h.state.creator = link.get();
        h.type.flightControl.cornerSpeed = 150.0f;
        h.type.flightControl.stallSpeed = 50.0f;
        h.type.flightControl.maxSpeedSL = 300.0f;
        h.flight.fuelTotal = 1000.0f;
        h.flight.weaponState = weapons;
        h.state.forwardSpeed = speed;
        h.body.worldVelocity = Vec3{0.0f, speed, 0.0f};
        obj.add(objectHandleMake(3, 0), &h);
        h.start(nullptr);
        return h;
    }
    // The target at an offset, heading (radians from +y towards +x) and speed.
    testkit::StraightFlyer& target(double x, double y, double z, float heading, float speed) {
        t.position = DVec3{kX + x, kY + y, 2000.0 + z};
        const float s = std::sin(heading), c = std::cos(heading);
        t.orientation = Matrix3{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
        t.velocity = Vec3{s * speed, c * speed, 0.0f};
        t.forwardSpeed = speed;
        t.setObjectFlags(air);
        obj.add(kTarget, &t);
        return t;
    }

    static constexpr ObjectHandle kTarget = objectHandleMake(1, 0);
    testkit::ScriptedRnd rnd{0.25f};
    PilotHost h;
    testkit::StraightFlyer t;
    std::unique_ptr<SkillLink> link;
    ObjectFlags air = 0;
};

TEST_F(AICombatTest, TheChoiceFollowsRangeAspectWeaponsAndState) {
    const float behind = 0.0f, headOn = 3.14159265f;
    const struct {
        const char* what;
        int32_t level, weapons;
        double y;
        float heading, speed, load;
        float fuel;
        int damage;
        int16_t assigned;
        int32_t action;
    } cases[] = {
        {"far, radar missiles", 2, 0x21, 5000.0, behind, 150.0f, 1.0f, 1000.0f, 0, 0, kActionRhmAttack},
        {"far, slower target", 2, 0x1, 5000.0, behind, 150.0f, 1.0f, 1000.0f, 0, 0, kActionLeadPursuit},
        {"far, low fuel: an extension flown level", 2, 0x1, 5000.0, behind, 150.0f, 1.0f, 5.0f, 0, 0,
         kActionLevelFlight},
        {"near, behind, gun", 2, 0x1, 1000.0, behind, 200.0f, 1.0f, 1000.0f, 0, 0, kActionGunAttack},
        {"near, gun out of range: lag pursuit", 2, 0x1, 1600.0, behind, 200.0f, 1.0f, 1000.0f, 0, 0,
         kActionLagPursuit},
        {"rear-aspect missile beyond R", 2, 0x9, 1300.0, behind, 200.0f, 1.0f, 1000.0f, 0, 0,
         kActionRqIrmAttack},
        {"rear-aspect missile: R = 1400 m at 3 g", 2, 0x9, 1300.0, behind, 200.0f, 3.0f, 1000.0f, 0, 0,
         kActionGunAttack},
        {"rear-aspect missile head-on: the gun", 2, 0x9, 1300.0, headOn, 200.0f, 1.0f, 1000.0f, 0, 0,
         kActionGunAttack},
        {"all-aspect missile head-on", 2, 0x11, 1300.0, headOn, 200.0f, 1.0f, 1000.0f, 0, 0,
         kActionAsIrmAttack},
        {"rockets within 2000 m", 2, 0x2, 1800.0, behind, 200.0f, 1.0f, 1000.0f, 0, 0,
         kActionAtaRocketAttack},
        {"assigned: attacks though damaged", 2, 0x1, 1000.0, behind, 200.0f, 1.0f, 1000.0f, 3, 1,
         kActionGunAttack},
        {"damaged: defends (a defensive turn)", 2, 0x1, 1000.0, headOn, 200.0f, 1.0f, 1000.0f, 3, 0,
         kActionDefensiveTurn},
        {"no air weapon: defends", 2, 0x0, 1000.0, headOn, 200.0f, 1.0f, 1000.0f, 0, 0, kActionDefensiveTurn},
    };
    for (const auto& c : cases) {
        pilot(c.level, c.weapons);
        h.flight.fuelTotal = c.fuel;
        h.state.damageState = c.damage;
        h.pilot.targetAssigned = c.assigned;
        target(0.0, c.y, 0.0, c.heading, c.speed);
        t.floatValues[14] = c.load;
        // An extension has no manoeuvre of its own: its start answers 0 and the pilot flies level,
        // which ends the engagement until the next decision.
        const bool flown = c.action != kActionLevelFlight;
        EXPECT_EQ(h.pilot.attackAirTarget(kTarget, 0, 1) != 0, flown) << c.what;
        EXPECT_EQ(h.pilot.action(), c.action) << c.what;
        EXPECT_EQ(h.pilot.engaged, flown ? 1 : 0) << c.what;
        EXPECT_EQ(h.pilot.holdAction(), flown ? 1 : 0) << c.what;
        EXPECT_EQ(h.pilot.getTargetID(), kTarget) << c.what;
    }
}

TEST_F(AICombatTest, NoviceAttacksWithATwentySixPercentDrawAndAnAceAlways) {
    // Ahead, beyond gun range, flying the same way: chance(A) alone decides.
    const struct {
        int32_t level;
        float draw;
        int32_t action;
    } cases[] = {
        {0, 0.25f, kActionLagPursuit},   // 25 <= A = 25
        {0, 0.26f, kActionLevelFlight},  // defends, but sees nothing to turn from (all chances 0)
        {4, 0.99f, kActionLagPursuit},   // A = 125
    };
    for (const auto& c : cases) {
        pilot(c.level, 0x1);
        target(0.0, 1600.0, 0.0, 0.0f, 200.0f);
        rnd.script.clear();
        rnd.whenEmpty = c.draw;
        h.pilot.attackAirTarget(kTarget, 0, 1);
        EXPECT_EQ(h.pilot.action(), c.action) << c.level << " " << c.draw;
    }
}

TEST_F(AICombatTest, AVanishedOrDisabledTargetEndsTheEngagement) {
    pilot(2, 0x1);
    target(0.0, 1000.0, 0.0, 0.0f, 200.0f);
    ASSERT_NE(h.pilot.attackAirTarget(kTarget, 1, 1), 0);
    t.damageState = 3;
    EXPECT_EQ(h.pilot.attackAirTarget(kNoObject, 1, 1), 1) << "level flight begun";
    EXPECT_EQ(h.pilot.action(), kActionLevelFlight);
    EXPECT_EQ(h.pilot.engaged, 0);
    EXPECT_EQ(h.pilot.holdAction(), 0);
    EXPECT_EQ(h.pilot.getTargetID(), kNoObject);

    // While rolling over the top nothing changes.
    target(0.0, 1000.0, 0.0, 0.0f, 200.0f);
    t.damageState = 0;
    h.flight.heightAboveGround = 2000.0f;
    ASSERT_EQ(h.pilot.beginAction(kActionInvertRoll, nullptr), 1);
    EXPECT_EQ(h.pilot.attackAirTarget(kTarget, 1, 1), 1);
    EXPECT_EQ(h.pilot.action(), kActionInvertRoll);
    EXPECT_EQ(h.pilot.getTargetID(), kNoObject);
}

TEST_F(AICombatTest, RadioCallsOfEngagingAndOfTheThreatBehind) {
    // A threat straight behind, beyond the Regular's lookout (120 degrees): only the call of the
    // engagement, once; none for a pilot hostile to the player.
    auto radioCalls = [this]() { return std::count(msn.calls.begin(), msn.calls.end(), "msnRadioCall"); };
    const struct {
        int32_t relation;
        long first, second;
    } cases[] = {{1, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        pilot(2, 0x0);
        msn.relationsToPlayer[h.getObjectID()] = c.relation;
        target(0.0, -1000.0, 0.0, 0.0f, 200.0f);
        msn.calls.clear();
        h.pilot.attackAirTarget(kTarget, 0, 1);
        EXPECT_EQ(radioCalls(), c.first) << c.relation;
        msn.calls.clear();
        h.pilot.attackAirTarget(kNoObject, 0, 1);
        EXPECT_EQ(radioCalls(), c.second) << c.relation;
    }
}

TEST_F(AICombatTest, GunBurstsByRangeAndSkill) {
    const struct {
        int32_t level;
        double range;
        bool fires;
        float share;
    } cases[] = {
        {1, 600.0, true, 0.25f},  {1, 400.0, true, 0.5f},  {0, 600.0, true, 0.5f},
        {4, 1050.0, false, 0.0f}, {4, 950.0, true, 0.25f},
    };
    for (const auto& c : cases) {
        pilot(c.level, 0x1);
        target(0.0, c.range, 0.0, 0.0f, 200.0f);
        h.pilot.attackAirTarget(kTarget, 1, 1);
        ASSERT_EQ(h.pilot.action(), kActionGunAttack) << c.range;
        h.pilot.runAction();
        EXPECT_EQ(h.controls[kInputGunTrigger] == 1.0f, c.fires) << c.level << " " << c.range;
        if (!c.fires) continue;
        EXPECT_FLOAT_EQ(h.pilot.burstShare, c.share) << c.level << " " << c.range;
        // The burst ends once its share has passed, and no second one follows in this start.
        int steps = 0;
        while (h.controls[kInputGunTrigger] == 1.0f && steps < 20) {
            h.pilot.runAction();
            ++steps;
        }
        // Held for the share, ended in the step that passes it (0.1 s steps).
        EXPECT_GE(steps, static_cast<int>(std::lround(c.share / 0.1f))) << c.range;
        EXPECT_LE(steps, static_cast<int>(std::lround(c.share / 0.1f)) + 1) << c.range;
        for (int i = 0; i < 5; ++i) h.pilot.runAction();
        EXPECT_EQ(h.controls[kInputGunTrigger], 0.0f);
    }
}

TEST_F(AICombatTest, TheGunAttackBanksByHalfTheHeadingDifferenceToTheTarget) {
    // A target 800 m dead ahead at the pilot's height, wings level: the bank term is half the
    // wrapped heading difference times RollForHeading (1) times 0.5, to the side the difference
    // falls on, head-on too (0.78 rad either side of 180 degrees); a target crossing at 120 degrees
    // banks the pilot a quarter of 60 degrees more than one crossing at 60 (their aim lines differ
    // by the lead, closing and opening).
    auto rollInput = [&](float heading) {
        pilot(4, 0x1);
        target(0.0, 800.0, 0.0, heading * kDeg, 200.0f).angles = Vec3{0.0f, heading * kDeg, 0.0f};
        h.pilot.setTarget(kTarget);
        h.pilot.beginAction(kActionGunAttack, nullptr);
        h.pilot.runGunAttack();
        return h.controls[kInputRoll];
    };
    const struct {
        float heading, roll;
    } cases[] = {{179.0f, 0.25f * 179.0f * kDeg}, {-179.0f, -0.25f * 179.0f * kDeg}};
    for (const auto& c : cases) EXPECT_NEAR(rollInput(c.heading), c.roll, 0.02f) << c.heading;
    EXPECT_NEAR(rollInput(120.0f) - rollInput(60.0f), 0.25f * 60.0f * kDeg, 0.05f);
    EXPECT_NEAR(rollInput(-120.0f) - rollInput(-60.0f), -0.25f * 60.0f * kDeg, 0.05f);
}

TEST_F(AICombatTest, GunAimAssistNudgesTheNoseByRangeAndLeavesItsFlightPath) {
    // A still target 20 degrees right of the nose, or 160 degrees (behind): the heading moves by the
    // limit r of one 0.1 s step while the target is within 1,400 m; the velocity keeps its direction.
    const struct {
        double range;
        float bearing;
        float most;
    } cases[] = {{1399.0, 20.0f, 0.005f * (1.0f - 1399.0f * 1399.0f / 1960000.0f)},
                 {100.0, 20.0f, 0.005f * (1.0f - 0.0051f)},
                 {500.0, 160.0f, 0.005f * (1.0f - 250000.0f / 1960000.0f)},
                 {1500.0, 20.0f, 0.0f}};
    for (const auto& c : cases) {
        pilot(2, 0x1);
        target(c.range * std::sin(c.bearing * kDeg), c.range * std::cos(c.bearing * kDeg), 0.0, 0.0f, 0.0f);
        h.pilot.setTarget(kTarget);
        h.pilot.beginAction(kActionGunAttack, nullptr);
        const float before = h.body.angles.y;
        h.pilot.runGunAttack();
        EXPECT_NEAR(h.body.angles.y - before, c.most, 2e-5f) << c.range;
        const Vec3& v = h.body.worldVelocity;
        EXPECT_NEAR(std::atan2(v.x, v.y), 0.0f, 1e-6f) << c.range;
        EXPECT_NEAR(vecLength(v), 200.0f, 1e-3f) << c.range;
    }
}

TEST_F(AICombatTest, LagPursuitClosesOnATargetAheadByItsRangeNotItsSquare) {
    // A target straight ahead at the pilot's speed: the demand is 200 + 0.0002 x range x 200 m/s, so
    // the throttle (from 0, 0.02 a m/s) opens by the range; taking the aim point's distance in metres
    // for the cosine asked for full power at every range.
    const struct {
        double range;
        float throttle;
    } cases[] = {{500.0, 0.4f}, {700.0, 0.56f}};
    for (const auto& c : cases) {
        pilot(2, 0x1);
        target(0.0, c.range, 0.0, 0.0f, 200.0f);
        h.pilot.setTarget(kTarget);
        h.pilot.beginAction(kActionLagPursuit, nullptr);
        h.pilot.desiredSpeed = 200.0f;
        h.controls[kInputThrottle] = 0.0f;
        h.pilot.runAction();
        EXPECT_NEAR(h.controls[kInputThrottle], c.throttle, 1e-3f) << c.range;
    }
}

TEST_F(AICombatTest, MissileReleasesByTimerAndNeverAThird) {
    const struct {
        int32_t level;
        float second;  // seconds from the first release to the second
    } cases[] = {{3, 5.0f}, {2, 20.0f}};
    for (const auto& c : cases) {
        pilot(c.level, 0x9);
        target(0.0, 1600.0, 0.0, 0.0f, 200.0f);
        h.pilot.attackAirTarget(kTarget, 1, 1);
        ASSERT_EQ(h.pilot.action(), kActionRqIrmAttack);
        EXPECT_TRUE(h.sent(5)) << "the rear-aspect station is selected";
        std::vector<float> releases;
        for (int step = 0; step < 600; ++step) {
            t.position = DVec3{kX, kY + 1600.0, 2000.0};
            h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
            h.pilot.runAction();
            if ((h.flight.flags & kFlightReleaseStore) != 0) {
                releases.push_back(step * 0.1f);
                h.flight.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
                h.pilot.handleRequest(34, -1, nullptr);  // the missile reports its launch
            }
        }
        ASSERT_EQ(releases.size(), 2u) << c.level;
        EXPECT_FLOAT_EQ(releases[0], 0.0f) << "as soon as the cone test passes";
        EXPECT_NEAR(releases[1] - releases[0], c.second, 0.11f) << c.level;
    }
}

TEST_F(AICombatTest, RocketsRippleWhileTheTargetStaysOnTheAxis) {
    pilot(2, 0x2);
    target(0.0, 1000.0, 0.0, 0.0f, 200.0f);
    h.pilot.attackAirTarget(kTarget, 1, 1);
    ASSERT_EQ(h.pilot.action(), kActionAtaRocketAttack);
    EXPECT_TRUE(h.sent(9));
    h.state.stepTime = 0.02f;
    int released = 0;
    for (int step = 0; step < 50; ++step) {  // 1 s
        t.position = DVec3{kX, kY + 1000.0, 2000.0};
        h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
        h.pilot.runAction();
        if ((h.flight.flags & kFlightReleaseStore) != 0) ++released;
        h.flight.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
    }
    EXPECT_NEAR(released, 17, 1) << "one every 0.05 s counted in 0.02 s steps";
    EXPECT_EQ(h.controls[kInputYaw], 0.0f);
    // 5 degrees off the axis (Regular: 1.5 degrees): nothing.
    released = 0;
    for (int step = 0; step < 50; ++step) {
        t.position = DVec3{kX + 1000.0 * std::tan(5.0 * kDeg), kY + 1000.0, 2000.0};
        h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
        h.pilot.runAction();
        if ((h.flight.flags & kFlightReleaseStore) != 0) ++released;
    }
    EXPECT_EQ(released, 0);
}

TEST_F(AICombatTest, PursuitsOverTheTopAndAClosingSpeedOfZero) {
    // The target 1200 m above, the nose 50 degrees above the line to it: over the top.
    pilot(2, 0x1);
    target(-200.0, 4000.0, 1200.0, 0.0f, 0.0f);
    h.pilot.attackAirTarget(kTarget, 1, 1);
    ASSERT_EQ(h.pilot.action(), kActionLeadPursuit) << "far and faster than the target";
    // The line to the aim point: 100 m above the target for a Regular, over the fast distance estimate.
    const float line = std::atan2(1300.0f, 0.96f * 4000.0f + 0.4f * 200.0f);
    h.body.setAngles(Vec3{line + 50.0f * kDeg, 0.0f, 0.0f});
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionInvertRoll);
    EXPECT_LT(h.pilot.desiredRoll, 0.0f) << "the bearing: to the left";

    // Lead pursuit of a target that stands still with the pilot's axis across it: t is the cap.
    pilot(2, 0x1);
    target(0.0, 5000.0, 0.0, 1.5707964f, 0.0f);
    h.body.worldVelocity = Vec3{0.0f, 0.0f, 0.0f};
    h.pilot.beginAction(kActionLeadPursuit, nullptr);
    h.pilot.runAction();
    EXPECT_TRUE(std::isfinite(h.controls[kInputPitch]));
    EXPECT_TRUE(std::isfinite(h.controls[kInputRoll]));
}

TEST_F(AICombatTest, DefensiveTurnPullsByTheThreatsAngleFromTheCanopy) {
    // The threat behind (y < 0): a = atan2(x, z).
    const struct {
        float a;
        float pitch;
    } cases[] = {{0.0f, -1.0f}, {0.5f, -0.7f}, {1.2f, -0.2f}};
    for (const auto& c : cases) {
        pilot(2, 0x0);
        target(2000.0 * std::sin(c.a) * 0.1, -2000.0, 2000.0 * std::cos(c.a) * 0.1, 0.0f, 200.0f);
        // Exactly a off the canopy, the threat just behind the wing line.
        t.position = DVec3{kX + 100.0 * std::sin(c.a), kY - 1.0, 2000.0 + 100.0 * std::cos(c.a)};
        h.pilot.beginAction(kActionDefensiveTurn, nullptr);
        h.pilot.setTarget(kTarget);
        h.pilot.runAction();
        EXPECT_NEAR(h.controls[kInputPitch], c.pitch, 1e-3f) << c.a;
    }
    // Without a target: level flight.
    h.pilot.clearTarget();
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionLevelFlight);
}

// A combat leader: a straight flyer with an order part that names its two targets and rates targets
// from a table.
class Leader final : public testkit::StraightFlyer, public testkit::IdleOrderPart {
public:
    int getInterface(int32_t kind, void** out) override {
        if (out != nullptr && kind == kInterfaceAIOrder) {
            *out = static_cast<AIOrderPart*>(this);
            return 1;
        }
        return StraightFlyer::getInterface(kind, out);
    }
    ObjectHandle getTargetID() override { return first; }
    ObjectHandle getSecondTargetID() override { return second; }
    int32_t scoreTargetByID(ObjectHandle id) override { return scores.count(id) != 0 ? scores[id] : 0; }
    ObjectHandle first = kNoObject;
    ObjectHandle second = kNoObject;
    std::map<ObjectHandle, int32_t> scores;
};

TEST_F(AICombatTest, TheCoverTargetIsTheOneTheLeaderRatesHighestAndAnAircraft) {
    constexpr ObjectHandle kLeader = objectHandleMake(4, 0), kThreat = objectHandleMake(5, 0),
                           kAhead = objectHandleMake(6, 0);
    Leader leader;
    testkit::StraightFlyer threat, ahead;
    leader.position = DVec3{kX, kY + 500.0, 2000.0};
    leader.orientation = Matrix3{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    leader.setObjectFlags(air);
    threat.position = DVec3{kX, kY - 1000.0, 2000.0};
    threat.setObjectFlags(air);
    ahead.setObjectFlags(air);
    obj.add(kLeader, &leader);
    obj.add(kThreat, &threat);
    obj.add(kAhead, &ahead);
    leader.second = kThreat;
    leader.first = kAhead;
    const struct {
        double aheadY;  // the leader's target, ahead of the leader (+) or behind it (-)
        int32_t threat, first, own;
        bool ownAir;
        ObjectHandle expected;
        const char* why;
    } cases[] = {
        {3000.0, 50, 60, 40, true, kAhead, "the leader's target ahead rates highest"},
        {-3000.0, 50, 60, 40, true, kThreat, "behind the leader its target does not count"},
        {3000.0, 50, 60, 60, true, kTarget, "the own target when no other rates higher"},
        {3000.0, 70, 60, 40, true, kThreat, "the leader's threat"},
        {3000.0, 0, 0, 0, false, kNoObject, "the choice is no aircraft"},
    };
    for (const auto& c : cases) {
        pilot(2, 0x1);
        target(0.0, 2000.0, 0.0, 0.0f, 200.0f);
        if (!c.ownAir) t.setObjectFlags(0);
        h.pilot.setTarget(kTarget);
        ahead.position = DVec3{kX, kY + 500.0 + c.aheadY, 2000.0};
        leader.scores = {{kThreat, c.threat}, {kAhead, c.first}, {kTarget, c.own}};
        EXPECT_EQ(h.pilot.chooseCoverTarget(&leader), c.expected) << c.why;
    }
    EXPECT_EQ(h.pilot.chooseCoverTarget(&threat), kNoObject) << "a leader without an order part";
    EXPECT_EQ(h.pilot.chooseCoverTarget(nullptr), kNoObject);
}

TEST_F(AICombatTest, CombatFormationTrailsTheLeaderHigherWithSkillAndEndsWithIt) {
    Leader leader;
    leader.setObjectFlags(air);
    obj.add(objectHandleMake(4, 0), &leader);
    // The leader 2 km ahead, level, faster than the wingman: the wingman opens the throttle; an Ace
    // aims higher than a Novice (the aim point is raised 100 m a skill level above 1).
    float pitch[2] = {};
    const int32_t levels[2] = {0, 4};
    for (int i = 0; i < 2; ++i) {
        pilot(levels[i], 0x1, 150.0f);
        leader.position = DVec3{kX, kY + 2000.0, 2000.0};
        leader.velocity = Vec3{0.0f, 250.0f, 0.0f};
        h.pilot.combatLeader = &leader;
        ASSERT_EQ(h.pilot.beginAction(kActionCombatFormation, nullptr), 1);
        h.controls[kInputThrottle] = 0.5f;
        h.pilot.runAction();
        EXPECT_EQ(h.pilot.action(), kActionCombatFormation);
        EXPECT_GT(h.controls[kInputThrottle], 0.5f) << levels[i];
        pitch[i] = h.controls[kInputPitch];
    }
    EXPECT_NE(pitch[0], pitch[1]);
    EXPECT_GT(std::fabs(pitch[1]), std::fabs(pitch[0])) << "the Ace pulls up more towards its higher aim";
    // A disabled leader ends it: level flight without a route source.
    leader.damageState = 3;
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionLevelFlight);
}

TEST_F(AICombatTest, AThreatIsTakenOnByTheReactAndTheEngageChances) {
    // Head-on 1000 m ahead: the threat and the target both rate 50 (plus the range term for the
    // target), so a draw of 50 passes and 60 fails.
    Leader leader;
    leader.setObjectFlags(air);
    leader.first = kTarget;
    constexpr ObjectHandle kLeader = objectHandleMake(4, 0);
    obj.add(kLeader, &leader);
    const struct {
        int32_t engageAllowed;
        std::vector<float> draws;
        bool leaderHasIt;
        bool attacked;
        const char* why;
    } cases[] = {
        {0, {0.6f}, false, false, "the react roll fails"},
        {0, {0.5f, 0.5f}, false, true, "both rolls pass"},
        {1, {0.5f}, false, true, "allowed to engage: the engage roll alone"},
        {1, {0.0f}, true, false, "the leader's own target is left to it"},
    };
    for (const auto& c : cases) {
        pilot(2, 0x1);
        target(0.0, 1000.0, 0.0, 3.14159265f, 200.0f);
        if (c.leaderHasIt) h.pilot.setWaypointSource(kLeader);
        h.pilot.engageAllowed = c.engageAllowed;
        h.pilot.setSecondTarget(kTarget);
        ASSERT_EQ(h.pilot.getSecondTargetID(), kTarget);
        rnd.script.assign(c.draws.begin(), c.draws.end());
        rnd.whenEmpty = 0.99f;
        const int result = h.pilot.respondToThreat();
        EXPECT_EQ(result != 0, c.attacked) << c.why;
        EXPECT_EQ(h.pilot.getSecondTargetID(), c.attacked ? kNoObject : kTarget) << c.why;
        EXPECT_EQ(h.pilot.getTargetID(), c.attacked ? kTarget : kNoObject) << c.why;
    }
}

TEST_F(AICombatTest, InvertRollStallRecoveryAndGroundAvoidance) {
    pilot(2, 0x1);
    // Over the top to the left: rolls to -162 degrees and pulls only past -90.
    h.pilot.desiredRoll = -0.3f;
    h.pilot.desiredPitch = -0.5f;
    h.pilot.beginAction(kActionWaypoint, nullptr);
    ASSERT_EQ(h.pilot.beginAction(kActionInvertRoll, nullptr), 1);
    h.pilot.desiredRoll = -0.3f;
    h.pilot.desiredPitch = -0.5f;
    const struct {
        float roll;
        float pitchInput;
    } rolls[] = {{-60.0f * kDeg, 0.0f}, {-120.0f * kDeg, -(120.0f - 90.0f) * kDeg}};
    for (const auto& r : rolls) {
        h.body.setAngles(Vec3{0.0f, 0.0f, r.roll});
        h.pilot.runAction();
        EXPECT_NEAR(h.controls[kInputRoll], std::fmax(-1.0f, -2.8274333f - r.roll), 1e-5f);
        EXPECT_NEAR(h.controls[kInputPitch], r.pitchInput, 1e-5f) << r.roll;
    }
    // The nose 5 degrees below the wanted pitch while inverted: back to what it flew before.
    h.body.setAngles(Vec3{-0.6f, 0.0f, -2.5f});
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionLevelFlight) << "the route needs a group: level flight";
    // A roll that has carried the aircraft below the 1,000 m it may begin at hands back at once, still
    // upright and short of its pitch: the attack it steepened goes on to its own break-off.
    h.flight.heightAboveGround = 2000.0f;
    h.pilot.beginAction(kActionGunAttack, nullptr);
    h.pilot.desiredPitch = -0.5f;
    h.pilot.desiredRoll = 0.3f;
    ASSERT_EQ(h.pilot.beginAction(kActionInvertRoll, nullptr), 1);
    h.body.setAngles(Vec3{-0.2f, 0.0f, 0.5f});
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionInvertRoll) << "above 1,000 m it rolls on";
    h.flight.heightAboveGround = 990.0f;
    h.pilot.runAction();
    EXPECT_EQ(h.pilot.action(), kActionGunAttack) << "below 1,000 m the attack resumes";
    EXPECT_EQ(h.pilot.resumeAction, kActionInvertRoll);

    // Stall recovery: never pulls; ends only when unstalled and faster than the stall speed.
    h.pilot.beginAction(kActionGunAttack, nullptr);
    h.flight.stallFraction = 1.0f;
    h.pilot.checkStall();
    ASSERT_EQ(h.pilot.action(), kActionStallRecovery);
    EXPECT_EQ(h.pilot.resumeAction, kActionGunAttack);
    const struct {
        float pitch, stall, speed;
        float pitchInput;
        int32_t action;
    } stalls[] = {
        {-0.3f, 1.0f, 200.0f, 0.0f, kActionStallRecovery},                  // nose below: no input
        {0.5f, 0.0f, 40.0f, -(-0.17453292f - 0.5f), kActionStallRecovery},  // pushes; too slow
        {0.0f, 0.0f, 60.0f, 0.17453292f, kActionGunAttack},                 // back to the interrupted action
    };
    for (const auto& s : stalls) {
        h.body.setAngles(Vec3{s.pitch, 0.0f, 0.0f});
        h.flight.stallFraction = s.stall;
        h.state.forwardSpeed = s.speed;
        h.pilot.runAction();
        if (s.action == kActionStallRecovery) {
            EXPECT_NEAR(h.controls[kInputPitch], s.pitchInput, 1e-5f);
        }
        EXPECT_EQ(h.pilot.action(), s.action) << s.pitch;
    }

    // Ground avoidance in a 70 degree bank waits for the wings to come below 57 degrees.
    h.state.forwardSpeed = 200.0f;
    h.pilot.beginAction(kActionAvoidGround, nullptr);
    ASSERT_EQ(h.pilot.action(), kActionAvoidGround);
    const struct {
        float roll;
        bool pulls;
    } banks[] = {{70.0f * kDeg, false}, {50.0f * kDeg, true}};
    for (const auto& b : banks) {
        h.body.setAngles(Vec3{0.0f, 0.0f, b.roll});
        h.pilot.runAction();
        EXPECT_EQ(h.controls[kInputPitch] < 0.0f, b.pulls) << b.roll;
    }
}

TEST_F(AICombatTest, AvoidingRisingGroundClimbsAboveItsSlope) {
    pilot(2, 0x1);
    // The fixture's terrain: a slope rising 100 m over the 400 m flown in one 2 s interval.
    const testkit::FakeTerrain::HeightFn flat = terrain.height;
    terrain.height = [](double, double y) { return static_cast<float>((y - kY) * 0.25); };
    h.body.worldVelocity = Vec3{0.0f, 200.0f, 0.0f};
    ASSERT_EQ(h.pilot.beginAction(kActionAvoidGround, nullptr), 1);
    EXPECT_NEAR(h.pilot.desiredPitch, std::atan2(100.0f, 400.0f) + 15.0f * kDeg, 1e-4f);
    terrain.height = flat;
    h.pilot.beginAction(kActionAvoidGround, nullptr);
    EXPECT_NEAR(h.pilot.desiredPitch, 15.0f * kDeg, 1e-6f);

    // Disabled: the fall of a destroyed aircraft, 30 degrees down and 5 to 25 degrees of bank.
    h.state.damageState = 3;
    rnd.script = {0.5f};
    h.pilot.beginAction(kActionAvoidGround, nullptr);
    EXPECT_NEAR(h.pilot.desiredPitch, -0.5235988f, 1e-6f);
    EXPECT_NEAR(std::fabs(h.pilot.desiredRoll), 15.0f * kDeg, 1e-5f);
}

TEST_F(AICombatTest, AvoidingTheGroundAndFallingStopTheSensorAndDropTheTarget) {
    struct Case {
        const char* what;
        int32_t action;
        int damage;
        bool player;
        int32_t mode;  // the sensor's mode after the start
        bool targetKept;
    } cases[] = {
        {"ground avoidance", kActionAvoidGround, 0, false, kSensorModeNotStarted, false},
        {"ground avoidance of a disabled aircraft", kActionAvoidGround, 3, false, kSensorModeNotStarted,
         false},
        {"the player's aircraft", kActionAvoidGround, 0, true, kSensorModeStandby, true},
        {"destroyed", kActionDestroyed, 4, false, kSensorModeNotStarted, false},  // takes no target again
    };
    pilot(2, 0x1);
    target(0.0, 3000.0, 0.0, 0.0f, 150.0f);
    AircraftSensorState sensor;
    h.flight.sensor = &sensor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.pilot.beginAction(kActionLevelFlight, nullptr);
        sensor.mode = kSensorModeStandby;
        h.pilot.setTarget(kTarget);
        ASSERT_EQ(h.pilot.getTargetID(), kTarget);
        h.state.damageState = c.damage;
        h.state.stateBits = c.player ? kStatePlayerControl : 0u;
        h.pilot.beginAction(c.action, nullptr);
        EXPECT_EQ(sensor.mode, c.mode);
        EXPECT_EQ(h.pilot.getTargetID(), c.targetKept ? kTarget : kNoObject);
    }
    h.state.stateBits = 0;
    h.flight.sensor = nullptr;
}

TEST_F(AICombatTest, EachNewActionIsLogged) {
    testkit::RecordingDbg dbg;
    pilot(2, 0x1);
    target(0.0, 1000.0, 0.0, 0.0f, 200.0f);
    h.pilot.attackAirTarget(kTarget, 1, 1);
    h.pilot.attackAirTarget(kNoObject, 1, 1);
    const std::string begun = "AI " + std::to_string(h.getObjectID()) + " begins GUN_ATTACK";
    EXPECT_EQ(std::count(dbg.lines.begin(), dbg.lines.end(), begun), 1) << "once, not at the restart";
}

// A ground unit (a straight flyer flagged GROUND with a ground type record) under the pilot.
class GroundAttackTest : public AICombatTest {
protected:
    void SetUp() override {
        AICombatTest::SetUp();
        objectModuleState().gravity = 9.81f;
        ground = objectModuleState().status.ground;
        ASSERT_NE(ground, 0u);
    }
    // A straight flyer that reports a ground type record.
    class Unit final : public testkit::StraightFlyer {
    public:
        void getTypeRecord(void** out) override {
            if (out != nullptr) *out = record;
        }
        void* record = nullptr;
    };
    testkit::StraightFlyer& unit(double x, double y, double z, int16_t role, bool radar) {
        type = GroundTypeRecord{};
        type.mission.role = role;
        type.typeFlags = radar ? kGroundTypeRadar : 0u;
        u.position = DVec3{kX + x, kY + y, z};
        u.record = &type;
        u.setObjectFlags(ground);
        obj.add(kUnit, &u);
        return u;
    }
    static constexpr ObjectHandle kUnit = objectHandleMake(2, 0);
    Unit u;
    GroundTypeRecord type{};
    ObjectFlags ground = 0;
};

TEST_F(GroundAttackTest, TheChoiceFollowsWeaponsHeightTargetAndRole) {
    const struct {
        const char* what;
        int32_t weapons;
        float height;
        int16_t role;
        bool radar;
        int16_t aircraftRole;
        int32_t action;
        int16_t releaseCount;
    } cases[] = {
        {"bombs low: level", 0x4, 800.0f, kGroundRoleTank, false, kRoleFighter, kActionAtgLevelBomb, 3},
        {"bombs high: dive", 0x4, 1200.0f, kGroundRoleTank, false, kRoleFighter, kActionAtgDiveBomb, 3},
        {"a bomber never dives", 0x4, 1200.0f, kGroundRoleTank, false, kRoleBomber, kActionAtgLevelBomb, 3},
        {"guided and anti-radiation on a radar", 0xc0, 1200.0f, kGroundRoleSamRadar, true, kRoleFighter,
         kActionAtgArm, 1},
        {"guided and anti-radiation on a tank", 0xc0, 1200.0f, kGroundRoleTank, false, kRoleFighter,
         kActionAtgAgm, 1},
        {"air defence, bombs only", 0x4, 1200.0f, kGroundRoleStaticAaa, false, kRoleFighter,
         kActionAtgDiveBomb, 2},
        {"air defence, rockets first", 0x7, 1200.0f, kGroundRoleMobileSam, false, kRoleFighter,
         kActionAtgRocketAttack, 1},
        {"the gun alone strafes", 0x1, 1200.0f, kGroundRoleTank, false, kRoleFighter, kActionAtgStrafe, 1},
        {"a bomber does not strafe", 0x1, 1200.0f, kGroundRoleTank, false, kRoleBomber, kActionLevelFlight,
         1},
    };
    for (const auto& c : cases) {
        pilot(2, c.weapons);
        h.type.missionData.role = c.aircraftRole;
        h.flight.heightAboveGround = c.height;
        unit(0.0, 8000.0, 0.0, c.role, c.radar);
        h.pilot.attackGroundTarget(kUnit);
        EXPECT_EQ(h.pilot.action(), c.action) << c.what;
        EXPECT_EQ(h.pilot.releaseCount, c.releaseCount) << c.what;
    }
    // An object that is no ground object, and a target without a sensor-target part: level flight.
    pilot(2, 0x4);
    unit(0.0, 8000.0, 0.0, kGroundRoleTank, false);
    u.setObjectFlags(air);
    EXPECT_EQ(h.pilot.attackGroundTarget(kUnit), 0);
    EXPECT_EQ(h.pilot.action(), kActionLevelFlight);
    EXPECT_EQ(h.pilot.getTargetID(), kNoObject);
}

TEST_F(GroundAttackTest, ADiveApproachPassesBesideTheTarget) {
    pilot(2, 0x4);
    h.flight.heightAboveGround = 2000.0f;  // below SecondPassAlt over the target
    unit(3000.0 * std::sin(10.0 * kDeg), 3000.0 * std::cos(10.0 * kDeg), 0.0, kGroundRoleTank, false);
    ASSERT_EQ(h.pilot.attackGroundTarget(kUnit), 1);
    ASSERT_EQ(h.pilot.action(), kActionAtgDiveBomb);
    EXPECT_EQ(h.pilot.attackPhase, 0);
    EXPECT_NEAR(h.pilot.desiredHeading, (10.0f - 15.0f * 4.0f / 9.0f) * kDeg, 1e-4f) << "6.67 degrees off";

    // Broken off: the egress point lies beyond the aircraft, ten times the target's distance away.
    msn.relationsToPlayer[h.getObjectID()] = 1;
    h.pilot.attackPhase = 1;
    u.position = DVec3{kX, kY + 900.0, 0.0};
    h.pilot.beginAction(kActionAtgDiveBomb, nullptr);
    EXPECT_EQ(h.pilot.attackPhase, 2);
    EXPECT_NEAR(h.pilot.destination[1], kY - 9000.0, 1e-6);
    EXPECT_NEAR(h.pilot.destination[0], kX, 1e-6);
    ASSERT_FALSE(msn.radioMessages.empty()) << "the run is broken off: concept 72";

    // Strafing right after a rocket pass starts beyond the target, in the egress.
    pilot(2, 0x3);
    unit(0.0, 8000.0, 0.0, kGroundRoleTank, false);
    h.pilot.setTarget(kUnit);
    ASSERT_EQ(h.pilot.beginAction(kActionAtgRocketAttack, nullptr), 1);
    ASSERT_EQ(h.pilot.beginAction(kActionAtgStrafe, nullptr), 1);
    EXPECT_EQ(h.pilot.attackPhase, 2);
}

// A 250 kg bomb of 0.3 m diameter, its drag area a 0.4 drag coefficient on its cross-section.
WeaponRecord draggedBomb() {
    WeaponRecord w{};
    w.weaponClass = kWeaponUnpowered;
    w.mass = 250.0f;
    w.dragArea = 0.25f * 3.14159f * 0.3f * 0.3f * 0.4f;
    return w;
}

TEST_F(GroundAttackTest, ABombsTravelOverItsFallComesFromItsDrag) {
    const WeaponRecord bomb = draggedBomb();
    WeaponRecord dragFree = bomb, noMass = bomb;
    dragFree.dragArea = 0.0f;
    noMass.mass = std::nanf("");
    const float vacuum1000 = 300.0f * std::sqrt(2.0f * 1000.0f / 9.81f);  // 4283.5 m
    const struct {
        const char* what;
        const WeaponRecord* store;
        float height;
        float least, most;
    } cases[] = {
        {"no store: the drag-free fall", nullptr, 1000.0f, vacuum1000 - 0.01f, vacuum1000 + 0.01f},
        {"no drag area", &dragFree, 1000.0f, vacuum1000 - 0.01f, vacuum1000 + 0.01f},
        {"a mass that is no number", &noMass, 1000.0f, vacuum1000 - 0.01f, vacuum1000 + 0.01f},
        {"below the release height", &bomb, -50.0f, 0.0f, 0.0f},
        {"at the release height", &bomb, 0.0f, 0.0f, 0.0f},
        // Over 14 s the drag (some 6 m/s2 at 300 m/s, less as it slows) takes 5 to 12 % off the travel.
        {"the bomb from 1,000 m", &bomb, 1000.0f, 0.88f * vacuum1000, 0.95f * vacuum1000},
        // Over 1.43 s it loses about half of 6 m/s2 x 1.43 s squared on the drag-free 428.3 m.
        {"the bomb from 10 m", &bomb, 10.0f, 421.0f, 426.0f},
    };
    for (const auto& c : cases) {
        const float d = aicombat::bombFallTravel(c.height, 100.0f, 300.0f, c.store);
        EXPECT_GE(d, c.least) << c.what;
        EXPECT_LE(d, c.most) << c.what;
    }
}

TEST_F(GroundAttackTest, LevelBombReleaseTimerAndFallTime) {
    const WeaponRecord bomb = draggedBomb();
    const struct {
        double targetZ;
        const WeaponRecord* store;
        float timer;
    } cases[] = {
        {1000.0, nullptr, (4000.0f - std::sqrt(2.0f * 1000.0f / 9.81f) * 300.0f) / 300.0f},  // about -0.945 s
        {2500.0, nullptr, 4000.0f / 300.0f},  // the target above the release height: no fall time, no root
        {2500.0, &bomb, 4000.0f / 300.0f},
        // The selected bomb slows as it falls: released later, nearer the target.
        {1000.0, &bomb, (4000.0f - aicombat::bombFallTravel(1000.0f, 1000.0f, 300.0f, &bomb)) / 300.0f},
    };
    for (const auto& c : cases) {
        pilot(2, 0x4, 300.0f);
        h.flight.selectedWeapon = c.store;
        h.flight.heightAboveGround = 600.0f;
        unit(0.0, 4000.0, c.targetZ, kGroundRoleTank, false);
        h.pilot.attackGroundTarget(kUnit);
        ASSERT_EQ(h.pilot.action(), kActionAtgLevelBomb);
        EXPECT_EQ(h.pilot.attackPhase, 1);
        EXPECT_NEAR(h.pilot.actionTimer, c.timer, 1e-3f) << c.targetZ;
    }
    EXPECT_GT(h.pilot.actionTimer, 0.0f) << "the bomb on its drag is not yet due";
    h.flight.selectedWeapon = nullptr;
    // Four bombs at the release interval with the wings level, then the egress.
    h.state.stepTime = 0.05f;
    h.pilot.actionTimer = 0.0f;
    std::vector<int> releases;
    for (int step = 0; step < 40; ++step) {
        h.pilot.runAction();
        if ((h.flight.flags & kFlightReleaseStore) != 0) releases.push_back(step);
        h.flight.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
        h.body.setAngles(Vec3{0.0f, 0.0f, 0.0f});
    }
    ASSERT_EQ(releases.size(), 4u);
    for (size_t i = 1; i < releases.size(); ++i) {
        EXPECT_GE(releases[i] - releases[i - 1], 4) << "0.2 s";
        EXPECT_LE(releases[i] - releases[i - 1], 5);
    }
    EXPECT_EQ(h.pilot.attackPhase, 2);
}

TEST_F(GroundAttackTest, ADiveBombPassReleasesBelowTheReleaseAltitudeOnly) {
    pilot(2, 0x4);
    h.flight.heightAboveGround = 2000.0f;
    unit(0.0, 800.0, 100.0, kGroundRoleTank, false);
    h.pilot.setTarget(kUnit);
    ASSERT_EQ(h.pilot.beginAction(kActionAtgDiveBomb, nullptr), 1);
    h.pilot.releaseCount = 3;
    h.pilot.launchMark = 0.0f;
    const struct {
        double altitude;
        bool releases;
    } cases[] = {{950.0, false}, {850.0, true}};
    for (const auto& c : cases) {
        h.pilot.attackPhase = 1;
        h.pilot.attackFlag = 0;
        h.pilot.actionTimer = 900.0f;  // 100 m + ReleaseAlt 800
        h.pilot.destination[0] = kX;
        h.pilot.destination[1] = kY + 800.0;
        h.pilot.destination[2] = 100.0;
        h.body.position.z = c.altitude;
        h.flight.altitude = static_cast<float>(c.altitude);
        h.body.setAngles(Vec3{-std::atan2(static_cast<float>(c.altitude) - 100.0f, 800.0f), 0.0f, 0.0f});
        h.flight.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
        h.pilot.runAction();
        EXPECT_EQ((h.flight.flags & kFlightReleaseStore) != 0, c.releases) << c.altitude;
        EXPECT_EQ(h.pilot.attackFlag, c.releases ? 1 : 0) << c.altitude;
    }
}

// A line to the target more than 15 degrees below the nose is rolled onto inverted, in a dive as in a
// rocket pass; a dive puts its nose on the line: with the nose on it and the flight path above, it
// neither pushes nor pulls.
TEST_F(GroundAttackTest, ALineFarBelowTheNoseIsRolledOntoInvertedAndADiveHoldsItsNoseOnIt) {
    const struct {
        int32_t action, weapons;
        float lineBelowNose, pathAboveNose;
        int32_t after;
        float leastPitch, mostPitch;  // the pitch input (positive: nose down)
    } cases[] = {
        {kActionAtgDiveBomb, 0x4, 0.7f, 0.0f, kActionInvertRoll, -1.0f, 1.0f},
        {kActionAtgRocketAttack, 0x2, 0.7f, 0.0f, kActionInvertRoll, -1.0f, 1.0f},
        {kActionAtgDiveBomb, 0x4, 0.0f, 0.035f, kActionAtgDiveBomb, -0.001f, 0.001f},
    };
    for (const auto& c : cases) {
        pilot(2, c.weapons);
        h.flight.heightAboveGround = 2500.0f;
        h.flight.altitude = 2500.0f;
        h.body.position.z = 2500.0;
        unit(0.0, 3000.0, 0.0, kGroundRoleTank, false);
        h.pilot.setTarget(kUnit);
        ASSERT_EQ(h.pilot.beginAction(c.action, nullptr), 1) << c.action;
        h.pilot.attackPhase = 1;
        h.pilot.launchMark = 0.0f;
        h.pilot.releaseCounter = 0;
        const float line = std::atan2(2500.0f, 3000.0f);
        const float pitch = -line + c.lineBelowNose;
        h.body.setAngles(Vec3{pitch, 0.0f, 0.0f});
        const float path = pitch + c.pathAboveNose;
        h.body.worldVelocity = Vec3{0.0f, 200.0f * std::cos(path), 200.0f * std::sin(path)};
        h.body.angularVelocity = Vec3{0.0f, 0.0f, 0.0f};
        h.pilot.runAction();
        EXPECT_EQ(h.pilot.action(), c.after) << c.action << " " << c.pathAboveNose;
        if (c.after == kActionAtgDiveBomb) {
            EXPECT_GE(h.controls[kInputPitch], c.leastPitch) << c.pathAboveNose;
            EXPECT_LE(h.controls[kInputPitch], c.mostPitch) << c.pathAboveNose;
        }
    }
}

TEST_F(GroundAttackTest, StrafingWithoutABurstLengthHasNoWalk) {
    pilot(2, 0x1);
    h.flight.heightAboveGround = 2000.0f;
    unit(0.0, 2000.0, 0.0, kGroundRoleTank, false);
    h.pilot.setTarget(kUnit);
    ASSERT_EQ(h.pilot.beginAction(kActionAtgStrafe, nullptr), 1);
    h.pilot.attackPhase = 1;
    h.body.setAngles(Vec3{-0.8f, 0.0f, 0.0f});
    for (int step = 0; step < 5; ++step) {
        h.pilot.runAction();
        EXPECT_TRUE(std::isfinite(h.controls[kInputPitch])) << step;
        EXPECT_TRUE(std::isfinite(h.body.angles.x)) << step;
    }
}

}  // namespace
}  // namespace planetest
