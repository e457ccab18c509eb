// The per-flight set-up and release of the object types: types loaded in order, the objects of static
// groups created in advance with their handles, and everything destroyed again at the flight's end,
// the types unloaded in the reverse order.
#include <gtest/gtest.h>

#include <string>

#include "services/Entityhub/tests/entityhub_fixture.h"

namespace entityhub_test {
namespace {

// Groups count from 1 here but from 0 in handles: ObjectGroup002 with size 3 owns 0x01000000 to
// 0x01000002. AircraftGroup is not static and gets no objects in advance, WreckGroup names a type
// without a module, and DebrisGroup has size 0 and therefore no slots.
constexpr const char* kStaticGroupList =
    "[StatusFlags]\nStatusFlag01=GROUND\n"
    "[Object001]\nObjectDLLName=Testtypea\n"
    "[Object002]\nObjectDLLName=Testnoinit\n"
    "[Object003]\nObjectDLLName=Missingtype\n"
    "[Object004]\nObjectDLLName=Testtypeb\n"
    "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=4\n"
    "[ObjectGroup002]\nGroupName=LandfixtureGroup\nGroupSize=3\nStaticGroup=TRUE\n"
    "StaticObjectType=Testtypea\nObjectFlags=GROUND\n"
    "[ObjectGroup003]\nGroupName=WreckGroup\nGroupSize=2\nStaticGroup=TRUE\n"
    "StaticObjectType=Missingtype\n"
    "[ObjectGroup004]\nGroupName=DebrisGroup\nGroupSize=0\nStaticGroup=TRUE\n"
    "StaticObjectType=Testtypeb\n";

// Stops after loading the list, so that each test starts the flight itself with
// objInitObjectTypes.
class ObjectTypesTest : public EntityhubTest {
protected:
    void SetUp() override {
        EntityhubTest::SetUp();
        installType("Testtypea", "Objects/Testtypea");
        // Installed like the other two, yet the load events expected below do not include it.
        // Missingtype is not installed at all.
        installType("Testnoinit", "Objects/Testnoinit");
        installType("Testtypeb", "Objects/Testtypeb");
        writeList("Objects.ini", kStaticGroupList);
        // The list loads with result 1 even though one of its types has no module.
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        // Drops whatever was recorded while the list was loading, so the tests compare only the
        // events they cause.
        recorder.events.clear();
    }
};

// The second flight must repeat the first exactly, with the same events and the same handles,
// which shows that the release leaves nothing that disturbs a new set-up.
TEST_F(ObjectTypesTest, AFlightPreCreatesStaticGroupsAndItsEndLeavesNoHandleBehind) {
    const ObjectHandle staticHandles[] = {0x01000000, 0x01000001, 0x01000002};
    for (int flight = 0; flight < 2; ++flight) {
        SCOPED_TRACE("flight " + std::to_string(flight + 1));
        recorder.events.clear();
        obj->objInitObjectTypes();
        // Both types load before the first object is created, and each object learns its handle
        // right after its creation, in slot order.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea load", "Testtypeb load",
                                                             "Testtypea create", "Testtypea id 01000000",
                                                             "Testtypea create", "Testtypea id 01000001",
                                                             "Testtypea create", "Testtypea id 01000002"}));
        for (ObjectHandle handle : staticHandles) {
            GameObject* object = obj->objGetObject(handle);
            ASSERT_NE(object, nullptr) << std::hex << handle;
            EXPECT_EQ(object->getObjectID(), handle);
            EXPECT_EQ(object->isActive(), 0) << "pre-created objects wait inactive";
            // A non-null start value, so that a call that leaves the pointer untouched cannot pass
            // for one that wrote it.
            void* part = reinterpret_cast<void*>(1);
            obj->objGetObjectInterface(handle, kInterfaceGameObject, &part);
            EXPECT_EQ(part, object);
            // The pointer still holds the object from the call before; an interface the object
            // lacks must overwrite it with null.
            obj->objGetObjectInterface(handle, kInterfaceCollision, &part);
            EXPECT_EQ(part, nullptr);
        }
        EXPECT_EQ(obj->objGetObject(static_cast<ObjectHandle>(0x81000001u)), obj->objGetObject(0x01000001))
            << "the top bit of a handle is not part of the group";
        // Slots of a static group whose module is missing exist without objects; other handles name
        // nothing.
        for (ObjectHandle handle :
             {0x02000000, 0x02000001, 0x01000003, 0x00000000, 0x03000000, 0x04000000, -1})
            EXPECT_EQ(obj->objGetObject(handle), nullptr) << std::hex << handle;

        recorder.events.clear();
        obj->objReleaseObjectTypes();
        // The objects go first, in slot order, while their type is still loaded; only then do the
        // types unload, Testtypeb before Testtypea.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                       "Testtypea destroy 01000000", "Testtypea destroy 01000001",
                                       "Testtypea destroy 01000002", "Testtypeb unload", "Testtypea unload"}))
            << "types unload in the reverse order of their load";
        for (ObjectHandle handle : staticHandles)
            EXPECT_EQ(obj->objGetObject(handle), nullptr) << std::hex << handle;
        void* part = reinterpret_cast<void*>(1);
        // A handle kept from the ended flight must yield null as well, not leave the caller's old
        // pointer in place.
        obj->objGetObjectInterface(staticHandles[0], kInterfaceGameObject, &part);
        EXPECT_EQ(part, nullptr);
    }
}

// Skips objReleaseObjectTypes on purpose: objUnloadAll has to destroy the three objects itself
// before the modules exit. The exits come in list order, unlike the unloads at a flight's end.
TEST_F(ObjectTypesTest, UnloadingDestroysTheObjectsOfAFlightStillRunning) {
    obj->objInitObjectTypes();
    recorder.events.clear();
    obj->objUnloadAll();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"Testtypea destroy 01000000", "Testtypea destroy 01000001",
                                        "Testtypea destroy 01000002", "Testtypea exit", "Testtypeb exit"}))
        << "types are not unloaded, only their modules";
    EXPECT_EQ(obj->objGetObject(0x01000000), nullptr);
    // The type names go with the modules, so a lookup that depends on the list finds nothing
    // afterwards.
    EXPECT_EQ(obj->objFindObjectType("Testtypea"), -1);
    EXPECT_EQ(obj->objGetPlayerObject(), -1);
}

}  // namespace
}  // namespace entityhub_test
