// The Simplesensors module: the simplified radar, one static object registered as AVN.
#include "avionics/Simplesensors/simple_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "support/module_entry.h"

namespace {

SimpleAvionics g_radar;

const ServiceModule kModule{"Simplesensors",
                            "AVN",
                            static_cast<AvnInterface*>(&g_radar),
                            nullptr,
                            nullptr,
                            [] {
                                avionicsModuleStart(false);
                                // Runs after avionicsModuleStart, because the radar's start
                                // expects the services to be there.
                                g_radar.start();
                            },
                            [] {
                                // The exit mirrors the start: the radar gives back what it still
                                // holds before avionicsModuleStop ends the shared part it was
                                // started on.
                                g_radar.stop();
                                avionicsModuleStop();
                            }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
