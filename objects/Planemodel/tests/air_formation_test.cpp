// A finger four of AI Swifts through the sample game's real object types over Selkie: the lead flies a
// route of three legs of 14 km at 2,000 m with two right turns of 90 degrees, and the route mirrored
// with two left turns (the element's slots then on the outside); the second flies 40 m left and
// 40 m behind it, the element lead 120 m right and 60 m behind, the fourth 40 m right and 40 m behind
// the element lead. The wingmen start in their slots. Each slot's error is the horizontal distance
// from the wingman to the point beside its leader (its slot offset turned by the leader's heading).
// A turn lasts while the lead is banked more than 0.1 rad (its roll-out onto the next leg's heading
// trails off slowly) and the 20 s after, in which the wingmen settle: the element lead on the inside
// of a right turn flies slower than the lead and has to make its speed good again after it. On every
// straight leg, for seeds 1 to 10, every wingman keeps within 15 m; the errors in the turns are
// reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/rnd.h"

namespace {

using aircombat::kStep;

// The worst slot errors of wingmen 1 to 3 (m), on the first leg, on all straight legs and in turns.
struct SlotErrors {
    float first[4] = {0, 0, 0, 0};
    float straight[4] = {0, 0, 0, 0};
    float turning[4] = {0, 0, 0, 0};
    int turns = 0;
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
    SlotErrors fly(uint32_t seed, bool leftTurns);
};

SlotErrors AirFormationFlightTest::fly(uint32_t seed, bool leftTurns) {
    clear();
    rnd->rndSetSeed(seed);
    SlotErrors e;
    const auto x = [leftTurns](double east) { return leftTurns ? 20000.0 - east : east; };
    testkit::RouteGroup& route = flights.emplace_back();
    route.add(0, x(3000.0), 2000.0, 2000.0);
    route.add(0, x(3000.0), 16000.0, 2000.0, 200.0f, 500.0f);
    route.add(0, x(17000.0), 16000.0, 2000.0, 200.0f, 500.0f);
    route.add(0, x(17000.0), 2000.0, 2000.0, 200.0f, 500.0f);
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
            at.x += wings[j].slot[0];
            at.y += wings[j].slot[1];
        }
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
    for (float t = 0.0f; t < 215.0f; t += kStep) {
        frame(kStep);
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
        if (t < 20.0f) continue;
        const bool inTurn = lastTurn >= 0.0f && t < lastTurn + 20.0f;
        for (int i = 1; i < 4; ++i) {
            const DVec3 l = where(h[wings[i].leader]);
            const float psi = angles(h[wings[i].leader]).y;
            const float* o = wings[i].slot;
            const double sx = std::cos(-psi) * o[0] - std::sin(-psi) * o[1];
            const double sy = std::sin(-psi) * o[0] + std::cos(-psi) * o[1];
            const DVec3 p = where(h[i]);
            const auto error = static_cast<float>(std::hypot(l.x + sx - p.x, l.y + sy - p.y));
            float& worst = inTurn ? e.turning[i] : e.straight[i];
            worst = std::max(worst, error);
            if (lastTurn < 0.0f) e.first[i] = std::max(e.first[i], error);
        }
    }
    return e;
}

TEST_F(AirFormationFlightTest, AFingerFourHoldsItsSlotsOnStraightLegsItsTurnsReported) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    for (const bool left : {false, true}) {
        std::printf("finger four, %s turns, worst slot errors (m) of wingmen 2, 3, 4\nseed  first leg        "
                    "  straight legs      "
                    "turns\n",
                    left ? "left" : "right");
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            const SlotErrors e = fly(seed, left);
            std::printf("%4u  %5.1f %5.1f %5.1f  %5.1f %5.1f %5.1f  %5.1f %5.1f %5.1f\n", seed,
                        static_cast<double>(e.first[1]), static_cast<double>(e.first[2]),
                        static_cast<double>(e.first[3]), static_cast<double>(e.straight[1]),
                        static_cast<double>(e.straight[2]), static_cast<double>(e.straight[3]),
                        static_cast<double>(e.turning[1]), static_cast<double>(e.turning[2]),
                        static_cast<double>(e.turning[3]));
            EXPECT_GE(e.turns, 2) << "seed " << seed << ": the lead turned twice";
            for (int i = 1; i < 4; ++i)
                EXPECT_LT(e.straight[i], 15.0f) << "seed " << seed << ", wingman " << i;
        }
    }
}

}  // namespace
