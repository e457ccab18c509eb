// AI Swifts getting out of trouble through the sample game's real object types over Selkie: a Swift
// left 60 degrees nose up at 80 m/s and 1,500 m flies out of the stall and back onto its route, in
// every seeded run, without touching the ground; pairs fighting low over the island's hills keep
// off them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"

namespace {

using aircombat::kPi;
using aircombat::kStep;

class AirRecoveryTest : public AirCombatWorld {};

TEST_F(AirRecoveryTest, ASwiftLeftNoseUpAtEightyMetresASecondRecoversAndFliesItsRouteAgain) {
    int recovered = 0;
    double worstLoss = 0.0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        clear();
        rnd->rndSetSeed(seed);
        const DVec3 at{12000.0, 12000.0, 1500.0};
        const float heading = (static_cast<float>(seed) * 0.3f);
        const ObjectHandle h = swift(patrol(at, heading), "Stalled", at, heading, "FRIENDLY", 2);
        // Settled on its route first, then thrown nose up and slowed down.
        for (int i = 0; i < 50; ++i) frame(kStep);
        auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
        ASSERT_NE(motion, nullptr);
        Vec3 angles{};
        motion->getAngles(&angles);
        const Vec3 noseUp{60.0f * kPi / 180.0f, angles.y, 0.0f};
        motion->setAngles(&noseUp);
        Vec3 nose{};
        motion->getForwardVector(&nose);
        const Vec3 slow{nose.x * 80.0f, nose.y * 80.0f, nose.z * 80.0f};
        motion->setVelocity(&slow);
        DVec3 p{};
        motion->getPosition(&p);
        const double start = p.z;
        double lowest = 1e9, highest = start;
        bool back = false;
        frame(kStep);
        {
            Vec3 v{}, a{};
            motion->getVelocity(&v);
            motion->getAngles(&a);
            // The throw took: steeply nose up and slow.
            EXPECT_GT(a.x, 0.8f) << seed;
            EXPECT_LT(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 100.0f) << seed;
        }
        for (float t = 0.0f; t < 60.0f && flying(h); t += kStep) {
            frame(kStep);
            motion->getPosition(&p);
            lowest = std::min(lowest, p.z);
            highest = std::max(highest, p.z);
            Vec3 v{}, a{};
            motion->getVelocity(&v);
            motion->getAngles(&a);
            const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // Back in hand: fast, the nose near the horizon and climbing back or holding height.
            if (t > 5.0f && speed > 150.0f && std::fabs(a.x) < 0.35f && v.z > -5.0f) back = true;
        }
        ASSERT_TRUE(flying(h)) << "seed " << seed;
        worstLoss = std::max(worstLoss, start - lowest);
        std::printf("seed %2u: rose to %.0f m, lowest %.0f m, %s\n", seed, highest, lowest,
                    back ? "recovered" : "still falling");
        EXPECT_GT(height(h), 300.0) << seed;
        if (back) ++recovered;
    }
    std::printf("recovered %d of 20, at most %.0f m lost\n", recovered, worstLoss);
    EXPECT_EQ(recovered, 20);
}

// Two pairs meet head-on 300 to 800 m over the hills in the island's north-east and fight for a
// minute: no aircraft that was not hit touches the ground (one hit and falling is a kill).
TEST_F(AirRecoveryTest, PairsFightingLowOverTheHillsKeepOffThem) {
    int touched = 0, kills = 0;
    double lowest = 1e9;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        clear();
        rnd->rndSetSeed(seed);
        const double base = 300.0 + 10.0 * ((seed * 37) % 51);
        const DVec3 west{13500.0, 16200.0, base}, east{18500.0, 16200.0, base};
        testkit::RouteGroup& blue = patrol(west, kPi / 2);
        testkit::RouteGroup& red = patrol(east, -kPi / 2);
        ObjectHandle h[4];
        h[0] = swift(blue, "Blue 1", west, kPi / 2, "FRIENDLY", 2);
        h[1] = swift(blue, "Blue 2", DVec3{west.x - 150.0, west.y - 150.0, base}, kPi / 2, "FRIENDLY", 1);
        h[2] = swift(red, "Red 1", east, -kPi / 2, "ENEMY", 2);
        h[3] = swift(red, "Red 2", DVec3{east.x + 150.0, east.y + 150.0, base}, -kPi / 2, "ENEMY", 1);
        msn.relations[{h[0], h[1]}] = 1;
        msn.relations[{h[2], h[3]}] = 1;
        bool down[4] = {false, false, false, false};
        for (float t = 0.0f; t < 60.0f; t += kStep) {
            frame(kStep);
            for (int i = 0; i < 4; ++i) {
                if (down[i] || !flying(h[i])) continue;
                if (eventsOn(kMissionEventBulletHit, h[i]) != 0) continue;
                const double above = height(h[i]);
                lowest = std::min(lowest, above);
                if (above < 2.0) {
                    down[i] = true;
                    ++touched;
                    std::printf("seed %u: %d touched the ground\n", seed, i);
                }
            }
        }
        kills += events(kMissionEventKill);
    }
    std::printf("50 fights: %d kills, the lowest aircraft not hit %.0f m over the ground, %d touched it\n",
                kills, lowest, touched);
    EXPECT_EQ(touched, 0);
}

}  // namespace
