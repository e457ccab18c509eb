// AI Swifts attacking a ground unit on Selkie through the sample game's real object types: for each
// kind of pass (dive bombing, level bombing, rockets, strafing) twenty seeded passes from 10 km out,
// each reported with its release, the closest the bombs or rockets came to the target (the rounds'
// hits on it when strafing) and the target's damage state. Every kind releases its weapons and pulls
// out above the ground; level bombing damages the target every time with a median miss within 25 m,
// dive bombing (steepened over the top through INVERT_ROLL as the rocket and gun passes are) in 15 of
// 20 passes or more with a median miss within 30 m. Each kind of pass, the guided and anti-radiation
// missile passes among them, runs its phases in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"
#include "testing/core_log.h"

namespace {

using aircombat::kPi;
using aircombat::kStep;

// A kind of pass: the stores, the height it starts at, whether its weapon is the gun.
struct PassKind {
    const char* title;
    std::vector<std::string> stations;
    double height;
    bool rounds;
};

class GroundAttackRunTest : public AirCombatWorld {
protected:
    // A hostile supply truck on the flat ground south of the island's centre.
    ObjectHandle truck(const DVec3& at) { return unit(at, "TRUCK"); }
    // A hostile ground unit of the named type.
    ObjectHandle unit(const DVec3& at, const char* typeName) {
        const int32_t type = obj->objFindObjectType("Landfixture");
        const int32_t group = obj->objFindObjectGroup("LandfixtureGroup");
        EXPECT_GE(type, 0);
        GroundUnitCreateParams p{};
        p.head.position = at;
        p.head.flags = obj->objGetStatusFlags("ENEMY");
        p.groundType = -1;
        std::snprintf(p.typeName, sizeof p.typeName, "%s", typeName);
        p.placement = -1;
        return obj->objCreateObject(type, group, &p);
    }

    // The closest any bomb or rocket in flight is to the point.
    double closestWeapon(const DVec3& at, int32_t group) {
        ObjectQuery q{};
        q.kind = 1;
        q.group = group;
        q.position[0] = at.x;
        q.position[1] = at.y;
        q.position[2] = at.z;
        const ObjectHandle h = obj->objFindObject(kNoObject, 1, &q);
        auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
        if (motion == nullptr) return 1e9;
        DVec3 p{};
        motion->getPosition(&p);
        return std::sqrt((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) +
                         (p.z - at.z) * (p.z - at.z));
    }

    int damageOf(ObjectHandle h) {
        auto* damage = part<DamagePart>(object(h), kInterfaceDamage);
        return damage != nullptr ? damage->getDamageState() : 5;
    }
    struct PassTally {
        int released = 0, damaged = 0;
        double lowest = 1e9;
        std::vector<double> misses;  // m, or the rounds' hits on the target for the gun
    };

    // Twenty seeded passes of the kind from 10 km out on a truck south of the island's centre, each
    // printed with its release, its miss and the target's damage.
    PassTally twentyPasses(const PassKind& k) {
        wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
        const int32_t missiles = obj->objFindObjectGroup("MissileGroup");
        PassTally tally;
        std::printf("%s\nseed release  range height %s damage lowest\n", k.title,
                    k.rounds ? "  hits" : "  miss");
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            clear();
            rnd->rndSetSeed(seed);
            const DVec3 target{16300.0, 11900.0, 0.0};
            const ObjectHandle t = truck(target);
            EXPECT_NE(t, kNoObject);
            auto* tm = part<MotionState>(object(t), kInterfaceMotionState);
            DVec3 tp = target;
            if (tm != nullptr) tm->getPosition(&tp);
            const float heading = static_cast<float>(seed) * 0.05f - 0.5f;
            const DVec3 at{tp.x - 10000.0 * std::sin(heading), tp.y - 10000.0 * std::cos(heading), k.height};
            testkit::RouteGroup& g = flights.emplace_back();
            g.add(0, tp.x, tp.y, k.height);
            g.add(0, tp.x + 20000.0 * std::sin(heading), tp.y + 20000.0 * std::cos(heading), k.height);
            g.current = 1;
            g.order = 5;
            g.missionKind = 2;
            g.answer = t;
            const ObjectHandle h = swift(g, "Striker", at, heading, "FRIENDLY", 2, k.stations);
            EXPECT_NE(h, kNoObject);
            msn.relations[{h, t}] = 0;
            msn.relations[{t, h}] = 0;
            float releaseTime = -1.0f;
            double releaseRange = 0.0, releaseHeight = 0.0, miss = 1e9, lowest = 1e9;
            for (float time = 0.0f; time < 120.0f && flying(h); time += kStep) {
                frame(kStep);
                auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
                if (motion == nullptr) break;
                DVec3 p{};
                motion->getPosition(&p);
                lowest = std::min(lowest, height(h));
                const bool fired =
                    eventsBy(kMissionEventWeaponLaunched, h) + eventsBy(kMissionEventBurst, h) > 0;
                if (fired && releaseTime < 0.0f) {
                    releaseTime = time;
                    releaseRange = std::hypot(p.x - tp.x, p.y - tp.y);
                    releaseHeight = height(h);
                }
                if (releaseTime >= 0.0f && !k.rounds) miss = std::min(miss, closestWeapon(tp, missiles));
                if (releaseTime >= 0.0f && time > releaseTime + 30.0f) break;
            }
            const int d = damageOf(t);
            if (d >= 1) ++tally.damaged;
            if (releaseTime >= 0.0f) ++tally.released;
            tally.lowest = std::min(tally.lowest, lowest);
            if (k.rounds) miss = eventsOn(kMissionEventGroundBulletHit, t);
            tally.misses.push_back(miss);
            std::printf("%4u %7.1f %6.0f %6.0f %6.0f %6d %6.0f\n", seed, releaseTime, releaseRange,
                        releaseHeight, miss, d, lowest);
        }
        std::printf("%s: %d of 20 released, %d damaged the target, lowest %.0f m\n", k.title, tally.released,
                    tally.damaged, tally.lowest);
        return tally;
    }
};

const PassKind kDiveBombing{"dive bombing", {"Anvil", "", "Anvil"}, 3000.0, false};

TEST_F(GroundAttackRunTest, TwentyPassesOfEachKindReportTheirMissDistances) {
    const struct {
        PassKind kind;
        int leastDamaged;
        double medianMiss;  // m; the level release allows for the bomb's drag (drag-free: ~36 m short)
    } kinds[] = {
        {kDiveBombing, 15, 30.0},
        {{"level bombing", {"Anvil", "", "Anvil"}, 800.0, false}, 20, 25.0},
        {{"rockets", {"Dart", "", "Dart"}, 1500.0, false}, 0, 1e9},
        {{"strafing", {}, 800.0, true}, 0, 1e9},
    };
    for (const auto& c : kinds) {
        const PassKind& k = c.kind;
        PassTally t = twentyPasses(k);
        EXPECT_GE(t.released, 15) << k.title;
        EXPECT_GT(t.lowest, 100.0) << k.title << ": pulled out above the ground";
        EXPECT_GE(t.damaged, c.leastDamaged) << k.title;
        std::nth_element(t.misses.begin(), t.misses.begin() + 10, t.misses.end());
        if (!k.rounds) {
            EXPECT_LE(t.misses[10], c.medianMiss) << k.title << ": the median miss";
        }
    }
}

// One pass of each kind from 10 km, heading for the target: the phases its pilot logs ("AI <id>
// <action> phase <n>") begin where the pass begins, change only as the pass allows, reach the run
// (1) and the pull-out (2) in that order, and the first weapon leaves in the run. The missile passes
// launch one missile per decision and hand over to the gun when the missiles are gone (or to the
// route when the target is), so their run may end in the next action rather than in their own
// pull-out.
TEST_F(GroundAttackRunTest, EachKindOfPassRunsItsPhasesInOrder) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    using Change = std::pair<int, int>;
    const std::set<Change> fourPhases = {{0, 1}, {0, 3}, {3, 1}, {1, 2}, {2, 3}};
    const std::set<Change> twoPhases = {{1, 2}, {2, 1}};
    const struct {
        const char* action;
        const char* target;
        std::vector<std::string> stations;
        double height;
        std::set<int> starts;
        const std::set<Change>* changes;
        bool pullOut;  // the pass reaches its own pull-out
    } kinds[] = {
        {"ATG_LEVEL_BOMB", "TRUCK", {"Anvil", "", "Anvil"}, 800.0, {1}, &twoPhases, true},
        {"ATG_DIVE_BOMB", "TRUCK", {"Anvil", "", "Anvil"}, 3000.0, {3}, &fourPhases, true},
        {"ATG_ROCKET_ATTACK", "TRUCK", {"Dart", "", "Dart"}, 1500.0, {0}, &fourPhases, true},
        {"ATG_STRAFE", "TRUCK", {}, 800.0, {0}, &fourPhases, true},
        {"ATG_ARM", "SAMRADAR", {"Hound", "", "Hound"}, 1500.0, {1}, &twoPhases, false},
        {"ATG_AGM", "TRUCK", {"Bodkin", "", "Bodkin"}, 1500.0, {1}, &twoPhases, false},
    };
    for (const auto& k : kinds) {
        clear();
        rnd->rndSetSeed(7);
        testkit::CoreLog log;
        const DVec3 place{16300.0, 11900.0, 0.0};
        const ObjectHandle t = unit(place, k.target);
        ASSERT_NE(t, kNoObject) << k.action;
        DVec3 tp = place;
        if (auto* tm = part<MotionState>(object(t), kInterfaceMotionState)) tm->getPosition(&tp);
        const DVec3 at{tp.x, tp.y - 10000.0, k.height};
        testkit::RouteGroup& g = flights.emplace_back();
        g.add(0, tp.x, tp.y, k.height);
        g.add(0, tp.x, tp.y + 20000.0, k.height);
        g.current = 1;
        g.order = 5;
        g.missionKind = 2;
        g.answer = t;
        const ObjectHandle h = swift(g, "Striker", at, 0.0f, "FRIENDLY", 2, k.stations);
        ASSERT_NE(h, kNoObject) << k.action;
        msn.relations[{h, t}] = 0;
        msn.relations[{t, h}] = 0;
        const std::string mine = "AI " + std::to_string(h) + " ";
        const std::string phaseOf = mine + k.action + " phase ";
        std::vector<int> phases;
        std::string others;  // what the pilot began after the pass (not the manoeuvres within it)
        int releasedIn = -1;
        float endTime = 0.0f;
        for (float time = 0.0f; time < 100.0f && flying(h); time += kStep) {
            endTime = time;
            log.clear();
            frame(kStep);
            const int before = phases.empty() ? -1 : phases.back();
            bool runThisFrame = false;
            for (const std::string& line : log.lines) {
                if (line.rfind(phaseOf, 0) == 0) {
                    phases.push_back(std::stoi(line.substr(phaseOf.size())));
                    runThisFrame = runThisFrame || phases.back() == 1;
                } else if (!phases.empty() && line.rfind(mine + "begins ", 0) == 0 &&
                           line != mine + "begins " + k.action && line != mine + "begins INVERT_ROLL" &&
                           line != mine + "begins STALL_RECOVERY") {
                    others += line.substr(mine.size()) + "; ";
                }
            }
            const bool fired = eventsBy(kMissionEventWeaponLaunched, h) + eventsBy(kMissionEventBurst, h) > 0;
            if (fired && releasedIn < 0) releasedIn = before == 1 || runThisFrame ? 1 : std::max(before, 0);
            if (!others.empty() || (phases.size() >= 2 && phases.back() == 2 && releasedIn >= 0)) break;
        }
        std::string seen;
        for (int p : phases) seen += std::to_string(p) + " ";
        std::printf("%s: phases %s(released in %d, %d launched) at %.1f s, height %.0f m, damage %d, weapon "
                    "hits on it %d; then %s\n",
                    k.action, seen.c_str(), releasedIn, eventsBy(kMissionEventWeaponLaunched, h), endTime,
                    flying(h) ? height(h) : 0.0, damageOf(t), eventsOn(kMissionEventWeaponHit, t),
                    others.c_str());
        SCOPED_TRACE(std::string(k.action) + ": phases " + seen + "; then " + others);
        ASSERT_FALSE(phases.empty()) << "the pass is begun";
        EXPECT_EQ(k.starts.count(phases.front()), 1u) << "where the pass begins";
        for (size_t i = 1; i < phases.size(); ++i)
            EXPECT_EQ(k.changes->count({phases[i - 1], phases[i]}), 1u)
                << "from " << phases[i - 1] << " to " << phases[i];
        const auto run = std::find(phases.begin(), phases.end(), 1);
        ASSERT_NE(run, phases.end()) << "the run";
        EXPECT_EQ(releasedIn, 1) << "the first weapon leaves in the run";
        if (k.pullOut)
            EXPECT_NE(std::find(run, phases.end(), 2), phases.end()) << "the pull-out after the run";
        else
            EXPECT_TRUE(std::find(run, phases.end(), 2) != phases.end() || !others.empty())
                << "the pull-out, or the next action once the missiles or the target are gone";
    }
}

}  // namespace
