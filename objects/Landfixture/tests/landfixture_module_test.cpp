// Landfixture.so loaded for real by the object manager (Entityhub.so) from an object list: the
// ground type list read at attach and handed out through objTypeCommand, the flight's load and
// unload, creation requests that load a type once and make no unit yet, and a record-less creation
// refused. The graphics engine is the recording double registered as GFX.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/core/interface_manager.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/obj.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"

namespace {

// Drives the real object manager over a small set of files written in SetUp and checks what the
// module reads, loads, refuses and gives back. SetUp counts the heap blocks before the manager is
// loaded, so whatever the manager and the module allocate afterwards has to be gone when TearDown
// counts again. The test walks through one life of the module: object list, flight, creation
// requests, release, second flight, unload. A leaked block or interface therefore shows up as a
// failure in TearDown and not in the test body.
class LandfixtureModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        core.install(ENTITYHUB_MODULE, "Entityhub.so");
        core.install(LANDFIXTURE_MODULE, "Objects/Landfixture.so");
        core.dir.write(
            "Objects/Objects.ini",
            "[StatusFlags]\r\nStatusFlag01=GROUND\r\n[Object001]\r\nObjectDLLName=Landfixture\r\n"
            "[ObjectGroup001]\r\nGroupName=LandfixtureGroup\r\nGroupSize=8\r\nObjectFlags=GROUND\r\n");
        core.dir.write("Objects/Landfixture.ini",
                       "[LandfixtureData]\r\nDataDirectory=Ground\r\nLandfixtureTypeList=Types.ini\r\n"
                       "[GameObjectData]\r\nVolumeStructurePoint=60\r\n");
        core.dir.write(
            "Objects/Ground/Types.ini",
            "[Object001]\r\nObjectName=SITE\r\nObjectFullName=Gun Site\r\nObjectDataFile=Site.ini\r\n"
            "[Object002]\r\nObjectName=OTHER\r\nObjectDataFile=Site.ini\r\n");
        // Both entries of Types.ini name this one data file, so two types are listed although only
        // one Site.ini exists.
        core.dir.write("Objects/Ground/Site.ini", "[LandfixtureData]\r\nComponent[001]=Base\r\n[Base]\r\n");
        gfx.modelNames = {"SITE"};
        gfx.models = {nullptr};
        EXPECT_EQ(core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr), 1);
        moduleGlobals().fmg->fmgPushDirectory();  // the directory stack keeps its block once it has one
        moduleGlobals().fmg->fmgPopDirectory();
        // Taken after the push and pop above, whose lasting block would otherwise count as a leak,
        // and before the manager allocates anything.
        baseline = core.heapBlocks();
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_NE(obj, nullptr);
        obj->objSetObjectDLLDirectory("Objects");
    }
    // The order matters: the types are unloaded while the manager is still held, the manager is
    // released before its module is unloaded, and GFX stays registered until its count has been
    // checked.
    void TearDown() override {
        obj->objUnloadAll();
        core.release("OBJ", obj);
        EXPECT_EQ(core.unload("Entityhub"), 1);
        EXPECT_EQ(core.count("GFX"), 0) << "the flight's interfaces were given back";
        EXPECT_EQ(core.heapBlocks(), baseline) << "the type list and every record were freed";
        core.im().imUnregisterInterface("GFX");
    }
    // Counts matching lines, not matches: a line that holds the text twice still adds one.
    int logged(const std::string& part) const {
        return static_cast<int>(
            std::count_if(core.log.lines.begin(), core.log.lines.end(),
                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    // Declared before core, so it is destroyed after it and outlives the interface manager that
    // holds its pointer.
    testkit::RecordingGfx gfx;
    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    size_t baseline = 0;
};

TEST_F(LandfixtureModuleTest, ReadsItsTypesAtAttachAndLoadsARequestedTypeOnce) {
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    EXPECT_EQ(logged("Landfixture DLL Initialized..."), 1);
    EXPECT_EQ(logged("Landfixture: 2 ground types from"), 1);
    const int32_t type = obj->objFindObjectType("Landfixture");
    ASSERT_GE(type, 0);
    GroundTypeList* list = nullptr;
    ASSERT_EQ(obj->objTypeCommand(type, &list), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_STREQ(list->getTypeFullName(0), "Gun Site");

    obj->objInitObjectTypes();
    EXPECT_EQ(core.count("GFX"), 1) << "held for the flight";
    const int32_t group = obj->objFindObjectGroup("LandfixtureGroup");
    GroundUnitCreateParams record{};
    // With -1 the type has to be found by typeName. The lower-case "site" matches the listed
    // "SITE", and the index 0 is written back into the record.
    record.groundType = -1;
    strCopy(record.typeName, "site", sizeof record.typeName);
    EXPECT_EQ(obj->objCreateObject(type, group, &record), kNoObject) << "no unit yet";
    EXPECT_EQ(record.groundType, 0) << "the type found by name";
    // The record now carries groundType 0 from the first request, so this one arrives with the
    // index already filled in.
    EXPECT_EQ(obj->objCreateObject(type, group, &record), kNoObject);
    EXPECT_EQ(gfx.callsOf("gfxLoadModel SITE").size(), 1u) << "a type requested twice loads its models once";
    GroundTypeRecord* site = list->getType(0, nullptr);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->used, 1);
    EXPECT_EQ(site->modelId, 0);

    EXPECT_EQ(obj->objCreateObject(type, group, nullptr), kNoObject);
    EXPECT_EQ(logged("an object without a creation record is refused"), 1);

    // The next flight loads its types anew.
    obj->objReleaseObjectTypes();
    EXPECT_EQ(core.count("GFX"), 0);
    obj->objInitObjectTypes();
    // The record pointer from the first flight is still good here, because the type list lasts
    // until objUnloadAll. Only the per-flight fields have gone back to their unloaded values.
    EXPECT_EQ(site->modelId, -1);
    EXPECT_EQ(site->used, 0);
    obj->objReleaseObjectTypes();
    // Unloading here lets the log line be checked; TearDown calls objUnloadAll a second time.
    obj->objUnloadAll();
    EXPECT_EQ(logged("Landfixture DLL Deinitialized..."), 1);
}

}  // namespace
