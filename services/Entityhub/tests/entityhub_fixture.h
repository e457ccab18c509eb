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

}  // namespace entityhub_test
