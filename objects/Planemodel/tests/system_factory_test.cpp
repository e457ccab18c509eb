// The system factory: one class per system type with a record, built in module memory with the
// record and owner it was given; null for the types without a class, types out of the table and
// when memory runs out.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/object_state.h"
#include "support/interfaces/aircraft_type.h"
#include "testing/module_doubles.h"

namespace {

class SystemFactoryTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
};

TEST_F(SystemFactoryTest, EachTypeGetsItsClass) {
    const struct {
        int32_t type;
        const std::type_info* cls;  // null: no object
    } cases[] = {
        {0, &typeid(ControlSurfaceSystem)},
        {1, &typeid(PropEngineSystem)},
        {2, &typeid(JetEngineSystem)},
        {3, &typeid(RocketEngineSystem)},
        {4, &typeid(ReactionControlSystem)},
        {5, &typeid(FixedGunSystem)},
        {6, &typeid(FlexibleGunSystem)},
        {7, &typeid(WeaponStationSystem)},
        {8, &typeid(HighLiftDeviceSystem)},
        {9, &typeid(AirbrakeSystem)},
        {10, &typeid(LandingGearSystem)},
        {11, &typeid(ArresterHookSystem)},
        {12, &typeid(LightSystem)},
        {13, &typeid(PilotCockpitSystem)},
        {14, nullptr},
        {15, &typeid(GunnerStationSystem)},
        {16, &typeid(FuelTankSystem)},
        {17, nullptr},
        {18, nullptr},
        {19, nullptr},
        {20, nullptr},
        {21, nullptr},
        {22, nullptr},
        {23, nullptr},
        {24, &typeid(EcmJammerSystem)},
        {25, &typeid(DecoyDispenserSystem)},
        {26, nullptr},
        {-1, nullptr},
        {INT32_MIN, nullptr},
    };
    ObjectState owner{};
    for (const auto& c : cases) {
        SystemData record;
        record.systemType = c.type;
        record.strength = 7.0f;
        record.centre = Vec3{1, 2, 3};
        ObjectSystem* system = CreateSystem(&record, &owner);
        if (c.cls == nullptr) {
            EXPECT_EQ(system, nullptr) << "type " << c.type;
            continue;
        }
        ASSERT_NE(system, nullptr) << "type " << c.type;
        EXPECT_EQ(typeid(*system), *c.cls) << "type " << c.type;
        EXPECT_EQ(system->getSystemType(), c.type);
        EXPECT_EQ(system->data, &record);
        EXPECT_EQ(system->owner, &owner);
        EXPECT_EQ(system->strength, 7.0f);
        EXPECT_EQ(system->position.y, 2.0f);
        EXPECT_EQ(system->isActive(), 1);
        EXPECT_EQ(mem.liveBlocks(), 1u) << "the object lives in module memory";
        delete system;
    }
    EXPECT_EQ(CreateSystem(nullptr, &owner), nullptr);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(SystemFactoryTest, NoMemoryGivesNull) {
    SystemData record;
    record.systemType = kSystemJetEngine;
    mem.failAllocations(true);
    EXPECT_EQ(CreateSystem(&record, nullptr), nullptr);
}

TEST_F(SystemFactoryTest, TheSurfacesMoveAModelNode) {
    SystemData record;
    for (int32_t type : {kSystemControlSurface, kSystemHighLiftDevice, kSystemAirbrake}) {
        record.systemType = type;
        std::unique_ptr<ObjectSystem> system(CreateSystem(&record, nullptr));
        ASSERT_NE(system, nullptr);
        EXPECT_NE(dynamic_cast<MovingSurfaceSystem*>(system.get()), nullptr) << type;
    }
}

}  // namespace
