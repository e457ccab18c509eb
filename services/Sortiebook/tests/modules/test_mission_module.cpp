// A small service module on the entry template, built several times: two mission-control stand-ins
// that register MSN, a network stand-in and one that registers some other code.
#include "services/Sortiebook/tests/modules/test_mission_api.h"
#include "support/module_entry.h"

namespace {

MissionRecorder* g_recorder = nullptr;

class Identity final : public ModuleIdentity {
public:
    const char* identityName() override { return TEST_MODULE_NAME; }
};

Identity g_identity;

void note(const char* event) {
    if (g_recorder) g_recorder->recNote(TEST_MODULE_NAME, event);
}

const ServiceModule kModule{TEST_MODULE_NAME,
                            TEST_MODULE_CODE,
                            static_cast<ModuleIdentity*>(&g_identity),
                            nullptr,
                            nullptr,
                            [] {
                                imGet(moduleGlobals().im, "REC", &g_recorder);
                                note("start");
                            },
                            [] {
                                note("stop");
                                imRelease(moduleGlobals().im, "REC", &g_recorder);
                            }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
