// The object manager loaded for real on the host core, with the small object-type modules of
// modules/ copied into the game folder under the names a test's object list gives them.
#pragma once

#include <string>
#include <vector>

#include "host/core/memory_manager.h"
#include "platform/os/heap.h"
#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "support/strings.h"
#include "testing/core_services_fixture.h"

namespace entityhub_test {

class Recorder final : public TypeRecorder {
public:
    void recNote(const char* module, const char* event) override {
        events.push_back(std::string(module) + " " + event);
    }
    std::vector<std::string> events;
};

class EntityhubTest : public testkit::CoreServicesTest {
protected:
    void SetUp() override {
        CoreServicesTest::SetUp();
        im->imRegisterInterface("REC", static_cast<TypeRecorder*>(&recorder), nullptr);
        install(ENTITYHUB_MODULE, "Entityhub.so");
        moduleGlobals().fmg->fmgPushDirectory();  // the directory stack keeps its block once it has one
        moduleGlobals().fmg->fmgPopDirectory();
        baselineBlocks = plat::os::heapBlockCount(memoryManager().heap);
        ASSERT_EQ(dll->dllLoadLibrary("Entityhub"), 1);
        ASSERT_EQ(imGet(im, "OBJ", &obj), 1);
        obj->objSetObjectDLLDirectory(gamePath("Objects").c_str());
    }
    void TearDown() override {
        if (obj != nullptr) {
            obj->objUnloadAll();
            imRelease(im, "OBJ", &obj);
            EXPECT_EQ(dll->dllFreeLibrary("Entityhub"), 1);
            EXPECT_EQ(im->findEntry("OBJ"), nullptr);
            EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap), baselineBlocks) << "nothing leaked";
        }
        im->imUnregisterInterface("REC");
        CoreServicesTest::TearDown();
    }
    // A test type module copied into the game folder as `target` (relative, ".so" added).
    void installType(const char* module, const std::string& target) {
        install(std::string(TEST_TYPE_DIR) + "/" + module + ".so", target + ".so");
    }
    // The object list file in the object-module folder.
    void writeList(const std::string& name, const std::string& text) { dir.write("Objects/" + name, text); }
    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : recorder.events) n += e == event ? 1 : 0;
        return n;
    }

    Recorder recorder;
    ObjInterface* obj = nullptr;
    size_t baselineBlocks = 0;
};

// A flight on a small object list: two types and four groups, the types loaded and the static group
// pre-created.
class ObjectsTest : public EntityhubTest {
protected:
    static constexpr int32_t kTypeA = 0;        // Testtypea: motion state and player control
    static constexpr int32_t kTypeB = 1;        // Testtypeb: motion state, no player control
    static constexpr int32_t kAirGroup = 0;     // dynamic, 4 slots, AIR
    static constexpr int32_t kLandGroup = 1;    // static (Testtypea), 4 slots, GROUND
    static constexpr int32_t kDebrisGroup = 2;  // dynamic, size 0: grows
    static constexpr int32_t kShipGroup = 3;    // dynamic, 2 slots
    static constexpr int32_t kGroupCount = 4;
    static constexpr ObjectFlags kAir = 0x1;
    static constexpr ObjectFlags kGround = 0x2;

    void SetUp() override {
        EntityhubTest::SetUp();
        installType("Testtypea", "Objects/Testtypea");
        installType("Testtypeb", "Objects/Testtypeb");
        writeList("Objects.ini",
                  "[StatusFlags]\nStatusFlag01=AIR\nStatusFlag02=GROUND\n"
                  "[Object001]\nObjectDLLName=Testtypea\n"
                  "[Object002]\nObjectDLLName=Testtypeb\n"
                  "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=4\nObjectFlags=AIR\n"
                  "[ObjectGroup002]\nGroupName=LandfixtureGroup\nGroupSize=4\nStaticGroup=TRUE\n"
                  "StaticObjectType=Testtypea\nObjectFlags=GROUND\n"
                  "[ObjectGroup003]\nGroupName=DebrisGroup\nGroupSize=0\n"
                  "[ObjectGroup004]\nGroupName=ShipGroup\nGroupSize=2\n");
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        obj->objInitObjectTypes();
        recorder.events.clear();
    }
    void TearDown() override {
        if (obj != nullptr) obj->objReleaseObjectTypes();
        EntityhubTest::TearDown();
    }
    // A creation record (the one record of the fixture, overwritten by the next call).
    ObjectCreateParams& params(const char* name, DVec3 position = {0, 0, 0}, ObjectFlags flags = kAir) {
        record_ = ObjectCreateParams{};
        strCopy(record_.name, name, sizeof record_.name);
        record_.position = position;
        record_.flags = flags;
        return record_;
    }

private:
    ObjectCreateParams record_{};
};

}  // namespace entityhub_test
