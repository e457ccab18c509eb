// The object manager loaded for real on the host core of the shared bring-up, with the small
// object-type modules of modules/ copied into the game folder under the names a test's object list
// gives them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "support/strings.h"
#include "testing/core_bringup.h"

namespace entityhub_test {

class Recorder final : public TypeRecorder {
public:
    void recNote(const char* module, const char* event) override {
        events.push_back(std::string(module) + " " + event);
        if (onNote) onNote(events.back());
    }
    std::vector<std::string> events;
    // Called with each event as it is noted (a test acts in the middle of the manager's loops).
    std::function<void(const std::string&)> onNote;
};

class EntityhubTest : public ::testing::Test {
protected:
    void SetUp() override {
        im->imRegisterInterface("REC", static_cast<TypeRecorder*>(&recorder), nullptr);
        core.install(ENTITYHUB_MODULE, "Entityhub.so");
        moduleGlobals().fmg->fmgPushDirectory();  // the directory stack keeps its block once it has one
        moduleGlobals().fmg->fmgPopDirectory();
        baselineBlocks = core.heapBlocks();
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_NE(obj, nullptr);
        obj->objSetObjectDLLDirectory(gamePath("Objects").c_str());
    }
    void TearDown() override {
        if (obj != nullptr) {
            obj->objUnloadAll();
            core.release("OBJ", obj);
            EXPECT_EQ(core.unload("Entityhub"), 1);
            EXPECT_FALSE(core.registered("OBJ"));
            EXPECT_EQ(core.heapBlocks(), baselineBlocks) << "nothing leaked";
        }
        im->imUnregisterInterface("REC");
    }
    // A test type module copied into the game folder as `target` (relative, ".so" added).
    void installType(const char* module, const std::string& target) {
        core.install(std::string(TEST_TYPE_DIR) + "/" + module + ".so", target + ".so");
    }
    // The object list file in the object-module folder.
    void writeList(const std::string& name, const std::string& text) { dir.write("Objects/" + name, text); }
    // The game path ("\" separators, absolute) of a file or folder below the game folder.
    std::string gamePath(const std::string& relative) const {
        std::string path = plat::os::getCurrentDir() + "\\" + relative;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    bool logged(const std::string& line) const { return core.log.contains(line); }
    int loggedContaining(const std::string& text) const {
        return static_cast<int>(
            std::count_if(core.log.lines.begin(), core.log.lines.end(),
                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    Recorder recorder;
    testkit::CoreBringup core;
    InterfaceManager* im = &core.im();
    testkit::TempDir& dir = core.dir;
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
        recorder.onNote = nullptr;  // what a test's hook holds is gone with the test's body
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
