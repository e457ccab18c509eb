// Where a released store starts, through the sample game's real object types: a Swift in level flight
// at 200 m/s drops the B250 of its centre station, and at the end of the frame of the release the
// bomb is still where it hung, under the pylon of the aircraft as it ends that frame. The aircraft
// releases its stores before its motion: the bomb leaves from where the pylon was when the frame
// began, with the aircraft's velocity, and the bomb's own step (its group is stepped after the
// aircraft's, in the same pass) carries it along as far as the aircraft flew. A release after the
// motion would put the bomb a step's flight ahead of its pylon (20 m at the game's 0.1 s step).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"

namespace {

constexpr int32_t kOrderSelectBombs = 8;  // the bombs' selection mask, 4
constexpr int32_t kOrderRelease = 12;

class ReleasePlaceTest : public AirCombatWorld, public ::testing::WithParamInterface<float> {
protected:
    // The store object nearest to the aircraft (it carries only the one).
    GameObject* storeOf(ObjectHandle aircraft) {
        DVec3 p{};
        part<MotionState>(object(aircraft), kInterfaceMotionState)->getPosition(&p);
        ObjectQuery q{};
        q.kind = 1;
        q.group = obj->objFindObjectGroup("MissileGroup");
        q.position[0] = p.x;
        q.position[1] = p.y;
        q.position[2] = p.z;
        return object(obj->objFindObject(kNoObject, 1, &q));
    }
};

TEST_P(ReleasePlaceTest, AReleasedBombEndsTheFrameOfItsReleaseUnderItsPylon) {
    const float step = GetParam();
    rnd->rndSetSeed(7);
    const DVec3 at{12000.0, 9000.0, 3000.0};
    const ObjectHandle h = swift(patrol(at, 0.0f), "Striker", at, 0.0f, "FRIENDLY", 2, {"", "B250"});
    ASSERT_NE(h, kNoObject);
    GameObject* bomb = storeOf(h);
    ASSERT_NE(bomb, nullptr);
    auto* mount = part<StoreMountPart>(bomb, kInterfaceStoreMount);
    auto* bombMotion = part<MotionState>(bomb, kInterfaceMotionState);
    auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
    auto* orders = part<AIOrderPart>(object(h), kInterfaceAIOrder);
    ASSERT_NE(mount, nullptr);
    ASSERT_NE(bombMotion, nullptr);
    ASSERT_NE(orders, nullptr);
    float hung[3] = {0, 0, 0};
    mount->getMountOffset(hung);
    ASSERT_EQ(orders->executeCommand(kOrderSelectBombs, -1, nullptr), 1);
    ASSERT_EQ(orders->executeCommand(kOrderRelease, -1, nullptr), 1);
    // The frames until the mission's log has the bomb's release.
    for (float t = 0.0f; t < 5.0f && events(kMissionEventWeaponLaunched) == 0; t += step) frame(step);
    ASSERT_EQ(eventsBy(kMissionEventWeaponLaunched, h), 1);
    // The bomb's place from the aircraft's centre, in the aircraft's axes, against its place on the
    // pylon.
    DVec3 p{}, b{};
    Matrix3 o{};
    Vec3 v{};
    motion->getPosition(&p);
    motion->getOrientation(&o);
    motion->getVelocity(&v);
    bombMotion->getPosition(&b);
    const double d[3] = {b.x - p.x, b.y - p.y, b.z - p.z};
    const auto along = [&d](const Vec3& axis) { return d[0] * axis.x + d[1] * axis.y + d[2] * axis.z; };
    const double ahead = along(o.forward) - hung[1];
    const double aside = along(o.right) - hung[0];
    const double below = hung[2] - along(o.up);
    const double speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    std::printf("step %.2f s at %.0f m/s: the bomb %.2f m ahead of its pylon, %.2f m aside, %.2f m below\n",
                static_cast<double>(step), speed, ahead, aside, below);
    EXPECT_GT(speed, 150.0);
    EXPECT_LT(std::fabs(ahead), 1.0) << "a step's flight is " << speed * step << " m";
    EXPECT_LT(std::fabs(aside), 0.5);
    EXPECT_LT(std::fabs(below), 0.5);
}

// The combat tests' step (50 frames a second) and the game's longest step.
INSTANTIATE_TEST_SUITE_P(Steps, ReleasePlaceTest, ::testing::Values(0.02f, 0.1f));

}  // namespace
