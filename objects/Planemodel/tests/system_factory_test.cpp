// The system factory: one class per system type with a record, built in module memory with the
// record and owner it was given; null for the types without a class, types out of the table and
// when memory runs out.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "objects/Planemodel/systems/aircraft_systems.h"
#include "objects/object_state.h"
#include "support/interfaces/aircraft_type.h"
#include "testing/module_doubles.h"

namespace {

// The record a system class reads: its own record type (the common part first).
template <typename S>
using RecordOf = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const S&>().record())>>;

// One row of the tables below: a type, the class expected for it, and a way to make its record.
// The record comes from a function, so each run of a row starts with a fresh one of the right
// size.
struct Case {
    int32_t type;
    const std::type_info* cls;                // null: no object
    std::shared_ptr<SystemData> (*record)();  // a zeroed record of the kind the class reads
};

// The parentheses in make_shared value-initialise the record. The lambda captures nothing, so it
// converts to the plain function pointer in Case. The shared pointer keeps the deleter of the real
// record type even after it is turned into one to SystemData.
template <typename S>
Case system(int32_t type) {
    return {type, &typeid(S), [] { return std::shared_ptr<SystemData>(std::make_shared<RecordOf<S>>()); }};
}
// The common part alone is enough here, since no class is expected to read past it.
Case none(int32_t type) {
    return {type, nullptr, [] { return std::make_shared<SystemData>(); }};
}

class SystemFactoryTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
};

TEST_F(SystemFactoryTest, EachTypeGetsItsClass) {
    const Case cases[] = {
        system<ControlSurfaceSystem>(0),
        system<PropEngineSystem>(1),
        system<JetEngineSystem>(2),
        system<RocketEngineSystem>(3),
        system<ReactionControlSystem>(4),
        system<FixedGunSystem>(5),
        system<FlexibleGunSystem>(6),
        system<WeaponStationSystem>(7),
        system<HighLiftDeviceSystem>(8),
        system<AirbrakeSystem>(9),
        system<LandingGearSystem>(10),
        system<ArresterHookSystem>(11),
        system<LightSystem>(12),
        system<PilotCockpitSystem>(13),
        none(14),
        system<GunnerStationSystem>(15),
        system<FuelTankSystem>(16),
        none(17),
        none(18),
        none(19),
        none(20),
        none(21),
        none(22),
        none(23),
        system<EcmJammerSystem>(24),
        system<DecoyDispenserSystem>(25),
        none(26),
        none(-1),
        none(INT32_MIN),
    };
    ObjectState owner{};
    for (const auto& c : cases) {
        // The system keeps this pointer as its data, so the record has to outlive it; the system
        // is deleted before the loop body ends.
        const std::shared_ptr<SystemData> record = c.record();
        record->systemType = c.type;
        // Values other than zero, and three different coordinates, show that the system really
        // took them from the record.
        record->strength = 7.0f;
        record->centre = Vec3{1, 2, 3};
        ObjectSystem* system = CreateSystem(record.get(), &owner);
        if (c.cls == nullptr) {
            EXPECT_EQ(system, nullptr) << "type " << c.type;
            continue;
        }
        ASSERT_NE(system, nullptr) << "type " << c.type;
        // typeid of the dereferenced pointer gives the dynamic type, so a base or derived class of
        // the expected one fails.
        EXPECT_EQ(typeid(*system), *c.cls) << "type " << c.type;
        EXPECT_EQ(system->getSystemType(), c.type);
        EXPECT_EQ(system->data, record.get());
        EXPECT_EQ(system->owner, &owner);
        EXPECT_EQ(system->strength, 7.0f);
        EXPECT_EQ(system->position.y, 2.0f);
        EXPECT_EQ(system->isActive(), 1);
        // Each row deletes its system, so the count is back to one here; a block left by an
        // earlier row would make it two.
        EXPECT_EQ(mem.liveBlocks(), 1u) << "the object lives in module memory";
        delete system;
    }
    EXPECT_EQ(CreateSystem(nullptr, &owner), nullptr);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(SystemFactoryTest, NoMemoryGivesNull) {
    // The type has a class, so null can only come from the failed allocation.
    JetEngineData record;
    record.systemType = kSystemJetEngine;
    mem.failAllocations(true);
    EXPECT_EQ(CreateSystem(&record, nullptr), nullptr);
}

TEST_F(SystemFactoryTest, TheSurfacesMoveAModelNode) {
    for (const Case& c :
         {system<ControlSurfaceSystem>(kSystemControlSurface),
          system<HighLiftDeviceSystem>(kSystemHighLiftDevice), system<AirbrakeSystem>(kSystemAirbrake)}) {
        const std::shared_ptr<SystemData> record = c.record();
        record->systemType = c.type;
        // Declared after the record, so it is destroyed first.
        std::unique_ptr<ObjectSystem> system(CreateSystem(record.get(), nullptr));
        ASSERT_NE(system, nullptr);
        EXPECT_NE(dynamic_cast<MovingSurfaceSystem*>(system.get()), nullptr) << c.type;
    }
}

}  // namespace
