// The mission side's standard object ids and the aircraft type list, looked up through the real
// Entityhub; this test program is the module that links the routines.
#include <gtest/gtest.h>

#include <string>

#include "services/Entityhub/tests/entityhub_fixture.h"
#include "support/interfaces/aircraft_type.h"
#include "support/standard_object_ids.h"

namespace entityhub_test {
namespace {

// Looks up object type and group ids by name in a loaded object list and checks where they end up.
// A test writes a list, loads it through the real manager, and then either resolves the ids into
// the global structure or asks for the aircraft type list. Both the ids and the module's own
// object manager pointer are globals that outlive a test. SetUp therefore resets the ids, and
// TearDown gives back the pointer's use before the base fixture is torn down.
class MissionIdsTest : public EntityhubTest {
protected:
    void SetUp() override {
        EntityhubTest::SetUp();
        // Six names share one module, because resolving goes by the name in the list and not by
        // what the module does.
        for (const char* type :
             {"Landfixture", "Landvehicle", "Shipmodel", "Flightgroup", "Convoygroup", "Rocketmodel"})
            installType("Testtypea", std::string("Objects/") + type);
        installType("Testtypeb", "Objects/Planemodel");  // hands out a type list
        // With -1 in each of the twelve fields, an id left over from an earlier test cannot
        // satisfy an expectation, and an untouched field can be recognised.
        standardObjectIds() = StandardObjectIds{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    }
    void TearDown() override {
        // Only the first test stores a manager here, so the pointer can be null when the others
        // end.
        if (moduleObjectManager() != nullptr) core.release("OBJ", moduleObjectManager());
        EntityhubTest::TearDown();
    }
};

// Ids are positions counted from 0, so Object001 (Rocketmodel) gives missile type 0 and
// ObjectGroup003 (AircraftGroup) gives group 2. Types and groups are counted separately. The list
// has types for both formations but no groups for them, so those two group ids must come out as
// -1.
TEST_F(MissionIdsTest, StandardIdsResolveByNameWithoutTheFormationGroups) {
    writeList("Objects.ini", "[Object001]\nObjectDLLName=Rocketmodel\n"
                             "[Object002]\nObjectDLLName=Planemodel\n"
                             "[Object003]\nObjectDLLName=Landfixture\n"
                             "[Object004]\nObjectDLLName=Landvehicle\n"
                             "[Object005]\nObjectDLLName=Shipmodel\n"
                             "[Object006]\nObjectDLLName=Flightgroup\n"
                             "[Object007]\nObjectDLLName=Convoygroup\n"
                             "[ObjectGroup001]\nGroupName=missilegroup\nGroupSize=8\n"
                             "[ObjectGroup002]\nGroupName=LandfixtureGroup\nGroupSize=8\n"
                             "[ObjectGroup003]\nGroupName=AircraftGroup\nGroupSize=8\n");
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    moduleObjectManager() = core.acquire<ObjInterface>("OBJ");  // as msnInit acquires it first
    ASSERT_NE(moduleObjectManager(), nullptr);
    // Needs both the loaded list and the module pointer set above; with a null pointer the ids
    // stay as they were, as the last test shows.
    msnResolveObjectTypeIds();
    const StandardObjectIds& ids = standardObjectIds();
    const struct {
        const char* what;
        int32_t value;
        int32_t expected;
    } values[] = {
        {"aircraft type", ids.aircraftType, 1},
        {"aircraft group", ids.aircraftGroup, 2},
        {"ground-unit type", ids.groundUnitType, 2},
        {"mobile ground-unit type", ids.mobileGroundUnitType, 3},
        {"ship type", ids.shipType, 4},
        {"ground-unit group", ids.groundUnitGroup, 1},
        {"aircraft formation type", ids.aircraftFormationType, 5},
        {"aircraft formation group", ids.aircraftFormationGroup, -1},
        {"ground formation type", ids.groundFormationType, 6},
        {"ground formation group", ids.groundFormationGroup, -1},
        {"missile type", ids.missileType, 0},
        {"missile group (written in lower case)", ids.missileGroup, 0},
    };
    for (const auto& v : values) EXPECT_EQ(v.value, v.expected) << v.what;
}

TEST_F(MissionIdsTest, AircraftTypeListComesFromThePlaneTypeAndLeavesTheUseCountAlone) {
    writeList("Objects.ini",
              "[Object001]\nObjectDLLName=Landfixture\n[Object002]\nObjectDLLName=PLANEMODEL\n");
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    // Taken before the first lookup, so the comparisons below show that whatever a lookup acquires
    // it also releases, with a plane type in the list and without one.
    const int uses = core.count("OBJ");
    ObjectTypeList* list = getAircraftTypeList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTypeCount(), 1);
    EXPECT_STREQ(list->getTypeName(0), "Testplane");
    EXPECT_EQ(core.count("OBJ"), uses);

    // Loading this list drops the previous one, so the plane type found above is gone and the
    // lookup has to answer null.
    writeList("NoPlane.ini", "[Object001]\nObjectDLLName=Landfixture\n");
    ASSERT_EQ(obj->objLoadObjectList("NoPlane.ini"), 1);
    EXPECT_EQ(getAircraftTypeList(), nullptr);
    EXPECT_EQ(core.count("OBJ"), uses);
}

TEST_F(MissionIdsTest, WithoutTheObjectManagerNothingIsLookedUp) {
    msnResolveObjectTypeIds();  // the module's OBJ was not acquired
    EXPECT_EQ(standardObjectIds().aircraftType, -1);
    EXPECT_EQ(loggedContaining("the standard object ids are not resolved"), 1);

    // The fixture's own use is given back before the unload, so that OBJ is really unregistered
    // and the lookup fails at getting the interface, not at finding the type.
    core.release("OBJ", obj);
    ASSERT_EQ(core.unload("Entityhub"), 1);
    ASSERT_FALSE(core.registered("OBJ"));
    EXPECT_EQ(getAircraftTypeList(), nullptr);
    EXPECT_TRUE(logged("Unable to get Interface OBJ!"));
    EXPECT_EQ(loggedContaining("no aircraft type list"), 1);
}

}  // namespace
}  // namespace entityhub_test
