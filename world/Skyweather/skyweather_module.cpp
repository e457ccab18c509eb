// The Skyweather module: one static environment module object, registered as ENV.
#include "support/module_entry.h"
#include "world/Skyweather/environment_module.h"

namespace {

EnvironmentModule g_environment;

const ServiceModule kModule{"Skyweather",
                            "ENV",
                            static_cast<EnvInterface*>(&g_environment),
                            nullptr,
                            nullptr,
                            [] { g_environment.start(); },
                            [] { g_environment.stop(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
