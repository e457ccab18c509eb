// The sample carrier at sea south of Selkie, in the world of the real object types (Entityhub with the
// sample object list, Landscape, Theatre, Skyweather): its deck is the ground the world manager
// answers on it and the sea beside it; a test aircraft reserves a catapult, has it fire at once,
// rides the shuttle and leaves the bow at 2 x stroke / LaunchTime; a hook across a wire catches it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "support/interfaces/carrier_commands.h"
#include "support/interfaces/ground_unit.h"

namespace {

class CarrierWorldTest : public AirCombatWorld {
protected:
    // The sample carrier heading north at the place, standing still.
    AIOrderPart* carrier(const DVec3& at) {
        GroundUnitCreateParams p{};
        p.head.position = at;
        p.head.heading = 0.0f;
        p.head.flags = obj->objGetStatusFlags("FRIENDLY");
        p.groundType = -1;
        p.placement = -1;
        std::snprintf(p.typeName, sizeof p.typeName, "CARRIER");
        const ObjectHandle h = obj->objCreateObject(obj->objFindObjectType("Shipmodel"),
                                                    obj->objFindObjectGroup("LandfixtureGroup"), &p);
        return part<AIOrderPart>(object(h), kInterfaceAIOrder);
    }
};

TEST_F(CarrierWorldTest, TheDeckIsGroundTheCatapultLaunchesAtTwiceItsStrokeOverItsTimeAndAWireCatches) {
    const DVec3 at{12000.0, 9000.0, 0.0};
    AIOrderPart* ship = carrier(at);
    ASSERT_NE(ship, nullptr);
    frame(0.02f);
    // The deck, 18 m up, amidships and near the bow; the sea beside the ship and beyond the bow.
    EXPECT_NEAR(wld->wldGetGroundHeight(at.x, at.y), 18.0f, 0.01f);
    EXPECT_NEAR(wld->wldGetGroundHeight(at.x - 5.0, at.y + 100.0), 18.0f, 0.01f);
    EXPECT_LT(wld->wldGetGroundHeight(at.x + 60.0, at.y), 1.0f);
    EXPECT_LT(wld->wldGetGroundHeight(at.x, at.y + 160.0), 1.0f);

    // A test aircraft reserves a catapult and has it fire at once.
    int32_t catapult = -1;
    ASSERT_EQ(ship->executeCommand(kCarrierReserveCatapult, kNoObject, &catapult), 1);
    CarrierCommandRecord r{};
    r.id = catapult;
    r.launchCommand = kLaunchAtOnce;
    ASSERT_EQ(ship->executeCommand(kCarrierLaunch, kNoObject, &r), 1);
    ASSERT_EQ(ship->executeCommand(kCarrierShuttle, kNoObject, &r), 1);
    const double startY = r.position[1];
    // It rides the shuttle: where the shuttle is, with the push the carrier tells of.
    const float dt = 0.005f;
    double speed = 0.0;
    int steps = 0;
    for (; steps < 2000 &&
           ship->executeCommand(kCarrierCatapultState, kNoObject, &catapult) != kCatapultReturning;
         ++steps) {
        frame(dt);
        ASSERT_EQ(ship->executeCommand(kCarrierLaunchMotion, kNoObject, &r), 1);
        speed += std::hypot(r.acceleration[0], r.acceleration[1]) * dt;
        EXPECT_NEAR(r.heading, 0.0f, 1e-5f);
    }
    ASSERT_LT(steps, 2000);
    // 70 m in 2.5 s: 56 m/s off the bow, 110 m ahead of the middle.
    EXPECT_NEAR(speed, 56.0, 0.56);
    ASSERT_EQ(ship->executeCommand(kCarrierShuttle, kNoObject, &r), 1);
    EXPECT_NEAR(r.position[1] - startY, 70.0, 0.7);
    EXPECT_NEAR(r.position[1] - at.y, 110.0, 0.1);
    EXPECT_NEAR(r.position[2], 18.0, 0.01);
    ship->executeCommand(kCarrierReleaseCatapult, kNoObject, &catapult);

    // A hook 0.1 m above the deck across the first wire (88 m aft) catches it; far ahead of the wires
    // or 2 m up nothing does.
    struct Hook {
        double y, z;
        int32_t id;
    };
    for (const Hook& h : {Hook{-88.0, 18.1, 1}, Hook{-30.0, 18.1, -1}, Hook{-88.0, 20.0, -1}}) {
        CarrierCommandRecord hook{};
        hook.id = -1;
        hook.position[0] = at.x + 2.0;
        hook.position[1] = at.y + h.y;
        hook.position[2] = h.z;
        ship->executeCommand(kCarrierTestCables, kNoObject, &hook);
        EXPECT_EQ(hook.id, h.id) << h.y << " " << h.z;
    }
}

}  // namespace
