// A finger four of AI Swifts through the sample game's real object types over Selkie: the lead flies a
// route of three legs of 14 km at 2,000 m with two right turns of 90 degrees; the second flies 40 m left and
// 40 m behind it, the element lead 120 m right and 60 m behind, the fourth 40 m right and 40 m behind
// the element lead. The wingmen start in their slots. Each slot's error is the horizontal distance
// from the wingman to the point beside its leader (its slot offset turned by the leader's heading);
// on the first leg every wingman keeps within 15 m; on the later straight legs and in the turns (the
// lead banked, and the 40 s after) the errors are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "objects/Planemodel/tests/air_combat_world.h"

namespace {

constexpr float kStep = 0.02f;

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
};

TEST_F(AirFormationFlightTest, AFingerFourHoldsItsSlotsOnStraightLegsItsTurnsReported) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    testkit::RouteGroup& route = flights.emplace_back();
    route.add(0, 3000.0, 2000.0, 2000.0);
    route.add(0, 3000.0, 16000.0, 2000.0, 200.0f, 500.0f);
    route.add(0, 17000.0, 16000.0, 2000.0, 200.0f, 500.0f);
    route.add(0, 17000.0, 2000.0, 2000.0, 200.0f, 500.0f);
    route.current = 1;
    route.order = 1;
    struct Wing {
        int leader;
        float slot[3];
    };
    const Wing wings[4] = {{-1, {0, 0, 0}}, {0, {-40, -40, 0}}, {0, {120, -60, 0}}, {2, {40, -40, 0}}};
    ObjectHandle h[4] = {kNoObject, kNoObject, kNoObject, kNoObject};
    const DVec3 start{3000.0, 2000.0, 2000.0};
    for (int i = 0; i < 4; ++i) {
        DVec3 at = start;
        for (int j = i; j > 0; j = wings[j].leader) {
            at.x += wings[j].slot[0];
            at.y += wings[j].slot[1];
        }
        h[i] = swift(route, i == 0 ? "Lead" : "Wing", at, 0.0f, "FRIENDLY", 2);
        ASSERT_NE(h[i], kNoObject);
        if (i == 0) continue;
        auto* orders = part<AIOrderPart>(object(h[i]), kInterfaceAIOrder);
        ASSERT_NE(orders, nullptr);
        orders->setWaypointSource(h[wings[i].leader]);
        orders->setVector(wings[i].slot);
    }
    float first[4] = {0, 0, 0, 0}, straight[4] = {0, 0, 0, 0}, turning[4] = {0, 0, 0, 0};
    float lastTurn = -1.0f;
    int turns = 0;
    bool wasTurning = false;
    for (float t = 0.0f; t < 210.0f; t += kStep) {
        frame(kStep);
        const DVec3 lead = where(h[0]);
        route.follow(&lead.x);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(flying(h[i])) << i;
        const bool banked = std::fabs(angles(h[0]).z) > 0.1f;
        if (banked) lastTurn = t;
        if (banked && !wasTurning) ++turns;
        wasTurning = banked;
        if (t < 20.0f) continue;
        const bool inTurn = lastTurn >= 0.0f && t < lastTurn + 40.0f;
        for (int i = 1; i < 4; ++i) {
            const DVec3 l = where(h[wings[i].leader]);
            const float psi = angles(h[wings[i].leader]).y;
            const float* o = wings[i].slot;
            const double sx = std::cos(-psi) * o[0] - std::sin(-psi) * o[1];
            const double sy = std::sin(-psi) * o[0] + std::cos(-psi) * o[1];
            const DVec3 p = where(h[i]);
            const auto error = static_cast<float>(std::hypot(l.x + sx - p.x, l.y + sy - p.y));
            float& worst = inTurn ? turning[i] : straight[i];
            worst = std::max(worst, error);
            if (lastTurn < 0.0f) first[i] = std::max(first[i], error);
        }
    }
    std::printf(
        "finger four: worst slot error first leg %.1f %.1f %.1f m, straight %.1f %.1f %.1f m, turning %.1f "
        "%.1f %.1f m\n",
        static_cast<double>(first[1]), static_cast<double>(first[2]), static_cast<double>(first[3]),
        static_cast<double>(straight[1]), static_cast<double>(straight[2]), static_cast<double>(straight[3]),
        static_cast<double>(turning[1]), static_cast<double>(turning[2]), static_cast<double>(turning[3]));
    EXPECT_GE(turns, 2) << "the lead turned twice";
    for (int i = 1; i < 4; ++i) EXPECT_LT(first[i], 15.0f) << i;
}

}  // namespace
