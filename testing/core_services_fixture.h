// A test on the host core: the core services started as the host starts them (interface manager,
// DBG, MEM, DLL, FMG, RND, CLK, OPT, APP) with every log line kept, in a temporary game folder that is
// the working folder. Module files are copied into the folder and loaded through DLL.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/debug_log.h"
#include "host/core/host_services.h"
#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "support/interfaces/dll.h"
#include "support/module_globals.h"
#include "testing/temp_dir.h"

namespace testkit {

class CoreServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        debugLogSetSink(
            [](void* self, const char* line) {
                static_cast<CoreServicesTest*>(self)->log.emplace_back(line);
            },
            this);
        ASSERT_EQ(hostStartCoreServices(), 1);
        im = static_cast<InterfaceManager*>(hostInterfaceManager());
        dll = moduleGlobals().dll;
    }
    void TearDown() override {
        hostStopCoreServices();
        debugLogSetSink(nullptr, nullptr);
    }
    // Copies a file into the game folder (folders on the way are made).
    void install(const std::string& from, const std::string& target) {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(dir.file(target)).parent_path());
        fs::copy_file(from, dir.file(target), fs::copy_options::overwrite_existing);
    }
    // The game path ("\" separators, absolute) of a file or folder below the game folder.
    std::string gamePath(const std::string& relative) const {
        std::string path = plat::os::getCurrentDir() + "\\" + relative;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // The number of log lines that contain the text.
    int loggedContaining(const std::string& text) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    int useCount(const char* code) {
        const InterfaceEntry* entry = im->findEntry(code);
        return entry != nullptr ? entry->count : -1;
    }

    std::vector<std::string> log;
    TempDir dir;
    ScopedWorkingDir cwd{dir.path()};
    InterfaceManager* im = nullptr;
    DllInterface* dll = nullptr;
};

}  // namespace testkit
