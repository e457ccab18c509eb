// The Landscape module: one static terrain module object, registered as TER.
#include "support/module_entry.h"
#include "world/Landscape/terrain_module.h"

namespace {

TerrainModule g_terrain;

const ServiceModule kModule{"Landscape",
                            "TER",
                            static_cast<TerInterface*>(&g_terrain),
                            nullptr,
                            nullptr,
                            [] { g_terrain.start(); },
                            [] { g_terrain.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
