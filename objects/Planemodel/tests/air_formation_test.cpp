// A finger four of AI Swifts through the sample game's real object types over Selkie: the lead flies a
// route of three legs of 14 km at 2,000 m with two right turns of 90 degrees, and the route mirrored
// with two left turns (the element's slots then on the outside); the second flies 40 m left and
// 40 m behind it, the element lead 120 m right and 60 m behind, the fourth 40 m right and 40 m behind
// the element lead. The wingmen start in their slots (but for the join at the end). Each slot's
// error is the horizontal distance from the wingman to the point beside its leader (its slot offset
// turned by the leader's heading). A turn lasts while the lead is banked more than 0.1 rad (its
// roll-out onto the next leg's heading trails off slowly) and the 20 s after, in which the wingmen
// settle: the element lead on the inside of a right turn flies slower than the lead and has to make
// its speed good again after it. The wingmen fly the formation law as written: far from the slot the
// bearing to it is weighted in only slowly and a wingman that fell behind has no more power than its
// leader, so one that lost its slot in a turn comes back to it slowly. For seeds 1 to 10 every
// wingman keeps within 600 m of its slot on the straight legs, is within 120 m of it at the route's
// end (coming back) and no two of the four come within 10 m of each other; the errors are reported.
// (Right turns: the fourth, on the inside of the element lead's turns, is up to 505 m off on the leg
// after and 98 m at the end, the element lead 135 m and 42 m; left turns: 117, 40 and 26 m on the
// legs, 26, 16 and 14 m at the end.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/rnd.h"

namespace {

using aircombat::kStep;

// The worst slot errors of wingmen 1 to 3 (m), on the first leg, on all straight legs and in turns;
// the time the three first came within 15 m of their slots together and their worst errors from then
// and from 5 s after.
struct SlotErrors {
    float first[4] = {0, 0, 0, 0};
    float straight[4] = {0, 0, 0, 0};
    float turning[4] = {0, 0, 0, 0};
    int turns = 0;
    float joined = -1.0f;
    float held[4] = {0, 0, 0, 0};
    float settled[4] = {0, 0, 0, 0};
    float last[4] = {0, 0, 0, 0};                 // at the end of the flight
    float closest = 1e9f;                         // the least distance between two of the four (m)
    float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};  // the least slot error of each wingman (m)
};

// How a flight is flown: its step, how long, the route's speed and the speed the four start at, and
// where each wingman starts from its slot (right, forward, m) and how much slower (m/s).
struct FlightPlan {
    float step = kStep;
    float time = 215.0f;
    float routeSpeed = 200.0f;
    float startSpeed = 200.0f;
    float offSlot[4][3] = {};
};

class AirFormationFlightTest : public AirCombatWorld {
protected:
    DVec3 where(ObjectHandle h) const {
        DVec3 p{};
        if (auto* m = part<MotionState>(object(h), kInterfaceMotionState)) m->getPosition(&p);
        return p;
    }
    Vec3 angles(ObjectHandle h) const {
        Vec3 a{};
        if (auto* m = part<MotionState>(object(h), kInterfaceMotionState)) m->getAngles(&a);
        return a;
    }
    // The route's right turns, or mirrored east to west (x to 20,000 - x) into left turns.
    SlotErrors fly(uint32_t seed, bool leftTurns, const FlightPlan& plan = FlightPlan());
};

SlotErrors AirFormationFlightTest::fly(uint32_t seed, bool leftTurns, const FlightPlan& plan) {
    clear();
    startSpeed = plan.startSpeed;
    rnd->rndSetSeed(seed);
    SlotErrors e;
    const auto x = [leftTurns](double east) { return leftTurns ? 20000.0 - east : east; };
    testkit::RouteGroup& route = flights.emplace_back();
    route.add(0, x(3000.0), 2000.0, 2000.0);
    route.add(0, x(3000.0), 16000.0, 2000.0, plan.routeSpeed, 500.0f);
    route.add(0, x(17000.0), 16000.0, 2000.0, plan.routeSpeed, 500.0f);
    route.add(0, x(17000.0), 2000.0, 2000.0, plan.routeSpeed, 500.0f);
    route.current = 1;
    route.order = 1;
    struct Wing {
        int leader;
        float slot[3];
    };
    const Wing wings[4] = {{-1, {0, 0, 0}}, {0, {-40, -40, 0}}, {0, {120, -60, 0}}, {2, {40, -40, 0}}};
    ObjectHandle h[4] = {kNoObject, kNoObject, kNoObject, kNoObject};
    const DVec3 start{x(3000.0), 2000.0, 2000.0};
    for (int i = 0; i < 4; ++i) {
        DVec3 at = start;
        for (int j = i; j > 0; j = wings[j].leader) {
            at.x += wings[j].slot[0] + plan.offSlot[j][0];
            at.y += wings[j].slot[1] + plan.offSlot[j][1];
        }
        startSpeed = plan.startSpeed - plan.offSlot[i][2];
        h[i] = swift(route, i == 0 ? "Lead" : "Wing", at, 0.0f, "FRIENDLY", 2);
        EXPECT_NE(h[i], kNoObject);
        if (i == 0) continue;
        auto* orders = part<AIOrderPart>(object(h[i]), kInterfaceAIOrder);
        EXPECT_NE(orders, nullptr);
        if (orders == nullptr) return e;
        orders->setWaypointSource(h[wings[i].leader]);
        orders->setVector(wings[i].slot);
    }
    float lastTurn = -1.0f;
    bool wasTurning = false;
    for (float t = 0.0f; t < plan.time; t += plan.step) {
        frame(plan.step);
        const DVec3 lead = where(h[0]);
        route.follow(&lead.x);
        for (int i = 0; i < 4; ++i)
            if (!flying(h[i])) {
                ADD_FAILURE() << "seed " << seed << ": aircraft " << i << " down at " << t << " s";
                return e;
            }
        const bool banked = std::fabs(angles(h[0]).z) > 0.1f;
        if (banked) lastTurn = t;
        if (banked && !wasTurning) ++e.turns;
        wasTurning = banked;
        const bool inTurn = lastTurn >= 0.0f && t < lastTurn + 20.0f;
        float error[4] = {0, 0, 0, 0};
        for (int i = 1; i < 4; ++i) {
            const DVec3 l = where(h[wings[i].leader]);
            const float psi = angles(h[wings[i].leader]).y;
            const float* o = wings[i].slot;
            const double sx = std::cos(-psi) * o[0] - std::sin(-psi) * o[1];
            const double sy = std::sin(-psi) * o[0] + std::cos(-psi) * o[1];
            const DVec3 p = where(h[i]);
            error[i] = static_cast<float>(std::hypot(l.x + sx - p.x, l.y + sy - p.y));
        }
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                const DVec3 p = where(h[i]), q = where(h[j]);
                e.closest = std::min(e.closest, static_cast<float>(std::sqrt((p.x - q.x) * (p.x - q.x) +
                                                                             (p.y - q.y) * (p.y - q.y) +
                                                                             (p.z - q.z) * (p.z - q.z))));
            }
        if (e.joined < 0.0f && error[1] < 15.0f && error[2] < 15.0f && error[3] < 15.0f) e.joined = t;
        for (int i = 1; i < 4; ++i) {
            e.last[i] = error[i];
            e.nearest[i] = std::min(e.nearest[i], error[i]);
            if (e.joined >= 0.0f) e.held[i] = std::max(e.held[i], error[i]);
            if (e.joined >= 0.0f && t >= e.joined + 5.0f) e.settled[i] = std::max(e.settled[i], error[i]);
            if (t < 20.0f) continue;
            float& worst = inTurn ? e.turning[i] : e.straight[i];
            worst = std::max(worst, error[i]);
            if (lastTurn < 0.0f) e.first[i] = std::max(e.first[i], error[i]);
        }
    }
    return e;
}

TEST_F(AirFormationFlightTest, AFingerFourHoldsItsSlotsOnStraightLegsItsTurnsReported) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    for (const bool left : {false, true}) {
        std::printf("finger four, %s turns, worst slot errors (m) of wingmen 2, 3, 4\nseed  first leg        "
                    "  straight legs      "
                    "turns              at the end\n",
                    left ? "left" : "right");
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            const SlotErrors e = fly(seed, left);
            std::printf("%4u  %5.1f %5.1f %5.1f  %5.1f %5.1f %5.1f  %5.1f %5.1f %5.1f  %5.1f %5.1f %5.1f\n",
                        seed, static_cast<double>(e.first[1]), static_cast<double>(e.first[2]),
                        static_cast<double>(e.first[3]), static_cast<double>(e.straight[1]),
                        static_cast<double>(e.straight[2]), static_cast<double>(e.straight[3]),
                        static_cast<double>(e.turning[1]), static_cast<double>(e.turning[2]),
                        static_cast<double>(e.turning[3]), static_cast<double>(e.last[1]),
                        static_cast<double>(e.last[2]), static_cast<double>(e.last[3]));
            EXPECT_GE(e.turns, 2) << "seed " << seed << ": the lead turned twice";
            for (int i = 1; i < 4; ++i) {
                EXPECT_LT(e.straight[i], 600.0f) << "seed " << seed << ", wingman " << i;
                EXPECT_LT(e.last[i], 120.0f) << "seed " << seed << ", wingman " << i << " at the end";
            }
            EXPECT_GT(e.closest, 10.0f) << "seed " << seed;
        }
    }
}

// The flight joins up at the normal step: the lead and the second start at 100 m/s, the element lead
// 130 m ahead of its slot and 18 m/s slower, the fourth 200 m ahead of and 10 m outside its own and
// 20 m/s slower; the lead flies the route's 100 m/s until its flight is near, then picks up its cruise
// speed. For seeds 1 to 10 the three come within 15 m of their slots together within the 140 s (94 to
// 116 s) and no two of the four come within 10 m of each other (43 m at the closest); the join and
// each wingman's least slot error are reported.
TEST_F(AirFormationFlightTest, AFingerFourJoiningBehindALeadThatPicksUpItsSpeedComesToItsSlots) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    FlightPlan plan;
    plan.time = 140.0f;
    plan.routeSpeed = 100.0f;
    plan.startSpeed = 100.0f;
    plan.offSlot[2][1] = 130.0f;
    plan.offSlot[2][2] = 18.0f;
    plan.offSlot[3][0] = 10.0f;
    plan.offSlot[3][1] = 200.0f;
    plan.offSlot[3][2] = 20.0f;
    std::printf("finger four joining from behind: join (s), least slot errors of wingmen 2, 3, 4 (m), "
                "closest two (m)\n");
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        const SlotErrors e = fly(seed, false, plan);
        std::printf("%4u  %6.1f  %5.1f %5.1f %5.1f  %5.1f\n", seed, static_cast<double>(e.joined),
                    static_cast<double>(e.nearest[1]), static_cast<double>(e.nearest[2]),
                    static_cast<double>(e.nearest[3]), static_cast<double>(e.closest));
        EXPECT_GE(e.joined, 0.0f) << "seed " << seed;
        EXPECT_GT(e.closest, 10.0f) << "seed " << seed;
    }
}

// The flight joins from ahead at the normal step: the lead and its wingmen at 100 m/s, the second
// 300 m ahead of its slot and 150 m further left, the element lead 450 m ahead and 150 m further
// right, the fourth 150 m ahead and 90 m further right of its own. The wingmen fall back onto their
// slots slowly (the bearing term is full only some 500 m out, and a wingman behind its slot has no
// more power than its leader): within the lead's first leg (140 s) each of them comes within 15 m of
// its slot (the three together only in seed 1, at 118.7 s), and no two of the four come within 10 m
// of each other (15 m at the closest).
TEST_F(AirFormationFlightTest, AFingerFourJoiningFromAheadOfItsSlotsComesToThem) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    FlightPlan plan;
    plan.time = 140.0f;
    plan.routeSpeed = 100.0f;
    plan.startSpeed = 100.0f;
    const float off[4][2] = {{0, 0}, {-150, 300}, {150, 450}, {90, 150}};
    for (int i = 1; i < 4; ++i) {
        plan.offSlot[i][0] = off[i][0];
        plan.offSlot[i][1] = off[i][1];
    }
    std::printf("finger four joining from ahead: join (s), least slot errors of wingmen 2, 3, 4 (m), "
                "closest two (m)\n");
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const SlotErrors e = fly(seed, false, plan);
        std::printf("%4u  %6.1f  %5.1f %5.1f %5.1f  %5.1f\n", seed, static_cast<double>(e.joined),
                    static_cast<double>(e.nearest[1]), static_cast<double>(e.nearest[2]),
                    static_cast<double>(e.nearest[3]), static_cast<double>(e.closest));
        for (int i = 1; i < 4; ++i)
            EXPECT_LT(e.nearest[i], 15.0f) << "seed " << seed << ", wingman " << i + 1;
        EXPECT_GT(e.closest, 10.0f) << "seed " << seed;
    }
}

}  // namespace
