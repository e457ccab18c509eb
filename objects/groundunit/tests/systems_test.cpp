// The ground unit's systems over the list doubles: bursts, shot events and tracers of a gun, a gun
// that must never fire, flak bursts near an aircraft, the launcher's missile carried, held back until
// its seeker's cone holds the target and released (deploy and retract on the move), the radar
// antenna's turns, the engine's exhaust and sound, the catapult's shuttle, and the factory.
#include <cmath>
#include <string>

#include "objects/groundunit/ground_systems.h"
#include "objects/groundunit/tests/unit_fixture.h"

namespace groundtest {
namespace {

// Replaces the first occurrence only. The text looked for must be there: otherwise find returns
// npos and replace throws std::out_of_range, so a base type that has changed stops the test at
// once instead of running it with the wrong data.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Builds variants of the base types by editing their text, then drives single systems by hand: a
// test sets the step time and the weapon control's request itself and calls the system's update,
// so neither the AI nor the rest of the unit's step can change the timing being measured.
class SystemsTest : public GroundUnitTest {
protected:
    void SetUp() override {
        GroundUnitTest::SetUp();
        pts.emitterTypes = {"Exhaust"};
        pts.effectTypes = {"Flash", "Steam", "Shuttle"};
        snd.types = {"Generator"};
        // A burst of five with only three rounds in the magazine, so that ammunition ends the
        // burst and not BurstAmount.
        const std::string shortBurst =
            replaced(replaced(kOpticsType, "MaxAmmo=100", "MaxAmmo=3"), "BurstAmount=3", "BurstAmount=5");
        const std::string tracers = replaced(kOpticsType, "TracerLoading=0", "TracerLoading=4");
        const std::string deploying =
            replaced(kLauncherType, "ShowMissile=TRUE",
                     "ShowMissile=TRUE\r\nDeployAnimationID=1\r\nDeployAnimationTime=2");
        // The two new systems follow the antenna in the same component, so they are systems 1 and
        // 2 of component 1. Their sections are inserted right after the name lines, which means a
        // key that came after the antenna's name in the base text would now be read under
        // [Catapult].
        const std::string engine = replaced(
            kRadarType, "SystemName[001]=Antenna",
            "SystemName[001]=Antenna\r\nSystemName[002]=Diesel\r\nSystemName[003]=Catapult\r\n"
            "[Diesel]\r\nSystemType=ENGINE\r\nExhaustEmitterName=Exhaust\r\nExhaustPosition=1,-2,3\r\n"
            "[Catapult]\r\nSystemType=CATAPULT\r\nStartPosition=0,-10,0\r\nEndPosition=0,30,0\r\n"
            "LaunchTime=2\r\nCatapultEffect=Steam\r\nLaunchEffect=Shuttle\r\n");
        types({{"GUN", kGunType},
               {"SHORT", shortBurst},
               {"TRACERS", tracers},
               {"LAUNCHER", kLauncherType},
               {"DEPLOYING", deploying},
               {"RADAR", kRadarType},
               {"PLANT", engine}});
        // The models are in the order of the type list above, where DEPLOYING is the fifth entry.
        // A type inserted before it shifts this index.
        models[4]->lastAnimation = 0;  // DEPLOYING's model has its deploy animation
    }
    // A unit of the type with the AI off, weapons free.
    StaticGroundUnit* armed(const char* type) {
        StaticGroundUnit* u = unit(type, DVec3{0.0, 0.0, 0.0});
        u->ai.setActive(0);
        u->weapons.setEnabled(1);
        return u;
    }
    template <typename System>
    System* system(StaticGroundUnit* u, int32_t component, int32_t index) {
        // The cast gives null when the system at that index is of another kind, so a wrong index
        // shows up as a null pointer and not as a misread object.
        return dynamic_cast<System*>(u->component(component)->getSystem(index));
    }
    // One damage-time step of a system with the weapon control's request as given.
    void fire(StaticGroundUnit* u, GroundGunSystem* gun, float dt, bool request) {
        // The unit's own update does not run here, so the step time it would have set is written
        // directly. The request is also written before every step, so a value left from the last
        // one cannot start a burst.
        u->state.stepTime = dt;
        u->weapons.fireRequest = request ? 1 : 0;
        gun->updateSystem();
    }
};

TEST_F(SystemsTest, ABurstLongerThanTheMagazineFiresWhatIsLeft) {
    StaticGroundUnit* u = armed("SHORT");
    auto* gun = system<GroundGunSystem>(u, 0, 0);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->gunData().gunType, 1) << "Cannon";
    fire(u, gun, 0.05f, true);
    // Two seconds without a request: a burst that has begun runs on by itself. At one round every
    // 0.25 s the three rounds are gone after 0.5 s, long before the loop ends.
    for (int i = 0; i < 40; ++i) fire(u, gun, 0.05f, false);
    EXPECT_EQ(rounds.size(), 3u);
    EXPECT_EQ(gun->ammo, 0);
    u->ai.clearStateBits(0xFFFFFFFFu);
    fire(u, gun, 0.05f, true);
    // The AI's flags were cleared just before this step, so a gun-available flag seen here could
    // only come from the empty gun itself.
    EXPECT_EQ(u->ai.weaponFlags() & kAIGunAvailable, 0u) << "no gun available";
    EXPECT_EQ(rounds.size(), 3u);
    // One shot event for the burst, rewritten with its count at the end.
    ASSERT_EQ(eventsOfKind(0), 1);
    EXPECT_EQ(msn.events[0].count, 3);
    EXPECT_EQ(msn.events[0].value, 1);
    EXPECT_EQ(msn.events[0].object, u->getObjectID());
    EXPECT_EQ(msn.events[0].other, -1);
    // Each round from the muzzle along the turret, with the unit as its shooter.
    EXPECT_EQ(rounds[0].gunIndex, 1);
    EXPECT_EQ(rounds[0].shooter, u->getObjectID());
    EXPECT_NEAR(rounds[0].position[1], 2.0, 1e-5) << "MuzzlePosition 0,2,1.5 with the turret at rest";
    EXPECT_NEAR(rounds[0].position[2], 1.5, 1e-5);
    EXPECT_NEAR(rounds[0].direction[1], 1.0f, 1e-6f);
}

TEST_F(SystemsTest, ShotsOfOneStepShareTheBurstsEvent) {
    StaticGroundUnit* u = armed("TRACERS");  // Cannon: a round every 0.25 s, bursts of 3
    auto* gun = system<GroundGunSystem>(u, 0, 0);
    // The first shot goes at 0 s and the second at 0.25 s, both inside this step. The third is due
    // at 0.5 s and falls in the next step, which has no request but continues the burst.
    fire(u, gun, 0.3f, true);
    EXPECT_EQ(rounds.size(), 2u) << "two shots in the first 0.3 s";
    EXPECT_EQ(msn.events.size(), 1u);
    fire(u, gun, 0.3f, false);
    EXPECT_EQ(rounds.size(), 3u);
    fire(u, gun, 0.3f, false);
    ASSERT_EQ(msn.eventUpdates.size(), 1u) << "the burst ended";
    // The event is logged when the burst starts and its count is not final then. It is rewritten
    // in place, by its index 0, once the burst is over.
    EXPECT_EQ(msn.eventUpdates[0].first, 0);
    EXPECT_EQ(msn.events[0].count, 3) << "every shot of the burst in its event";
    // Under a fire request the burst asks for a better aim and takes back the order.
    EXPECT_EQ(u->weapons.aimImprove, 1);
    EXPECT_EQ(u->weapons.orderTarget, 0);
    EXPECT_NE(u->linksRecord.flags & kLinkHasFired, 0u);
}

TEST_F(SystemsTest, EveryFourthRoundIsATracer) {
    struct Case {
        const char* type;
        int tracers;  // of the 13 rounds of 3 s (the first at once)
    };
    for (const Case c : {Case{"TRACERS", 4}, Case{"SHORT", 0}}) {
        reset();
        // The counter lives in the module and not in the unit, so it is set before the gun is
        // made; otherwise the round that carries the first tracer could depend on what ran
        // earlier.
        groundModule().gunCounter = 0;
        StaticGroundUnit* u = armed(c.type);
        auto* gun = system<GroundGunSystem>(u, 0, 0);
        // Gives both types the same magazine, since SHORT comes with three rounds and could not
        // fire the thirteen that are compared.
        gun->ammo = 100;
        // The first step fires two rounds, one at 0 s and one due exactly at its end at 0.25 s.
        // The other eleven steps fire one each, which makes 13. As the request stays on, one burst
        // follows the other without a gap.
        for (int i = 0; i < 12; ++i) fire(u, gun, 0.25f, true);
        ASSERT_EQ(rounds.size(), 13u) << c.type;
        // Starting at -4 makes the check of the gap also demand that round 0 is a tracer. The
        // others are then rounds 4, 8 and 12, four in all.
        int tracers = 0, last = -4;
        for (size_t i = 0; i < rounds.size(); ++i)
            if (rounds[i].tracer) {
                EXPECT_EQ(static_cast<int>(i) - last, 4) << c.type << " round " << i;
                last = static_cast<int>(i);
                ++tracers;
            }
        EXPECT_EQ(tracers, c.tracers) << c.type;
    }
}

TEST_F(SystemsTest, AnIdleGunIsReadyAtOnceButSavesNoShotsForLater) {
    StaticGroundUnit* u = armed("TRACERS");  // Cannon: a round every 0.25 s, bursts of 3
    auto* gun = system<GroundGunSystem>(u, 0, 0);
    for (int i = 0; i < 200; ++i) fire(u, gun, 0.05f, false);  // ten seconds without a request
    // The timer stops at 0 while the gun waits. If it went on down to -10 s, the next request
    // would release the 40 shots that fit into that time at 0.25 s each.
    EXPECT_EQ(gun->nextShotTimer, 0.0f);
    fire(u, gun, 0.05f, true);
    EXPECT_EQ(rounds.size(), 1u) << "one round at once, not forty saved up";
    // However long a step, a burst is no longer than BurstAmount.
    fire(u, gun, 5.0f, false);
    // The 5 s step has time for 20 shots, but only two of the burst of three are left and there is
    // no new request.
    EXPECT_EQ(rounds.size(), 3u);
}

TEST_F(SystemsTest, AGunWhoseShotIntervalIsNotAboveZeroNeverFires) {
    // An interval of 0 or less would never move the shot timer forward, so a loop that fires until
    // the timer is above 0 could not end. NaN fails every comparison and has to be caught by the
    // same test.
    for (const float interval : {0.0f, -0.1f, NAN}) {
        reset();
        // The log is emptied for each interval, because the message is counted below and must come
        // exactly once in five steps with a request.
        dbg.lines.clear();
        guns.at(1).shotInterval = interval;
        StaticGroundUnit* u = armed("TRACERS");
        auto* gun = system<GroundGunSystem>(u, 0, 0);
        for (int i = 0; i < 5; ++i) fire(u, gun, 0.05f, true);
        EXPECT_EQ(rounds.size(), 0u) << interval;
        EXPECT_EQ(gun->ammo, 100) << "the magazine is kept";
        int logged = 0;
        for (const std::string& line : dbg.lines)
            logged += line.find("the gun does not fire") != std::string::npos;
        EXPECT_EQ(logged, 1) << "said once";
    }
}

TEST_F(SystemsTest, FlakBurstsNearTheAircraftAhead) {
    StaticGroundUnit* u = armed("GUN");
    auto* gun = system<GroundGunSystem>(u, 1, 0);
    ASSERT_NE(gun, nullptr);
    testkit::StraightFlyer* f = flyer(DVec3{300.0, 2500.0, 1200.0}, Vec3{100.0f, -50.0f, 20.0f});
    u->weapons.setTarget(f);
    struct Case {
        float x, y, z;  // the draws of the three offsets
        float delay;    // and of the delay
    };
    // A draw of 0.5 gives no offset on its axis, so the first case is the pure lead point. The
    // second moves x by half the spread one way and z by a quarter the other way.
    for (const Case c : {Case{0.5f, 0.5f, 0.5f, 0.0f}, Case{0.0f, 0.25f, 0.75f, 0.5f}}) {
        wld.hitEvents.clear();
        rnd.push({c.x, c.y, c.z, c.delay});
        // The second case uses the same gun, which would otherwise still be waiting for its shot
        // interval.
        gun->nextShotTimer = 0.0f;
        fire(u, gun, 0.01f, true);
        ASSERT_EQ(wld.hitEvents.size(), 1u);
        ASSERT_TRUE(rounds.empty()) << "no rounds at an aircraft";
        const HitEvent& e = wld.hitEvents[0];
        const Vec3 d{static_cast<float>(f->position.x - gun->muzzle.x),
                     static_cast<float>(f->position.y - gun->muzzle.y),
                     static_cast<float>(f->position.z - gun->muzzle.z)};
        const float a = vecFastLength(d);
        // The factor comes to 0.028 of the distance. At about 2,790 m that is a spread of 78 m, or
        // at most 39 m to either side of the lead point.
        const float spread = ((100.0f - 80.0f) * 0.0009f + 0.01f) * a;
        // Two milliseconds per metre, about 5.6 s here. The lead in x and y is 1.1 times the way
        // flown in that time, some 614 m in x, while z gets no such factor.
        const float flight = a * 0.002f;
        EXPECT_NEAR(e.position[0], f->position.x + (c.x - 0.5f) * spread + 100.0f * flight * 1.1f, 1e-3);
        EXPECT_NEAR(e.position[1], f->position.y + (c.y - 0.5f) * spread - 50.0f * flight * 1.1f, 1e-3);
        EXPECT_NEAR(e.position[2], f->position.z + (c.z - 0.5f) * spread + 20.0f * flight, 1e-3);
        EXPECT_FLOAT_EQ(e.energy, 0.1f * 4.2e7f);
        EXPECT_FLOAT_EQ(e.radius, 10.0f);
        EXPECT_EQ(e.valueA, 0 + 65535) << "the gun's index plus 65535";
        EXPECT_EQ(e.valueB, u->getObjectID());
        // The draw shortens the delay by up to half: 0 leaves the full 5.6 s, and 0.5 gives three
        // quarters of it, about 4.2 s.
        EXPECT_NEAR(e.delay, (1.0f - 0.5f * c.delay) * a * 0.002f, 1e-6f);
    }
    // At a ground target the same gun fires rounds.
    reset();
    // The reset made a new world, so the unit and its gun are fetched again; the pointers from the
    // first half must not be used here.
    u = armed("GUN");
    gun = system<GroundGunSystem>(u, 1, 0);
    StaticGroundUnit* tank = unit("SHORT", DVec3{0.0, 2000.0, 0.0}, 0.0f, kGround | kFriendly);
    u->weapons.setTarget(tank);
    fire(u, gun, 0.01f, true);
    EXPECT_TRUE(wld.hitEvents.empty());
    EXPECT_EQ(rounds.size(), 1u);
}

TEST_F(SystemsTest, TheMissileWaitsForItsSeekersConeThenGoes) {
    StaticGroundUnit* u = armed("LAUNCHER");
    ASSERT_EQ(madeWeapons.size(), 1u) << "the launcher made its missile";
    testkit::RecordingWeapon& missile = *madeWeapons[0];
    EXPECT_EQ(missile.carrier, u);
    EXPECT_EQ(missile.attached, 1);
    EXPECT_EQ(missile.follow, 1) << "ShowMissile";
    auto* launcher = system<GroundMissileSystem>(u, 1, 0);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->loaded, 1);

    testkit::StraightFlyer* f = flyer(DVec3{0.0, 6000.0, 1000.0}, Vec3{0.0f, 0.0f, 0.0f});
    u->weapons.setTarget(f);
    // The rail pointing 60 degrees off the target: no launch however often it is asked.
    u->weapons.turret = AimAngles{20.0f * kRad, 60.0f * kRad};
    for (int i = 0; i < 10; ++i) {
        // The request is renewed before every step, so that the rail's direction is the only thing
        // that can hold the missile back.
        u->weapons.launchRequest = 1;
        u->state.stepTime = 0.05f;
        launcher->updateSystem();
    }
    EXPECT_FALSE(missile.launched);
    EXPECT_NE(u->ai.weaponFlags() & kAIMissileReady, 0u) << "a held missile is ready";
    // Elevation 20 and heading 60 degrees: the heading counts from +y towards +x, so x is cos 20 x
    // sin 60 = 0.814. The held missile follows the turret and not the unit's own axes.
    EXPECT_NEAR(missile.orientation.forward.x, std::cos(20.0f * kRad) * std::sin(60.0f * kRad), 1e-5f)
        << "placed on the rail";
    // Turned onto the target: away, at that target, and the launcher is empty.
    const float elevation = std::atan2(1000.0f - 1.7f, 6000.0f);
    // The rail is 1.7 m above the ground, so the target is 998.3 m higher at 6,000 m, an elevation
    // of about 9.5 degrees.
    u->weapons.turret = AimAngles{elevation, 0.0f};
    u->weapons.launchRequest = 1;
    launcher->updateSystem();
    EXPECT_TRUE(missile.launched);
    EXPECT_EQ(missile.launcherId, u->getObjectID());
    EXPECT_EQ(missile.target, f->getObjectID());
    EXPECT_EQ(u->weapons.missilesInFlight, 1) << "the missile told its launcher";
    EXPECT_EQ(u->weapons.launchRequest, 0);
    EXPECT_EQ(launcher->loaded, 0);
    ASSERT_EQ(eventsOfKind(1), 1);
    EXPECT_EQ(msn.events.back().object, u->getObjectID());
    EXPECT_EQ(msn.events.back().other, f->getObjectID());
    EXPECT_EQ(msn.events.back().value, 0);
    // The count goes up when the missile is launched and down when it ends. The command read
    // afterwards has to report the same number as the field.
    missile.end();
    EXPECT_EQ(u->weapons.missilesInFlight, 0);
    EXPECT_EQ(u->executeCommand(kGroundCommandMissilesInFlight, -1, nullptr), 0);
    // Not reloaded.
    u->ai.clearStateBits(0xFFFFFFFFu);
    u->weapons.launchRequest = 1;
    launcher->updateSystem();
    EXPECT_EQ(u->ai.weaponFlags() & kAIMissileReady, 0u);

    // A missile that others removed leaves the launcher empty, and is never touched again.
    reset();
    u = armed("LAUNCHER");
    launcher = system<GroundMissileSystem>(u, 1, 0);
    // Takes the missile out of the object list by its handle; nextWeapon already points one past
    // the last weapon made. The launcher gets no other notice and must find out in its own step.
    obj.objects.erase(objectHandleMake(3, nextWeapon - 1));
    u->state.stepTime = 0.05f;
    launcher->updateSystem();
    EXPECT_EQ(launcher->loaded, 0);
    EXPECT_EQ(launcher->heldMissile(), nullptr);

    // A copy launches at once, wherever its rail points; a data-link source becomes the carrier once the
    // missile is away.
    reset();
    StaticGroundUnit* radar = armed("RADAR");
    StaticGroundUnit* copy = unit("LAUNCHER", DVec3{0.0, 0.0, 0.0}, 0.0f, kGround | kEnemy | kRemoteObject);
    copy->ai.setActive(0);
    // The link is set before the launch, as the launcher hands the missile over to its source at
    // that moment. The launcher id stays with the unit that fired, while the carrier and the count
    // of missiles in flight go to the radar.
    copy->executeCommand(kGroundCommandDataLink, -1, radar);
    f = flyer(DVec3{0.0, 6000.0, 1000.0}, Vec3{0.0f, 0.0f, 0.0f});
    copy->weapons.target = f;
    copy->weapons.turret = AimAngles{20.0f * kRad, 90.0f * kRad};
    copy->weapons.launchRequest = 1;
    copy->state.stepTime = 0.05f;
    system<GroundMissileSystem>(copy, 1, 0)->updateSystem();
    EXPECT_TRUE(madeWeapons[0]->launched);
    EXPECT_EQ(madeWeapons[0]->launcherId, copy->getObjectID()) << "launched by the unit whose rail held it";
    EXPECT_EQ(madeWeapons[0]->carrier, radar) << "guided by the radar that feeds it";
    EXPECT_EQ(radar->weapons.missilesInFlight, 1);
    EXPECT_EQ(eventsOfKind(1), 0) << "a copy logs no launch";
}

TEST_F(SystemsTest, AMovingLauncherRetractsAndDeploysAgainWhenItStands) {
    StaticGroundUnit* u = armed("DEPLOYING");
    auto* launcher = system<GroundMissileSystem>(u, 1, 0);
    testkit::StraightFlyer* f = flyer(DVec3{0.0, 6000.0, 1000.0}, Vec3{0.0f, 0.0f, 0.0f});
    u->weapons.target = f;
    u->weapons.turret = AimAngles{std::atan2(1000.0f - 1.7f, 6000.0f), 0.0f};
    // Keeps the target, the aim and the launch request good in every step, so the deploy state
    // alone decides whether the missile goes. The system is rendered as well, since the animation
    // time is checked after the ticks.
    auto tick = [&](int n, bool standing) {
        for (int i = 0; i < n; ++i) {
            if (standing)
                u->linksRecord.flags |= kLinkStationary;
            else
                u->linksRecord.flags &= ~static_cast<uint32_t>(kLinkStationary);
            u->weapons.launchRequest = 1;
            u->state.stepTime = 0.25f;
            launcher->updateSystem();
            launcher->renderSystem();
        }
    };
    tick(4, true);  // 1 s of the 2 s deploy
    EXPECT_FLOAT_EQ(launcher->deployProgress, 0.5f);
    EXPECT_FLOAT_EQ(u->state.animationTimes[0], 0.5f) << "the deploy sequence shows the progress";
    // A quarter second is an eighth of the 2 s deploy time. Retracting at that rate takes four
    // steps from 0.5, and the rest of the eight show that the progress stops at 0.
    tick(8, false);
    EXPECT_FLOAT_EQ(launcher->deployProgress, 0.0f);
    EXPECT_FALSE(madeWeapons[0]->launched) << "never launched on the move";
    tick(7, true);
    EXPECT_FALSE(madeWeapons[0]->launched);
    // Seven steps bring the progress to 0.875 and the eighth to 1. The launcher counts as deployed
    // and fires within that same step.
    tick(1, true);
    EXPECT_EQ(launcher->deployed, 1);
    EXPECT_TRUE(madeWeapons[0]->launched);
}

TEST_F(SystemsTest, TheAntennaTurnsAndItsAngleWraps) {
    struct Case {
        float start;  // the draw of the starting angle
        int seconds;
        float angle;  // in turns, after that many seconds at a quarter turn per second
    };
    // The angle is kept above 0 and up to 1. From 0.75 a quarter turn gives exactly 1, which
    // stays; from 0.5 three quarters give 1.25, which becomes 0.25.
    for (const Case c :
         {Case{0.0f, 5, 0.25f}, Case{0.75f, 1, 1.0f}, Case{0.5f, 4, 0.5f}, Case{0.5f, 3, 0.25f}}) {
        reset();
        // Pushed before the unit is made, because the antenna draws its starting angle while it is
        // being built.
        rnd.push({c.start});
        StaticGroundUnit* u = armed("RADAR");
        auto* antenna = system<GroundRadarSystem>(u, 1, 0);
        ASSERT_NE(antenna, nullptr);
        EXPECT_FLOAT_EQ(antenna->angle, c.start);
        for (int i = 0; i < c.seconds; ++i) u->render(1.0f);
        EXPECT_NEAR(antenna->angle, c.angle, 1e-6f) << c.start << " + " << c.seconds;
        EXPECT_GT(antenna->angle, 0.0f);
        EXPECT_LE(antenna->angle, 1.0f);
        EXPECT_NEAR(modelOf(u)->nodes[5].turnZ, c.angle * 6.2831855f, 1e-5f) << "the Antenna node";
    }
}

TEST_F(SystemsTest, TheEngineBreathesAndHumsUntilItBurns) {
    StaticGroundUnit* u = armed("PLANT");
    EXPECT_EQ(u->state.sounds[0].typeId, 0) << "the type's engine sound";
    EXPECT_EQ(u->state.sounds[0].request, 1);
    u->update(0.05f);
    const auto exhaust = pts.emitterStarts();
    ASSERT_EQ(exhaust.size(), 1u);
    // The unit stands at the origin with heading 0, so the exhaust's world position is simply
    // ExhaustPosition.
    EXPECT_NEAR(exhaust[0].record.position[0], 1.0, 1e-6);
    EXPECT_NEAR(exhaust[0].record.position[1], -2.0, 1e-6);
    EXPECT_NEAR(exhaust[0].record.position[2], 3.0, 1e-6);
    u->render(0.05f);
    EXPECT_EQ(u->state.sounds[0].request, 4) << "the engine asks for its loop every frame";
    u->state.stateBits |= kStateBurning;
    // The emitter started by the first update is dropped from the record, so that anything found
    // afterwards was started while burning.
    pts.starts.clear();
    u->update(0.05f);
    EXPECT_TRUE(pts.emitterStarts().empty()) << "no exhaust from a burning unit";
}

TEST_F(SystemsTest, TheCatapultsShuttleRunsAndComesBack) {
    StaticGroundUnit* u = armed("PLANT");
    auto* catapult = system<CatapultSystem>(u, 1, 2);
    ASSERT_NE(catapult, nullptr);
    EXPECT_FLOAT_EQ(catapult->catapultData().heading, 0.0f);
    catapult->reset();
    // The run is entered by hand at state 1. It then goes to 2 while the shuttle is driven, to 3
    // at the end of the stroke, and back to 0 when the ready timer has run out.
    catapult->state = 1;
    catapult->command = 2;  // at once
    auto tick = [&](float dt) {
        u->state.stepTime = dt;
        catapult->stepSystem();
        catapult->updateSystem();
    };
    tick(0.5f);
    EXPECT_EQ(catapult->state, 2);
    // The push (2 x 40 m / 2 s squared) drives the shuttle from rest: a quarter of the stroke at half
    // the launch time, and the end at 2 x 40 m / 2 s.
    EXPECT_FLOAT_EQ(catapult->catapultData().acceleration.y, 20.0f);
    tick(1.0f);
    // The push is 20 m/s squared, so 1 s moves the shuttle 10 m, from -10 to 0. The half-second
    // tick that started the run adds no travel. Multiplying the new speed by the whole step would
    // give 20 m, so the step must count the squared term properly.
    EXPECT_NEAR(catapult->shuttle.y, 0.0f, 1e-5f) << "a quarter of 40 m at 1 s of 2 s";
    tick(1.0f);
    EXPECT_EQ(catapult->state, 3);
    EXPECT_FLOAT_EQ(catapult->shuttle.y, 30.0f);
    // Shortens the wait to a single tick. When it is over the shuttle has to be back at
    // StartPosition and its steam effect given up.
    catapult->readyTimer = 0.5f;
    tick(0.5f);
    EXPECT_EQ(catapult->state, 0);
    EXPECT_FLOAT_EQ(catapult->shuttle.y, -10.0f);
    EXPECT_EQ(catapult->catapultEffect, kNoEffect);
}

TEST_F(SystemsTest, TheFactoryMakesTheSevenKindsAndNothingElse) {
    ObjectState owner{};
    GroundEngineData engine;
    GroundGunData gun;
    GroundMissileData launcher;
    GroundRadarData radar;
    FlightDeckData deck;
    CatapultData catapult;
    ArresterCableData cable;
    SystemData other;
    struct Case {
        SystemData* record;
        int32_t type;
        bool made;
    };
    // Each known number is paired with a record of its own kind, as the system made will read it
    // as that kind. The refused numbers lie below the range, in the gap between 3 and 9, and just
    // past 11.
    const Case cases[] = {{&engine, 0, true}, {&gun, 1, true},       {&launcher, 2, true}, {&radar, 3, true},
                          {&deck, 9, true},   {&catapult, 10, true}, {&cable, 11, true},   {&other, 4, false},
                          {&other, 8, false}, {&other, 12, false},   {&other, -1, false}};
    for (const Case& c : cases) {
        // The factory chooses by this field and not by the record's C++ type, which is why one
        // plain record can stand for all the refused numbers.
        c.record->systemType = c.type;
        ObjectSystem* s = createGroundSystem(c.record, &owner);
        EXPECT_EQ(s != nullptr, c.made) << c.type;
        if (s != nullptr) {
            EXPECT_EQ(s->getSystemType(), c.type);
        }
        delete s;
    }
    EXPECT_EQ(createGroundSystem(nullptr, &owner), nullptr);
}

}  // namespace
}  // namespace groundtest
