// A double of the module loader DLL: every load and free written down by name; a load succeeds
// unless the test refuses it. Loading runs no module code: a test registers the interfaces the
// module would register itself.
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/dll.h"
#include "testing/call_text.h"

namespace testkit {

class RecordingDll final : public DllInterface {
public:
    void dllSetLibraryPath(const char*) override {}
    const char* dllGetLibraryPath() override { return ""; }
    int dllLoadLibrary(const char* name) override {
        calls.push_back("dllLoadLibrary " + callText(name));
        if (refuse) return 0;
        ++loaded;
        return 1;
    }
    int dllFreeLibrary(const char* name) override {
        calls.push_back("dllFreeLibrary " + callText(name));
        --loaded;
        return 1;
    }
    void dllFreeAllLibraries() override { calls.emplace_back("dllFreeAllLibraries"); }

    std::vector<std::string> calls;
    int loaded = 0;  // loads less frees
    bool refuse = false;
};

}  // namespace testkit
