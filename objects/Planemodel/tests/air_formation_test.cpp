// A finger four of AI Swifts through the sample game's real object types over Selkie: the lead flies a
// route of three legs of 14 km at 2,000 m with two right turns of 90 degrees, and the route mirrored
// with two left turns (the element's slots then on the outside); the second flies 40 m left and
// 40 m behind it, the element lead 120 m right and 60 m behind, the fourth 40 m right and 40 m behind
// the element lead. The wingmen start in their slots (but for the join at the end). Each slot's
// error is the horizontal distance from the wingman to the point beside its leader (its slot offset
// turned by the leader's heading). A turn lasts while the lead is banked more than 0.1 rad (its
// roll-out onto the next leg's heading trails off slowly) and the 20 s after, in which the wingmen
// settle: the element lead on the inside of a right turn flies slower than the lead and has to make
// its speed good again after it. For seeds 1 to 10 every wingman keeps within 120 m on every straight
// leg and is within 50 m of its slot at the route's end; the errors in the turns are reported. (The
// leader's bank moves the slot 50 m aft and the wingmen fly its bank: the fourth, on the inside of
// the element lead's right turns, is up to 580 m off in them, 73 m on the leg after and 38 m at
// the end; in left turns the element lead is 430 m off, 108 m after, 9 m at the end.)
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
    float last[4] = {0, 0, 0, 0};  // at the end of the flight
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
        if (e.joined < 0.0f && error[1] < 15.0f && error[2] < 15.0f && error[3] < 15.0f) e.joined = t;
        for (int i = 1; i < 4; ++i) {
            e.last[i] = error[i];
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
                EXPECT_LT(e.straight[i], 120.0f) << "seed " << seed << ", wingman " << i;
                EXPECT_LT(e.last[i], 50.0f) << "seed " << seed << ", wingman " << i << " at the end";
            }
        }
    }
}

// The flight joins up at eight times the time (steps of 0.128 s): the lead and the second start at
// 100 m/s, the element lead 130 m ahead of its slot and 18 m/s slower, the fourth 200 m ahead of and
// 10 m outside its own and 20 m/s slower; the lead flies the route's 100 m/s until its flight is
// near, then picks up its cruise speed at 0.9 x the dry limit while the element lead holds its slot
// at the dry limit. Each wingman's leader has flown its step when the wingman steps, so the slot
// seems a step's travel (13 m at 100 m/s) further ahead than it is. For seeds 1 to 10 the three come
// within 15 m of their slots together and hold them within 15 m while the lead accelerates; the
// worst errors from 5 s after the join are reported.
TEST_F(AirFormationFlightTest, AFingerFourJoiningBehindALeadThatPicksUpItsSpeedHoldsItsSlots) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    FlightPlan plan;
    plan.step = 0.128f;
    plan.time = 90.0f;
    plan.routeSpeed = 100.0f;
    plan.startSpeed = 100.0f;
    plan.offSlot[2][1] = 130.0f;
    plan.offSlot[2][2] = 18.0f;
    plan.offSlot[3][0] = 10.0f;
    plan.offSlot[3][1] = 200.0f;
    plan.offSlot[3][2] = 20.0f;
    std::printf("finger four joining at eight times the time: join (s), worst slot errors of wingmen 2, 3, 4 "
                "from it and from 5 s after it (m)\n");
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        const SlotErrors e = fly(seed, false, plan);
        std::printf("%4u  %5.1f  %5.1f %5.1f %5.1f  %5.1f %5.1f %5.1f\n", seed, static_cast<double>(e.joined),
                    static_cast<double>(e.held[1]), static_cast<double>(e.held[2]),
                    static_cast<double>(e.held[3]), static_cast<double>(e.settled[1]),
                    static_cast<double>(e.settled[2]), static_cast<double>(e.settled[3]));
        EXPECT_GE(e.joined, 0.0f) << "seed " << seed;
        for (int i = 1; i < 4; ++i) EXPECT_LT(e.held[i], 15.0f) << "seed " << seed << ", wingman " << i + 1;
    }
}

// The flight joins from ahead at eight times the time: the lead and its wingmen at 100 m/s, the
// second 300 m ahead of its slot and 150 m further left, the element lead 450 m ahead and 150 m
// further right, the fourth 150 m ahead and 90 m further right of its own. Within the lead's first
// leg (140 s) the three come within 15 m of their slots together in under 40 s. Each part of the
// formation law flown without its mend (the module settings' UnmendedLaws), and all three
// together, leave them short of their slots for at least the first 80 s in every seed, most never
// in the leg: steered by the bearing to the slot alone (Closing) they sit 0.9 to 3 km out; with the
// bearing term full only from 500 m (Weight) they close too slowly on the last few hundred metres;
// with the speed laws as first written (Speed) a wingman that falls behind never comes back.
struct MendCase {
    const char* unmended;
    bool joins;
};

class FormationMendTest : public AirFormationFlightTest, public ::testing::WithParamInterface<MendCase> {
protected:
    void SetUp() override {
        if (*GetParam().unmended != 0)
            settingsLines = {{"AIData", std::string("UnmendedLaws=") + GetParam().unmended}};
        AirFormationFlightTest::SetUp();
    }
};

TEST_P(FormationMendTest, AFingerFourJoiningFromAheadOfItsSlots) {
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    FlightPlan plan;
    plan.step = 0.128f;
    plan.time = 140.0f;
    plan.routeSpeed = 100.0f;
    plan.startSpeed = 100.0f;
    const float off[4][2] = {{0, 0}, {-150, 300}, {150, 450}, {90, 150}};
    for (int i = 1; i < 4; ++i) {
        plan.offSlot[i][0] = off[i][0];
        plan.offSlot[i][1] = off[i][1];
    }
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const SlotErrors e = fly(seed, false, plan);
        std::printf("unmended %s, seed %u: joined at %.1f s\n",
                    *GetParam().unmended != 0 ? GetParam().unmended : "none", seed,
                    static_cast<double>(e.joined));
        if (GetParam().joins) {
            EXPECT_GE(e.joined, 0.0f) << "seed " << seed;
            EXPECT_LT(e.joined, 40.0f) << "seed " << seed;
        } else {
            EXPECT_TRUE(e.joined < 0.0f || e.joined > 80.0f) << "seed " << seed << ": joined at " << e.joined;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mends, FormationMendTest,
                         ::testing::Values(MendCase{"", true}, MendCase{"Closing", false},
                                           MendCase{"Weight", false}, MendCase{"Speed", false},
                                           MendCase{"Closing,Weight,Speed", false}));

}  // namespace
