// An AI Swift flies a four-point route through the sample game's real object types and data over
// Selkie: from a take-off point off the south-west coast a 10 km climb to 3,000 m, a long level leg
// to the north-east, and a descent back south-west across the hill north of Selkie Field. It passes
// each waypoint within 300 m (the route's points are 300 m in size), in order, holds the level leg's
// height and its true cruise speed (the Swift's cruise speed is one its dry-throttle limit holds), and
// follows the climbing and descending profiles within 50 m (the pilot flies the leg's slope as a
// vertical speed of its own, so the height error need not hold the climb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "objects/Planemodel/tests/air_combat_world.h"

namespace {

using aircombat::kStep;
constexpr double kFloor = 166.67;
constexpr double kCruiseSpeed = 175.0;  // the Swift's, equivalent airspeed

class AirRouteTest : public AirCombatWorld {};

// The leg's altitude profile as the route asks for it: from the previous point's height (150 m more
// after a take-off point) down or up to the destination's, along the horizontal distance still to fly.
double profile(const MissionWaypoint& from, const MissionWaypoint& to, const DVec3& p) {
    const double z0 = from.position[2] + (from.command == 5 ? 150.0 : 0.0);
    const double s = std::hypot(to.position[0] - p.x, to.position[1] - p.y);
    const double l = std::hypot(to.position[0] - from.position[0], to.position[1] - from.position[1]);
    return l <= s ? z0 : (z0 - to.position[2]) * s / l + to.position[2];
}

TEST_F(AirRouteTest, ASwiftGivenTheRouteOrderPassesEachPointWithinThreeHundredMetres) {
    // The whole island and the sea around it, 1 km from the map's edges.
    wld->wldSetWorldLimits(1000.0f, 20000.0f, 2.0f);
    testkit::RouteGroup& route = flights.emplace_back();
    route.add(5, 4000.0, 2000.0, 0.0);
    route.add(0, 4000.0, 12000.0, 3000.0);
    route.add(0, 24000.0, 26000.0, 3000.0);
    route.add(0, 14200.0, 15300.0, 0.0);
    route.current = 1;
    route.order = 1;
    const DVec3 start{4000.0, 2000.0, 150.0};
    const ObjectHandle h = swift(route, "Router", start, 0.0f, "FRIENDLY", 2);
    auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
    ASSERT_NE(motion, nullptr);
    double closest[4] = {1e9, 1e9, 1e9, 1e9};
    double worstProfile[4] = {0, 0, 0, 0}, worstSpeed = 0.0, lowestOverHill = 1e9, worstLevel = 0.0;
    int passed = 0;
    float legTime = 0.0f, slopeTime = 0.0f;
    for (float t = 0.0f; t < 400.0f && flying(h); t += kStep) {
        frame(kStep);
        DVec3 p{};
        Vec3 v{};
        motion->getPosition(&p);
        motion->getVelocity(&v);
        const int leg = route.current;
        const MissionWaypoint& to = route.route[static_cast<size_t>(leg)];
        const MissionWaypoint& from = route.route[static_cast<size_t>(leg - 1)];
        closest[leg] = std::min(closest[leg], std::hypot(p.x - to.position[0], p.y - to.position[1]));
        const double ground = std::max(0.0f, ter->terGetHeight(p.x, p.y));
        const double wanted = std::max(profile(from, to, p), ground + kFloor);
        const double speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        legTime += kStep;
        // Off the profile on each leg once settled (20 s after the turn onto the leg and after its
        // slope begins: the descent's begins when the leg's length is left to fly), away from the
        // hill, where the ground floor rules and the descent over its far side can only follow the
        // falling ground.
        const double left = std::hypot(to.position[0] - p.x, to.position[1] - p.y);
        const double length =
            std::hypot(to.position[0] - from.position[0], to.position[1] - from.position[1]);
        if (left < length) slopeTime += kStep;
        const bool nearHill = std::hypot(p.x - 15200.0, p.y - 16300.0) < 2500.0;
        if (legTime > 20.0f && slopeTime > 20.0f && !nearHill)
            worstProfile[leg] = std::max(worstProfile[leg], std::fabs(p.z - wanted));
        // The level leg at 3,000 m once the climb's lag is made up (40 s), and once up to speed (100 s).
        if (leg == 2 && legTime > 40.0f) worstLevel = std::max(worstLevel, std::fabs(p.z - 3000.0));
        if (leg == 2 && legTime > 100.0f) {
            const float root = env->envGetDensityRatioRoot(static_cast<float>(p.z));
            worstSpeed = std::max(worstSpeed, std::fabs(speed - kCruiseSpeed / root));
        }
        if (std::hypot(p.x - 15200.0, p.y - 16300.0) < 1500.0)
            lowestOverHill = std::min(lowestOverHill, p.z - ground);
        if (route.follow(&p.x) != 0) {
            ++passed;
            legTime = slopeTime = 0.0f;
        } else if (leg == 3 && route.isWaypointReached(3, &p.x) != 0) {
            ++passed;
            break;
        }
    }
    std::printf("closest %.0f %.0f %.0f m; behind the profile %.0f %.0f %.0f m, level leg %.1f m; "
                "speed %.1f m/s off the true cruise speed; over the hill %.0f m\n",
                closest[1], closest[2], closest[3], worstProfile[1], worstProfile[2], worstProfile[3],
                worstLevel, worstSpeed, lowestOverHill);
    ASSERT_TRUE(flying(h));
    EXPECT_EQ(passed, 3) << "each waypoint reached within its 300 m, in order";
    for (int leg = 1; leg <= 3; ++leg) EXPECT_LT(closest[leg], 300.0) << leg;
    EXPECT_LT(worstProfile[1], 50.0) << "the climb";
    EXPECT_LT(worstProfile[3], 50.0) << "the descent";
    EXPECT_LT(worstLevel, 50.0);
    EXPECT_LT(worstSpeed, 5.0);
    EXPECT_GT(lowestOverHill, kFloor);
}

}  // namespace
