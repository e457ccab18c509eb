// The Theatre module: one static world manager, registered as WLD.
#include "services/Theatre/world_manager.h"
#include "support/module_entry.h"

namespace {

WorldManager g_world;

const ServiceModule kModule{"Theatre",
                            "WLD",
                            static_cast<WldInterface*>(&g_world),
                            nullptr,
                            nullptr,
                            [] { g_world.start(); },
                            [] { g_world.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
