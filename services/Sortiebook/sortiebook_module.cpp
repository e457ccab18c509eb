// The Sortiebook module: one static mission manager, registered as MMG.
#include "services/Sortiebook/mission_manager.h"
#include "support/module_entry.h"

namespace {

MissionManager g_missionManager;

const ServiceModule kModule{"Sortiebook",
                            "MMG",
                            static_cast<MmgInterface*>(&g_missionManager),
                            nullptr,
                            nullptr,
                            [] { g_missionManager.start(); },
                            [] { g_missionManager.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
