// The object manager loaded for real on the host core of the shared bring-up, with the small
// object-type modules of modules/ copied into the game folder under the names a test's object list
// gives them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/obj.h"
#include "testing/core_bringup.h"

namespace entityhub_test {

class Recorder final : public TypeRecorder {
public:
    void recNote(const char* module, const char* event) override {
        events.push_back(std::string(module) + " " + event);
    }
    std::vector<std::string> events;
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

}  // namespace entityhub_test
